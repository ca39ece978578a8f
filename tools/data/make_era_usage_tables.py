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
The floor follows how long the season's starts went (Pitching.csv; a
pitcher's relief outing counted at RELIEF_SHARE of one of his starts, as
the season benchmark reads the real years): FLOOR_SLOPE a unit of innings
below FLOOR_INNINGS, never under TOAST_BASE, and FLOOR_RISE above it. With the one floor,
2024 (5.36 innings a start, all clubs with the designated hitter)
went 5.86-5.95 innings with 2.98-3.06 pitchers a team-game (real 4.26) and
0.17-0.19 complete games a team-game; at -0.2875 it goes 5.40-5.49 with
3.26-3.37 and 0.12-0.13, where -0.305 gave 5.30-5.44 with 3.31-3.40 but
took 2019 (5.34, the National League without it) to 4.89-5.05. 2019 goes
5.45-5.59 innings with 3.52-3.62 pitchers (real 4.41) and 0.12-0.14
complete games at -0.2, 5.07-5.22 with 3.76-3.91 and 0.09-0.10 at -0.294
(seeds 1-3). Above FLOOR_INNINGS the floor rises: at -0.2 the seasons of
1985-2010 (6.2 to 5.7 innings a start, with closers) went 0.88-0.93 of
their innings a start with 1.19-1.22 of their pitchers a game, 1987 (6.14)
0.88 and 1.25 with 0.90 of its complete games; 0.3 an inning took
1985-2010 to 0.94-0.97 and 1.11-1.16 and 1987 (-0.053) to 0.96 and 1.12
with 1.28; at 0.25 1987 (-0.0775) goes 0.95 and 1.14 with 1.23, 2015
(5.82, -0.158) 0.98 and 1.10 (seeds 1-3). Their complete games rise with
it (1995 1.74 to 2.23 times the real at 0.3, 2005 3.49 to 4.39, 2015 6.8
to 7.3 at 0.25): the good outings' own allowance again.
CloserUsage (1871-2024): saves per pitcher appearance (Pitching.csv), the
era measure of bullpen use.
StealEraAdjust.xml: the rows of corvane.xml's STEAL_ERA_ADJ and
STEAL_ERA_ADJ_REAL, the points each season adds to the managers' steal
dice (set for the modern game) so that its clubs run as often as the real
ones did: the season's stolen bases per team-game (Teams.csv, the clubs
that recorded them) read off STEAL_CURVE, the stolen bases a team-game
that whole simulated 2015 and 1910 seasons (seed 1) gave at each shift
(they agree within 0.06), in straight lines between its points and beyond
its ends, limited to STEAL_LIMITS. Real players of a replayed season run
slower (their speed is rated from their steals, then aged): the 2019
replay stole 0.27 a team-game without a shift, 0.44 at 10 and 0.68 at 20
(real 0.47), STEAL_REAL_OFFSET points more than a created league of the
year needs. The last season's row covers the seasons after it.
StartCostEra.xml: the rows of corvane.xml's START_COST_ERA and
START_COST_ERA_REAL, the percent of COST_START a start costs in each
season, so that its clubs' regulars sit as often as the real ones did:
the season's men a club with 500 plate appearances (Batting.csv, a
player's stints added up; in a season shorter than 162 games, the same
share of it) set beside REST_CURVE, what whole simulated 2015 and 2024
seasons (seeds 1-3) gave at each percent, and up to 1919 what 1910 gave
(REST_CURVE_DEAD_BALL: at 133 percent 1910 kept 4.4 men a club, real
5.25, where the modern curve has 5.1). A player's rest is kept in whole
points, so a start of a position player costs 3, 4 or 5 of them and the
nearest of those is taken. The real players of a replayed season are rated
less durable (from their games played and ages): the 2019 replay had 4.1
men a club at 100 percent and 4.3 at 85 (real 4.6) where a created 2019
league needs 167, so their table holds REST_REAL_SHARE of the created one's.
ReliefHookEra.xml: the rows of corvane.xml's RELIEF_HOOK_ERA, the points
each season adds to the relievers' hook threshold (hookValRelief, 4) so
that its relievers go as long an appearance as the real ones did: the
season's relief innings a relief appearance (Pitching.csv, the innings
its starts did not take, as for the floor above) read off RELIEF_CURVE,
what whole simulated 2015 and 2024 seasons (seeds 1-3, the mean of the
two) gave at each point, limited to RELIEF_LIMITS. Below -4 the relievers
stay as long: their pitch count, not the threshold, ends their outings
(1950 went 1.48 and 1.52 innings at -4 and -8, real 1.83). The two
seasons differ by 0.15 innings at the same point (the clubs of 2015
without the designated hitter hit for their relievers), so 2015 gets 9
for 1.00 innings, 2024 6 for 1.08.
"""
import csv
import os
import sys
from collections import defaultdict

TOAST_FIRST, TOAST_LAST = 1871, 2024
CLOSER_FIRST, CLOSER_LAST = 1871, 2024
TOAST_BASE, TOAST_FLOOR, TOAST_KNEE, TOAST_SLOPE = -0.33, -0.2, 0.145, 6.7
FLOOR_INNINGS, FLOOR_SLOPE, FLOOR_RISE, RELIEF_SHARE = 5.65, 0.3, 0.25, 0.3
STEAL_CURVE = [(-10, 0.22), (0, 0.445), (10, 0.71), (20, 1.065), (35, 1.62)]
STEAL_LIMITS = (-25, 45)
STEAL_REAL_OFFSET = 10
STEAL_LAST_SEASON = 2100
REST_CURVE = [(100, 5.95), (133, 5.1), (167, 4.1)]
# The same points of a whole simulated 1910 (seeds 1-3): a dead-ball
# season keeps fewer regulars at each cost (1950 at 133 kept 4.9, as the
# modern curve has it).
REST_CURVE_DEAD_BALL, REST_DEAD_BALL_LAST = [(100, 5.61), (133, 4.42), (167, 3.12)], 1919
RELIEF_CURVE = [(-4, 1.60), (0, 1.44), (4, 1.13), (8, 1.02), (12, 0.97)]
RELIEF_LIMITS = (-8, 16)
REST_REAL_SHARE = 85 / 167
REGULAR_PA, LONG_SEASON = 500, 162


def read_curve(points, limits, value):
    """The whole shift at which a curve of simulated (shift, figure) points
    gives `value`: straight lines between its points and beyond its ends,
    limited to `limits`."""
    segments = list(zip(points, points[1:]))
    segment = next((s for s in segments if min(s[0][1], s[1][1]) <= value <= max(s[0][1], s[1][1])), None)
    if segment is None:
        segment = segments[0] if abs(value - points[0][1]) < abs(value - points[-1][1]) else segments[-1]
    (x0, y0), (x1, y1) = segment
    shift = x0 + (value - y0) * (x1 - x0) / (y1 - y0)
    return round(min(max(shift, limits[0]), limits[1]))


def steal_shift(rate):
    """The shift whose simulated stolen bases a team-game are `rate`."""
    return read_curve(STEAL_CURVE, STEAL_LIMITS, rate)


def start_cost_share(year, regulars):
    """The percent of the season's rest curve whose men a club at 500 are
    nearest."""
    curve = REST_CURVE_DEAD_BALL if year <= REST_DEAD_BALL_LAST else REST_CURVE
    return min(curve, key=lambda point: abs(point[1] - regulars))[0]


def range_rows(tag, values):
    """Range rows, seasons of the same value merged; the last one open."""
    years = sorted(values)
    rows, start = [], years[0]
    for i, y in enumerate(years):
        last = i + 1 == len(years)
        if last or values[years[i + 1]] != values[y]:
            end = STEAL_LAST_SEASON if last else y
            rows.append('  <%s RangeMin="%d" RangeMax="%d">%d</%s>' % (tag, start, end, values[y], tag))
            if not last:
                start = years[i + 1]
    return rows


def main():
    lahman, out = sys.argv[1], sys.argv[2]
    games, complete, clubs = defaultdict(int), defaultdict(int), defaultdict(int)
    steals, steal_games = defaultdict(int), defaultdict(int)
    with open(os.path.join(lahman, "Teams.csv"), newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            games[y] += int(row["G"] or 0)
            complete[y] += int(row["CG"] or 0)
            clubs[y] += 1
            if row["SB"]:
                steals[y] += int(row["SB"])
                steal_games[y] += int(row["G"] or 0)
    saves, appearances = defaultdict(int), defaultdict(int)
    starts, starter_outs, total_outs = defaultdict(int), defaultdict(float), defaultdict(int)
    with open(os.path.join(lahman, "Pitching.csv"), newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            g, gs = int(row["G"] or 0), int(row["GS"] or 0)
            saves[y] += int(row["SV"] or 0)
            appearances[y] += g
            starts[y] += gs
            total_outs[y] += int(row["IPouts"] or 0)
            if gs > 0:
                starter_outs[y] += int(row["IPouts"] or 0) * gs / (gs + RELIEF_SHARE * (g - gs))
    with open(os.path.join(out, "ToastModifiers.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "ToastMod"])
        for y in range(TOAST_FIRST, TOAST_LAST + 1):
            rate = complete[y] / games[y]
            floor = TOAST_FLOOR
            if starts[y] > 0:
                innings = starter_outs[y] / 3 / starts[y] - FLOOR_INNINGS
                floor += (FLOOR_RISE if innings > 0 else FLOOR_SLOPE) * innings
            w.writerow([y, f"{round(max(floor, TOAST_BASE + TOAST_SLOPE * max(0.0, rate - TOAST_KNEE)), 4):.4f}"])
    with open(os.path.join(out, "CloserUsage.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["YearID", "CloserUsage"])
        for y in range(CLOSER_FIRST, CLOSER_LAST + 1):
            w.writerow([y, f"{round(saves[y] / appearances[y], 4):.4f}"])

    seasons = range(TOAST_FIRST, TOAST_LAST + 1)
    shifts = {y: steal_shift(steals[y] / steal_games[y]) if steal_games[y] else 0 for y in seasons}
    with open(os.path.join(out, "StealEraAdjust.xml"), "w") as f:
        for tag, offset in (("STEAL_ERA_ADJ", 0), ("STEAL_ERA_ADJ_REAL", STEAL_REAL_OFFSET)):
            f.write("\n".join(range_rows(tag, {y: v + offset for y, v in shifts.items()})) + "\n")
    relief = {}
    for y in seasons:
        outs, apps = total_outs[y] - starter_outs[y], appearances[y] - starts[y]
        relief[y] = read_curve(RELIEF_CURVE, RELIEF_LIMITS, outs / 3 / apps) if apps > 0 else RELIEF_LIMITS[0]
    with open(os.path.join(out, "ReliefHookEra.xml"), "w") as f:
        f.write("\n".join(range_rows("RELIEF_HOOK_ERA", relief)) + "\n")
    plate = defaultdict(int)
    with open(os.path.join(lahman, "Batting.csv"), newline="") as f:
        for row in csv.DictReader(f):
            plate[(int(row["yearID"]), row["playerID"])] += sum(
                int(row[k] or 0) for k in ("AB", "BB", "HBP", "SH", "SF"))
    regulars = defaultdict(int)
    for (y, _), pa in plate.items():
        if pa >= REGULAR_PA * games[y] / clubs[y] / LONG_SEASON:
            regulars[y] += 1
    costs = {y: start_cost_share(y, regulars[y] / clubs[y]) for y in seasons}
    with open(os.path.join(out, "StartCostEra.xml"), "w") as f:
        f.write("\n".join(range_rows("START_COST_ERA", costs)) + "\n")
        real = {y: round(v * REST_REAL_SHARE) for y, v in costs.items()}
        f.write("\n".join(range_rows("START_COST_ERA_REAL", real)) + "\n")


if __name__ == "__main__":
    main()
