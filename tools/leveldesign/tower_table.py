"""Damage each tower level deals to a long stream of one creep kind on a straight road,
measured with balance_sim (tower 80 units beside the road). The bot values towers by it."""
import math

import balance_sim as bs
from catalogue import CREEPS, TOWERS

OFFSET = 80.0
_TABLE = {}


def _stream(kind, lv, cid, gap=1.5, n=30, rate=6.0):
    b = bs.Battle.__new__(bs.Battle)
    import random
    b.rng = random.Random(1)
    b.pending, b.t, b.money, b.creeps = [], 0.0, 0, []
    lane = bs.Lane([(-50, 400), (1100, 400)])
    tw = bs.Tower(kind, (500, 400 + OFFSET))
    tw.lv = lv
    tw.reset()
    b.towers = [tw]
    spawned, timer, dealt = 0, 0.0, 0.0
    while b.t < 200:
        timer -= bs.DT
        if spawned < n and timer <= 0:
            c = bs.Creep(cid, lane, rate, 1)
            c.full = c.hp
            b.creeps.append(c)
            spawned += 1
            timer = gap
        b.rockets()
        b.act(tw)
        alive = []
        for c in b.creeps:
            if c.dot_time > 0:
                c.hp -= c.dot_rate * bs.DT
                c.dot_time = max(0.0, c.dot_time - bs.DT)
            v = c.speed * (c.slow_rate if c.slow_time > 0 else 1.0)
            c.slow_time = max(0.0, c.slow_time - bs.DT)
            c.s += v * bs.DT
            if c.hp <= 0:
                dealt += c.full
                continue
            if c.s >= c.lane.length:
                dealt += c.full - c.hp
                continue
            c.pos = c.lane.at(c.s)
            alive.append(c)
        b.creeps = alive
        b.t += bs.DT
        if spawned == n and not b.creeps:
            break
    return dealt


def stream_damage(kind, lv, cid):
    key = (kind, lv, cid)
    if key not in _TABLE:
        _TABLE[key] = _stream(kind, lv, cid)
    return _TABLE[key]


def test_chord(radius):
    """Road length the test tower covers."""
    return 2 * math.sqrt(max(0.0, radius * radius - OFFSET * OFFSET))


def table_rows():
    ids = [c["name"] for c in CREEPS]
    for kind in TOWERS:
        for lv in range(1, len(TOWERS[kind]["levels"]) + 1):
            yield kind, lv, {cid: stream_damage(kind, lv, cid) for cid in ids}
