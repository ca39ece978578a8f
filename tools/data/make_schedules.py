#!/usr/bin/env python3
"""Writes the schedule templates of tables.dat: one table per league
structure, one row per game in the order of play, teams named by slot
number (1 to the structure's number of teams).

    make_schedules.py <output folder>

Writes 060_schedules.sql (the tables) and one <Table>.csv per template.

Every team plays 162 games: 54 three-game series. The series follow a
round robin (every team meets every other once per cycle, the rounds of a
cycle in a fixed shuffled order), so each calendar day every team plays
and any prefix of whole days gives every team the same number of games.
The home side of each series goes to the team with fewer home series so
far (then to the one that was the visitor last time they met), which keeps
every team within one home series of an even split; then chains of series
are turned round, from a team with too many home series to one with too
few, until every team has 27 home series: 81 games at home, 81 away. The season opens on
April 4 and ends on September 29; an off day for everybody follows every
third series. The generated files are committed; the build does not run
this script.
"""
import datetime
import os
import random
import sys

# Template name, number of teams (the slots), as the league structures use them.
TEMPLATES = [
    ("Games4", 4),
    ("Games10", 10),
    ("Games", 10),
    ("Games30_MLB", 30),
    ("Games12", 12),
    ("Games16", 16),
    ("Games20", 20),
    ("Games6", 6),
    ("Games8", 8),
    ("Games14", 14),
    ("Games24", 24),
    ("Games8_1Div", 8),
    ("Games12_2Div", 12),
    ("Games18_2Div", 18),
    ("Games12_2Div_2Leagues", 12),
    ("Games16_2Div_2Leagues", 16),
    ("Games18_2_10_8", 18),
    ("Games24_3", 24),
    ("Games20_2_10", 20),
    ("Games_24_4", 24),
    ("Games_26_2Leagues", 26),
    ("Games_28_2Leagues", 28),
    ("Games_28_2Leagues_3Div", 28),
    ("Games14_2", 14),
    ("Games40", 40),
    ("Games36", 36),
]
SERIES_PER_TEAM = 54
GAMES_PER_SERIES = 3
SERIES_BETWEEN_OFF_DAYS = 3
OPENING_DAY = datetime.date(2001, 4, 4)  # a year without 29 February
SEED = 20010404


def circle_rounds(teams):
    """The rounds of one cycle by the circle method: lists of slot pairs."""
    slots = list(range(1, teams + 1))
    rounds = []
    for _ in range(teams - 1):
        rounds.append([(slots[i], slots[teams - 1 - i]) for i in range(teams // 2)])
        slots = [slots[0]] + [slots[-1]] + slots[1:-1]
    return rounds


def series_rounds(teams, rng):
    rounds = []
    while len(rounds) < SERIES_PER_TEAM:
        cycle = circle_rounds(teams)
        rng.shuffle(cycle)
        rounds.extend(cycle)
    return rounds[:SERIES_PER_TEAM]


def balance_home_series(teams, rounds):
    """Turns round chains of series (home team to visitor, onwards) from a
    team with more than half of its series at home to one with fewer,
    until every team has exactly half at home. Each turn moves one home
    series from the first team of the chain to the last."""
    half = SERIES_PER_TEAM // 2
    series = [s for r in rounds for s in r]
    while True:
        home = {t: 0 for t in range(1, teams + 1)}
        for h, _ in series:
            home[h] += 1
        over = [t for t in sorted(home) if home[t] > half]
        if not over:
            return
        start = over[0]
        came_by = {start: None}
        queue = [start]
        end = None
        while queue:
            x = queue.pop(0)
            if home[x] < half:
                end = x
                break
            for i, (h, v) in enumerate(series):
                if h == x and v not in came_by:
                    came_by[v] = i
                    queue.append(v)
        if end is None:
            sys.exit("home series cannot be balanced")
        x = end
        while came_by[x] is not None:
            i = came_by[x]
            h, v = series[i]
            series[i][0], series[i][1] = v, h
            x = h


def schedule(teams, rng):
    """(home, visitor, month, day) in the order of play."""
    home_series = {t: 0 for t in range(1, teams + 1)}
    last_home = {}
    rounds = []
    for pairs in series_rounds(teams, rng):
        series = []
        for a, b in pairs:
            key = (min(a, b), max(a, b))
            if home_series[a] != home_series[b]:
                home = a if home_series[a] < home_series[b] else b
            elif key in last_home:
                home = b if last_home[key] == a else a
            else:
                home = a
            visitor = b if home == a else a
            home_series[home] += 1
            last_home[key] = home
            series.append([home, visitor])
        rounds.append(series)
    balance_home_series(teams, rounds)
    games = []
    day = OPENING_DAY
    for number, series in enumerate(rounds, start=1):
        for _ in range(GAMES_PER_SERIES):
            games.extend((h, v, day.month, day.day) for h, v in series)
            day += datetime.timedelta(days=1)
        if number % SERIES_BETWEEN_OFF_DAYS == 0:
            day += datetime.timedelta(days=1)
    return games


def check(name, teams, games):
    played = {t: 0 for t in range(1, teams + 1)}
    at_home = {t: 0 for t in range(1, teams + 1)}
    for h, v, _, _ in games:
        played[h] += 1
        played[v] += 1
        at_home[h] += 1
    full = SERIES_PER_TEAM * GAMES_PER_SERIES
    if any(n != full for n in played.values()):
        sys.exit("%s: not every team plays %d games" % (name, full))
    if any(n != full // 2 for n in at_home.values()):
        sys.exit("%s: home games out of balance: %s" % (name, sorted(at_home.values())))


SQL_HEAD = """-- Schedule templates, one table per league structure: one row per game in
-- the order of play (GameNumber), teams named by slot number. Rows are
-- written by tools/data/make_schedules.py.
"""

SQL_TABLE = """
CREATE TABLE [{name}] (
    GameNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    HomeTeamID LONG NOT NULL,
    VisTeamID LONG NOT NULL,
    GameMonth LONG NOT NULL,
    GameDay LONG NOT NULL
);
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    rng = random.Random(SEED)
    with open(os.path.join(out, "060_schedules.sql"), "w", newline="\n") as sql:
        sql.write(SQL_HEAD)
        for name, teams in TEMPLATES:
            sql.write(SQL_TABLE.format(name=name))
            games = schedule(teams, rng)
            check(name, teams, games)
            with open(os.path.join(out, name + ".csv"), "w", newline="\n") as f:
                f.write("HomeTeamID,VisTeamID,GameMonth,GameDay\n")
                for row in games:
                    f.write("%d,%d,%d,%d\n" % row)


if __name__ == "__main__":
    main()
