"""Sound effects and the two music loops, synthesized here and encoded to Ogg Vorbis.

Every effect gets a short fade-in and fade-out (no clicks). Loops (flame, creep
movement, music) are rendered with wrap-around, so their end runs into their
start without a seam. Encoding goes through sox in repeatable mode (-R), which
fixes the stream serial number, so the bytes do not change between builds.
"""
import math
import os
import random
import subprocess
import sys
import tempfile
import wave
from array import array

from lib import RES

SR = 44100
MSR = 32000  # music sample rate
TWO_PI = 2 * math.pi


# ---------------------------------------------------------------- small DSP kit

def buf(seconds, sr=SR):
    return array("f", bytes(4 * int(seconds * sr)))


def add(dst, src, at=0, gain=1.0, wrap=False):
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def tone(freq, dur, sr=SR, shape="sine", f_end=None, vib=0.0, phase=0.0):
    n = int(dur * sr)
    out = array("f", bytes(4 * n))
    ph = phase
    for i in range(n):
        t = i / n
        f = freq if f_end is None else freq * (f_end / freq) ** t
        if vib:
            f *= 1 + vib * math.sin(TWO_PI * 6 * i / sr)
        ph += f / sr
        x = ph % 1.0
        if shape == "sine":
            v = math.sin(TWO_PI * x)
        elif shape == "tri":
            v = 4 * abs(x - 0.5) - 1
        elif shape == "saw":
            v = 2 * x - 1
        else:  # soft square
            v = math.tanh(4 * math.sin(TWO_PI * x))
        out[i] = v
    return out


def noise(dur, seed, sr=SR):
    r = random.Random(seed)
    return array("f", (r.uniform(-1, 1) for _ in range(int(dur * sr))))


def env(x, attack=0.005, decay=None, sr=SR, curve=4.0):
    """Attack ramp, then exponential decay over the rest (or a plain hold)."""
    n = len(x)
    a = max(1, int(attack * sr))
    for i in range(n):
        g = i / a if i < a else 1.0
        if decay is not None and i >= a:
            g *= math.exp(-curve * (i - a) / max(1, decay * sr))
        x[i] *= g
    return x


def lowpass(x, cutoff, sr=SR, f_end=None):
    y = array("f", x)
    s = 0.0
    n = len(x)
    for i in range(n):
        c = cutoff if f_end is None else cutoff * (f_end / cutoff) ** (i / n)
        a = 1 - math.exp(-TWO_PI * c / sr)
        s += a * (x[i] - s)
        y[i] = s
    return y


def highpass(x, cutoff, sr=SR):
    lp = lowpass(x, cutoff, sr)
    return array("f", (a - b for a, b in zip(x, lp)))


def mixdown(*parts):
    n = max(len(p) for p, g in parts)
    out = array("f", bytes(4 * n))
    for p, g in parts:
        for i, v in enumerate(p):
            out[i] += v * g
    return out


def fades(x, fin=0.004, fout=0.02, sr=SR):
    n = len(x)
    a, b = int(fin * sr), int(fout * sr)
    for i in range(min(a, n)):
        x[i] *= i / a
    for i in range(min(b, n)):
        x[n - 1 - i] *= i / b
    return x


def normalize(x, peak=0.85):
    m = max(1e-9, max(abs(v) for v in x))
    g = peak / m
    return array("f", (v * g for v in x))


# ---------------------------------------------------------------- the mix

# Loudness targets (RMS over the whole file, dB below full scale) by category.
# Weapons carry the battle; interface sounds sit under them so a tap never
# drowns a shot; movement loops are a bed under everything (many play at once);
# music stays a few dB under the battle's effects.
TARGETS = {
    "weapon": -18.0,
    "jingle": -18.0,
    "interface": -22.0,
    "movement": -26.0,
    "music": -22.0,
}
CEILING = 0.75  # -2.5 dB: room for the encoder's overshoot on noisy sounds, so nothing clips

JINGLES = {"game_start", "game_win", "game_fail", "statistic_appearance", "game_crystal_add",
           "garage_upgrade_yes"}
WEAPON_PREFIXES = ("ackack_", "flaregun_", "laser_", "nitrogen_", "firegun_", "tesla_")


def category(name):
    """The mix category of a sound, by its file name (without extension)."""
    if name in JINGLES:
        return "jingle"
    if name.endswith("_move"):
        return "movement"
    if name.startswith(WEAPON_PREFIXES):
        return "weapon"
    return "interface"


def rms_db(x):
    s = sum(v * v for v in x) / max(1, len(x))
    return 10 * math.log10(max(s, 1e-20))


def limit(x, ceiling=CEILING, window=0.004, sr=SR, wrap=False):
    """Peak limiter: the gain at each sample is the average, over a short window,
    of the smallest gain any sample near it needs. Every window that averages into
    a sample's gain contains that sample, so no sample ends above the ceiling,
    and the gain moves smoothly (no clicks). With wrap the windows run around the
    ends, so a loop stays seamless."""
    n = len(x)
    w = max(1, int(window * sr))
    need = [min(1.0, ceiling / abs(v)) if abs(v) > ceiling else 1.0 for v in x]
    if min(need) >= 1.0:
        return array("f", x)

    def at(i):
        return need[i % n] if wrap else need[min(max(i, 0), n - 1)]

    from collections import deque
    # sliding minimum over [i - w, i + w]
    mins = [0.0] * n
    q = deque()
    for j in range(-w, n + w):
        v = at(j)
        while q and q[-1][1] >= v:
            q.pop()
        q.append((j, v))
        i = j - w
        if i >= 0:
            while q[0][0] < i - w:
                q.popleft()
            mins[i] = q[0][1]
    # moving average of the minima over the same window
    def mat(i):
        return mins[i % n] if wrap else mins[min(max(i, 0), n - 1)]
    acc = sum(mat(j) for j in range(-w, w + 1))
    out = array("f", x)
    span = 2 * w + 1
    for i in range(n):
        out[i] = x[i] * acc / span
        acc += mat(i + w + 1) - mat(i - w)
    return out


def level(x, target_db, sr=SR, wrap=False):
    """Scales to the target RMS, limiting peaks at the ceiling; limiting takes a
    little loudness away, so it scales and limits again until the level holds."""
    for _ in range(6):
        gain = 10 ** ((target_db - rms_db(x)) / 20)
        x = array("f", (v * gain for v in x))
        peak = max(abs(v) for v in x)
        if peak <= CEILING:
            return x
        x = limit(x, sr=sr, wrap=wrap)
        if abs(rms_db(x) - target_db) < 0.2:
            return x
    return x


def loopify(x, overlap, sr=SR):
    """Crossfade the tail into the head so the sound loops without a seam."""
    n = len(x)
    k = int(overlap * sr)
    out = array("f", x[:n - k])
    for i in range(k):
        t = i / k
        out[i] = x[i] * math.sqrt(t) + x[n - k + i] * math.sqrt(1 - t)
    return out


# ---------------------------------------------------------------- output

def write(name, x, sr=SR, quality=4, folder="sounds_ogg", channels=1):
    path = os.path.join(RES, "audio", folder, name + ".ogg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(sr)
            w.writeframes(array("h", (int(max(-1.0, min(1.0, v)) * 32000) for v in x)).tobytes())
        subprocess.check_call(["sox", "-R", "-V1", wav, "-C", str(quality), path])


def sfx(name, x, fin=0.003, fout=0.03):
    # fade first, so the level is measured on what is played
    write(name, level(fades(normalize(x, 0.5), fin, fout), TARGETS[category(name)]))


# ---------------------------------------------------------------- effects

def blip(f, dur=0.08, shape="sine", f_end=None):
    return env(tone(f, dur, shape=shape, f_end=f_end), 0.002, dur * 0.6)


def chord_seq(freqs, step, dur, shape="tri", decay=None):
    out = buf(step * len(freqs) + dur)
    for k, f in enumerate(freqs):
        t = env(tone(f, dur, shape=shape), 0.004, decay or dur * 0.7)
        h = env(tone(f * 2, dur, shape="sine"), 0.004, (decay or dur) * 0.4)
        add(out, t, int(k * step * SR), 0.7)
        add(out, h, int(k * step * SR), 0.25)
    return out


def thump(f0=120, f1=45, dur=0.2):
    return env(tone(f0, dur, f_end=f1), 0.001, dur * 0.5)


def burst(dur, seed, cut, cut_end=None, decay=None):
    return env(lowpass(noise(dur, seed), cut, f_end=cut_end), 0.001, decay or dur * 0.5)


def coin(seed=0):
    out = buf(0.35)
    add(out, env(tone(1568, 0.3), 0.001, 0.12), 0, 0.5)
    add(out, env(tone(2093, 0.28), 0.001, 0.12), int(0.06 * SR), 0.5)
    add(out, env(tone(4186, 0.15), 0.001, 0.05), int(0.06 * SR), 0.12)
    return out


def explosion(seed, dur=0.9, cut=900):
    n = burst(dur, seed, cut, 120, dur * 0.35)
    return mixdown((n, 1.0), (thump(90, 30, 0.4), 0.9))


def servo(f0, f1, dur, seed):
    whine = env(tone(f0, dur, shape="saw", f_end=f1), 0.02, None)
    whine = lowpass(whine, 1800)
    clicks = buf(dur)
    r = random.Random(seed)
    for k in range(int(dur / 0.045)):
        add(clicks, env(noise(0.01, seed + k), 0.0005, 0.004), int(k * 0.045 * SR + r.randint(0, 200)), 0.5)
    x = mixdown((whine, 0.35), (clicks, 0.5))
    return fades(x, 0.01, 0.05)


def zap(dur, seed, f=90):
    base = tone(f, dur, shape="saw", vib=0.15)
    crack = noise(dur, seed)
    r = random.Random(seed)
    g = 0.0
    for i in range(len(crack)):
        if i % 400 == 0:
            g = r.choice((0.0, 0.3, 1.0))
        crack[i] *= g
    x = mixdown((highpass(base, 300), 0.6), (highpass(crack, 2000), 0.6))
    return env(x, 0.003, None)


def effects():
    out = {}
    out["button_click"] = mixdown((blip(1800, 0.04), 0.6), (env(noise(0.01, 1), 0.0005, 0.003), 0.3))
    out["button_in"] = blip(320, 0.12, f_end=900)
    out["lp_move_start"] = env(lowpass(noise(0.18, 2), 1200, f_end=2500), 0.03, 0.1)
    out["lp_move_finish"] = mixdown((env(lowpass(noise(0.16, 3), 2500, f_end=600), 0.01, 0.06), 0.7), (thump(180, 90, 0.12), 0.5))
    out["game_pause_on"] = chord_seq([660, 440], 0.08, 0.16)
    out["game_pause_off"] = chord_seq([440, 660], 0.08, 0.16)
    out["game_fastmode_on"] = env(tone(300, 0.22, shape="tri", f_end=1200), 0.005, None)
    out["game_fastmode_off"] = env(tone(1200, 0.22, shape="tri", f_end=300), 0.005, None)
    out["game_select_tower"] = mixdown((blip(880, 0.09, "tri"), 0.7), (blip(1320, 0.06), 0.3))
    out["game_select_place"] = blip(660, 0.08, "tri")
    clank = mixdown((burst(0.12, 4, 3000, 800), 0.6), (env(tone(520, 0.25, shape="tri"), 0.001, 0.1), 0.4))
    buy = buf(0.5)
    add(buy, clank, 0)
    add(buy, clank, int(0.12 * SR), 0.8)
    add(buy, chord_seq([784, 1047], 0.06, 0.2), int(0.22 * SR), 0.6)
    out["game_tower_buy"] = buy
    err = chord_seq([196, 185], 0.11, 0.12, shape="square", decay=0.2)
    out["game_tower_buy_cancel"] = lowpass(err, 1500)
    out["game_tower_upgrade_cancel"] = lowpass(err, 1500)
    out["garage_upgrade_cancel"] = lowpass(err, 1500)
    sell = buf(0.6)
    for k in range(4):
        add(sell, coin(k), int(k * 0.07 * SR), 0.6)
    out["game_tower_selling"] = sell
    out["game_tower_upgrade"] = chord_seq([523, 659, 784, 1047], 0.06, 0.22)
    out["garage_upgrade_yes"] = chord_seq([523, 659, 784, 1047, 1319], 0.05, 0.25)
    out["game_money_add"] = coin()
    sparkle = buf(0.7)
    for k, f in enumerate([1568, 2093, 2637, 3136, 4186]):
        add(sparkle, env(tone(f, 0.3), 0.001, 0.12), int(k * 0.05 * SR), 0.45)
    out["game_crystal_add"] = sparkle
    out["game_start"] = chord_seq([392, 523, 659, 784], 0.09, 0.35, shape="square", decay=0.3)
    win = buf(2.2)
    add(win, chord_seq([523, 659, 784], 0.12, 0.3, shape="square"), 0, 0.5)
    for f in (523, 659, 784, 1047):
        add(win, env(tone(f, 1.4, shape="tri", vib=0.004), 0.01, 1.0), int(0.42 * SR), 0.3)
    out["game_win"] = lowpass(win, 4000)
    fail = buf(1.8)
    for k, f in enumerate([392, 370, 349, 330]):
        d = 0.3 if k < 3 else 1.0
        add(fail, env(tone(f, d, shape="saw", vib=0.01 if k == 3 else 0), 0.01, d * 0.8), int(k * 0.28 * SR), 0.5)
    out["game_fail"] = lowpass(fail, 1400)
    out["ackack_shoot"] = mixdown((burst(0.12, 5, 4000, 600, 0.04), 0.8), (thump(160, 60, 0.1), 0.7))
    out["ackack_bullet_hit"] = mixdown((burst(0.1, 6, 2500, 400, 0.04), 0.8), (thump(200, 90, 0.06), 0.4))
    for d in range(3):
        out["ackack_bullet_hit_meat.%d" % d] = mixdown((burst(0.09, 10 + d, 900 + 150 * d, 200, 0.04), 0.8), (thump(110 + 15 * d, 60, 0.08), 0.7))
        ping = env(tone(1900 + 300 * d, 0.15, shape="tri"), 0.001, 0.05)
        out["ackack_bullet_hit_equipment.%d" % d] = mixdown((burst(0.08, 20 + d, 5000, 1500, 0.03), 0.6), (ping, 0.4))
        out["flaregun_racket_hit_meat.%d" % d] = explosion(30 + d, 0.6, 700)
        out["flaregun_racket_hit_equipment.%d" % d] = mixdown((explosion(40 + d, 0.9, 1300), 1.0),
                                                               (env(tone(700 + 90 * d, 0.4, shape="tri"), 0.001, 0.1), 0.15))
    out["flaregun_racket_hit"] = explosion(7)
    out["flaregun_shoot"] = env(lowpass(noise(0.4, 8), 3000, f_end=500), 0.005, 0.2)
    out["flaregun_cocking"] = servo(180, 420, 0.45, 9)
    out["flaregun_relax"] = servo(420, 180, 0.45, 10)
    out["tesla_shoot"] = zap(0.45, 11)
    out["tesla_relax"] = env(highpass(tone(220, 0.5, shape="saw", f_end=60), 120), 0.003, 0.35)
    out["laser_shoot"] = mixdown((env(tone(1400, 0.35, shape="square", f_end=500), 0.002, 0.2), 0.5),
                                 (env(tone(2800, 0.3, f_end=1000), 0.002, 0.15), 0.25))
    out["laser_charge"] = env(tone(300, 0.4, shape="tri", f_end=1600, vib=0.02), 0.02, None)
    out["laser_cocking"] = servo(300, 600, 0.35, 12)
    out["laser_relax"] = servo(600, 300, 0.35, 13)
    out["nitrogen_shoot"] = mixdown((env(highpass(noise(0.7, 14), 2500), 0.01, 0.35), 0.8),
                                    (env(tone(3000, 0.5, f_end=2200), 0.01, 0.2), 0.1))
    # three takes of the most frequent shots, so a busy battle does not sound mechanical
    for d in range(3):
        out["ackack_shoot.%d" % d] = mixdown((burst(0.12, 80 + d, 3600 + 400 * d, 600, 0.04), 0.8), (thump(150 + 12 * d, 60, 0.1), 0.7))
        out["nitrogen_shoot.%d" % d] = mixdown((env(highpass(noise(0.65 + 0.05 * d, 90 + d), 2300 + 300 * d), 0.01, 0.35), 0.8),
                                               (env(tone(2800 + 250 * d, 0.5, f_end=2100), 0.01, 0.2), 0.1))
        out["laser_shoot.%d" % d] = mixdown((env(tone(1300 + 120 * d, 0.35, shape="square", f_end=480 + 30 * d), 0.002, 0.2), 0.5),
                                            (env(tone(2700 + 200 * d, 0.3, f_end=1000), 0.002, 0.15), 0.25))
    out["statistic_appearance"] = mixdown((env(lowpass(noise(0.4, 15), 600, f_end=4000), 0.15, 0.08), 0.7),
                                          (chord_seq([523, 784], 0.1, 0.3), 0.4))
    out["appearance_text"] = env(lowpass(noise(0.1, 16), 1500, f_end=5000), 0.03, 0.03)
    out["appearance_image"] = mixdown((thump(220, 110, 0.12), 0.7), (env(lowpass(noise(0.08, 17), 3000), 0.005, 0.03), 0.3))
    return out


def loops():
    """Sounds that the game loops: keep them even and quiet, wrap-around crossfaded."""
    out = {}
    fl = lowpass(noise(2.3, 50), 900)
    roar = lowpass(noise(2.3, 51), 250)
    x = mixdown((fl, 1.0), (roar, 1.2))
    r = random.Random(52)
    g, tgt = 1.0, 1.0
    for i in range(len(x)):
        if i % 2205 == 0:
            tgt = r.uniform(0.75, 1.0)
        g += (tgt - g) * 0.0008
        x[i] *= g
    out["firegun_shoot"] = loopify(x, 0.3)
    steps = buf(1.2)
    for k in range(4):
        add(steps, env(lowpass(noise(0.07, 60 + k), 1400), 0.003, 0.03), int(k * 0.3 * SR), 0.9 if k % 2 else 0.7)
    out["infantry_move"] = steps
    car = mixdown((lowpass(tone(55, 2.0, shape="saw", vib=0.01), 400), 1.0), (lowpass(noise(2.0, 61), 300), 0.3))
    out["car_move"] = loopify(car, 0.2)
    tank = mixdown((lowpass(tone(38, 2.2, shape="saw", vib=0.02), 250), 1.0), (lowpass(noise(2.2, 62), 180), 0.6))
    clank = buf(2.2)
    for k in range(11):
        add(clank, env(highpass(noise(0.03, 70 + k), 1200), 0.001, 0.01), int(k * 0.2 * SR), 0.25)
    out["tank_move"] = loopify(mixdown((tank, 1.0), (clank, 1.0)), 0.2)
    chop = lowpass(noise(2.0, 63), 500)
    for i in range(len(chop)):
        chop[i] *= 0.35 + 0.65 * (0.5 + 0.5 * math.cos(TWO_PI * 12.5 * i / SR)) ** 3
    out["rotorplane_move"] = loopify(mixdown((chop, 1.0), (lowpass(tone(110, 2.0, shape="saw"), 600), 0.15)), 0.16)
    drone = mixdown((lowpass(tone(95, 2.0, shape="saw", vib=0.005), 900), 0.7), (lowpass(noise(2.0, 64), 1200), 0.25))
    out["plane_move"] = loopify(drone, 0.2)
    return out


# ---------------------------------------------------------------- music

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def hz(name):
    """'A4' -> 440 Hz; 'C#3' etc."""
    p, o = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[p] + 12 * (o - 4) - 9) / 12.0)


def wavetable(partials, size=2048):
    t = [sum(a * math.sin(TWO_PI * k * i / size) for k, a in partials) for i in range(size)]
    m = max(abs(v) for v in t)
    return [v / m for v in t]


TABLES = {
    "pluck": wavetable([(1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15), (5, 0.1), (6, 0.05)]),
    "pad": wavetable([(1, 1.0), (2, 0.3), (3, 0.2), (5, 0.05)]),
    "bass": wavetable([(1, 1.0), (2, 0.45), (3, 0.15)]),
    "bell": wavetable([(1, 1.0), (2, 0.2), (3, 0.35), (4.0, 0.1), (6, 0.08)]),
    "brass": wavetable([(1, 1.0), (2, 0.7), (3, 0.55), (4, 0.4), (5, 0.3), (6, 0.2), (7, 0.12)]),
}


def note(dst, start, dur, freq, inst, gain, attack=0.01, decay=None, release=0.08, detune=0.0):
    """Renders one note into dst (wrap-around, so loop tails fold into the start)."""
    table = TABLES[inst]
    size = len(table)
    n = int((dur + release) * MSR)
    s0 = int(start * MSR)
    L = len(dst)
    a = max(1, int(attack * MSR))
    hold = int(dur * MSR)
    rel = max(1, int(release * MSR))
    step = freq * size / MSR
    step2 = freq * (1 + detune) * size / MSR
    ph = ph2 = 0.0
    dec = None if decay is None else 1.0 / (decay * MSR)
    for i in range(n):
        if i < a:
            g = i / a
        elif i < hold:
            g = 1.0
        else:
            g = max(0.0, 1 - (i - hold) / rel)
        if dec is not None and i >= a:
            g *= math.exp(-(i - a) * dec)
        ph += step
        v = table[int(ph) % size]
        if detune:
            ph2 += step2
            v = 0.5 * (v + table[int(ph2) % size])
        dst[(s0 + i) % L] += v * g * gain


def drum(dst, start, kind, gain, seed):
    s0 = int(start * MSR)
    L = len(dst)
    r = random.Random(seed)
    if kind == "kick":
        n = int(0.25 * MSR)
        ph = 0.0
        for i in range(n):
            f = 50 + 90 * math.exp(-i / (0.03 * MSR))
            ph += f / MSR
            dst[(s0 + i) % L] += math.sin(TWO_PI * ph) * math.exp(-i / (0.07 * MSR)) * gain
    elif kind == "snare":
        n = int(0.18 * MSR)
        lp = 0.0
        for i in range(n):
            w = r.uniform(-1, 1)
            lp += 0.5 * (w - lp)
            v = (w - lp) * math.exp(-i / (0.05 * MSR)) + 0.4 * math.sin(TWO_PI * 190 * i / MSR) * math.exp(-i / (0.03 * MSR))
            dst[(s0 + i) % L] += v * gain
    else:  # hat
        n = int(0.05 * MSR)
        prev = 0.0
        for i in range(n):
            w = r.uniform(-1, 1)
            v = w - prev
            prev = w
            dst[(s0 + i) % L] += v * 0.5 * math.exp(-i / (0.012 * MSR)) * gain


def chord_notes(root, kind):
    r = hz(root)
    third = 3 if kind == "m" else 4
    return [r, r * 2 ** (third / 12.0), r * 2 ** (7 / 12.0)]


def track_menu():
    """Calm loop for the menu and the map: 84 bpm, 4/4, 22 bars (about 63 s)."""
    bpm = 84.0
    beat = 60.0 / bpm
    prog = [("C3", ""), ("A2", "m"), ("F2", ""), ("G2", ""), ("E2", "m"), ("A2", "m"), ("D3", "m"), ("G2", "")]
    bars = 24
    L = bars * 4 * beat
    out = array("f", bytes(4 * int(L * MSR)))
    r = random.Random(90)
    melody_scale = ["C5", "D5", "E5", "G5", "A5", "C6", "E5", "D5"]
    for bar in range(bars):
        root, kind = prog[bar % len(prog)]
        t0 = bar * 4 * beat
        ch = chord_notes(root, kind)
        for f in ch:
            note(out, t0, 4 * beat, f * 2, "pad", 0.07, attack=0.6, release=0.8, detune=0.004)
        note(out, t0, 2 * beat, ch[0] / 2 if ch[0] > 120 else ch[0], "bass", 0.22, attack=0.01, release=0.2)
        note(out, t0 + 2.5 * beat, 1.5 * beat, ch[2] / 2, "bass", 0.16, attack=0.01, release=0.2)
        # arpeggio in eighths
        arp = [ch[0] * 2, ch[1] * 2, ch[2] * 2, ch[1] * 4, ch[2] * 2, ch[1] * 2, ch[0] * 4, ch[2] * 2]
        for k, f in enumerate(arp):
            note(out, t0 + k * beat / 2, beat / 2, f, "pluck", 0.08, attack=0.003, decay=0.25, release=0.1)
        # melody from bar 8 on, a gentle bell line over the chords
        if bar >= 8 and bar < 22:
            pattern = [(0, 1.5), (1.5, 0.5), (2, 2)] if bar % 2 == 0 else [(0, 1), (1, 1), (2, 1), (3, 1)]
            for (b, d) in pattern:
                f = chord_notes(root, kind)[r.randint(0, 2)] * 4
                if r.random() < 0.35:
                    f = hz(r.choice(melody_scale))
                note(out, t0 + b * beat, d * beat, f, "bell", 0.12, attack=0.005, decay=0.6, release=0.3)
        for k in range(4):
            if bar >= 4:
                drum(out, t0 + k * beat + beat / 2, "hat", 0.05, bar * 8 + k)
            if bar >= 4 and k in (0, 2):
                drum(out, t0 + k * beat, "kick", 0.18, bar * 8 + k)
    return out


def track_battle():
    """Driving battle loop: 120 bpm, 32 bars (64 s), minor key, march drums."""
    bpm = 120.0
    beat = 60.0 / bpm
    prog = [("A2", "m"), ("A2", "m"), ("F2", ""), ("G2", ""), ("A2", "m"), ("C3", ""), ("G2", ""), ("E2", "")]
    bars = 32
    L = bars * 4 * beat
    out = array("f", bytes(4 * int(L * MSR)))
    r = random.Random(91)
    theme = [("A4", 1), ("C5", 0.5), ("E5", 0.5), ("D5", 1), ("C5", 1),
             ("B4", 1), ("C5", 0.5), ("D5", 0.5), ("E5", 2)]
    for bar in range(bars):
        root, kind = prog[bar % len(prog)]
        t0 = bar * 4 * beat
        ch = chord_notes(root, kind)
        # bass ostinato in eighths
        for k in range(8):
            f = ch[0] if k % 4 != 3 else ch[2] / 2 * 2
            note(out, t0 + k * beat / 2, beat / 2 * 0.8, f / 2 if f > 110 else f, "bass", 0.2, attack=0.005, release=0.05)
        for f in ch:
            note(out, t0, 4 * beat, f * 2, "pad", 0.05, attack=0.3, release=0.5, detune=0.005)
        # brass stabs on 1 and the "and" of 2
        if bar >= 4:
            for b in (0, 1.5):
                for f in ch:
                    note(out, t0 + b * beat, 0.35 * beat, f * 2, "brass", 0.04, attack=0.01, decay=0.3, release=0.08)
        # theme in bars 8..15 and 24..31, a variation in between
        if 8 <= bar < 16 or 24 <= bar < 32:
            half = (bar % 2) * 4
            t = 0.0
            for name, d in theme:
                if half <= t < half + 4:
                    f = hz(name)
                    if bar >= 24:
                        f *= 2 ** (0 if bar % 4 < 2 else 0)
                    note(out, t0 + (t - half) * beat, d * beat * 0.9, f, "brass", 0.09, attack=0.02, release=0.1)
                t += d
        elif 16 <= bar < 24:
            for k in range(8):
                f = ch[r.randint(0, 2)] * 4
                note(out, t0 + k * beat / 2, beat / 2, f, "pluck", 0.07, attack=0.003, decay=0.2, release=0.05)
        for k in range(4):
            drum(out, t0 + k * beat, "kick" if k in (0, 2) else "snare", 0.22 if k in (0, 2) else 0.16, bar * 8 + k)
            drum(out, t0 + k * beat + beat / 2, "hat", 0.05, bar * 16 + k)
            if bar % 4 == 3 and k == 3:
                for j in range(4):
                    drum(out, t0 + k * beat + j * beat / 4, "snare", 0.09, bar * 32 + j)
    return out


def echo(x, delay, gain, damp=0.35):
    """Feedback echo around the loop: the echo of the last bar lands in the first,
    so the loop stays seamless. Two passes let the wrapped tail settle."""
    n = len(x)
    d = int(delay * MSR)
    out = array("f", x)
    for _ in range(2):
        lp = 0.0
        for i in range(n):
            lp += damp * (out[(i - d) % n] - lp)  # darker repeats sound further away
            out[i] = x[i] + gain * lp
    return out


def write_music(name, x):
    x = level(x, TARGETS["music"], sr=MSR, wrap=True)
    write(name, x, sr=MSR, quality=3, folder="music")


def main(which):
    if which in ("all", "sfx"):
        for name, x in sorted(effects().items()):
            sfx(name, x)
        for name, x in sorted(loops().items()):
            # already loop-clean: no fades, or the loop point would dip
            write(name, level(x, TARGETS[category(name)], wrap=True))
    if which in ("all", "music"):
        write_music("track0", echo(track_menu(), 0.375 * 60 / 84.0, 0.28))
        write_music("game0", echo(track_battle(), 0.375 * 60 / 120.0, 0.16))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "all")
