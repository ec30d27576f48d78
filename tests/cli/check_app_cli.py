"""The game's command line: each wrong option, path or level is turned away with
status 2 and a message that says what is valid; with no display and neither
--headless nor --frames it says so and stops; a relative --resources keeps
every text.

    check_app_cli.py ISLEGUARD RESOURCES WORK_DIR
"""
import os
import shutil
import subprocess
import sys

GAME, RESOURCES, WORK = sys.argv[1:4]
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL:", message)


def run(args, cwd=None, env=None):
    return subprocess.run([GAME, *args], capture_output=True, text=True, timeout=60, cwd=cwd, env=env)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(os.path.join(WORK, "folder"))
os.makedirs(os.path.join(WORK, "empty"))
with open(os.path.join(WORK, "file.txt"), "w") as f:
    f.write("not a folder\n")
store = os.path.join(WORK, "progress.txt")
levels = len([n for n in os.listdir(os.path.join(RESOURCES, "ini", "maps")) if n.startswith("map")])

folder = os.path.join(WORK, "folder")
cases = [
    (["--level", "99"], "there is no level 99; the levels are 0 to %d" % (levels - 1)),
    (["--level", str(levels)], "there is no level %d; the levels are 0 to %d" % (levels, levels - 1)),
    (["--level", "-1"], "--level wants a level number from 0 up, got '-1'"),
    (["--resources", "/nonexistent/folder"], "--resources: no folder /nonexistent/folder"),
    (["--resources", os.path.join(WORK, "file.txt")], "is a file; the game data is a folder"),
    (["--resources", os.path.join(WORK, "empty")], "holds no game data (no lang/lang.xml)"),
    (["--window", "10x10"], "--window 10x10 is too small: the smallest window is 64x36"),
    (["--window", "63x36"], "the smallest window is 64x36"),
    (["--window", "big"], "--window wants WIDTHxHEIGHT, got 'big'"),
    (["--input", folder], "--input %s is a folder; it wants a file" % folder),
    (["--input", os.path.join(WORK, "missing.txt")], "missing.txt: no such file"),
    (["--store", folder], "--store %s is a folder; it wants a file name" % folder),
    (["--frames", "2", "--screenshot", folder], "--screenshot %s is a folder" % folder),
    (["--frames", "2", "--screenshot-every", "1", os.path.join(WORK, "file.txt")], "is a file; it wants a folder"),
    (["--verbose=yes"], "--verbose takes no value"),
]
for args, message in cases:
    done = run([*args, "--store", store] if "--store" not in args else args)
    check(done.returncode == 2, "%s: status %d" % (args, done.returncode))
    check(message in done.stderr, "%s: no %r in %r" % (args, message, done.stderr[-600:]))

# No display, no --headless, no --frames: a message and status 1, not a game
# running where nobody sees it.
done = run(["--store", store])
check(done.returncode == 1, "no display: status %d" % done.returncode)
check("no display to open a window on" in done.stderr and "--headless or --frames N" in done.stderr,
      "no display: %r" % done.stderr[-600:])

# A display named but out of reach: the same, instead of drawing offscreen unseen.
done = run(["--store", store], env=dict(os.environ, DISPLAY=":987", XDG_RUNTIME_DIR=WORK))
check(done.returncode == 1 and "cannot open the display :987" in done.stderr and "--headless or --frames N"
      in done.stderr, "unreachable display: status %d, %r" % (done.returncode, done.stderr[-600:]))

# A relative --resources, from the folder that holds it: the texts are all there
# (the debug log shows every table entry, and no warning about the index).
parent, name = os.path.split(os.path.abspath(RESOURCES))
shot = os.path.join(WORK, "relative.png")
done = run(["--resources", name, "--level", "1", "--frames", "3", "--screenshot", shot, "--store", store,
            "--verbose"], cwd=parent)
check(done.returncode == 0, "relative --resources: status %d: %s" % (done.returncode, done.stderr[-600:]))
check("Language wasnt loaded" not in done.stderr, "relative --resources lost the texts")
check("string added: [Wave]" in done.stderr, "relative --resources: no texts loaded")
icon = os.path.join(parent, name, "icons", "isleguard-256.png")
check("window icon %s (256x256)" % icon in done.stderr, "the window got no icon from %s" % icon)
check(os.path.isfile(shot), "relative --resources: no screenshot")

# The same run without --verbose: only what a player should read (nothing here,
# the audio driver being a dummy), none of the loading chatter.
env = dict(os.environ)
env.pop("ISLEGUARD_LOG", None)
done = run(["--resources", name, "--level", "1", "--frames", "3", "--screenshot", shot, "--store", store],
           cwd=parent, env=env)
check(done.returncode == 0 and done.stderr == "", "a normal run printed: %r" % done.stderr[-600:])
# The environment variable shows the debug lines as --verbose does.
env["ISLEGUARD_LOG"] = "debug"
done = run(["--resources", name, "--level", "1", "--frames", "3", "--screenshot", shot, "--store", store],
           cwd=parent, env=env)
check("string added: [Wave]" in done.stderr and "load " in done.stderr, "ISLEGUARD_LOG=debug shows no debug lines")

# With ALSA and no sound card (as on CI machines), the sound library's own
# complaints stay out of the terminal: at most the one "sound is off" line.
alsa_env = dict(env, SDL_AUDIODRIVER="alsa")
alsa_env.pop("ISLEGUARD_LOG", None)
done = run(["--resources", name, "--frames", "3", "--screenshot", shot, "--store", store], cwd=parent, env=alsa_env)
lines = done.stderr.splitlines()
check(done.returncode == 0, "with ALSA: status %d" % done.returncode)
check(all(l.startswith("sound is off: ") for l in lines) and len(lines) <= 1, "with ALSA the game printed: %r" % lines)

if failures:
    sys.exit("%d problem(s) with the command line" % len(failures))
print("command line ok")
