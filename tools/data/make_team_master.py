#!/usr/bin/env python3
"""Writes TeamMaster.csv of tables.dat: the city and standing nickname of
every club code (Teams.csv's teamIDlahman45) that played from 1900 on, for
the replay of historical seasons.

Usage: make_team_master.py <lahman folder> <output folder>

The nickname is the club's latest name (Teams.csv `name`) without its
place; the city is where the club played, which the name does not always
say (a state or region in the name: Texas, Minnesota, California, ...).
WAS is the Washington club that the code MON stands for from 2005 on.

A club whose place in its name changed keeps one row per name, each from
its first season (FromYear; 0 for the other clubs): the Florida Marlins
became the Miami Marlins in 2012, and the Tampa Bay Devil Rays the Tampa
Bay Rays in 2008.
"""
import csv
import os
import sys

TWO_WORD_NICKNAMES = ("Red Sox", "White Sox", "Blue Jays", "Devil Rays", "Tip-Tops")
# Clubs whose name names a state or region rather than the city.
CITY = {
    "ANA": ("Anaheim", "Angels"), "CAL": ("Anaheim", "Angels"), "TEX": ("Arlington", "Rangers"),
    "MIN": ("Minneapolis", "Twins"), "COL": ("Denver", "Rockies"), "ARI": ("Phoenix", "Diamondbacks"),
    "MON": ("Montreal", "Expos"),
    "NEW": ("Newark", "Pepper"), "CLE": ("Cleveland", "Guardians"),
}
EXTRA = [("WAS", 0, "Nationals", "Washington")]
# Clubs with a row per name: code -> (first season, city, nickname).
ERAS = {
    "FLO": [(1993, "Florida", "Marlins"), (2012, "Miami", "Marlins")],
    "TBA": [(1998, "Tampa Bay", "Devil Rays"), (2008, "Tampa Bay", "Rays")],
}


def split(name):
    for nick in TWO_WORD_NICKNAMES:
        if name.endswith(" " + nick):
            return name[: -len(nick) - 1], nick
    city, _, nick = name.rpartition(" ")
    return city, nick


def main():
    lahman, out = sys.argv[1], sys.argv[2]
    latest = {}
    with open(os.path.join(lahman, "Teams.csv"), newline="") as f:
        for row in csv.DictReader(f):
            if int(row["yearID"]) >= 1900:
                latest[row["teamIDlahman45"]] = row["name"]
    rows = []
    for code in sorted(latest):
        if code in ERAS:
            rows += [(code, year, nick, city) for year, city, nick in ERAS[code]]
            continue
        city, nick = CITY.get(code) or split(latest[code])
        rows.append((code, 0, nick, city))
    rows += EXTRA
    with open(os.path.join(out, "TeamMaster.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Team", "FromYear", "NickName", "City"])
        w.writerows(sorted(rows))


if __name__ == "__main__":
    main()
