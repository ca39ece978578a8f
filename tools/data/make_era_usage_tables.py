#!/usr/bin/env python3
"""Writes the era tables of starter stamina and closer use in tables.dat.

Usage: make_era_usage_tables.py <lahman folder> <output folder>

ToastModifiers (1871-2024): the share of a starter's pitch count he may go
past in a season (or, below 0, the share he is held under), taken as
TOAST_BASE + TOAST_PER_COMPLETE_GAME_RATE x the season's complete-game rate
(complete games per team-game, Teams.csv). The starters' stamina roll of
corvane.xml is the workload of the long-outing eras; a fresh starter's count
is cut to about 0.87 of it in modern play (rate near 0.01), and from the
late 1960s back (rate 0.28 and up) he keeps all of it with the most patient
hook settings. Both values come from whole simulated seasons (the season
benchmark, 1905-2019): with 1.2 x the rate and a roll of about 84 pitches
the starters of 1968 went 0.91 of the real innings a start and those of
1905 0.72, and the teams of both used far too many pitchers.
CloserUsage (1871-2024): saves per pitcher appearance (Pitching.csv), the
era measure of bullpen use.
"""
import csv
import os
import sys
from collections import defaultdict

TOAST_FIRST, TOAST_LAST = 1871, 2024
CLOSER_FIRST, CLOSER_LAST = 1871, 2024
TOAST_BASE = -0.15
TOAST_PER_COMPLETE_GAME_RATE = 2.0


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
            w.writerow([y, f"{round(TOAST_BASE + TOAST_PER_COMPLETE_GAME_RATE * rate, 4):.4f}"])
    with open(os.path.join(out, "CloserUsage.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "CloserUsage"])
        for y in range(CLOSER_FIRST, CLOSER_LAST + 1):
            w.writerow([y, f"{round(saves[y] / appearances[y], 4):.4f}"])


if __name__ == "__main__":
    main()
