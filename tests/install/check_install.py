"""Installs the build into a temporary prefix, moves the prefix, and checks that
the moved tree is complete and that both programs run from it, finding their
data beside themselves and printing nothing a player need not read.

    check_install.py CMAKE BUILD_DIR WORK_DIR
"""
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys

CMAKE, BUILD, WORK = sys.argv[1:4]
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
done = run([CMAKE, "--install", BUILD, "--prefix", first])
if done.returncode != 0:
    print(done.stdout, done.stderr)
    sys.exit("cmake --install failed")
os.makedirs(os.path.dirname(prefix))
os.rename(first, prefix)
share = os.path.join(prefix, "share")

# The tree: programs, data, desktop files, icons in every size, manual pages.
for name in ("bin/isleguard", "bin/isleguard-sim"):
    path = os.path.join(prefix, name)
    check(os.access(path, os.X_OK), "%s is not an installed program" % name)
for name in ("isleguard/lang/lang.xml", "isleguard/ini/towers.xml", "isleguard/ini/maps/map0.xml",
             "applications/org.isleguard.IsleGuard.desktop", "metainfo/org.isleguard.IsleGuard.metainfo.xml",
             "doc/isleguard/progress.md", "doc/isleguard/copyright"):
    check(os.path.isfile(os.path.join(share, name)), "share/%s missing" % name)
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    icon = os.path.join(share, "icons/hicolor/%dx%d/apps/isleguard.png" % (size, size))
    check(os.path.isfile(icon) and png_size(icon) == (size, size), "no %dx%d icon" % (size, size))
for page in ("isleguard.6.gz", "isleguard-sim.6.gz"):
    path = os.path.join(share, "man/man6", page)
    try:
        with gzip.open(path, "rt") as f:
            check(f.read().startswith(".TH "), "%s is not a manual page" % page)
    except OSError as e:
        check(False, "%s: %s" % (page, e))

# The desktop's own checkers, where installed.
desktop = os.path.join(share, "applications/org.isleguard.IsleGuard.desktop")
metainfo = os.path.join(share, "metainfo/org.isleguard.IsleGuard.metainfo.xml")
if shutil.which("desktop-file-validate"):
    done = run(["desktop-file-validate", desktop])
    check(done.returncode == 0 and not done.stdout.strip(), "desktop-file-validate: %s" % done.stdout)
else:
    print("desktop-file-validate not installed; skipped")
if shutil.which("appstreamcli"):
    done = run(["appstreamcli", "validate", "--no-net", metainfo])
    check(done.returncode == 0, "appstreamcli validate: %s%s" % (done.stdout, done.stderr))
else:
    print("appstreamcli not installed; skipped")

# The game from the moved tree, run from an unrelated folder so that nothing
# relative to the current folder can help it find its data.
elsewhere = os.path.join(WORK, "cwd")
os.makedirs(elsewhere)
env = dict(os.environ, HOME=os.path.join(WORK, "home"), XDG_DATA_HOME=os.path.join(WORK, "home", "data"))
env.pop("ISLEGUARD_STORE", None)
env.pop("ISLEGUARD_LOG", None)
game = os.path.join(prefix, "bin", "isleguard")
sim = os.path.join(prefix, "bin", "isleguard-sim")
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
expected = "resources: " + os.path.join(share, "isleguard")
check(expected in done.stderr.splitlines(), "the game did not use the moved data folder (%r)" %
      [l for l in done.stderr.splitlines() if l.startswith("resources:")])
icon = os.path.join(share, "isleguard", "icons", "isleguard-128.png")
check("window icon %s (128x128)" % icon in done.stderr, "the window got no icon from %s" % icon)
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

if failures:
    sys.exit("%d problem(s) in the installed tree" % len(failures))
print("installed tree at", prefix, "works")
