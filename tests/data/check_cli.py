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

for failure in failures:
    print("FAIL:", failure)
print("%d cases, %d failures" % (len(CASES) * 2, len(failures)))
sys.exit(1 if failures else 0)
