#!/usr/bin/env python3
"""Finishes the static site after the program is linked.

  site.py SOURCE_DIR SITE_DIR ICONS_DIR

Writes, beside isleguard.js/.wasm/.data in SITE_DIR:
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
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

GAME_FILES = ["isleguard.js", "isleguard.wasm", "isleguard.data"]
ICON_SIZES = [128, 256]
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


def main():
    source, site, icons = sys.argv[1:4]
    os.makedirs(os.path.join(site, "icons"), exist_ok=True)
    icon_files = []
    for size in ICON_SIZES:
        name = "icons/isleguard-%d.png" % size
        write(os.path.join(site, name), read(os.path.join(icons, "isleguard-%d.png" % size)))
        icon_files.append((name, size))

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
                  for n, s in icon_files],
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
    write(os.path.join(site, "index.html"), templates["index.html"].replace("/*@SITE@*/null", facts))
    write(os.path.join(site, "page.js"), templates["page.js"])
    offline = ["./", "index.html", "page.js"] + kept
    write(os.path.join(site, "sw.js"),
          templates["sw.js"].replace("@VERSION@", version).replace("/*@FILES@*/[]", json.dumps(offline)))

    for name in ["index.html", "page.js", "sw.js"] + kept:
        if name.endswith(COMPRESS_SUFFIXES):
            compress(os.path.join(site, name))
    print("site: version %s, %d bytes of game files" % (version, sum(sizes.values())))


if __name__ == "__main__":
    main()
