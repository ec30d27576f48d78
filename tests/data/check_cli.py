#!/usr/bin/env python3
"""The real programs on broken levels: `isleguard --level N` ends with exit 2 and
the reason, `isleguard-sim --level N` with exit 3 and the same reason; neither
aborts or hangs. Usage: check_cli.py ISLEGUARD ISLEGUARD_SIM RESOURCES FIXTURES"""
import os
import shutil
import subprocess
import sys
import tempfile

GAME, SIM, RESOURCES, FIXTURES = sys.argv[1:5]
LEVEL = 5

# fixture below FIXTURES/levels, the reason both programs must print
CASES = [
    ("wave-routetype-word.xml", 'waves/wave[1]: routetype "sky" is not normal, fly or mix'),
    ("count-without-name.xml", 'waves/wave[1]: count "2" needs a defaultname'),
    ("count-two-billion.xml", 'count "2000000000" is outside 0..10000'),
    ("wave-empty.xml", "waves/wave[2]: sends no creep"),
    ("no-air-route.xml", 'creep "rotorplane0" needs a "fly" route'),
    ("route-without-points.xml", "routes/route[name 0]/main: has no points"),
    ("point-far-away.xml", 'point 2 x "1e38" is outside'),
    ("creep-unknown.xml", 'creep "dragon" is not a creep kind'),
]

failures = []


def run(command):
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        return None


with tempfile.TemporaryDirectory(prefix="isleguard_cli_") as root:
    # The shipped resources, with the level folder a copy so one level can be replaced.
    for name in os.listdir(RESOURCES):
        if name != "ini":
            os.symlink(os.path.join(RESOURCES, name), os.path.join(root, name))
    shutil.copytree(os.path.join(RESOURCES, "ini"), os.path.join(root, "ini"))
    store = os.path.join(root, "store.txt")
    level_file = os.path.join(root, "ini", "maps", "map%d.xml" % LEVEL)
    for fixture, reason in CASES:
        shutil.copyfile(os.path.join(FIXTURES, "levels", fixture), level_file)
        for program, status, extra in ((GAME, 2, ["--store", store, "--frames", "5"]), (SIM, 3, [])):
            done = run([program, "--level", str(LEVEL), "--resources", root] + extra)
            name = "%s on %s" % (os.path.basename(program), fixture)
            if done is None:
                failures.append("%s: did not end within 60 s" % name)
            elif done.returncode != status or reason not in done.stderr:
                failures.append("%s: exit %d, expected %d with %r; stderr: %s"
                                % (name, done.returncode, status, reason, done.stderr[-400:]))

    # A level's file replaced by a folder: a damaged level, not a missing one.
    os.remove(level_file)
    os.mkdir(level_file)
    reason = "ini/maps/map%d.xml: file: is a folder, not a file" % LEVEL
    for program, status, extra in ((GAME, 2, ["--store", store, "--frames", "5"]), (SIM, 3, [])):
        done = run([program, "--level", str(LEVEL), "--resources", root] + extra)
        name = "%s on a folder for its level" % os.path.basename(program)
        if done is None or done.returncode != status or reason not in done.stderr or "there is no level" in done.stderr:
            failures.append("%s: %s" % (name, "timeout" if done is None else done.stderr[-400:]))

# Files the game cannot start without: one sentence naming the file, exit 2, no window.
INSTALL_CASES = [
    ("ini/maps/locations/location1.xml", b'<locations><location point="1x1"/></locations>',
     "ini/maps/locations/location1.xml holds 1 locations, not 9"),
    ("ini/maps/locations/location2.xml",
     b'<locations>' + b'<location point="nanx1"/>' * 9 + b'</locations>',
     'ini/maps/locations/location2.xml: location 1 point "nanx1": "nan" is not a number'),
    ("images/mainScene/bg.jpg", b"", "images/mainScene/bg.jpg is empty"),
    ("lang/en.plist", b"", "lang/en.plist holds no text"),
]
for name, content, reason in INSTALL_CASES:
    with tempfile.TemporaryDirectory(prefix="isleguard_install_") as root:
        shutil.copytree(RESOURCES, root, dirs_exist_ok=True)
        with open(os.path.join(root, name), "wb") as out:
            out.write(content)
        for lang, ask in (("en_US.UTF-8", "please reinstall the game"), ("ru_RU.UTF-8", "переустановите игру")):
            env = dict(os.environ, LANG=lang, LANGUAGE="", LC_ALL="", LC_MESSAGES="")
            done = subprocess.run([GAME, "--resources", root, "--store", os.path.join(root, "store.txt"),
                                   "--frames", "5"], capture_output=True, text=True, timeout=60, env=env)
            label = "isleguard with a damaged %s (%s)" % (name, lang)
            if done.returncode != 2 or reason not in done.stderr or ask not in done.stderr:
                failures.append("%s: exit %d; stderr: %s" % (label, done.returncode, done.stderr[-400:]))

for failure in failures:
    print("FAIL:", failure)
print("%d cases, %d failures" % (len(CASES) * 2 + 2 + 2 * len(INSTALL_CASES), len(failures)))
sys.exit(1 if failures else 0)
