"""Two copies of the game on one progress file: while the first runs, a second
game and the simulator on the same file are refused with the message that the
game is already running with it, and write nothing; the first copy's progress
stays whole. Killed, the first copy leaves no lock behind: the next program
opens the file at once.

    check_two_copies.py ISLEGUARD ISLEGUARD_SIM RESOURCES WORK_DIR
"""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import time

GAME, SIM, RESOURCES, WORK = sys.argv[1:5]
BUSY = "is already running with the progress file"
# The main menu's music switch (design units), tapped by the first copy.
MUSIC_SWITCH = "1291 693"
failures = []


def check(ok, message):
    print(("ok   " if ok else "FAIL ") + message)
    if not ok:
        failures.append(message)


def values(path):
    """The store's values by key, as the text the file holds."""
    found = {}
    with open(path) as f:
        for line in f.read().splitlines()[1:]:
            parts = line.split("\t")
            if len(parts) == 3 and parts[0] != "end":
                found[parts[1]] = parts[2]
    return found


def lock_is_held(path):
    with open(path + ".lock", "a") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return True
        fcntl.flock(f, fcntl.LOCK_UN)
        return False


def sim(store, *extra):
    return subprocess.run([SIM, "--level", "0", "--store", store, "--resources", RESOURCES, *extra],
                          capture_output=True, text=True, timeout=120)


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
store = os.path.join(WORK, "progress.txt")

# Progress to keep: the first level won by the simulator's greedy player.
won = sim(store, "--bot", "greedy", "--seed", "1")
check(won.returncode == 0, "the simulator plays level 0 on the store: " + won.stderr.strip())
before = values(store)
check(before.get("level_passed") == "1", "level 0 is won and stored: %s" % before)

# The first copy: switches the music off on the main menu, then stays on it.
script = os.path.join(WORK, "music.txt")
with open(script, "w") as f:
    f.write("20 tap %s\n" % MUSIC_SWITCH)
first = subprocess.Popen([GAME, "--headless", "--frames", "100000000", "--store", store, "--resources", RESOURCES,
                          "--input", script], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
deadline = time.time() + 60
while time.time() < deadline and values(store).get("music_enabled") != "0":
    time.sleep(0.05)
check(values(store).get("music_enabled") == "0", "the first copy's music switch is in the file at once")
check(lock_is_held(store), "the first copy holds the lock")
stored = open(store, "rb").read()

second = subprocess.run([GAME, "--headless", "--frames", "20", "--store", store, "--resources", RESOURCES],
                        capture_output=True, text=True, timeout=60)
check(second.returncode != 0 and BUSY in second.stderr,
      "a second game is refused (status %d): %s" % (second.returncode, second.stderr.strip()))
other = sim(store, "--bot", "greedy")
check(other.returncode == 2 and BUSY in other.stderr and not other.stdout,
      "the simulator is refused (status %d): %s" % (other.returncode, other.stderr.strip()))
check(open(store, "rb").read() == stored, "the refused copies wrote nothing")
check(first.poll() is None, "the first copy plays on")

first.send_signal(signal.SIGKILL)
first.wait(timeout=30)
check(not lock_is_held(store), "the killed copy left no lock behind")
after = values(store)
kept = {k: v for k, v in before.items() if k != "music_enabled"}
check(all(after.get(k) == v for k, v in kept.items()) and after.get("music_enabled") == "0",
      "the progress is whole: %s" % after)
again = sim(store, "--max-seconds", "0.1")
check(again.returncode == 0, "the next program opens the file at once: " + again.stderr.strip())

if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
print("all checks passed")
