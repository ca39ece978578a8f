#!/usr/bin/env python3
"""Writes the batted-ball location and fielder tables of tables.dat.

    make_batted_ball_tables.py <lahman folder> <output folder>

Reads Teams.csv and Fielding.csv of the Lahman database for one modern
season (SEASON) and writes LeftyHits.csv, RightyHits.csv, LeftyOuts.csv,
RightyOuts.csv and OutsWhoFielded.csv. The generated files are committed;
the build does not run this script.

Where the figures come from:
  - hit and out totals: the season's league batting totals (Teams.csv);
  - which infielder fields a ground-ball out: the season's assists by
    position (Fielding.csv); who catches a fly or a pop-up: putouts by
    position, less the catcher's strikeout putouts (Fielding.csv, Teams.csv);
  - ball-type mix per kind of hit and of the outs, the pull tendency and the
    share of plate appearances from the left side: published league-wide
    batted-ball splits of the tracking era (2015-2019), rounded (constants
    below).
"""
import csv
import os
import sys

SEASON = 2019

# Share of plate appearances taken from the left side of the plate.
LEFT_SIDE_SHARE = 0.42

# Ball type of each kind of hit (1 single .. 4 home run) and of outs in play.
HIT_TYPE_MIX = {
    1: {"G": 0.42, "L": 0.40, "F": 0.15, "P": 0.03},
    2: {"G": 0.10, "L": 0.48, "F": 0.42},
    3: {"G": 0.05, "L": 0.40, "F": 0.55},
    4: {"L": 0.22, "F": 0.78},
}
OUT_TYPE_MIX = {"G": 0.50, "F": 0.28, "L": 0.10, "P": 0.12}

# Locations for a batter on the right side (pull field = left field), with
# relative weights. Codes follow the park location table of the outcome
# model: the first character is the fielder's zone; S shallow, D deep, X
# gap, L line, W off the wall, F foul ground (no error).
HIT_LOCATIONS = {
    (1, "G"): {"7": 40, "8": 34, "9": 20, "6S": 3, "5S": 2, "4S": 1},
    (1, "L"): {"7": 28, "78S": 10, "8": 24, "89S": 10, "9": 20, "6": 3, "5": 2, "4": 2, "3": 1},
    (1, "F"): {"7S": 28, "78S": 12, "8S": 22, "89S": 12, "9S": 26},
    (1, "P"): {"7S": 30, "8S": 25, "9S": 30, "7LS": 8, "9LS": 7},
    (2, "G"): {"7L": 62, "9L": 38},
    (2, "L"): {"7LD": 22, "78D": 24, "8D": 12, "89D": 20, "9LD": 22},
    (2, "F"): {"7D": 20, "78XD": 24, "8XD": 14, "89XD": 20, "9D": 22},
    (3, "G"): {"9L": 55, "7L": 45},
    (3, "L"): {"78XD": 30, "89XD": 35, "9LD": 20, "7LD": 15},
    (3, "F"): {"78XD": 32, "89XD": 36, "8XD": 16, "9D": 16},
    (4, "L"): {"7LD": 18, "7D": 34, "78XD": 22, "8XD": 8, "89XD": 10, "9D": 8},
    (4, "F"): {"7LD": 10, "7D": 26, "78XDW": 20, "8XDW": 12, "89XDW": 14, "9DW": 12, "9LD": 6},
}

# Ground-ball outs: codes by the fielder who mainly plays them, with the
# share of that fielder's balls. The fielder totals come from assists.
GROUND_OUT_CODES = {
    1: {"1": 1.0},
    2: {"2": 1.0},
    3: {"3": 0.75, "34": 0.25},
    4: {"4": 0.60, "4M": 0.25, "34": 0.15},
    5: {"5": 0.70, "56": 0.30},
    6: {"6": 0.55, "6M": 0.25, "56": 0.20},
}
# Air outs (fly balls, line drives, pop-ups) by the main fielder.
FLY_OUT_CODES = {
    7: {"7S": 0.15, "7": 0.35, "7D": 0.15, "7L": 0.10, "78": 0.15, "78D": 0.10},
    8: {"8S": 0.20, "8": 0.40, "8D": 0.20, "8XD": 0.05, "78": 0.075, "89": 0.075},
    9: {"9S": 0.15, "9": 0.35, "9D": 0.15, "9L": 0.10, "89": 0.15, "89D": 0.10},
}
LINE_OUT_CODES = {
    1: {"1": 1.0}, 3: {"3": 1.0}, 4: {"4": 1.0}, 5: {"5": 1.0}, 6: {"6": 1.0},
    7: {"7": 1.0}, 8: {"8": 1.0}, 9: {"9": 1.0},
}
POP_OUT_CODES = {
    1: {"1": 1.0}, 2: {"2F": 1.0}, 3: {"3S": 0.5, "3DF": 0.5}, 4: {"4S": 1.0},
    5: {"5S": 0.5, "5DF": 0.5}, 6: {"6S": 1.0}, 7: {"7S": 1.0}, 8: {"8S": 1.0}, 9: {"9S": 1.0},
}
# Share of each outfielder among outfield putouts (the season's files give
# the outfield as one position): centre field takes the most.
OUTFIELD_SPLIT = {7: 0.31, 8: 0.38, 9: 0.31}
# Of an infielder's putouts, the share that are catches of balls in the air
# (the rest are force-outs and tags on throws).
INFIELD_AIR_SHARE = 0.45
# Pull tendency of a right-side batter by ball type: multiplier of the
# weight of the left side (zones 5, 6, 7) and of the right side (3, 4, 9).
PULL = {"G": (1.25, 0.80), "L": (1.10, 0.92), "F": (1.05, 0.95), "P": (1.0, 1.0)}

# Bunt locations the outcome model builds itself; each needs fielders.
BUNT_CODES = ["5S", "56S", "15", "1", "13", "34S", "3S", "25", "23", "2"]

# Who makes the play on each out code: fielder weights (the main fielder,
# then those who cut in front of him or take charge).
FIELDERS = {
    "G_1": {1: 90, 2: 4, 3: 3, 5: 3}, "G_2": {2: 72, 1: 18, 5: 6, 3: 4},
    "G_3": {3: 80, 4: 12, 1: 8}, "G_34": {4: 62, 3: 38},
    "G_4": {4: 90, 3: 6, 1: 4}, "G_4M": {4: 78, 6: 16, 1: 6},
    "G_5": {5: 88, 6: 8, 1: 4}, "G_56": {6: 55, 5: 45},
    "G_6": {6: 92, 5: 4, 4: 4}, "G_6M": {6: 76, 4: 18, 1: 6},
    "G_5S": {5: 70, 1: 20, 2: 10}, "G_56S": {5: 50, 1: 35, 6: 15},
    "G_15": {1: 60, 5: 40}, "G_13": {1: 55, 3: 45},
    "G_34S": {3: 55, 4: 25, 1: 20}, "G_3S": {3: 75, 1: 25},
    "G_25": {2: 55, 5: 30, 1: 15}, "G_23": {2: 50, 3: 30, 1: 20},
    "F_7S": {7: 80, 6: 14, 5: 6}, "F_7": {7: 96, 8: 4}, "F_7D": {7: 94, 8: 6},
    "F_7L": {7: 92, 5: 8}, "F_78": {7: 52, 8: 48}, "F_78D": {8: 58, 7: 42},
    "F_8S": {8: 78, 6: 12, 4: 10}, "F_8": {8: 100}, "F_8D": {8: 100}, "F_8XD": {8: 100},
    "F_89": {8: 50, 9: 50}, "F_89D": {8: 56, 9: 44},
    "F_9S": {9: 80, 4: 14, 3: 6}, "F_9": {9: 96, 8: 4}, "F_9D": {9: 94, 8: 6},
    "F_9L": {9: 92, 3: 8},
    "L_1": {1: 100}, "L_3": {3: 100}, "L_4": {4: 100}, "L_5": {5: 100}, "L_6": {6: 100},
    "L_7": {7: 100}, "L_8": {8: 100}, "L_9": {9: 100},
    "P_1": {1: 50, 3: 20, 5: 20, 2: 10}, "P_2F": {2: 80, 3: 10, 5: 10},
    "P_3S": {3: 75, 4: 20, 1: 5}, "P_3DF": {3: 70, 2: 20, 4: 10},
    "P_4S": {4: 80, 3: 10, 6: 10}, "P_5S": {5: 75, 6: 20, 1: 5}, "P_5DF": {5: 70, 2: 20, 6: 10},
    "P_6S": {6: 80, 5: 10, 4: 10}, "P_7S": {7: 60, 6: 40}, "P_8S": {8: 55, 6: 25, 4: 20},
    "P_9S": {9: 60, 4: 40},
}

MIRROR = str.maketrans("345679", "563497")


def mirror(code):
    """The location for the other side of the plate (left and right swap);
    a gap between two zones keeps its lower zone first ("78", not "87")."""
    m = code.translate(MIRROR)
    if len(m) >= 2 and m[0].isdigit() and m[1].isdigit() and m[0] > m[1]:
        m = m[1] + m[0] + m[2:]
    return m


def read_rows(path, season):
    with open(path, newline="") as f:
        return [r for r in csv.DictReader(f) if int(r["yearID"]) == season]


def num(v):
    return int(v) if v not in ("", None) else 0


def pull_factor(code, ball_type):
    left, right = PULL[ball_type]
    zone = int(code[0])
    if zone in (5, 6, 7):
        return left
    if zone in (3, 4, 9):
        return right
    return 1.0


def spread(total, shares):
    """Whole counts of a total by shares, largest remainders keeping the sum."""
    norm = sum(shares.values())
    raw = {k: total * v / norm for k, v in shares.items()}
    out = {k: int(v) for k, v in raw.items()}
    rest = total - sum(out.values())
    for k in sorted(raw, key=lambda k: raw[k] - out[k], reverse=True)[:rest]:
        out[k] += 1
    return out


def side_rows(locations, side_total, ball_type, right_side):
    """Counts by code for one side; weights are stated for the right side."""
    weights = {}
    for code, w in locations.items():
        w = w * pull_factor(code, ball_type)
        c = code if right_side else mirror(code)
        weights[c] = weights.get(c, 0) + w
    return spread(side_total, weights)


def main():
    lahman, out_dir = sys.argv[1], sys.argv[2]
    teams = read_rows(os.path.join(lahman, "Teams.csv"), SEASON)
    fielding = read_rows(os.path.join(lahman, "Fielding.csv"), SEASON)
    tot = {k: sum(num(t[k]) for t in teams) for k in ("AB", "H", "2B", "3B", "HR", "SO", "SF", "CS")}
    hits = {1: tot["H"] - tot["2B"] - tot["3B"] - tot["HR"], 2: tot["2B"], 3: tot["3B"], 4: tot["HR"]}
    outs_in_play = tot["AB"] - tot["H"] - tot["SO"] + tot["SF"]
    po, a = {}, {}
    for r in fielding:
        po[r["POS"]] = po.get(r["POS"], 0) + num(r["PO"])
        a[r["POS"]] = a.get(r["POS"], 0) + num(r["A"])

    # Fielder shares of each kind of out.
    # A catcher's assists are mostly throws on steals: those are taken off.
    ground_by = {1: a["P"], 2: a["C"] - tot["CS"], 3: a["1B"], 4: a["2B"], 5: a["3B"], 6: a["SS"]}
    air = {2: po["C"] - tot["SO"], 3: po["1B"] * 0.0, 4: po["2B"] * INFIELD_AIR_SHARE,
           5: po["3B"] * INFIELD_AIR_SHARE, 6: po["SS"] * INFIELD_AIR_SHARE,
           1: po["P"] * INFIELD_AIR_SHARE}
    # First basemen's putouts are nearly all throws; their catches are
    # taken as the third baseman's share (the mirror corner).
    air[3] = air[5]
    for f, s in OUTFIELD_SPLIT.items():
        air[f] = po["OF"] * s
    fly_by = {f: air[f] for f in (7, 8, 9)}
    pop_by = {f: air[f] * (0.08 if f >= 7 else 1.0) for f in range(1, 10)}
    line_by = {f: air[f] for f in LINE_OUT_CODES}

    def location_weights(codes_by, shares_by):
        w = {}
        for f, codes in codes_by.items():
            for code, s in codes.items():
                w[code] = w.get(code, 0) + shares_by.get(f, 0) * s
        return w

    out_locations = {
        "G": location_weights(GROUND_OUT_CODES, ground_by),
        "F": location_weights(FLY_OUT_CODES, fly_by),
        "L": location_weights(LINE_OUT_CODES, line_by),
        "P": location_weights(POP_OUT_CODES, pop_by),
    }

    for side_name, right in (("Lefty", False), ("Righty", True)):
        share = 1 - LEFT_SIDE_SHARE if right else LEFT_SIDE_SHARE
        with open(os.path.join(out_dir, side_name + "Hits.csv"), "w", newline="") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(["hit_value", "TotalHits", "hitBallType", "hit_location"])
            for kind in (1, 2, 3, 4):
                by_type = spread(round(hits[kind] * share), HIT_TYPE_MIX[kind])
                for t, n in by_type.items():
                    for code, c in side_rows(HIT_LOCATIONS[(kind, t)], n, t, right).items():
                        w.writerow([kind, c, t, code])
        with open(os.path.join(out_dir, side_name + "Outs.csv"), "w", newline="") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(["TotalOuts", "hitBallType", "hit_location"])
            by_type = spread(round(outs_in_play * share), OUT_TYPE_MIX)
            for t, n in by_type.items():
                for code, c in side_rows(out_locations[t], n, t, right).items():
                    w.writerow([c, t, code])

    # Every out code of either side, and the bunts, need their fielders.
    needed = set()
    for t, locs in out_locations.items():
        for code in locs:
            needed.add(t + "_" + code)
            needed.add(t + "_" + mirror(code))
    needed.update("G_" + c for c in BUNT_CODES)
    missing = sorted(c for c in needed if c not in FIELDERS and mirror_code(c) not in FIELDERS)
    if missing:
        sys.exit("no fielders for " + ", ".join(missing))
    with open(os.path.join(out_dir, "OutsWhoFielded.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["code", "TotalFielded", "fielded_by"])
        for code in sorted(needed):
            if code in FIELDERS:
                fielders = FIELDERS[code]
            else:
                fielders = {int(mirror(str(k))): v for k, v in FIELDERS[mirror_code(code)].items()}
            for by, n in sorted(fielders.items(), key=lambda kv: -kv[1]):
                w.writerow([code, n, by])


def mirror_code(code):
    return code[:2] + mirror(code[2:])


if __name__ == "__main__":
    main()
