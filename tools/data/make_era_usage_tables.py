#!/usr/bin/env python3
"""Writes the era tables of starter stamina and closer use in tables.dat.

Usage: make_era_usage_tables.py <lahman folder> <output folder>

ToastModifiers (1871-2024): the share of a starter's pitch count he may go
past in a season, taken as 1.2 x the season's complete-game rate (complete
games per team-game, Teams.csv): above 1 when starters finished nearly every
game, about 0.3 in the late 1960s and 1970s, under 0.05 by 2005 (where a
pitcher without a hook setting still gets none from the era). The factor
comes from whole simulated seasons of 1968, whose starters came out far too
early with the old 0.45.
CloserUsage (1871-2024): saves per pitcher appearance (Pitching.csv), the
era measure of bullpen use.
"""
import csv
import os
import sys
from collections import defaultdict

TOAST_FIRST, TOAST_LAST = 1871, 2024
CLOSER_FIRST, CLOSER_LAST = 1871, 2024
TOAST_PER_COMPLETE_GAME_RATE = 1.2


def main():
    lahman, out = sys.argv[1], sys.argv[2]
    games, complete = defaultdict(int), defaultdict(int)
    with open(os.path.join(lahman, "Teams.csv"), newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            games[y] += int(row["G"] or 0)
            complete[y] += int(row["CG"] or 0)
    saves, appearances = defaultdict(int), defaultdict(int)
    with open(os.path.join(lahman, "Pitching.csv"), newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            saves[y] += int(row["SV"] or 0)
            appearances[y] += int(row["G"] or 0)
    with open(os.path.join(out, "ToastModifiers.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "ToastMod"])
        for y in range(TOAST_FIRST, TOAST_LAST + 1):
            rate = complete[y] / games[y]
            w.writerow([y, f"{round(TOAST_PER_COMPLETE_GAME_RATE * rate, 4):.4f}"])
    with open(os.path.join(out, "CloserUsage.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "CloserUsage"])
        for y in range(CLOSER_FIRST, CLOSER_LAST + 1):
            w.writerow([y, f"{round(saves[y] / appearances[y], 4):.4f}"])


if __name__ == "__main__":
    main()
