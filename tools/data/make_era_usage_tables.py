#!/usr/bin/env python3
"""Writes the era tables of starter stamina and closer use in tables.dat.

Usage: make_era_usage_tables.py <lahman folder> <output folder>

ToastModifiers (1871-2024): the share of a starter's pitch count he may go
past in a season (below 0, the share he is held under), from the season's
complete-game rate (complete games per team-game, Teams.csv): TOAST_FLOOR
where the rate is at most TOAST_KNEE, rising by TOAST_SLOPE per unit of
rate above it. The starters' stamina roll of corvane.xml is the workload
of the long-outing eras: from 1985 on (rate 0.15 and less) a fresh
starter's count is cut to two thirds of it; from 1980 back (0.20 and up)
he keeps all of it, and the values above 0.20 and 0.35 of the 1960s and
before also bring the patient hook settings. The values come from whole
simulated seasons (the season benchmark, 1905-2019, seed 1): with 1.2 x
the rate and a roll of about 84 pitches the starters of 1968 went 0.91 of
the real innings a start with 0.51 of the complete games, those of 1905
0.72; with these values and a roll of about 119 they go 1.01 of 1968's
innings a start with 0.86 of its complete games (league seeds 1 and 2),
0.82 and 1.05 of 1985's, and 0.90 of 2019's innings. A floor of -0.28
gave 1985 and 1995 1.3 times their complete games. No value under the
floor brings modern complete games down without cutting every outing: the
starters of 2005-2019 who go the distance are those whose good outings
raised their own pitch allowance, and the hook's formula shortens the rest
with them. 2019 at -0.40, -0.60 and -0.75 finishes 5.5, 2.2 and 1.4 times
its complete games (8.8 at the floor) and its starters go 0.86, 0.60 and
0.41 of its innings a start (0.91), 15 to 33 percent of starts ending in
the first inning (14); 2005 at -0.40 and -0.45 comes to 1.3 and 1.0 times
(1.7) at 0.74 and 0.68 of its innings (0.77). Above 2.0 the factor moves
nothing: 1905 and 1925 at 8 play as at 4.05 and 2.0, since a starter's
count never goes past his own.
CloserUsage (1871-2024): saves per pitcher appearance (Pitching.csv), the
era measure of bullpen use.
"""
import csv
import os
import sys
from collections import defaultdict

TOAST_FIRST, TOAST_LAST = 1871, 2024
CLOSER_FIRST, CLOSER_LAST = 1871, 2024
TOAST_FLOOR, TOAST_KNEE, TOAST_SLOPE = -0.33, 0.145, 6.7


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
            w.writerow([y, f"{round(TOAST_FLOOR + TOAST_SLOPE * max(0.0, rate - TOAST_KNEE), 4):.4f}"])
    with open(os.path.join(out, "CloserUsage.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "CloserUsage"])
        for y in range(CLOSER_FIRST, CLOSER_LAST + 1):
            w.writerow([y, f"{round(saves[y] / appearances[y], 4):.4f}"])


if __name__ == "__main__":
    main()
