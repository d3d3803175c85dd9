#!/usr/bin/env python3
"""Draws gearmesh.svg, the program's icon: a pinion and a wheel in mesh, with
involute teeth of the 20-degree profile. Rerun after changing a number below:
    python3 data/icons/draw_icon.py > data/icons/gearmesh.svg && sh data/icons/render.sh
"""
import math

SIZE = 256  # the view box, px
MARGIN = 6
ALPHA = math.radians(20)  # profile angle
Z_PINION, Z_WHEEL = 10, 16
POINTS_PER_FLANK = 6
HOLE = 0.38  # bore radius as a share of the root radius


def involute(x):
    return math.tan(x) - x


def gear_path(cx, cy, z, m, phase):
    """Closed outline of a gear with z teeth of module m centred at (cx, cy);
    a tooth's centre line points at the angle `phase`."""
    r = m * z / 2  # pitch radius
    rb = r * math.cos(ALPHA)  # base radius
    ra = r + m  # tip radius
    rf = r - 1.25 * m  # root radius
    # Half the tooth's angular thickness on the pitch circle, and at radius rx.
    half_pitch = math.pi / (2 * z)

    def half_angle(rx):
        ax = math.acos(min(1.0, rb / rx))
        return half_pitch + involute(ALPHA) - involute(ax)

    def point(rx, ang):
        return (cx + rx * math.cos(ang), cy - rx * math.sin(ang))

    start = max(rb, rf)
    radii = [start + (ra - start) * i / POINTS_PER_FLANK for i in range(POINTS_PER_FLANK + 1)]
    pts = []
    for k in range(z):
        c = phase + 2 * math.pi * k / z
        # root, rising flank, tip, falling flank
        pts.append(point(rf, c - half_angle(start)))
        pts += [point(rx, c - half_angle(rx)) for rx in radii]
        pts += [point(rx, c + half_angle(rx)) for rx in reversed(radii)]
        pts.append(point(rf, c + half_angle(start)))
    d = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"
    # The bore, drawn the other way round so that it stays open with either fill rule.
    h = HOLE * rf
    d += f" M{cx + h:.2f},{cy:.2f} A{h:.2f},{h:.2f} 0 1 0 {cx - h:.2f},{cy:.2f}"
    d += f" A{h:.2f},{h:.2f} 0 1 0 {cx + h:.2f},{cy:.2f} Z"
    return d, ra


def main():
    # Wheel at the lower left, pinion at the upper right, on the diagonal.
    direction = math.radians(45)
    # Width of the pair's bounding box in modules: the centre distance along the
    # diagonal plus both tip radii.
    a_modules = (Z_PINION + Z_WHEEL) / 2
    width_modules = a_modules * math.cos(direction) + (Z_WHEEL / 2 + 1) + (Z_PINION / 2 + 1)
    m = (SIZE - 2 * MARGIN) / width_modules
    ra_wheel = m * (Z_WHEEL / 2 + 1)
    ra_pinion = m * (Z_PINION / 2 + 1)
    wx = MARGIN + ra_wheel
    wy = SIZE - MARGIN - ra_wheel
    a = m * a_modules
    px = wx + a * math.cos(direction)
    py = wy - a * math.sin(direction)
    # A pinion tooth points at the wheel; the wheel shows it a gap there.
    pinion, _ = gear_path(px, py, Z_PINION, m, direction + math.pi)
    wheel, _ = gear_path(wx, wy, Z_WHEEL, m, direction + math.pi / Z_WHEEL)
    print(f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- gearmesh: a pinion ({Z_PINION} teeth) and a wheel ({Z_WHEEL} teeth) in mesh. Drawn by draw_icon.py. -->
<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <path fill="#3465a4" stroke="#204a87" stroke-width="3" stroke-linejoin="round" fill-rule="evenodd"
        d="{wheel}"/>
  <path fill="#f57900" stroke="#ce5c00" stroke-width="3" stroke-linejoin="round" fill-rule="evenodd"
        d="{pinion}"/>
</svg>""")


if __name__ == "__main__":
    main()
