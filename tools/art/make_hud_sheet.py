#!/usr/bin/env python3
"""Draws every picture of the race HUD and packs them onto one sheet, so the whole HUD
draws from a single texture.

Usage: python3 tools/art/make_hud_sheet.py REPO_ROOT
Writes content/resources/UI/HUD/Sheet.svg and its sidecar Sheet.json
({"size": [W, H], "regions": {"Name": [x, y, w, h], ...}}, pixels of the sheet at its own
size from its top-left corner). Both are generated: edit the drawings here and run it
again rather than editing the outputs. The coin and collectable icons are taken from
content/resources/TrackObjects/, so they always match the track's pick-ups.

Each drawing works in its region's own coordinates (0..w, 0..h) and must stay inside
them: the game's rasteriser ignores clip paths, so the clip each cell carries only
helps other viewers. Regions sit 8 px apart and 8 px from the sheet's edges, all of it
transparent, so bilinear sampling never reads a neighbour."""
import json, math, os, re, sys

OUTLINE = "#1E2430"
BACKDROP = "#2B3A55"
ACCENT = "#FFB627"
ACCENT_SHADE = "#E08A00"
GOLD = "#FFD23F"
GOLD_SHADE = "#E0A100"
GREEN = "#6BCB77"
GREEN_SHADE = "#4FA85B"
WHITE = "#FFFFFF"
PAD = 8          # transparent pixels between regions and around the sheet
MAX_WIDTH = 2048


# ---------------------------------------------------------------------------------------
# Markup helpers

def num(v):
    """A coordinate as short as it can be written: 12, 12.5, 12.25."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def attrs(kw):
    return "".join(f' {k.rstrip("_").replace("_", "-")}="{num(v) if isinstance(v, (int, float)) else v}"'
                   for k, v in kw.items())


def rect(x, y, w, h, r=0, **kw):
    corner = f' rx="{num(r)}" ry="{num(r)}"' if r else ""
    return f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"{corner}{attrs(kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"{attrs(kw)}/>'


def path(d, **kw):
    return f'<path d="{d}"{attrs(kw)}/>'


def poly(points, **kw):
    return path("M" + " L".join(f"{num(x)},{num(y)}" for x, y in points) + " Z", **kw)


def polyline(points, **kw):
    return path("M" + " L".join(f"{num(x)},{num(y)}" for x, y in points), **kw)


def rotate(points, degrees, cx, cy):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def mirror(points, w):
    return [(w - x, y) for x, y in points]


def arc_points(cx, cy, r, start, end, steps=48):
    """Points along a circle from `start` to `end` degrees; angles grow clockwise on screen."""
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def star_points(cx, cy, outer, inner, n=5):
    return [(cx + (outer if i % 2 == 0 else inner) * math.sin(math.pi * i / n),
             cy - (outer if i % 2 == 0 else inner) * math.cos(math.pi * i / n)) for i in range(2 * n)]


# ---------------------------------------------------------------------------------------
# Shared pieces

def car_points(x, y, w, h):
    """A plain car body facing right, fitted to the box; the wheels' centres and radius."""
    body = [(0.06, 0.80), (0.02, 0.70), (0.02, 0.42), (0.20, 0.36), (0.34, 0.06), (0.70, 0.06),
            (0.84, 0.36), (0.97, 0.42), (0.99, 0.56), (0.99, 0.72), (0.94, 0.80)]
    window = [(0.38, 0.38), (0.47, 0.15), (0.64, 0.15), (0.76, 0.38)]
    to = lambda p: (x + p[0] * w, y + p[1] * h)
    return [to(p) for p in body], [to(p) for p in window], [to((0.25, 0.80)), to((0.76, 0.80))], 0.19 * h


def car(x, y, w, h, body_fill, outline=OUTLINE, stroke=4, window_fill="#D6F0FF", hub=None):
    body, window, wheels, r = car_points(x, y, w, h)
    out = [poly(body, fill=body_fill, stroke=outline, stroke_width=stroke, stroke_linejoin="round")]
    if window_fill:
        out.append(poly(window, fill=window_fill, stroke=outline, stroke_width=stroke * 0.6, stroke_linejoin="round"))
    for cx, cy in wheels:
        out.append(circle(cx, cy, r, fill=outline))
        if hub:
            out.append(circle(cx, cy, r * 0.42, fill=hub))
    return out


def arrow_arc(cx, cy, r, start, end, length, half_width):
    """A curved arrow along a circle from `start` to `end` degrees: the stroke's centre
    line, and the head's triangle, whose base sits across the circle at `end` and whose
    tip runs on along the tangent."""
    line = arc_points(cx, cy, r, start, end)
    a = math.radians(end)
    way = math.copysign(1, end - start)
    tx, ty = -math.sin(a) * way, math.cos(a) * way
    bx, by = cx + r * math.cos(a), cy + r * math.sin(a)
    nx, ny = math.cos(a), math.sin(a)
    tri = [(bx + tx * length, by + ty * length),
           (bx + nx * half_width, by + ny * half_width), (bx - nx * half_width, by - ny * half_width)]
    return line, tri


def control_disc(pressed):
    """The round face of a pedal or turn control: dark glass with a white rim when idle,
    the accent button with its shade when pressed. Returns the markup and the colours the
    pictogram uses (its face and the cut-outs on it)."""
    if pressed:
        return [circle(128, 128, 124, fill=ACCENT_SHADE), circle(128, 123, 118, fill=ACCENT),
                circle(128, 123, 108, fill="none", stroke=WHITE, stroke_width=4, stroke_opacity=0.55)], OUTLINE, ACCENT
    return [circle(128, 128, 124, fill=OUTLINE, fill_opacity=0.55),
            circle(128, 128, 112, fill="none", stroke=WHITE, stroke_width=6, stroke_opacity=0.9)], WHITE, OUTLINE


# ---------------------------------------------------------------------------------------
# Controls (256 x 256)

def rounded_poly(points, radius):
    """A closed path through `points` with each corner rounded by a quadratic curve."""
    out = []
    for i, p1 in enumerate(points):
        p0, p2 = points[i - 1], points[(i + 1) % len(points)]
        d1, d2 = math.dist(p0, p1), math.dist(p1, p2)
        c = min(radius, d1 * 0.45, d2 * 0.45)
        a = (p1[0] + (p0[0] - p1[0]) * c / d1, p1[1] + (p0[1] - p1[1]) * c / d1)
        b = (p1[0] + (p2[0] - p1[0]) * c / d2, p1[1] + (p2[1] - p1[1]) * c / d2)
        out.append(("M" if i == 0 else "L") + f"{num(a[0])},{num(a[1])} Q{num(p1[0])},{num(p1[1])} {num(b[0])},{num(b[1])}")
    return " ".join(out) + " Z"


def pedal(ink, cut, cx, top, w, h, ribs):
    """A pedal plate seen from the driver's seat: wider at the top, ribbed at the bottom."""
    plate = [(cx - w / 2, top), (cx + w / 2, top), (cx + w * 0.42, top + h), (cx - w * 0.42, top + h)]
    out = [path(rounded_poly(plate, 22), fill=ink)]
    for i in range(ribs):
        y = top + h - 22 - i * 15
        half = w * 0.42 - 12 + (w * 0.08) * (1 - (top + h - y) / h)
        out.append(rect(cx - half, y - 4, 2 * half, 8, 4, fill=cut, fill_opacity=0.85))
    return out


def gas(pressed):
    out, ink, cut = control_disc(pressed)
    out += pedal(ink, cut, 128, 46, 96, 164, 2)
    # A bold arrow up and to the right: go.
    up = [(128, 70), (158, 104), (140, 104), (140, 150), (116, 150), (116, 104), (98, 104)]
    out.append(poly(rotate(up, 40, 128, 110), fill=cut, stroke=cut, stroke_width=4, stroke_linejoin="round"))
    return out


def brake(pressed):
    out, ink, cut = control_disc(pressed)
    out += pedal(ink, cut, 128, 62, 148, 132, 2)
    # A stop sign: an octagon with a bar across.
    octagon = [(128 + 34 * math.cos(math.radians(22.5 + 45 * i)), 110 + 34 * math.sin(math.radians(22.5 + 45 * i)))
               for i in range(8)]
    out.append(poly(octagon, fill=cut, stroke=cut, stroke_width=4, stroke_linejoin="round"))
    out.append(rect(107, 103, 42, 14, 4, fill=ink))
    return out


def turn(pressed, clockwise):
    out, ink, _ = control_disc(pressed)
    # Over the top from the lower left to the right side, then down: the nose going down.
    line, head = arrow_arc(128, 126, 62, 160, 365, 56, 40)
    if not clockwise:
        line, head = mirror(line, 256), mirror(head, 256)
    out.append(polyline(line, fill="none", stroke=ink, stroke_width=28, stroke_linecap="round", stroke_linejoin="round"))
    out.append(poly(head, fill=ink, stroke=ink, stroke_width=6, stroke_linejoin="round"))
    return out


def pedal_pointer():
    arrow = [(70, 14), (122, 14), (122, 92), (168, 92), (96, 176), (24, 92), (70, 92)]
    right = [(96, 14), (122, 14), (122, 92), (168, 92), (96, 176)]
    return [poly(arrow, fill=ACCENT),
            poly(right, fill=ACCENT_SHADE),
            rect(80, 24, 10, 56, 5, fill="#FFE3A3"),
            poly(arrow, fill="none", stroke=OUTLINE, stroke_width=8, stroke_linejoin="round")]


# ---------------------------------------------------------------------------------------
# Panels (nine-slices: corners inside the borders, middles flat)

def panel():
    return [rect(0, 0, 192, 128, 44, fill=OUTLINE, fill_opacity=0.65)]


def message_panel():
    return [rect(0, 0, 512, 160, 40, fill=ACCENT),
            rect(5, 5, 502, 150, 35, fill=WHITE)]


def hint_panel():
    return [rect(0, 0, 256, 256, 30, fill=OUTLINE, fill_opacity=0.35),
            rect(3, 3, 250, 250, 27, fill="#DCE3EC"),
            rect(3, 3, 250, 242, 27, fill=WHITE)]


def key_cap():
    return [rect(0, 0, 96, 96, 18, fill=OUTLINE),
            rect(5, 5, 86, 86, 13, fill="#C9D1DC"),
            rect(5, 5, 86, 77, 13, fill=WHITE)]


def white():
    return [rect(0, 0, 32, 32, fill=WHITE)]


# ---------------------------------------------------------------------------------------
# Gauges and bars

def gauge():
    return [rect(0, 0, 320, 128, 48, fill=OUTLINE, fill_opacity=0.65),
            rect(2, 2, 316, 124, 46, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.2)]


def gauge_fill():
    return [rect(0, 0, 256, 32, 14, fill=ACCENT_SHADE),
            rect(0, 0, 256, 27, 14, fill=ACCENT),
            rect(8, 3, 240, 12, 6, fill="#FFD27A")]


def distance_line():
    return [rect(0, 0, 512, 40, 20, fill=OUTLINE, fill_opacity=0.55),
            rect(1.5, 1.5, 509, 37, 18.5, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.3)]


def distance_fill():
    return [rect(4, 4, 504, 32, 16, fill=GREEN_SHADE),
            rect(4, 4, 504, 27, 16, fill=GREEN),
            rect(14, 8, 484, 9, 4.5, fill="#A7E3AE")]


def start_point():
    return [circle(32, 32, 29, fill=OUTLINE), circle(32, 32, 22, fill=WHITE), circle(30, 30, 9, fill="#E7ECF2")]


def flag(light, dark, outline=OUTLINE):
    """A chequered flag on a pole, 96 x 96."""
    out = [rect(12, 6, 10, 86, 5, fill=outline), rect(15, 10, 4, 78, 2, fill="#9AA5B1")]
    x0, y0, cw, ch = 22, 12, 16, 15
    out.append(rect(x0 - 2, y0 - 2, cw * 4 + 4, ch * 3 + 4, 4, fill=outline))
    for row in range(3):
        for col in range(4):
            out.append(rect(x0 + col * cw, y0 + row * ch, cw, ch, fill=light if (row + col) % 2 == 0 else dark))
    return out


def finish_point():
    return flag(WHITE, OUTLINE)


def finish_point_completed():
    out = flag(GOLD, GOLD_SHADE)
    out += [circle(68, 68, 24, fill=OUTLINE), circle(68, 68, 19, fill=GREEN),
            polyline([(58, 68), (65, 76), (79, 60)], fill="none", stroke=WHITE, stroke_width=7,
                     stroke_linecap="round", stroke_linejoin="round")]
    return out


def car_marker():
    return car(4, 4, 120, 72, ACCENT, stroke=5, window_fill="#FFE9B8", hub="#9AA5B1")


# ---------------------------------------------------------------------------------------
# Icons

def track_object(root, name, size):
    """The inside of a track object's own SVG, which is drawn at the icon's size."""
    text = open(os.path.join(root, "content/resources/TrackObjects", name + ".svg"), encoding="utf-8").read()
    m = re.search(r'<svg[^>]*width="(\d+)"[^>]*height="(\d+)"[^>]*>(.*)</svg>', text, re.S)
    if not m or (int(m.group(1)), int(m.group(2))) != (size, size):
        sys.exit(f"TrackObjects/{name}.svg: expected a {size}x{size} <svg>")
    if "id=" in m.group(3):
        sys.exit(f"TrackObjects/{name}.svg: ids would clash on the sheet")
    return [m.group(3).strip()]


def clock():
    out = [rect(40, 2, 16, 14, 3, fill=OUTLINE), rect(43, 5, 10, 8, 2, fill=ACCENT),
           rect(44, 12, 8, 10, fill=OUTLINE),
           rect(68, 14, 14, 10, 3, fill=OUTLINE, transform="rotate(40 75 19)"),
           circle(48, 56, 38, fill=OUTLINE), circle(48, 56, 32, fill=WHITE)]
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 24 if i % 3 else 21
        out.append(polyline([(48 + r0 * math.sin(a), 56 - r0 * math.cos(a)), (48 + 28 * math.sin(a), 56 - 28 * math.cos(a))],
                            stroke=OUTLINE, stroke_width=3 if i % 3 == 0 else 2, stroke_linecap="round"))
    out.append(path("M48,56 L48,31 A25,25 0 0,1 69.65,43.5 Z", fill=ACCENT, fill_opacity=0.85))
    out.append(polyline([(48, 56), (66, 46)], stroke=OUTLINE, stroke_width=5, stroke_linecap="round"))
    out.append(circle(48, 56, 5, fill=OUTLINE))
    return out


def trophy():
    cup = "M24,12 L72,12 L72,36 C72,54 62,64 48,64 C34,64 24,54 24,36 Z"
    return [path("M26,20 C8,20 8,46 32,50", fill="none", stroke=OUTLINE, stroke_width=10, stroke_linecap="round"),
            path("M70,20 C88,20 88,46 64,50", fill="none", stroke=OUTLINE, stroke_width=10, stroke_linecap="round"),
            path("M26,20 C8,20 8,46 32,50", fill="none", stroke=GOLD, stroke_width=4, stroke_linecap="round"),
            path("M70,20 C88,20 88,46 64,50", fill="none", stroke=GOLD, stroke_width=4, stroke_linecap="round"),
            rect(40, 60, 16, 16, fill=OUTLINE), rect(43, 60, 10, 14, fill=GOLD_SHADE),
            rect(24, 74, 48, 18, 4, fill=OUTLINE), rect(28, 78, 40, 10, 2, fill=GOLD_SHADE),
            path(cup, fill=GOLD, stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"),
            path("M50,14 L70,14 L70,36 C70,52 62,61 50,62 Z", fill=GOLD_SHADE),
            path(cup, fill="none", stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"),
            rect(32, 20, 7, 26, 3.5, fill="#FFF3B0")]


def round_button(size, glass=True):
    c = size / 2
    if glass:
        return [circle(c, c, c - 2, fill=OUTLINE, fill_opacity=0.7),
                circle(c, c, c - 10, fill="none", stroke=WHITE, stroke_width=5, stroke_opacity=0.9)]
    return [circle(c, c, c - 2, fill=OUTLINE), circle(c, c - 3, c - 8, fill=BACKDROP)]


def pause():
    return round_button(160) + [rect(54, 46, 18, 68, 6, fill=WHITE), rect(88, 46, 18, 68, 6, fill=WHITE)]


def close():
    out = round_button(128, glass=False)
    for a, b in (((42, 39), (86, 83)), ((86, 39), (42, 83))):
        out.append(polyline([a, b], stroke=WHITE, stroke_width=14, stroke_linecap="round"))
    return out


def goal_track():
    pts = star_points(64, 68, 58, 25)
    half = [(64, 68)] + pts[0:6]
    return [poly(pts, fill=GOLD), poly(half, fill=GOLD_SHADE),
            poly(pts, fill="none", stroke=OUTLINE, stroke_width=7, stroke_linejoin="round"),
            poly(star_points(56, 54, 12, 5), fill="#FFF3B0")]


def goal_gen_track():
    c, r = 64, 58
    horizon = 62
    # The disc split at the horizon into sky above and meadow below, each a circle segment.
    dx = math.sqrt(r * r - (horizon - c) ** 2)
    sky = f"M{num(c - dx)},{horizon} A{r},{r} 0 0,1 {num(c + dx)},{horizon} Z"
    ground = f"M{num(c - dx)},{horizon} A{r},{r} 0 1,0 {num(c + dx)},{horizon} Z"
    # A road winding from the bottom of the disc to a point on the horizon, narrowing
    # with distance.
    # (Measured across, as a road in perspective narrows.)
    centre, edges = [], ([], [])
    for i in range(25):
        t = i / 24
        x, y = c + 12 * (1 - t) * math.sin(2 * math.pi * t), horizon + 48 * (1 - t) ** 1.3
        half = 17 * (1 - t) + 1
        centre.append((x, y))
        edges[0].append((x - half, y))
        edges[1].append((x + half, y))
    out = [circle(c, c, r + 4, fill=OUTLINE), path(sky, fill="#8ED1FC"), path(ground, fill=GREEN),
           path(f"M{num(c - dx)},{horizon} L{num(c + dx)},{horizon}", stroke=GREEN_SHADE, stroke_width=3),
           poly(edges[0] + edges[1][::-1], fill="#6F7F96", stroke=OUTLINE, stroke_width=3, stroke_linejoin="round"),
           polyline(centre[:18], fill="none", stroke=WHITE, stroke_width=2.5, stroke_dasharray="6 5")]
    # An infinity sign above the horizon.
    loop = [(64 + 30 * math.cos(t) / (1 + math.sin(t) ** 2), 36 + 30 * math.sin(t) * math.cos(t) / (1 + math.sin(t) ** 2))
            for t in (2 * math.pi * i / 72 for i in range(73))]
    out.append(polyline(loop, fill="none", stroke=OUTLINE, stroke_width=15, stroke_linejoin="round"))
    out.append(polyline(loop, fill="none", stroke=ACCENT, stroke_width=8, stroke_linejoin="round"))
    return out


def spin(clockwise):
    line, head = arrow_arc(80, 80, 58, -50, 215, 38, 29)
    if not clockwise:
        line, head = mirror(line, 160), mirror(head, 160)
    out = [polyline(line, fill="none", stroke=OUTLINE, stroke_width=26, stroke_linecap="round", stroke_linejoin="round"),
           poly(head, fill=OUTLINE, stroke=OUTLINE, stroke_width=12, stroke_linejoin="round"),
           polyline(line, fill="none", stroke=ACCENT, stroke_width=15, stroke_linecap="round", stroke_linejoin="round"),
           poly(head, fill=ACCENT, stroke=ACCENT, stroke_width=2, stroke_linejoin="round")]
    out += car(44, 60, 72, 42, OUTLINE, stroke=3, window_fill=WHITE, hub="#9AA5B1")
    return out


# ---------------------------------------------------------------------------------------
# The sheet

def regions(root):
    """Every region in the order the sidecar lists them: name, width, height, markup."""
    return [
        ("Gas", 256, 256, gas(False)), ("GasPressed", 256, 256, gas(True)),
        ("Brake", 256, 256, brake(False)), ("BrakePressed", 256, 256, brake(True)),
        ("TurnForward", 256, 256, turn(False, True)), ("TurnForwardPressed", 256, 256, turn(True, True)),
        ("TurnBack", 256, 256, turn(False, False)), ("TurnBackPressed", 256, 256, turn(True, False)),
        ("PedalPointer", 192, 192, pedal_pointer()),
        ("Panel", 192, 128, panel()), ("MessagePanel", 512, 160, message_panel()),
        ("HintPanel", 256, 256, hint_panel()), ("KeyCap", 96, 96, key_cap()), ("White", 32, 32, white()),
        ("Gauge", 320, 128, gauge()), ("GaugeFill", 256, 32, gauge_fill()),
        ("DistanceLine", 512, 40, distance_line()), ("DistanceFill", 512, 40, distance_fill()),
        ("StartPoint", 64, 64, start_point()), ("FinishPoint", 96, 96, finish_point()),
        ("FinishPointCompleted", 96, 96, finish_point_completed()), ("CarMarker", 128, 80, car_marker()),
        ("Coin", 128, 128, track_object(root, "Coin", 128)),
        ("Collectable", 128, 128, track_object(root, "Collectable", 128)),
        ("Clock", 96, 96, clock()), ("Trophy", 96, 96, trophy()), ("Pause", 160, 160, pause()),
        ("Close", 128, 128, close()), ("GoalTrack", 128, 128, goal_track()),
        ("GoalGenTrack", 128, 128, goal_gen_track()),
        ("SpinForward", 160, 160, spin(True)), ("SpinBack", 160, 160, spin(False)),
    ]


def pack(sizes, width):
    """Shelf packing, tallest first (ties keep their order): each shelf is as tall as its
    first region. Returns the top-left corner of each region and the sheet's height."""
    order = sorted(range(len(sizes)), key=lambda i: -sizes[i][1])
    places = [None] * len(sizes)
    x, y, shelf = PAD, PAD, 0
    for i in order:
        w, h = sizes[i]
        if x + w + PAD > width and x > PAD:
            x, y, shelf = PAD, y + shelf + PAD, 0
        places[i] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    return places, y + shelf + PAD


def best_pack(sizes):
    """The sheet width, up to MAX_WIDTH, whose packing has the shortest longest side: the
    renderer caps an SVG's longest side, so a square-ish sheet keeps its detail longest."""
    best = None
    for width in range(max(w for w, _ in sizes) + 2 * PAD, MAX_WIDTH + 1, 16):
        places, height = pack(sizes, width)
        used = max(x + w for (x, _), (w, _) in zip(places, sizes)) + PAD
        key = (max(used, height), used * height)
        if best is None or key < best[0]:
            best = (key, places, used, height)
    return best[1], best[2], best[3]


def write_packed_sheet(root, folder, art, about, script):
    """Packs `art` (name, width, height, markup) onto one sheet and writes `folder`/Sheet.svg
    and its sidecar Sheet.json under content/resources; `about` opens the SVG's comment."""
    places, width, height = best_pack([(w, h) for _, w, h, _ in art])
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
           f"<!-- {about} on one sheet. Generated by tools/art/{script} from its drawings:"
           " edit the script and run it again, not this file. Regions are listed in Sheet.json. -->",
           "<defs>"]
    svg += [f'<clipPath id="cell-{name}"><rect x="0" y="0" width="{w}" height="{h}"/></clipPath>' for name, w, h, _ in art]
    svg.append("</defs>")
    for (name, w, h, markup), (x, y) in zip(art, places):
        svg.append(f'<g id="{name}" transform="translate({x},{y})"><g clip-path="url(#cell-{name})">')
        svg += markup
        svg.append("</g></g>")
    svg.append("</svg>")
    out = os.path.join(root, "content/resources", folder)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Sheet.svg"), "w", encoding="utf-8") as f:
        f.write("\n".join(svg) + "\n")
    lines = [f'  {json.dumps(name)}: [{x}, {y}, {w}, {h}]' for (name, w, h, _), (x, y) in zip(art, places)]
    with open(os.path.join(out, "Sheet.json"), "w", encoding="utf-8") as f:
        f.write('{"size": [%d, %d], "regions": {\n' % (width, height) + ",\n".join(lines) + "\n}}\n")
    print(f"{folder}/Sheet: {width}x{height}, {len(art)} regions")


def write_sheet(root):
    write_packed_sheet(root, "UI/HUD", regions(root), "The race HUD's pictures", "make_hud_sheet.py")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_hud_sheet.py REPO_ROOT")
    write_sheet(sys.argv[1])
