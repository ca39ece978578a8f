#!/usr/bin/env python3
"""Writes Regions.csv of custom.dat: the cities and areas a team can call
home, with their market data.

    make_regions.py <output folder>

Populations are metropolitan areas: the 2020 United States census
(metropolitan statistical areas, Puerto Rico included), the 2021 Canadian
census (census metropolitan areas) and the 2020 Mexican census (metropolitan
zones), rounded to thousands.

A region's market is its population weighted by what its economy can spend
on a club: 1 in the United States, 0.9 in Canada, 0.45 in Puerto Rico and
0.35 in Mexico (household consumption per head at purchasing-power parity,
rounded). From the market m in millions:

- franchisePoints, the club's budget in franchise points before the points
  multiplier and the roster scaling: 1,000,000 x (m / 2) ^ 0.38, held to
  300,000 .. 2,000,000 and rounded to 5,000. A market of 2 million is worth
  a million points; the largest reach the 2,000,000 cap of the game. Club
  revenues grow more slowly than the market (the exponent), as league
  revenue sharing and local media rights make them do.
- Mult, the market multiplier: 0.82 + 0.07 x log2(m / 2), held to
  0.5 .. 1, rounded to 3 places. Its classes (1 from 0.97, 2 from 0.9, 3 from
  0.8, 4 from 0.7, 5 below) then hold the three largest markets, about ten
  large ones, thirty middle, forty small and forty smallest.

The climate is the ClimateID of tables.dat's Climates whose region the city
lies in. The generated file is committed; the build does not run this script.
"""
import csv
import math
import os
import sys

US, CANADA, PUERTO_RICO, MEXICO = 1.0, 0.9, 0.45, 0.35

# name (up to the first "-" it is the team's name), state or province,
# population in thousands, economy weight, climate.
REGIONS = [
    ("New York", "NY", 20140, US, 2),
    ("Los Angeles", "CA", 13201, US, 10),
    ("Chicago", "IL", 9618, US, 3),
    ("Dallas-Fort Worth", "TX", 7637, US, 8),
    ("Houston", "TX", 7122, US, 8),
    ("Washington", "DC", 6385, US, 2),
    ("Philadelphia", "PA", 6246, US, 2),
    ("Miami", "FL", 6139, US, 7),
    ("Atlanta", "GA", 6089, US, 6),
    ("Toronto", "ON", 6202, CANADA, 14),
    ("Boston", "MA", 4942, US, 1),
    ("Phoenix", "AZ", 4846, US, 9),
    ("San Francisco-Oakland", "CA", 4750, US, 11),
    ("Riverside-San Bernardino", "CA", 4600, US, 10),
    ("Detroit", "MI", 4392, US, 3),
    ("Montreal", "QC", 4292, CANADA, 14),
    ("Seattle", "WA", 4018, US, 12),
    ("Minneapolis-St. Paul", "MN", 3690, US, 4),
    ("San Diego", "CA", 3298, US, 10),
    ("Tampa-St. Petersburg", "FL", 3175, US, 7),
    ("Denver", "CO", 2963, US, 13),
    ("Baltimore", "MD", 2844, US, 2),
    ("St. Louis", "MO", 2820, US, 5),
    ("Orlando", "FL", 2673, US, 7),
    ("Charlotte", "NC", 2660, US, 6),
    ("Vancouver", "BC", 2643, CANADA, 12),
    ("San Antonio", "TX", 2558, US, 8),
    ("Portland", "OR", 2512, US, 12),
    ("Sacramento", "CA", 2397, US, 11),
    ("Pittsburgh", "PA", 2370, US, 3),
    ("Austin", "TX", 2283, US, 8),
    ("Las Vegas", "NV", 2266, US, 9),
    ("Cincinnati", "OH", 2256, US, 5),
    ("Kansas City", "MO", 2192, US, 5),
    ("Columbus", "OH", 2139, US, 3),
    ("Indianapolis", "IN", 2111, US, 5),
    ("Cleveland", "OH", 2088, US, 3),
    ("San Jose", "CA", 2000, US, 11),
    ("Nashville", "TN", 1989, US, 6),
    ("Virginia Beach-Norfolk", "VA", 1799, US, 2),
    ("Providence", "RI", 1677, US, 1),
    ("Jacksonville", "FL", 1605, US, 7),
    ("Milwaukee", "WI", 1574, US, 4),
    ("Oklahoma City", "OK", 1425, US, 8),
    ("Raleigh", "NC", 1413, US, 6),
    ("Memphis", "TN", 1338, US, 5),
    ("Richmond", "VA", 1314, US, 2),
    ("Louisville", "KY", 1285, US, 5),
    ("New Orleans", "LA", 1272, US, 8),
    ("Salt Lake City", "UT", 1257, US, 13),
    ("Hartford", "CT", 1213, US, 1),
    ("Buffalo", "NY", 1166, US, 3),
    ("Birmingham", "AL", 1115, US, 6),
    ("Rochester", "NY", 1090, US, 3),
    ("Grand Rapids", "MI", 1087, US, 3),
    ("Tucson", "AZ", 1043, US, 9),
    ("Honolulu", "HI", 1016, US, 15),
    ("Tulsa", "OK", 1015, US, 8),
    ("Fresno", "CA", 1009, US, 10),
    ("Worcester", "MA", 978, US, 1),
    ("Omaha", "NE", 967, US, 5),
    ("Bridgeport-Stamford", "CT", 957, US, 2),
    ("Greenville", "SC", 929, US, 6),
    ("Albuquerque", "NM", 916, US, 9),
    ("Bakersfield", "CA", 909, US, 10),
    ("Albany", "NY", 899, US, 1),
    ("Knoxville", "TN", 879, US, 6),
    ("El Paso", "TX", 868, US, 9),
    ("Baton Rouge", "LA", 870, US, 8),
    ("McAllen", "TX", 871, US, 8),
    ("New Haven", "CT", 864, US, 1),
    ("Allentown", "PA", 861, US, 2),
    ("Oxnard-Ventura", "CA", 843, US, 10),
    ("Columbia", "SC", 829, US, 6),
    ("Sarasota", "FL", 834, US, 7),
    ("Dayton", "OH", 815, US, 3),
    ("Charleston", "SC", 799, US, 6),
    ("Greensboro", "NC", 776, US, 6),
    ("Stockton", "CA", 779, US, 11),
    ("Boise", "ID", 764, US, 13),
    ("Colorado Springs", "CO", 755, US, 13),
    ("Little Rock", "AR", 748, US, 5),
    ("Des Moines", "IA", 709, US, 4),
    ("Akron", "OH", 702, US, 3),
    ("Madison", "WI", 680, US, 4),
    ("Syracuse", "NY", 662, US, 3),
    ("Toledo", "OH", 646, US, 3),
    ("Wichita", "KS", 647, US, 5),
    ("Durham", "NC", 649, US, 6),
    ("Spokane", "WA", 585, US, 12),
    ("Harrisburg", "PA", 591, US, 2),
    ("Chattanooga", "TN", 562, US, 6),
    ("Lexington", "KY", 517, US, 5),
    ("Reno", "NV", 491, US, 13),
    ("Huntsville", "AL", 491, US, 6),
    ("Portland", "ME", 551, US, 1),
    ("Fort Wayne", "IN", 419, US, 3),
    ("Anchorage", "AK", 399, US, 12),
    ("Savannah", "GA", 405, US, 6),
    ("Mobile", "AL", 430, US, 8),
    ("Peoria", "IL", 402, US, 5),
    ("Evansville", "IN", 314, US, 5),
    ("Scranton-Wilkes-Barre", "PA", 567, US, 2),
    ("Lancaster", "PA", 553, US, 2),
    ("Modesto", "CA", 552, US, 11),
    ("Fayetteville", "AR", 546, US, 5),
    ("Youngstown", "OH", 541, US, 3),
    ("Lansing", "MI", 541, US, 3),
    ("Pensacola", "FL", 510, US, 8),
    ("Santa Rosa", "CA", 489, US, 11),
    ("Springfield", "MO", 475, US, 5),
    ("Asheville", "NC", 469, US, 6),
    ("Salem", "OR", 433, US, 12),
    ("Corpus Christi", "TX", 421, US, 8),
    ("Shreveport", "LA", 393, US, 8),
    ("Trenton", "NJ", 387, US, 2),
    ("Montgomery", "AL", 386, US, 6),
    ("Tallahassee", "FL", 385, US, 6),
    ("Eugene", "OR", 383, US, 12),
    ("Lincoln", "NE", 340, US, 5),
    ("Rockford", "IL", 339, US, 3),
    ("Green Bay", "WI", 329, US, 4),
    ("Duluth", "MN", 291, US, 4),
    ("Sioux Falls", "SD", 276, US, 4),
    ("Cedar Rapids", "IA", 273, US, 4),
    ("Erie", "PA", 270, US, 3),
    ("Fargo", "ND", 249, US, 4),
    ("Calgary", "AB", 1481, CANADA, 13),
    ("Edmonton", "AB", 1419, CANADA, 4),
    ("Ottawa", "ON", 1489, CANADA, 14),
    ("Winnipeg", "MB", 834, CANADA, 4),
    ("Quebec City", "QC", 839, CANADA, 14),
    ("Hamilton", "ON", 785, CANADA, 14),
    ("Kitchener-Waterloo", "ON", 576, CANADA, 14),
    ("London", "ON", 544, CANADA, 14),
    ("Halifax", "NS", 466, CANADA, 1),
    ("Victoria", "BC", 398, CANADA, 12),
    ("Windsor", "ON", 422, CANADA, 3),
    ("Saskatoon", "SK", 317, CANADA, 4),
    ("Regina", "SK", 249, CANADA, 4),
    ("St. John's", "NL", 213, CANADA, 1),
    ("San Juan", "PR", 2080, PUERTO_RICO, 15),
    ("Mexico City", "CDMX", 21805, MEXICO, 13),
    ("Monterrey", "NL", 5342, MEXICO, 8),
    ("Guadalajara", "JAL", 5269, MEXICO, 10),
    ("Puebla", "PUE", 3200, MEXICO, 13),
    ("Toluca", "MEX", 2354, MEXICO, 13),
    ("Tijuana", "BC", 2158, MEXICO, 10),
    ("Leon", "GTO", 1924, MEXICO, 13),
    ("Queretaro", "QRO", 1595, MEXICO, 13),
    ("Juarez", "CHIH", 1512, MEXICO, 9),
    ("Mexicali", "BC", 1049, MEXICO, 9),
    ("Hermosillo", "SON", 936, MEXICO, 9),
    ("Culiacan", "SIN", 1004, MEXICO, 9),
]


def franchise_points(market):
    points = 1_000_000 * (market / 2.0) ** 0.38
    points = min(max(points, 300_000), 2_000_000)
    return int(round(points / 5000.0)) * 5000


def multiplier(market):
    mult = 0.82 + 0.07 * math.log2(market / 2.0)
    return round(min(max(mult, 0.5), 1.0), 3)


def main():
    with open(os.path.join(sys.argv[1], "Regions.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["RegionsID", "RegionDesc", "Population", "Mult", "FranchisePoints", "StateProvince",
                    "ClimatesID"])
        for n, (name, state, thousands, weight, climate) in enumerate(REGIONS, start=1):
            market = thousands * weight / 1000.0
            w.writerow([n, name, thousands * 1000, "%.3f" % multiplier(market), franchise_points(market), state,
                        climate])


if __name__ == "__main__":
    main()
