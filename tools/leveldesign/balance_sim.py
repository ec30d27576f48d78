"""A coarse battle simulator with a greedy bot, for tuning levels before the game exists.

It reads a generated level file and the catalogue, moves creeps along their lanes, lets
towers fire by simplified rules of each kind (volleys and reloads, rocket flight, laser
bursts with turret turn-around, frost blasts, flame cones, tesla windows, lasting damage
and slowing), and lets a bot spend money greedily on the best damage per coin for the
road it covers. It is an estimate: the real game decides.
"""
import math
import random
import xml.etree.ElementTree as ET

from catalogue import CREEP_BY_ID, TOWERS, level_dps, lasting_dps

DT = 0.1
FRAMES = 45.0


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


class Lane:
    def __init__(self, pts):
        self.pts = pts
        self.cum = [0.0]
        for a, b in zip(pts, pts[1:]):
            self.cum.append(self.cum[-1] + dist(a, b))
        self.length = self.cum[-1]

    def at(self, s):
        for i in range(len(self.pts) - 1):
            if s <= self.cum[i + 1]:
                a, b = self.pts[i], self.pts[i + 1]
                seg = self.cum[i + 1] - self.cum[i]
                t = 0 if seg == 0 else (s - self.cum[i]) / seg
                return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        return self.pts[-1]


class Creep:
    def __init__(self, cid, lane, rate, score):
        c = CREEP_BY_ID[cid]
        self.id = cid
        self.hp = c["health"] * rate
        self.armor = c["armor"]
        self.fire_res, self.ice_res, self.el_res = c["resist"]
        self.speed = c["speed"]
        self.radius = c["radius"]
        self.fly = c["layer"] == "fly"
        self.lane = lane
        self.s = 0.0
        self.pos = lane.at(0)
        self.score = score
        self.slow_rate, self.slow_time = 1.0, 0.0
        self.dot_rate, self.dot_time = 0.0, 0.0

    def lasting(self, kind, lv):
        L = TOWERS[kind]["levels"][lv - 1]
        r = t = 0.0
        for key, res in (("fire", self.fire_res), ("ice", self.ice_res), ("electro", self.el_res)):
            if key in L:
                p = L[key][0] * L[key][1]
                r += p / res
                t += p
        if t:
            self.dot_time = max(self.dot_time, t)
            self.dot_rate = max(self.dot_rate, r)
        if "slow" in L:
            self.slow_time = max(self.slow_time, L["slowtime"])
            self.slow_rate = min(self.slow_rate, L["slow"])


class Tower:
    def __init__(self, kind, pos):
        self.kind = kind
        self.pos = pos
        self.lv = 1
        self.timer = 0.0
        self.shots = 0
        self.target = None
        self.idle = 99.0
        self.phase = 0.0  # firegun and tesla rhythm clock
        self.beam = 0.0
        self.spent = TOWERS[kind]["cost"][0]
        self.reset()

    def reset(self):
        L = self.L()
        self.shots = L.get("guns", 0)
        self.timer = 0.0

    def L(self):
        return TOWERS[self.kind]["levels"][self.lv - 1]

    def can(self, c):
        t = TOWERS[self.kind]
        if c.fly and not t["air"] or not c.fly and not t["ground"]:
            return False
        return dist(self.pos, c.pos) <= self.L()["radius"] + c.radius


def hit(c, damage, kind, lv):
    c.hp -= max(0.0, damage - c.armor)
    c.lasting(kind, lv)


class Battle:
    def __init__(self, path, index, rng_seed=1):
        self.rng = random.Random(rng_seed)
        root = ET.parse(path).getroot()
        self.index = index
        self.money = int(root.get("startscore"))
        self.health = int(root.get("healths"))
        self.stars = [int(root.get(k)) for k in ("star1", "star2", "star3")]
        ex = root.get("exclude", "")
        self.allowed = [k for k in TOWERS if k not in ex.split(",")]
        self.routes = {False: [], True: []}
        for r in root.find("routes"):
            lanes = [Lane([(float(p.get("x")), float(p.get("y"))) for p in r.find(n)])
                     for n in ("main", "left", "right")]
            self.routes[r.get("type") == "fly"].append(lanes)
        self.slots = [(float(p.get("x")), float(p.get("y"))) for p in root.find("towerplaces")]
        waves = root.find("waves")
        self.wave_delay = float(waves.get("defaultdelayonewave"))
        self.waves = []
        for w in waves.findall("wave"):
            d = dict(name=w.get("defaultname"), rate=float(w.get("defaulthealthrate")),
                     score=int(float(w.get("defaultscore"))), delay=float(w.get("defaultdelay")),
                     route=int(w.get("defaultrouteindex", "0")))
            entries = []
            count = int(w.get("count", "0"))
            if count:
                entries = [dict(d) for _ in range(count)]
            else:
                for c in w:
                    e = dict(d)
                    e["name"] = c.get("name") or d["name"]
                    e["rate"] = float(c.get("healthrate", "0")) or d["rate"]
                    e["score"] = int(c.get("score", "0")) or d["score"]
                    e["delay"] = float(c.get("delay", "0")) or d["delay"]
                    e["route"] = int(c.get("routeindex", "0")) or d["route"]
                    entries.append(e)
            self.waves.append(entries)
        self.coverage_cache = {}
        self.creeps = []
        self.towers = []
        self.free = list(range(len(self.slots)))
        self.pending = []  # rockets in flight: (time, creep, damage, lv)
        self.t = 0.0
        self.spent = 0

    # ------------------------------------------------------------------ creeps
    def spawn(self, e):
        fly = CREEP_BY_ID[e["name"]]["layer"] == "fly"
        routes = self.routes[fly]
        route = routes[e["route"] % len(routes)]
        if e["name"] == "infantry":
            for n, cid in enumerate(("infantry", "infantrysecond", "infantrysecond")):
                self.creeps.append(Creep(cid, route[n], e["rate"], e["score"]))
        else:
            self.creeps.append(Creep(e["name"], route[self.rng.randrange(3)], e["rate"], e["score"]))

    def move_creeps(self):
        alive = []
        for c in self.creeps:
            if c.dot_time > 0:
                c.hp -= c.dot_rate * DT
                c.dot_time = max(0.0, c.dot_time - DT)
            if c.hp <= 0:
                self.money += c.score
                continue
            v = c.speed * (c.slow_rate if c.slow_time > 0 else 1.0)
            c.slow_time = max(0.0, c.slow_time - DT)
            c.s += v * DT
            if c.s >= c.lane.length:
                self.health -= 1
                continue
            c.pos = c.lane.at(c.s)
            alive.append(c)
        self.creeps = alive

    def reap(self):
        alive = []
        for c in self.creeps:
            if c.hp <= 0:
                self.money += c.score
            else:
                alive.append(c)
        self.creeps = alive

    # ------------------------------------------------------------------ towers
    def act(self, tw):
        L = tw.L()
        k = tw.kind
        avail = [c for c in self.creeps if c.hp > 0 and tw.can(c)]
        if k == "ackack":
            avail = [c for c in avail if c.armor < L["damage"]]
        tw.timer -= DT
        if not avail:
            tw.idle += DT
            tw.target = None
        if k == "tesla" or k == "firegun":
            tw.phase += DT
            window, cycle = (1.0, 1.5) if k == "tesla" else (2.0, 3.0)
            on = (tw.phase % cycle) < window if k == "tesla" else (tw.phase % cycle) >= 1.0
            if not on or not avail:
                return
            if k == "tesla":
                hits = FRAMES * DT
                n = int(hits) + (1 if self.rng.random() < hits - int(hits) else 0)
                for _ in range(n):
                    hit(self.rng.choice(avail), L["damage"], k, tw.lv)
            else:
                aim = avail[0].pos
                base = math.atan2(aim[1] - tw.pos[1], aim[0] - tw.pos[0])
                for c in avail:
                    a = math.atan2(c.pos[1] - tw.pos[1], c.pos[0] - tw.pos[0])
                    if abs((a - base + math.pi) % (2 * math.pi) - math.pi) < math.radians(25):
                        for _ in range(int(FRAMES * DT + 0.5)):
                            hit(c, L["damage"], k, tw.lv)
            return
        if not avail:
            return
        if k == "nitrogen":
            if tw.timer <= 0:
                tw.timer = L["delay"]
                for c in avail:
                    hit(c, L["damage"], k, tw.lv)
            return
        if k == "laser":
            if tw.target not in avail:
                if tw.target is not None or tw.idle > 0:
                    tw.timer = max(tw.timer, 1.0)  # turret closes and opens again
                tw.target = avail[0]
            tw.idle = 0
            if tw.timer > 0:
                return
            tw.target.hp -= max(0.0, L["damage"] - tw.target.armor) * DT
            tw.beam += DT
            if tw.beam >= L["timeshoot"]:
                tw.beam = 0
                tw.timer = L["charging"]
            return
        # ackack and flaregun
        if tw.idle > 2.0 and k == "flaregun":
            tw.timer = max(tw.timer, L["cocking"])
        tw.idle = 0
        if tw.timer > 0:
            return
        if k == "ackack":
            target = min(avail, key=lambda c: (c.armor, c.hp))
        else:
            target = avail[0]
        n = min(L["volley"], tw.shots)
        for _ in range(n):
            if k == "ackack":
                if self.rng.random() < 0.85:  # shells fly straight; fast movers dodge some
                    hit(target, L["damage"], k, tw.lv)
            else:
                self.pending.append((self.t + dist(tw.pos, target.pos) / 150.0, target, L["damage"]))
        tw.shots -= n
        tw.timer = L["delayshots"]
        if tw.shots <= 0:
            tw.shots = L["guns"]
            tw.timer = L["delayshots"] + L["charge"]

    def rockets(self):
        keep = []
        for when, c, dmg in self.pending:
            if when <= self.t:
                if c.hp > 0 and c in self.creeps:
                    c.hp -= max(0.0, dmg - c.armor)
            else:
                keep.append((when, c, dmg))
        self.pending = keep

    # ------------------------------------------------------------------ bot
    def coverage(self, pos, r, fly):
        key = (pos, r, fly)
        if key not in self.coverage_cache:
            total = 0.0
            for route in self.routes[fly]:
                lane = route[0]
                s = 0.0
                while s < lane.length:
                    if dist(pos, lane.at(s)) <= r:
                        total += 10
                    s += 10
            self.coverage_cache[key] = total
        return self.coverage_cache[key]

    def mix(self, wave):
        creeps = [CREEP_BY_ID[e["name"]] for w in self.waves[wave:wave + 2] for e in w]
        return creeps or [CREEP_BY_ID["infantry"]]

    def value(self, kind, lv, pos, mix):
        """Damage the tower would deal to the coming creeps from this slot: its measured
        damage on a test road, scaled by how much road of each layer it covers here."""
        import tower_table
        radius = TOWERS[kind]["levels"][lv - 1]["radius"]
        ref = tower_table.test_chord(radius)
        total = 0.0
        for c in mix:
            fly = c["layer"] == "fly"
            total += tower_table.stream_damage(kind, lv, c["name"]) * self.coverage(pos, radius, fly) / ref
        if kind == "nitrogen":
            total *= 2.0  # its worth is mostly the time its slowing buys the other towers
        return total / len(mix)

    def spend(self, wave):
        mix = self.mix(wave)
        while True:
            best, best_score = None, 0.0
            for kind in self.allowed:
                cost = TOWERS[kind]["cost"][0]
                if cost > self.money:
                    continue
                if self.index == 0 and any(t.kind == kind for t in self.towers):
                    continue  # the tutorial lets each kind be built once
                # Each further tower of a kind is worth a little less: a defence of one kind
                # has one weakness, and the bot should not bet everything on one estimate.
                same = sum(1 for t in self.towers if t.kind == kind)
                for si in self.free:
                    v = self.value(kind, 1, self.slots[si], mix) / cost * 0.8 ** same
                    if v > best_score:
                        best, best_score = ("build", kind, si, cost), v
            for tw in self.towers:
                costs = TOWERS[tw.kind]["cost"]
                top = len(TOWERS[tw.kind]["levels"])
                if self.index == 0:
                    top = {"ackack": 3, "laser": 4}.get(tw.kind, top)  # the tutorial's caps
                if tw.lv >= top or costs[tw.lv] > self.money:
                    continue
                gain = self.value(tw.kind, tw.lv + 1, tw.pos, mix) - self.value(tw.kind, tw.lv, tw.pos, mix)
                v = gain / costs[tw.lv]
                if v > best_score:
                    best, best_score = ("up", tw, None, costs[tw.lv]), v
            if not best:
                return
            if best[0] == "build":
                _, kind, si, cost = best
                self.towers.append(Tower(kind, self.slots[si]))
                self.free.remove(si)
            else:
                _, tw, _, cost = best
                tw.lv += 1
                tw.reset()
            self.money -= cost
            self.spent += cost

    # ------------------------------------------------------------------ run
    def run(self, bot=True, limit=3600):
        wave = 0
        queue, timer, state = [], 0.0, "announce"
        next_spend = 0.0
        while self.t < limit:
            if bot and self.t >= next_spend:
                self.spend(wave)
                next_spend = self.t + 0.5
            if state == "announce":
                if wave >= len(self.waves):
                    if not self.creeps:
                        break
                else:
                    timer, state = self.wave_delay, "delay"
            elif state == "delay":
                timer -= DT
                if timer <= 0:
                    queue = list(self.waves[wave])
                    timer, state = queue[0]["delay"], "release"
            elif state == "release":
                timer -= DT
                if timer <= 0:
                    self.spawn(queue.pop(0))
                    if queue:
                        timer = queue[0]["delay"]
                    else:
                        state, wave = "clear", wave + 1
            elif state == "clear" and not self.creeps:
                state = "announce"
            self.rockets()
            for tw in self.towers:
                self.act(tw)
            self.reap()
            self.move_creeps()
            if self.health < 1:
                break
            self.t += DT
        won = self.health >= 1 and wave >= len(self.waves) and not self.creeps
        stars = sum(1 for s in self.stars if self.health >= s) if won else 0
        return dict(won=won, health=self.health, stars=stars, towers=len(self.towers), spent=self.spent,
                    time=round(self.t), money=self.money, reached=wave)
