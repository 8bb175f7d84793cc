#!/usr/bin/env python3
"""Draws the garage's pictures (the car cards of each rarity in their locked, owned and
current looks, the current-car marker, the page backs and title plates of each rarity, the
question mark of an unknown legendary car and the badge of a secret one) and packs them onto
one sheet, so the garage draws its cards from a single texture.

Usage: python3 tools/art/make_garage_sheet.py REPO_ROOT
Writes content/resources/UI/Garage/Sheet.svg and its sidecar Sheet.json with the HUD
sheet's packing and markup helpers (make_hud_sheet.py). Both outputs are generated: edit
the drawings here and run it again rather than editing the outputs.

Each drawing stays inside its region (0..w, 0..h); a nine-slice region keeps its corners and
details inside its borders (cards and page backs 64, title plates 40), so the rows and
columns between the borders are alike. The rarity colours are those of the start scene's
rarity graphics."""
import os, sys

sys.dont_write_bytecode = True  # no __pycache__ beside the tools

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_hud_sheet as hud
from make_hud_sheet import GOLD, GOLD_SHADE, OUTLINE, WHITE, circle, path, poly, polyline, rect

# rarity: (name, colour, its shade, the face of an owned card)
RARITIES = [
    ("Simple", "#9AA5B1", "#6F7A86", "#EEF2F6"),
    ("Rare", "#3FA7D6", "#2A7FA8", "#E3F4FC"),
    ("Epic", "#9B5DE5", "#7040B0", "#F1E8FC"),
    ("Legendary", "#FFB627", "#D08A00", "#FFF4DC"),
    ("Secret", "#E63946", "#A8222D", "#2C3446"),
]
LOCKED_FACE = "#3A4A66"
LOCKED_INNER = "#66758E"


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


def card(rim, rim_shade, face, ring=None):
    """A 256 x 256 card: the outline, the rarity rim with its lip, the face; `ring` circles the
    face of the current car. The face's bottom band (below y 190) stays one colour, so the
    name reads on it."""
    out = [rect(0, 0, 256, 256, 44, fill=OUTLINE),
           rect(6, 6, 244, 244, 38, fill=rim_shade),
           rect(6, 6, 244, 234, 38, fill=rim),
           rect(20, 20, 216, 208, 26, fill=face)]
    if ring:
        out += [rect(20, 20, 216, 208, 26, fill="none", stroke=ring, stroke_width=8),
                rect(30, 30, 196, 188, 18, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.7)]
    return out


def card_locked(colour, shade):
    return card(mix(colour, LOCKED_FACE, 0.55), mix(shade, OUTLINE, 0.5), LOCKED_INNER)


def card_unlocked(colour, shade, face):
    return card(colour, shade, face)


def card_current(colour, shade, face):
    # A light face warms towards gold; the secret card's dark face towards its red.
    warm = GOLD if face > "#800000" else colour
    return card(colour, shade, mix(face, warm, 0.18), ring=GOLD)


def marker(colour, shade):
    """The current car's badge: a round plate in the rarity's colour with a white tick."""
    return [circle(48, 48, 46, fill=OUTLINE), circle(48, 50, 40, fill=shade), circle(48, 46, 40, fill=colour),
            polyline([(28, 48), (42, 62), (68, 34)], fill="none", stroke=OUTLINE, stroke_width=16,
                     stroke_linecap="round", stroke_linejoin="round"),
            polyline([(28, 48), (42, 62), (68, 34)], fill="none", stroke=WHITE, stroke_width=9,
                     stroke_linecap="round", stroke_linejoin="round")]


def page_back(colour):
    """A page's panel: a faint wash of the rarity colour inside a thin rim of it."""
    return [rect(0, 0, 256, 256, 48, fill=colour, fill_opacity=0.16),
            rect(3, 3, 250, 250, 45, fill="none", stroke=colour, stroke_width=4, stroke_opacity=0.7)]


def title_plate(colour, shade):
    """The band under a page's rarity name: the rarity colour over its shade, outlined."""
    return [rect(0, 0, 512, 96, 32, fill=OUTLINE),
            rect(5, 5, 502, 86, 27, fill=shade),
            rect(5, 5, 502, 78, 27, fill=colour),
            rect(32, 12, 448, 6, 3, fill=WHITE, fill_opacity=0.3)]


def name_band():
    """The strip behind a card's car name: dark glass, so white names read on every face."""
    return [rect(0, 0, 256, 64, 24, fill=OUTLINE, fill_opacity=0.72)]


def question():
    """A big question mark in gold with the dark outline, for a legendary car not yet owned."""
    d = ("M44,58 C44,30 66,16 88,16 C112,16 132,32 132,56 C132,76 118,86 106,94 C98,100 96,104 96,116 "
         "L96,124 L78,124 L78,112 C78,96 86,88 96,80 C106,72 112,66 112,56 C112,44 102,36 88,36 "
         "C74,36 64,46 64,58 Z")
    return [path(d, fill=OUTLINE, stroke=OUTLINE, stroke_width=14, stroke_linejoin="round"),
            circle(87, 150, 16, fill=OUTLINE),
            path(d, fill=GOLD, stroke=GOLD_SHADE, stroke_width=2, stroke_linejoin="round"),
            circle(87, 150, 11, fill=GOLD)]


def unlock_badge():
    """A secret car's badge: a padlock with a star on its body, 'secret, see how to unlock'."""
    shackle = hud.arc_points(80, 70, 30, 180, 360, 24)
    out = [polyline(shackle, fill="none", stroke=OUTLINE, stroke_width=22, stroke_linecap="round"),
           polyline(shackle, fill="none", stroke="#C9D2DD", stroke_width=12, stroke_linecap="round"),
           rect(28, 62, 104, 84, 16, fill=OUTLINE),
           rect(34, 68, 92, 72, 11, fill="#E63946"),
           rect(34, 68, 92, 12, 6, fill=WHITE, fill_opacity=0.25)]
    star = hud.star_points(80, 106, 28, 12)
    out += [poly(star, fill=OUTLINE, stroke=OUTLINE, stroke_width=8, stroke_linejoin="round"),
            poly(star, fill=GOLD)]
    return out


def buy_plate():
    """The garage's buy button: a green plate with its lip."""
    return [rect(0, 0, 320, 128, 40, fill=OUTLINE),
            rect(5, 5, 310, 118, 35, fill="#4FA85B"),
            rect(5, 5, 310, 105, 30, fill="#6BCB77"),
            rect(40, 13, 240, 10, 5, fill=WHITE, fill_opacity=0.3)]


def regions():
    """Every region in the order the sidecar lists them: name, width, height, markup."""
    out = []
    for name, colour, shade, face in RARITIES:
        out += [(f"CardLocked{name}", 256, 256, card_locked(colour, shade)),
                (f"CardUnlocked{name}", 256, 256, card_unlocked(colour, shade, face)),
                (f"CardCurrent{name}", 256, 256, card_current(colour, shade, face)),
                (f"Marker{name}", 96, 96, marker(colour, shade)),
                (f"PageBack{name}", 256, 256, page_back(colour)),
                (f"TitlePlate{name}", 512, 96, title_plate(colour, shade))]
    out += [("NameBand", 256, 64, name_band()), ("Question", 176, 176, question()),
            ("UnlockBadge", 160, 160, unlock_badge()), ("BuyPlate", 320, 128, buy_plate())]
    return out


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_garage_sheet.py REPO_ROOT")
    hud.write_packed_sheet(sys.argv[1], "UI/Garage", regions(), "The garage's pictures", "make_garage_sheet.py")
