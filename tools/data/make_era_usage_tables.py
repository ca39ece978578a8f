#!/usr/bin/env python3
"""Writes the era tables of starter stamina and closer use in tables.dat.

Usage: make_era_usage_tables.py <lahman folder> <output folder>

ToastModifiers (1871-2024): the share of a starter's pitch count he may go
past in a season (below 0, the share he is held under), from the season's
complete-game rate (complete games per team-game, Teams.csv): TOAST_BASE
where the rate is at most TOAST_KNEE, rising by TOAST_SLOPE per unit of
rate above it, and never below TOAST_FLOOR. The starters' stamina roll of
corvane.xml is the workload of the long-outing eras: from 1984 on (rate
0.16 and less) a fresh starter's count is cut to four fifths of it; from
1980 back (0.20 and up) he keeps all of it, and the values above 0.20 and
0.35 of the 1960s and before also bring the patient hook settings. The
values come from whole simulated seasons (the season benchmark, 1905-2019,
seed 1): with 1.2 x the rate and a roll of about 84 pitches the starters of
1968 went 0.91 of the real innings a start with 0.51 of the complete games,
those of 1905 0.72; with these values and a roll of about 119 they go 1.01
of 1968's innings a start with 0.86 of its complete games (league seeds 1
and 2). Above 2.0 the factor moves nothing: 1905 and 1925 at 8 play as at
4.05 and 2.0, since a starter's count never goes past his own.
The floor: the same factor also scales the hook's thresholds (once, and
half of it again for a starter), so it shortens modern outings twice. At
-0.33 a starter of a club with the usual hook style came out below -9
points in the first inning and -3 in the sixth, one of a quick-hook club
below -5 and -2: in 2015 (seed 1) 46 percent of the starters' exits were
such hooks, two thirds of them in the first three innings; 13 to 16
percent of starts ended inside the first inning, starts went 4.7 to 5.0
innings (real 5.8 in 2015, 6.0 in 2005) and 33 to 46 pitchers reached 180
innings (real 56 and 75), 2015 and 2005, seeds 1 to 3. At -0.2 they go 5.4
to 5.6 innings with 58 to 73 pitchers at 180 innings and 10 to 11 percent
of starts inside the first inning; -0.15 went 5.6 to 5.7 with 68 and 85,
-0.25 5.2 to 5.4 with 56 and 68, 0 went 6.2 with 87. Complete games rise
with the floor (2015: 0.08, 0.12, 0.15 and 0.20 a game at -0.33, -0.2,
-0.15 and 0; real 0.02): the starters who go the distance are those whose
good outings raised their own pitch allowance, which the hook's formula
gives whatever the floor, and no floor brings them down without cutting
every other outing (2019 at -0.40, -0.60 and -0.75 finished 5.5, 2.2 and
1.4 times its complete games at 0.86, 0.60 and 0.41 of its innings a
start).
The floor falls under -0.2 for the seasons whose starts went under
FLOOR_INNINGS innings (Pitching.csv; a pitcher's relief outing counted at
RELIEF_SHARE of one of his starts, as the season benchmark reads the real
years): FLOOR_SLOPE a unit of innings, never under TOAST_BASE. With the one
floor, 2024 (5.36 innings a start, all clubs with the designated hitter)
went 5.86-5.95 innings with 2.98-3.06 pitchers a team-game (real 4.26) and
0.17-0.19 complete games a team-game; at -0.2875 it goes 5.40-5.49 with
3.26-3.37 and 0.12-0.13, where -0.305 gave 5.30-5.44 with 3.31-3.40 but
took 2019 (5.34, the National League without it) to 4.89-5.05. 2019 goes
5.45-5.59 innings with 3.52-3.62 pitchers (real 4.41) and 0.12-0.14
complete games at -0.2, 5.07-5.22 with 3.76-3.91 and 0.09-0.10 at -0.294
(seeds 1-3). 2015 (5.82) keeps -0.2: 5.52-5.61 innings, 3.52-3.60
pitchers. 1987 (6.14) keeps it too: -0.05 would give it its innings a start
(5.96-6.10 against 5.38-5.58) and its pitchers a game (2.99-3.11 against
3.33-3.45) but 0.30-0.31 complete games a team-game (0.21 at -0.2, real
0.13).
CloserUsage (1871-2024): saves per pitcher appearance (Pitching.csv), the
era measure of bullpen use.
"""
import csv
import os
import sys
from collections import defaultdict

TOAST_FIRST, TOAST_LAST = 1871, 2024
CLOSER_FIRST, CLOSER_LAST = 1871, 2024
TOAST_BASE, TOAST_FLOOR, TOAST_KNEE, TOAST_SLOPE = -0.33, -0.2, 0.145, 6.7
FLOOR_INNINGS, FLOOR_SLOPE, RELIEF_SHARE = 5.65, 0.3, 0.3


def main():
    lahman, out = sys.argv[1], sys.argv[2]
    games, complete = defaultdict(int), defaultdict(int)
    with open(os.path.join(lahman, "Teams.csv"), newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            games[y] += int(row["G"] or 0)
            complete[y] += int(row["CG"] or 0)
    saves, appearances = defaultdict(int), defaultdict(int)
    starts, starter_outs = defaultdict(int), defaultdict(float)
    with open(os.path.join(lahman, "Pitching.csv"), newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            g, gs = int(row["G"] or 0), int(row["GS"] or 0)
            saves[y] += int(row["SV"] or 0)
            appearances[y] += g
            starts[y] += gs
            if gs > 0:
                starter_outs[y] += int(row["IPouts"] or 0) * gs / (gs + RELIEF_SHARE * (g - gs))
    with open(os.path.join(out, "ToastModifiers.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "ToastMod"])
        for y in range(TOAST_FIRST, TOAST_LAST + 1):
            rate = complete[y] / games[y]
            floor = TOAST_FLOOR
            if starts[y] > 0:
                floor += FLOOR_SLOPE * min(0.0, starter_outs[y] / 3 / starts[y] - FLOOR_INNINGS)
            w.writerow([y, f"{round(max(floor, TOAST_BASE + TOAST_SLOPE * max(0.0, rate - TOAST_KNEE)), 4):.4f}"])
    with open(os.path.join(out, "CloserUsage.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "CloserUsage"])
        for y in range(CLOSER_FIRST, CLOSER_LAST + 1):
            w.writerow([y, f"{round(saves[y] / appearances[y], 4):.4f}"])


if __name__ == "__main__":
    main()
