#!/usr/bin/env python3
"""Prints the salary and service-time settings of the engine settings
(corvane.xml): PLAYER_SALARY_MIN, PLAYER_SALARY_MAX, MAX_BASE_SAL_BY_POS,
ABILITY_ROLL, YEARS_ADJUST, BASE_AGE_ADJUST and VETERAN_STATUS.

    make_salary_settings.py <lahman folder>

Input: the public baseball archive's Salaries.csv, Appearances.csv,
Pitching.csv and People.csv of the reference seasons 2000-2009, the era
fictional players are made at. Money is in franchise points of 100 dollars
of 2005 (every season's salaries scaled by the 2005 mean over its own), the
money unit of the settings; FRANCHISE_POINT_MULT turns it into dollars.

- The lowest and highest request are the 2005 league minimum and the
  highest scaled salary of the span.
- A player's service years in a season are the earlier seasons in which he
  appeared in the major leagues. Veterans have six or more: they are paid
  what the market gives, and their salaries make the ability scale.
- MAX_BASE_SAL_BY_POS: the 98th percentile of the veterans' salaries at
  each position (p0 starting pitchers, p1 relievers, p2 to p9 catcher to
  right field; a player's position is the one he played most games at).
- ABILITY_ROLL: the arbitrator rank is a player's percentile in the pool,
  of which the top POOL_MAJORS_SHARE are major leaguers (1.4 players per
  organisation place, 25 of 50 in the majors). The factor of a rank is the
  veterans' salary at the same place among major leaguers over the 98th
  percentile; below the majors it is the minimum's share.
- YEARS_ADJUST: the median salary of each service year over the veterans'.
- BASE_AGE_ADJUST: the veterans' median salary by age over that of the
  veterans of 27 to 32, smoothed; younger veterans count as 1.
- VETERAN_STATUS: service years of the major leaguers of each age as
  dice, the mean and spread fitted; the youngest and oldest ages take the
  values of their neighbours.

The output is pasted into corvane.xml; the build does not run this script.
"""
import bisect
import csv
import math
import os
import statistics
import sys
from collections import defaultdict

FIRST, LAST, BASE_YEAR = 2000, 2009, 2005
# Dollars of BASE_YEAR per franchise point (corvane.xml's FRANCHISE_POINT_MULT).
UNIT = 100
VETERAN_YEARS = 6
POOL_MAJORS_SHARE = 25 / 50 / 1.4
TOP_QUANTILE = 0.98
POS_COLUMNS = ["G_p", "G_c", "G_1b", "G_2b", "G_3b", "G_ss", "G_lf", "G_cf", "G_rf"]
# Rank bands of ABILITY_ROLL: finer where salaries climb.
RANK_BANDS = [(1, 60), (61, 64), (65, 68), (69, 72), (73, 76), (77, 80), (81, 84), (85, 88), (89, 91), (92, 94),
              (95, 96), (97, 98), (99, 99), (100, 100)]
AGES = range(17, 46)


def read(folder, name):
    with open(os.path.join(folder, name), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def quantile(sorted_values, q):
    if not sorted_values:
        return 0
    i = min(len(sorted_values) - 1, max(0, int(round(q * (len(sorted_values) - 1)))))
    return sorted_values[i]


def fit_dice(mean, sd):
    """NdS+B (at most 6 dice) with the mean and spread; 1d1-1 for none."""
    if mean < 0.05:
        return "1d1-1"
    best = None
    for n in range(1, 7):
        for s in range(1, 30):
            var = n * (s * s - 1) / 12
            b = round(mean - n * (s + 1) / 2)
            m = n * (s + 1) / 2 + b
            if n + b < 0:
                continue
            score = (m - mean) ** 2 * 4 + (math.sqrt(var) - sd) ** 2
            if best is None or score < best[0]:
                best = (score, n, s, b)
    _, n, s, b = best
    return "%dd%d%+d" % (n, s, b) if b else "%dd%d" % (n, s)


def main():
    folder = sys.argv[1]
    people = {r["playerID"]: r for r in read(folder, "People.csv")}
    seasons = defaultdict(set)
    games = defaultdict(lambda: [0] * 9)
    for r in read(folder, "Appearances.csv"):
        y = int(r["yearID"])
        seasons[r["playerID"]].add(y)
        if FIRST <= y <= LAST:
            g = games[(r["playerID"], y)]
            for i, k in enumerate(POS_COLUMNS):
                g[i] += int(r[k] or 0)
    starts = defaultdict(lambda: [0, 0])
    for r in read(folder, "Pitching.csv"):
        y = int(r["yearID"])
        if FIRST <= y <= LAST:
            s = starts[(r["playerID"], y)]
            s[0] += int(r["G"] or 0)
            s[1] += int(r["GS"] or 0)
    salaries = defaultdict(float)
    by_year = defaultdict(list)
    for r in read(folder, "Salaries.csv"):
        y = int(r["yearID"])
        if FIRST <= y <= LAST:
            salaries[(r["playerID"], y)] += float(r["salary"])
            by_year[y].append(float(r["salary"]))
    scale = {y: statistics.mean(by_year[BASE_YEAR]) / statistics.mean(v) for y, v in by_year.items()}

    def service(pid, y):
        return sum(1 for s in seasons[pid] if s < y)

    def age(pid, y):
        p = people.get(pid)
        if not p or not p["birthYear"]:
            return None
        return y - int(p["birthYear"]) - (1 if int(p["birthMonth"] or 1) >= 7 else 0)

    def position(key):
        g = games.get(key)
        if not g or max(g) == 0:
            return None
        pos = g.index(max(g)) + 1
        if pos == 1:
            gp, gs = starts.get(key, (0, 0))
            return 0 if gp and gs >= 0.5 * gp else 1
        return pos

    veterans, by_pos, by_service, by_age = [], defaultdict(list), defaultdict(list), defaultdict(list)
    for (pid, y), s in salaries.items():
        k = s * scale[y] / UNIT
        yrs = service(pid, y)
        by_service[min(yrs, VETERAN_YEARS)].append(k)
        if yrs >= VETERAN_YEARS:
            veterans.append(k)
            pos = position((pid, y))
            if pos is not None:
                by_pos[pos].append(k)
            a = age(pid, y)
            if a:
                by_age[a].append(k)
    veterans.sort()
    lowest = round(min(by_year[BASE_YEAR]) / UNIT)
    print('<PLAYER_SALARY_MIN>%d</PLAYER_SALARY_MIN>' % max(lowest, round(quantile(sorted(by_year[BASE_YEAR]), 0.01) / UNIT)))
    print('<PLAYER_SALARY_MAX>%d</PLAYER_SALARY_MAX>' % round(max(s * scale[y] for (pid, y), s in salaries.items()) / UNIT, -3))
    top = {p: quantile(sorted(v), TOP_QUANTILE) for p, v in by_pos.items()}
    print('<MAX_BASE_SAL_BY_POS ' + " ".join('p%d="%d"' % (p, round(top[p], -2)) for p in range(0, 10)) + '/>')

    vet_top = quantile(veterans, TOP_QUANTILE)
    floor = lowest / vet_top
    for lo, hi in RANK_BANDS:
        # Rank r stands for the percentiles above r - 1 up to r.
        mid = (lo - 1 + hi) / 2
        q = 1 - (100 - mid) / 100 / POOL_MAJORS_SHARE
        f = floor if q <= 0 else max(floor, quantile(veterans, q) / vet_top)
        print('<ABILITY_ROLL RangeMin="%d" RangeMax="%d">%.3f</ABILITY_ROLL>' % (lo, hi, f))

    vet_median = statistics.median(by_service[VETERAN_YEARS])
    for y in range(0, VETERAN_YEARS + 1):
        f = statistics.median(by_service[y]) / vet_median
        hi = y if y < VETERAN_YEARS else 99
        print('<YEARS_ADJUST RangeMin="%d" RangeMax="%d">%.2f</YEARS_ADJUST>' % (y, hi, min(1.0, f)))

    prime = statistics.median([k for a in range(27, 33) for k in by_age[a]])
    ratio = {}
    for a in range(27, 46):
        window = [k for b in (a - 1, a, a + 1) for k in by_age.get(b, [])]
        ratio[a] = min(1.0, statistics.median(window) / prime) if len(window) >= 30 else None
    print('<BASE_AGE_ADJUST RangeMin="0" RangeMax="32">1</BASE_AGE_ADJUST>')
    last = 1.0
    for a in range(33, 46):
        f = ratio[a] if ratio.get(a) is not None else last
        last = min(last, f)
        hi = a if a < 45 else 99
        print('<BASE_AGE_ADJUST RangeMin="%d" RangeMax="%d">%.2f</BASE_AGE_ADJUST>' % (a, hi, last))

    service_by_age = defaultdict(list)
    for (pid, y) in games:
        a = age(pid, y)
        if a:
            service_by_age[a].append(service(pid, y))
    dice = {}
    for a in AGES:
        v = service_by_age.get(a, [])
        if len(v) >= 30:
            dice[a] = fit_dice(statistics.mean(v), statistics.pstdev(v))
    known = sorted(dice)
    for a in AGES:
        d = dice.get(a) or dice[known[0] if a < known[0] else known[-1]]
        lo = 0 if a == AGES[0] else a
        hi = 99 if a == AGES[-1] else a
        print('<VETERAN_STATUS RangeMin="%d" RangeMax="%d" serviceRoll="%s"/>' % (lo, hi, d))


if __name__ == "__main__":
    main()
