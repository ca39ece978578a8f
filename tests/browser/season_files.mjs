// An association file as the browser tests read it beside the program:
// queries through the sqlite3 tool, and the checks that its books are whole.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';

export function sql(file, query) {
  return execFileSync('sqlite3', ['-separator', '|', file, query]).toString().trim();
}

export function rows(file, query) {
  const out = sql(file, query);
  return out ? out.split('\n').map((line) => line.split('|')) : [];
}

// The books agree with themselves: every completed game has one major-league
// box whose runs are the game's score, and no open game has one.
export function assertBooksWhole(file) {
  const broken = rows(file, `SELECT g.GamesID, COUNT(b.BoxID) FROM Games g LEFT JOIN BoxMaster b ON b.GameID = g.GamesID
    AND b.PlayLevel = 2 AND b.HomeTotRuns = g.HomeScore AND b.VisTotRuns = g.VisScore WHERE g.Completed <> 0
    GROUP BY g.GamesID HAVING COUNT(b.BoxID) <> 1`);
  assert.deepEqual(broken, [], 'completed games without exactly one matching box');
  assert.equal(sql(file, `SELECT COUNT(*) FROM BoxMaster b JOIN Games g ON g.GamesID = b.GameID WHERE g.Completed = 0`),
    '0', 'boxes of open games');
  assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND (WinningPitcher IS NULL OR
    WinningPitcher = 0)`), '0', 'completed games without a winning pitcher');
}

// The first open day and the last completed one, as month*100+day.
export function openDay(file) {
  return Number(sql(file, 'SELECT MIN(GameMonth * 100 + GameDay) FROM Games WHERE Completed = 0 AND GameType <> -1'));
}
export function lastPlayedDay(file) {
  return Number(sql(file, 'SELECT MAX(GameMonth * 100 + GameDay) FROM Games WHERE Completed <> 0 AND GameType = 0'));
}
