#!/usr/bin/env python3
"""Writes Stadium.csv and GraphicalLocs.csv of the association template:
park 1, whose picture positions every new team's park copies.

    make_park_layout.py <output folder>

The live game view shows the park from behind home plate on a page of 1024
by 768 pixels. A point of the field is given by its angle from the line to
straightaway centre field (negative towards left field; the foul lines are
at -45 and +45 degrees) and its distance from home plate in feet; it is
drawn at 0.95 pixels a foot from home plate at (512, 540), so that a
410-foot centre field lies below the scoreboard and the plate above the
play-by-play window.

The program draws the live view's picture of each park without a photo
from the same geometry and the park's own fence (src/records/park_picture.cpp),
so that every marker and landing point stands where the picture shows it.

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



if __name__ == "__main__":
    main()
