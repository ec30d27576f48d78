#!/usr/bin/env python3
"""Finishes the static site after the program is linked.

  site.py SOURCE_DIR SITE_DIR RESOURCES_DIR STAGE_DIR FILE_PACKAGER

Writes, beside isleguard.js/.wasm/.data in SITE_DIR:
- isleguard-rest.data and its loader isleguard-rest.js: every file of
  RESOURCES_DIR that the first download (first-files.txt) does not hold, staged
  as links in STAGE_DIR and packed by emscripten's FILE_PACKAGER;
- index.html and page.js, with the build's version and its files' sizes (the
  loading bar counts bytes of files it knows the size of before they arrive);
- sw.js, the service worker, with the version and the list of files it keeps;
- manifest.webmanifest and the icons it names (the desktop icons of the game);
- SERVING.md, the note for whoever serves the folder;
- a .gz copy of every file worth compressing, and a .br copy where the brotli
  tool is installed.
The version is a digest of every file's bytes, so two builds differ in it
exactly when some file differs.
"""
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

GAME_FILES = ["isleguard.js", "isleguard.wasm", "isleguard.data", "isleguard-rest.js", "isleguard-rest.data"]
ICON_SIZES = [32, 192, 512]
# Files of Resources/ the page never reads: the desktop's window and theme icons
# (the page has its own copies beside it, above).
NOT_PACKED = ["icons/*"]
# Pictures and sounds inside the data package are compressed already, but its
# file table and texts are not: every file but the icons gets its copies.
COMPRESS_SUFFIXES = (".html", ".js", ".wasm", ".data", ".webmanifest")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    # Same bytes: leave the file (and its time) alone.
    if os.path.exists(path) and read(path) == data:
        return
    with open(path, "wb") as f:
        f.write(data)


def fresh(copy, original):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(original)


def compress(path):
    if not fresh(path + ".gz", path):
        write(path + ".gz", gzip.compress(read(path), compresslevel=9, mtime=0))
    brotli = shutil.which("brotli")
    if brotli:
        if not fresh(path + ".br", path):
            # The best level takes minutes on the data package; 9 is close to it.
            level = "11" if os.path.getsize(path) < 2_000_000 else "9"
            subprocess.run([brotli, "-f", "-q", level, "-o", path + ".br", path], check=True)
    elif os.path.exists(path + ".br"):
        os.remove(path + ".br")  # a stale copy would be served for new bytes


def first_patterns(source):
    with open(os.path.join(source, "first-files.txt"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def pack_rest(source, site, resources, stage, packager):
    """The data behind the main menu, as a package the page loads later."""
    patterns = first_patterns(source) + NOT_PACKED
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    count = 0
    for folder, folders, files in os.walk(resources):
        folders.sort()  # the same package on every machine
        for name in sorted(files):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, resources).replace(os.sep, "/")
            if any(fnmatch.fnmatchcase(relative, p) for p in patterns):
                continue
            target = os.path.join(stage, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                os.link(path, target)
            except OSError:
                shutil.copyfile(path, target)
            count += 1
    subprocess.run([sys.executable, packager, "isleguard-rest.data", "--preload", stage + "@/Resources",
                    "--use-preload-plugins", "--js-output=isleguard-rest.js"], cwd=site, check=True,
                   stdout=subprocess.DEVNULL)
    # The packager names each package with a random id; the data's digest keeps
    # two builds of the same files byte for byte the same.
    loader = os.path.join(site, "isleguard-rest.js")
    text = read(loader).decode("utf-8")
    digest = hashlib.sha256(read(os.path.join(site, "isleguard-rest.data"))).hexdigest()[:32]
    write(loader, re.sub(r'"package_uuid": "[^"]*"', '"package_uuid": "%s"' % digest, text))
    return count


def main():
    source, site, resources, stage, packager = sys.argv[1:6]
    icons = os.path.join(resources, "icons")
    rest_count = pack_rest(source, site, resources, stage, packager)
    os.makedirs(os.path.join(site, "icons"), exist_ok=True)
    wanted = {"isleguard-%d.png" % size for size in ICON_SIZES}
    for old in os.listdir(os.path.join(site, "icons")):
        if old not in wanted:
            os.remove(os.path.join(site, "icons", old))
    icon_files = []
    for size in ICON_SIZES:
        name = "icons/isleguard-%d.png" % size
        write(os.path.join(site, name), read(os.path.join(icons, "isleguard-%d.png" % size)))
        icon_files.append((name, size))

    manifest_icons = [(n, z) for n, z in icon_files if z >= 192]
    manifest = {
        "name": "Isle Guard",
        "short_name": "Isle Guard",
        "description": "Tower defence on three islands.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#1f5a86",
        "icons": [{"src": n, "sizes": "%dx%d" % (s, s), "type": "image/png", "purpose": "any"}
                  for n, s in manifest_icons],
    }
    write(os.path.join(site, "manifest.webmanifest"), json.dumps(manifest, indent=2) + "\n")
    write(os.path.join(site, "SERVING.md"), read(os.path.join(source, "SERVING.md")))

    # The version: every file the page reads, templates included.
    digest = hashlib.sha256()
    templates = {name: read(os.path.join(source, name)).decode("utf-8")
                 for name in ("index.html", "page.js", "sw.js")}
    kept = GAME_FILES + ["manifest.webmanifest"] + [n for n, _ in icon_files]
    for name in kept:
        digest.update(name.encode() + b"\0" + read(os.path.join(site, name)))
    for name in sorted(templates):
        digest.update(name.encode() + b"\0" + templates[name].encode())
    version = digest.hexdigest()[:16]
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in GAME_FILES}

    facts = json.dumps({"version": version, "sizes": sizes}, sort_keys=True)
    # The page's script goes into the page: one round trip less before the downloads start.
    page = templates["index.html"].replace("/*@SITE@*/null", facts)
    page = re.sub(r'<script src="page.js"></script>(<!--[^>]*-->)?',
                  lambda _: "<script>\n" + templates["page.js"] + "</script>", page)
    write(os.path.join(site, "index.html"), page)
    for stale in ("page.js", "page.js.gz", "page.js.br"):
        if os.path.exists(os.path.join(site, stale)):
            os.remove(os.path.join(site, stale))
    offline = ["./", "index.html"] + kept
    write(os.path.join(site, "sw.js"),
          templates["sw.js"].replace("@VERSION@", version).replace("/*@FILES@*/[]", json.dumps(offline)))

    for name in ["index.html", "sw.js"] + kept:
        if name.endswith(COMPRESS_SUFFIXES):
            compress(os.path.join(site, name))
    print("site: version %s, %d bytes of game files, %d files behind the menu"
          % (version, sum(sizes.values()), rest_count))


if __name__ == "__main__":
    main()
