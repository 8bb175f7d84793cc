#!/usr/bin/env python3
"""Generates the car templates, their SVG art and menu icons from one description of the
22 vehicles, and writes their tuned physics into the vehicle table and the vehicle
constants into the constants file.

Usage: python3 tools/art/make_vehicles.py REPO_ROOT
Writes content/resources/Prefabs/Vehicles/, content/resources/Vehicles/ and
content/resources/UI/Vehicles/; updates the physics fields of every record in
content/data/Vehicles.json (other fields, such as unlock rules, stay as they are) and the
vehicle keys of content/data/Constants.json. Edit the roster, shapes or physics here and
run it again rather than editing its outputs by hand."""
import json, math, os, re, sys

ROOT = sys.argv[1]
PPU = 100  # pixels per world unit of every car sprite
OUTLINE = "#1E2430"

# id, name, type, rarity, body colour, accent colour
ROSTER = [
    (1, "Pebble", "CAR", "SIMPLE", "#E63946", "#FFFFFF"),
    (2, "Sprout", "SMALL_CAR", "SIMPLE", "#6BCB77", "#FFD23F"),
    (3, "Mule", "BIG_CAR", "SIMPLE", "#C98B4F", "#F4E3C1"),
    (4, "Dart", "SPORT_CAR", "SIMPLE", "#3FA7D6", "#FFFFFF"),
    (5, "Bramble", "CAR", "SIMPLE", "#7A8B3A", "#E9D985"),
    (6, "Tinker", "SMALL_CAR", "SIMPLE", "#FF8C42", "#2B3A55"),
    (7, "Boulder", "HUGE_CAR", "SIMPLE", "#8A94A6", "#FFB627"),
    (8, "Hornet", "RACING_CAR", "SIMPLE", "#FFD23F", "#1E2430"),
    (9, "Stallion", "MUSCLE_CAR", "RARE", "#A4161A", "#F1F1F1"),
    (10, "Comet", "SPORT_CAR", "RARE", "#4CC9F0", "#FFFFFF"),
    (11, "Yak", "BIG_CAR", "RARE", "#2A9D8F", "#F4E3C1"),
    (12, "Minnow", "SMALL_CAR", "RARE", "#8ECAE6", "#FB8500"),
    (13, "Falcon", "RACING_CAR", "RARE", "#F1F5F9", "#2A7FA8"),
    (14, "Mammoth", "HUGE_CAR", "EPIC", "#6D4C41", "#FFB627"),
    (15, "Viper", "MUSCLE_CAR", "EPIC", "#2DC653", "#1E2430"),
    (16, "Zephyr", "SPORT_CAR", "EPIC", "#9B5DE5", "#F1F1F1"),
    (17, "Thunder", "RACING_CAR", "LEGENDARY", "#2B2D42", "#FFB627"),
    (18, "Titan", "HUGE_CAR", "LEGENDARY", "#E0A100", "#1E2430"),
    (19, "Foxglove", "CAR", "SECRET", "#F15BB5", "#FFF1FA"),
    (20, "Wreck", "BIG_CAR", "SECRET", "#9C6644", "#5E4B3C"),
    (21, "Starling", "SPORT_CAR", "SECRET", "#22223B", "#FFD23F"),
    (22, "Nomad", "MUSCLE_CAR", "SECRET", "#D4A373", "#6B4226"),
]
TYPES = ["CAR", "SMALL_CAR", "BIG_CAR", "HUGE_CAR", "RACING_CAR", "SPORT_CAR", "MUSCLE_CAR"]
RARITIES = ["SIMPLE", "RARE", "EPIC", "LEGENDARY", "SECRET"]

# Body outline per type, as fractions (x of length from -0.5 .. 0.5, y of height 0 .. 1),
# rear bottom first, counter-clockwise seen with y up. Windows likewise.
SHAPES = {
    "CAR": dict(L=2.5, H=0.95, r=0.42, wx=0.34, lift=0.32,
        body=[(-0.42, 0), (0.42, 0), (0.5, 0.12), (0.5, 0.48), (0.3, 0.58), (0.14, 1.0), (-0.28, 1.0), (-0.5, 0.58), (-0.5, 0.14)],
        window=[(-0.25, 0.62), (0.24, 0.62), (0.12, 0.92), (-0.23, 0.92)]),
    "SMALL_CAR": dict(L=2.0, H=1.0, r=0.38, wx=0.32, lift=0.3,
        body=[(-0.4, 0), (0.4, 0), (0.5, 0.15), (0.5, 0.5), (0.3, 0.76), (0.06, 1.0), (-0.3, 0.96), (-0.47, 0.62), (-0.5, 0.2)],
        window=[(-0.3, 0.6), (0.26, 0.6), (0.05, 0.9), (-0.26, 0.88)]),
    "BIG_CAR": dict(L=2.8, H=1.35, r=0.5, wx=0.32, lift=0.3,
        body=[(-0.44, 0), (0.44, 0), (0.5, 0.1), (0.5, 0.52), (0.36, 0.6), (0.2, 1.0), (-0.44, 1.0), (-0.5, 0.92), (-0.5, 0.1)],
        window=[(-0.42, 0.62), (0.32, 0.62), (0.18, 0.92), (-0.42, 0.92)]),
    "HUGE_CAR": dict(L=3.5, H=1.35, r=0.72, wx=0.33, lift=0.35,
        body=[(-0.4, 0.0), (0.4, 0.0), (0.5, 0.2), (0.5, 0.58), (0.34, 0.66), (0.25, 1.0), (-0.04, 1.0), (-0.08, 0.62), (-0.5, 0.62), (-0.5, 0.2)],
        window=[(-0.02, 0.66), (0.3, 0.66), (0.22, 0.93), (0.0, 0.93)]),
    "RACING_CAR": dict(L=3.2, H=0.62, r=0.38, wx=0.34, lift=0.28,
        body=[(-0.42, 0), (0.42, 0), (0.5, 0.12), (0.5, 0.32), (0.12, 0.72), (-0.04, 1.0), (-0.16, 0.66), (-0.38, 0.62), (-0.4, 0.98), (-0.5, 0.98), (-0.5, 0.18)],
        window=[(-0.12, 0.68), (0.08, 0.7), (-0.04, 0.94)]),
    "SPORT_CAR": dict(L=2.9, H=0.78, r=0.4, wx=0.34, lift=0.28,
        body=[(-0.42, 0), (0.42, 0), (0.5, 0.12), (0.5, 0.4), (0.3, 0.56), (0.1, 0.98), (-0.14, 1.0), (-0.48, 0.6), (-0.5, 0.22)],
        window=[(-0.2, 0.6), (0.26, 0.6), (0.08, 0.9), (-0.12, 0.92)]),
    "MUSCLE_CAR": dict(L=3.0, H=0.98, r=0.45, wx=0.34, lift=0.3,
        body=[(-0.44, 0), (0.44, 0), (0.5, 0.12), (0.5, 0.64), (0.2, 0.68), (0.08, 1.0), (-0.22, 1.0), (-0.3, 0.66), (-0.5, 0.64), (-0.5, 0.12)],
        window=[(-0.24, 0.7), (0.16, 0.7), (0.06, 0.93), (-0.19, 0.93)]),
}

# Physics per type (before the rarity bonus); forces are per unit mass where noted.
PHYS = {
    "CAR":        dict(mass=8.0,  accel=16.0, speed=19.0, torque=7.0, maxAng=330, lin=0.20, ang=2.2, grav=1.10, fb=0.30, ff=0.25, bounce=0.05, brake=0.45),
    "SMALL_CAR":  dict(mass=6.0,  accel=17.0, speed=17.5, torque=15.0, maxAng=380, lin=0.25, ang=4.0, grav=1.05, fb=0.32, ff=0.26, bounce=0.04, brake=0.50),
    "BIG_CAR":    dict(mass=11.0, accel=15.0, speed=18.0, torque=14.0, maxAng=290, lin=0.20, ang=5.5, grav=1.15, fb=0.34, ff=0.28, bounce=0.02, brake=0.42),
    "HUGE_CAR":   dict(mass=16.0, accel=14.5, speed=17.0, torque=12.0, maxAng=250, lin=0.18, ang=3.2, grav=1.20, fb=0.36, ff=0.30, bounce=0.06, brake=0.38),
    "RACING_CAR": dict(mass=7.0,  accel=18.5, speed=26.0, torque=6.5, maxAng=340, lin=0.12, ang=1.6, grav=1.15, fb=0.26, ff=0.22, bounce=0.02, brake=0.55),
    "SPORT_CAR":  dict(mass=7.5,  accel=17.5, speed=24.0, torque=6.0, maxAng=350, lin=0.15, ang=1.6, grav=1.10, fb=0.30, ff=0.25, bounce=0.03, brake=0.52),
    "MUSCLE_CAR": dict(mass=10.0, accel=18.0, speed=22.5, torque=8.0, maxAng=300, lin=0.16, ang=1.8, grav=1.15, fb=0.32, ff=0.26, bounce=0.05, brake=0.48),
}
# The vehicle keys of "Data/Constants": scale, flight, landing and portal timings (seconds).
VEHICLE_CONSTANTS = {"VehicleTrackScale": 1.0, "VehicleRotateDelay": 0.3, "VehicleRotateAfterPortalDelay": 0.25,
                     "VehicleGravityScaleDelay": 0.6, "VehicleFlightHideEffectsDelay": 0.6,
                     "VehicleTouchedGroundDelay": 0.2, "TimeMovementIntoPortal": 0.25,
                     "TimeMovementBetweenPortal": 0.35}
RARITY_BONUS = {"SIMPLE": 1.0, "RARE": 1.05, "EPIC": 1.1, "LEGENDARY": 1.15, "SECRET": 1.08}


def shade(hex_colour, f):
    c = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    if f < 1:
        c = [int(v * f) for v in c]
    else:
        c = [int(v + (255 - v) * (f - 1)) for v in c]
    return "#%02X%02X%02X" % tuple(max(0, min(255, v)) for v in c)


def vary(vid):
    # A small, stable per-vehicle variation of size so cars of one type still differ.
    return 1.0 + 0.04 * (((vid * 37) % 5) - 2) / 2.0


def geometry(vid, type_):
    s = SHAPES[type_]
    k = vary(vid)
    L, H, r = s["L"] * k, s["H"] * (2 - k), s["r"] * (1 + (k - 1) * 0.5)
    bottom = -r * s["lift"]  # wheels stick out below the body
    body = [(x * L, bottom + y * H) for x, y in s["body"]]
    window = [(x * L, bottom + y * H) for x, y in s["window"]]
    wheels = [(-s["wx"] * L, 0.0), (s["wx"] * L, 0.0)]
    return dict(L=L, H=H, r=r, bottom=bottom, body=body, window=window, wheels=wheels)


def rounded_path(points, radius, to_px):
    """SVG path through `points` with each corner cut by a quadratic curve."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        d1 = math.dist(p0, p1)
        d2 = math.dist(p1, p2)
        c = min(radius, d1 * 0.45, d2 * 0.45)
        a = (p1[0] + (p0[0] - p1[0]) * c / d1, p1[1] + (p0[1] - p1[1]) * c / d1)
        b = (p1[0] + (p2[0] - p1[0]) * c / d2, p1[1] + (p2[1] - p1[1]) * c / d2)
        ax, ay = to_px(a)
        px, py = to_px(p1)
        bx, by = to_px(b)
        out.append(("M" if i == 0 else "L") + f"{ax:.1f},{ay:.1f} Q{px:.1f},{py:.1f} {bx:.1f},{by:.1f}")
    return " ".join(out) + " Z"


def poly_path(points, to_px):
    return "M" + " L".join("%.1f,%.1f" % to_px(p) for p in points) + " Z"


def body_svg(vid, type_, rarity, colour, accent, g, silhouette=False, with_wheels=False, wheel_colour=None):
    """The body sprite (or the whole car for menu icons)."""
    pad = 0.08
    xs = [p[0] for p in g["body"]]
    ys = [p[1] for p in g["body"]]
    if with_wheels:
        xs += [g["wheels"][0][0] - g["r"], g["wheels"][1][0] + g["r"]]
        ys += [-g["r"]]
    x0, x1, y0, y1 = min(xs) - pad, max(xs) + pad, min(ys) - pad, max(ys) + pad
    if type_ == "MUSCLE_CAR":
        y1 += 0.12
    W, Hh = (x1 - x0) * PPU, (y1 - y0) * PPU
    to_px = lambda p: ((p[0] - x0) * PPU, (y1 - p[1]) * PPU)
    stroke = max(3.0, 0.04 * g["H"] * PPU)
    parts = []
    parts.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W:.0f}" height="{Hh:.0f}" viewBox="0 0 {W:.1f} {Hh:.1f}">')
    body_path = rounded_path(g["body"], 0.16 * min(g["H"], 1.0), to_px)
    if silhouette:
        parts.append(f'<g fill="{OUTLINE}" fill-opacity="0.7">')
        parts.append(f'<path d="{body_path}"/>')
        if type_ == "MUSCLE_CAR":
            parts.append(scoop(g, to_px, None, stroke, silhouette=True))
        for wx, wy in g["wheels"]:
            cx, cy = to_px((wx, wy))
            parts.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{g["r"] * PPU:.1f}"/>')
        parts.append('</g></svg>')
        return "\n".join(parts)
    top_y = to_px((0, max(ys)))[1]
    bot_y = to_px((0, min(ys)))[1]
    parts.append('<defs>')
    parts.append(f'<linearGradient id="paint" gradientUnits="userSpaceOnUse" x1="0" y1="{top_y:.1f}" x2="0" y2="{bot_y:.1f}">')
    parts.append(f'<stop offset="0" stop-color="{shade(colour, 1.25)}"/><stop offset="0.42" stop-color="{shade(colour, 1.1)}"/>')
    parts.append(f'<stop offset="0.45" stop-color="{colour}"/><stop offset="0.8" stop-color="{colour}"/>')
    parts.append(f'<stop offset="0.83" stop-color="{shade(colour, 0.72)}"/><stop offset="1" stop-color="{shade(colour, 0.66)}"/>')
    parts.append('</linearGradient>')
    parts.append('<linearGradient id="glass" x1="0" y1="0" x2="1" y2="1">')
    parts.append('<stop offset="0" stop-color="#E4F6FF"/><stop offset="0.5" stop-color="#9FD8F5"/><stop offset="1" stop-color="#5FA9D6"/>')
    parts.append('</linearGradient></defs>')
    if type_ == "MUSCLE_CAR":
        parts.append(scoop(g, to_px, shade(colour, 0.55), stroke))
    parts.append(f'<path d="{body_path}" fill="url(#paint)" stroke="{OUTLINE}" stroke-width="{stroke:.1f}" stroke-linejoin="round"/>')
    parts.append(decals(vid, type_, rarity, accent, g, to_px, stroke))
    parts.append(f'<path d="{rounded_path(g["window"], 0.06, to_px)}" fill="url(#glass)" stroke="{OUTLINE}" stroke-width="{stroke * 0.7:.1f}" stroke-linejoin="round"/>')
    # A glint across the glass.
    wx0 = min(p[0] for p in g["window"]); wx1 = max(p[0] for p in g["window"])
    wy0 = min(p[1] for p in g["window"]); wy1 = max(p[1] for p in g["window"])
    ga, gb = to_px((wx0 + (wx1 - wx0) * 0.25, wy0 + (wy1 - wy0) * 0.15)), to_px((wx0 + (wx1 - wx0) * 0.42, wy0 + (wy1 - wy0) * 0.85))
    parts.append(f'<line x1="{ga[0]:.1f}" y1="{ga[1]:.1f}" x2="{gb[0]:.1f}" y2="{gb[1]:.1f}" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="{stroke * 1.4:.1f}" stroke-linecap="round"/>')
    # Lights: head at the front (+x), tail at the rear.
    front = max(xs[:len(g["body"])]); rear = min(xs[:len(g["body"])])
    hy = g["bottom"] + 0.35 * g["H"] if type_ != "RACING_CAR" else g["bottom"] + 0.2 * g["H"]
    hx, hyp = to_px((front - 0.07, hy))
    parts.append(f'<ellipse cx="{hx:.1f}" cy="{hyp:.1f}" rx="{0.06 * PPU:.1f}" ry="{0.08 * PPU:.1f}" fill="#FFF3B0" stroke="{OUTLINE}" stroke-width="{stroke * 0.5:.1f}"/>')
    tx, ty = to_px((rear + 0.05, hy))
    parts.append(f'<rect x="{tx - 0.04 * PPU:.1f}" y="{ty - 0.07 * PPU:.1f}" width="{0.08 * PPU:.1f}" height="{0.14 * PPU:.1f}" rx="3" fill="#FF4D5A" stroke="{OUTLINE}" stroke-width="{stroke * 0.5:.1f}"/>')
    # Door seam.
    dx = (min(p[0] for p in g["window"]) + max(p[0] for p in g["window"])) * 0.5
    d0, d1 = to_px((dx, g["bottom"] + 0.1 * g["H"])), to_px((dx, min(p[1] for p in g["window"]) - 0.02))
    parts.append(f'<line x1="{d0[0]:.1f}" y1="{d0[1]:.1f}" x2="{d1[0]:.1f}" y2="{d1[1]:.1f}" stroke="{OUTLINE}" stroke-opacity="0.45" stroke-width="{stroke * 0.45:.1f}"/>')
    if with_wheels:
        for wx, wy in g["wheels"]:
            parts.append(wheel_group(wx, wy, g["r"], wheel_colour or "#C9D6E8", to_px, stroke))
    parts.append('</svg>')
    return "\n".join(parts)


def scoop(g, to_px, fill, stroke, silhouette=False):
    L, H, b = g["L"], g["H"], g["bottom"]
    pts = [(0.2 * L, b + 0.62 * H), (0.24 * L, b + 0.8 * H), (0.4 * L, b + 0.8 * H), (0.44 * L, b + 0.62 * H)]
    if silhouette:
        return f'<path d="{poly_path(pts, to_px)}"/>'
    return f'<path d="{poly_path(pts, to_px)}" fill="{fill}" stroke="{OUTLINE}" stroke-width="{stroke:.1f}" stroke-linejoin="round"/>'


def decals(vid, type_, rarity, accent, g, to_px, stroke):
    L, H, b = g["L"], g["H"], g["bottom"]
    out = []
    y = b + 0.42 * H
    if rarity in ("RARE", "EPIC", "LEGENDARY"):
        bands = {"RARE": 1, "EPIC": 2, "LEGENDARY": 3}[rarity]
        for i in range(bands):
            yy = y - i * 0.07 * H
            p0, p1 = to_px((-0.47 * L, yy)), to_px((0.47 * L, yy))
            out.append(f'<line x1="{p0[0]:.1f}" y1="{p0[1]:.1f}" x2="{p1[0]:.1f}" y2="{p1[1]:.1f}" stroke="{accent}" stroke-width="{0.045 * H * PPU:.1f}" stroke-linecap="round"/>')
    if type_ == "RACING_CAR":
        cx, cy = to_px((0.2 * L, b + 0.3 * H))
        out.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{0.17 * H * PPU:.1f}" fill="#FFFFFF" stroke="{OUTLINE}" stroke-width="{stroke * 0.6:.1f}"/>')
        # The car's number as two bars, readable at any size without a font.
        n = vid % 10
        for i in range(max(1, n % 4)):
            x = cx - 0.08 * H * PPU + i * 0.06 * H * PPU
            out.append(f'<rect x="{x:.1f}" y="{cy - 0.09 * H * PPU:.1f}" width="{0.03 * H * PPU:.1f}" height="{0.18 * H * PPU:.1f}" fill="{OUTLINE}"/>')
    if rarity == "SECRET":
        # A star badge on the door marks the secret cars.
        cx, cy = to_px((-0.05 * L, b + 0.32 * H))
        R, r = 0.14 * H * PPU, 0.06 * H * PPU
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = R if i % 2 == 0 else r
            pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
        out.append(f'<polygon points="{" ".join(pts)}" fill="{accent}" stroke="{OUTLINE}" stroke-width="{stroke * 0.5:.1f}" stroke-linejoin="round"/>')
    if vid == 20:  # the wreck wears patches and rust
        for (px, py, w, h) in [(-0.3, 0.2, 0.14, 0.12), (0.22, 0.28, 0.1, 0.1)]:
            a = to_px((px * L, b + (py + h) * H))
            out.append(f'<rect x="{a[0]:.1f}" y="{a[1]:.1f}" width="{w * L * PPU:.1f}" height="{h * H * PPU:.1f}" fill="#7A8B99" stroke="{OUTLINE}" stroke-width="{stroke * 0.5:.1f}"/>')
    if vid == 8:  # hornet stripes
        for i in range(3):
            x = -0.3 + i * 0.14
            p0, p1 = to_px((x * L, b + 0.05 * H)), to_px(((x + 0.06) * L, b + 0.55 * H))
            out.append(f'<line x1="{p0[0]:.1f}" y1="{p0[1]:.1f}" x2="{p1[0]:.1f}" y2="{p1[1]:.1f}" stroke="{OUTLINE}" stroke-width="{0.07 * H * PPU:.1f}"/>')
    return "\n".join(out)


def wheel_group(wx, wy, r, rim, to_px, stroke):
    cx, cy = to_px((wx, wy))
    R = r * PPU
    out = [f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{R - stroke * 0.5:.1f}" fill="#2E3440" stroke="{OUTLINE}" stroke-width="{stroke:.1f}"/>',
           f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{R * 0.78:.1f}" fill="none" stroke="#454D5C" stroke-width="{R * 0.08:.1f}" stroke-dasharray="{R * 0.2:.1f} {R * 0.14:.1f}"/>',
           f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{R * 0.55:.1f}" fill="{rim}" stroke="{OUTLINE}" stroke-width="{stroke * 0.6:.1f}"/>']
    for i in range(5):
        a = i * 2 * math.pi / 5
        x1, y1 = cx + R * 0.5 * math.cos(a), cy + R * 0.5 * math.sin(a)
        out.append(f'<line x1="{cx:.1f}" y1="{cy:.1f}" x2="{x1:.1f}" y2="{y1:.1f}" stroke="{shade(rim, 0.6)}" stroke-width="{R * 0.12:.1f}" stroke-linecap="round"/>')
    out.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{R * 0.16:.1f}" fill="{shade(rim, 0.5)}" stroke="{OUTLINE}" stroke-width="{stroke * 0.4:.1f}"/>')
    return "\n".join(out)


def wheel_svg(r, rim):
    size = 2 * r * PPU + 4
    to_px = lambda p: (size / 2 + p[0] * PPU, size / 2 - p[1] * PPU)
    stroke = max(3.0, 0.08 * r * PPU)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size:.0f}" height="{size:.0f}" viewBox="0 0 {size:.1f} {size:.1f}">\n'
            + wheel_group(0, 0, r, rim, to_px, stroke) + "\n</svg>")


def body_centre(g):
    xs = [p[0] for p in g["body"]]; ys = [p[1] for p in g["body"]]
    return ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)


def physics(type_, rarity, vid):
    p = PHYS[type_]
    k = RARITY_BONUS[rarity]
    return {
        "AccelerationForce": round(p["mass"] * p["accel"] * k, 1),
        "Torque": round(0.65 * p["torque"] * p["mass"] * (1 + (k - 1) * 0.5), 1),
        "SpeedLimit": round(p["speed"] * k, 1),
        "MaxAngularVelocity": round(0.85 * p["maxAng"] * (1 + (k - 1) * 0.5)),
        "Mass": p["mass"],
        "LinearDrag": round(p["lin"] * 0.4, 3),
        "AngularDrag": p["ang"],
        "GravityScale": p["grav"],
        "ForwardWheelFriction": p["ff"],
        "BackWheelFriction": p["fb"],
        "WheelBouncing": p["bounce"],
        "BreakingForce": round(p["brake"] * (1 + (k - 1) * 0.5), 2),
    }


def particle(name, pos, fields):
    return {"name": name, "transform": {"position": [round(pos[0], 3), round(pos[1], 3)]},
            "components": [{"type": "ParticleSystem", "fields": fields}]}


def landing_dust(r, g):
    """Ground kicked up by the wheels: two small earthy puffs, one thrown back and one
    forward, low along the road and gone in half a second. Nothing like the explosion."""
    size = min(r / 0.42, 1.3)
    def puff(angle):
        return {"looping": False, "playOnAwake": False, "duration": 0.2, "rateOverTime": 0, "maxParticles": 12,
                "bursts": [{"time": 0, "count": 8}],
                "startLifetime": {"min": 0.3, "max": 0.5}, "startSpeed": {"min": 1.0, "max": 2.0},
                "startSize": {"min": round(0.18 * size, 3), "max": round(0.32 * size, 3)},
                "gravityModifier": 0.1, "shape": 1, "boxSize": [round(g["L"] * 0.7, 3), 0.05], "angle": angle, "arc": 16,
                "texture": "Vehicles/FX/Dust", "sortingLayerName": "Effects", "sortingOrder": 0,
                "colorOverLifetime": [{"time": 0, "color": "#DCD0BCE0"}, {"time": 0.5, "color": "#CFC2ADA0"}, {"time": 1, "color": "#BFB29C00"}],
                "sizeOverLifetime": [{"time": 0, "value": 0.8}, {"time": 1, "value": 1.4}]}
    dust = particle("LandingDust", (0, -r * 0.95), puff(168))
    dust["children"] = [particle("Forward", (0, 0), puff(12))]
    return dust


def template(vid, name, type_, rarity, colour, accent, g, phys):
    cx, cy = body_centre(g)
    body_local = [[round(x - cx, 3), round(y - cy, 3)] for x, y in g["body"]]
    top = max(p[1] for p in g["body"])
    roof_w = (max(p[0] for p in g["window"]) - min(p[0] for p in g["window"])) * 0.9
    roof_x = (max(p[0] for p in g["window"]) + min(p[0] for p in g["window"])) / 2
    rear = min(p[0] for p in g["body"])
    front = max(p[0] for p in g["body"])
    r = g["r"]
    wheels = []
    for i, (wx, wy) in enumerate(g["wheels"]):
        nm = "BackWheel" if i == 0 else "FrontWheel"
        wheels.append({"name": nm, "tag": "Player", "transform": {"position": [round(wx, 3), round(wy, 3)]},
                       "components": [
                           {"type": "CircleCollider2D", "fields": {"radius": round(r, 3), "material": {"friction": phys["BackWheelFriction"] if i == 0 else phys["ForwardWheelFriction"], "bounciness": phys["WheelBouncing"]}}},
                           {"type": "WheelController", "fields": {"player": ".", "circleCollider": "Car/" + nm}}],
                       "children": [{"name": "Sprite", "components": [
                           {"type": "SpriteRenderer", "fields": {"sprite": f"Vehicles/Vehicle_{vid}_Wheel", "pixelsPerUnit": PPU, "sortingLayerName": "Vehicle", "sortingOrder": 3}}]}]})
    exhaust = (rear - 0.02, g["bottom"] + 0.12 * g["H"])
    puff = "Vehicles/FX/Puff"
    fx = [
        particle("Smoke", exhaust, {"looping": True, "playOnAwake": False, "rateOverTime": 26, "maxParticles": 80,
            "startLifetime": {"min": 0.5, "max": 0.9}, "startSpeed": {"min": 0.8, "max": 1.6}, "startSize": {"min": 0.16 * (r / 0.42), "max": 0.3 * (r / 0.42)},
            "gravityModifier": -0.04, "angle": 170, "arc": 26, "texture": puff, "sortingLayerName": "Vehicle", "sortingOrder": 0,
            "colorOverLifetime": [{"time": 0, "color": "#E8ECF2D0"}, {"time": 1, "color": "#B8C0CC00"}],
            "sizeOverLifetime": [{"time": 0, "value": 0.8}, {"time": 1, "value": 2.6}]}),
        particle("Fire", (rear - 0.05, g["bottom"] + 0.3 * g["H"]), {"looping": True, "playOnAwake": False, "rateOverTime": 60, "maxParticles": 120,
            "startLifetime": {"min": 0.18, "max": 0.32}, "startSpeed": {"min": 3.0, "max": 5.0}, "startSize": {"min": 0.22, "max": 0.38},
            "gravityModifier": 0, "angle": 180, "arc": 16, "texture": "Vehicles/FX/Flame", "sortingLayerName": "Effects", "sortingOrder": 1,
            "colorOverLifetime": [{"time": 0, "color": "#FFF3B0FF"}, {"time": 0.35, "color": "#FFB627F0"}, {"time": 1, "color": "#E6394600"}],
            "sizeOverLifetime": [{"time": 0, "value": 1.0}, {"time": 1, "value": 0.3}]}),
        landing_dust(r, g),
        particle("ExplosionFire", (0, g["bottom"] + g["H"] * 0.5), {"looping": False, "playOnAwake": False, "duration": 0.6, "rateOverTime": 0, "maxParticles": 90,
            "bursts": [{"time": 0, "count": 46}, {"time": 0.12, "count": 20}],
            "startLifetime": {"min": 0.35, "max": 0.9}, "startSpeed": {"min": 2.0, "max": 7.0}, "startSize": {"min": 0.35, "max": 0.9},
            "gravityModifier": -0.1, "angle": 90, "arc": 360, "texture": "Vehicles/FX/Flame", "sortingLayerName": "Effects", "sortingOrder": 3,
            "colorOverLifetime": [{"time": 0, "color": "#FFF3B0FF"}, {"time": 0.25, "color": "#FFB627FF"}, {"time": 0.6, "color": "#E63946C0"}, {"time": 1, "color": "#3A2E2E00"}],
            "sizeOverLifetime": [{"time": 0, "value": 0.6}, {"time": 0.3, "value": 1.3}, {"time": 1, "value": 1.8}]}),
        particle("ExplosionSmoke", (0, g["bottom"] + g["H"] * 0.6), {"looping": False, "playOnAwake": False, "duration": 1.0, "rateOverTime": 0, "maxParticles": 40,
            "bursts": [{"time": 0.05, "count": 22}],
            "startLifetime": {"min": 1.0, "max": 1.8}, "startSpeed": {"min": 0.8, "max": 2.5}, "startSize": {"min": 0.6, "max": 1.1},
            "gravityModifier": -0.12, "angle": 90, "arc": 140, "texture": puff, "sortingLayerName": "Effects", "sortingOrder": 2,
            "colorOverLifetime": [{"time": 0, "color": "#4A4E5AD0"}, {"time": 1, "color": "#2B2D3500"}],
            "sizeOverLifetime": [{"time": 0, "value": 0.7}, {"time": 1, "value": 2.4}]}),
        particle("ExplosionSparks", (0, g["bottom"] + g["H"] * 0.5), {"looping": False, "playOnAwake": False, "duration": 0.3, "rateOverTime": 0, "maxParticles": 40,
            "bursts": [{"time": 0, "count": 30}],
            "startLifetime": {"min": 0.4, "max": 0.9}, "startSpeed": {"min": 5.0, "max": 10.0}, "startSize": {"min": 0.08, "max": 0.16},
            "gravityModifier": 1.0, "angle": 90, "arc": 220, "texture": "Vehicles/FX/Spark", "sortingLayerName": "Effects", "sortingOrder": 4,
            "colorOverLifetime": [{"time": 0, "color": "#FFF3B0FF"}, {"time": 1, "color": "#FFB62700"}]}),
    ]
    return {
        "name": f"Vehicle_{vid}", "tag": "Player",
        "components": [
            {"type": "Rigidbody2D", "fields": {"mass": phys["Mass"], "linearDrag": phys["LinearDrag"], "angularDrag": phys["AngularDrag"], "gravityScale": phys["GravityScale"]}},
            {"type": "PlayerController", "fields": {
                "vehicleRigidbody": ".", "carGroup": "Car", "vehicleBodyGroup": "Car/Body",
                "VehicleGraphics": {"vehicleBody": "Car/Body", "vehicleBodyParts": [], "vehicleWheels": ["Car/BackWheel/Sprite", "Car/FrontWheel/Sprite"]},
                "vehicleWheels": ["Car/BackWheel", "Car/FrontWheel"], "FXController": ".",
                "engineSoundClip": f"Sounds/Engine/{type_}", "engineSoundVolume": 0.6}},
            {"type": "VehicleFXController", "fields": {"smoke": "Effects/Smoke", "fire": "Effects/Fire", "landingEffect": "Effects/LandingDust",
                "explosions": ["Effects/ExplosionFire", "Effects/ExplosionSmoke", "Effects/ExplosionSparks"]}},
        ],
        "children": [
            {"name": "Car", "children": [
                {"name": "Body", "tag": "Player", "transform": {"position": [round(cx, 3), round(cy, 3)]},
                 "components": [
                     {"type": "PolygonCollider2D", "fields": {"points": body_local, "material": {"friction": 0.4, "bounciness": 0.05}}},
                     {"type": "VehicleBodyController", "fields": {"player": "."}},
                     {"type": "SpriteRenderer", "fields": {"sprite": f"Vehicles/Vehicle_{vid}_Body", "pixelsPerUnit": PPU, "sortingLayerName": "Vehicle", "sortingOrder": 2}}],
                 "children": [
                     {"name": "RoofSensor", "tag": "Player", "transform": {"position": [round(roof_x - cx, 3), round(top - cy - 0.06, 3)]},
                      "components": [
                          {"type": "BoxCollider2D", "fields": {"isTrigger": True, "size": [round(roof_w, 3), 0.16]}},
                          {"type": "DeathController"}]}]},
                *wheels]},
            {"name": "Effects", "children": fx},
        ],
    }


def fx_svgs(out):
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, "Puff.svg"), "w").write(
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
        '<defs><radialGradient id="g"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
        '<stop offset="0.6" stop-color="#FFFFFF" stop-opacity="0.75"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient></defs>\n'
        '<circle cx="32" cy="32" r="31" fill="url(#g)"/>\n</svg>\n')
    open(os.path.join(out, "Dust.svg"), "w").write(
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
        '<defs><radialGradient id="g"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.95"/>'
        '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient></defs>\n'
        '<circle cx="24" cy="34" r="20" fill="url(#g)"/><circle cx="40" cy="28" r="22" fill="url(#g)"/>\n</svg>\n')
    open(os.path.join(out, "Flame.svg"), "w").write(
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
        '<defs><radialGradient id="g"><stop offset="0" stop-color="#FFFFFF" stop-opacity="1"/>'
        '<stop offset="0.45" stop-color="#FFFFFF" stop-opacity="0.9"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient></defs>\n'
        '<circle cx="32" cy="32" r="31" fill="url(#g)"/>\n</svg>\n')
    open(os.path.join(out, "Spark.svg"), "w").write(
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
        '<circle cx="16" cy="16" r="14" fill="#FFFFFF"/>\n</svg>\n')


def main():
    res = os.path.join(ROOT, "content/resources")
    dirs = {k: os.path.join(res, v) for k, v in
            {"prefab": "Prefabs/Vehicles", "art": "Vehicles", "icons": "UI/Vehicles"}.items()}
    for d in dirs.values():
        os.makedirs(d, exist_ok=True)
    fx_svgs(os.path.join(dirs["art"], "FX"))
    tuning = {}
    for vid, name, type_, rarity, colour, accent in ROSTER:
        g = geometry(vid, type_)
        phys = physics(type_, rarity, vid)
        rim = "#C9D6E8" if rarity in ("SIMPLE", "RARE") else ("#FFD23F" if rarity == "LEGENDARY" else accent if rarity == "SECRET" else "#E7E9EE")
        if vid == 17 or vid == 18: rim = "#FFB627"
        open(os.path.join(dirs["art"], f"Vehicle_{vid}_Body.svg"), "w").write(body_svg(vid, type_, rarity, colour, accent, g) + "\n")
        open(os.path.join(dirs["art"], f"Vehicle_{vid}_Wheel.svg"), "w").write(wheel_svg(g["r"], rim) + "\n")
        open(os.path.join(dirs["icons"], f"Vehicle_{vid}.svg"), "w").write(body_svg(vid, type_, rarity, colour, accent, g, with_wheels=True, wheel_colour=rim) + "\n")
        open(os.path.join(dirs["icons"], f"Vehicle_{vid}_Locked.svg"), "w").write(body_svg(vid, type_, rarity, colour, accent, g, silhouette=True, with_wheels=True) + "\n")
        with open(os.path.join(dirs["prefab"], f"Vehicle_{vid}.prefab"), "w") as f:
            json.dump(template(vid, name, type_, rarity, colour, accent, g, phys), f, indent=1)
            f.write("\n")
        tuning[str(vid)] = {"Name": name, "Type": type_, "Rarity": rarity,
                            "TemplateName": f"Prefabs/Vehicles/Vehicle_{vid}",
                            "GarageIconName": f"UI/Vehicles/Vehicle_{vid}", "LockedIconName": f"UI/Vehicles/Vehicle_{vid}_Locked",
                            **phys}
    write_vehicle_table(os.path.join(ROOT, "content/data/Vehicles.json"), tuning)
    write_constants(os.path.join(ROOT, "content/data/Constants.json"))


PHYSICS_KEYS = ["AccelerationForce", "Torque", "SpeedLimit", "MaxAngularVelocity", "Mass", "LinearDrag",
                "AngularDrag", "GravityScale", "ForwardWheelFriction", "BackWheelFriction", "WheelBouncing",
                "BreakingForce"]


def write_vehicle_table(path, tuning):
    """Puts the physics into each record, one record a line as the table is kept."""
    records = json.load(open(path, encoding="utf-8"))
    for record in records:
        values = tuning.get(str(record["Id"]))
        if not values:
            continue
        for key in ("Type", "Rarity", "TemplateName", "GarageIconName", "LockedIconName"):
            record[key] = values[key]
        record["_name"] = values["Name"]
        for key in PHYSICS_KEYS:
            v = values[key]
            # Whole numbers as the table writes them elsewhere: 11, not 11.0.
            record[key] = int(v) if isinstance(v, float) and v.is_integer() else v
    lines = ["  " + json.dumps(r, ensure_ascii=False) for r in records]
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join(lines) + "\n]\n")


def write_constants(path):
    """Sets the vehicle keys in place, leaving the file's layout and other keys alone."""
    text = open(path, encoding="utf-8").read()
    for key, value in VEHICLE_CONSTANTS.items():
        text, n = re.subn(r'("%s":\s*)[-0-9.eE]+' % key, lambda m: m.group(1) + json.dumps(value), text)
        if n != 1:
            sys.exit(f"{path}: expected one {key}, found {n}")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)

main()
