#!/usr/bin/env python3
"""Writes the name tables of tables.dat: First.csv and Last.csv (each name
once) and the draw tables FirstHash.csv and LastHash.csv (one row per
player who bore the name, so that a name is drawn as often as it occurs).

    make_name_tables.py <lahman folder> <output folder>

Input: the public baseball archive's People.csv. The names are the first
and last names of the major-league players who debuted in 1960 or later,
so that new players are named like the players of the last decades. Names
with initials ("A. J."), digits or other marks are left out; apostrophes,
hyphens, blanks and accented letters stay ("O'Neill", "De La Rosa",
"Peña"). With about 190 first names' and 1,460 last names' worth of
spread, a pool of 2,500 players meets a name already taken in about one
draw in a hundred. The generated files are committed; the build does not
run this script.
"""
import csv
import os
import re
import sys
from collections import Counter

FIRST_DEBUT = 1960
NAME = re.compile(r"^[^\W\d_](?:[^\W\d_]|[' -](?=[^\W\d_]))*$")


def main():
    folder, out = sys.argv[1], sys.argv[2]
    first, last = Counter(), Counter()
    with open(os.path.join(folder, "People.csv"), newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            debut = r["debut"][:4]
            if not debut.isdigit() or int(debut) < FIRST_DEBUT:
                continue
            if NAME.match(r["nameFirst"]):
                first[r["nameFirst"]] += 1
            if NAME.match(r["nameLast"]):
                last[r["nameLast"]] += 1
    write(out, "First", "FirstID", "First", "FirstHash", "FKFirst", first)
    write(out, "Last", "ID", "Last", "LastHash", "FKLast", last)


def write(out, table, key, column, hash_table, pointer, counts):
    # Most frequent first, then alphabetically, so that the files diff well.
    names = sorted(counts, key=lambda n: (-counts[n], n))
    with open(os.path.join(out, table + ".csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow([key, column])
        for i, n in enumerate(names, 1):
            w.writerow([i, n])
    with open(os.path.join(out, hash_table + ".csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow([hash_table + "ID", pointer])
        row = 0
        for i, n in enumerate(names, 1):
            for _ in range(counts[n]):
                row += 1
                w.writerow([row, i])


if __name__ == "__main__":
    main()
