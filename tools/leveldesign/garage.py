"""The garage a player brings to each island, and the progress store that carries it.

The shop's prices and factors are the game's; what is ours is the order in which a player
spends the crystals found on the way. A player who wins each level once kills (nearly) every
creep of it, and each kill drops a crystal with a chance of 1 in 150, so the crystals on
arrival at island k are the creeps of the islands before it over 150, rounded down. They are
spent in ORDER, one purchase after another while the balance covers the next one.
"""
import os
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
MAPS = os.path.normpath(os.path.join(HERE, "..", "..", "Resources", "ini", "maps"))

PRICES = [5, 10, 15, 20]  # crystals for garage level 1, 2, 3, 4
CRYSTAL_CHANCE = 150
STORE_TAG = "isleguard-store 1"
KEY = "tower_upgradelevel_"

# The purchases in the order a player makes them: the kinds the next island leans on first
# (rockets and lasers against its armour, then the gun against its swarms and aircraft).
ORDER = ["flaregun", "laser", "ackack", "flaregun", "laser", "ackack", "nitrogen", "firegun",
         "tesla", "flaregun", "laser", "ackack", "nitrogen", "firegun", "tesla"]


def level_creeps(index, maps=MAPS):
    """Creeps the level sends (an infantry entry is a squad of three)."""
    root = ET.parse(os.path.join(maps, f"map{index}.xml")).getroot()
    n = 0
    for w in root.find("waves").findall("wave"):
        count = int(w.get("count") or 0)
        if count:
            names = [w.get("defaultname")] * count
        else:
            names = [c.get("name") or w.get("defaultname") for c in w]
        n += sum(3 if name == "infantry" else 1 for name in names)
    return n


def spend(crystals, order=ORDER):
    """The garage bought with `crystals` in `order`; returns (levels by kind, crystals left)."""
    levels = {}
    for kind in order:
        lv = levels.get(kind, 0)
        if lv >= len(PRICES) or crystals < PRICES[lv]:
            break
        crystals -= PRICES[lv]
        levels[kind] = lv + 1
    return levels, crystals


def ledger(creeps_by_level):
    """Per island: crystals found on it, crystals on arrival and the garage owned on arrival."""
    out, total = [], 0.0
    for island in range(3):
        found = sum(creeps_by_level[i] for i in range(island * 9, island * 9 + 9)) / CRYSTAL_CHANCE
        garage, left = spend(int(total))
        out.append(dict(island=island + 1, arrival=int(total), garage=garage, left=left, found=found))
        total += found
    return out, total


_CACHE = {}


def island_garage(index):
    """The garage level `index` is tuned with: the one owned on arrival at its island."""
    if "table" not in _CACHE:
        _CACHE["table"] = ledger([level_creeps(i) for i in range(27)])[0]
    return dict(_CACHE["table"][index // 9]["garage"])


def fnv1a64(data):
    h = 1469598103934665603
    for b in data:
        h ^= b
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def store_text(garage):
    """A progress store holding only the garage levels (the format the game reads)."""
    values = sorted((KEY + kind, int(lv)) for kind, lv in garage.items() if lv)
    body = STORE_TAG + "\n" + "".join(f"i\t{k}\t{v}\n" for k, v in values)
    return body + f"end\t{len(values)}\t{fnv1a64(body.encode()):016x}\n"


def write_store(garage, directory=None):
    """A fresh store file with the garage, for one run only; the caller deletes it."""
    fd, path = tempfile.mkstemp(suffix=".store", dir=directory)
    with os.fdopen(fd, "w") as f:
        f.write(store_text(garage))
    return path


def of_plan(plan_text):
    """The garage a kept plan names on its "# garage: kind=level ..." line (none: empty)."""
    for line in plan_text.splitlines():
        if line.startswith("# garage:"):
            return dict((k, int(v)) for k, v in (w.split("=") for w in line[len("# garage:"):].split()))
    return {}


def describe(garage):
    return ", ".join(f"{k} {v}" for k, v in sorted(garage.items())) or "empty"
