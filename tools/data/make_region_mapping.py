#!/usr/bin/env python3
"""Writes MLBtoRegionMapping.csv of tables.dat: the region (RegionsID of
custom.dat's Regions) of every club code (Teams.csv's teamID) that played
from 1900 on, so that a replayed club keeps its home market.

Usage: make_region_mapping.py <lahman folder> <Regions.csv> <output folder>

A club's place is the first part of its latest name (Teams.csv `name`), or,
where the name says a state or area, the city it played in; the place is
then the region of the same name, or the metropolitan region that holds it
(Brooklyn and Newark in New York, Oakland in San Francisco-Oakland, ...).
A place without a region stops the script.
"""
import csv
import os
import sys

TWO_WORD_NICKNAMES = ("Red Sox", "White Sox", "Blue Jays", "Devil Rays", "Tip-Tops", "Colt .45's")
# Clubs whose name names a state or an area rather than the city.
PLACE = {
    "ANA": "Anaheim", "CAL": "Anaheim", "LAA": "Anaheim", "TEX": "Arlington", "MIN": "Minneapolis",
    "COL": "Denver", "ARI": "Phoenix", "FLO": "Miami", "TBA": "St. Petersburg",
}
# Places inside a region of another name.
REGION_OF = {
    "Brooklyn": "New York", "Newark": "New York", "Anaheim": "Los Angeles",
    "Oakland": "San Francisco-Oakland", "San Francisco": "San Francisco-Oakland",
    "Arlington": "Dallas-Fort Worth", "Minneapolis": "Minneapolis-St. Paul",
    "St. Petersburg": "Tampa-St. Petersburg",
}


def place_of(name):
    for nick in TWO_WORD_NICKNAMES:
        if name.endswith(" " + nick):
            return name[: -len(nick) - 1]
    return name.rpartition(" ")[0]


def main():
    lahman, regions_csv, out = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(regions_csv, newline="") as f:
        regions = {row["RegionDesc"]: int(row["RegionsID"]) for row in csv.DictReader(f)}
    latest = {}
    with open(os.path.join(lahman, "Teams.csv"), newline="") as f:
        for row in csv.DictReader(f):
            if int(row["yearID"]) >= 1900:
                latest[row["teamID"]] = row["name"]
    rows = []
    for code in sorted(latest):
        place = PLACE.get(code) or place_of(latest[code])
        region = REGION_OF.get(place, place)
        if region not in regions:
            sys.exit("no region for %s (%s, %s)" % (code, latest[code], region))
        rows.append((code, regions[region]))
    with open(os.path.join(out, "MLBtoRegionMapping.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["TeamID", "regionID"])
        w.writerows(rows)


if __name__ == "__main__":
    main()
