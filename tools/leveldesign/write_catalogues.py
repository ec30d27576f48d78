"""Writes ini/creeps.xml, ini/towers.xml and ini/towers/{kind}.xml from catalogue.py."""
import os

from catalogue import CREEPS, PANEL_ORDER, TOWERS


def num(v):
    """Shortest text for a number: 12, 0.15, 1.5."""
    if isinstance(v, float) and v.is_integer():
        v = int(v)
    return str(v)


def creeps_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<creeps>"]
    for c in CREEPS:
        fire, ice, electro = c["resist"]
        out.append(
            f'  <creep name="{c["name"]}" directory="{c["name"]}/" health="{num(c["health"])}" '
            f'bodyradius="{num(c["radius"])}" velocitymove="{num(c["speed"])}" unitlayer="{c["layer"]}" '
            f'bodytype="{c["body"]}" soundmove="{c["sound"]}">')
        out.append(
            f'    <effects><positive armor="{num(c["armor"])}" fireResist="{num(fire)}" '
            f'iceResist="{num(ice)}" electroResist="{num(electro)}"/><negative/></effects>')
        out.append("  </creep>")
    out.append("</creeps>")
    return "\n".join(out) + "\n"


def towers_xml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<towers>"]
    for kind in PANEL_ORDER:
        t = TOWERS[kind]
        d, f, r = t["info"]
        out.append(f'  <tower name="{kind}" images="{kind}/" ini="ini/towers/{kind}.xml">')
        out.append(f'    <cost value="{",".join(str(c) for c in t["cost"])}"/>')
        out.append(f'    <sell value="{num(t["sell"])}"/>')
        out.append(f'    <infotower><damage value="{d}"/><firerate value="{f}"/><radius value="{r}"/></infotower>')
        out.append("  </tower>")
    out.append("</towers>")
    return "\n".join(out) + "\n"


def setting(name, value):
    return f'    <{name} value="{value}"/>'


def tower_xml(kind):
    t = TOWERS[kind]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', f'<tower name="{kind}" maxlevel="{len(t["levels"])}">']
    for i, L in enumerate(t["levels"], start=1):
        out.append(f"  <level{i}>")
        delay = {"laser": L.get("charging"), "nitrogen": L.get("delay")}.get(kind, 0.3)
        out.append(setting("delayoneshoot", num(delay)))
        out.append(setting("radiusdamage", num(L["radius"])))
        out.append(setting("anglevelocity", num(L.get("angle", 10))))
        out.append(setting("damagerate", "1"))
        out.append(setting("iscanshootbynormaltarget", "true" if t["ground"] else "false"))
        out.append(setting("iscanshootbyflytarget", "true" if t["air"] else "false"))
        pos = [f'damage="{num(L["damage"])}"']
        if kind in ("ackack", "flaregun"):
            out.append(setting("delayshots", num(L["delayshots"])))
            out.append(setting("chargetime", num(L["charge"])))
            guns = L["guns"]
            x = 28 if kind == "ackack" else 20
            spread = [6, 12] if kind == "ackack" else [8, 16]
            offsets = []
            for pair in range(guns // 2):
                offsets += [(x, -spread[pair]), (x, spread[pair])]
            for n, (gx, gy) in enumerate(offsets):
                out.append(setting(f"bulletpos{n}", f"{gx}x{gy}"))
            out.append(setting("countshotssimultaneously", str(L["volley"])))
            if kind == "flaregun":
                out.append(setting("durationCocking", num(L["cocking"])))
                out.append(setting("durationRelaxation", num(L["relax"])))
        if kind == "laser":
            out.append(setting("timeshoot", num(L["timeshoot"])))
        if kind == "nitrogen":
            pos += [f'velocityRate="{num(L["slow"])}"', f'velocityTime="{num(L["slowtime"])}"',
                    f'iceRate="{num(L["ice"][0])}"', f'iceTime="{num(L["ice"][1])}"']
        if kind == "firegun":
            pos += [f'fireRate="{num(L["fire"][0])}"', f'fireTime="{num(L["fire"][1])}"']
        if kind == "tesla":
            pos += [f'electroRate="{num(L["electro"][0])}"', f'electroTime="{num(L["electro"][1])}"']
        out.append(f'    <effects><positive {" ".join(pos)}/><negative/></effects>')
        out.append(f"  </level{i}>")
    out.append("</tower>")
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_all(res):
    write(os.path.join(res, "ini/creeps.xml"), creeps_xml())
    write(os.path.join(res, "ini/towers.xml"), towers_xml())
    for kind in PANEL_ORDER:
        write(os.path.join(res, f"ini/towers/{kind}.xml"), tower_xml(kind))
