#!/usr/bin/env python3
"""Writes the market's SVG art (assets/market/*.svg, assets/managers/*.svg).

The art is generated so that its fifteen workshop types, four looks each, share one construction,
one palette and one outline width. Item silhouettes taken from the game-icons set (CC BY 3.0) are
embedded from tools/art/game_icons.json (the few paths used, copied from the npm package
@iconify-json/game-icons); see assets/CREDITS.md.

Run from the repository root:  python3 tools/art/market_art.py
Only the standard library is used. SDL_image renders these files with nanosvg: no <text>, no <use>,
no clipping, so every shape is drawn out in full.
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARKET = os.path.join(ROOT, "assets", "market")
MANAGERS = os.path.join(ROOT, "assets", "managers")
ICONS = json.load(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_icons.json")))

# Palette shared with the background (assets/market/river_segment.svg) and the HUD.
INK = "#3b2a1e"  # outlines
WOOD_DARK = "#7a4e2d"
WOOD = "#9a6b3f"
WOOD_LIGHT = "#c98f52"
WOOD_PALE = "#e0b884"
GOLD = "#f2c94c"
GOLD_DARK = "#d9a621"
GOLD_PALE = "#fbe38e"
STONE = "#a89478"
STONE_DARK = "#8a765c"
STONE_PALE = "#d9cdb6"
GRASS = "#78b356"
LEAF = "#5f9e3f"
LEAF_LIGHT = "#8fcb6a"
WATER = "#3a86bf"
WATER_LIGHT = "#9fd3f0"
CLOTH_WHITE = "#f6efe0"
SKIN = ["#f1c9a5", "#d9a27a", "#a8714c"]

OUT = 5  # outline width at 100 px per unit

written = []


def svg(path, w, h, body, comment):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"  <!-- {comment} -->\n{body}</svg>\n")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    written.append(path)


def R(x, y, w, h, fill, rx=0, sw=OUT, stroke=INK, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
    r = f' rx="{rx}"' if rx else ""
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}"{r} fill="{fill}"{s}{extra}/>\n'


def C(cx, cy, r, fill, sw=OUT, stroke=INK, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
    return f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}{extra}/>\n'


def E(cx, cy, rx, ry, fill, sw=OUT, stroke=INK, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
    return f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"{s}{extra}/>\n'


def P(d, fill, sw=OUT, stroke=INK, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if sw else ""
    return f'  <path d="{d}" fill="{fill}"{s}{extra}/>\n'


def L(x1, y1, x2, y2, stroke=INK, sw=OUT, extra=""):
    return (f'  <line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linecap="round"{extra}/>\n')


def G(body, transform):
    return f'  <g transform="{transform}">\n{body}  </g>\n'


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def sparkle_path(cx, cy, r, thin=0.28):
    t = r * thin
    return (f"M{cx} {cy - r} Q{cx + t} {cy - t} {cx + r} {cy} Q{cx + t} {cy + t} {cx} {cy + r} "
            f"Q{cx - t} {cy + t} {cx - r} {cy} Q{cx - t} {cy - t} {cx} {cy - r} Z")


def gi(name, fill, sw=16):
    """A game-icons silhouette (512 x 512) filled and outlined."""
    body = ICONS[name]
    return body.replace('fill="currentColor"',
                        f'fill="{fill}" stroke="{INK}" stroke-width="{sw}" stroke-linejoin="round"')


def shade(hex_colour, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour."""
    h = hex_colour.lstrip("#")
    rgb = [int(h[i:i + 2], 16) for i in (0, 2, 4)]
    if f < 1:
        rgb = [int(c * f) for c in rgb]
    else:
        rgb = [int(c + (255 - c) * (f - 1)) for c in rgb]
    return "#" + "".join(f"{min(255, max(0, c)):02x}" for c in rgb)


# ---------------------------------------------------------------------------------------------
# The fifteen workshop types: file name, item colours, workshop colours (roof, trim).

TYPES = [
    # name,                 roof,      trim,      wall tint
    ("magic_lamp",          "#8e5bb5", GOLD,      "#efe2f5"),
    ("one_ring",            "#b8323f", GOLD,      "#f6e1dc"),
    ("voodoo_doll",         "#6b7d2f", "#e3d5b0", "#eef0d8"),
    ("love_potion",         "#e06a9a", "#fbe0ec", "#fbe8ef"),
    ("holy_grenade",        "#5fa8d8", "#f6efe0", "#e3ecf7"),
    ("flute",               "#2a9d8f", "#f6efe0", "#dff3ef"),
    ("mjorn",               "#64748b", "#f0d64a", "#e4e9ee"),
    ("seven_league_boots",  "#a0612e", "#f0a848", "#f6e6d2"),
    ("necronomicon",        "#3b3440", "#a8323e", "#e4dde6"),
    ("beans",               "#6fae3a", "#f4e27a", "#edf6dc"),
    ("magic_carpet",        "#e07b39", "#2a9d8f", "#fbe7d6"),
    ("hades_helm",          "#4b4f58", "#4fc3e8", "#e1e4ea"),
    ("excalibur",           "#2f5fa8", "#dfe6ee", "#e0e8f5"),
    ("ark_of_the_covenant", "#c99326", "#6b4a2a", "#f7ecd0"),
    ("holy_grail",          "#7d2a4f", GOLD,      "#f5e4ec"),
]


def item_body(name):
    """The item drawn in a 128 x 128 box."""
    g = lambda n, fill, extra="": G(gi(n, fill) + extra, "scale(0.25)")
    if name == "magic_lamp":
        smoke = (P("M380 140 C 360 90 420 70 400 30", "none", 14, "#b48ad6")
                 + P(sparkle_path(440, 70, 34), "#e9d6ff", 10))
        return G(P(sparkle_path(430, 80, 40), "#e9d6ff", 12) + gi("magic-lamp", "#e8a93a"), "scale(0.25)")
    if name == "one_ring":
        return G(gi("power-ring", GOLD) + P(sparkle_path(420, 90, 48), "#fff6cf", 12), "scale(0.25)")
    if name == "voodoo_doll":
        return G(gi("voodoo-doll", "#c9a66b") + C(50, 222, 24, "#d8433f", 12), "scale(0.25)")
    if name == "love_potion":
        return G(gi("heart-bottle", "#f4c6dc")
                 + P("M282 352 C 196 296 214 222 282 254 C 350 222 368 296 282 352 Z", "#d8433f", 12), "scale(0.25)")
    if name == "holy_grenade":
        return g("holy-hand-grenade", GOLD)
    if name == "flute":
        return g("flute", WOOD_LIGHT)
    if name == "mjorn":
        return G(gi("thor-hammer", "#b3bdc8")
                 + P("M330 300 L 290 380 L 330 380 L 300 460 L 380 360 L 340 360 L 370 300 Z", "#fbe38e", 10),
                 "scale(0.25)")
    if name == "seven_league_boots":
        return g("boots", "#b0703a")
    if name == "necronomicon":
        return g("evil-book", "#8c3b3b")
    if name == "beans":
        return g("jelly-beans", "#7fc04a")
    if name == "magic_carpet":
        # A carpet flying in a gentle wave, with fringes and a diamond pattern.
        fr = "".join(L(10, 52 + i * 8, 2, 50 + i * 8, INK, 3) for i in range(4))
        fr += "".join(L(118, 52 + i * 8, 126, 50 + i * 8, INK, 3) for i in range(4))
        return (fr
                + P("M12 46 Q 40 34 64 46 T 116 46 L 116 86 Q 88 74 64 86 T 12 86 Z", "#c0392b", 4)
                + P("M22 52 Q 44 43 64 53 T 106 53 L 106 79 Q 86 70 64 79 T 22 79 Z", "none", 3, GOLD)
                + P("M64 54 L 76 66 L 64 78 L 52 66 Z", GOLD, 3)
                + P("M36 57 L 44 64 L 36 71 L 28 64 Z", "#2a9d8f", 3)
                + P("M92 57 L 100 64 L 92 71 L 84 64 Z", "#2a9d8f", 3)
                + P(sparkle_path(104, 24, 12), "#fff6cf", 3) + P(sparkle_path(26, 104, 8), "#fff6cf", 3))
    if name == "hades_helm":
        return G(P("M256 40 C 300 60 320 10 360 30 C 330 70 380 90 340 130 Z", "#4fc3e8", 10)
                 + gi("spartan-helmet", "#6f7a8c"), "scale(0.25)")
    if name == "excalibur":
        return G(gi("sword-in-stone", "#cfd8e0") + P(sparkle_path(380, 110, 70), "#fff6cf", 12)
                 + P(sparkle_path(300, 330, 34), "#ffffff", 8), "scale(0.25)")
    if name == "ark_of_the_covenant":
        return G(gi("locked-chest", "#e8b83a")
                 + R(8, 330, 496, 36, WOOD, 16, 12) , "scale(0.25)")
    if name == "holy_grail":
        return G(P(star_path(256, 170, 230, 150, 12), "#fff3c4", 0) + gi("holy-grail", GOLD), "scale(0.25)")
    raise KeyError(name)


# ---------------------------------------------------------------------------------------------
# Workshop looks: 440 x 400 px (4.4 x 4 units), pivot at the bottom centre. The floor line (where
# the seller's feet are) is 40 px above the bottom; the counter stands at the left end, the shelf
# goes at the right end (see README for the anchors).

LOOK_W, LOOK_H = 440, 400
FLOOR_Y = 360


def emblem(name, cx, cy, size, level, trim):
    """Round sign with the item on it."""
    r = size / 2
    out = ""
    if level >= 3:
        out += P(star_path(cx, cy, r * 1.35, r * 1.08, 16), GOLD_PALE, 4)
    ring = GOLD if level >= 2 else WOOD_LIGHT
    out += C(cx, cy, r, ring, OUT)
    out += C(cx, cy, r - 9, CLOTH_WHITE, 3)
    s = (size - 22) / 128
    out += G(item_body(name), f"translate({cx - 64 * s:.1f} {cy - 64 * s:.1f}) scale({s:.3f})")
    return out


def awning(x0, x1, y0, depth, roof, trim, scallops):
    """A striped canvas awning from x0 to x1 with a scalloped lower edge."""
    w = (x1 - x0) / scallops
    out = ""
    for i in range(scallops):
        xa = x0 + i * w
        col = roof if i % 2 == 0 else trim
        out += P(f"M{xa:.1f} {y0} L {xa + w:.1f} {y0} L {xa + w:.1f} {y0 + depth} "
                 f"Q {xa + w / 2:.1f} {y0 + depth + 22} {xa:.1f} {y0 + depth} Z", col, 4)
    out += R(x0 - 6, y0 - 10, x1 - x0 + 12, 16, shade(roof, 0.8), 6, 4)
    return out


def look(idx, level):
    name, roof, trim, wall = TYPES[idx]
    body = ""
    # Floor of the stall.
    floor_col = ["#cfae80", WOOD_PALE, "#d9a66f", "#efe6d2"][level]
    body += R(12, 214, 416, FLOOR_Y + 8 - 214, floor_col, 10)
    if level in (1, 2):
        for y in range(236, FLOOR_Y, 26):
            body += L(22, y, 418, y, shade(floor_col, 0.85), 2)
    if level == 3:
        for i, x in enumerate(range(14, 428, 52)):
            for j, y in enumerate(range(216, FLOOR_Y + 6, 52)):
                if (i + j) % 2 == 0:
                    body += R(x, y, min(52, 426 - x), min(52, FLOOR_Y + 6 - y), "#d8c9a8", 0, 0)
        body += R(12, 214, 416, FLOOR_Y + 8 - 214, "none", 10)
    if level >= 2:  # a rug in the type's colours where the seller walks
        body += R(112, 312, 220, 44, trim, 8, 4)
        body += R(124, 320, 196, 28, roof, 6, 3)

    # Back wall.
    if level == 0:
        body += R(26, 128, 388, 100, wall, 6)
        for x in range(60, 414, 48):
            body += L(x, 132, x, 224, shade(wall, 0.85), 3)
    elif level == 1:
        body += R(22, 118, 396, 112, WOOD, 4)
        for x in range(50, 418, 28):
            body += L(x, 122, x, 226, WOOD_DARK, 3)
        body += R(200, 138, 70, 56, WATER_LIGHT, 4, 4)  # a window
        body += L(235, 138, 235, 194, INK, 4) + L(200, 166, 270, 166, INK, 4)
    elif level == 2:
        body += R(20, 104, 400, 128, wall, 4)
        for x in (20, 120, 320, 420):
            body += R(x - 7, 104, 14, 128, WOOD_DARK, 0, 3)
        body += L(20, 168, 120, 168, WOOD_DARK, 10) + L(320, 168, 420, 168, WOOD_DARK, 10)
        body += R(140, 130, 56, 60, WATER_LIGHT, 28, 4) + R(244, 130, 56, 60, WATER_LIGHT, 28, 4)
    else:
        body += R(18, 96, 404, 138, STONE_PALE, 4)
        for j, y in enumerate(range(96, 230, 34)):
            off = 0 if j % 2 == 0 else 30
            for x in range(18 + off, 420, 60):
                body += L(x, y, x, y + 34, STONE_DARK, 2)
            body += L(18, y, 422, y, STONE_DARK, 2)
        body += R(18, 96, 404, 138, "none", 4)
        body += R(18, 222, 404, 12, GOLD, 0, 3)
        body += R(130, 118, 60, 80, "#2c4a6e", 30, 4) + R(250, 118, 60, 80, "#2c4a6e", 30, 4)
        body += P(sparkle_path(160, 150, 12), GOLD_PALE, 2) + P(sparkle_path(280, 150, 12), GOLD_PALE, 2)

    # Goods on show: two items hanging on the back wall's left half (the shelf covers the right end).
    for x, y in ((66, 176), (116, 170)) if level < 2 else ((62, 178), (104, 178)):
        body += L(x, y - 24, x, y - 16, INK, 3) + C(x, y - 26, 3, WOOD_DARK, 0)
        body += G(item_body(name), f"translate({x - 19} {y - 19}) scale(0.30)")

    # Posts or columns at both ends.
    if level == 0:
        for x in (30, 410):
            body += R(x - 6, 70, 12, FLOOR_Y - 70, WOOD, 3, 4)
    elif level == 1:
        for x in (28, 412):
            body += R(x - 10, 60, 20, FLOOR_Y - 60 + 4, WOOD, 4, 5)
    elif level == 2:
        for x in (24, 416):
            body += R(x - 12, 56, 24, FLOOR_Y - 56 + 6, WOOD_DARK, 4, 5)
            body += R(x - 16, FLOOR_Y - 10, 32, 18, STONE, 4, 4)
    else:
        for x in (24, 416):
            body += R(x - 15, 60, 30, FLOOR_Y - 60 + 6, CLOTH_WHITE, 4, 5)
            body += L(x - 5, 80, x - 5, FLOOR_Y - 14, STONE_PALE, 3) + L(x + 5, 80, x + 5, FLOOR_Y - 14, STONE_PALE, 3)
            body += R(x - 20, FLOOR_Y - 14, 40, 20, GOLD, 4, 4)
            body += R(x - 20, 60, 40, 18, GOLD, 4, 4)

    # Roof.
    if level == 0:
        body += awning(14, 426, 62, 48, roof, trim, 8)
    elif level == 1:
        body += P(f"M4 112 L 40 36 L 400 36 L 436 112 Z", roof, OUT)
        for y in (56, 76, 96):
            body += L(4 + (112 - y) * 0.47, y, 436 - (112 - y) * 0.47, y, shade(roof, 0.7), 3)
        body += R(0, 108, 440, 14, trim, 4, 4)
        for i, x in enumerate(range(26, 414, 32)):  # a valance in the type's colours under the eaves
            body += P(f"M{x} 122 L {x + 32} 122 L {x + 32} 132 Q {x + 16} 146 {x} 132 Z", roof if i % 2 == 0 else trim, 3)
    elif level == 2:
        body += P("M2 120 L 60 30 L 380 30 L 438 120 Z", roof, OUT)
        for y in (50, 70, 90, 110):
            for x in range(30, 420, 36):
                body += P(f"M{x} {y} q 18 14 36 0", "none", 3, shade(roof, 0.72))
        body += P("M150 120 L 220 8 L 290 120 Z", shade(roof, 0.85), OUT)
        body += R(0, 116, 440, 14, trim, 4, 4)
        # Bunting under the eaves.
        for i, x in enumerate(range(40, 400, 40)):
            col = [trim, roof, GOLD][i % 3]
            body += P(f"M{x} 132 L {x + 36} 132 L {x + 18} 156 Z", col, 3)
    else:
        body += P("M0 124 L 50 40 L 390 40 L 440 124 Z", roof, OUT)
        for y in (60, 82, 104):
            for x in range(24, 420, 34):
                body += P(f"M{x} {y} q 17 13 34 0", "none", 3, shade(roof, 0.72))
        body += R(0, 118, 440, 16, GOLD, 4, 4)
        body += P("M130 124 Q 220 -30 310 124 Z", shade(roof, 0.85), OUT)  # dome
        body += R(214, 0, 12, 26, GOLD, 3, 3) + C(220, 6, 8, GOLD, 3)
        for x in (56, 384):  # pennants
            body += L(x, 40, x, 4, INK, 4) + P(f"M{x} 4 L {x + 30} 12 L {x} 22 Z", trim if trim != GOLD else roof, 3)
        for i, x in enumerate(range(34, 420, 48)):
            body += C(x, 140, 9, [GOLD, trim, roof][i % 3], 3)

    # The sign with the item.
    if level == 0:
        body += L(196, 110, 196, 126, INK, 3) + L(244, 110, 244, 126, INK, 3)
        body += emblem(name, 220, 156, 84, level, trim)
    elif level == 1:
        body += L(220, 120, 220, 128, INK, 4)
        body += emblem(name, 220, 100, 96, level, trim)
    elif level == 2:
        body += emblem(name, 220, 78, 104, level, trim)
    else:
        body += emblem(name, 220, 74, 112, level, trim)

    # Counter at the left end, facing the street.
    cx0, cw = 10, 84
    if level == 0:
        body += R(cx0, 262, cw, FLOOR_Y - 262 + 8, WOOD_LIGHT, 4)
        body += L(cx0 + 4, 296, cx0 + cw - 4, 296, WOOD, 3) + L(cx0 + 4, 330, cx0 + cw - 4, 330, WOOD, 3)
        body += L(cx0 + 8, 268, cx0 + cw - 8, FLOOR_Y + 2, WOOD, 3)
    elif level == 1:
        body += R(cx0, 256, cw, FLOOR_Y - 256 + 8, WOOD, 4)
        body += R(cx0 - 4, 248, cw + 8, 18, WOOD_LIGHT, 4)
        body += P(f"M{cx0 + 6} 266 L {cx0 + cw - 6} 266 L {cx0 + cw - 12} 300 L {cx0 + 12} 300 Z", trim if trim != GOLD else roof, 3)
    elif level == 2:
        body += R(cx0, 252, cw, FLOOR_Y - 252 + 8, WOOD_DARK, 4)
        body += R(cx0 - 5, 242, cw + 10, 18, WOOD_LIGHT, 4)
        body += P(f"M{cx0 + 4} 260 L {cx0 + cw - 4} 260 L {cx0 + cw - 4} 312 L {cx0 + cw / 2} 328 L {cx0 + 4} 312 Z", roof, 4)
        body += C(cx0 + cw / 2, 290, 12, GOLD, 3)
    else:
        body += R(cx0, 248, cw, FLOOR_Y - 248 + 8, CLOTH_WHITE, 4)
        body += R(cx0 - 6, 238, cw + 12, 18, GOLD, 4)
        body += R(cx0 - 2, FLOOR_Y - 8, cw + 4, 16, GOLD, 4, 4)
        body += P(f"M{cx0 + 4} 256 L {cx0 + cw - 4} 256 L {cx0 + cw - 4} 318 L {cx0 + cw / 2} 336 L {cx0 + 4} 318 Z", roof, 4)
        body += P(star_path(cx0 + cw / 2, 290, 16, 7), GOLD, 3)

    # Small extras: lantern (1+), flower pots (2+), gems on the counter (3).
    if level >= 1:
        body += L(404, 122, 404, 140, INK, 3) + R(394, 140, 20, 28, GOLD_PALE, 6, 4) + R(392, 136, 24, 6, WOOD_DARK, 2, 3)
    if level >= 2:
        for x in (120, 300):
            pass
        body += R(118, 210, 44, 20, WOOD_LIGHT, 3, 3) + C(128, 204, 8, "#e06a9a", 3) + C(146, 202, 8, GOLD, 3)
        body += R(278, 210, 44, 20, WOOD_LIGHT, 3, 3) + C(288, 204, 8, "#4fc3e8", 3) + C(306, 202, 8, "#e06a9a", 3)
    if level >= 3:
        body += P("M30 236 L 44 222 L 58 236 L 44 254 Z", "#4fc3e8", 3)
    titles = ["a market stand", "a wooden hut", "a timbered house", "a grand hall"]
    svg(os.path.join(MARKET, f"workshop_{name}_{level}.svg"), LOOK_W, LOOK_H, body,
        f"Workshop of the {name.replace('_', ' ')}, look {level}: {titles[level]}.")


# ---------------------------------------------------------------------------------------------

def items():
    for name, *_ in TYPES:
        svg(os.path.join(MARKET, f"item_{name}.svg"), 128, 128, item_body(name),
            f"Item icon: {name.replace('_', ' ')}.")


def shelves():
    # Shelves by capacity: 3, 6, 9 and 12 item spots on 1 to 4 boards.
    for k in range(4):
        boards = k + 1
        w, h = 120, 40 + boards * 44
        body = R(8, 4, w - 16, h - 10, WOOD, 4)
        body += R(16, 12, w - 32, h - 26, shade(WOOD, 0.75), 2, 3)
        for b in range(boards):
            y = 12 + (b + 1) * 44 - 6
            body += R(6, y, w - 12, 10, WOOD_LIGHT, 2, 4)
        body += R(4, h - 14, w - 8, 10, WOOD_DARK, 2, 4)
        svg(os.path.join(MARKET, f"shelf_{k}.svg"), w, h, body,
            f"Shelf with {boards} board(s), {boards * 3} item spots.")


def package():
    body = R(8, 18, 84, 56, WOOD_LIGHT, 6)
    body += R(4, 10, 92, 18, WOOD_PALE, 5)
    body += R(42, 10, 16, 64, "#c0504d", 0, 4)
    body += P("M50 10 C 30 -6 22 10 50 10 C 78 10 70 -6 50 10 Z", "#c0504d", 4)
    svg(os.path.join(MARKET, "package.svg"), 100, 80, body, "A wrapped package of goods.")
    body = R(4, 4, 32, 32, WOOD_LIGHT, 4, 4) + L(8, 8, 32, 32, WOOD, 3) + L(4, 20, 36, 20, WOOD, 3)
    svg(os.path.join(MARKET, "stock_box.svg"), 40, 40, body, "One unit of stock on a shelf: a small crate.")


def gold_pile():
    body = ""
    for (x, y) in [(30, 70), (60, 72), (90, 70), (120, 68), (45, 56), (75, 58), (105, 56), (60, 42), (90, 44), (75, 28)]:
        body += E(x, y, 24, 10, GOLD, 4) + E(x, y - 3, 14, 5, GOLD_PALE, 0)
    body += P(sparkle_path(118, 26, 12), "#fff6cf", 3)
    svg(os.path.join(MARKET, "gold_pile.svg"), 150, 90, body, "A pile of gold coins.")


def session_block():
    # Two stone posts with banners: the entrance of a new quarter across a bridge.
    body = ""
    for x in (20, 190):
        body += R(x, 30, 30, 120, STONE, 4)
        body += R(x - 6, 22, 42, 16, STONE_DARK, 4)
        body += L(x + 2, 70, x + 28, 70, STONE_DARK, 3) + L(x + 2, 110, x + 28, 110, STONE_DARK, 3)
        body += P(f"M{x + 15} 22 L {x + 15} 0", "none", 4)
        body += P(f"M{x + 15} 2 L {x + 45 if x < 100 else x - 15} 10 L {x + 15} 18 Z", "#c0504d", 3)
    body += P("M50 50 Q 120 80 190 50 L 190 70 Q 120 100 50 70 Z", "#c0504d", 4)
    body += C(120, 80, 14, GOLD, 4)
    svg(os.path.join(MARKET, "session_block.svg"), 240, 160, body,
        "The gateway of a market quarter that lies across a bridge.")


# ---------------------------------------------------------------------------------------------
# Sellers: drawn on a 90 x 140 grid and written at 0.8 of it, 72 x 112 px (0.72 x 1.12 units, a little
# taller than the visitors' 1-unit figures), pivot at the feet (bottom centre).

SELLERS = [
    # shirt, apron, hair, skin, hat
    ("#3f6fb5", CLOTH_WHITE, "#5a3a22", SKIN[0], None),
    ("#c0504d", "#f4e27a", "#2e2a26", SKIN[1], "#6b7d2f"),
    ("#2a9d8f", "#f6d7b0", "#b86a2c", SKIN[2], None),
    ("#8e5bb5", CLOTH_WHITE, "#e0c070", SKIN[0], "#c0504d"),
]

SW, SH = 90, 140
SELLER_SCALE = 0.8


def seller_svg(path, body, comment):
    svg(path, round(SW * SELLER_SCALE), round(SH * SELLER_SCALE), G(body, f"scale({SELLER_SCALE})"), comment)


def seller_side(c, pose):
    """Facing left. pose: idle, walk0, walk1, carry0, carry1, serve, load."""
    shirt, apron, hair, skin, hat = SELLERS[c]
    legs = {"idle": (0, 0), "walk0": (-9, 9), "walk1": (9, -9), "carry0": (-9, 9), "carry1": (9, -9),
            "unload": (0, 0), "load": (0, 0)}[pose]
    b = ""
    # Legs (outlined strokes from the hip) and shoes.
    for dx in legs:
        b += L(46, 104, 46 + dx, 128, INK, 20) + L(46, 104, 46 + dx, 128, "#4a3a30", 11)
    for dx in legs:
        b += R(34 + dx, 126, 22, 10, INK, 4, 0)
    # Body.
    b += R(26, 62, 40, 50, shirt, 14)
    b += P("M30 76 L 58 76 L 60 112 L 28 112 Z", apron, 4)
    # Head.
    b += C(46, 40, 22, skin)
    b += P("M26 32 Q 32 14 50 16 Q 72 20 68 46 Q 66 56 58 58 Q 60 42 52 36 Q 40 30 26 32 Z", hair, 4)
    if hat:
        b += P("M22 26 Q 46 2 70 26 Z", hat, 4) + R(18, 24, 56, 8, shade(hat, 0.75), 4, 4)
    b += C(34, 42, 3.5, INK, 0)
    b += C(26, 48, 4, shade(skin, 0.85), 0)
    # Arm and what the hand holds.
    if pose in ("carry0", "carry1"):
        b += R(2, 58, 44, 40, WOOD_LIGHT, 5) + R(2, 58, 44, 12, WOOD_PALE, 4) + R(18, 58, 10, 40, "#c0504d", 0, 3)
        b += C(14, 84, 7, skin, 3)
    elif pose == "unload":
        b += P("M40 76 L 10 72", "none", 12, shirt) + P("M40 76 L 10 72", "none", 4)
        b += R(0, 56, 22, 20, WOOD_LIGHT, 4, 4) + C(8, 74, 6, skin, 3)
    elif pose == "load":
        b += P("M44 70 L 18 40", "none", 12, shirt) + C(16, 36, 7, skin, 3)
    else:
        swing = {"walk0": 8, "walk1": -8}.get(pose, 0)
        b += P(f"M46 70 L {46 + swing} 100", "none", 12, shirt)
        b += C(46 + swing, 102, 7, skin, 3)
    return b


def seller_front(c, pose, back=False):
    shirt, apron, hair, skin, hat = SELLERS[c]
    legs = {"idle": (0, 0), "walk0": (-5, 5), "walk1": (5, -5), "carry0": (-5, 5), "carry1": (5, -5)}[pose]
    b = ""
    b += R(30, 104 + legs[0], 13, 26, "#4a3a30", 4, 4) + R(47, 104 + legs[1], 13, 26, "#4a3a30", 4, 4)
    b += R(27, 124 + legs[0], 18, 10, INK, 4, 0) + R(45, 124 + legs[1], 18, 10, INK, 4, 0)
    b += R(22, 62, 46, 50, shirt, 14)
    if not back:
        b += P("M30 74 L 60 74 L 62 112 L 28 112 Z", apron, 4)
    b += C(45, 40, 22, skin)
    if back:
        b += P("M23 42 Q 22 14 45 16 Q 68 14 67 42 Q 56 52 45 52 Q 34 52 23 42 Z", hair, 4)
    else:
        b += P("M23 36 Q 26 14 45 16 Q 64 14 67 36 Q 56 26 45 28 Q 34 26 23 36 Z", hair, 4)
        b += C(37, 42, 3.5, INK, 0) + C(53, 42, 3.5, INK, 0)
        b += P("M39 51 Q 45 56 51 51", "none", 3)
    if hat:
        b += P("M20 28 Q 45 2 70 28 Z", hat, 4) + R(16, 26, 58, 8, shade(hat, 0.75), 4, 4)
    if pose.startswith("carry"):
        if back:
            b += R(18, 56, 54, 14, WOOD_LIGHT, 4, 4)
        else:
            b += R(18, 64, 54, 38, WOOD_LIGHT, 5) + R(18, 64, 54, 12, WOOD_PALE, 4) + R(39, 64, 12, 38, "#c0504d", 0, 3)
            b += C(20, 88, 7, skin, 3) + C(70, 88, 7, skin, 3)
    else:
        sw = {"walk0": 5, "walk1": -5}.get(pose, 0)
        b += R(10, 66 + sw, 12, 36, shirt, 6, 4) + R(68, 66 - sw, 12, 36, shirt, 6, 4)
        b += C(16, 104 + sw, 7, skin, 3) + C(74, 104 - sw, 7, skin, 3)
    return b


def sellers():
    for c in range(len(SELLERS)):
        for pose in ("idle", "walk0", "walk1", "carry0", "carry1", "unload"):
            body = seller_side(c, pose)
            seller_svg(os.path.join(MARKET, f"seller_{c}_left_{pose}.svg"), body,
                f"Seller {c} facing left: {pose}.")
        for pose in ("idle", "walk0", "walk1", "carry0", "carry1", "load"):
            body = G(seller_side(c, pose), f"translate({SW} 0) scale(-1 1)")
            seller_svg(os.path.join(MARKET, f"seller_{c}_right_{pose}.svg"), body,
                f"Seller {c} facing right: {pose}.")
        for pose in ("idle", "walk0", "walk1", "carry0", "carry1"):
            seller_svg(os.path.join(MARKET, f"seller_{c}_down_{pose}.svg"), seller_front(c, pose),
                f"Seller {c} facing the viewer: {pose}.")
            seller_svg(os.path.join(MARKET, f"seller_{c}_up_{pose}.svg"), seller_front(c, pose, back=True),
                f"Seller {c} seen from behind: {pose}.")


def effects():
    # Earn-money burst ("Bling"): a coin with rays; the amount text is drawn by code.
    body = P(star_path(60, 60, 58, 30, 10), "#fff3c4", 0, extra=' fill-opacity="0.8"')
    body += C(60, 60, 30, GOLD, 5) + C(60, 60, 20, "none", 4, GOLD_DARK)
    body += P("M60 44 L 72 60 L 60 76 L 48 60 Z", GOLD_PALE, 3, "#b8860b")
    body += P(sparkle_path(100, 20, 12), "#ffffff", 3) + P(sparkle_path(18, 96, 9), "#ffffff", 3)
    svg(os.path.join(MARKET, "bling.svg"), 120, 120, body, "Earn-money burst over the seller.")
    # Out-of-stock bubble.
    body = P("M10 10 L 110 10 Q 118 10 118 18 L 118 70 Q 118 78 110 78 L 44 78 L 24 98 L 28 78 L 10 78 "
             "Q 2 78 2 70 L 2 18 Q 2 10 10 10 Z", "#ffffff", 5)
    body += R(34, 28, 36, 32, WOOD_LIGHT, 3, 4) + R(34, 28, 36, 10, WOOD_PALE, 3, 4)
    body += L(80, 30, 98, 58, "#c0504d", 7) + L(98, 30, 80, 58, "#c0504d", 7)
    svg(os.path.join(MARKET, "expression_bubble.svg"), 120, 100, body, "Speech bubble: out of stock.")
    # Construction dust and chips.
    body = C(20, 22, 14, "#efe3c8", 4) + C(34, 18, 10, "#efe3c8", 4) + C(12, 14, 8, "#efe3c8", 3)
    svg(os.path.join(MARKET, "construction_particle.svg"), 48, 40, body, "A puff of construction dust.")
    body = P("M4 12 L 30 4 L 34 14 L 8 22 Z", WOOD_LIGHT, 3)
    svg(os.path.join(MARKET, "construction_chip.svg"), 40, 26, body, "A flying wood chip.")
    # Money coin over a workshop and its collect particle.
    body = C(55, 55, 52, "#fff3c4", 0, extra=' fill-opacity="0.55"')
    body += C(55, 55, 40, GOLD, 6) + C(55, 55, 29, "none", 5, GOLD_DARK)
    body += P("M55 34 L 70 55 L 55 76 L 40 55 Z", GOLD_PALE, 4, "#b8860b") + C(40, 36, 6, "#fff6cf", 0)
    svg(os.path.join(MARKET, "money_coin.svg"), 110, 110, body, "The collectable coin over a workshop.")
    body = C(16, 16, 12, GOLD, 3) + C(16, 16, 6, GOLD_PALE, 0)
    svg(os.path.join(MARKET, "coin_particle.svg"), 32, 32, body, "A small coin for the collect burst.")
    body = P(sparkle_path(16, 16, 15), "#ffffff", 2)
    svg(os.path.join(MARKET, "sparkle.svg"), 32, 32, body, "A white sparkle.")
    # Manager aura behind an active seller or boat.
    body = C(70, 70, 64, "#fff3c4", 0, extra=' fill-opacity="0.35"')
    body += C(70, 70, 56, "none", 6, GOLD, ' stroke-dasharray="18 12"')
    for a in range(0, 360, 60):
        x = 70 + 60 * math.cos(math.radians(a))
        y = 70 + 60 * math.sin(math.radians(a))
        body += P(sparkle_path(round(x), round(y), 9), "#ffffff", 2)
    svg(os.path.join(MARKET, "manager_aura.svg"), 140, 140, body, "Glow shown while a manager is active.")


def markers():
    body = P(star_path(24, 25, 22, 10), GOLD, 4)
    svg(os.path.join(MARKET, "star.svg"), 48, 48, body, "A level star (drawn grey for levels not reached).")
    body = P(star_path(24, 25, 22, 10), "#b8ab95", 4)
    svg(os.path.join(MARKET, "star_off.svg"), 48, 48, body, "A level star not yet reached.")
    body = C(32, 32, 28, "#5fb84a", 5) + P("M32 12 L 50 32 L 39 32 L 39 50 L 25 50 L 25 32 L 14 32 Z", "#ffffff", 4)
    svg(os.path.join(MARKET, "upgrade_arrow.svg"), 64, 64, body, "Marker: an upgrade is affordable.")
    body = C(45, 45, 40, WOOD_DARK, 6) + C(45, 45, 31, WOOD_LIGHT, 4)
    svg(os.path.join(MARKET, "level_badge.svg"), 90, 90, body, "Round wooden badge for a level number.")
    body = R(4, 4, 132, 52, WOOD_DARK, 24, 5) + R(12, 11, 116, 38, "#4a3526", 18, 0)
    svg(os.path.join(MARKET, "supply_tag.svg"), 140, 60, body, "Dark tag behind the shelf stock text.")
    body = R(3, 3, 114, 18, "#4a3526", 9, 4)
    svg(os.path.join(MARKET, "progress_back.svg"), 120, 24, body, "Progress bar: the empty track.")
    body = R(3, 3, 114, 18, "#7fc04a", 9, 4) + R(10, 6, 100, 5, "#bfe59a", 2, 0)
    svg(os.path.join(MARKET, "progress_fill.svg"), 120, 24, body, "Progress bar: the filled part (cut by code).")


# ---------------------------------------------------------------------------------------------
# The supplier boat, drawn from above, bow down (the way to the workshops): 150 x 300 px.

def boat():
    hull = P("M75 6 C 130 40 142 110 142 160 C 142 220 120 268 75 296 C 30 268 8 220 8 160 "
             "C 8 110 20 40 75 6 Z", WOOD, 6)
    hull += P("M75 22 C 118 52 126 110 126 160 C 126 214 108 254 75 278 C 42 254 24 214 24 160 "
              "C 24 110 32 52 75 22 Z", WOOD_LIGHT, 4)
    for y in (90, 150, 210):
        hull += L(28, y, 122, y, WOOD_DARK, 8)
    svg(os.path.join(MARKET, "boat_hull.svg"), 150, 300, hull, "The supplier boat's hull, from above.")
    roof = R(6, 6, 128, 118, "#c0504d", 14, 6)
    for x in (38, 70, 102):
        roof += L(x, 10, x, 120, "#a23e3b", 5)
    roof += R(0, 54, 140, 20, WOOD_DARK, 6, 5)
    svg(os.path.join(MARKET, "boat_roof.svg"), 140, 130, roof, "The boat's canvas roof.")
    for k, tilt in enumerate((-18, 18)):
        r = C(40, 40, 22, "#3f6fb5")
        r += C(40, 40, 13, "#5a3a22", 4)
        r += G(L(-36, 0, 36, 0, WOOD_DARK, 7) + R(-44, -7, 14, 14, WOOD_LIGHT, 3, 3) + R(30, -7, 14, 14, WOOD_LIGHT, 3, 3),
               f"translate(40 40) rotate({tilt})")
        r += C(18, 44, 7, SKIN[1], 3) + C(62, 44, 7, SKIN[1], 3)
        svg(os.path.join(MARKET, f"boat_rower_{k}.svg"), 80, 80, r, f"The rower from above, stroke {k}.")
    goods = R(10, 30, 44, 40, WOOD_LIGHT, 4) + L(14, 34, 50, 66, WOOD, 3)
    goods += R(58, 34, 40, 36, WOOD_LIGHT, 4) + L(62, 52, 94, 52, WOOD, 3)
    goods += E(50, 26, 26, 18, "#d8c9a3", 4) + P("M42 12 L 58 12", "none", 4)
    goods += R(30, 66, 50, 24, "#c0504d", 6, 4)
    svg(os.path.join(MARKET, "boat_goods.svg"), 110, 100, goods, "The goods pile on board.")
    foam = ""
    for (x, y, r) in [(20, 20, 12), (44, 14, 10), (66, 22, 12), (32, 34, 8), (56, 36, 8)]:
        foam += C(x, y, r, "#ffffff", 3, WATER_LIGHT, ' fill-opacity="0.9"')
    svg(os.path.join(MARKET, "boat_foam.svg"), 86, 48, foam, "Foam at the bow (particle sprite).")


def pier():
    # The pier: planks on posts reaching into the river (300 x 160), and the warehouse (320 x 300).
    body = ""
    for x in (20, 140, 260):
        body += C(x + 10, 150, 12, WOOD_DARK, 4)
    body += R(4, 10, 292, 130, WOOD_LIGHT, 6)
    for x in range(34, 292, 30):
        body += L(x, 14, x, 136, WOOD, 3)
    for x in (20, 140, 260):
        body += C(x + 10, 18, 10, WOOD_DARK, 4)
    body += E(240, 100, 22, 14, "#d8c9a3", 4)
    svg(os.path.join(MARKET, "pier.svg"), 300, 160, body, "The pier's landing stage, from above.")
    w = ""
    w += R(10, 130, 300, 160, WOOD, 6)
    for x in range(40, 300, 30):
        w += L(x, 134, x, 286, WOOD_DARK, 3)
    w += P("M0 140 L 40 40 L 280 40 L 320 140 Z", "#c0504d", 6)
    for y in (65, 90, 115):
        w += L(40 - (y - 40) * 0.4, y, 280 + (y - 40) * 0.4, y, "#a23e3b", 4)
    w += R(0, 134, 320, 14, WOOD_DARK, 4, 4)
    w += R(110, 190, 100, 100, WOOD_DARK, 6, 5) + L(160, 194, 160, 290, INK, 4)
    w += L(114, 194, 206, 286, WOOD, 4) + L(206, 194, 114, 286, WOOD, 4)
    w += R(30, 170, 60, 50, WATER_LIGHT, 4, 4) + R(230, 170, 60, 50, WATER_LIGHT, 4, 4)
    w += R(108, 60, 104, 56, WOOD_PALE, 8, 5)
    w += G(R(8, 18, 84, 56, WOOD_LIGHT, 6) + R(4, 10, 92, 18, WOOD_PALE, 5) + R(42, 10, 16, 64, "#c0504d", 0, 4),
           "translate(135 64) scale(0.5)")
    w += R(20, 230, 50, 50, WOOD_LIGHT, 4) + R(250, 236, 46, 44, WOOD_LIGHT, 4)
    w += L(24, 234, 66, 276, WOOD, 3) + L(254, 240, 292, 276, WOOD, 3)
    svg(os.path.join(MARKET, "warehouse.svg"), 320, 300, w, "The warehouse at the pier.")


def bridges():
    # A stream crossing the market (900 x 160, over the full column width) and its bridge.
    # The river (0 … 300) stays visible: the stream starts at the bank and flows into it.
    s = R(296, 20, 608, 120, WATER, 0, 0)
    s += R(296, 20, 608, 16, "#2f6fa3", 0, 0) + R(296, 124, 608, 16, "#4c97cc", 0, 0)
    s += R(300, 0, 604, 22, STONE, 0, 0) + L(300, 22, 904, 22, INK, 5)
    s += R(300, 138, 604, 22, STONE, 0, 0) + L(300, 138, 904, 138, INK, 5)
    s += L(300, 0, 300, 22, INK, 5) + L(300, 138, 300, 160, INK, 5)
    for x in range(325, 900, 50):
        s += L(x, 0, x, 20, STONE_DARK, 3) + L(x + 25, 140, x + 25, 160, STONE_DARK, 3)
    for (x, y) in [(360, 60), (480, 100), (620, 70), (760, 96), (840, 60)]:
        s += P(f"M{x} {y} q 12 -10 24 0 t 24 0", "none", 5, WATER_LIGHT, ' stroke-linecap="round"')
    svg(os.path.join(MARKET, "crossing_water.svg"), 900, 160, s, "A stream crossing the market street.")
    # Finished bridge: planks across the walking direction, railings on both sides (520 x 220).
    b = R(18, 10, 484, 200, WOOD_LIGHT, 6)
    for y in range(34, 210, 24):
        b += L(22, y, 498, y, WOOD, 3)
    for x in (16, 504):
        b += R(x - 12, 0, 24, 220, WOOD_DARK, 6, 5)
        for y in (12, 110, 208):
            b += C(x, y, 14, WOOD, 4)
    svg(os.path.join(MARKET, "bridge.svg"), 520, 220, b, "The finished bridge over a crossing, from above.")
    # The second crossing's bridge: stone, with a parapet on both sides.
    b = R(22, 8, 476, 204, STONE_PALE, 4, 6)
    for j, y in enumerate(range(8, 212, 34)):
        off = 0 if j % 2 == 0 else 30
        for x in range(22 + off, 498, 60):
            b += L(x, y, x, min(y + 34, 212), STONE_DARK, 2)
        b += L(22, y, 498, y, STONE_DARK, 2)
    b += R(22, 8, 476, 204, "none", 4, 6)
    for x in (14, 506):
        b += R(x - 14, 0, 28, 220, STONE, 6, 5)
        for y in range(20, 210, 40):
            b += L(x - 12, y, x + 12, y, STONE_DARK, 3)
    svg(os.path.join(MARKET, "bridge_stone.svg"), 520, 220, b, "The stone bridge of the second crossing.")
    # The third crossing's bridge: white stone with gold railings and lamps.
    b = R(22, 8, 476, 204, "#efe6d2", 4, 6)
    for i, y in enumerate(range(8, 212, 34)):
        if i % 2:
            b += R(24, y, 472, 34, "#d8c9a8", 0, 0)
    b += R(22, 8, 476, 204, "none", 4, 6) + R(180, 8, 160, 204, "#b8323f", 0, 4)
    b += R(180, 8, 10, 204, GOLD, 0, 3) + R(330, 8, 10, 204, GOLD, 0, 3)
    for x in (14, 506):
        b += R(x - 10, 0, 20, 220, GOLD, 6, 5)
        for y in (14, 110, 206):
            b += C(x, y, 14, CLOTH_WHITE, 4) + C(x, y, 6, GOLD_PALE, 3)
    svg(os.path.join(MARKET, "bridge_grand.svg"), 520, 220, b, "The grand bridge of the third crossing.")
    # Unfinished: posts in the water, the first planks, a warning ribbon.
    u = ""
    for x in (30, 260, 490):
        for y in (30, 190):
            u += C(x, y, 14, WOOD_DARK, 4)
    u += R(16, 20, 488, 24, WOOD_LIGHT, 0, 4) + R(16, 176, 488, 24, WOOD_LIGHT, 0, 4)
    u += R(190, 60, 40, 100, WOOD_LIGHT, 2, 4)
    for i, x in enumerate(range(16, 504, 40)):
        u += R(x, 104, min(40, 504 - x), 14, GOLD if i % 2 == 0 else INK, 0, 0)
    u += R(16, 104, 488, 14, "none", 0, 3)
    svg(os.path.join(MARKET, "bridge_unfinished.svg"), 520, 220, u, "A bridge not yet built: posts and a ribbon.")


def construction():
    # The construction site on an empty plot: 440 x 400, same footprint and pivot as a workshop look.
    b = R(12, 40, 416, 328, "#e6d3ac", 16, 0)
    for (x, y) in [(20, 40), (420, 40), (20, 368), (420, 368)]:
        b += R(x - 8, y - 30, 16, 44, WOOD, 3, 4)
    b += P("M20 24 Q 220 44 420 24", "none", 4, "#c0504d") + P("M20 352 Q 220 372 420 352", "none", 4, "#c0504d")
    b += P("M20 24 Q 10 190 20 352", "none", 4, "#c0504d") + P("M420 24 Q 430 190 420 352", "none", 4, "#c0504d")
    # Plank pile, bricks, a barrow.
    for i in range(4):
        b += R(60 + i * 6, 300 - i * 16, 150, 16, WOOD_LIGHT if i % 2 else WOOD_PALE, 3, 4)
    for i, (x, y) in enumerate([(280, 300), (320, 300), (360, 300), (300, 280), (340, 280), (320, 260)]):
        b += R(x, y, 38, 20, "#c0504d", 3, 4)
    b += P("M280 200 L 360 200 L 350 240 L 290 240 Z", STONE, 4) + C(300, 252, 12, WOOD_DARK, 4)
    b += L(360, 200, 400, 180, WOOD_DARK, 6)
    # A trestle sign in the middle.
    b += R(214, 120, 12, 110, WOOD_DARK, 3, 4)
    b += R(130, 70, 180, 70, WOOD_LIGHT, 10)
    b += G(gi("claw-hammer", "#b3bdc8", 24), "translate(150 80) scale(0.1)")
    b += G(gi("claw-hammer", "#b3bdc8", 24), "translate(340 80) scale(-0.1 0.1)")
    svg(os.path.join(MARKET, "construction_site.svg"), 440, 400, b, "An empty plot with a construction site.")
    # Boards for the site's buttons and panels (texts by code).
    p = R(6, 6, 328, 108, WOOD, 18, 6) + R(18, 16, 304, 88, WOOD_LIGHT, 12, 4)
    for (x, y) in [(26, 24), (314, 24), (26, 96), (314, 96)]:
        p += C(x, y, 5, WOOD_DARK, 0)
    svg(os.path.join(MARKET, "construction_sign.svg"), 340, 120, p, "Wooden board for the build button and price.")
    p = R(6, 6, 288, 78, "#4a3526", 18, 6) + R(16, 14, 268, 62, "#5c4431", 12, 0)
    svg(os.path.join(MARKET, "timer_panel.svg"), 300, 90, p, "Dark board for the construction countdown.")
    i = C(64, 64, 58, "#2f6fa3", 6) + P("M18 84 Q 64 30 110 84", "none", 10, WOOD_LIGHT)
    i += R(14, 80, 100, 12, WOOD_LIGHT, 3, 4) + L(34, 64, 34, 82, INK, 4) + L(64, 54, 64, 82, INK, 4) + L(94, 64, 94, 82, INK, 4)
    svg(os.path.join(MARKET, "icon_bridge.svg"), 128, 128, i, "Icon: build the bridge.")
    i = P("M34 10 L 94 10 L 94 22 Q 94 50 70 64 Q 94 78 94 106 L 94 118 L 34 118 L 34 106 Q 34 78 58 64 "
          "Q 34 50 34 22 Z", "#e8f4fb", 6)
    i += P("M44 30 L 84 30 Q 80 48 64 58 Q 48 48 44 30 Z", GOLD, 3) + P("M46 106 Q 64 84 82 106 Z", GOLD, 3)
    i += R(26, 4, 76, 12, WOOD, 4, 4) + R(26, 112, 76, 12, WOOD, 4, 4)
    svg(os.path.join(MARKET, "icon_hourglass.svg"), 128, 128, i, "Icon: construction time.")
    i = R(8, 24, 112, 80, "#3b4a5c", 14, 6) + P("M52 44 L 84 64 L 52 84 Z", "#ffffff", 4)
    svg(os.path.join(MARKET, "icon_video.svg"), 128, 128, i, "Icon: watch a video.")


def decorations():
    # Boardwalks (in front of the stall, 460 x 70) and fences (along the plot's lower right, 260 x 70)
    # by visual level.
    for v in range(4):
        b = ""
        if v == 0:
            for x in (20, 110, 200, 290, 380):
                b += R(x, 20, 70, 30, WOOD_PALE, 4, 4)
        elif v == 1:
            b += R(6, 14, 448, 44, WOOD_LIGHT, 4)
            for x in range(40, 450, 34):
                b += L(x, 18, x, 54, WOOD, 3)
        elif v == 2:
            b += R(4, 10, 452, 50, WOOD_LIGHT, 4)
            for x in range(36, 450, 32):
                b += L(x, 14, x, 56, WOOD, 3)
            b += R(4, 52, 452, 10, WOOD_DARK, 3, 4)
        else:
            b += R(4, 8, 452, 54, "#efe6d2", 4)
            for i, x in enumerate(range(4, 456, 38)):
                if i % 2:
                    b += R(x, 10, 38, 50, "#d8c9a8", 0, 0)
            b += R(4, 8, 452, 54, "none", 4) + R(4, 54, 452, 10, GOLD, 3, 4)
        svg(os.path.join(MARKET, f"boardwalk_{v}.svg"), 460, 70, b, f"Boardwalk in front of a workshop, look {v}.")
        f = ""
        if v == 0:
            for x in (12, 128, 244):
                f += R(x - 5, 20, 10, 44, WOOD, 2, 3)
            f += P("M12 30 Q 70 46 128 30 Q 186 46 244 30", "none", 6, "#a58a5c")
        elif v == 1:
            f += R(4, 34, 252, 10, WOOD, 2, 4)
            for x in range(10, 252, 30):
                f += P(f"M{x} 64 L {x} 16 L {x + 9} 6 L {x + 18} 16 L {x + 18} 64 Z", WOOD_LIGHT, 4)
        elif v == 2:
            f += R(4, 30, 252, 10, "#f6efe0", 2, 4)
            for x in range(10, 252, 30):
                f += P(f"M{x} 64 L {x} 16 L {x + 9} 6 L {x + 18} 16 L {x + 18} 64 Z", "#f6efe0", 4)
            for x in (40, 130, 220):
                f += C(x, 58, 9, "#e06a9a", 3) + C(x + 14, 60, 8, GOLD, 3) + C(x - 12, 60, 7, LEAF, 3)
        else:
            f += R(4, 14, 252, 8, "#3b3440", 2, 3) + R(4, 50, 252, 8, "#3b3440", 2, 3)
            for x in range(14, 252, 24):
                f += L(x, 14, x, 64, "#3b3440", 5) + C(x, 10, 5, GOLD, 2)
            for x in (8, 252):
                f += R(x - 8, 2, 16, 64, STONE_PALE, 3, 4) + C(x, 2, 8, GOLD, 3)
        svg(os.path.join(MARKET, f"fence_{v}.svg"), 260, 70, f, f"Fence beside a workshop, look {v}.")
    # Garden tiers (200 x 160 each, drawn over one another at the garden anchor).
    g0 = R(8, 92, 184, 60, STONE, 26, 5) + R(18, 100, 164, 44, GRASS, 20, 4)
    for (x, y) in [(36, 118), (80, 130), (128, 114), (164, 128)]:
        g0 += P(f"M{x - 8} {y + 6} L {x - 4} {y - 6} L {x} {y + 4} L {x + 4} {y - 8} L {x + 8} {y + 6} Z", LEAF_LIGHT, 2.5, LEAF)
    g1 = ""
    for (x, y, col) in [(34, 118, "#e06a9a"), (56, 130, GOLD), (30, 138, "#ffffff"), (78, 138, "#8e5bb5"),
                        (144, 118, "#8e5bb5"), (166, 130, GOLD), (122, 138, "#ffffff"), (170, 140, "#c0504d")]:
        g1 += L(x, y + 6, x, y + 18, LEAF, 4)
        for a in range(0, 360, 72):
            g1 += C(x + 6 * math.cos(math.radians(a)), y + 6 * math.sin(math.radians(a)), 5.5, col, 2.5)
        g1 += C(x, y, 4, GOLD_DARK, 2)
    g2 = R(34, 62, 14, 50, WOOD_DARK, 3, 4) + C(41, 46, 30, LEAF, 5) + C(30, 36, 10, LEAF_LIGHT, 0)
    g2 += C(52, 52, 5, "#c0504d", 2) + C(30, 56, 5, "#c0504d", 2) + C(46, 30, 5, "#c0504d", 2)
    g2 += C(172, 96, 20, LEAF, 5) + C(166, 90, 7, LEAF_LIGHT, 0)
    g3 = E(100, 104, 40, 16, STONE, 5) + E(100, 100, 31, 10, WATER, 3) + R(93, 52, 14, 46, STONE_PALE, 3, 4)
    g3 += E(100, 52, 18, 7, STONE_PALE, 4) + C(100, 40, 8, WATER_LIGHT, 3)
    g3 += P("M100 34 Q 84 44 76 96", "none", 4, WATER_LIGHT) + P("M100 34 Q 116 44 124 96", "none", 4, WATER_LIGHT)
    for k, g in enumerate((g0, g1, g2, g3)):
        svg(os.path.join(MARKET, f"garden_{k}.svg"), 200, 160, g, f"Garden decoration, tier {k}.")


# ---------------------------------------------------------------------------------------------
# Manager icons: potions in five colours, three ranks (plain flask, star flask, crowned flask).

MANAGER_COLOURS = {
    "blue": ("#3f8fdc", "#9fd3f0"),
    "orange": ("#f08a2c", "#ffc98a"),
    "green": ("#4caf50", "#aee3a0"),
    "red": ("#d8433f", "#f5a3a0"),
    "purple": ("#9b59c6", "#d9b8ef"),
}


def manager_icon(colour, rank):
    liquid, light = MANAGER_COLOURS[colour]
    b = ""
    if rank >= 1:
        b += P(star_path(64, 70, 62, 46, 12), shade(light, 1.3), 0, extra=' fill-opacity="0.8"')
    # Flask: round body, neck, cork.
    body_r = [34, 38, 40][rank]
    cy = 80
    b += R(50, 22, 28, 34, "#e8f4fb", 6, 5)
    b += C(64, cy, body_r, "#e8f4fb", 6)
    b += P(f"M{64 - body_r + 5} {cy + 2} Q 64 {cy - 12} {64 + body_r - 5} {cy + 2} "
           f"A {body_r - 5} {body_r - 5} 0 0 1 {64 - body_r + 5} {cy + 2} Z", liquid, 0)
    b += C(64, cy, body_r, "none", 6)
    b += R(48, 10, 32, 16, WOOD_LIGHT, 5, 5)
    b += E(50, cy - 12, 7, 11, "#ffffff", 0, extra=' fill-opacity="0.8"')
    b += C(74, cy + 14, 5, light, 0) + C(58, cy + 22, 3.5, light, 0)
    if rank == 1:
        b += P(star_path(64, cy + 8, 13, 6), GOLD, 3)
    if rank == 2:
        b += P(star_path(64, cy + 8, 12, 5.5), GOLD, 3)
        b += P("M42 12 L 50 -2 L 58 10 L 64 -4 L 70 10 L 78 -2 L 86 12 Z", GOLD, 3, extra="")
        b += P(sparkle_path(106, 30, 12), "#ffffff", 3) + P(sparkle_path(22, 40, 9), "#ffffff", 3)
    return b


def managers():
    for colour in MANAGER_COLOURS:
        for rank in range(3):
            body = manager_icon(colour, rank)
            if rank == 2:  # the crown rises above the flask: shrink to fit
                body = G(body, "translate(6.4 12) scale(0.9)")
            svg(os.path.join(MANAGERS, f"{colour}{rank}.svg"), 128, 128, body,
                f"Manager icon: {colour} potion, rank {rank}.")


def main():
    for i in range(len(TYPES)):
        for v in range(4):
            look(i, v)
    items()
    shelves()
    package()
    gold_pile()
    session_block()
    sellers()
    effects()
    markers()
    boat()
    pier()
    bridges()
    construction()
    decorations()
    managers()
    print(f"{len(written)} files written")


if __name__ == "__main__" and len(os.sys.argv) == 1:
    main()


# ---------------------------------------------------------------------------------------------
# A mock-up of a stretch of the market, composed from the files above, for looking at the pieces
# together (not used by the game): python3 tools/art/market_art.py --mock OUT.svg

def inline(rel, x, y, sx=1.0, sy=None):
    """The content of an asset file placed with its top-left corner at (x, y)."""
    text = open(os.path.join(ROOT, "assets", rel)).read()
    inner = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    sy = sx if sy is None else sy
    return f'  <g transform="translate({x} {y}) scale({sx} {sy})">\n{inner}  </g>\n'


def mock(out_path):
    W, H = 900, 1600  # 9 x 16 units: one screen at 540 x 960
    b = inline("market/market_gate.svg", 0, 0)
    for i in range(3):
        b += inline("market/river_segment.svg", 0, 400 + i * 500)
    b += inline("market/crossing_water.svg", 0, 1310)
    b += inline("market/bridge_unfinished.svg", 380, 1280)
    # Warehouse on the bank at the head, pier in the river.
    b += inline("market/pier.svg", 0, 250)
    b += inline("market/warehouse.svg", 0, 0, 0.8)
    # Workshops in slots 0 and 1, the construction site in slot 2.
    for slot, (t, v) in enumerate([("magic_lamp", 0), ("one_ring", 2)]):
        top = 400 + slot * 500
        plot_bottom = top + 445
        left = 670 - 220
        b += inline(f"market/boardwalk_{v}.svg", 670 - 230, plot_bottom)
        b += inline(f"market/workshop_{t}_{v}.svg", left, plot_bottom - 400)
        b += inline("market/shelf_2.svg", left + 372 - 60, plot_bottom - 40 - 172)
        b += inline(f"market/item_{t}.svg", left + 372 - 60 + 15, plot_bottom - 40 - 172 + 20, 0.23)
        b += inline(f"market/item_{t}.svg", left + 372 - 60 + 45, plot_bottom - 40 - 172 + 20, 0.23)
        b += inline(f"market/seller_{slot}_left_idle.svg", left + 120 - 36, plot_bottom - 45 - 112)
        b += inline(f"market/seller_{slot + 2}_right_load.svg", left + 300 - 36, plot_bottom - 45 - 112)
        b += inline("market/fence_%d.svg" % v, 870 - 260, plot_bottom - 10)
        for k in range(4):
            b += inline("market/star.svg" if k < v else "market/star_off.svg", left + 150 + k * 36, top + 6, 0.7)
        b += inline("market/money_coin.svg", left - 40, top + 40, 0.6)
        b += inline("market/supply_tag.svg", left + 372 - 60, plot_bottom - 300, 0.8)
    b += inline("market/construction_site.svg", 670 - 220, 400 + 2 * 500 + 445 - 400)
    b += inline("market/boat_hull.svg", 75, 700)
    b += inline("market/boat_goods.svg", 95, 740)
    b += inline("market/boat_roof.svg", 80, 800)
    b += inline("market/boat_rower_0.svg", 110, 900)
    svg(out_path, W, H, b, "Mock-up of the market's top stretch.")


if __name__ == "__main__" and len(os.sys.argv) == 3 and os.sys.argv[1] == "--mock":
    written.clear()
    mock(os.sys.argv[2])
