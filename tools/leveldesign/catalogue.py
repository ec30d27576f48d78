"""Creep and tower balance values: the single source for creeps.xml, towers.xml,
the six tower definition files and the arithmetic in docs/balance.md."""

FPS = 45.0  # frame rate the per-frame towers (firegun, tesla) are tuned for

# id: class look, layer, body, health, speed, radius, armor, resist (fire, ice, electro), sound, reward
CREEPS = [
    # Each family asks for its own answer. Infantry comes in crowds and burns well (fire
    # resistance below 1 raises the burn), and a crowd swamps the slow rockets; berets wear
    # armour the gun barely scratches and burn best; cars are fast and brittle in the cold;
    # tanks carry armour the gun cannot pierce (tank0 and heavier not even at its top level)
    # and shrug off fire; aircraft are for the kinds that hit the sky, and the tesla's charge
    # bites them hardest.
    # infantry: a squad of three (itself plus two infantrysecond companions)
    dict(name="infantrysecond", layer="normal", body="meat", health=40, speed=42, radius=10, armor=0,
         resist=(0.6, 1, 1), sound="infantry_move.ogg", reward=5),
    dict(name="infantry", layer="normal", body="meat", health=40, speed=42, radius=10, armor=0,
         resist=(0.6, 1, 1), sound="infantry_move.ogg", reward=5),
    dict(name="marine", layer="normal", body="meat", health=75, speed=46, radius=11, armor=1,
         resist=(0.7, 1, 1), sound="infantry_move.ogg", reward=8),
    dict(name="beret", layer="normal", body="meat", health=120, speed=52, radius=11, armor=9,
         resist=(0.35, 1, 1), sound="infantry_move.ogg", reward=12),
    dict(name="car0", layer="normal", body="equipment", health=90, speed=85, radius=16, armor=0,
         resist=(1, 0.6, 1), sound="car_move.ogg", reward=10),
    dict(name="car1", layer="normal", body="equipment", health=150, speed=95, radius=17, armor=1,
         resist=(1, 0.6, 1), sound="car_move.ogg", reward=14),
    dict(name="car2", layer="normal", body="equipment", health=220, speed=110, radius=18, armor=3,
         resist=(1.2, 0.5, 1), sound="car_move.ogg", reward=18),
    dict(name="tank", layer="normal", body="equipment", health=320, speed=30, radius=22, armor=17,
         resist=(1.5, 1, 1), sound="tank_move.ogg", reward=20),
    dict(name="tank0", layer="normal", body="equipment", health=450, speed=33, radius=22, armor=26,
         resist=(2, 1, 1), sound="tank_move.ogg", reward=26),
    dict(name="tank1", layer="normal", body="equipment", health=620, speed=31, radius=23, armor=28,
         resist=(4, 1.5, 1), sound="tank_move.ogg", reward=32),
    dict(name="tank2", layer="normal", body="equipment", health=900, speed=28, radius=25, armor=34,
         resist=(4, 2, 1.5), sound="tank_move.ogg", reward=42),
    dict(name="rotorplane0", layer="fly", body="equipment", health=85, speed=55, radius=18, armor=0,
         resist=(1, 1, 0.6), sound="rotorplane_move.ogg", reward=12),
    dict(name="rotorplane1", layer="fly", body="equipment", health=130, speed=60, radius=20, armor=1,
         resist=(1, 1, 0.6), sound="rotorplane_move.ogg", reward=16),
    dict(name="rotorplane2", layer="fly", body="equipment", health=210, speed=64, radius=22, armor=2,
         resist=(1, 1, 0.6), sound="rotorplane_move.ogg", reward=22),
    dict(name="plane", layer="fly", body="equipment", health=170, speed=100, radius=24, armor=1,
         resist=(1, 1, 0.8), sound="plane_move.ogg", reward=18),
]
CREEP_BY_ID = {c["name"]: c for c in CREEPS}

# Tower kinds. cost[k] is the price of level k+1; each level lists the definition-file values.
# Per-level keys: radius, angle, damage, plus kind-specific ones.
TOWERS = {
    "ackack": dict(
        # Cheap and quick: crowds and aircraft. Its shells cannot pierce a tank.
        cost=[60, 50, 80, 120, 160], sell=0.5, info=(3, 9, 5), ground=True, air=True,
        levels=[
            dict(radius=150, angle=12, damage=12, guns=2, volley=1, delayshots=0.15, charge=0.8),
            dict(radius=160, angle=13, damage=14, guns=2, volley=1, delayshots=0.15, charge=0.7),
            dict(radius=170, angle=14, damage=16, guns=4, volley=2, delayshots=0.15, charge=1.0),
            dict(radius=180, angle=15, damage=20, guns=4, volley=2, delayshots=0.15, charge=0.9),
            dict(radius=190, angle=16, damage=25, guns=4, volley=2, delayshots=0.15, charge=0.8),
        ]),
    "flaregun": dict(
        # Heavy homing rockets, slow to reload: armour and aircraft, a rocket a target, and
        # most of a rocket wasted on a soldier. Crowds and fast cars outrun the reload; that
        # is the gun's and the flame's work.
        cost=[100, 100, 140, 190, 250], sell=0.5, info=(10, 1, 7), ground=True, air=True,
        levels=[
            dict(radius=160, angle=8, damage=200, guns=2, volley=1, delayshots=0.4, charge=11.0,
                 cocking=0.5, relax=0.5),
            dict(radius=170, angle=8, damage=260, guns=2, volley=1, delayshots=0.4, charge=10.5,
                 cocking=0.5, relax=0.5),
            dict(radius=180, angle=9, damage=340, guns=2, volley=1, delayshots=0.4, charge=10.0,
                 cocking=0.45, relax=0.45),
            dict(radius=190, angle=9, damage=320, guns=4, volley=2, delayshots=0.4, charge=11.0,
                 cocking=0.45, relax=0.45),
            dict(radius=200, angle=10, damage=420, guns=4, volley=2, delayshots=0.4, charge=10.5,
                 cocking=0.4, relax=0.4),
        ]),
    "laser": dict(
        cost=[120, 90, 130, 180, 240], sell=0.5, info=(7, 6, 6), ground=True, air=False,
        levels=[
            dict(radius=160, angle=10, damage=120, timeshoot=1.5, charging=1.0),
            dict(radius=170, angle=11, damage=155, timeshoot=1.6, charging=0.9),
            dict(radius=180, angle=12, damage=205, timeshoot=1.8, charging=0.9),
            dict(radius=190, angle=13, damage=270, timeshoot=2.0, charging=0.8),
            dict(radius=200, angle=14, damage=355, timeshoot=2.2, charging=0.7),
        ]),
    "nitrogen": dict(
        # The cold slows everything in reach at once, and cars freeze through.
        cost=[90, 70, 110, 150, 200], sell=0.5, info=(3, 4, 5), ground=True, air=False,
        levels=[
            dict(radius=140, angle=10, damage=10, delay=2.0, slow=0.5, slowtime=2.0, ice=(2.0, 2.5)),
            dict(radius=150, angle=10, damage=13, delay=1.9, slow=0.45, slowtime=2.1, ice=(2.2, 2.5)),
            dict(radius=160, angle=11, damage=17, delay=1.8, slow=0.4, slowtime=2.2, ice=(2.4, 3.0)),
            dict(radius=170, angle=11, damage=22, delay=1.7, slow=0.35, slowtime=2.4, ice=(2.6, 3.0)),
            dict(radius=180, angle=12, damage=28, delay=1.6, slow=0.3, slowtime=2.6, ice=(3.0, 3.5)),
        ]),
    "firegun": dict(
        # The flame is a stream of small hits that armour eats; what it deals is the burn,
        # and crowds of infantry and armoured berets burn through. Cheap for a crowd killer.
        cost=[80, 60, 100, 140, 190], sell=0.5, info=(5, 8, 3), ground=True, air=False,
        levels=[
            dict(radius=140, angle=10, damage=0.4, fire=(5.0, 5.0)),
            dict(radius=145, angle=10, damage=0.5, fire=(5.5, 5.5)),
            dict(radius=150, angle=11, damage=0.7, fire=(6.0, 5.5)),
            dict(radius=160, angle=11, damage=0.9, fire=(6.5, 6.0)),
            dict(radius=170, angle=12, damage=1.2, fire=(7.0, 6.5)),
        ]),
    "tesla": dict(
        # Arcs jump between every creep in reach; the charge they leave does the work, so
        # the tesla wears down crowds of both layers whatever their armour.
        cost=[110, 90, 130, 180], sell=0.5, info=(4, 8, 4), ground=True, air=True,
        levels=[
            dict(radius=135, damage=1.0, electro=(2.5, 4.0)),
            dict(radius=145, damage=1.3, electro=(2.8, 4.5)),
            dict(radius=155, damage=1.7, electro=(3.2, 4.5)),
            dict(radius=165, damage=2.2, electro=(3.5, 5.0)),
        ]),
}
PANEL_ORDER = ["ackack", "flaregun", "laser", "nitrogen", "firegun", "tesla"]


def level_dps(kind, lv, armor=0.0):
    """Damage per second of one tower at level lv (1-based) on a single target with `armor`,
    while the target stays in range. Lasting damage (fire, ice, electricity) is given apart."""
    L = TOWERS[kind]["levels"][lv - 1]
    if kind in ("ackack", "flaregun"):
        volleys = -(-L["guns"] // L["volley"])
        period = volleys * L["delayshots"] + L["charge"]
        return L["guns"] * max(0.0, L["damage"] - armor) / period
    if kind == "laser":
        duty = L["timeshoot"] / (L["timeshoot"] + L["charging"])
        return max(0.0, L["damage"] - armor) * duty
    if kind == "nitrogen":
        return max(0.0, L["damage"] - armor) / L["delay"]
    if kind == "firegun":
        return max(0.0, L["damage"] - armor) * FPS * 2.0 / 3.0
    if kind == "tesla":
        return max(0.0, L["damage"] - armor) * FPS * 1.0 / 1.5
    raise KeyError(kind)


def lasting_dps(kind, lv, resist=1.0):
    """Damage over time a hit keeps on the creep: (rate x time / resist) per second."""
    L = TOWERS[kind]["levels"][lv - 1]
    key = {"nitrogen": "ice", "firegun": "fire", "tesla": "electro"}.get(kind)
    if not key:
        return 0.0
    r, t = L[key]
    return r * t / resist


def total_cost(kind, lv):
    return sum(TOWERS[kind]["cost"][:lv])
