#!/usr/bin/env python3
"""Writes the ADJUSTMENTS_REAL rows of the engine settings (app/xml/
corvane.xml): the era multipliers of a league of real players, one row per
season.

Usage: make_real_adjustments.py <corvane.xml>
       make_real_adjustments.py --measure <corvane.xml> <season_bench output>...

The second form reads the last (JSON) line of replays of anchor seasons run
with the rows of corvane.xml and prints the anchor values that the rule
below gives from them, with the replayed-over-real ratios they came from.

A real player's rating lines are his own season's rates, but they blend in
his neighbouring seasons (three before, five after), the lines of pitchers
with few batters faced are made worse on purpose (more hits and walks,
fewer strikeouts), and the hand corrections do not cancel exactly. How much
that moves a league depends on the era: 1968, the lowest-scoring season
between two livelier ones, gets lines of more walks and home runs than it
had. The multipliers take that back out. They were measured at the anchor
seasons below: each was replayed (season_bench --replay --seed 1, 162
games, the real clubs and players) and its rates compared with the
databank's league totals of that season. The walk and strikeout
multipliers are the real rate over the replayed one, the home-run one the
same (fly balls that carry over the fence add home runs that it does not
reach, so the dead-ball seasons need a low one), and the out multiplier
the square of the replayed batting average over the real one; then each
anchor was replayed again with the new values, until its rates were
within a few per cent. The home-run values of the anchors from 1950 on
were measured again in two such rounds after the template parks'
right-field fences were mended. All of them but 1925 were measured again
in two rounds (seeds 1 to 3, their mean) once the regulars rested and the
runners ran as each season's real ones did: the 2019 replay had lost 6 to
8 percent of its runs and home runs, its bench taking more plate
appearances with lines cut below their real seasons (a short season's
rates are penalised). 1925 keeps its values: its home runs (1.4 times the
real) are beyond the multiplier's reach, which stays above 0.4. Seasons
between two anchors take the
straight line between them; seasons before the first anchor or after the
last take the nearest anchor's values.

`out` multiplies the weight of an out in play. The engine reads a value
below 1 as 1.05 times that value (within 0.93 to 1.01); the rows hold what
gives the measured factor.
"""
import json
import re
import sys

# season: (singles, doubles, triples, hr, bb, k, out as the engine applies it)
ANCHORS = {
    1925: (1.00, 1.00, 1.00, 0.490, 0.849, 0.933, 0.985),
    1950: (1.000, 1.000, 1.000, 1.211, 0.941, 0.948, 0.946),
    1962: (1.000, 1.000, 1.000, 1.138, 0.911, 0.976, 0.948),
    1968: (1.000, 1.000, 1.000, 0.702, 0.845, 1.032, 1.022),
    1969: (1.000, 1.000, 1.000, 1.140, 0.919, 0.995, 0.951),
    1977: (1.000, 1.000, 1.000, 1.210, 0.898, 1.008, 0.944),
    1985: (1.000, 1.000, 1.000, 1.088, 0.927, 0.986, 0.996),
    2005: (1.000, 1.000, 1.000, 1.229, 0.858, 0.944, 0.964),
    2019: (1.000, 1.000, 1.000, 1.654, 0.879, 0.987, 0.944),
}
FIRST, LAST = 1871, 2100
NAMES = ("mult_singles", "mult_doubles", "mult_triples", "mult_hr", "mult_bb", "mult_k", "out")


def values(season):
    years = sorted(ANCHORS)
    if season <= years[0]:
        return ANCHORS[years[0]]
    if season >= years[-1]:
        return ANCHORS[years[-1]]
    for a, b in zip(years, years[1:]):
        if a <= season <= b:
            t = (season - a) / (b - a)
            return tuple(x + (y - x) * t for x, y in zip(ANCHORS[a], ANCHORS[b]))
    raise AssertionError(season)


def stored_out(factor):
    # The engine's reading of a value below 1, undone.
    return factor if factor >= 1 else factor / 1.05


def row(first, last, v):
    v = list(v)
    v[6] = stored_out(v[6])
    attrs = " ".join('%s="%.3f"' % (n, x) for n, x in zip(NAMES, v))
    return '  <ADJUSTMENTS_REAL RangeMin="%d" RangeMax="%d" %s/>' % (first, last, attrs)


def rows():
    years = sorted(ANCHORS)
    out = [row(FIRST, years[0], ANCHORS[years[0]])]
    out += [row(y, y, values(y)) for y in range(years[0] + 1, years[-1])]
    out.append(row(years[-1], LAST, ANCHORS[years[-1]]))
    return out


def current(text, season):
    for m in re.finditer(r'<ADJUSTMENTS_REAL RangeMin="(\d+)" RangeMax="(\d+)" ([^/]*)/>', text):
        if int(m.group(1)) <= season <= int(m.group(2)):
            v = {k: float(x) for k, x in re.findall(r'(\w+)="([\d.]+)"', m.group(3))}
            v["out"] = v["out"] if v["out"] >= 1 else v["out"] * 1.05
            return v
    sys.exit("no ADJUSTMENTS_REAL row for %d" % season)


def measure(path, outputs):
    text = open(path).read()
    for output in outputs:
        line = [x for x in open(output) if x.startswith('{"year"')][-1]
        j = json.loads(line)
        season, sim, real = j["year"], j["sim"], j["real"]
        ratio = {k: sim[k] / real[k] for k in ("R_per_G", "AVG", "OBP", "SLG", "HR_per_PA", "SO_per_PA", "BB_per_PA")}
        v = current(text, season)
        # A higher out weight lowers walks and strikeouts with the hits.
        avg = ratio["AVG"]
        anchor = (v["mult_singles"], v["mult_doubles"], v["mult_triples"], v["mult_hr"] / ratio["HR_per_PA"],
                  v["mult_bb"] / ratio["BB_per_PA"] * avg, v["mult_k"] / ratio["SO_per_PA"] * avg,
                  v["out"] * avg * avg)
        print("    %d: (%s),  # %s" % (season, ", ".join("%.3f" % x for x in anchor),
                                     " ".join("%s %.3f" % kv for kv in ratio.items())))


def main():
    if sys.argv[1] == "--measure":
        measure(sys.argv[2], sys.argv[3:])
        return
    path = sys.argv[1]
    text = open(path).read()
    block = re.compile(r"(  <!-- Real players:.*?-->\n)?(  <ADJUSTMENTS_REAL .*?/>\n)+", re.S)
    head = ("  <!-- Real players: what their conversion adds to a league of its era, taken back out;\n"
            "       written by tools/data/make_real_adjustments.py. -->\n")
    new, n = block.subn(lambda m: head + "\n".join(rows()) + "\n", text, count=1)
    if n != 1:
        sys.exit("no ADJUSTMENTS_REAL rows in " + path)
    open(path, "w").write(new)


if __name__ == "__main__":
    main()
