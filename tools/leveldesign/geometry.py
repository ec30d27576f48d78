"""Polyline helpers for routes, lanes, tower slots and decorations."""
import math

FIELD_W, FIELD_H = 1024.0, 768.0


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def length(v):
    return math.hypot(v[0], v[1])


def norm(v):
    n = length(v)
    return (v[0] / n, v[1] / n) if n else (0.0, 0.0)


def left_normal(d):
    # y points up, so the walker's left of direction (dx, dy) is (-dy, dx)
    return (-d[1], d[0])


def offset(points, d):
    """Parallel lane at distance d to the walker's left (negative d: right), mitred at bends."""
    out = []
    n = len(points)
    for i, p in enumerate(points):
        if i == 0:
            nrm = left_normal(norm(sub(points[1], p)))
            k = d
        elif i == n - 1:
            nrm = left_normal(norm(sub(p, points[i - 1])))
            k = d
        else:
            n1 = left_normal(norm(sub(p, points[i - 1])))
            n2 = left_normal(norm(sub(points[i + 1], p)))
            nrm = norm((n1[0] + n2[0], n1[1] + n2[1]))
            c = nrm[0] * n1[0] + nrm[1] * n1[1]
            d1 = norm(sub(p, points[i - 1]))
            d2 = norm(sub(points[i + 1], p))
            inner = (d1[0] * d2[1] - d1[1] * d2[0]) * d > 0
            if c < 0.75 and not inner:
                # outer side of a sharp bend: bevel instead of a long mitre spike
                out.append((p[0] + n1[0] * d, p[1] + n1[1] * d))
                out.append((p[0] + n2[0] * d, p[1] + n2[1] * d))
                continue
            k = d / c
        out.append((p[0] + nrm[0] * k, p[1] + nrm[1] * k))
    return out


def seg_dist(p, a, b):
    ab = sub(b, a)
    ap = sub(p, a)
    l2 = ab[0] ** 2 + ab[1] ** 2
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, (ap[0] * ab[0] + ap[1] * ab[1]) / l2))
    q = (a[0] + ab[0] * t, a[1] + ab[1] * t)
    return length(sub(p, q))


def poly_dist(p, pts):
    return min(seg_dist(p, pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def poly_length(pts):
    return sum(length(sub(pts[i + 1], pts[i])) for i in range(len(pts) - 1))


def samples(pts, step):
    """Points every `step` units along the polyline, with the arc position of each."""
    out = []
    s = 0.0
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        seg = length(sub(b, a))
        t = 0.0
        while t < seg:
            out.append(((a[0] + (b[0] - a[0]) * t / seg, a[1] + (b[1] - a[1]) * t / seg), s + t))
            t += step
        s += seg
    return out


def inside(p, margin=0.0):
    return margin <= p[0] <= FIELD_W - margin and margin <= p[1] <= FIELD_H - margin
