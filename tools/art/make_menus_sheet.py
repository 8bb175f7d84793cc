#!/usr/bin/env python3
"""Draws every picture of the lobby's windows (the lobby and its tab bar, the tracks list,
settings, daily rewards, the collectables chest, the coin give-out and the store) and packs
them onto one sheet, so each of those windows draws from a single texture.

Usage: python3 tools/art/make_menus_sheet.py REPO_ROOT
Writes content/resources/UI/Menus/Sheet.svg and its sidecar Sheet.json, in the HUD sheet's
format and with its packing, padding and markup helpers (make_hud_sheet.py), and with the
result windows' plates and stars (make_results_sheet.py), so the lobby shares the race's
palette and outline. Both outputs are generated: edit the drawings here and run it again
rather than editing the outputs.

Each drawing works in its region's own coordinates (0..w, 0..h) and must stay inside them
(the game's rasteriser ignores clip paths, masks and filters). A nine-slice region keeps its
corners and any detail inside its borders, so that the columns between its left and right
borders are alike, and so are the rows between its top and bottom borders. Pictograms are
white only, so an image's colour tints them; PackTitle is white for the same reason."""
import math, os, sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_hud_sheet as hud
import make_results_sheet as results
from make_hud_sheet import (ACCENT, ACCENT_SHADE, BACKDROP, GOLD, GOLD_SHADE, GREEN, GREEN_SHADE, OUTLINE, WHITE,
                            circle, path, poly, polyline, rect, rounded_poly, star_points)
from make_results_sheet import BLUE, BLUE_SHADE, GOLD_LIGHT, RED, STEEL

SLATE = "#3A4A66"       # a plate at rest on the dark backdrop
GREY = "#8A94A3"        # a locked plate
GREY_SHADE = "#66707F"
WOOD = "#A0673A"
WOOD_SHADE = "#7A4A26"
WOOD_DARK = "#5A361C"


def plate(w, h, r, face, shade, lip=13, highlight=0.3, inset=None):
    """A raised button plate: the dark outline, its shade as the lower lip and the face
    above it, with a light streak along the top. `inset` keeps the streak `inset` px from
    the sides, which must lie inside the plate's left and right borders. The face's corners
    are tighter than the outline's, so they end above the bottom border."""
    inset = r if inset is None else inset
    out = [rect(0, 0, w, h, r, fill=OUTLINE),
           rect(5, 5, w - 10, h - 10, r - 5, fill=shade),
           rect(5, 5, w - 10, h - 10 - lip, r - 10, fill=face)]
    if highlight:
        out.append(rect(inset, 13, w - 2 * inset, 10, 5, fill=WHITE, fill_opacity=highlight))
    return out


def group(markup, transform):
    return [f'<g transform="{transform}">'] + markup + ["</g>"]


def radial(gid, stops):
    """A radial gradient over its shape's box; `stops` are (offset, colour, opacity).
    Written ahead of the shapes that use it, so every reader has met it by then."""
    body = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<defs><radialGradient id="{gid}">{body}</radialGradient></defs>'


# ---------------------------------------------------------------------------------------
# The tab bar (320 x 128 plates, borders 48; 96 x 96 white pictograms)

def tab(face, shade, pressed=False):
    if pressed:
        # Pushed in: no lip below, the face sits low and its streak is gone.
        return [rect(0, 0, 320, 128, 40, fill=OUTLINE),
                rect(5, 5, 310, 118, 35, fill="#A86400"),
                rect(5, 11, 310, 112, 35, fill=face)]
    return plate(320, 128, 40, face, shade, inset=44)


def icon_garage():
    door = [rect(30, 50, 36, 8, 2, fill=WHITE), rect(30, 62, 36, 8, 2, fill=WHITE), rect(30, 74, 36, 8, 2, fill=WHITE)]
    return [polyline([(10, 40), (48, 12), (86, 40)], fill="none", stroke=WHITE, stroke_width=11,
                     stroke_linecap="round", stroke_linejoin="round"),
            rect(16, 38, 10, 48, 3, fill=WHITE), rect(70, 38, 10, 48, 3, fill=WHITE),
            rect(16, 38, 64, 8, 3, fill=WHITE)] + door


def icon_race():
    """A chequered flag: white squares and holes inside a white rim, on a pole."""
    out = [rect(12, 8, 9, 82, 4, fill=WHITE)]
    x0, y0, cell = 21, 12, 14
    out.append(rect(x0, y0, cell * 4 + 4, cell * 3 + 4, 4, fill="none", stroke=WHITE, stroke_width=4))
    for row in range(3):
        for col in range(4):
            if (row + col) % 2 == 0:
                out.append(rect(x0 + 2 + col * cell, y0 + 2 + row * cell, cell, cell, fill=WHITE))
    return out


def icon_levels():
    out = []
    for row in range(2):
        for col in range(2):
            out.append(rect(12 + col * 38, 12 + row * 38, 34, 34, 8, fill=WHITE))
    return out


def lock_shape(cx, top, scale, colour):
    """A padlock: its shackle and a body with the keyhole cut through."""
    s = scale
    body = (f"M{cx - 30 * s},{top + 34 * s} h{60 * s} v{46 * s} h{-60 * s} Z "
            f"M{cx - 5 * s},{top + 68 * s} h{10 * s} v{-10 * s} a{8 * s},{8 * s} 0 1,0 {-10 * s},0 Z")
    shackle = hud.arc_points(cx, top + 34 * s, 20 * s, 180, 360, 24)
    return [polyline(shackle, fill="none", stroke=colour, stroke_width=10 * s, stroke_linecap="round"),
            path(body, fill=colour, fill_rule="evenodd")]


def icon_lock():
    return lock_shape(48, 4, 1.0, WHITE)


# ---------------------------------------------------------------------------------------
# The lobby

def arrow_button(right):
    head = [(50, 38), (84, 62), (50, 86)] if right else [(78, 38), (44, 62), (78, 86)]
    return results.round_plate() + [path(rounded_poly(head, 8), fill=OUTLINE, transform="translate(0,4)"),
                                    path(rounded_poly(head, 8), fill=WHITE)]


def gear_path(cx, cy, outer, inner, hole, teeth=8):
    """A cog's outline with its hole, for an even-odd fill."""
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * (i - 0.5) / (teeth * 4)
        r = outer if (i % 4) in (0, 1) else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = rounded_poly(pts, 3)
    return d + f" M{cx + hole},{cy} a{hole},{hole} 0 1,0 {-2 * hole},0 a{hole},{hole} 0 1,0 {2 * hole},0 Z"


def icon_settings():
    return [path(gear_path(48, 48, 42, 31, 13), fill=WHITE, fill_rule="evenodd")]


def icon_shop():
    basket = [(22, 26), (86, 26), (76, 60), (30, 60)]
    return [polyline([(6, 14), (18, 14), (32, 66), (78, 66)], fill="none", stroke=WHITE, stroke_width=8,
                     stroke_linecap="round", stroke_linejoin="round"),
            path(rounded_poly(basket, 5), fill=WHITE),
            circle(36, 80, 8, fill=WHITE), circle(72, 80, 8, fill=WHITE)]


def icon_plus():
    return [rect(26, 8, 12, 48, 6, fill=WHITE), rect(8, 26, 48, 12, 6, fill=WHITE)]


def start_plate():
    return plate(512, 192, 64, GREEN, GREEN_SHADE, lip=18, highlight=0.35, inset=68)


def counter_plate():
    return [rect(0, 0, 320, 96, 48, fill=OUTLINE, fill_opacity=0.75),
            rect(3, 3, 314, 90, 45, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.2)]


def podium():
    """A round stand seen a little from above: the lit top, the side and its shadow."""
    return [path("M28,40 L28,66 A292,24 0 0,0 612,66 L612,40 Z", fill=OUTLINE, fill_opacity=0.25,
                 transform="translate(0,6)"),
            path("M24,38 L24,62 A296,26 0 0,0 616,62 L616,38 Z", fill=OUTLINE),
            path("M30,38 L30,60 A290,22 0 0,0 610,60 L610,38 Z", fill="#6F7F96"),
            path("M30,52 L30,60 A290,22 0 0,0 610,60 L610,52 A290,22 0 0,1 30,52 Z", fill="#56657C"),
            hud.path("M20,36 A300,26 0 0,1 620,36 A300,26 0 0,1 20,36 Z", fill=OUTLINE),
            hud.path("M26,36 A294,21 0 0,1 614,36 A294,21 0 0,1 26,36 Z", fill="#C9D6E8"),
            hud.path("M80,36 A240,14 0 0,1 560,36 A240,14 0 0,1 80,36 Z", fill="#DCE6F2")]


def name_band():
    """A dark plate for the car's name in white, on an accent lip."""
    return [rect(0, 0, 512, 96, 32, fill=OUTLINE),
            rect(4, 4, 504, 88, 28, fill=ACCENT_SHADE),
            rect(4, 4, 504, 80, 28, fill=BACKDROP),
            rect(36, 12, 440, 6, 3, fill=WHITE, fill_opacity=0.2)]


def buy_plate():
    return plate(320, 128, 40, BLUE, BLUE_SHADE, inset=44)


def banner_strip():
    return [rect(0, 0, 512, 96, 12, fill=OUTLINE),
            rect(4, 4, 504, 88, 8, fill=ACCENT_SHADE),
            rect(4, 4, 504, 82, 8, fill=ACCENT),
            rect(14, 9, 484, 4, 2, fill="#FFD27A")]


# ---------------------------------------------------------------------------------------
# The tracks list

def tile(rim, face, inner, inner_rim=None):
    out = [rect(0, 0, 224, 224, 44, fill=OUTLINE),
           rect(6, 6, 212, 212, 38, fill=rim),
           rect(6, 6, 212, 200, 38, fill=face),
           rect(18, 18, 188, 176, 24, fill=inner)]
    if inner_rim:
        out.append(rect(18, 18, 188, 176, 24, fill="none", stroke=inner_rim, stroke_width=4))
    return out


def tile_unlocked():
    return tile("#9FC3DD", "#D6F0FF", WHITE)


def tile_completed():
    return tile(GREEN_SHADE, GREEN, "#E4F6E7", "#A7E3AE")


def tile_locked():
    return tile("#4E5766", "#66707F", "#A9B2BF")


def pack_title():
    return [rect(0, 0, 512, 96, 32, fill=WHITE, fill_opacity=0.6),
            rect(6, 6, 500, 84, 26, fill=WHITE)]


def scroll_back():
    return [rect(0, 0, 256, 256, 48, fill=OUTLINE, fill_opacity=0.6),
            rect(3, 3, 250, 250, 45, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.15)]


def small_star(full):
    return group(results.star_full() if full else results.star_empty(), "scale(0.4)")


# ---------------------------------------------------------------------------------------
# Settings

def switch(on):
    face, shade = (GREEN, GREEN_SHADE) if on else (STEEL, "#7C8794")
    knob = 144 if on else 48
    out = [rect(2, 6, 188, 84, 42, fill=OUTLINE),
           rect(7, 11, 178, 74, 37, fill=shade),
           rect(7, 11, 178, 68, 34, fill=face)]
    # A mark beside the knob, so the state reads without its colour: a bar when on, a ring when off.
    if on:
        out.append(rect(52, 32, 10, 32, 5, fill=WHITE))
    else:
        out.append(circle(136, 48, 14, fill="none", stroke=WHITE, stroke_width=7))
    out += [circle(knob, 50, 36, fill=OUTLINE, fill_opacity=0.35),
            circle(knob, 48, 34, fill=OUTLINE), circle(knob, 48, 29, fill="#DCE3EC"), circle(knob, 45, 26, fill=WHITE)]
    return out


def language_plate():
    return [rect(0, 0, 384, 96, 28, fill="#C3CCD9"),
            rect(4, 4, 376, 88, 24, fill="#DCE3EC"),
            rect(4, 4, 376, 82, 24, fill="#F1F4F8")]


# ---------------------------------------------------------------------------------------
# Daily rewards (256 x 320 plates, borders 64)

def day_plate(face, header, header_shade, ring=None):
    band = lambda h: f"M5,{h} L5,36 A31,31 0 0,1 36,5 L220,5 A31,31 0 0,1 251,36 L251,{h} Z"
    out = [rect(0, 0, 256, 320, 36, fill=OUTLINE),
           rect(5, 5, 246, 310, 31, fill="#B8C3D1"),
           rect(5, 5, 246, 300, 31, fill=face),
           path(band(58), fill=header_shade), path(band(52), fill=header)]
    if ring:
        out.append(rect(11, 11, 234, 288, 26, fill="none", stroke=ring, stroke_width=6))
    return out


def coin(cx, cy, r):
    """The track's coin, flat and round, at any size."""
    k = r / 58
    return group([circle(64, 64, 58, fill=OUTLINE), circle(64, 64, 53, fill=ACCENT_SHADE),
                  circle(60, 60, 49, fill=ACCENT), circle(64, 64, 36, fill="none", stroke=ACCENT_SHADE, stroke_width=6),
                  path("M52 40 h20 v48 h-12 v-36 h-8 z", fill=ACCENT_SHADE),
                  path("M50 38 h20 v48 h-12 v-36 h-8 z", fill=GOLD)],
                 f"translate({hud.num(cx - 64 * k)},{hud.num(cy - 64 * k)}) scale({hud.num(k)})")


def flat_coin(cx, cy, rx, ry, depth):
    """A coin lying flat, seen from the side: its edge below and its face on top."""
    return [path(f"M{cx - rx},{cy} L{cx - rx},{cy + depth} A{rx},{ry} 0 0,0 {cx + rx},{cy + depth} "
                 f"L{cx + rx},{cy} Z", fill=ACCENT_SHADE, stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"),
            hud.path(f"M{cx - rx},{cy} A{rx},{ry} 0 0,1 {cx + rx},{cy} A{rx},{ry} 0 0,1 {cx - rx},{cy} Z",
                     fill=ACCENT, stroke=OUTLINE, stroke_width=5),
            hud.path(f"M{cx - rx * 0.6},{cy} A{rx * 0.6},{ry * 0.6} 0 0,1 {cx + rx * 0.6},{cy} "
                     f"A{rx * 0.6},{ry * 0.6} 0 0,1 {cx - rx * 0.6},{cy} Z", fill="none", stroke=ACCENT_SHADE,
                     stroke_width=4)]


def coin_stack():
    out = []
    for i, (cx, cy) in enumerate(((80, 116), (74, 92), (84, 68))):
        out += flat_coin(cx, cy, 52, 17, 16)
    out += coin(112, 54, 34)
    return out


def gift():
    return [rect(22, 70, 116, 78, 8, fill=OUTLINE), rect(27, 75, 106, 68, 5, fill="#B52D38"),
            rect(27, 75, 106, 58, 5, fill=RED),
            rect(12, 46, 136, 32, 8, fill=OUTLINE), rect(17, 51, 126, 22, 5, fill="#F05A66"),
            rect(68, 46, 24, 102, 3, fill=OUTLINE), rect(72, 50, 16, 94, 2, fill=GOLD),
            rect(84, 50, 4, 94, fill=GOLD_SHADE),
            # The bow: two loops and the knot.
            path("M80,46 C60,14 30,22 42,40 C48,48 64,48 80,46 Z", fill=GOLD, stroke=OUTLINE, stroke_width=5,
                 stroke_linejoin="round"),
            path("M80,46 C100,14 130,22 118,40 C112,48 96,48 80,46 Z", fill=GOLD, stroke=OUTLINE, stroke_width=5,
                 stroke_linejoin="round"),
            circle(80, 45, 10, fill=GOLD_SHADE, stroke=OUTLINE, stroke_width=5),
            rect(34, 82, 10, 30, 5, fill=WHITE, fill_opacity=0.35)]


def taken_tick():
    return [circle(48, 48, 44, fill=OUTLINE), circle(48, 48, 38, fill=GREEN_SHADE), circle(48, 45, 35, fill=GREEN),
            polyline([(28, 49), (42, 63), (68, 35)], fill="none", stroke=WHITE, stroke_width=12,
                     stroke_linecap="round", stroke_linejoin="round")]


# ---------------------------------------------------------------------------------------
# The collectables chest

def chest_body():
    """The box below the lid: planks, gold bands at both ends and its outline."""
    return [rect(26, 120, 204, 112, 12, fill=OUTLINE),
            rect(32, 126, 192, 100, 7, fill=WOOD),
            rect(32, 200, 192, 26, 7, fill=WOOD_SHADE),
            polyline([(32, 162), (224, 162)], stroke=WOOD_DARK, stroke_width=4),
            polyline([(32, 196), (224, 196)], stroke=WOOD_DARK, stroke_width=4),
            rect(46, 122, 24, 108, 3, fill=OUTLINE), rect(50, 126, 16, 100, fill=GOLD),
            rect(186, 122, 24, 108, 3, fill=OUTLINE), rect(190, 126, 16, 100, fill=GOLD),
            rect(60, 126, 6, 100, fill=GOLD_SHADE), rect(200, 126, 6, 100, fill=GOLD_SHADE)]


def chest_closed():
    lid = "M26,124 L26,86 C26,46 72,34 128,34 C184,34 230,46 230,86 L230,124 Z"
    out = chest_body()
    out += [path(lid, fill=OUTLINE),
            path("M32,118 L32,87 C32,52 74,40 128,40 C182,40 224,52 224,87 L224,118 Z", fill=WOOD),
            path("M32,118 L32,104 L224,104 L224,118 Z", fill=WOOD_SHADE),
            path("M46,120 L46,52 Q58,44 70,42 L70,120 Z", fill=OUTLINE),
            path("M50,116 L50,55 Q58,48 66,46 L66,116 Z", fill=GOLD),
            path("M210,120 L210,52 Q198,44 186,42 L186,120 Z", fill=OUTLINE),
            path("M206,116 L206,55 Q198,48 190,46 L190,116 Z", fill=GOLD),
            path("M80,58 C96,50 112,48 128,48", fill="none", stroke="#C98A55", stroke_width=6, stroke_linecap="round"),
            # The lock plate across the seam.
            rect(104, 100, 48, 56, 8, fill=OUTLINE), rect(109, 105, 38, 46, 5, fill=GOLD),
            rect(109, 140, 38, 11, 3, fill=GOLD_SHADE),
            path("M123,120 a5,5 0 1,1 10,0 l-2,3 l2,12 l-10,0 l2,-12 Z", fill=OUTLINE)]
    return out


def chest_opened():
    glow_id = "menus-chest-glow"
    inside = "M32,128 L48,104 L208,104 L224,128 Z"
    out = [radial(glow_id, [(0, GOLD_LIGHT, 1), (0.45, GOLD, 0.7), (1, GOLD, 0)]),
           # The lid stands open behind the box, its inside facing us.
           path("M40,108 L40,30 C40,14 80,6 128,6 C176,6 216,14 216,30 L216,108 Z", fill=OUTLINE),
           path("M46,104 L46,32 C46,20 84,12 128,12 C172,12 210,20 210,32 L210,104 Z", fill=WOOD_SHADE),
           path("M58,100 L58,36 C58,28 90,22 128,22 C166,22 198,28 198,36 L198,100 Z", fill=WOOD_DARK),
           rect(56, 26, 18, 80, 4, fill=GOLD_SHADE), rect(182, 26, 18, 80, 4, fill=GOLD_SHADE),
           circle(128, 96, 84, fill=f"url(#{glow_id})"),
           path(inside, fill=OUTLINE), path("M38,126 L52,108 L204,108 L218,126 Z", fill=WOOD_DARK)]
    out += coin(100, 112, 16) + coin(150, 108, 18) + coin(126, 104, 14)
    out += chest_body()
    out += [rect(104, 118, 48, 40, 8, fill=OUTLINE), rect(109, 123, 38, 30, 5, fill=GOLD),
            rect(109, 144, 38, 9, 3, fill=GOLD_SHADE)]
    return out


def gear(face, shade, hub):
    return [path(gear_path(48, 48, 44, 33, 14), fill=OUTLINE, fill_rule="evenodd"),
            path(gear_path(48, 48, 38, 27, 19), fill=shade, fill_rule="evenodd"),
            path(gear_path(47, 46, 36, 25, 19), fill=face, fill_rule="evenodd"),
            circle(48, 48, 19, fill="none", stroke=hub, stroke_width=5)]


def glow():
    gid = "menus-glow"
    return [radial(gid, [(0, GOLD_LIGHT, 1), (0.35, GOLD, 0.8), (1, GOLD, 0)]),
            circle(128, 128, 124, fill=f"url(#{gid})")]


# ---------------------------------------------------------------------------------------
# Give-out and store

def coin_burst():
    out = []
    for i in range(12):
        a = math.radians(i * 30)
        wide = math.radians(7)
        r0, r1 = 70, 124 if i % 2 == 0 else 104
        ray = [(128 + r0 * math.cos(a - wide), 128 + r0 * math.sin(a - wide)),
               (128 + r1 * math.cos(a), 128 + r1 * math.sin(a)),
               (128 + r0 * math.cos(a + wide), 128 + r0 * math.sin(a + wide))]
        out.append(poly(ray, fill=GOLD, stroke=ACCENT_SHADE, stroke_width=3, stroke_linejoin="round"))
    out += coin(128, 128, 80)
    out.append(hud.path("M86,92 A50,50 0 0,1 112,66", fill="none", stroke=WHITE, stroke_width=9,
                        stroke_linecap="round", stroke_opacity=0.6))
    return out


def icon_store():
    """A little shop front: a striped awning over a window and a door."""
    awning = [(14, 40), (146, 40), (154, 72), (6, 72)]
    out = [rect(22, 64, 116, 84, 6, fill=OUTLINE), rect(28, 68, 104, 76, 3, fill="#F1F4F8"),
           rect(28, 130, 104, 14, 3, fill="#DCE3EC"),
           rect(40, 82, 44, 36, 4, fill=OUTLINE), rect(45, 87, 34, 26, 2, fill="#8ED1FC"),
           polyline([(51, 108), (73, 92)], stroke=WHITE, stroke_width=4, stroke_linecap="round"),
           rect(94, 82, 32, 66, 4, fill=OUTLINE), rect(99, 87, 22, 61, 2, fill=BLUE),
           circle(115, 118, 3, fill=GOLD),
           rect(16, 12, 128, 32, 8, fill=OUTLINE), rect(21, 17, 118, 22, 5, fill=BLUE_SHADE)]
    out.append(poly(awning, fill=OUTLINE, stroke=OUTLINE, stroke_width=8, stroke_linejoin="round"))
    stripes = 6
    for i in range(stripes):
        t0, t1 = i / stripes, (i + 1) / stripes
        top = lambda t: 14 + 132 * t
        bottom = lambda t: 6 + 148 * t
        out.append(poly([(top(t0), 40), (top(t1), 40), (bottom(t1), 72), (bottom(t0), 72)],
                        fill=RED if i % 2 == 0 else WHITE))
    for i in range(stripes):
        cx = 6 + 148 * (i + 0.5) / stripes
        out.append(path(f"M{hud.num(cx - 12.33)},72 A12.33,10 0 0,0 {hud.num(cx + 12.33)},72 Z",
                        fill=RED if i % 2 == 0 else WHITE, stroke=OUTLINE, stroke_width=4, stroke_linejoin="round"))
    return out


# ---------------------------------------------------------------------------------------
# Focus

def focus_frame():
    """A bright rounded outline, clear inside, that stretches around whatever has focus."""
    return [rect(1, 1, 126, 126, 30, fill="none", stroke=OUTLINE, stroke_width=2),
            rect(7, 7, 114, 114, 24, fill="none", stroke=GOLD, stroke_width=10),
            rect(13, 13, 102, 102, 18, fill="none", stroke=OUTLINE, stroke_width=2)]


# ---------------------------------------------------------------------------------------
# The sheet

def regions():
    """Every region in the order the sidecar lists them: name, width, height, markup."""
    return [
        ("TabActive", 320, 128, tab(ACCENT, ACCENT_SHADE)), ("TabInactive", 320, 128, tab(SLATE, BACKDROP)),
        ("TabSelected", 320, 128, tab(ACCENT_SHADE, None, pressed=True)),
        ("TabLocked", 320, 128, tab(GREY, GREY_SHADE)),
        ("IconGarage", 96, 96, icon_garage()), ("IconRace", 96, 96, icon_race()),
        ("IconLevels", 96, 96, icon_levels()), ("IconLock", 96, 96, icon_lock()),
        ("ArrowLeft", 128, 128, arrow_button(False)), ("ArrowRight", 128, 128, arrow_button(True)),
        ("IconSettings", 96, 96, icon_settings()), ("IconShop", 96, 96, icon_shop()),
        ("IconPlus", 64, 64, icon_plus()),
        ("StartPlate", 512, 192, start_plate()), ("CounterPlate", 320, 96, counter_plate()),
        ("Podium", 640, 96, podium()), ("NameBand", 512, 96, name_band()),
        ("BuyPlate", 320, 128, buy_plate()), ("BannerStrip", 512, 96, banner_strip()),
        ("TileUnlocked", 224, 224, tile_unlocked()), ("TileCompleted", 224, 224, tile_completed()),
        ("TileLocked", 224, 224, tile_locked()),
        ("PackTitle", 512, 96, pack_title()), ("ScrollBack", 256, 256, scroll_back()),
        ("StarSmallFull", 64, 64, small_star(True)), ("StarSmallEmpty", 64, 64, small_star(False)),
        ("SwitchOn", 192, 96, switch(True)), ("SwitchOff", 192, 96, switch(False)),
        ("LanguagePlate", 384, 96, language_plate()),
        ("DayPlate", 256, 320, day_plate("#F1F4F8", BLUE, BLUE_SHADE)),
        ("DayPlateToday", 256, 320, day_plate(WHITE, ACCENT, ACCENT_SHADE, ring=ACCENT)),
        ("DayPlateTaken", 256, 320, day_plate("#DCE3EC", STEEL, "#7C8794")),
        ("DayPlateExtra", 256, 320, day_plate("#FFF8E1", GOLD, GOLD_SHADE, ring=GOLD)),
        ("CoinStack", 160, 160, coin_stack()), ("Gift", 160, 160, gift()), ("TakenTick", 96, 96, taken_tick()),
        ("ChestClosed", 256, 256, chest_closed()), ("ChestOpened", 256, 256, chest_opened()),
        ("Gear", 96, 96, gear(GOLD, GOLD_SHADE, GOLD_SHADE)), ("GearUsed", 96, 96, gear("#A9B2BF", "#7C8794", "#7C8794")),
        ("Glow", 256, 256, glow()),
        ("CoinBurst", 256, 256, coin_burst()), ("IconStore", 160, 160, icon_store()),
        ("FocusFrame", 128, 128, focus_frame()),
    ]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_menus_sheet.py REPO_ROOT")
    hud.write_packed_sheet(sys.argv[1], "UI/Menus", regions(), "The lobby windows' pictures", "make_menus_sheet.py")
