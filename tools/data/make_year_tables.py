#!/usr/bin/env python3
"""Writes the season throttle tables of tables.dat from league batting totals.

Usage: make_year_tables.py <Teams.csv> <output folder>

Input: one row per team and season with AB, H, 2B, 3B, HR, BB, HBP, SF
(the public baseball archive's team table). Output: HRThrottles.csv,
HRThrottlePercentages.csv, DoubleThrottles.csv, SingleThrottles.csv for the
seasons 1871-2024, and on standard output the era range-table elements of
the engine settings (TIME_PERIOD_ADJUSTMENTS).

A throttle is the most a rating line may hold of a hit kind per 600 plate
appearances in that season: the league rate per 600 times a factor that
stands for the best hitters of an era (a league leader hits about three
times the league's home runs, twice its doubles and 1.75 times its singles).
"""
import csv
import sys
from collections import defaultdict

FIRST, LAST = 1871, 2024
PA_PER_LINE = 600
HR_FACTOR, DOUBLE_FACTOR, SINGLE_FACTOR = 3.0, 2.0, 1.75
# The share of home runs among hits a slugger reaches against the league's.
HR_SHARE_FACTOR, HR_SHARE_CAP = 4.0, 0.6
MIN_HR_THROTTLE = 3
# The era multipliers compare periods with this reference span.
REFERENCE = (2000, 2009)
# One era per season: a period's average hides the swings inside it (1968
# hit a fifth fewer home runs per plate appearance than 1963-1968 as a
# whole, 2019 a sixth more than 2015-2024), and a simulated season should
# play like its own year.
ERAS = [(y, y) for y in range(FIRST, LAST + 1)]
HR_ERA_POWER = 1.4
# The last season the engine settings' range tables cover.
OPEN_END = 2100
# The outcome model does not answer a strikeout factor in proportion: whole
# simulated seasons (30 fictional clubs, seed 1) at the factor alone struck
# out these shares of the real rate, and the response is proportional
# around them (1905, 1925 and 1935 at factors 1.3-1.8 times larger moved by
# the same ratio), so the factor is divided by the share, taken linearly
# between the measured seasons and at the nearest one outside them.
K_RESPONSE = {1905: 0.881, 1915: 0.876, 1925: 0.551, 1935: 0.555, 1945: 0.583, 1955: 0.878, 1965: 1.025,
              1968: 1.017, 1975: 0.862, 1985: 0.858, 1995: 1.007, 2005: 1.015, 2015: 1.012, 2019: 1.008}


def k_response(year):
    years = sorted(K_RESPONSE)
    if year <= years[0]:
        return K_RESPONSE[years[0]]
    if year >= years[-1]:
        return K_RESPONSE[years[-1]]
    for lo, hi in zip(years, years[1:]):
        if lo <= year <= hi:
            w = (year - lo) / (hi - lo)
            return K_RESPONSE[lo] * (1 - w) + K_RESPONSE[hi] * w


def num(row, key):
    v = row.get(key, "")
    return float(v) if v not in ("", None) else 0.0


def league_totals(path):
    tot = defaultdict(lambda: defaultdict(float))
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            y = int(row["yearID"])
            t = tot[y]
            for k in ("AB", "H", "2B", "3B", "HR", "BB", "SO", "HBP", "SF"):
                t[k] += num(row, k)
    return tot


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
    kinds keep the rates' ratios (only their shares count), while walks,
    strikeouts and outs are measured against the era's hits: an era with
    fewer hits a plate appearance has relatively more of everything else.
    """
    m = {k: e[k] / ref[k] for k in ("1B", "2B", "3B", "HR")}
    # The engine's limits on a slugger's line (the season's throttles and
    # the most home runs may be of his hits) damp an era's swing in home
    # runs; stretching the factor's distance from 1 by this power gives the
    # real rates within a few percent in whole simulated seasons of a
    # high (2019) and a low (1968) home-run year.
    m["HR"] **= HR_ERA_POWER
    z = hits(ref) / hits(e)
    m["BB"] = e["BB"] / ref["BB"] * z
    m["K"] = e["K"] / ref["K"] * z
    rest_ref = 1 - ref["BB"] - ref["K"] - hits(ref)
    rest = 1 - ref["BB"] * m["BB"] - ref["K"] * m["K"] - hits(ref)
    m["out"] = (e["out"] * z / rest) / (ref["out"] / rest_ref)
    return m


def main():
    teams, out = sys.argv[1], sys.argv[2]
    tot = league_totals(teams)
    missing = [y for y in range(FIRST, LAST + 1) if y not in tot]
    if missing:
        sys.exit("no league totals for seasons %s" % missing)
    rows = {"HRThrottles": [], "HRThrottlePercentages": [], "DoubleThrottles": [], "SingleThrottles": []}
    for y in range(FIRST, LAST + 1):
        r = rates(tot[y])
        rows["HRThrottles"].append((y, max(MIN_HR_THROTTLE, round(r["HR"] * PA_PER_LINE * HR_FACTOR))))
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

    ref = span_rates(tot, *REFERENCE)
    # Fictional players are made at the reference level, so their era
    # factors take a reference line to the period's rates; real players
    # bring their own season's rates and need none.
    for first, last in ERAS:
        m = era_factors(span_rates(tot, first, last), ref)
        m["K"] /= k_response(first)
        # Seasons after the last real one play like it (a missing row would
        # read as neutral factors and turn the game into another era's).
        upper = OPEN_END if last == LAST else last
        print('  <TIME_PERIOD_ADJUSTMENTS RangeMin="%d" RangeMax="%d" mult_singles="%.2f" mult_doubles="%.2f" '
              'mult_triples="%.2f" mult_hr="%.2f" mult_bb="%.2f" mult_k="%.2f" out="%.2f"/>'
              % (first, upper, m["1B"], m["2B"], m["3B"], m["HR"], m["BB"], m["K"], m["out"]))


if __name__ == "__main__":
    main()
