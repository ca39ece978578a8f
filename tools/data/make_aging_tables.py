#!/usr/bin/env python3
"""Writes the aging-roll tables of tables.dat and the ageing range tables of
the engine settings from the public baseball archive.

Usage: make_aging_tables.py <archive folder> <output folder>

Input: People.csv (birth dates, debuts), Batting.csv and Pitching.csv (season
lines, one row per stint). Output: agingRolls.csv and agingRolls2.csv in the
output folder (rows for the ages 17 to 43), and on standard output the
range-table elements INFLUENCE_AGINGMODEL, INFLUENCE_AGINGMODEL_PITCHER,
PEAK_AGE, DECLINE_AGE, CLIFF_AGE and OPTIMAL_LEVEL for app/xml/corvane.xml.

Where the numbers come from:
- A season's age is the age on July 1. Seasons 1961-2024 (the expansion
  era), batters with at least MIN_PA plate appearances.
- Factors (agingRolls2): the delta method. For every pair of consecutive
  qualified seasons the per-PA rate of each event in the second season over
  the first, weighted by the harmonic mean of the two seasons' PA; the row of
  age a is the change into age a. Factors say how much better a batter gets
  (above 1): strikeouts count the other way.
- Career ages: batters with at least MIN_CAREER qualified seasons. Production
  is linear-weights value per PA against the league's of that season,
  smoothed over three seasons. Peak: the age of the best smoothed season.
  Decline: the last age of the plateau after it (every season from the peak
  within PLATEAU of the peak). Cliff: the age of the last qualified season.
  Each table maps a draw of 1..100 to the percentile of its distribution.
- Optimal level: the median age at debut fixes how many years before the
  peak a player belongs in the majors; one minor level per two years below.
- Influence (size of a fictional rating change per dice point): up to the
  age of full growth, the yearly growth that brings a generated young player
  to the strength of a generated 25-year-old (the generator takes YOUTH_CUT
  percent off a young player's lines, and the league's 2000-2009 rates per
  600 PA stand for a typical line), divided by the net share of steps that
  go the way of growth (GROWTH_SURE, measured in the twenty-season league
  test of the ageing pass); past it, the yearly change of the delta method.
  Pitchers take the same sizes.
- Pitch stamina (agingRolls.PitchesRoll): the yearly change of batters faced
  per start of pitchers who made at least MIN_STARTS starts in both seasons,
  at PITCHES_PER_BF pitches per batter (the modern average).
"""
import csv
import os
import statistics
import sys
from collections import defaultdict

FIRST_SEASON, LAST_SEASON = 1961, 2024
FIRST_AGE, LAST_AGE = 17, 43
MIN_PA = 300
MIN_CAREER = 6
PLATEAU = 0.92
MIN_PAIRS = 60  # pairs an age needs before its own factor is used
MIN_STARTS = 20
PITCHES_PER_BF = 3.85
REFERENCE = (2000, 2009)
FULL_GROWTH_AGE = 25
STATS = ["1B", "2B", "3B", "HR", "BB", "K"]
# Size of one fictional change: the mean of the model's dice per stat
# ("3d3+3", "1d3+3", "1d4", "1d5", "3d3+2", "2d3+3").
DICE = {"1B": "3d3+3", "2B": "1d3+3", "3B": "1d4", "HR": "1d5", "BB": "3d3+2", "K": "2d3+3"}
DICE_MEAN = {"1B": 9.0, "2B": 5.0, "3B": 2.5, "HR": 3.0, "BB": 8.0, "K": 7.0}
# Mean share (percent) the generator takes off the lines of a non-pitcher of
# ages 17 to 24 (dice mean + constant), and the net share of steps that go
# the way of growth at those ages (improvements less declines; the chance of
# improving is high but not sure, and lower off the optimal level).
YOUTH_CUT = {17: 41, 18: 34, 19: 34, 20: 28, 21: 25.5, 22: 19, 23: 12, 24: 7, 25: 0}
GROWTH_SURE = 0.6
# Linear weights of the events per PA (runs above an out).
WEIGHTS = {"1B": 0.89, "2B": 1.27, "3B": 1.62, "HR": 2.10, "BB": 0.69}


def num(v):
    return float(v) if v not in ("", None) else 0.0


def season_age(person, year):
    by, bm = person
    return year - by - (1 if bm >= 7 else 0)


def read_people(folder):
    people, debut_ages = {}, []
    with open(os.path.join(folder, "People.csv"), newline="", encoding="utf-8", errors="replace") as f:
        for r in csv.DictReader(f):
            if not r["birthYear"]:
                continue
            by, bm = int(r["birthYear"]), int(r["birthMonth"] or 7)
            people[r["playerID"]] = (by, bm)
            d = r.get("debut") or ""
            if len(d) >= 4 and FIRST_SEASON <= int(d[:4]) <= LAST_SEASON:
                debut_ages.append(season_age((by, bm), int(d[:4])))
    return people, debut_ages


def read_batting(folder):
    lines = defaultdict(lambda: defaultdict(float))
    league = defaultdict(lambda: defaultdict(float))
    with open(os.path.join(folder, "Batting.csv"), newline="") as f:
        for r in csv.DictReader(f):
            y = int(r["yearID"])
            if not FIRST_SEASON <= y <= LAST_SEASON:
                continue
            t = lines[(r["playerID"], y)]
            for k in ("AB", "H", "2B", "3B", "HR", "BB", "SO", "SH", "SF", "HBP"):
                v = num(r.get(k))
                t[k] += v
                league[y][k] += v
    return lines, league


def rates(t):
    pa = t["AB"] + t["BB"] + t["HBP"] + t["SH"] + t["SF"]
    if pa <= 0:
        return pa, None
    return pa, {"1B": (t["H"] - t["2B"] - t["3B"] - t["HR"]) / pa, "2B": t["2B"] / pa, "3B": t["3B"] / pa,
                "HR": t["HR"] / pa, "BB": t["BB"] / pa, "K": t["SO"] / pa}


def value(r):
    return sum(WEIGHTS[k] * r[k] for k in WEIGHTS)


def careers(people, lines):
    by_player = defaultdict(dict)
    for (pid, y), t in lines.items():
        if pid not in people:
            continue
        pa, r = rates(t)
        if r is not None and pa >= MIN_PA:
            by_player[pid][y] = (season_age(people[pid], y), pa, r)
    return by_player


def factors(by_player):
    acc = defaultdict(lambda: defaultdict(lambda: [0.0, 0.0, 0.0]))  # age -> stat -> [w*r1, w*r0, w]
    pairs = defaultdict(int)
    for seasons in by_player.values():
        for y, (age0, pa0, r0) in seasons.items():
            if y + 1 not in seasons:
                continue
            age1, pa1, r1 = seasons[y + 1]
            w = 2 * pa0 * pa1 / (pa0 + pa1)
            pairs[age1] += 1
            for s in STATS:
                a = acc[age1][s]
                a[0] += w * r1[s]
                a[1] += w * r0[s]
                a[2] += w
    ratio = {}
    for age in range(FIRST_AGE, LAST_AGE + 1):
        src = age
        while pairs.get(src, 0) < MIN_PAIRS:
            src = src + 1 if age < 30 else src - 1  # the nearest age with data
        # Pooled with the neighbouring ages, against the sampling noise of
        # single ages.
        near = [a for a in (src - 1, src, src + 1) if pairs.get(a, 0) >= MIN_PAIRS]
        ratio[age] = {s: sum(acc[a][s][0] for a in near) / sum(acc[a][s][1] for a in near) for s in STATS}
    return ratio


def career_ages(by_player, league):
    lg = {}
    for y, t in league.items():
        _, r = rates(t)
        lg[y] = value(r)
    peaks, declines, cliffs = [], [], []
    for seasons in by_player.values():
        if len(seasons) < MIN_CAREER:
            continue
        ys = sorted(seasons)
        rel = {y: value(seasons[y][2]) / lg[y] for y in ys}
        smooth = {}
        for y in ys:
            near = [(seasons[z][1], rel[z]) for z in (y - 1, y, y + 1) if z in rel]
            smooth[y] = sum(p * v for p, v in near) / sum(p for p, _ in near)
        peak_year = max(ys, key=lambda y: smooth[y])
        top = smooth[peak_year]
        decline_year = peak_year
        for y in ys:
            if y <= peak_year:
                continue
            if smooth[y] < PLATEAU * top:
                break
            decline_year = y
        peaks.append(seasons[peak_year][0])
        declines.append(seasons[decline_year][0])
        cliffs.append(seasons[ys[-1]][0])
    return peaks, declines, cliffs


def percentile_table(tag, ages):
    ages = sorted(ages)
    out, start, cur = [], 1, None
    for d in range(1, 101):
        a = ages[min(len(ages) - 1, int((d - 0.5) / 100 * len(ages)))]
        if cur is None:
            cur = a
        elif a != cur:
            out.append((start, d - 1, cur))
            start, cur = d, a
    out.append((start, 100, cur))
    return ['  <%s RangeMin="%d" RangeMax="%d" age="%d"/>' % (tag, lo, hi, a) for lo, hi, a in out]


def pitch_changes(folder, people):
    lines = defaultdict(lambda: [0.0, 0.0])  # (pid, y) -> [BFP, GS]
    with open(os.path.join(folder, "Pitching.csv"), newline="") as f:
        for r in csv.DictReader(f):
            y = int(r["yearID"])
            if FIRST_SEASON <= y <= LAST_SEASON and num(r["GS"]) > 0 and num(r["GS"]) >= 0.9 * num(r["G"]):
                t = lines[(r["playerID"], y)]
                t[0] += num(r["BFP"])
                t[1] += num(r["GS"])
    deltas = defaultdict(list)
    for (pid, y), (bf, gs) in lines.items():
        nxt = lines.get((pid, y + 1))
        if pid in people and gs >= MIN_STARTS and nxt and nxt[1] >= MIN_STARTS:
            age1 = season_age(people[pid], y + 1)
            deltas[age1].append(nxt[0] / nxt[1] - bf / gs)
    out = {}
    for age in range(FIRST_AGE, LAST_AGE + 1):
        src = age
        while len(deltas.get(src, [])) < MIN_PAIRS // 2:
            src = src + 1 if age < 30 else src - 1
        out[age] = abs(statistics.mean(deltas[src])) * PITCHES_PER_BF
    return out


def youth_growth(age):
    """Percent of a full line a young player gains into this age: the
    generator's cuts spread over the neighbouring years."""
    def step(a):
        if a <= FIRST_AGE or a > FULL_GROWTH_AGE:
            return 0.0
        return YOUTH_CUT[a - 1] - YOUTH_CUT[a]
    near = [a for a in (age - 1, age, age + 1) if FIRST_AGE < a <= FULL_GROWTH_AGE]
    return sum(step(a) for a in near) / len(near) if near else 0.0


def pitch_dice(pitches):
    # A die of about twice the mean change gives that mean (at least "1d2").
    sides = max(2, round(2 * pitches))
    return "1d%d" % sides


def main():
    folder, out = sys.argv[1], sys.argv[2]
    people, debut_ages = read_people(folder)
    lines, league = read_batting(folder)
    by_player = careers(people, lines)
    ratio = factors(by_player)
    peaks, declines, cliffs = career_ages(by_player, league)
    pitches = pitch_changes(folder, people)

    with open(os.path.join(out, "agingRolls.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Age"] + [c for s in STATS for c in (s + "Roll", s + "Adj")] + ["PitchesRoll"])
        for age in range(FIRST_AGE, LAST_AGE + 1):
            w.writerow([age] + [c for s in STATS for c in (DICE[s], "")] + [pitch_dice(pitches[age])])
    with open(os.path.join(out, "agingRolls2.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Age"] + [s + "Roll" for s in STATS])
        for age in range(FIRST_AGE, LAST_AGE + 1):
            better = [ratio[age][s] if s != "K" else 2 - ratio[age][s] for s in STATS]
            w.writerow([age] + ["%.4f" % b for b in better])

    ref = defaultdict(float)
    for y in range(REFERENCE[0], REFERENCE[1] + 1):
        for k, v in league[y].items():
            ref[k] += v
    _, typical = rates(ref)
    influence = []
    for age in range(FIRST_AGE, LAST_AGE + 1):
        sizes = {}
        for s in STATS:
            line = typical[s] * 600
            if age <= FULL_GROWTH_AGE:
                growth = line * youth_growth(age) / 100
                sizes[s] = max(growth, line * 0.01) / (DICE_MEAN[s] * GROWTH_SURE)
            else:
                sizes[s] = abs(ratio[age][s] - 1) * line / DICE_MEAN[s]
        influence.append((age, sizes))
    for tag in ("INFLUENCE_AGINGMODEL", "INFLUENCE_AGINGMODEL_PITCHER"):
        for age, sizes in influence:
            hi = 100 if age == LAST_AGE else age
            print('  <%s RangeMin="%d" RangeMax="%d" %s/>' % (
                tag, age, hi, " ".join('age%s="%.2f"' % (s, sizes[s]) for s in STATS)))
    for tag, ages in (("PEAK_AGE", peaks), ("DECLINE_AGE", declines), ("CLIFF_AGE", cliffs)):
        print("\n".join(percentile_table(tag, ages)))
    majors = statistics.median(peaks) - statistics.median(debut_ages)
    print('  <OPTIMAL_LEVEL RangeMin="-100" RangeMax="%d" optimal_level="2"/>' % majors)
    print('  <OPTIMAL_LEVEL RangeMin="%d" RangeMax="%d" optimal_level="1"/>' % (majors + 1, majors + 2))
    print('  <OPTIMAL_LEVEL RangeMin="%d" RangeMax="%d" optimal_level="-2"/>' % (majors + 3, majors + 4))
    print('  <OPTIMAL_LEVEL RangeMin="%d" RangeMax="100" optimal_level="-3"/>' % (majors + 5))
    print("<!-- careers %d, median peak %.1f decline %.1f cliff %.1f, past 40 %.1f%% -->" % (
        len(peaks), statistics.median(peaks), statistics.median(declines), statistics.median(cliffs),
        100.0 * sum(1 for c in cliffs if c > 40) / len(cliffs)))


if __name__ == "__main__":
    main()
