#!/usr/bin/env python3
"""Reads a gearmesh DXF back with ezdxf and measures it against the record it was drawn from.

usage: check_dxf.py FILE.dxf RECORD.json

RECORD.json holds the record's fields (aw, m, z1, z2, rd1, ro1, rn1, rv1, rg1, sd1, sg1, and the
same for gear 2) and "tol", the chord error in model millimetres. Prints one line per failed
check and exits 1 when any failed; prints the measured values and exits 0 otherwise.
"""

import json
import math
import sys

import ezdxf

ALPHA = math.radians(20.0)
RADIUS_TOL = 1e-6
INVOLUTE_TOL = 1e-4
THICKNESS_TOL = 1e-3
LAYERS = ["PROFILE1", "PROFILE2", "CIRCLES1", "CIRCLES2", "ACTION", "AXES"]

failures = []


def fail(text):
    failures.append(text)


def inv(a):
    return math.tan(a) - a


class Gear:
    def __init__(self, rec, n):
        self.n = n
        self.z = rec[f"z{n}"]
        self.m = rec["m"]
        for f in ("rd", "ro", "rn", "rv", "rg", "sd", "sg"):
            setattr(self, f, rec[f"{f}{n}"])
        self.pitch = 2 * math.pi / self.z
        # The shift that cut the root circle; the rack's straight flank ends where its tip
        # rounding (0.38 m) begins, and the involute starts on the form circle that it cuts.
        x = (self.rv - self.rd) / self.m + 1.25
        depth = (1.25 - 0.38 * (1.0 - math.sin(ALPHA)) - x) * self.m
        self.undercut = depth > self.rd * math.sin(ALPHA) ** 2
        along = self.rd * math.sin(ALPHA) - depth / math.sin(ALPHA)
        self.r_form = math.hypot(self.ro, along)

    def psi(self, r):
        """Angle from a tooth's centre line to its involute flank at radius r."""
        return self.sd / (2 * self.rd) + inv(ALPHA) - inv(math.acos(min(1.0, self.ro / r)))


def wrap(a, period):
    """a into (-period/2, period/2]."""
    return a - period * math.floor(a / period + 0.5)


def inside(pt, poly):  # for a single probe: loops over every edge
    """Even-odd rule."""
    x, y = pt
    c = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            c = not c
    return c


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def check_circles(msp, gear, layer, centre):
    got = sorted(e.dxf.radius for e in msp.query(f'CIRCLE[layer=="{layer}"]'))
    want = sorted([gear.rd, gear.ro, gear.rn, gear.rv, gear.rg])
    if len(got) != len(want):
        fail(f"{layer}: {len(got)} circles, want {len(want)}")
        return
    for g, w in zip(got, want):
        if abs(g - w) > RADIUS_TOL:
            fail(f"{layer}: radius {g!r} differs from the record's {w!r}")
    for e in msp.query(f'CIRCLE[layer=="{layer}"]'):
        c = e.dxf.center
        if math.hypot(c.x - centre[0], c.y - centre[1]) > RADIUS_TOL:
            fail(f"{layer}: circle centred at {c}, not at {centre}")


def outline(msp, layer):
    plines = list(msp.query(f'LWPOLYLINE[layer=="{layer}"]'))
    if len(plines) != 1:
        fail(f"{layer}: {len(plines)} polylines, want 1")
        return []
    pl = plines[0]
    if not pl.closed:
        fail(f"{layer}: the outline is not closed")
    pts = [(p[0], p[1]) for p in pl.get_points("xy")]
    for i in range(len(pts)):
        if pts[i] == pts[(i + 1) % len(pts)]:
            fail(f"{layer}: vertex {i} repeated")
            break
    return pts


def polar(p, centre):
    return math.hypot(p[0] - centre[0], p[1] - centre[1]), math.atan2(p[1] - centre[1], p[0] - centre[0])


def check_involute(pts, gear, centre, c0, layer):
    """Every vertex between the form and the tip circle lies on a flank's involute."""
    worst, count = 0.0, 0
    lo = max(gear.r_form, gear.ro) + 1e-6
    for p in pts:
        r, u = polar(p, centre)
        if not (lo < r < gear.rg - 1e-7):
            continue
        psi = gear.psi(r)
        du = min(abs(wrap(u - c0 + psi, gear.pitch)), abs(wrap(u - c0 - psi, gear.pitch)))
        d = r * du * (gear.ro / r)  # along the flank's normal: r du cos(alpha_r)
        worst = max(worst, d)
        count += 1
    if count < 2 * gear.z:
        fail(f"{layer}: only {count} involute vertices")
    if worst > INVOLUTE_TOL:
        fail(f"{layer}: an involute vertex lies {worst:.3g} mm off the involute")
    return worst, count


def thickness_at_rd(pts, gear, centre, layer):
    """Arc thickness of every tooth where the outline crosses the pitch circle."""
    crossings = []
    n = len(pts)
    for i in range(n):
        r1, _ = polar(pts[i], centre)
        r2, _ = polar(pts[(i + 1) % n], centre)
        if (r1 - gear.rd) * (r2 - gear.rd) <= 0 and r1 != r2:
            t = (gear.rd - r1) / (r2 - r1)
            x = pts[i][0] + t * (pts[(i + 1) % n][0] - pts[i][0])
            y = pts[i][1] + t * (pts[(i + 1) % n][1] - pts[i][1])
            a = math.atan2(y - centre[1], x - centre[0])
            if not crossings or abs(wrap(a - crossings[-1], 2 * math.pi)) > 1e-9:
                crossings.append(a)
    if crossings and abs(wrap(crossings[0] - crossings[-1], 2 * math.pi)) <= 1e-9:
        crossings.pop()
    if len(crossings) != 2 * gear.z:
        fail(f"{layer}: {len(crossings)} crossings of the pitch circle, want {2 * gear.z}")
        return []
    crossings.sort()
    # Which of the two interleavings is a tooth: the middle of a tooth lies inside the outline.
    mid = 0.5 * (crossings[0] + crossings[1])
    probe = (centre[0] + gear.rd * math.cos(mid), centre[1] + gear.rd * math.sin(mid))
    start = 0 if inside(probe, pts) else 1
    s = []
    for k in range(gear.z):
        a = crossings[(start + 2 * k) % len(crossings)]
        b = crossings[(start + 2 * k + 1) % len(crossings)]
        s.append(gear.rd * ((b - a) % (2 * math.pi)))
    for v in s:
        if abs(v - gear.sd) > THICKNESS_TOL:
            fail(f"{layer}: thickness {v:.6f} on rd, the record's sd is {gear.sd:.6f}")
    return s


def thickness_at_rg(pts, gear, centre, layer):
    """Arc length of each run of vertices on the tip circle."""
    on = [abs(polar(p, centre)[0] - gear.rg) < 1e-7 for p in pts]
    if all(on):
        fail(f"{layer}: every vertex on the tip circle")
        return []
    k0 = on.index(False)
    n = len(pts)
    s, run = [], []
    for j in range(1, n + 1):
        i = (k0 + j) % n
        if on[i]:
            run.append(polar(pts[i], centre)[1])
        elif run:
            s.append(gear.rg * abs(wrap(run[-1] - run[0], 2 * math.pi)))
            run = []
    if len(s) != gear.z:
        fail(f"{layer}: {len(s)} tip arcs, want {gear.z}")
    for v in s:
        if abs(v - gear.sg) > THICKNESS_TOL:
            fail(f"{layer}: tip thickness {v:.6f}, the record's sg is {gear.sg:.6f}")
    return s


def inside_gear(q, centre, edges):
    """q inside the gear's metal: the segment from q to the centre (which is metal) crosses the
    outline an even number of times. `edges` holds every edge in the angular window of q."""
    c = 0
    for a, b in edges:
        if segments_cross(q, centre, a, b):
            c += 1
    return c % 2 == 0


def segments_cross(p1, p2, p3, p4):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])

    d1, d2 = orient(p3, p4, p1), orient(p3, p4, p2)
    d3, d4 = orient(p1, p2, p3), orient(p1, p2, p4)
    return (d1 > 0) != (d2 > 0) and (d3 > 0) != (d4 > 0)


def window_edges(pts, centre, mid, half):
    """The outline's edges whose both ends lie within `half` of angle `mid` about `centre`."""
    out = []
    n = len(pts)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        ua, ub = polar(a, centre)[1], polar(b, centre)[1]
        if abs(wrap(ua - mid, 2 * math.pi)) <= half and abs(wrap(ub - mid, 2 * math.pi)) <= half:
            out.append((a, b))
    return out


def overlap_of(points, centre, mid, pts, pitch):
    """How deep any of `points` lies in the metal of the gear with outline `pts`."""
    if not points:
        return 0.0
    half = max(abs(wrap(polar(q, centre)[1] - mid, 2 * math.pi)) for q in points) + 2 * pitch
    edges = window_edges(pts, centre, mid, half)
    worst = 0.0
    for q in points:
        if inside_gear(q, centre, edges):
            worst = max(worst, min(seg_dist(q, a, b) for a, b in edges))
    return worst


def backlash_of(g1, g2):
    """Circumferential play on the working pitch circles."""
    return 2 * math.pi * g1.rn / g1.z - 2 * g1.rn * g1.psi(g1.rn) - 2 * g2.rn * g2.psi(g2.rn)


def check_mesh(pts1, pts2, g1, g2, o1, o2, aw, backlash):
    """No overlap; the driving flanks touch at P. Returns the overlap, the closest approach of
    the other flanks near P and how far from the mirrored line of action it lies."""
    p = (0.0, g1.rn)
    near1 = [q for q in pts1 if polar(q, o2)[0] < g2.rg + 1e-6]
    near2 = [q for q in pts2 if polar(q, o1)[0] < g1.rg + 1e-6]
    overlap = max(
        overlap_of(near2, o1, math.pi / 2, pts1, g1.pitch), overlap_of(near1, o2, -math.pi / 2, pts2, g2.pitch)
    )
    allowed = max(0.0, -backlash) + 1e-9
    if overlap > allowed:
        fail(f"the outlines overlap by {overlap:.3g} mm")
    at_p1 = min(math.dist(q, p) for q in pts1)
    at_p2 = min(math.dist(q, p) for q in pts2)
    if at_p1 > 1e-9 or at_p2 > 1e-9:
        fail(f"the outlines pass {at_p1:.3g} and {at_p2:.3g} mm from P")
    # The coast flanks next to P.
    reach = 2.5 * math.pi * g1.m
    n1 = len(pts1)
    segs1 = [(pts1[i], pts1[(i + 1) % n1]) for i in range(n1) if math.dist(pts1[i], p) < reach]
    best = (float("inf"), None)
    for q in near2:
        if not (0.5 * g1.m < math.dist(q, p) < reach):
            continue
        for a, b in segs1:
            d = seg_dist(q, a, b)
            if d < best[0]:
                best = (d, q)
    gap, q = best
    aw_ = math.acos((g1.ro + g2.ro) / aw)
    # The mirrored line of action through P has the direction (cos aw, sin aw).
    off_line = abs((q[0] - p[0]) * math.sin(aw_) - (q[1] - p[1]) * math.cos(aw_)) if q else float("inf")
    return overlap, gap, off_line


def main():
    path, record = sys.argv[1], json.load(open(sys.argv[2]))
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    if auditor.errors or auditor.fixes:
        for e in auditor.errors + auditor.fixes:
            fail(f"audit: {e.message}")
    if doc.encoding != "cp1251":
        fail(f"encoding {doc.encoding}, want cp1251")
    names = {layer.dxf.name for layer in doc.layers}
    for name in LAYERS:
        if name not in names:
            fail(f"no layer {name}")
    msp = doc.modelspace()
    aw = record["aw"]
    g1, g2 = Gear(record, 1), Gear(record, 2)
    o1, o2 = (0.0, 0.0), (0.0, aw)
    check_circles(msp, g1, "CIRCLES1", o1)
    check_circles(msp, g2, "CIRCLES2", o2)
    pts1, pts2 = outline(msp, "PROFILE1"), outline(msp, "PROFILE2")
    report = {}
    if pts1 and pts2:
        # Tooth 0 of gear 1 has its left flank through P; gear 2's tooth 0 its flank facing it.
        c1 = math.pi / 2 - g1.psi(g1.rn)
        c2 = -math.pi / 2 - g2.psi(g2.rn)
        report["involute_worst"] = max(
            check_involute(pts1, g1, o1, c1, "PROFILE1")[0], check_involute(pts2, g2, o2, c2, "PROFILE2")[0]
        )
        s1, s2 = thickness_at_rd(pts1, g1, o1, "PROFILE1"), thickness_at_rd(pts2, g2, o2, "PROFILE2")
        t1, t2 = thickness_at_rg(pts1, g1, o1, "PROFILE1"), thickness_at_rg(pts2, g2, o2, "PROFILE2")
        report["sd_error"] = max(abs(v - g.sd) for vs, g in ((s1, g1), (s2, g2)) for v in vs) if s1 and s2 else None
        report["sg_error"] = max(abs(v - g.sg) for vs, g in ((t1, g1), (t2, g2)) for v in vs) if t1 and t2 else None
        backlash = backlash_of(g1, g2)
        overlap, gap, off_line = check_mesh(pts1, pts2, g1, g2, o1, o2, aw, backlash)
        report.update(backlash=backlash, overlap=overlap, coast_gap=gap, coast_off_line=off_line)
        if record.get("zero_backlash"):
            # Polylines lie inside their convex flanks by up to the chord error each.
            if gap > 2 * record["tol"] + abs(backlash) + 1e-6:
                fail(f"at zero backlash the coast flanks are {gap:.3g} mm apart")
            if off_line > record["on_line_tol"]:
                fail(f"the coast flanks come closest {off_line:.3g} mm off the line of action")
    for f in failures:
        print(f)
    if failures:
        return 1
    print(json.dumps(report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
