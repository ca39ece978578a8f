#!/usr/bin/env python3
"""Reads an export back with readers of its own and checks it against the
association file: python's csv and sqlite3, openpyxl and html.parser.

  export_check.py ASSOCIATION FORMAT FILE [EXPECTED_NAME]

Prints the rows read as JSON ([header, row, ...], every cell as text, numbers
to twelve digits, empty for none) after checking the player ids, names, years and
home runs of every row against the file."""
import csv
import html.parser
import json
import sqlite3
import sys


def text(v):
    if v is None:
        return ''
    if isinstance(v, bool):
        return '1' if v else '0'
    if isinstance(v, (int, float)):
        return '%.15g' % v
    return str(v)


def number_or_text(cell):
    """A figure to twelve digits (a spreadsheet keeps fifteen), text as it is."""
    try:
        return '%.12g' % float(cell)
    except ValueError:
        return cell


def read_csv(path):
    with open(path, newline='', encoding='utf-8') as f:
        return [row for row in csv.reader(f)]


def read_sqlite(path):
    db = sqlite3.connect(path)
    cur = db.execute('SELECT * FROM CorvaneData')
    rows = [[d[0] for d in cur.description]] + [[text(v) for v in r] for r in cur.fetchall()]
    db.close()
    return rows


def read_xlsx(path, sheet):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    assert book.sheetnames == [sheet], book.sheetnames
    return [[text(v) for v in r] for r in book[sheet].iter_rows(values_only=True)]


class Table(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == 'tr':
            self.rows.append([])
        elif tag in ('td', 'th'):
            self.cell = ''

    def handle_endtag(self, tag):
        if tag in ('td', 'th'):
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_html(path):
    parser = Table()
    with open(path, encoding='utf-8') as f:
        parser.feed(f.read())
    return parser.rows


def main():
    assoc, fmt, path = sys.argv[1:4]
    db = sqlite3.connect(assoc)
    name = db.execute('SELECT WorldName FROM World').fetchone()[0]
    sheet = ('Export Results For ' + name)
    sheet = ''.join(c for c in sheet if c not in '[]:*?/\\')[:31]
    rows = {'csv': read_csv, 'sqlite': read_sqlite, 'html': read_html}.get(fmt)
    rows = rows(path) if rows else read_xlsx(path, sheet)
    header, body = rows[0], rows[1:]
    assert len(header) == 99 and header[:4] == ['YearNum', 'PlayerID', 'LastName', 'FirstName'], header
    assert header[-1] == 'IP' and 'TeamID' not in header and 'PlayLevel' not in header, header
    assert all(len(r) == 99 for r in body)
    scout = db.execute('SELECT ScoutID FROM Team WHERE HumanOwned <> 0 ORDER BY TeamID').fetchone()
    scout = scout[0] if scout else 1
    year, start = db.execute('SELECT CurrentYear, StartYear FROM World').fetchone()
    expected = [(year, p, l, f, hr) for p, l, f, hr in db.execute(
        'SELECT Player.PlayerID, LastName, FirstName, Player.B_HR FROM Player JOIN ScoutEvals ON ScoutEvals.PlayerID = '
        'Player.PlayerID WHERE ScoutID = ? ORDER BY Player.PlayerID', (scout,))]
    expected += [(start + y - 1, p, l, f, hr) for y, p, l, f, hr in db.execute(
        'SELECT YearNumber, PlayerID, LastName, FirstName, B_HR FROM PlayerAccum ORDER BY YearNumber, PlayerID')]
    at = {c: i for i, c in enumerate(header)}
    got = [(int(float(r[at['YearNum']])), int(float(r[at['PlayerID']])), r[at['LastName']], r[at['FirstName']],
            int(float(r[at['B_HR']] or 0))) for r in body]
    assert got == [(y, p, l or '', f or '', hr or 0) for y, p, l, f, hr in expected], 'rows differ from the file'
    if len(sys.argv) > 4:
        assert any(r[at['LastName']] == sys.argv[4] for r in body), 'the marked name is not exact'
    print(json.dumps([header] + [[number_or_text(c) for c in r] for r in body]))


main()
