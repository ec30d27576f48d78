#!/usr/bin/python3
"""Sets each level's hardness, start money and wave sizes against the game's own simulator.

For every level a grid of (hardness k, start-money factor, share of the designed group
sizes) is played by the greedy bot of isleguard-sim on seeds 1 to 4, with the garage a
player owns on arrival at the level's island (garage.py). The chosen setting is the
hardest one the bot still wins on every seed with at least the level's planned margin of
health, and that loses without towers; first among those that leave the bot at most a
quarter of its money unspent (a level that lets a hoard build up asks too little), then
the closest to the margin. A setting whose level the game refuses to load (a file of too
many creeps) counts as lost. The margin falls along the campaign (see margin()), so later levels need more of
the bot's play. Writes tuning.py.

    /usr/bin/python3 tools/leveldesign/tune.py [level ...]
(build the Release simulator first: build/release/app/isleguard-sim)
"""
import multiprocessing as mp
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import garage  # noqa: E402
import gen_levels  # noqa: E402
import simrun  # noqa: E402
import tuning  # noqa: E402
from levels import LEVELS  # noqa: E402

SEEDS = range(1, 5)  # docs/balance.md checks seeds 1-20
# Set by hand from what report.py measures and the grid's choice does not see: the share of
# the bot's play a level needs (an island's finale among its hardest), the fewest actions
# that win (more than five after the first island), money left and late losses.
HAND = {
    0: (1.0, 1.0, 1.0),  # the tutorial's money and waves, which its script and tests follow
    # At the grid's choice the bot kept 5 and 1 on seeds 1-4 and lost seed 1 when its
    # actions were played by taps (sim_game_kept_plans): a notch more margin.
    # The share of the bot's play needed (report.py): the desert's levels 11 and 12 at the
    # candidates that need the most of it, the coast's level 7 at one that needs a little less.
    7: (0.7, 2.0, 0.7),
    11: (1.0, 2.0, 1.4),
    12: (0.2, 2.0, 1.0),
    17: (1.5, 2.0, 1.4),
    20: (0.7, 2.0, 1.0),

}
GRID_K = [0.2, 0.3, 0.5, 0.7, 1.0, 1.5, 2.0, 3.0, 4.0]
MONEY = [1.0, 1.5, 2.0]
SIZES = [1.4, 1.0, 0.7]  # fewer, tougher creeps would let one kind of tower answer a whole level


def margin(index):
    """Health (of 20) the greedy bot should keep on its worst seed: 14 on the first level
    of the coast, 9 on the desert's, 6 on the snowfields', and less towards each island's
    finale, never below 4 (the bot is to win on almost every seed, not just on these)."""
    island, pos = divmod(index, 9)
    return max(4.0, (14, 9, 6)[island] - 0.6 * pos)


def evaluate(index, setting, ws):
    gen_levels.TUNING[index] = setting
    text, _ = gen_levels.level_xml(index, LEVELS[index])
    ws.set_level(index, text)
    g = garage.island_garage(index)
    try:
        greedy = [simrun.run(index, s, "greedy", resources=ws.root, garage=g) for s in SEEDS]
    except RuntimeError:  # a level the game refuses to load (too many creeps for its file)
        return dict(won=False, health=0, left=1.0, none_lost=True)
    none = simrun.run(index, 1, "none", resources=ws.root, garage=g)
    return dict(
        won=all(r["result"] == "victory" for r in greedy),
        health=min(r["health_left"] for r in greedy),
        left=max(r["money_left"] / max(1, r["money_earned"]) for r in greedy),
        none_lost=none["result"] == "defeat")


_WS = None


def _run(task):
    global _WS
    if _WS is None:
        _WS = simrun.Workspace()
    index, setting = task
    return task, evaluate(index, setting, _WS)


def choose(index, results):
    want = margin(index)
    ok = [(s, r) for s, r in results if r["won"] and r["none_lost"] and r["health"] >= want]
    if not ok:
        # Nothing holds the margin: the best the bot can do.
        return max(results, key=lambda sr: (sr[1]["won"], sr[1]["health"]))[0]
    # Money that runs out (a player who saves a hoard was not asked for much), then closest
    # to the margin, then fuller waves and less start money.
    return min(ok, key=lambda sr: (sr[1]["left"] > 0.25, sr[1]["health"] - want > 2,
                                   sr[1]["health"], -sr[0][2], sr[0][1]))[0]


def main():
    levels = [int(a) for a in sys.argv[1:]] or list(range(len(LEVELS)))
    table = dict(tuning.TUNING)
    tasks = [(i, (k, m, s)) for i in levels for k in GRID_K for m in MONEY for s in SIZES]
    with mp.Pool(int(os.environ.get("TUNE_JOBS", "6"))) as pool:
        results = pool.map(_run, tasks, chunksize=3)
    for index in levels:
        mine = [(s, r) for (i, s), r in results if i == index]
        table[index] = HAND.get(index) or choose(index, mine)
        r = dict(mine)[table[index]]
        print(index, table[index], r, flush=True)
    with open(os.path.join(HERE, "tuning.py"), "w") as f:
        f.write('"""Per level: hardness k (wave health per coin the player can have spent), start-money\n'
                'factor and the share of the designed group sizes that is sent. Set by tune.py."""\n')
        f.write("TUNING = {\n")
        for index in sorted(table):
            f.write(f"    {index}: {table[index]},\n")
        f.write("}\n")


if __name__ == "__main__":
    main()
