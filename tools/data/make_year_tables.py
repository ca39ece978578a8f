#!/usr/bin/env python3
"""Writes the season throttle tables of tables.dat from league batting totals.

Usage: make_year_tables.py <Teams.csv> <output folder>

Input: one row per team and season with AB, H, 2B, 3B, HR, BB, HBP, SF
(the public baseball archive's team table), and Batting.csv beside it for
the sacrifice hits of the home-run factor's target. Output: HRThrottles.csv,
HRThrottlePercentages.csv, DoubleThrottles.csv, SingleThrottles.csv for the
seasons 1871-2024, and on standard output the era range-table elements of
the engine settings (TIME_PERIOD_ADJUSTMENTS).

A throttle is the most a rating line may hold of a hit kind per 600 plate
appearances in that season: the league rate per 600 times a factor that
stands for the best hitters of an era (a league leader hits about three
times the league's home runs, twice its doubles and 1.75 times its singles).
The outcome model counts a line's hits only up to the throttles when it
weighs a hit against an out, so a home-run throttle under what a fictional
line holds takes hits off the line instead of holding a slugger back; the
home-run throttle is never below the same factor on the least home-run rate
a fictional line is made with (three quarters of the reference span's). At
the season's rate alone (7 in 1905, 9 in 1915) it took 8 of the 15 home
runs of the average fictional hitter's line and 10 of the 17 a pitcher's
allows, 6 percent of their hits, off the weights of a whole simulated 1905.
"""
import csv
import os
import sys
from collections import defaultdict

from make_real_adjustments import stored_out

FIRST, LAST = 1871, 2024
PA_PER_LINE = 600
HR_FACTOR, DOUBLE_FACTOR, SINGLE_FACTOR = 3.0, 2.0, 1.75
# The share of home runs among hits a slugger reaches against the league's.
HR_SHARE_FACTOR, HR_SHARE_CAP = 4.0, 0.6
# The least era home-run factor fictional players are generated with.
GENERATED_HR_FLOOR = 0.75
# The era multipliers compare periods with this reference span.
REFERENCE = (2000, 2009)
# One era per season: a period's average hides the swings inside it (1968
# hit a fifth fewer home runs per plate appearance than 1963-1968 as a
# whole, 2019 a sixth more than 2015-2024), and a simulated season should
# play like its own year.
ERAS = [(y, y) for y in range(FIRST, LAST + 1)]
# Home runs come two ways in the outcome model: a hit drawn as a home run
# (the kind weighted by the era factor) and an outfield fly out that carries
# over the fence, whose distance grows with the batter's home-run rating
# whatever the era (fictional players' ratings follow the era only down to
# three quarters of the reference, and every fictional league plays in the
# modern parks). So the factor supplies what the fly outs leave of the
# season's home runs. The drawn ones do not grow in proportion to the
# factor: in whole simulated seasons (30 fictional clubs, seed 1, and the
# mean of seeds 1 and 2 for 1968 and 2019; per plate appearance) they rose
# about 0.011 per unit of factor up to 0.6, 0.033 from 0.6 to 1.15 (0.026
# to 0.036 in the seasons measured there) and 0.019 above (2019), the same
# in every era; HR_CURVE holds the home runs they add at a factor. Each
# measured season holds its home runs at factor 0, the fly outs' (with the
# least drawn ones): the season's home runs less those of the curve, in
# whole seasons each run at the factor the one before gave: three after the
# template parks' right-field fences were mended (they agree within 0.001 to
# 0.003), and for the seasons the home-run throttle had held under the
# fictional lines (before 1950) and for 1968, 1975, 1985, 1995 and 2005
# one more after the throttle stopped taking hits off the lines (1968,
# whose seeds differ by 7 percent, the mean of two such rounds: four
# seasons); 1969 to 1972 in one round of seeds 1 and 2 (the straight line
# from 1968 to 1975 left 1970 an eighth short of its home runs and of its
# strikeouts: the generated players' era strikeout factor steps down in
# 1970); 2020 to 2024 in two rounds of seeds 1 and 2 under the real
# leagues' designated-hitter rule (both leagues in 2020 and from 2022,
# where the designated hitters' fly outs carry more home runs than 2019's),
# the mean of the two rounds' values for 2022 to 2024; 1947, 1948 and 1950
# in one round of seeds 1 to 3 once the strikeouts of those seasons were
# right (the share below taken across a step had them an eighth to a sixth
# high, which took hits and home runs off the 1950 season); 1985, 1987,
# 1990, 1995 and 2000 in one round of seeds 1 to 3 on the same state (1985,
# 1990 and 1995 had come 5 to 8 percent short of their home runs); linear
# between the measured seasons and the nearest one outside them. The
# factor is where the curve adds the rest of the real rate; where the fly
# outs alone pass it (most seasons before 1950), the least.
HR_RESPONSE = {
    1905: 0.01074, 1915: 0.01123, 1925: 0.01058, 1935: 0.01083, 1945: 0.01061, 1947: 0.01106, 1948: 0.01067,
    1950: 0.00812, 1955: 0.00869, 1965: 0.00795, 1968: 0.01021, 1969: 0.00766, 1970: 0.00761, 1971: 0.00872,
    1972: 0.00957, 1975: 0.01072, 1985: 0.00798, 1987: 0.00901, 1990: 0.00782, 1995: 0.00849, 2000: 0.01023,
    2005: 0.00943, 2015: 0.00947, 2019: 0.00842, 2020: 0.00960, 2021: 0.00831, 2022: 0.01027, 2023: 0.00935,
    2024: 0.01043,
}
# (factor, drawn home runs a plate appearance it adds), straight between.
HR_CURVE = [(0.0, 0.0), (0.6, 0.0066), (1.15, 0.02475), (3.0, 0.0599)]
MIN_HR_FACTOR = 0.01  # a factor written as 0 would read as neutral
# The last season the engine settings' range tables cover.
OPEN_END = 2100
# The outcome model does not answer a strikeout factor in proportion: whole
# simulated seasons (30 fictional clubs, seed 1) at the factor alone struck
# out these shares of the real rate, and the response is proportional
# around them (1905, 1925 and 1935 at factors 1.3-1.8 times larger moved by
# the same ratio; 1969 to 1972 and 2020 to 2024 as their home runs above),
# so the factor is divided by the share. Most of the share is the generated
# players' own era strikeout factor (GENERATED_K_ERAS), which steps where
# the measured seasons do not: the share is that factor times the rest,
# and the rest is what is taken linearly between the measured seasons and
# at the nearest one outside them (a share taken straight across a step,
# as from 1945 to 1955 or 1985 to 1995, struck out 1950 and 1987 an eighth
# to a sixth too often); 1950 measured so in seeds 1 to 3.
K_RESPONSE = {1905: 0.881, 1915: 0.876, 1925: 0.551, 1935: 0.555, 1945: 0.583, 1950: 0.848, 1955: 0.878,
              1965: 1.025, 1968: 1.017, 1969: 1.007, 1970: 0.847, 1971: 0.850, 1972: 0.850, 1975: 0.862, 1985: 0.858,
              1995: 1.007, 2005: 1.015, 2015: 1.012, 2019: 1.008,
              2020: 0.997, 2021: 1.008, 2022: 0.995, 2023: 0.995, 2024: 0.987}
# The generated players' strikeouts against the reference by the season
# (the last season of each step; src/league/generate_players.cpp).
GENERATED_K_ERAS = [(1916, 0.85), (1946, 0.55), (1961, 0.85), (1969, 1.0), (1985, 0.85), (OPEN_END, 1.0)]


def between_measured(table, year):
    """A measured value of the season, linear between the measured ones."""
    years = sorted(table)
    if year <= years[0]:
        return table[years[0]]
    if year >= years[-1]:
        return table[years[-1]]
    for lo, hi in zip(years, years[1:]):
        if lo <= year <= hi:
            w = (year - lo) / (hi - lo)
            return table[lo] * (1 - w) + table[hi] * w


def generated_k(year):
    return next(k for last, k in GENERATED_K_ERAS if year <= last)


def k_response(year):
    rest = {y: share / generated_k(y) for y, share in K_RESPONSE.items()}
    return generated_k(year) * between_measured(rest, year)


def hr_factor(year, real_hr):
    rest = real_hr - between_measured(HR_RESPONSE, year)
    for (f0, h0), (f1, h1) in zip(HR_CURVE, HR_CURVE[1:]):
        if rest <= h1:
            return max(MIN_HR_FACTOR, f0 + (rest - h0) * (f1 - f0) / (h1 - h0))
    return HR_CURVE[-1][0]


def num(row, key):
    v = row.get(key, "")
    return float(v) if v not in ("", None) else 0.0


def read_teams(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def league_totals(rows):
    tot = defaultdict(lambda: defaultdict(float))
    for row in rows:
        t = tot[int(row["yearID"])]
        for k in ("AB", "H", "2B", "3B", "HR", "BB", "SO", "HBP", "SF"):
            t[k] += num(row, k)
    return tot


def bench_hr_rates(rows, teams_path):
    """Home runs per plate appearance of the American and National Leagues
    as the season benchmark counts them (sacrifice hits among the plate
    appearances; hit by pitch and sacrifices from Batting.csv beside
    Teams.csv), the measure of HR_RESPONSE."""
    acc = defaultdict(lambda: defaultdict(float))
    majors = {int(r["yearID"]) for r in rows if r["lgID"] in ("AL", "NL")}
    for row in rows:
        y = int(row["yearID"])
        # Before the National League, its forerunner.
        if row["lgID"] in ("AL", "NL") or y not in majors:
            t = acc[y]
            for k in ("AB", "HR", "BB", "HBP", "SF"):
                t[k] += num(row, k)
    batting = os.path.join(os.path.dirname(teams_path), "Batting.csv")
    sac = defaultdict(lambda: defaultdict(float))
    with open(batting, newline="") as f:
        for row in csv.DictReader(f):
            if row["lgID"] in ("AL", "NL"):
                t = sac[int(row["yearID"])]
                for k in ("HBP", "SF", "SH"):
                    t[k] += num(row, k)
    out = {}
    for y, t in acc.items():
        b = sac.get(y)
        pa = t["AB"] + t["BB"] + (b["HBP"] + b["SF"] + b["SH"] if b else t["HBP"] + t["SF"])
        out[y] = t["HR"] / pa
    return out


def rates(t):
    pa = t["AB"] + t["BB"] + t["HBP"] + t["SF"]
    singles = t["H"] - t["2B"] - t["3B"] - t["HR"]
    outs = pa - t["H"] - t["BB"] - t["SO"] - t["HBP"]
    return {
        "pa": pa, "1B": singles / pa, "2B": t["2B"] / pa, "3B": t["3B"] / pa, "HR": t["HR"] / pa,
        "BB": t["BB"] / pa, "K": t["SO"] / pa, "out": outs / pa, "hrShare": t["HR"] / t["H"],
    }


def span_rates(tot, first, last):
    acc = defaultdict(float)
    for y in range(first, last + 1):
        for k, v in tot[y].items():
            acc[k] += v
    return rates(acc)


def hits(r):
    return r["1B"] + r["2B"] + r["3B"] + r["HR"]


def era_factors(e, ref):
    """The factors that take a reference line to the rates of e.

    The engine weighs a line's hits as they stand, its walks and
    strikeouts times their factors, and the rest of the plate appearances
    (less those walks and strikeouts) times the out factor; then it draws
    the kind of a hit from the line's kinds times their factors. So the
    kinds keep the rates' ratios (only their shares count; the home-run
    factor is hr_factor's), while walks, strikeouts and outs are measured
    against the era's hits: an era with fewer hits a plate appearance has
    relatively more of everything else.
    """
    m = {k: e[k] / ref[k] for k in ("1B", "2B", "3B")}
    z = hits(ref) / hits(e)
    m["BB"] = e["BB"] / ref["BB"] * z
    m["K"] = e["K"] / ref["K"] * z
    rest_ref = 1 - ref["BB"] - ref["K"] - hits(ref)
    rest = 1 - ref["BB"] * m["BB"] - ref["K"] * m["K"] - hits(ref)
    m["out"] = (e["out"] * z / rest) / (ref["out"] / rest_ref)
    return m


def main():
    teams, out = sys.argv[1], sys.argv[2]
    team_rows = read_teams(teams)
    tot = league_totals(team_rows)
    missing = [y for y in range(FIRST, LAST + 1) if y not in tot]
    if missing:
        sys.exit("no league totals for seasons %s" % missing)
    ref = span_rates(tot, *REFERENCE)
    least_hr_throttle = round(ref["HR"] * GENERATED_HR_FLOOR * PA_PER_LINE * HR_FACTOR)
    rows = {"HRThrottles": [], "HRThrottlePercentages": [], "DoubleThrottles": [], "SingleThrottles": []}
    for y in range(FIRST, LAST + 1):
        r = rates(tot[y])
        rows["HRThrottles"].append((y, max(least_hr_throttle, round(r["HR"] * PA_PER_LINE * HR_FACTOR))))
        rows["DoubleThrottles"].append((y, round(r["2B"] * PA_PER_LINE * DOUBLE_FACTOR)))
        rows["SingleThrottles"].append((y, round(r["1B"] * PA_PER_LINE * SINGLE_FACTOR)))
        rows["HRThrottlePercentages"].append(
            (y, "%.4f" % min(HR_SHARE_CAP, r["hrShare"] * HR_SHARE_FACTOR)))
    columns = {"HRThrottles": "HRThrottle", "HRThrottlePercentages": "MaxPct",
               "DoubleThrottles": "DoubleThrottle", "SingleThrottles": "SingleThrottle"}
    for name, data in rows.items():
        with open("%s/%s.csv" % (out, name), "w", newline="") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(["YearID", columns[name]])
            w.writerows(data)

    real_hr = bench_hr_rates(team_rows, teams)
    # Fictional players are made at the reference level, so their era
    # factors take a reference line to the period's rates; real players
    # bring their own season's rates and need none.
    for first, last in ERAS:
        m = era_factors(span_rates(tot, first, last), ref)
        m["K"] /= k_response(first)
        m["HR"] = hr_factor(first, real_hr[first])
        # An out factor below 1 is read times 1.05 and held to 0.93..1.01
        # (year_tables.cpp kOutFactor): write the one that reads as wanted.
        m["out"] = stored_out(m["out"])
        # Seasons after the last real one play like it (a missing row would
        # read as neutral factors and turn the game into another era's).
        upper = OPEN_END if last == LAST else last
        print('  <TIME_PERIOD_ADJUSTMENTS RangeMin="%d" RangeMax="%d" mult_singles="%.2f" mult_doubles="%.2f" '
              'mult_triples="%.2f" mult_hr="%.2f" mult_bb="%.2f" mult_k="%.2f" out="%.2f"/>'
              % (first, upper, m["1B"], m["2B"], m["3B"], m["HR"], m["BB"], m["K"], m["out"]))


if __name__ == "__main__":
    main()
