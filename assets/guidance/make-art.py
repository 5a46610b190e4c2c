#!/usr/bin/env python3
# Draws Mira, the market's river guide who tells the story, and the story overlay's parts: flat
# vector figures in the market's style (dark outlines, flat fills). Every pose keeps the head in one
# place so the face layer (mira_face_*.svg) fits each of them. Run in this folder to remake the files.
O = '#3b2a1e'
def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="240" height="330" viewBox="0 0 240 330">\n'
            + body + '</svg>\n')
def staff(x, y, ang, glow=False):
    s = (f'<g transform="translate({x} {y}) rotate({ang})">'
         f'<rect x="-6" y="-150" width="12" height="210" rx="6" fill="#9a6a3c" stroke="{O}" stroke-width="5"/>'
         f'<circle cx="0" cy="-160" r="16" fill="{"#ffe680" if glow else "#7fd3e6"}" stroke="{O}" stroke-width="5"/>')
    if glow:
        s += ('<path d="M0 -205 L6 -186 L24 -182 L8 -172 L12 -152 L0 -164 L-12 -152 L-8 -172 L-24 -182 L-6 -186 Z" '
              f'fill="#fff3b0" stroke="{O}" stroke-width="3" stroke-linejoin="round"/>')
    return s + '</g>\n'
def arm(x, y, ang):
    return (f'<g transform="translate({x} {y}) rotate({ang})">'
            f'<rect x="-11" y="-6" width="22" height="62" rx="11" fill="#2f8f83" stroke="{O}" stroke-width="5"/>'
            f'<circle cx="0" cy="60" r="11" fill="#f1c9a5" stroke="{O}" stroke-width="4"/></g>\n')
HEAD = (f'<circle cx="120" cy="92" r="42" fill="#f1c9a5" stroke="{O}" stroke-width="6"/>'
        f'<path d="M78 88 Q 82 48 120 48 Q 158 48 162 88 Q 140 70 120 74 Q 100 70 78 88 Z" fill="#c2562f" stroke="{O}" stroke-width="5" stroke-linejoin="round"/>'
        f'<path d="M62 62 Q 120 36 178 62 L 150 52 Q 120 -4 90 52 Z" fill="#e7c36a" stroke="{O}" stroke-width="5" stroke-linejoin="round"/>'
        f'<rect x="96" y="38" width="48" height="10" rx="4" fill="#c0504d" stroke="{O}" stroke-width="3"/>\n')
def figure(lean=0, larm=20, rarm=-20, staffx=178, staffy=250, staffang=0, glow=False, bob=0):
    body = (f'<g transform="rotate({lean} 120 300) translate(0 {bob})">'
            f'<rect x="92" y="286" width="22" height="30" rx="6" fill="#4a3a30" stroke="{O}" stroke-width="5"/>'
            f'<rect x="126" y="286" width="22" height="30" rx="6" fill="#4a3a30" stroke="{O}" stroke-width="5"/>'
            f'<path d="M84 140 Q 120 126 156 140 L 176 292 Q 120 304 64 292 Z" fill="#2f8f83" stroke="{O}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M108 140 L 132 140 L 138 292 L 102 292 Z" fill="#f6efe0" stroke="{O}" stroke-width="4" stroke-linejoin="round"/>'
            f'<rect x="80" y="206" width="80" height="14" rx="5" fill="#e0b884" stroke="{O}" stroke-width="4"/>'
            f'<circle cx="120" cy="213" r="8" fill="#ffe680" stroke="{O}" stroke-width="3"/></g>\n')
    return staff(staffx, staffy, staffang, glow) + body + arm(88, 152, larm) + arm(152, 152, rarm) + HEAD
poses = {
  'idle':   [figure(), figure(bob=3, larm=16, rarm=-16)],
  'hurt':   [figure(lean=-6, larm=60, rarm=-60, staffang=-14), figure(lean=-9, larm=80, rarm=-70, staffang=-20, bob=4)],
  'spell':  [figure(rarm=-150, staffx=190, staffy=170, staffang=10), figure(rarm=-165, staffx=186, staffy=150, staffang=4, glow=True)],
  'bow':    [figure(lean=4, larm=-10, rarm=10, bob=4), figure(lean=6, larm=-30, rarm=30, bob=8)],
  'swing':  [figure(rarm=-120, staffx=196, staffy=190, staffang=-40), figure(rarm=-40, staffx=200, staffy=240, staffang=60)],
  'thrust': [figure(rarm=-80, staffx=170, staffy=220, staffang=30), figure(lean=3, rarm=-95, staffx=205, staffy=205, staffang=70)],
}
for name, frames in poses.items():
    for i, body in enumerate(frames):
        open(f'mira_{name}_{i}.svg', 'w').write(svg(f'  <!-- Mira, {name} frame {i}. -->\n' + body))
faces = {
  'smile': (f'<circle cx="104" cy="96" r="5" fill="{O}"/><circle cx="136" cy="96" r="5" fill="{O}"/>'
            f'<path d="M96 84 Q 104 80 112 84" fill="none" stroke="{O}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M128 84 Q 136 80 144 84" fill="none" stroke="{O}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M106 110 Q 120 124 134 110" fill="none" stroke="{O}" stroke-width="4" stroke-linecap="round"/>'
            '<circle cx="94" cy="108" r="6" fill="#e89a8a"/><circle cx="146" cy="108" r="6" fill="#e89a8a"/>'),
  'angry': (f'<circle cx="104" cy="98" r="5" fill="{O}"/><circle cx="136" cy="98" r="5" fill="{O}"/>'
            f'<path d="M94 82 L 114 90" fill="none" stroke="{O}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M146 82 L 126 90" fill="none" stroke="{O}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M108 118 Q 120 108 132 118" fill="none" stroke="{O}" stroke-width="4" stroke-linecap="round"/>'),
  'surprised': (f'<circle cx="104" cy="96" r="8" fill="#ffffff" stroke="{O}" stroke-width="3"/><circle cx="104" cy="96" r="4" fill="{O}"/>'
            f'<circle cx="136" cy="96" r="8" fill="#ffffff" stroke="{O}" stroke-width="3"/><circle cx="136" cy="96" r="4" fill="{O}"/>'
            f'<path d="M94 78 Q 104 72 114 78" fill="none" stroke="{O}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M126 78 Q 136 72 146 78" fill="none" stroke="{O}" stroke-width="3" stroke-linecap="round"/>'
            f'<ellipse cx="120" cy="116" rx="7" ry="9" fill="#7a3a2a" stroke="{O}" stroke-width="3"/>'),
}
for name, f in faces.items():
    open(f'mira_face_{name}.svg', 'w').write(svg(f'  <!-- Mira\'s face: {name}. -->\n  ' + f + '\n'))
open('speech_box.svg', 'w').write(
  '<svg xmlns="http://www.w3.org/2000/svg" width="1020" height="340" viewBox="0 0 1020 340">\n'
  '  <!-- The story teller\'s speech box. -->\n'
  f'  <rect x="6" y="6" width="1008" height="328" rx="36" fill="#fff6e2" stroke="{O}" stroke-width="10"/>\n'
  '  <rect x="26" y="26" width="968" height="288" rx="24" fill="none" stroke="#e0b884" stroke-width="6"/>\n</svg>\n')
open('waiting_marker.svg', 'w').write(
  '<svg xmlns="http://www.w3.org/2000/svg" width="56" height="44" viewBox="0 0 56 44">\n  <!-- Tap to go on. -->\n'
  f'  <path d="M6 6 L 50 6 L 28 38 Z" fill="#2f8f83" stroke="{O}" stroke-width="5" stroke-linejoin="round"/>\n</svg>\n')
open('pointer_hand.svg', 'w').write(
  '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="140" viewBox="0 0 120 140">\n'
  '  <!-- The pointing hand: the fingertip is at the top centre. -->\n'
  f'  <rect x="48" y="6" width="24" height="70" rx="12" fill="#ffffff" stroke="{O}" stroke-width="6"/>\n'
  f'  <path d="M30 60 Q 30 48 42 48 L 96 52 Q 108 54 108 66 L 104 112 Q 100 132 78 134 L 52 134 Q 30 132 26 110 Z" fill="#ffffff" stroke="{O}" stroke-width="6" stroke-linejoin="round"/>\n'
  f'  <path d="M72 56 L 72 80 M88 58 L 88 82" stroke="{O}" stroke-width="4" stroke-linecap="round"/>\n'
  f'  <rect x="36" y="120" width="64" height="16" rx="6" fill="#2f8f83" stroke="{O}" stroke-width="5"/>\n</svg>\n')
open('capacity_highlight.svg', 'w').write(
  '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="64" viewBox="0 0 120 64">\n'
  '  <!-- The glow behind a seller\'s hands count (tinted by the tutorial). -->\n'
  f'  <rect x="4" y="4" width="112" height="56" rx="28" fill="#ffffff" stroke="{O}" stroke-width="5"/>\n</svg>\n')
