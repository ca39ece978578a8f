#!/usr/bin/env python3
"""Writes the player-generation tables of tables.dat and prints the
generation settings of the engine settings (corvane.xml).

    make_player_generation.py <lahman folder> <output folder>

Input: the public baseball archive's People.csv (birth dates, bats, throws,
height, weight), Appearances.csv (games by position), Batting.csv,
Pitching.csv and Teams.csv, of the reference seasons 2000-2009 (the era
fictional players are made at; the era multipliers of corvane.xml scale
every other period from it). A player-season's position is the one he
played most games at; players who never took the field are left out.

Output: posGeneration.csv, BattingSeedsByPos.csv, SubjectiveRolls.csv,
HeightRollsByPos.csv and WeightRollsByHeight.csv; on standard output the
XML of BATS_THROWS_GENERATION, SECONDARY_POS_CHANCE, REDUCTION,
PITCHER_ENDURANCE_ROLLS and PLAYER_GENERATION. The generated files are
committed; the build does not run this script.

How the seeds are found. A rolled line passes through fixed factors before
it is stored: the main split is rolled, the other split is 3 to 11 percent
weaker (stronger for a pitcher's strikeouts), walks are raised 6 percent
and strikeouts cut 14 percent in an association's first season, and the
batch writer scales a hitter's singles by 0.88, doubles 0.82, triples 0.9,
home runs 0.7, walks 0.93 and strikeouts 0.8, a pitcher's walks allowed by
0.87 and strikeouts by 0.8. Each seed's mean is the real per-600 rate of
the position divided by those factors, so a prime-age player of the first
season is stored at the real rates; its spread is the real spread between
players less the chance spread of a season's plate appearances.
"""
import csv
import math
import os
import statistics
import sys
from collections import Counter, defaultdict

FIRST, LAST = 2000, 2009
POS_COLUMNS = ["G_p", "G_c", "G_1b", "G_2b", "G_3b", "G_ss", "G_lf", "G_cf", "G_rf"]
POSITIONS = range(1, 10)
PA_PER_LINE = 600
# Height slots: 5'7" to 6'10", one slot an inch; taller and shorter
# players count in the end slots.
HEIGHT_LOW, HEIGHT_HIGH = 67, 82
WEIGHT_BIN = 10

# Factors between a rolled main split and the stored line (see above).
PLATOON_LOSS = {1: (5, 11), 2: (3, 9)}  # percent weaker, by main split
FIRST_SEASON = {"BB": 1.06, "K": 0.86}
BATCH_HITTER = {"1B": 0.88, "2B": 0.82, "3B": 0.9, "HR": 0.7, "BB": 0.93, "K": 0.8, "SH": 1.0, "SF": 1.0}
BATCH_PITCHER = {"1B": 1.0, "2B": 1.0, "3B": 1.0, "HR": 1.0, "BB": 0.87, "K": 0.8, "SH": 1.0, "SF": 1.0}
# One pass in ten rolls home runs twice and keeps the higher count; a third
# of closers' passes strike out 15 percent more.
SECOND_HR_SHARE = 0.1
CLOSER_K_SHARE, CLOSER_K_FACTOR = 0.3, 1.15
STATS = ["1B", "2B", "3B", "HR", "BB", "K", "SH", "SF"]
# Columns of BattingSeedsByPos, in the order the generator reads them.
SEED_COLUMNS = ["Singles", "Doubles", "Triples", "HomeRuns", "HomeRunsAgain", "Walks", "Strikeouts", "SacHits",
                "SacFlies"]
# Plate appearances a season line needs before it counts for the spread.
MIN_PA_SPREAD = {1: 40, "other": 300}
MIN_BF_SPREAD = 300
# A pitch-count stamina is the longest outing a pitcher's manager lets him
# have: his average outing (batters faced times the pitches a plate
# appearance takes, about 3.8 in the pitch-tracking era) with headroom; a
# starter seldom goes far past his average, a reliever often pitches twice
# his usual inning. The spread is held to a tenth of the mean.
PITCHES_PER_PA = 3.8
STAMINA_HEADROOM = {1: 1.12, 2: 1.8, 3: 1.8}
STAMINA_SPREAD = 0.1
SUBJECTIVE_MINIMUM = 30
# The starter's roll is set by hand, not fitted: one roll serves every era,
# so it is the workload of the eras of long outings, and the era's stamina
# factor (ToastModifiers) shortens it where complete games are rare.
STARTER_ROLL = "3d15+95"
RATING_MAXIMUM = 100
RELIEVER_MINIMUM = 20
# Running speed: 50 is the league's middle, one standard deviation 12.
SPEED_MIDDLE, SPEED_SPREAD = 50, 12
# A player's speed is rolled before the yearly loss from 28 on.
SPEED_AGE_LIMIT = 27


def num(row, key):
    v = row.get(key, "")
    return float(v) if v not in ("", None) else 0.0


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def age_in(year, person):
    """Age on 30 June of the season, the usual baseball age."""
    if not person["birthYear"]:
        return None
    month = int(person["birthMonth"] or 1)
    return year - int(person["birthYear"]) - (1 if month >= 7 else 0)


def height_text(inches):
    return "%d'%d" % (inches // 12, inches % 12)


def hand_combo(bats, throws):
    """handedNessCombos: 1 R/L, 2 R/R, 3 L/L, 4 L/R, 5 S/L, 6 S/R."""
    b = {"R": 0, "L": 1, "B": 2}.get(bats)
    t = {"L": 0, "R": 1}.get(throws)
    if b is None or t is None:
        return None
    return 1 + 2 * b + t


# ---- Dice ----

def dice_distribution(n, sides, bonus, minimum):
    dist = {0: 1.0}
    for _ in range(n):
        nxt = defaultdict(float)
        for s, p in dist.items():
            for face in range(1, sides + 1):
                nxt[s + face] += p / sides
        dist = nxt
    out = defaultdict(float)
    for s, p in dist.items():
        v = s + bonus
        out[max(v, minimum) if minimum else v] += p
    return out


def moments(dist):
    mean = sum(v * p for v, p in dist.items())
    var = sum((v - mean) ** 2 * p for v, p in dist.items())
    return mean, math.sqrt(var)


def dice_text(n, sides, bonus):
    return "%dd%d%+d" % (n, sides, bonus) if bonus else "%dd%d" % (n, sides)


def fit_dice(mean, sd, minimum=1, counts=(2, 3, 4), maximum=None):
    """The dice text NdS+B whose roll (held to the minimum, and never above
    the maximum when one is given) best has the mean and spread given."""
    best = None
    for n in counts:
        sides = max(2, round(math.sqrt(12 * sd * sd / n + 1)))
        # Under a maximum, narrower dice may fit better.
        for s in range(2 if maximum is not None else sides - 1, sides + 2):
            if s < 2:
                continue
            b0 = round(mean - n * (s + 1) / 2)
            for b in range(b0 - 3, b0 + 4):
                if maximum is not None and n * s + b > maximum:
                    continue
                m, d = moments(dice_distribution(n, s, b, minimum))
                score = 4 * (m - mean) ** 2 + (d - sd) ** 2 + 0.05 * abs(n - 3)
                if best is None or score < best[0]:
                    best = (score, n, s, b)
    return best[1:]


def fit_home_runs(mean, sd):
    """Home-run dice and second-chance dice: one pass in ten keeps the
    higher of both, so the second chance is a slugger's roll and the first
    is lowered until the mixture has the mean asked for."""
    slug = fit_dice(mean + 1.5 * sd, sd)
    n, s, b = fit_dice(mean, sd)
    d5 = dice_distribution(*slug, 1)
    best = None
    for bb in range(b - 8, b + 3):
        d4 = dice_distribution(n, s, bb, 1)
        e4 = sum(v * p for v, p in d4.items())
        emax = sum(max(v, w) * p * q for v, p in d4.items() for w, q in d5.items())
        mix = (1 - SECOND_HR_SHARE) * e4 + SECOND_HR_SHARE * emax
        if best is None or abs(mix - mean) < best[0]:
            best = (abs(mix - mean), bb)
    return (n, s, best[1]), slug


# ---- The reference population ----

def load(folder):
    people = {r["playerID"]: r for r in read(os.path.join(folder, "People.csv"))}
    games = defaultdict(lambda: [0] * 9)
    for r in read(os.path.join(folder, "Appearances.csv")):
        y = int(r["yearID"])
        if FIRST <= y <= LAST:
            g = games[(r["playerID"], y)]
            for i, k in enumerate(POS_COLUMNS):
                g[i] += int(r[k] or 0)
    seasons = {}
    for key, g in games.items():
        if max(g) > 0 and key[0] in people:
            seasons[key] = (g.index(max(g)) + 1, g)
    batting = defaultdict(lambda: defaultdict(float))
    for r in read(os.path.join(folder, "Batting.csv")):
        y = int(r["yearID"])
        if FIRST <= y <= LAST:
            b = batting[(r["playerID"], y)]
            for k in ("AB", "H", "2B", "3B", "HR", "BB", "SO", "HBP", "SH", "SF", "SB", "CS"):
                b[k] += num(r, k)
    pitching = defaultdict(lambda: defaultdict(float))
    for r in read(os.path.join(folder, "Pitching.csv")):
        y = int(r["yearID"])
        if FIRST <= y <= LAST:
            p = pitching[(r["playerID"], y)]
            for k in ("G", "GS", "GF", "SV", "BFP", "H", "HR", "BB", "SO", "SH", "SF", "HBP"):
                p[k] += num(r, k)
    teams = defaultdict(float)
    for r in read(os.path.join(folder, "Teams.csv")):
        if FIRST <= int(r["yearID"]) <= LAST:
            for k in ("H", "2B", "3B", "HR"):
                teams[k] += num(r, k)
    return people, seasons, batting, pitching, teams


def batting_line(b):
    pa = b["AB"] + b["BB"] + b["HBP"] + b["SH"] + b["SF"]
    line = {"1B": b["H"] - b["2B"] - b["3B"] - b["HR"], "2B": b["2B"], "3B": b["3B"], "HR": b["HR"],
            "BB": b["BB"], "K": b["SO"], "SH": b["SH"], "SF": b["SF"]}
    return pa, line


def pitching_line(p, teams):
    """Lines allowed: the archive has no doubles and triples allowed, so
    hits in play split as the league's did."""
    in_play = teams["H"] - teams["HR"]
    share2, share3 = teams["2B"] / in_play, teams["3B"] / in_play
    hip = p["H"] - p["HR"]
    line = {"2B": hip * share2, "3B": hip * share3, "HR": p["HR"], "BB": p["BB"], "K": p["SO"], "SH": p["SH"],
            "SF": p["SF"]}
    line["1B"] = hip - line["2B"] - line["3B"]
    return p["BFP"], line


def rate_and_spread(lines, min_pa):
    """Per-600 rates over all lines (weighted by plate appearances) and the
    spread between players: the spread of the season rates of lines of at
    least min_pa, less the binomial spread of that many plate appearances."""
    tot_pa = sum(pa for pa, _ in lines)
    rate = {k: PA_PER_LINE * sum(l[k] for _, l in lines) / tot_pa for k in STATS}
    spread = {}
    big = [(pa, l) for pa, l in lines if pa >= min_pa]
    for k in STATS:
        rates = [PA_PER_LINE * l[k] / pa for pa, l in big]
        p = rate[k] / PA_PER_LINE
        noise = statistics.mean(PA_PER_LINE ** 2 * p * (1 - p) / pa for pa, _ in big)
        obs = statistics.pvariance(rates)
        spread[k] = math.sqrt(max(obs - noise, 0.25 * obs))
    return rate, spread


# ---- Factors between a rolled main split and the stored line ----

def platoon_means():
    return {m: 1 - (lo + hi) / 200 for m, (lo, hi) in PLATOON_LOSS.items()}


def line_factor(hand_shares, left_share, stat, pitching):
    """The stored line over the rolled main split, averaged over the hands
    of the position: a player's line weighs his two splits by how often he
    faces each kind of opponent."""
    f = platoon_means()
    total = 0.0
    for combo, share in hand_shares.items():
        bats_left = combo in (3, 4)
        throws_left = combo in (1, 3, 5)
        switch = combo in (5, 6)
        if pitching or switch:
            main = 2 if throws_left else 1
        else:
            main = 2 if bats_left else 1
        # Split 1 is against left-handed opponents.
        w1 = left_share
        w_main, w_other = (w1, 1 - w1) if main == 1 else (1 - w1, w1)
        other = 2 - f[main] if stat == "K" else f[main]
        total += share * (w_main + w_other * other)
    return total


def main():
    folder, out = sys.argv[1], sys.argv[2]
    people, seasons, batting, pitching, teams = load(folder)

    by_pos = defaultdict(list)
    for key, (pos, _) in seasons.items():
        by_pos[pos].append(key)
    total = len(seasons)

    # Position lottery: shares of player-seasons.
    pct = [round(100 * len(by_pos[p]) / total, 2) for p in POSITIONS]
    pct[-1] = round(100 - sum(pct[:-1]), 2)
    with open(os.path.join(out, "posGeneration.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["PctP", "PctC", "Pct1B", "Pct2B", "Pct3B", "PctSS", "PctLF", "PctCF", "PctRF"])
        w.writerow(pct)

    # Hands by position; C, 2B, 3B and SS throw right whatever is drawn.
    hands = {}
    for p in POSITIONS:
        c = Counter()
        for pid, _ in by_pos[p]:
            combo = hand_combo(people[pid]["bats"], people[pid]["throws"])
            if combo:
                c[combo] += 1
        n = sum(c.values())
        hands[p] = {k: c[k] / n for k in range(1, 7)}

    # Share of plate appearances against left-handed pitchers, and of
    # batters facing pitchers from the left side.
    bf_left = sum(v["BFP"] for (pid, _), v in pitching.items() if people.get(pid, {}).get("throws") == "L")
    bf_all = sum(v["BFP"] for v in pitching.values())
    vs_lhp = bf_left / bf_all
    pa_by_bats = Counter()
    for (pid, _), b in batting.items():
        pa_by_bats[people.get(pid, {}).get("bats")] += b["AB"] + b["BB"] + b["HBP"] + b["SH"] + b["SF"]
    pa_all = sum(pa_by_bats[k] for k in ("L", "R", "B"))
    lhb_side = (pa_by_bats["L"] + pa_by_bats["B"] * (1 - vs_lhp)) / pa_all

    # Pitcher classes: starters start half their games or more; short
    # relievers finish most of theirs or save 10; the rest relieve.
    classes = Counter()
    outing = {1: [], 2: [], 3: []}
    for key, (pos, _) in seasons.items():
        pr = pitching.get(key)
        if pos != 1 or not pr or pr["G"] == 0:
            continue
        if pr["GS"] >= 0.5 * pr["G"]:
            cls = 1
        elif pr["SV"] >= 10 or pr["GF"] >= 0.6 * pr["G"]:
            cls = 3
        else:
            cls = 2
        classes[cls] += 1
        if pr["G"] >= 10:
            relief = pr["G"] - pr["GS"]
            if cls == 1 and pr["GS"] > 0:
                outing[1].append(pr["BFP"] / pr["G"])
            elif cls != 1 and relief > 0:
                outing[cls].append(pr["BFP"] / pr["G"])
    n_cls = sum(classes.values())
    closer_share = classes[3] / n_cls

    # Batting seeds, rows 1 to 9 by position, row 10 pitching.
    seed_rows = []
    report = []
    for p in POSITIONS:
        lines = [batting_line(batting[k]) for k in by_pos[p] if k in batting]
        lines = [(pa, l) for pa, l in lines if pa > 0]
        rate, spread = rate_and_spread(lines, MIN_PA_SPREAD[1] if p == 1 else MIN_PA_SPREAD["other"])
        shares = dict(hands[p])
        if p in (2, 4, 5, 6):  # forced to throw right
            for left, right in ((1, 2), (3, 4), (5, 6)):
                shares[right] += shares[left]
                shares[left] = 0
        # Pitchers' own batting is stored as rolled.
        batch = {k: 1.0 for k in STATS} if p == 1 else BATCH_HITTER
        seed_rows.append((p, seeds_for(rate, spread, shares, vs_lhp, False, batch, 0)))
        report.append((p, rate))
    lines = [pitching_line(pitching[k], teams) for k in by_pos[1] if k in pitching]
    lines = [(bf, l) for bf, l in lines if bf > 0]
    rate, spread = rate_and_spread(lines, MIN_BF_SPREAD)
    seed_rows.append((10, seeds_for(rate, spread, hands[1], lhb_side, True, BATCH_PITCHER, closer_share)))
    report.append((10, rate))
    with open(os.path.join(out, "BattingSeedsByPos.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["posit"] + SEED_COLUMNS)
        for row, texts in seed_rows:
            w.writerow([row] + texts)

    subjective = subjective_rolls(people, seasons, batting, by_pos, vs_lhp, hands)
    with open(os.path.join(out, "SubjectiveRolls.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Pos", "SpeedRollClass1", "SpeedRollClass2", "SpeedRollClass3", "ArmRoll", "RangeRoll",
                    "DurabilityRoll", "HandsRoll", "HoldRunnerRoll"])
        for row in subjective:
            w.writerow(row)

    # Heights by position and weights by height.
    weights = defaultdict(list)
    with open(os.path.join(out, "HeightRollsByPos.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Position", "Height", "Value"])
        for p in POSITIONS:
            c = Counter()
            for pid, _ in by_pos[p]:
                h, wt = people[pid]["height"], people[pid]["weight"]
                if not h:
                    continue
                inches = min(HEIGHT_HIGH, max(HEIGHT_LOW, int(float(h))))
                c[inches] += 1
                if wt:
                    weights[inches].append(int(float(wt)))
            for inches in range(HEIGHT_LOW, HEIGHT_HIGH + 1):
                w.writerow([p, height_text(inches), c[inches]])
    with open(os.path.join(out, "WeightRollsByHeight.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Height", "Value", "WeightRollMin", "WeightRollMax"])
        for inches in range(HEIGHT_LOW, HEIGHT_HIGH + 1):
            c = Counter((x // WEIGHT_BIN) * WEIGHT_BIN for x in weights[inches])
            if not c:
                sys.exit("no weights for height %s" % height_text(inches))
            for low in sorted(c):
                w.writerow([height_text(inches), c[low], low, low + WEIGHT_BIN - 1])

    print_settings(hands, seasons, by_pos, classes, n_cls, outing, people)
    sys.stderr.write("against left-handed pitchers %.3f, left-side batters %.3f, classes %s\n"
                     % (vs_lhp, lhb_side, dict(classes)))
    for row, rate in report:
        sys.stderr.write("row %2d: %s\n" % (row, " ".join("%s %.1f" % (k, rate[k]) for k in STATS)))


def seeds_for(rate, spread, shares, left_share, pitching, batch, closer_share):
    """The nine dice texts of a seed row."""
    texts = {}
    for k in STATS:
        factor = line_factor(shares, left_share, k, pitching) * batch[k] * FIRST_SEASON.get(k, 1.0)
        if k == "K" and pitching:
            factor *= 1 + closer_share * CLOSER_K_SHARE * (CLOSER_K_FACTOR - 1)
        mean, sd = rate[k] / factor, spread[k] / factor
        if k == "HR":
            first, second = fit_home_runs(mean, sd)
            texts["HR"], texts["HR2"] = dice_text(*first), dice_text(*second)
        else:
            texts[k] = dice_text(*fit_dice(mean, sd))
    return [texts[k] for k in ("1B", "2B", "3B", "HR", "HR2", "BB", "K", "SH", "SF")]


def subjective_rolls(people, seasons, batting, by_pos, vs_lhp, hands):
    """Speed by position and speed class from how often players ran and
    how many triples they hit; arm, range, hands and durability by
    position along the defensive spectrum (the archive rates no throwing
    arm or glove): the middle of the scale for the average regular, above
    it where the position asks for the skill."""
    # Speed score of every young regular: his steal attempts per time on
    # first and his triples per ball in play against the league's.
    rows = []
    for key, (pos, _) in seasons.items():
        b = batting.get(key)
        age = age_in(key[1], people[key[0]])
        if pos == 1 or not b or age is None or age > SPEED_AGE_LIMIT:
            continue
        pa, line = batting_line(b)
        if pa < 200:
            continue
        on_first = line["1B"] + line["BB"] + b["HBP"]
        in_play = b["AB"] - b["SO"] - b["HR"] + b["SF"]
        if on_first <= 0 or in_play <= 0:
            continue
        rows.append((pos, (b["SB"] + b["CS"]) / on_first, b["3B"] / in_play, PA_PER_LINE * b["3B"] / pa))
    za = zscores([r[1] for r in rows])
    zt = zscores([r[2] for r in rows])
    combined = zscores([a + t for a, t in zip(za, zt)])
    # Triples of the rolled main split set the speed class: the stored
    # rate before the batch writer's factor and the weaker other split.
    cells = defaultdict(list)
    for (pos, _, _, triples), z in zip(rows, combined):
        t = triples / (BATCH_HITTER["3B"] * line_factor(hands[pos], vs_lhp, "3B", False))
        cls = 1 if t < 3 else 2 if t <= 4 else 3
        cells[(pos, cls)].append(SPEED_MIDDLE + SPEED_SPREAD * z)
    # Arm, range, hands (mean, spread) and durability by position.
    fielding = {
        1: ((50, 10), (45, 10), (50, 10)),
        2: ((60, 12), (40, 10), (55, 10)),
        3: ((40, 10), (40, 10), (60, 10)),
        4: ((50, 10), (60, 10), (60, 10)),
        5: ((62, 10), (50, 10), (55, 10)),
        6: ((62, 10), (62, 10), (60, 10)),
        7: ((45, 10), (50, 10), (55, 10)),
        8: ((55, 10), (65, 10), (60, 10)),
        9: ((62, 10), (55, 10), (55, 10)),
    }
    # Catchers wear down soonest; the rest stay in the lineup.
    durability = {1: (84, 7), 2: (80, 8), 3: (86, 7), 4: (85, 7), 5: (85, 7), 6: (85, 7), 7: (86, 7), 8: (85, 7),
                  9: (86, 7)}
    out = []
    for p in POSITIONS:
        speed = []
        for cls in (1, 2, 3):
            v = cells.get((p, cls), [])
            if p == 1:
                mean, sd = 40 + 5 * (cls - 1), 8  # pitchers rarely run
            elif len(v) >= 20:
                mean, sd = statistics.mean(v), statistics.pstdev(v)
            else:
                pooled = [x for c in (1, 2, 3) for x in cells.get((p, c), [])]
                mean, sd = statistics.mean(pooled) + 6 * (cls - 2), statistics.pstdev(pooled)
            speed.append(dice_text(*fit_dice(mean, sd, SUBJECTIVE_MINIMUM, maximum=RATING_MAXIMUM)))
        arm, rng, hnd = (dice_text(*fit_dice(m, s, SUBJECTIVE_MINIMUM, maximum=RATING_MAXIMUM))
                         for m, s in fielding[p])
        dur = dice_text(*fit_dice(*durability[p], SUBJECTIVE_MINIMUM))
        # Holding runners: how quick a right-hander's move to the plate is;
        # left-handers add their own bonus (at most 100). About half the
        # right-handers in the middle band and most of the rest slow to the
        # plate, few quick: against catchers who play the position this lets
        # the runners of whole simulated seasons go and make it about as
        # often as the real leagues' (2019 and 1968), the managers' steal
        # dice doing the rest. A quicker staff (3d20+28) only made up for
        # outfielders who had been catching.
        hold = "3d20+12" if p == 1 else ""
        out.append([p] + speed + [arm, rng, dur, hnd, hold])
    return out


def zscores(values):
    m, s = statistics.mean(values), statistics.pstdev(values)
    return [(v - m) / s for v in values]


def print_settings(hands, seasons, by_pos, classes, n_cls, outing, people):
    print("  <!-- Bats and throws by position (player-seasons 2000-2009). -->")
    print("  <BATS_THROWS_GENERATION>")
    for p in POSITIONS:
        print('    <BATS_THROWS Pos="%d">' % p)
        print("      <PROBABILITIES>")
        pcts = [round(100 * hands[p][k], 2) for k in range(1, 7)]
        pcts[1] = round(100 - sum(pcts) + pcts[1], 2)  # right/right takes the rounding
        for k in range(1, 7):
            print('        <PROBABILITY Type="%d" Chance="%.2f"/>' % (k, pcts[k - 1]))
        print("      </PROBABILITIES>")
        print("    </BATS_THROWS>")
    print("  </BATS_THROWS_GENERATION>")

    # Secondary positions: a season of 10 games or more at another field
    # position; the chances of each are shares of those seasons.
    print("  <!-- Secondary positions: the share of player-seasons with 10 or more")
    print("       games at another field position, and which (2000-2009). -->")
    print("  <SECONDARY_POS_CHANCE>")
    for p in range(2, 10):
        c = Counter()
        n = len(by_pos[p])
        for key in by_pos[p]:
            g = seasons[key][1]
            others = [(g[q - 1], q) for q in range(2, 10) if q != p and g[q - 1] >= 10]
            if others:
                c[max(others)[1]] += 1
        base = round(100 * sum(c.values()) / n)
        sp = {q: round(100 * c[q] / sum(c.values())) for q in range(2, 10)}
        top = max(sp, key=lambda q: sp[q])
        sp[top] += 100 - sum(sp.values())
        attrs = " ".join('SP_%d="%d"' % (q, sp[q]) for q in range(2, 10))
        print('    <POS PriPos="%d" BaseChance="%d" %s/>' % (p, base, attrs))
    print("  </SECONDARY_POS_CHANCE>")

    print_reductions()

    def stamina(cls, minimum):
        per_pa = statistics.mean(outing[cls]) * PITCHES_PER_PA
        m = per_pa * STAMINA_HEADROOM[cls]
        s = min(statistics.pstdev(outing[cls]) * PITCHES_PER_PA * STAMINA_HEADROOM[cls], STAMINA_SPREAD * m)
        n, sides, b = fit_dice(m, s, minimum)
        return dice_text(n, sides, b), per_pa, m
    mid, a2, m2 = stamina(2, RELIEVER_MINIMUM)
    short, a3, m3 = stamina(3, RELIEVER_MINIMUM)
    print("  <!-- Pitch-count stamina by pitcher class. Starters: about 119 pitches")
    print("       (98 to 140), the workload of the eras of long outings. The era's")
    print("       stamina factor (ToastModifiers) cuts a fresh starter's count to four")
    print("       fifths of it when complete games are rare (to about 95 from 1984 on)")
    print("       and lets him keep all of it from 1980 back; the factor never takes")
    print("       him past his own count. At 84 pitches for every era a simulated 1968")
    print("       went 6.0 innings a start (real 6.7) with 3.0 pitchers a team-game")
    print("       (real 2.5) and 1905 6.0 (real 8.3); at 119 the same seasons go 6.8")
    print("       and 6.8 with 2.6 and 2.4 pitchers, and 2019 5.6 (real 5.3). Relievers: the average")
    print("       outing of 2000-2009 (batters faced times %.1f pitches: %d and %d) with"
          % (PITCHES_PER_PA, a2, a3))
    print("       headroom, about %d and %d pitches. The relievers' minimum" % (m2, m3))
    print("       replaces the usual 30; it also bounds the hold rating drawn after it. -->")
    print('  <PITCHER_ENDURANCE_ROLLS Starter="%s" MidReliever="%s/min=%d" ShortReliever="%s/min=%d"/>'
          % (STARTER_ROLL, mid, RELIEVER_MINIMUM, short, RELIEVER_MINIMUM))

    c1 = round(100 * classes[1] / n_cls)
    c2 = round(100 * classes[2] / n_cls)
    print("  <!-- Pitcher classes of 2000-2009: %d percent starters, %d middle and" % (c1, c2))
    print("       %d short relievers. -->" % (100 - c1 - c2))
    print("  <PLAYER_GENERATION>")
    print("    <ADJUSTMENTS>")
    print('      <PITCHER_CLASS_DISTRIBUTION RangeMin="1" RangeMax="%d">1</PITCHER_CLASS_DISTRIBUTION>' % c1)
    print('      <PITCHER_CLASS_DISTRIBUTION RangeMin="%d" RangeMax="%d">2</PITCHER_CLASS_DISTRIBUTION>'
          % (c1 + 1, c1 + c2))
    print('      <PITCHER_CLASS_DISTRIBUTION RangeMin="%d" RangeMax="100">3</PITCHER_CLASS_DISTRIBUTION>'
          % (c1 + c2 + 1))
    print("    </ADJUSTMENTS>")
    ages = []
    for (pid, y) in seasons:
        a = age_in(y, people[pid])
        if a is not None:
            ages.append(a)
    m, s = statistics.mean(ages), statistics.pstdev(ages)
    n, sides, b = fit_dice(m, s, 0, counts=(3, 4, 5))
    print("    <!-- Standard players are aged like the major leagues of 2000-2009")
    print("         (mean %.1f, spread %.1f); young players like minor-league" % (m, s))
    print("         prospects, 18 to 24. -->")
    print("    <DISTRIBUTION_FICTIONAL>")
    print('      <POOL_SIZE mult="1.4"/>')
    print('      <STANDARD_PLAYERS percent_init="43" age_roll="%s"/>' % dice_text(n, sides, b))
    print('      <YOUNG_PLAYERS percent_init="39" age_roll="2d4+16"/>')
    print("    </DISTRIBUTION_FICTIONAL>")
    print("  </PLAYER_GENERATION>")


# Rating at a position a player does not play, in percent of his own,
# along the defensive spectrum: moving down it (to a position that asks
# less) keeps most of it, moving up it loses much; nobody but a catcher
# catches well. Mean and spread by (from, to).
SPECTRUM = {2: 0, 6: 6, 4: 5, 8: 5, 5: 4, 9: 3, 7: 2, 3: 1}


def reduction(p, q):
    if q == 2:
        return 30, 8
    if p == 2:
        return (80, 6) if q == 3 else (60, 8)
    infield = {3, 4, 5, 6}
    same_side = (p in infield) == (q in infield)
    gap = SPECTRUM[p] - SPECTRUM[q]
    if gap >= 0:  # down the spectrum
        mean = 92 - 2 * gap if same_side else 82 - 2 * gap
        if q == 3:
            mean = 85
    else:
        mean = 85 + 8 * gap if same_side else 75 + 6 * gap
    return max(35, mean), 5


def print_reductions():
    print("  <!-- Rating at a position not played, percent of the player's own, along")
    print("       the defensive spectrum (C, SS, 2B, CF, 3B, RF, LF, 1B): down it a")
    print("       player keeps most, up it he loses much; only catchers catch. -->")
    for p in range(2, 10):
        print('  <REDUCTION Pos="%d">' % p)
        for q in POSITIONS:
            if q == p:
                continue
            if q == 1:
                text = "1d1+9"  # a position player on the mound
            else:
                mean, sd = reduction(p, q)
                # Never better than at his own position.
                text = dice_text(*fit_dice(mean, sd, 0, counts=(2, 3), maximum=RATING_MAXIMUM))
            print('    <REDUCTION_VALUE Pos="%d" DieRoll="%s"/>' % (q, text))
        print("  </REDUCTION>")


if __name__ == "__main__":
    main()
