"""Installs the build into a temporary prefix, moves the prefix, and checks that
the moved tree is complete and that both programs run from it, finding their
data beside themselves and printing nothing a player need not read.

    check_install.py CMAKE BUILD_DIR WORK_DIR BINDIR DATADIR

BINDIR and DATADIR are the build's install folders for the programs and the
game data, relative to the prefix (bin and share/isleguard by default; games
and share/games/isleguard in Debian's layout).
"""
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import time

CMAKE, BUILD, WORK, BINDIR, DATADIR = sys.argv[1:6]
APP_ID = "org.isleguard.isleguard"
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL:", message)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=90, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
first = os.path.join(WORK, "first")
prefix = os.path.join(WORK, "moved", "elsewhere")
# Stripped, as a package installs it.
done = run([CMAKE, "--install", BUILD, "--prefix", first, "--strip"])
if done.returncode != 0:
    print(done.stdout, done.stderr)
    sys.exit("cmake --install failed")
os.makedirs(os.path.dirname(prefix))
os.rename(first, prefix)
share = os.path.join(prefix, "share")

# The tree: programs, data, desktop files, icons in every size, manual pages,
# and a doc folder for each package with its copyright and changelog.
data = os.path.join(prefix, DATADIR)
for name in ("isleguard", "isleguard-sim"):
    path = os.path.join(prefix, BINDIR, name)
    check(os.access(path, os.X_OK), "%s/%s is not an installed program" % (BINDIR, name))
# A stripped program keeps no compiler notes (.comment, .note) either.
if shutil.which("readelf"):
    for name in ("isleguard", "isleguard-sim"):
        done = run(["readelf", "-S", "-W", os.path.join(prefix, BINDIR, name)])
        sections = [line.split("]", 1)[1].split()[0] for line in done.stdout.splitlines()
                    if line.strip().startswith("[") and line.split("]", 1)[1].split()]
        check(".text" in sections, "%s: no sections read (%r)" % (name, done.stderr[:200]))
        for unwanted in (".comment", ".note", ".debug_info"):
            check(unwanted not in sections, "%s keeps its %s section" % (name, unwanted))
for name in ("lang/lang.xml", "ini/towers.xml", "ini/maps/map0.xml", "icons/isleguard-256.png"):
    check(os.path.isfile(os.path.join(data, name)), "%s/%s missing" % (DATADIR, name))
# The font licence is in the copyright files, not a second time among the data.
check(not os.path.exists(os.path.join(data, "fonts/DejaVu-LICENSE.txt")), "a licence file among the game data")
for name in ("applications/%s.desktop" % APP_ID, "metainfo/%s.metainfo.xml" % APP_ID,
             "doc/isleguard/progress.md", "doc/isleguard/README.md.gz"):
    check(os.path.isfile(os.path.join(share, name)), "share/%s missing" % name)
for package in ("isleguard", "isleguard-data"):
    doc = os.path.join(share, "doc", package)
    try:
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            text = f.read()
        check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
              "%s's copyright is not machine-readable" % package)
        # Full texts: these licences are not in /usr/share/common-licenses.
        for licence, words in (("Expat", "Permission is hereby granted, free of charge"),
                               ("CC-BY-4.0", "Creative Commons Attribution 4.0 International Public License"),
                               ("Bitstream-Vera", "The Font Software may be sold as part of a larger")):
            check("License: " + licence in text and words in text, "%s's copyright lacks the %s text" %
                  (package, licence))
    except OSError as e:
        check(False, "%s: %s" % (package, e))
    try:
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
            first = f.readline()
        check(first.startswith("isleguard ("), "%s's changelog starts %r" % (package, first))
    except OSError as e:
        check(False, "%s changelog: %s" % (package, e))
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    icon = os.path.join(share, "icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
    check(os.path.isfile(icon) and png_size(icon) == (size, size), "no %dx%d icon" % (size, size))
for page in ("isleguard.6.gz", "isleguard-sim.6.gz"):
    path = os.path.join(share, "man/man6", page)
    try:
        with gzip.open(path, "rt") as f:
            text = f.read()
        check(text.startswith(".TH "), "%s is not a manual page" % page)
        check("@" not in text, "%s has a placeholder left: %s" % (page, text[text.find("@"):][:40]))
    except OSError as e:
        check(False, "%s: %s" % (page, e))

# The desktop's own checkers, where installed (scripts/test installs them).
desktop = os.path.join(share, "applications/%s.desktop" % APP_ID)
metainfo = os.path.join(share, "metainfo/%s.metainfo.xml" % APP_ID)
if shutil.which("desktop-file-validate"):
    done = run(["desktop-file-validate", desktop])
    check(done.returncode == 0 and not done.stdout.strip(), "desktop-file-validate: %s" % done.stdout)
else:
    print("desktop-file-validate not installed; skipped")
if shutil.which("appstreamcli"):
    # --no-net: the home page and the screenshots' URLs need not be reachable from here.
    done = run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo])
    check(done.returncode == 0 and "Validation was successful" in done.stdout and "\n" not in done.stdout.strip(),
          "appstreamcli validate --pedantic: %s%s" % (done.stdout, done.stderr))
else:
    print("appstreamcli not installed; skipped")

# The game from the moved tree, run from an unrelated folder so that nothing
# relative to the current folder can help it find its data.
elsewhere = os.path.join(WORK, "cwd")
os.makedirs(elsewhere)
env = dict(os.environ, HOME=os.path.join(WORK, "home"), XDG_DATA_HOME=os.path.join(WORK, "home", "data"))
env.pop("ISLEGUARD_STORE", None)
env.pop("ISLEGUARD_LOG", None)
game = os.path.join(prefix, BINDIR, "isleguard")
sim = os.path.join(prefix, BINDIR, "isleguard-sim")
shot = os.path.join(WORK, "shot.png")

# Progress an older build kept under the old name (a won level 0, written by the
# simulator) is carried over to the new name by the first start.
user_dir = os.path.join(env["XDG_DATA_HOME"], "isleguard")
old_store = os.path.join(user_dir, "store.xml")
done = run([sim, "--level", "0", "--bot", "greedy", "--store", old_store], cwd=elsewhere, env=env)
check(done.returncode == 0 and os.path.isfile(old_store), "the simulator wrote no store: %s" % done.stderr[-500:])

done = run([game, "--frames", "5", "--screenshot", shot, "--verbose"], cwd=elsewhere, env=env)
check(done.returncode == 0, "isleguard --frames 5 --screenshot: status %d\n%s" % (done.returncode, done.stderr[-2000:]))
check(png_size(shot) == (1366, 768), "no 1366x768 screenshot")
expected = "resources: " + data
check(expected in done.stderr.splitlines(), "the game did not use the moved data folder (%r)" %
      [l for l in done.stderr.splitlines() if l.startswith("resources:")])
icon = os.path.join(data, "icons", "isleguard-256.png")
check("window icon %s (256x256)" % icon in done.stderr, "the window got no icon from %s" % icon)
progress = os.path.join(user_dir, "progress.txt")
check(os.path.isfile(progress), "no progress.txt in the per-user data folder")
check(not os.path.exists(old_store), "store.xml was not carried over")
try:
    with open(progress) as f:
        check("\tlevel_passed\t1\n" in f.read(), "the carried-over progress lost level_passed")
except OSError:
    pass


# A normal run says nothing when all is well (the audio driver is a dummy here).
os.remove(shot)
done = run([game, "--frames", "5", "--screenshot", shot], cwd=elsewhere, env=env)
check(done.returncode == 0 and done.stderr == "", "a normal run printed:\n%s" % done.stderr[-2000:])

done = run([sim, "--level", "0", "--bot", "greedy"], cwd=elsewhere, env=env)
check(done.returncode == 0, "isleguard-sim: status %d\n%s" % (done.returncode, done.stderr[-2000:]))
try:
    result = json.loads(done.stdout)
    check(result.get("level") == 0 and result.get("result") == "victory",
          "isleguard-sim report: %s" % done.stdout[:300])
except ValueError:
    check(False, "isleguard-sim printed no report: %r" % done.stdout[:300])
check(done.stderr == "", "isleguard-sim printed on stderr:\n%s" % done.stderr[-2000:])

# On a display the window's class (the Wayland app id alike) is the desktop id,
# so that desktops match the window to its entry. Needs Xvfb and xprop
# (scripts/package installs them); skipped without.
xvfb, xprop = shutil.which("Xvfb"), shutil.which("xprop")
if xvfb and xprop:
    server = subprocess.Popen([xvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        display = ":" + server.stdout.readline().strip()
        x_env = dict(env, DISPLAY=display)
        for name in ("SDL_VIDEODRIVER", "SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS", "WAYLAND_DISPLAY"):
            x_env.pop(name, None)
        shown = subprocess.Popen([game, "--frames", "400"], cwd=elsewhere, env=x_env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wm_class = ""
        for _ in range(100):
            probe = run([xprop, "-display", display, "-name", "Isle Guard", "WM_CLASS"])
            if probe.returncode == 0 and "WM_CLASS" in probe.stdout:
                wm_class = probe.stdout.strip()
                break
            time.sleep(0.1)
        shown.kill()
        shown.communicate()
        check(wm_class == 'WM_CLASS(STRING) = "%s", "%s"' % (APP_ID, APP_ID),
              "the window's class on X11: %r" % wm_class)
    finally:
        server.kill()
        server.communicate()
else:
    print("Xvfb or xprop not installed; the window's class not checked")

if failures:
    sys.exit("%d problem(s) in the installed tree" % len(failures))
print("installed tree at", prefix, "works")
