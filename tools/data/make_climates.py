#!/usr/bin/env python3
"""Writes Climates.csv of tables.dat: per climate and month (March to
October) a dice text for the game-time temperature in degrees Fahrenheit.

    make_climates.py <output folder>

The means are the 1991-2020 normal daily maximum temperatures of a
representative city of each region (NOAA climate normals; Environment
Canada for Toronto), rounded to whole degrees; games are played in the
afternoon and evening, near the day's high. The spreads are the usual
day-to-day standard deviation of the daily maximum for the season and
region (wider in spring and autumn and inland, narrow in the tropics).
A month is rolled as 3 dice whose mean and spread match: 3dS has the
variance 3(S^2 - 1)/12. The generated file is committed; the build does
not run this script.
"""
import csv
import math
import os
import sys

# id, name, monthly means March..October, monthly spreads March..October.
SPRING_FALL = [9, 9, 8, 6, 5, 5, 6, 8]
CLIMATES = [
    (1, "New England coast (Boston)", [46, 57, 67, 76, 82, 80, 73, 62], SPRING_FALL),
    (2, "Mid-Atlantic (New York, Philadelphia)", [52, 63, 73, 81, 86, 84, 77, 66], SPRING_FALL),
    (3, "Great Lakes (Chicago, Detroit, Cleveland)", [47, 59, 70, 80, 84, 82, 75, 62], [10, 10, 9, 7, 6, 6, 7, 9]),
    (4, "Upper Midwest (Minneapolis, Milwaukee)", [42, 57, 69, 79, 83, 80, 72, 58], [11, 11, 9, 7, 6, 6, 8, 10]),
    (5, "Mississippi and Ohio valleys (St. Louis, Kansas City, Cincinnati)", [56, 67, 76, 85, 89, 88, 80, 68],
     [11, 10, 8, 6, 5, 5, 7, 9]),
    (6, "Southeast (Atlanta)", [63, 72, 80, 86, 89, 88, 82, 73], [9, 8, 6, 4, 4, 4, 5, 7]),
    (7, "Florida (Miami, Tampa)", [79, 82, 86, 89, 91, 91, 89, 85], [4, 4, 3, 2, 2, 2, 2, 3]),
    (8, "Texas (Dallas, Houston)", [68, 76, 83, 91, 95, 96, 88, 78], [10, 8, 6, 4, 4, 4, 6, 8]),
    (9, "Desert Southwest (Phoenix)", [77, 85, 94, 104, 106, 104, 99, 88], [6, 6, 5, 4, 4, 4, 4, 6]),
    (10, "Southern California (Los Angeles, San Diego)", [68, 70, 72, 76, 82, 84, 83, 78], [5, 5, 4, 4, 4, 4, 5, 6]),
    (11, "Bay Area (San Francisco, Oakland)", [62, 64, 66, 69, 69, 70, 73, 71], [5, 6, 6, 6, 5, 5, 6, 6]),
    (12, "Pacific Northwest (Seattle)", [53, 58, 65, 70, 77, 77, 71, 60], [5, 6, 7, 7, 7, 7, 6, 5]),
    (13, "Rocky Mountains (Denver)", [55, 61, 71, 82, 89, 87, 79, 66], [11, 11, 9, 7, 5, 5, 8, 10]),
    (14, "Eastern Canada (Toronto, Montreal)", [40, 54, 66, 76, 81, 79, 71, 58], [9, 9, 8, 6, 5, 5, 7, 8]),
    (15, "Caribbean (San Juan)", [84, 85, 87, 88, 88, 89, 89, 88], [2, 2, 2, 2, 2, 2, 2, 2]),
]
MONTHS = ["MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT"]
DICE = 3


def dice_text(mean, spread):
    sides = max(2, round(math.sqrt(12 * spread * spread / DICE + 1)))
    bonus = round(mean - DICE * (sides + 1) / 2)
    return "%dd%d%+d" % (DICE, sides, bonus)


def main():
    with open(os.path.join(sys.argv[1], "Climates.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["ClimateID", "ClimateName"] + ["TempRoll_" + m for m in MONTHS])
        for cid, name, means, spreads in CLIMATES:
            w.writerow([cid, name] + [dice_text(m, s) for m, s in zip(means, spreads)])


if __name__ == "__main__":
    main()
