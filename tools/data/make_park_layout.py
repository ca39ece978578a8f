#!/usr/bin/env python3
"""Writes Stadium.csv and GraphicalLocs.csv of the association template:
park 1, whose picture positions every new team's park copies.

    make_park_layout.py <output folder> [<picture file>]

The live game view shows the park from behind home plate on a page of 1024
by 768 pixels. A point of the field is given by its angle from the line to
straightaway centre field (negative towards left field; the foul lines are
at -45 and +45 degrees) and its distance from home plate in feet; it is
drawn at 0.95 pixels a foot from home plate at (512, 540), so that a
410-foot centre field lies below the scoreboard and the plate above the
play-by-play window.

It also draws the live view's park picture, app/html/images/gameplay_park.svg,
from the same geometry and park 1's fence distances, so that every marker
and landing point stands where the picture shows it.

GraphicalLocs holds "Origin" (home plate) and one row per location code of
a batted ball: the fielder's number (1 pitcher .. 9 right field), "S"
shallow, "D" deep, "XD" very deep, "W" at the wall, "L" along the line,
"M" up the middle, two numbers for the gap between those fielders, "F"
foul. The codes are those of the hit and out location tables of tables.dat,
plus the foul codes the live view looks up for sacrifice flies ("3F",
"5F"). The generated files are committed; the build does not run this
script.
"""
import csv
import math
import os
import sys

ORIGIN = (512, 540)
# Park 1's fence, left-field line to right-field line, every 11.25 degrees.
FENCE = [330, 350, 375, 390, 410, 390, 375, 350, 330]
SCALE = 0.95

# Fielders: angle, normal depth.
FIELDERS = {
    "1": (0, 60), "2": (180, 4), "3": (38, 105), "4": (16, 150), "5": (-38, 105),
    "6": (-16, 150), "7": (-28, 300), "8": (0, 325), "9": (28, 300),
}

# Location codes: angle, distance.
CODES = {
    "1": (0, 60), "2": (180, 8), "2F": (170, 40),
    "3": (38, 105), "3S": (36, 80), "3F": (55, 110), "3DF": (60, 170), "34": (27, 135),
    "4": (16, 150), "4S": (14, 120), "4M": (6, 145),
    "5": (-38, 105), "5S": (-36, 80), "5F": (-55, 110), "5DF": (-60, 170), "56": (-27, 135),
    "6": (-16, 150), "6S": (-14, 120), "6M": (-6, 145),
    "7": (-28, 290), "7S": (-28, 230), "7D": (-28, 340), "7DW": (-28, 360),
    "7L": (-41, 280), "7LS": (-42, 220), "7LD": (-42, 320),
    "78": (-14, 310), "78S": (-14, 260), "78D": (-14, 360), "78XD": (-14, 385), "78XDW": (-14, 395),
    "8": (0, 320), "8S": (0, 260), "8D": (0, 370), "8XD": (0, 395), "8XDW": (0, 405),
    "89": (14, 310), "89S": (14, 260), "89D": (14, 360), "89XD": (14, 385), "89XDW": (14, 395),
    "9": (28, 290), "9S": (28, 230), "9D": (28, 340), "9DW": (28, 360),
    "9L": (41, 280), "9LS": (42, 220), "9LD": (42, 320),
}

# Runners on first, second and third: a step off each base towards the next.
BASES = [(43, 92), (0, 125), (-43, 92)]


def pixel(angle, feet):
    a = math.radians(angle)
    return (round(ORIGIN[0] + SCALE * feet * math.sin(a)), round(ORIGIN[1] - SCALE * feet * math.cos(a)))


def main():
    out = sys.argv[1]
    with open(os.path.join(out, "Stadium.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        header = ["StadiumID", "StadiumName", "Roof", "Altitude", "Surface", "FoulTeritory"]
        row = [1, "Memorial Stadium", 0, 0, 1, 60]
        for n in range(1, 10):
            x, y = pixel(*FIELDERS[str(n)])
            header += ["X%d" % n, "Y%d" % n]
            row += [x, y]
        for n, (angle, feet) in enumerate(BASES, start=1):
            x, y = pixel(angle, feet)
            header += ["XRunner%d" % n, "YRunner%d" % n]
            row += [x, y]
        header.append("BackgroundOffset")
        row.append(0)
        w.writerow(header)
        w.writerow(row)
    with open(os.path.join(out, "GraphicalLocs.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["StadiumID", "Code", "x", "y"])
        w.writerow([1, "Origin", ORIGIN[0], ORIGIN[1]])
        for code, (angle, feet) in CODES.items():
            x, y = pixel(angle, feet)
            w.writerow([1, code, x, y])
    if len(sys.argv) > 2:
        picture(sys.argv[2])


def path(points):
    return " ".join(("M" if i == 0 else "L") + "%d %d" % p for i, p in enumerate(points))


def fence_points(extra=0):
    pts = []
    for i in range(0, 81):
        angle = -45 + i * 90 / 80
        k = (angle + 45) / 11.25
        j = min(int(k), 7)
        t = k - j
        # A smooth wall between the nine measured points.
        feet = FENCE[j] * (1 - t) + FENCE[j + 1] * t
        pts.append(pixel(angle, feet + extra))
    return pts


def picture(file):
    o = ORIGIN
    wall = fence_points()
    track = fence_points(-14)
    lpole, rpole = wall[0], wall[-1]
    # The grass of the infield and the dirt arc 95 feet around the mound.
    mound = pixel(0, 60.5)
    arc = [pixel(a, 0) for a in []]
    dirt = []
    for i in range(0, 41):
        a = math.radians(-45 + i * 90 / 40)
        r = 95 * SCALE
        dirt.append((round(mound[0] + r * math.sin(a)), round(mound[1] - r * math.cos(a))))
    first, second, third = pixel(45, 90), pixel(0, 127.3), pixel(-45, 90)
    infield_grass = [pixel(45, 78), pixel(0, 111), pixel(-45, 78), pixel(0, 8)]
    svg = []
    svg.append('<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768">')
    svg.append('<!-- Drawn by tools/data/make_park_layout.py from park 1\'s geometry. -->')
    svg.append("""<defs>
  <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0f2547"/><stop offset="1" stop-color="#2d5688"/></linearGradient>
  <linearGradient id="stand" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#434856"/><stop offset="1" stop-color="#262a33"/></linearGradient>
  <linearGradient id="grass" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2e7437"/><stop offset="1" stop-color="#3f9948"/></linearGradient>
  <pattern id="mow" width="48" height="48" patternUnits="userSpaceOnUse" patternTransform="rotate(45 512 540)"><rect width="24" height="48" fill="#ffffff" opacity="0.05"/></pattern>
  <pattern id="seats" width="12" height="10" patternUnits="userSpaceOnUse"><rect width="12" height="10" fill="url(#stand)"/><circle cx="3" cy="4" r="1.6" fill="#8a92a6" opacity="0.55"/><circle cx="9" cy="7" r="1.6" fill="#b0746a" opacity="0.45"/></pattern>
</defs>""")
    svg.append('<rect width="1024" height="768" fill="url(#sky)"/>')
    # The stands all round, and the light towers.
    svg.append('<path d="M0 40 Q512 -10 1024 40 L1024 768 L0 768 Z" fill="url(#seats)"/>')
    for x in (150, 874):
        svg.append('<rect x="%d" y="10" width="6" height="70" fill="#6b7385"/><rect x="%d" y="4" width="40" height="14" rx="2" fill="#f3f1d8"/>' % (x, x - 17))
    # Foul ground: the grass inside the stands' rail.
    foul = [(40, 760), (40, 330), lpole, *wall, rpole, (984, 330), (984, 760)]
    svg.append('<path d="%s Z" fill="#2a6a33"/>' % path(foul))
    # The playing field inside the wall, mown.
    fair = [o, *wall]
    svg.append('<path d="%s Z" fill="url(#grass)"/>' % path(fair))
    svg.append('<path d="%s Z" fill="url(#mow)"/>' % path(fair))
    # The warning track and the wall with its yellow top.
    svg.append('<path d="%s %s Z" fill="#a9825a"/>' % (path(wall), " ".join("L%d %d" % p for p in reversed(track))))
    svg.append('<path d="%s" fill="none" stroke="#163d22" stroke-width="9"/>' % path([(x, y - 4) for x, y in wall]))
    svg.append('<path d="%s" fill="none" stroke="#e8d36a" stroke-width="2"/>' % path([(x, y - 9) for x, y in wall]))
    for pole in (lpole, rpole):
        svg.append('<rect x="%d" y="%d" width="3" height="34" fill="#f2d43a"/>' % (pole[0] - 1, pole[1] - 42))
    # The infield dirt, its grass, the base paths and the plate's circle.
    svg.append('<path d="M%d %d %s L%d %d Z" fill="#b98b59"/>' % (o[0], o[1], " ".join("L%d %d" % p for p in dirt), o[0], o[1]))
    svg.append('<path d="%s Z" fill="#3c9645"/>' % path(infield_grass))
    svg.append('<circle cx="%d" cy="%d" r="13" fill="#b98b59"/>' % o)
    svg.append('<ellipse cx="%d" cy="%d" rx="9" ry="9" fill="#c49766"/>' % mound)
    svg.append('<rect x="%d" y="%d" width="8" height="2" fill="#fff"/>' % (mound[0] - 4, mound[1] - 1))
    # The foul lines.
    svg.append('<path d="M%d %d L%d %d M%d %d L%d %d" stroke="#fff" stroke-width="2" opacity="0.9"/>' % (o + lpole + o + rpole))
    for b in (first, second, third):
        svg.append('<rect x="%d" y="%d" width="7" height="7" fill="#fff" transform="rotate(45 %d %d)"/>' % (b[0] - 3, b[1] - 3, b[0], b[1]))
    svg.append('<path d="M%d %d l-4 -3 l0 -3 l8 0 l0 3 Z" fill="#fff"/>' % (o[0], o[1] + 3))
    # The batter's boxes.
    svg.append('<g fill="none" stroke="#fff" stroke-width="1" opacity="0.8"><rect x="%d" y="%d" width="6" height="10"/><rect x="%d" y="%d" width="6" height="10"/></g>' % (o[0] - 12, o[1] - 6, o[0] + 6, o[1] - 6))
    svg.append("</svg>")
    with open(file, "w") as f:
        f.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
