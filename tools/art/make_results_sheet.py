#!/usr/bin/env python3
"""Draws every picture of the in-race result windows (pause, checkpoint, win) and of the
track info windows, and packs them onto one sheet, so each of those windows draws from a
single texture.

Usage: python3 tools/art/make_results_sheet.py REPO_ROOT
Writes content/resources/UI/Results/Sheet.svg and its sidecar Sheet.json, in the HUD
sheet's format and with its packing, padding and markup helpers (make_hud_sheet.py), so
the windows share the HUD's palette and outline. Both outputs are generated: edit the
drawings here and run it again rather than editing the outputs.

Each drawing works in its region's own coordinates (0..w, 0..h) and must stay inside them
(the game's rasteriser ignores clip paths). A nine-slice region keeps its corners and any
detail inside its borders, so that the columns between its left and right borders are
alike, and so are the rows between its top and bottom borders."""
import math, os, sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_hud_sheet as hud
from make_hud_sheet import (ACCENT, ACCENT_SHADE, GOLD, GOLD_SHADE, GREEN, GREEN_SHADE, OUTLINE, WHITE,
                            arrow_arc, circle, path, poly, polyline, rect, rounded_poly, star_points)

BLUE = "#3FA7D6"
BLUE_SHADE = "#2A7FA8"
RED = "#E63946"
GOLD_LIGHT = "#FFF3B0"
STEEL = "#9AA5B1"


# ---------------------------------------------------------------------------------------
# Stars (160 x 160): one bold shape, so a full star and an empty one differ only in colour

def star(face, shade, highlight):
    pts = star_points(80, 86, 70, 34)
    right = [(80, 86)] + pts[0:6]
    out = [poly(pts, fill=face), poly(right, fill=shade),
           poly(pts, fill="none", stroke=OUTLINE, stroke_width=8, stroke_linejoin="round")]
    if highlight:
        out.append(poly(star_points(66, 66, 15, 6), fill=highlight))
    return out


def star_full():
    return star(GOLD, GOLD_SHADE, GOLD_LIGHT)


def star_empty():
    return star("#A9B6C8", "#95A3B8", None)


# ---------------------------------------------------------------------------------------
# Plates (nine-slices)

def card():
    # A soft shadow below the face: three widening layers, each faint.
    out = [rect(6 - 2 * i, 12 - 2 * i, 244 + 4 * i, 240 + 4 * i, 36 + 2 * i, fill=OUTLINE, fill_opacity=0.1)
           for i in range(3)]
    out += [rect(6, 4, 244, 240, 36, fill=OUTLINE),
            rect(12, 10, 232, 228, 30, fill=WHITE)]
    return out


def card_header():
    band = lambda h: f"M0,{h} L0,28 A28,28 0 0,1 28,0 L484,0 A28,28 0 0,1 512,28 L512,{h} Z"
    return [path(band(128), fill=ACCENT_SHADE), path(band(114), fill=ACCENT),
            rect(28, 10, 456, 10, 5, fill=WHITE, fill_opacity=0.35)]


def goal_plate(face, rim, edge):
    return [rect(2, 2, 252, 92, 24, fill=edge),
            rect(2, 2, 252, 86, 24, fill=face),
            rect(2, 2, 252, 92, 24, fill="none", stroke=rim, stroke_width=4)]


def goal_back():
    return goal_plate("#F1F4F8", "#C3CCD9", "#DCE3EC")


def goal_back_complete():
    return goal_plate("#E4F6E7", GREEN, "#BFE6C5")


def button(face, shade):
    return [rect(0, 0, 256, 128, 40, fill=OUTLINE),
            rect(5, 5, 246, 118, 35, fill=shade),
            rect(5, 5, 246, 105, 30, fill=face),
            rect(22, 12, 212, 12, 6, fill=WHITE, fill_opacity=0.3)]


def progress_back():
    return [rect(0, 0, 512, 48, 24, fill=OUTLINE),
            rect(5, 5, 502, 38, 19, fill="#3A465A"),
            rect(5, 5, 502, 10, 5, fill=OUTLINE, fill_opacity=0.5)]


def progress_fill():
    return [rect(5, 5, 502, 38, 19, fill=GREEN_SHADE),
            rect(5, 5, 502, 31, 19, fill=GREEN),
            rect(20, 10, 472, 9, 4.5, fill="#A7E3AE")]


def reward_panel():
    return [rect(0, 0, 256, 128, 36, fill=OUTLINE),
            rect(5, 5, 246, 118, 31, fill=GOLD_SHADE),
            rect(5, 5, 246, 112, 31, fill=GOLD),
            rect(14, 14, 228, 98, 22, fill="#FFF8E1")]


def ribbon():
    """A banner: the front band across the middle, and at each end a tail lower down,
    notched at its outer end and folded back behind the band. The tails and folds stay
    left of x 96 (and right of 672), the borders it stretches between."""
    out = []
    for flip in (False, True):
        fx = (lambda x: 768 - x) if flip else (lambda x: x)
        tail = [(fx(8), 44), (fx(90), 44), (fx(90), 144), (fx(8), 144), (fx(34), 94)]
        fold = [(fx(64), 118), (fx(90), 118), (fx(90), 144)]
        out.append(poly(tail, fill=ACCENT_SHADE, stroke=OUTLINE, stroke_width=6, stroke_linejoin="round"))
        out.append(poly(fold, fill="#A86400", stroke=OUTLINE, stroke_width=6, stroke_linejoin="round"))
    out += [rect(64, 16, 640, 102, fill=OUTLINE),
            rect(70, 22, 628, 90, fill=ACCENT_SHADE),
            rect(70, 22, 628, 78, fill=ACCENT),
            rect(70, 30, 628, 8, fill="#FFD27A")]
    return out


def round_plate():
    return [circle(64, 64, 62, fill=OUTLINE), circle(64, 64, 57, fill=BLUE_SHADE), circle(64, 59, 53, fill=BLUE),
            path("M26,50 A40,40 0 0,1 72,22", fill="none", stroke=WHITE, stroke_width=8,
                 stroke_linecap="round", stroke_opacity=0.35)]


def white():
    return [rect(0, 0, 32, 32, fill=WHITE)]


# ---------------------------------------------------------------------------------------
# Goal marks (96 x 96)

def goal_icon():
    return [circle(48, 48, 44, fill=OUTLINE), circle(48, 48, 38, fill=WHITE),
            circle(48, 48, 27, fill=ACCENT), circle(48, 48, 18, fill=WHITE), circle(48, 48, 9, fill=ACCENT),
            circle(48, 48, 38, fill="none", stroke=OUTLINE, stroke_width=3),
            circle(48, 48, 27, fill="none", stroke=OUTLINE, stroke_width=3),
            circle(48, 48, 18, fill="none", stroke=OUTLINE, stroke_width=3)]


def goal_complete_icon():
    return [circle(48, 48, 44, fill=OUTLINE), circle(48, 48, 38, fill=GREEN_SHADE), circle(48, 45, 35, fill=GREEN),
            polyline([(28, 49), (42, 63), (68, 35)], fill="none", stroke=WHITE, stroke_width=12,
                     stroke_linecap="round", stroke_linejoin="round")]


# ---------------------------------------------------------------------------------------
# Pictograms (96 x 96, white, so an Image's colour can tint them)

def icon_resume():
    return [path(rounded_poly([(30, 16), (82, 48), (30, 80)], 10), fill=WHITE)]


def icon_restart():
    line, head = arrow_arc(48, 50, 28, -30, 250, 26, 20)
    return [polyline(line, fill="none", stroke=WHITE, stroke_width=13, stroke_linecap="round", stroke_linejoin="round"),
            poly(head, fill=WHITE, stroke=WHITE, stroke_width=4, stroke_linejoin="round")]


def icon_lobby():
    walls = [(24, 44), (72, 44), (72, 84), (56, 84), (56, 62), (40, 62), (40, 84), (24, 84)]
    return [polyline([(12, 46), (48, 14), (84, 46)], fill="none", stroke=WHITE, stroke_width=13,
                     stroke_linecap="round", stroke_linejoin="round"),
            rect(64, 14, 11, 24, 3, fill=WHITE),
            path(rounded_poly(walls, 4), fill=WHITE)]


def icon_close():
    return [polyline([a, b], stroke=WHITE, stroke_width=16, stroke_linecap="round")
            for a, b in (((22, 22), (74, 74)), ((74, 22), (22, 74)))]


def icon_music():
    return [circle(28, 72, 13, fill=WHITE), circle(70, 64, 13, fill=WHITE),
            rect(33, 24, 8, 48, fill=WHITE), rect(75, 16, 8, 48, fill=WHITE),
            poly([(33, 20), (83, 10), (83, 26), (33, 36)], fill=WHITE, stroke=WHITE, stroke_width=4,
                 stroke_linejoin="round")]


def icon_sound():
    body = [(10, 36), (28, 36), (50, 16), (50, 80), (28, 60), (10, 60)]
    out = [path(rounded_poly(body, 5), fill=WHITE)]
    for r in (14, 28):
        out.append(polyline(hud.arc_points(50, 48, r, -45, 45, 16), fill="none", stroke=WHITE, stroke_width=8,
                            stroke_linecap="round"))
    return out


def icon_muted():
    slash = [(16, 80), (80, 16)]
    return [polyline(slash, stroke=OUTLINE, stroke_width=20, stroke_linecap="round"),
            polyline(slash, stroke=RED, stroke_width=11, stroke_linecap="round")]


# ---------------------------------------------------------------------------------------
# Glossary icons (96 x 96)

def scaled_track_object(root, name):
    """A track object's 128 px drawing at 96 px."""
    return ['<g transform="scale(0.75)">'] + hud.track_object(root, name, 128) + ["</g>"]


def hourglass():
    glass = "M26,18 L70,18 C70,40 54,42 54,48 C54,54 70,56 70,78 L26,78 C26,56 42,54 42,48 C42,42 26,40 26,18 Z"
    return [path(glass, fill="#D6F0FF"),
            path("M32,26 L64,26 C62,36 52,40 48,44 C44,40 34,36 32,26 Z", fill=GOLD),
            path("M30,76 C34,64 44,60 48,58 C52,60 62,64 66,76 Z", fill=GOLD_SHADE),
            rect(46, 44, 4, 18, 2, fill=GOLD_SHADE),
            path(glass, fill="none", stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"),
            rect(14, 6, 68, 14, 5, fill=OUTLINE), rect(18, 9, 60, 7, 3, fill=ACCENT),
            rect(14, 76, 68, 14, 5, fill=OUTLINE), rect(18, 79, 60, 7, 3, fill=ACCENT)]


def distance():
    arrow = [(6, 30), (24, 12), (24, 22), (72, 22), (72, 12), (90, 30), (72, 48), (72, 38), (24, 38), (24, 48)]
    return [rect(4, 56, 88, 34, 10, fill=OUTLINE), rect(8, 60, 80, 26, 7, fill="#6F7F96"),
            polyline([(14, 73), (82, 73)], stroke=WHITE, stroke_width=4, stroke_dasharray="10 8"),
            poly(arrow, fill=ACCENT, stroke=OUTLINE, stroke_width=5, stroke_linejoin="round")]


def checkpoint():
    cloth = "M24,12 C40,4 52,20 84,12 L84,52 C52,60 40,44 24,52 Z"
    return [rect(14, 6, 12, 86, 5, fill=OUTLINE), rect(17, 10, 6, 78, 3, fill=STEEL),
            rect(8, 82, 24, 10, 4, fill=OUTLINE),
            path(cloth, fill=BLUE),
            path("M24,40 C40,32 52,48 84,40 L84,52 C52,60 40,44 24,52 Z", fill=BLUE_SHADE),
            path(cloth, fill="none", stroke=OUTLINE, stroke_width=5, stroke_linejoin="round"),
            polyline([(42, 32), (51, 41), (68, 23)], fill="none", stroke=WHITE, stroke_width=7,
                     stroke_linecap="round", stroke_linejoin="round")]


# ---------------------------------------------------------------------------------------
# The sheet

def regions(root):
    """Every region in the order the sidecar lists them: name, width, height, markup."""
    return [
        ("StarFull", 160, 160, star_full()), ("StarEmpty", 160, 160, star_empty()),
        ("Card", 256, 256, card()), ("CardHeader", 512, 128, card_header()),
        ("GoalBack", 256, 96, goal_back()), ("GoalBackComplete", 256, 96, goal_back_complete()),
        ("GoalIcon", 96, 96, goal_icon()), ("GoalCompleteIcon", 96, 96, goal_complete_icon()),
        ("ButtonGreen", 256, 128, button(GREEN, GREEN_SHADE)),
        ("ButtonOrange", 256, 128, button(ACCENT, ACCENT_SHADE)),
        ("ButtonBlue", 256, 128, button(BLUE, BLUE_SHADE)),
        ("RoundButton", 128, 128, round_plate()),
        ("IconResume", 96, 96, icon_resume()), ("IconRestart", 96, 96, icon_restart()),
        ("IconLobby", 96, 96, icon_lobby()), ("IconClose", 96, 96, icon_close()),
        ("IconMusic", 96, 96, icon_music()), ("IconSound", 96, 96, icon_sound()),
        ("IconMuted", 96, 96, icon_muted()),
        ("Coin", 96, 96, scaled_track_object(root, "Coin")),
        ("Collectable", 96, 96, scaled_track_object(root, "Collectable")),
        ("Clock", 96, 96, hud.clock()), ("Trophy", 96, 96, hud.trophy()),
        ("Hourglass", 96, 96, hourglass()), ("Distance", 96, 96, distance()),
        ("Checkpoint", 96, 96, checkpoint()),
        ("ProgressBack", 512, 48, progress_back()), ("ProgressFill", 512, 48, progress_fill()),
        ("RewardPanel", 256, 128, reward_panel()), ("Ribbon", 768, 160, ribbon()),
        ("White", 32, 32, white()),
    ]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_results_sheet.py REPO_ROOT")
    hud.write_packed_sheet(sys.argv[1], "UI/Results", regions(sys.argv[1]), "The result windows' pictures",
                           "make_results_sheet.py")
