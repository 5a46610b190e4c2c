#!/usr/bin/env python3
"""Writes the visitors' paper-doll art: male.svg and female.svg in this folder.

Every part is one top-level <g id="NAME"> group drawn in the figure's 80 x 120 frame (feet at y 116),
so the game stacks parts by concatenation. Parts meant to be tinted are drawn in white and light
greys: the game multiplies their colours with the tint. Names follow the patterns the dressing rules
read ("down_..." front parts, "up_..." back, "side_..." side; "L"/"R" for the figure's own left and
right; "tintable" for the template's body parts). Run it again after changing a shape:

    python3 assets/visitors/make_art.py
"""

import os

OUT = "#3b2a1e"  # outline, as in the market art
SW = 1.6  # outline width
W0 = "#ffffff"  # tintable base
W1 = "#dcdcdc"  # tintable shade
W2 = "#bdbdbd"  # tintable deep shade

HERE = os.path.dirname(os.path.abspath(__file__))


def st(fill, extra=""):
    return f'fill="{fill}" stroke="{OUT}" stroke-width="{SW}" stroke-linejoin="round"{extra}'


def ell(cx, cy, rx, ry, fill, outline=True):
    s = st(fill) if outline else f'fill="{fill}"'
    return f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" {s}/>'


def rect(x, y, w, h, fill, r=2.5, outline=True):
    s = st(fill) if outline else f'fill="{fill}"'
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" {s}/>'


def path(d, fill, outline=True, extra=""):
    s = st(fill, extra) if outline else f'fill="{fill}"{extra}'
    return f'<path d="{d}" {s}/>'


def line(x1, y1, x2, y2, color=OUT, width=SW):
    return (f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{color}" '
            f'stroke-width="{width:g}" stroke-linecap="round"/>')


# ---- geometry of the three views --------------------------------------------------------------
# Front and back: the figure's left side is on the viewer's right in front, on the viewer's left
# from the back. Side: facing right; the right side is near the viewer.

def side_sign(view, side):
    if view == "down":
        return 1 if side == "L" else -1
    if view == "up":
        return -1 if side == "L" else 1
    return 0


def arm_x(view, side):
    if view == "side":
        return 37.0 if side == "L" else 43.0
    return 40.0 + side_sign(view, side) * 14.0


def leg_x(view, side):
    if view == "side":
        return 38.0 if side == "L" else 42.5
    return 40.0 + side_sign(view, side) * 5.0


def torso(view):
    """x range of the torso."""
    return (32.0, 48.0) if view == "side" else (29.0, 51.0)


# ---- body parts (tintable with the skin colour) -------------------------------------------------

def skin_head(view):
    if view == "side":
        return (ell(40, 36, 16, 17, W0) + path("M54 33 q5 4 1 8 q-2 1 -3 0", W0) +
                ell(36, 38, 3, 4, W1))
    parts = ell(40, 36, 17, 17, W0)
    if view == "down":
        parts += ell(23.5, 38, 2.6, 4, W0) + ell(56.5, 38, 2.6, 4, W0)
        parts += path("M38.5 44 q1.5 1.6 3 0", "none")
    return parts


def skin_upper_arm(view, side):
    return rect(arm_x(view, side) - 3.5, 54, 7, 14, W0, 3.5)


def skin_lower_arm(view, side):
    return rect(arm_x(view, side) - 3.2, 66, 6.4, 12, W0, 3.2)


def skin_hand(view, side):
    return ell(arm_x(view, side) + (1.5 if view == "side" else 0), 80.5, 3.8, 3.8, W0)


def skin_chest(view):
    x0, x1 = torso(view)
    return path(f"M{x0 + 2} 52 h{x1 - x0 - 4} q2 0 2 3 v15 h{-(x1 - x0)} v-15 q0 -3 2 -3 z", W0)


def skin_body(view):
    x0, x1 = torso(view)
    return rect(x0 + 1, 68, x1 - x0 - 2, 14, W0, 2)


def skin_upper_leg(view, side):
    return rect(leg_x(view, side) - 4, 88, 8, 13, W0, 2.5)


def skin_lower_leg(view, side):
    return rect(leg_x(view, side) - 3.6, 99, 7.2, 11, W0, 2.5)


def skin_foot(view, side):
    dx = 2.5 if view == "side" else 0
    return ell(leg_x(view, side) + dx, 112.5, 5.2, 3.4, W0)


# ---- equipment (tintable with cloth colours) ----------------------------------------------------

def sleeve_upper(view, side, long=False):
    x = arm_x(view, side)
    return rect(x - 4.2, 53, 8.4, 12 if not long else 15, W0, 3.5) + line(x - 3.6, 63, x + 3.6, 63, W2, 1.2)


def sleeve_lower(view, side, kind):
    x = arm_x(view, side)
    if kind == "Long":
        return rect(x - 3.9, 65, 7.8, 12, W0, 3) + rect(x - 4.2, 74, 8.4, 3.5, W1, 1.5)
    return rect(x - 4.1, 72, 8.2, 5.5, W1, 2)  # cuff / bracer


def glove(view, side, kind):
    x = arm_x(view, side) + (1.5 if view == "side" else 0)
    if kind == "Mitten":
        return ell(x, 80.8, 4.4, 4.4, W0) + line(x - 2.5, 77.5, x + 2.5, 77.5, W2, 1.2)
    return ell(x, 80.6, 4.1, 4.1, W1) + ell(x, 80.6, 1.8, 1.8, W0, outline=False)


def shoulder_pad(view, side, kind):
    x = arm_x(view, side)
    if kind == "Cape":
        return path(f"M{x - 6} 58 q{6} -9 {12} 0 q-6 3 -12 0 z", W1)
    return ell(x, 55.5, 6.2, 4.4, W0) + line(x - 4, 56.5, x + 4, 56.5, W1, 1.2)


def chest_wear(view, kind):
    x0, x1 = torso(view)
    w = x1 - x0
    base = path(f"M{x0 + 1} 51.5 h{w - 2} q2.5 0 2.5 3.5 v15.5 h{-(w + 1)} v-15.5 q0 -3.5 2.5 -3.5 z", W0)
    if kind == "Shirt":
        if view == "down":
            base += path("M36 51.5 l4 5 l4 -5", W1)
        return base
    if kind == "Vest":
        if view == "up":
            return base + line(40, 53, 40, 70, W2, 1.2)
        if view == "side":
            return base + rect(x0 + 3, 53, 6, 17, W1, 1.5, outline=False)
        return base + path("M40 52 v18", "none") + ell(42.5, 58, 0.9, 0.9, W2, False) + ell(42.5, 64, 0.9, 0.9, W2, False)
    # Tunic: a laced collar
    if view == "down":
        base += path("M37 51.5 l3 7 l3 -7", W1) + line(38.5, 55, 41.5, 55, OUT, 0.9)
    return base


def body_wear(view, kind):
    x0, x1 = torso(view)
    w = x1 - x0
    if kind == "Coat":
        d = f"M{x0} 67.5 h{w} v14 q0 3 -3 3 h{-(w - 6)} q-3 0 -3 -3 z"
        extra = line(40, 68, 40, 84, W2, 1.2) if view == "down" else ""
        return path(d, W0) + extra
    return rect(x0 + 0.5, 67.5, w - 1, 14.5, W1, 2)


def belt(view, kind):
    x0, x1 = torso(view)
    w = x1 - x0
    if kind == "sash":
        return path(f"M{x0} 79 h{w} v4 h{-w} z", W0) + (path("M44 82 l3 7 l-4 -1 z", W0) if view == "down" else "")
    buckle = rect(37.5, 78.8, 5, 4.6, "#f2c14e", 1) if view == "down" else ""
    return rect(x0, 79, w, 4, W1, 1) + buckle


def hip_wear(view, kind):
    x0, x1 = torso(view)
    w = x1 - x0
    if kind == "Kilt":
        return path(f"M{x0} 81 h{w} l2 12 h{-(w + 4)} z", W0) + line(36, 83, 35, 92, W2, 1) + line(44, 83, 45, 92, W2, 1)
    return rect(x0, 81, w, 10, W0, 2)  # shorts


def leg_upper(view, side, kind):
    x = leg_x(view, side)
    return rect(x - 4.6, 87, 9.2, 14, W0, 2.5)


def leg_lower(view, side, kind):
    x = leg_x(view, side)
    if kind == "Striped":
        return rect(x - 4.2, 98.5, 8.4, 11.5, W0, 2.5) + line(x - 3.5, 102, x + 3.5, 102, W2, 1.4) + line(x - 3.5, 106, x + 3.5, 106, W2, 1.4)
    return rect(x - 4.2, 98.5, 8.4, 11.5, W0, 2.5)


def footwear(view, side, kind):
    x = leg_x(view, side) + (2.5 if view == "side" else 0)
    if kind == "Boot":
        return rect(x - 5, 104, 10, 8.5, W0, 2) + ell(x + (1.5 if view == "side" else 0), 112.8, 6.2, 3.6, W0)
    if kind == "Sandal":
        return ell(x, 113.2, 5.8, 3, W1) + line(x - 3, 111, x + 3, 111, OUT, 1.2)
    return ell(x, 112.8, 5.9, 3.7, W0) + ell(x, 114.5, 5.9, 1.6, W1, False)


# ---- head parts -----------------------------------------------------------------------------------

def eyes(view, kind):
    if view == "up":
        return ""
    xs = [49.5] if view == "side" else [33.5, 46.5]
    out = ""
    for x in xs:
        if kind == "narrow":
            out += ell(x, 38.5, 3.4, 2.2, W0)
        elif kind == "lashes":
            out += ell(x, 38.5, 3, 3.4, W0) + line(x - 3, 35.5, x - 4.4, 34, OUT, 1.1)
        else:
            out += ell(x, 38.5, 3, 3.4, W0)
    return out


def eye_color(view):
    if view == "up":
        return ""
    xs = [50.3] if view == "side" else [34, 47]
    return "".join(ell(x, 38.8, 1.8, 2.1, W1, False) + ell(x, 38.8, 0.9, 1.1, OUT, False) for x in xs)


def eyes_closed(view):
    if view == "up":
        return ""
    xs = [49.5] if view == "side" else [33.5, 46.5]
    return "".join(ell(x, 38.5, 3.4, 3.8, W0) for x in xs)


def eyebrows(view, kind):
    if view == "up":
        return ""
    xs = [49.5] if view == "side" else [33.5, 46.5]
    out = ""
    for i, x in enumerate(xs):
        d = -1 if (view != "side" and i == 0) else 1
        if kind == "arched":
            out += path(f"M{x - 3.5} 33.5 q3.5 -3 7 0", "none", extra=' stroke-linecap="round"')
        elif kind == "bushy":
            out += rect(x - 3.8, 31.2, 7.6, 2.8, W0, 1.4)
        else:
            out += line(x - 3.2, 32.8 + 0.6 * d, x + 3.2, 32.8 - 0.6 * d, W0, 2.2) + line(x - 3.2, 32.8 + 0.6 * d, x + 3.2, 32.8 - 0.6 * d, OUT, 0.6)
    return out


def hair(view, kind):
    side = view == "side"
    if kind == "short":
        if side:
            return path("M25 34 q0 -16 16 -16 q12 0 15 10 q-8 -3 -14 2 q-5 -2 -9 4 q-2 -1 -4 6 z", W0)
        if view == "up":
            return path("M23 38 q0 -20 17 -20 q17 0 17 20 q0 8 -3 12 h-28 q-3 -4 -3 -12 z", W0)
        return path("M23 36 q0 -18 17 -18 q17 0 17 18 q-4 -8 -10 -8 q-4 3 -7 0 q-3 3 -7 0 q-6 0 -10 8 z", W0)
    if kind == "curly":
        blobs = [(28, 26), (35, 21), (43, 20), (51, 24), (56, 31), (24, 32)]
        if view == "up":
            blobs += [(30, 40), (40, 44), (50, 40), (40, 32)]
        if side:
            blobs = [(30, 24), (38, 20), (47, 21), (53, 26), (26, 32), (28, 40)]
        return "".join(ell(x, y, 6, 5.5, W0) for x, y in blobs)
    if kind == "long":
        if side:
            return path("M24 36 q0 -18 17 -18 q13 0 15 11 q-10 -4 -17 2 v30 q-9 0 -15 -4 z", W0)
        if view == "up":
            return path("M22 38 q0 -20 18 -20 q18 0 18 20 v22 q-18 4 -36 0 z", W0)
        return path("M22 38 q0 -20 18 -20 q18 0 18 20 v18 q-3 2 -5 0 v-20 q-6 -10 -13 -8 q-7 -2 -13 8 v20 q-2 2 -5 0 z", W0)
    if kind == "mohawk":
        if side:
            return path("M30 22 q6 -8 16 -4 q4 2 4 6 q-10 -4 -20 -2 z", W0)
        return rect(36.5, 14, 7, 14, W0, 3)
    if kind == "bob":
        if side:
            return path("M24 40 q-2 -22 17 -22 q13 0 15 11 q-9 -3 -15 1 v16 q-8 0 -17 -6 z", W0)
        if view == "up":
            return path("M22 44 q-2 -26 18 -26 q20 0 18 26 q-18 4 -36 0 z", W0)
        return path("M22 44 q-3 -26 18 -26 q21 0 18 26 h-4 q0 -12 -4 -16 q-10 4 -20 0 q-4 4 -4 16 z", W0)
    if kind == "ponytail":
        tail = path("M52 30 q12 4 8 22 q-6 -4 -7 -14 z", W0) if not side else path("M25 28 q-10 6 -6 22 q6 -5 8 -14 z", W0)
        if view == "up":
            tail = path("M36 40 q4 20 0 26 q8 -2 8 -10 q0 -10 -4 -16 z", W0)
        return tail + hair(view, "short")
    if kind == "bun":
        bun = ell(40, 16, 7, 6, W0) if not side else ell(27, 22, 6.5, 6, W0)
        return bun + hair(view, "short")
    return ""


def facial_hair(view, kind):
    if view == "up":
        return ""
    if kind == "beard":
        if view == "side":
            return path("M38 44 q6 10 18 0 q-2 7 -9 9 q-7 0 -9 -9 z", W0)
        return path("M25 40 q3 16 15 16 q12 0 15 -16 q-3 6 -8 6 q-7 -3 -14 0 q-5 0 -8 -6 z", W0)
    if kind == "moustache":
        if view == "side":
            return path("M50 44 q4 -2 7 1 q-3 2 -7 1 z", W0)
        return path("M33 46 q7 -5 14 0 q-3 3 -7 1 q-4 2 -7 -1 z", W0)
    if kind == "goatee":
        if view == "side":
            return path("M49 50 q3 4 6 0 q-1 5 -3 6 z", W0)
        return path("M37 50 q3 2 6 0 q0 6 -3 7 q-3 -1 -3 -7 z", W0)
    return ""


def makeup(view, kind):
    if view == "up":
        return ""
    if view == "side":
        return ell(44, 44, 3, 1.8, W1, False) + path("M53 47 q2 1 4 0", "none")
    return ell(29, 44, 3, 1.8, W1, False) + ell(51, 44, 3, 1.8, W1, False) + path("M37.5 47.5 q2.5 2 5 0 q-2.5 -1 -5 0 z", W0)


def cap(view, kind):
    side = view == "side"
    if kind == "beret":
        if side:
            return path("M22 27 q8 -14 28 -8 q6 4 0 8 q-14 -3 -28 0 z", W0)
        return path("M21 28 q2 -14 19 -14 q17 0 21 10 q-4 4 -21 4 q-14 0 -19 0 z", W0) + ell(40, 14, 2, 1.6, W1)
    if kind == "sun":
        if side:
            return ell(40, 25, 22, 4, W1) + path("M29 24 q1 -12 12 -12 q11 0 11 12 z", W0)
        return ell(40, 25, 25, 5, W1) + path("M27 24 q1 -13 13 -13 q12 0 13 13 z", W0) + rect(27, 21, 26, 3, W2, 1)
    if kind == "hood":
        if side:
            return path("M22 40 q-2 -26 19 -26 q17 0 18 16 q-10 -6 -20 0 q-6 8 -6 22 q-6 -2 -11 -12 z", W0)
        if view == "up":
            return path("M20 44 q-2 -30 20 -30 q22 0 20 30 q-4 12 -20 14 q-16 -2 -20 -14 z", W0)
        return path("M20 44 q-2 -30 20 -30 q22 0 20 30 l-4 4 q1 -22 -16 -22 q-17 0 -16 22 z", W0)
    return ""


# ---- weapons (own colours) ------------------------------------------------------------------------

STEEL, STEEL2, WOOD, GOLD = "#dfe6ea", "#aab6bd", "#a0673a", "#f2c14e"


def sword(view):
    x = arm_x(view, "R") + (1.5 if view == "side" else 0)
    return (path(f"M{x - 1.6} 78 v-24 l1.6 -4 l1.6 4 v24 z", STEEL) + rect(x - 4.5, 77.5, 9, 2.4, GOLD, 1) +
            rect(x - 1.2, 80, 2.4, 5, WOOD, 1))


def spear(view):
    x = arm_x(view, "L") + (1.5 if view == "side" else 0)
    return line(x, 100, x, 52, OUT, 3.2) + line(x, 100, x, 52, WOOD, 1.6) + path(f"M{x} 42 l3 9 h-6 z", STEEL)


def staff(view):
    x = arm_x(view, "L") + (1.5 if view == "side" else 0)
    return line(x, 104, x, 50, OUT, 3.2) + line(x, 104, x, 50, WOOD, 1.6) + ell(x, 47, 4, 4, "#7fd1e8")


def wand(view):
    x = arm_x(view, "R") + (1.5 if view == "side" else 0)
    return line(x, 82, x + 4, 66, OUT, 2.6) + line(x, 82, x + 4, 66, "#6b4a8a", 1.2) + ell(x + 4.3, 65, 1.8, 1.8, GOLD)


def bow(view):
    if view == "side":
        return path("M30 50 q-8 18 0 36", "none", extra=' stroke-width="2.6"') + line(30, 50, 30, 86, "#f4efe6", 0.8)
    if view == "up":
        return line(28, 52, 52, 80, OUT, 3) + line(28, 52, 52, 80, WOOD, 1.4) + line(30, 50, 54, 78, "#f4efe6", 0.8)
    return path("M26 50 q-3 2 -2 4", "none", extra=' stroke-width="2.6"') + path("M54 50 q3 2 2 4", "none", extra=' stroke-width="2.6"')


def jester_hat(view):
    purple, red = "#7b4fa0", "#c8463d"
    if view == "side":
        return (path("M23 30 q4 -14 17 -14 q10 0 14 8 q10 -8 14 2 q-8 0 -12 6 z", purple) +
                path("M30 22 q-8 -10 -16 -2 q6 2 8 10 z", red) + ell(14, 20, 2.6, 2.6, GOLD) + ell(68, 26, 2.6, 2.6, GOLD))
    return (path("M22 30 q-10 -16 -18 -12 q8 4 10 14 z", purple) + path("M58 30 q10 -16 18 -12 q-8 4 -10 14 z", red) +
            path("M22 31 q2 -14 18 -14 q16 0 18 14 z", red if view == "down" else purple) +
            rect(21, 28, 38, 5, GOLD, 2) + ell(4, 18, 2.6, 2.6, GOLD) + ell(76, 18, 2.6, 2.6, GOLD))


# ---- the art sets -----------------------------------------------------------------------------------

VIEWS = ("down", "up", "side")


def group(name, body):
    return f'  <g id="{name}">{body}</g>\n'


def write(path_, groups, title):
    with open(path_, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="80" height="120" viewBox="0 0 80 120">\n')
        f.write(f"  <!-- {title} Each group is one part of the paper doll, named as the dressing rules read it;\n"
                "       the groups overlap in the one frame. Made by make_art.py. -->\n")
        f.writelines(groups)
        f.write("</svg>\n")


SKIN_PARTS = [
    ("head", lambda v, s: skin_head(v)),
    ("chest", lambda v, s: skin_chest(v)),
    ("body", lambda v, s: skin_body(v)),
    ("upper_arm", skin_upper_arm),
    ("lower_arm", skin_lower_arm),
    ("hand", skin_hand),
    ("upper_leg", skin_upper_leg),
    ("lower_leg", skin_lower_leg),
    ("foot", skin_foot),
]


def skin_groups(female):
    g = []
    for v in VIEWS:
        for name, fn in SKIN_PARTS:
            if name in ("head", "chest", "body"):
                # The female torso parts are named exactly "down_chest" / "down_body" in front, which
                # the female chest and body rules exclude; the rest carry "tintable".
                if female and name in ("chest", "body"):
                    g.append(group(f"{v}_{name}" if v == "down" else f"tintable_{v}_{name}", fn(v, None)))
                else:
                    g.append(group(f"tintable_{v}_{name}", fn(v, None)))
            else:
                for side in ("L", "R"):
                    g.append(group(f"tintable_{v}_{side}_{name}", fn(v, side)))
        g.append(group(f"tintable_{v}_eye_color", eye_color(v)))
        g.append(group(f"tintable_{v}_eyes_closed", eyes_closed(v)))
    return g


def male_groups():
    g = skin_groups(False)
    for v in VIEWS:
        for k in ("round", "narrow", "lashes"):
            g.append(group(f"{v}_eyes_{k}", eyes(v, k)))
        for k in ("straight", "arched", "bushy"):
            g.append(group(f"{v}_eyebrows_{k}", eyebrows(v, k)))
        for k in ("short", "curly", "long", "mohawk"):
            g.append(group(f"{v}_hair_{k}", hair(v, k)))
        for k in ("beard", "moustache", "goatee"):
            g.append(group(f"{v}_facial_hair_{k}", facial_hair(v, k)))
        for side in ("L", "R"):
            for k in ("Pad", "Cape"):
                g.append(group(f"{v}_Shoulder_{side}_{k.lower()}", shoulder_pad(v, side, k)))
            g.append(group(f"{v}_Shoulder_{side}_sprite_empty", ""))
            # No capital L or R in the kind names: they would read as a side.
            for k in ("Short", "Full"):
                g.append(group(f"{v}_{side}_upper_arm_Equipment_{k}", sleeve_upper(v, side, k == "Full")))
            for k in ("Full", "Cuff"):
                g.append(group(f"{v}_{side}_lower_arm_Equipment_{k}", sleeve_lower(v, side, "Long" if k == "Full" else k)))
            g.append(group(f"{v}_{side}_lower_arm_Equipment_sprite_empty", ""))
            for k in ("Glove", "Mitten"):
                g.append(group(f"{v}_{side}_hand_Equipment_{k}", glove(v, side, k)))
            g.append(group(f"{v}_{side}_hand_Equipment_sprite_empty", ""))
            g.append(group(f"{v}_{side}_upper_leg_Equipment_Trousers", leg_upper(v, side, "Trousers")))
            for k in ("Pants", "Pants_striped"):
                g.append(group(f"{v}_{side}_lower_leg_Equipment_{k}", leg_lower(v, side, "Striped" if "striped" in k else k)))
            for k in ("Boot", "Shoe", "Sandal"):
                g.append(group(f"{v}_{side}_foot_Equipment_{k}", footwear(v, side, k)))
        for k in ("Shirt", "Vest", "Tunic"):
            g.append(group(f"{v}_chest_Equipment_{k}", chest_wear(v, k)))
        for k in ("Coat", "Plain"):
            g.append(group(f"{v}_body_Equipment_{k}", body_wear(v, k)))
        for k in ("leather", "sash"):
            g.append(group(f"{v}_Belts_{k}", belt(v, k)))
        for k in ("Shorts", "Kilt"):
            g.append(group(f"{v}_hip_Equipment_{k}", hip_wear(v, k)))
    # The joker's jester hat, in its own colours (the joker is never dressed at random).
    for v in VIEWS:
        g.append(group(f"tintable_{v}_jester_hat", jester_hat(v)))
    # Weapons: one drawing for the front view (the male rules keep weapons out of the other views).
    g.append(group("Weapon|swing_sword", sword("down")))
    g.append(group("Weapon|thrust_spear", spear("down")))
    g.append(group("Weapon|bow_long", bow("down")))
    for kind in ("swing", "thrust", "bow"):
        for i in range(1, 4):
            g.append(group(f"Weapon|{kind}_none_{i}", ""))
    return g


def female_groups():
    g = skin_groups(True)
    for v in VIEWS:
        for k in ("round", "lashes"):
            g.append(group(f"{v}_eyes_{k}", eyes(v, k)))
        for k in ("arched", "straight"):
            g.append(group(f"{v}_eyebrows_{k}", eyebrows(v, "arched" if k == "arched" else "straight")))
        for k in ("bob", "long", "ponytail", "bun", "curly"):
            g.append(group(f"{v}_hair_{k}", hair(v, k)))
        g.append(group(f"{v}_makeup_blush", makeup(v, "blush")))
        for k in ("beret", "sun", "hood"):
            g.append(group(f"{v}_cap_{k}", cap(v, k)))
        for side in ("L", "R"):
            g.append(group(f"{v}_shoulderpad_{side}_puff", shoulder_pad(v, side, "Pad")))
            g.append(group(f"{v}_shoulderpad_{side}_sprite_empty", ""))
            for k in ("short", "long"):
                g.append(group(f"{v}_{side}_upper_arm_sleeve_{k}", sleeve_upper(v, side, k == "long")))
            g.append(group(f"{v}_{side}_lower_arm_sleeve", sleeve_lower(v, side, "Long")))
            g.append(group(f"{v}_{side}_lower_arm_sprite_empty", ""))
            g.append(group(f"{v}_{side}_hand_glove", glove(v, side, "Glove")))
            g.append(group(f"{v}_{side}_hand_sprite_empty", ""))
            g.append(group(f"{v}_{side}_upper_leg_stocking", leg_upper(v, side, "")))
            g.append(group(f"{v}_{side}_upper_leg_sprite_empty", ""))
            for k in ("stocking", "striped"):
                g.append(group(f"{v}_{side}_lower_leg_{k}", leg_lower(v, side, "Striped" if k == "striped" else "")))
            for k in ("shoe", "boot", "sandal"):
                g.append(group(f"{v}_{side}_foot_{k}", footwear(v, side, k.capitalize())))
        for k in ("blouse", "tunic"):
            g.append(group(f"{v}_chest_{k}", chest_wear(v, "Shirt" if k == "blouse" else "Tunic")))
        for k in ("dress", "vest"):
            g.append(group(f"{v}_body_{k}", body_wear(v, "Coat" if k == "dress" else "Plain")))
        for k in ("ribbon", "sash"):
            g.append(group(f"{v}_belt_{k}", belt(v, "sash" if k == "sash" else "leather")))
        for k in ("skirt", "kilt"):
            g.append(group(f"{v}_hip_{k}", hip_wear(v, "Kilt" if k == "skirt" else "Shorts")))
        g.append(group(f"{v}_swing_wand", wand(v) if v != "up" else ""))
        g.append(group(f"{v}_thrust_staff", staff(v)))
        g.append(group(f"{v}_bow_short", bow(v)))
        for kind in ("swing", "thrust", "bow"):
            for i in range(1, 3):
                g.append(group(f"{v}_{kind}_none_{i}", ""))
    return g


if __name__ == "__main__":
    write(os.path.join(HERE, "male.svg"), male_groups(), "The male visitor's parts for the front, back and side views.")
    write(os.path.join(HERE, "female.svg"), female_groups(), "The female visitor's parts for the front, back and side views.")
