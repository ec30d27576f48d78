"""Every screenshot the AppStream data points to is a committed picture of the
size it declares, so the home page can serve what the software centre asks for.

    check_screenshots.py METAINFO SCREENSHOT_URL SCREENSHOT_DIR
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

METAINFO, URL, FOLDER = sys.argv[1:4]
failures = []
images = ET.parse(METAINFO).getroot().findall("./screenshots/screenshot/image")
if not images:
    failures.append("no screenshots in %s" % METAINFO)
for image in images:
    url = image.text.strip()
    if not url.startswith(URL + "/"):
        failures.append("%s is not under %s" % (url, URL))
        continue
    path = os.path.join(FOLDER, url[len(URL) + 1:])
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError as e:
        failures.append("%s: %s" % (url, e))
        continue
    size = struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None
    declared = (int(image.get("width", 0)), int(image.get("height", 0)))
    if size != declared:
        failures.append("%s is %s, the data says %s" % (path, size, declared))
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit("%d problem(s) with the screenshots" % len(failures))
print("%d screenshots in place" % len(images))
