#!/usr/bin/python3
"""Writes tests/battle/inputs/victory_level1.txt: the greedy bot's winning run of level 1
(seed 1) as the taps a player makes, for the game's --input option.

A build is a tap on the slot and one on the panel's buy button; an upgrade a tap on the
tower and one on its ring's upgrade button, 92 above the ring (the ring keeps to x
150..875, y 200..550). The battle starts with the tap at frame 10; an action the bot took
at simulated time t is tapped at frame 12 + 45 t (normal speed), its second tap 15 or 20
frames later.

    /usr/bin/python3 tools/leveldesign/taps.py
"""
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garage  # noqa: E402
import simrun  # noqa: E402

OUT = os.path.join(simrun.ROOT, "tests", "battle", "inputs", "victory_level1.txt")
# The buy buttons of the kinds level 1 offers.
BUTTONS = {"ackack": (1124, 561), "flaregun": (1266, 561), "laser": (1124, 394)}
FPS = 45


def main():
    index = 1
    root = ET.parse(os.path.join(simrun.RES, "ini", "maps", f"map{index}.xml")).getroot()
    slots = [(int(float(p.get("x"))), int(float(p.get("y")))) for p in root.find("towerplaces")]
    r = simrun.run(index, 1, "greedy", garage=garage.island_garage(index))
    assert r["result"] == "victory", r["result"]
    lines = ["# For --level 1: the greedy simulator bot's winning plan of level 1 (seed 1),",
             "# played by taps: a build is a tap on the slot and one on the panel's button, an",
             "# upgrade a tap on the tower and one on its ring's upgrade button (92 above the",
             "# ring, which keeps to x 150..875, y 200..550). Written by tools/leveldesign/taps.py.",
             f"# The last wave falls near frame {int(r['sim_seconds'] * FPS)} and the results card",
             "# (victory) fills in over the next 200 frames.",
             "10 tap 512 384"]
    last = 10
    for a in r["actions"]:
        frame = max(last + 2, 12 + int(a["time"] * FPS))
        x, y = slots[a["slot"]]
        if a["action"] == "build":
            bx, by = BUTTONS[a["tower"]]
            lines += [f"{frame} tap {x} {y}", f"{frame + 20} tap {bx} {by}"]
            last = frame + 20
        elif a["action"] == "upgrade":
            rx, ry = min(875, max(150, x)), min(550, max(200, y))
            lines += [f"{frame} tap {x} {y}", f"{frame + 15} tap {rx} {ry + 92}"]
            last = frame + 15
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
