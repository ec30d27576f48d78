#!/usr/bin/python3
"""Regenerates the game data under Resources/.

    /usr/bin/python3 tools/leveldesign/gen.py

The balance work around it: tune.py (hardness, start money, wave sizes), search.py (the
kept plans), fit_stars.py (star thresholds), report.py (docs/balance.md and its chart).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_levels  # noqa: E402
import write_catalogues  # noqa: E402
from levels import LEVELS  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "Resources")


def main():
    write_catalogues.write_all(RES)
    for i, level in enumerate(LEVELS):
        text, _ = gen_levels.level_xml(i, level)
        write_catalogues.write(os.path.join(RES, f"ini/maps/map{i}.xml"), text)
    for island in range(3):
        write_catalogues.write(os.path.join(RES, f"ini/maps/locations/location{island + 1}.xml"),
                               gen_levels.locations_xml(island))


if __name__ == "__main__":
    main()
