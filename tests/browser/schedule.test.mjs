// The schedule page of the real program on fixture associations (built by
// home_fixture: 16 clubs, three weeks played; and one played to the
// play-offs; no club the user's): the month calendar, a quick-simulated game, a
// week played with its results coming in, a month-long run stopped in the
// middle, the post-season banner, the texts of played games checked
// against the books, a program killed in the middle of a run, and a run
// whose writes find the disk full.
//
// CORVANE_SCHEDULE_TIMING=1 also plays the rest of a 2,430-game season from
// the page and beside it the same association headless, and prints both.
// CORVANE_NEWS_TIMING=1 plays such a season from the page in turns with the
// news network's issues and with them switched off (the debug panel's
// switch), and prints the seconds of each and their ratio.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, openAssociation, screenshots, startProgram, startWithHome, stopRun, watchProblems} from './harness.mjs';
import {assertBooksWhole, lastPlayedDay, openDay, rows, sql} from './season_files.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const timing = process.env.CORVANE_SCHEDULE_TIMING === '1';
const newsTiming = process.env.CORVANE_NEWS_TIMING === '1';
let session;

function buildFixture(home, out, args) {
  return execFileSync(fixtureTool, ['--home', path.join(home, 'fixture-' + path.basename(out, '.kva')),
    '--app', process.env.CORVANE_APP_DIR, '--out', out, ...args], {stdio: ['ignore', 'pipe', 'inherit']}).toString();
}

const monthNames = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
  'October', 'November', 'December'];

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    buildFixture(home, path.join(kva, 'Season.kva'), ['--state', '8', '--through', '4/20']);
    buildFixture(home, path.join(kva, 'Post.kva'), ['--state', '10', '--season']);
    // No club of the user: no event of the day (an injury on the user's
    // club, a trade offer) stops a run or asks for attention.
    for (const file of ['Season.kva', 'Post.kva']) sql(path.join(kva, file), 'UPDATE Team SET HumanOwned = 0');
    // Untouched by the first test, which plays the other.
    await fs.copyFile(path.join(kva, 'Season.kva'), path.join(home, 'pristine.kva'));
    // The league round stands as the program leaves it (the fixture says 10).
    await fs.copyFile(path.join(kva, 'Post.kva'), path.join(kva, 'End.kva'));
    sql(path.join(kva, 'End.kva'), 'UPDATE World SET State = 11');
  });
});

after(async () => {
  if (session) await session.stop();
});

async function openSchedule(page) {
  await page.click('#StatusDiv #ActionTodaysGames, #StatusDiv #Playoffs');
  await page.locator('#TodaysGames .schedGame').first().waitFor();
  await page.locator('#InsertMenu #SimWeek').waitFor();
}

// A run has ended once the page lists the day's games again and Stop is gone.
async function runEnded(page) {
  await page.locator('#StopSim').waitFor({state: 'hidden', timeout: 170000});
  await page.locator('#TodaysGames .schedHeader').waitFor();
}

// The heading names probable starters only while a game of the day is
// still to be played.
async function assertHeading(page) {
  const tables = await page.locator('#TodaysGames table.schedGame').allInnerTexts();
  const open = tables.some((t) => !/\bFinal\b/.test(t));
  const heading = await page.locator('#TodaysGames .schedHeader').innerText();
  assert.equal(/^Probable starters for /.test(heading), open, heading);
}

// A home of its own (the shared session's program holds its home folder)
// with a copy of the untouched association; the program's arguments there.
async function ownHome(name, file, seed) {
  const own = path.join(session.home, name);
  await fs.mkdir(path.join(own, 'kva'), {recursive: true});
  const copy = path.join(own, 'kva', file);
  await fs.copyFile(path.join(session.home, 'pristine.kva'), copy);
  const args = ['--app', process.env.CORVANE_APP_DIR, '--home', own, '--seed', String(seed), '--port', '0',
    '--no-browser'];
  return {own, file: copy, args};
}

// A month's run started from the page, two of its days played.
async function twoDaysIntoAMonth(page) {
  await page.click('#InsertMenu #SimMonth');
  const dateText = page.locator('#DateText');
  for (let day = 0; day < 2; ++day) {
    const shown = await dateText.innerText();
    await page.waitForFunction((s) => document.getElementById('DateText').innerText !== s, shown);
  }
}

async function clickDay(page, month, day) {
  const cell = page.locator(`#Calendar td.daylink[M="${month}"][D="${day}"]`);
  if (!(await cell.count())) {
    await page.click(`#M${month} span`);
    await page.locator('#MonthText').filter({hasText: monthNames[month - 1]}).waitFor();
  }
  await cell.click();
  await page.locator('#TodaysGames .schedHeader').filter({hasText: `${monthNames[month - 1]} ${day},`}).waitFor();
}

test('schedule page: calendar, quick sim, a week, a stopped month and the texts of played games',
    {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('schedule');
  const {app, browser, home} = session;
  const file = path.join(home, 'kva', 'Season.kva');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Season.kva');
  await openSchedule(page);

  // Today's games: the next open day, with probable starters and Quick Sim;
  // the calendar shows its month with today bold and white.
  const today = openDay(file);
  const [tm, td] = [Math.floor(today / 100), today % 100];
  await page.locator('#TodaysGames .schedHeader').filter({hasText: `Probable starters for`}).waitFor();
  assert.match(await page.locator('#TodaysGames .schedHeader').innerText(), new RegExp(`${monthNames[tm - 1]} ${td}, 2019`));
  const openGames = Number(sql(file, `SELECT COUNT(*) FROM Games WHERE GameMonth * 100 + GameDay = ${today}`));
  assert.equal(await page.locator('#TodaysGames [Sim="1"]').count(), openGames);
  // The live game page is there: every open game can be watched.
  assert.equal(await page.locator('#TodaysGames [Play]').count(), openGames);
  assert.equal(await page.locator('#MonthText').textContent(), `${monthNames[tm - 1]} 2019`);
  const todayCell = page.locator(`#Calendar td.daylink[M="${tm}"][D="${td}"]`);
  assert.deepEqual(await todayCell.evaluate((c) => [c.style.fontWeight, c.style.color]), ['bold', 'white']);
  assert.match(await page.locator('#InsertMenu #AutoPlay').innerText(), new RegExp(`Sim through ${monthNames[tm - 1]} ${td}$`));
  await assertHeading(page);
  // The mark after Watch is a small mark, not a letter of the buttons' size.
  const [markSize, watchSize] = await page.locator('#TodaysGames .schedCommands').first().evaluate((bar) =>
    [bar.querySelector('.schedMark'), bar.querySelector('[Play]')].map((e) => parseFloat(getComputedStyle(e).fontSize)));
  assert.ok(markSize < watchSize, `the mark is ${markSize}px beside ${watchSize}px`);
  await shot(page, 'today');

  // The calendar of another month: June 2019 starts on a Saturday (cell 7)
  // and its 30 days end in cell 36; the month link selects its first day.
  await page.click('#M6 span');
  await page.locator('#MonthText').filter({hasText: 'June 2019'}).waitFor();
  const cells = await page.locator('#Calendar td.daylink').allInnerTexts();
  assert.deepEqual(cells.map((t) => t.trim()),
    [...Array(6).fill(''), ...Array.from({length: 30}, (_, i) => String(i + 1)), ...Array(6).fill('')]);
  await page.locator('#TodaysGames .schedHeader').filter({hasText: 'June 1, 2019'}).waitFor();
  // An empty cell is no day: it keeps no date of the month shown before, and a click on it selects nothing.
  assert.deepEqual(await page.locator('#Calendar td.daylink').evaluateAll((tds) =>
    tds.filter((td) => !td.textContent.trim() && td.hasAttribute('D')).map((td) => td.id)), []);
  await page.click('#A6');
  await page.click('#A2');
  await page.locator('#TodaysGames .schedHeader').filter({hasText: 'June 1, 2019'}).waitFor();
  assert.equal(await page.locator('#MonthText').textContent(), 'June 2019');
  // A later day has no commands, only the teams and their starters.
  assert.equal(await page.locator('#TodaysGames [Sim="1"]').count(), 0);
  assert.ok(await page.locator('#TodaysGames .schedGame').count() > 0);
  await shot(page, 'june');
  // A move out of the season's year is refused.
  await page.click('#M3 span');
  await page.locator('#MonthText').filter({hasText: 'March 2019'}).waitFor();
  for (let i = 0; i < 3; ++i) await page.click('#PrevMonth');
  await page.click('#PrevMonth');
  assert.equal(await page.locator('#MonthText').textContent(), 'January 2019');
  await page.click('#InsertMenu #CurrentDay');
  await page.locator('#TodaysGames [Sim="1"]').first().waitFor();

  // Quick Sim of one game: it is played once, shown as final, and the day stays open.
  const firstSim = page.locator('#TodaysGames [Sim="1"]').first();
  const simmed = Number(await firstSim.getAttribute('GameID'));
  await firstSim.click();
  const simmedTable = page.locator(`#TodaysGames table.schedGame[GameID="${simmed}"]`);
  await simmedTable.filter({hasText: 'Final'}).waitFor();
  // Its box score and game log links; the box score opens over the page.
  assert.deepEqual(await simmedTable.locator('[Action]').allInnerTexts(), ['Box Score', 'Game Log']);
  await simmedTable.locator('[Action=BOX]').click();
  const box = page.locator('.cv-window', {has: page.locator('#HomeBattingDetail')});
  await box.locator('#DialogContents').waitFor({state: 'visible'});
  assert.equal(await box.locator('#VR').innerText(), sql(file, `SELECT VisScore FROM Games WHERE GamesID = ${simmed}`));
  await box.locator('#Close').click();
  await box.waitFor({state: 'detached'});
  assert.equal(await page.locator('#TodaysGames [Sim="1"]').count(), openGames - 1);
  assert.equal(sql(file, `SELECT Completed <> 0 FROM Games WHERE GamesID = ${simmed}`), '1');
  assert.equal(openDay(file), today);
  assertBooksWhole(file);
  await shot(page, 'quick-sim');

  // A week: the result lines come in as the games are played; afterwards
  // every game through today + 7 is played and the page lists the next day.
  await page.click('#InsertMenu #SimWeek');
  await page.locator('#Results').filter({hasText: / at /}).waitFor();
  await page.locator('#StopSim').waitFor();
  await page.locator('#StandingsContainer table').first().waitFor();
  await shot(page, 'week-running');
  await runEnded(page);
  const weekEnd = new Date(Date.UTC(2019, tm - 1, td + 7));
  const through = (weekEnd.getUTCMonth() + 1) * 100 + weekEnd.getUTCDate();
  assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameMonth * 100 + GameDay <= ${through}`), '0');
  assert.ok(openDay(file) > through);
  await page.locator('#TodaysGames [Sim="1"]').first().waitFor();
  assertBooksWhole(file);
  await shot(page, 'week-done');

  // A month stopped in the middle: it ends after the day it is in, and
  // every game of that day has been played once.
  const before = lastPlayedDay(file);
  await page.click('#InsertMenu #SimMonth');
  // Stop once two more days are played (the summary pane replaced the calendar).
  await page.locator('#SimSummary').waitFor();
  const dateText = page.locator('#DateText');
  const startText = await dateText.innerText();
  await page.waitForFunction((s) => document.getElementById('DateText').innerText !== s, startText);
  const secondText = await dateText.innerText();
  await page.waitForFunction((s) => document.getElementById('DateText').innerText !== s, secondText);
  await shot(page, 'month-running');
  assert.ok(await page.locator('#Calendar').evaluate((c) => getComputedStyle(c).display === 'none'));
  // A month that ended before the click landed is a run played through.
  const how = await stopRun(page);
  if (how === 'stopped') {
    await shot(page, 'stop-asked');
    await page.click('.cv-window #OKSelect');
  }
  await runEnded(page);
  const stoppedAt = lastPlayedDay(file);
  const monthEnd = new Date(Date.UTC(2019, Math.floor(before / 100) - 1, before % 100));
  assert.ok(stoppedAt > before, 'days were played before the stop');
  assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameMonth * 100 + GameDay <= ${stoppedAt}`),
    '0', 'the day of the stop is played whole');
  assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND GameMonth * 100 + GameDay > ${stoppedAt}`),
    '0', 'nothing after the day of the stop');
  if (how === 'stopped') {
    assert.ok(openDay(file) < (monthEnd.getUTCMonth() + 2) * 100 + monthEnd.getUTCDate(), 'stopped before the month ended');
  }
  assertBooksWhole(file);
  assert.ok(await page.locator('#Calendar').evaluate((c) => getComputedStyle(c).display !== 'none'));
  await shot(page, 'month-stopped');

  // The texts of a played day with a save and a home run, against the books.
  const [gameID, gm, gd, saver, winner] = rows(file, `SELECT g.GamesID, g.GameMonth, g.GameDay, g.SavePitcher,
    g.WinningPitcher FROM Games g WHERE g.Completed <> 0 AND g.SavePitcher > 0 AND EXISTS (SELECT 1 FROM BoxMaster b
    JOIN BoxHittingDetail h ON h.BoxID = b.BoxID WHERE b.GameID = g.GamesID AND b.PlayLevel = 2 AND h.HRs > 0)
    ORDER BY g.GamesID DESC LIMIT 1`)[0];
  await clickDay(page, Number(gm), Number(gd));
  const table = page.locator(`#TodaysGames table.schedGame[GameID="${gameID}"]`);
  const text = (await table.innerText()).replace(/\u00a0/g, ' ');
  const [wins, losses, era] = rows(file, `SELECT Wins, Losses, P_ERA FROM Player WHERE PlayerID = ${winner}`)[0];
  assert.match(text, new RegExp(`WP: [^(]+\\*? \\(${wins}-${losses}\\) ${Number(era).toFixed(2)}`));
  assert.match(text, /LP: [^(]+\(\d+-\d+\) \d+\.\d\d/);
  const saves = sql(file, `SELECT Saves FROM Player WHERE PlayerID = ${saver}`);
  assert.match(text, new RegExp(`SV: [^(]+ \\(${saves}\\)`));
  assert.match(text, /HRs: /);
  // Each batter's season total counts his home runs through that game.
  const homers = rows(file, `SELECT h.PlayerID, h.HRs, (SELECT SUM(h2.HRs) FROM BoxHittingDetail h2 JOIN BoxMaster b2
    ON b2.BoxID = h2.BoxID JOIN Games g2 ON g2.GamesID = b2.GameID WHERE h2.PlayerID = h.PlayerID AND b2.PlayLevel = 2
    AND g2.GameType = 0 AND g2.GamesID <= ${gameID}) FROM BoxMaster b JOIN BoxHittingDetail h ON h.BoxID = b.BoxID
    WHERE b.GameID = ${gameID} AND b.PlayLevel = 2 AND h.HRs > 0`);
  for (const [player, inGame, total] of homers) {
    const item = await table.locator(`.schedHomeRuns [PlayerID="${player}"]`).evaluate((n) =>
      n.textContent + (n.nextSibling ? n.nextSibling.textContent : ''));
    assert.match(item.replace(/\u00a0/g, ' '), new RegExp(`${inGame > 1 ? ' ' + inGame : ''}\\(${total}\\)`), item);
  }
  await table.scrollIntoViewIfNeeded();
  await shot(page, 'result-texts');
  // A pitcher's home run counts his season's through that game too.
  const pitcherHomer = rows(file, `SELECT g.GamesID, g.GameMonth, g.GameDay, h.PlayerID FROM Games g JOIN BoxMaster b
    ON b.GameID = g.GamesID JOIN BoxHittingDetail h ON h.BoxID = b.BoxID JOIN Player p ON p.PlayerID = h.PlayerID
    WHERE g.Completed <> 0 AND g.GameType = 0 AND b.PlayLevel = 2 AND h.HRs > 0 AND p.PrimaryPos = 1 LIMIT 1`)[0];
  if (pitcherHomer) {
    const [pGame, pm, pd, pitcher] = pitcherHomer;
    await clickDay(page, Number(pm), Number(pd));
    const item = await page.locator(`#TodaysGames table.schedGame[GameID="${pGame}"] .schedHomeRuns [PlayerID="${pitcher}"]`)
      .evaluate((n) => n.textContent + (n.nextSibling ? n.nextSibling.textContent : ''));
    assert.match(item.replace(/\u00a0/g, ' '), /\(\d+\)/, item);
  }

  // A Quick Sim of a game taken off the schedule meanwhile plays nothing:
  // the list is drawn anew without it.
  await page.click('#InsertMenu #CurrentDay');
  const stale = page.locator('#TodaysGames [Sim="1"]').first();
  const staleID = await stale.getAttribute('GameID');
  const boxesBefore = sql(file, 'SELECT COUNT(*) FROM BoxMaster');
  sql(file, `UPDATE Games SET GameType = -1 WHERE GamesID = ${staleID}`);
  await stale.click();
  await page.locator(`#TodaysGames table.schedGame[GameID="${staleID}"]`).waitFor({state: 'detached'});
  assert.equal(sql(file, 'SELECT COUNT(*) FROM BoxMaster'), boxesBefore);
  assert.equal(sql(file, `SELECT Completed FROM Games WHERE GamesID = ${staleID}`), '0');
  sql(file, `UPDATE Games SET GameType = 0 WHERE GamesID = ${staleID}`);

  // The post-season: the banner with the round and the series.
  await page.click('#MainMenu');
  await openAssociation(page, 'Post.kva');
  await openSchedule(page);
  const banner = page.locator('#TodaysGames .postBanner').first();
  await banner.waitFor();
  assert.match(await page.locator('#TodaysGames table.schedGame').first().innerText(),
    /League Championship \(Series tied 0-0\)/);
  const postFile = path.join(home, 'kva', 'Post.kva');
  const postGame = page.locator('#TodaysGames [Sim="1"]').first();
  const postID = await postGame.getAttribute('GameID');
  await postGame.click();
  const played = page.locator(`#TodaysGames table.schedGame[GameID="${postID}"]`);
  await played.filter({hasText: 'Final'}).waitFor();
  const postText = (await played.innerText()).replace(/\u00a0/g, ' ');
  // Post-season records count only the post-season: a first decision is 1-0 and 0-1.
  assert.match(postText, /WP: [^(]+\(1-0\)/);
  assert.match(postText, /LP: [^(]+\(0-1\)/);
  assert.match(postText, /leads the series 1-0/);
  assert.doesNotMatch(postText, /HRs:/);
  assertBooksWhole(postFile);
  await assertHeading(page);
  await shot(page, 'post-season');
  // The day's other games: once none is left to play, no starters are named.
  const dayText = await page.locator('#TodaysGames .schedHeader').innerText();
  for (let left = await page.locator('#TodaysGames [Sim="1"]').count(); left > 0; --left) {
    const next = page.locator('#TodaysGames [Sim="1"]').first();
    const nextID = await next.getAttribute('GameID');
    await next.click();
    await page.locator(`#TodaysGames table.schedGame[GameID="${nextID}"]`).filter({hasText: 'Final'})
      .or(page.locator('#TodaysGames .schedHeader').filter({hasNotText: dayText})).first().waitFor();
    await assertHeading(page);
  }
  // That day again, its games all played: the date alone.
  const [, dayMonth, dayNumber] = /(\w+) (\d+), 2019/.exec(dayText);
  await clickDay(page, monthNames.indexOf(dayMonth) + 1, Number(dayNumber));
  assert.equal(await page.locator('#TodaysGames [Sim="1"]').count(), 0);
  await assertHeading(page);
  await shot(page, 'post-season-day-played');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

test('the post-season played to its end: the page stays on the last day played and leads home to the recap',
    {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('schedule-end');
  const {app, browser, home} = session;
  const file = path.join(home, 'kva', 'End.kva');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'End.kva');
  await openSchedule(page);
  // Each round is a run of its own; the season's end is told as it comes
  // and every message is answered.
  const note = page.locator('#TodaysGames #SeasonOverNote');
  const message = page.locator('.cv-window #Message');
  const told = [];
  // One message answered: gone, or the next one in its place.
  const answer = async () => {
    const text = await message.innerText();
    told.push(text);
    await page.locator('.cv-window #OKSelect').click();
    await page.waitForFunction((shown) => {
      const m = document.querySelector('.cv-window #Message');
      return !m || m.innerText !== shown;
    }, text);
  };
  const deadline = Date.now() + 150000;
  while (!(await note.isVisible())) {
    assert.ok(Date.now() < deadline, 'the season never ended on the page: ' + told.join(' / '));
    if (await message.isVisible()) {
      await answer();
    } else if (await page.locator('#StopSim').isHidden() && await page.locator('#TodaysGames [Sim="1"]').count()) {
      await page.click('#InsertMenu #SimSeason');
      await page.locator('#StopSim').waitFor({timeout: 5000}).catch(() => {});
    } else {
      await page.waitForTimeout(200);
    }
  }
  // What the last run had to tell comes once its message ends: after the
  // page shows the season over.
  while (await message.waitFor({timeout: 3000}).then(() => true, () => false)) await answer();
  assert.ok(told.some((t) => /World Champions!/.test(t)), told.join(' / '));
  assert.equal(sql(file, 'SELECT State FROM World'), '99');
  assert.equal(sql(file, 'SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameType <> -1'), '0');
  // The day shown is the last one played: the final's deciding game.
  const last = Number(sql(file, 'SELECT MAX(GameMonth * 100 + GameDay) FROM Games WHERE Completed <> 0'));
  const [lm, ld] = [Math.floor(last / 100), last % 100];
  await page.locator('#TodaysGames .schedHeader').filter({hasText: `${monthNames[lm - 1]} ${ld}, 2019`}).waitFor();
  assert.match(await page.locator('#TodaysGames table.schedGame').first().innerText(), /World Series .* wins the series 4-/);
  assert.equal(await page.locator('#TodaysGames').filter({hasText: 'No games are scheduled'}).count(), 0);
  assert.match(await note.innerText(), /The season is over\./);
  await shot(page, 'last-day');

  // The way on: the home page names the champion and offers the recap.
  const [champion] = rows(file, `SELECT CASE WHEN HomeScore > VisScore THEN HomeTeamID ELSE VisTeamID END FROM Games
    WHERE GameType = 5 AND Completed <> 0 ORDER BY GamesID DESC LIMIT 1`)[0];
  await page.click('#SeasonOverHome');
  const status = page.locator('#StatusDiv');
  await status.filter({hasText: 'Congratulations to the world champions:'}).waitFor();
  assert.equal(await status.locator('[TeamLink="1"]').getAttribute('TeamID'), champion);
  await shot(page, 'home');
  await page.click('#StatusDiv #EndSeason');
  await page.locator('#MNUEndSeason').waitFor();
  await shot(page, 'recap');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

test('a program killed in the middle of a run keeps every completed game whole and goes on from the next',
    {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('schedule-kill');
  const {file: killed, args} = await ownHome('killhome', 'Killed.kva', 2);
  let app = await startProgram(process.env.CORVANE_PROGRAM, args);
  const browser = await launchBrowser();
  try {
    let page = await browser.newPage({viewport: {width: 1024, height: 768}});
    await page.goto(app.url);
    await openAssociation(page, 'Killed.kva');
    await openSchedule(page);
    const start = lastPlayedDay(killed);
    await twoDaysIntoAMonth(page);
    await shot(page, 'before-kill');
    process.kill(app.pid, 'SIGKILL');
    await app.exited;
    await page.close();

    assert.ok(lastPlayedDay(killed) > start, `${lastPlayedDay(killed)} after ${start}`);
    assertBooksWhole(killed);
    const next = openDay(killed);

    app = await startProgram(process.env.CORVANE_PROGRAM, args);
    page = await browser.newPage({viewport: {width: 1024, height: 768}});
    await page.goto(app.url);
    await openAssociation(page, 'Killed.kva');
    await openSchedule(page);
    const [nm, nd] = [Math.floor(next / 100), next % 100];
    await page.locator('#TodaysGames .schedHeader').filter({hasText: `${monthNames[nm - 1]} ${nd}, 2019`}).waitFor();
    await shot(page, 'reopened');
    await page.click('#InsertMenu #AutoPlay');
    // The day is played (the run may be over before its display is seen).
    for (let i = 0; i < 300 && openDay(killed) <= next; ++i) await new Promise((r) => setTimeout(r, 200));
    await runEnded(page);
    assert.equal(sql(killed, `SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameMonth * 100 + GameDay <= ${next}`), '0');
    assert.ok(openDay(killed) > next);
    assertBooksWhole(killed);
    await shot(page, 'went-on');
    await page.close();
  } finally {
    await browser.close();
    await app.stop();
  }
});

test('a run that finds the disk full ends on the page\'s commands, says so, and the file keeps what was written',
    {skip: (!fixtureTool || !process.env.CORVANE_FULL_DISK_LIB) && 'home_fixture or the full-disk library is not built'},
    async () => {
  const shot = screenshots('schedule-full-disk');
  const {own, file, args} = await ownHome('fullhome', 'Full.kva', 3);
  // The disk of the associations fills up once this file is there.
  const full = path.join(own, 'disk-full');
  const env = {...process.env, LD_PRELOAD: process.env.CORVANE_FULL_DISK_LIB, CORVANE_FULL_DISK: full,
    CORVANE_FULL_DISK_DIR: path.dirname(file), ASAN_OPTIONS: 'verify_asan_link_order=0'};
  const app = await startProgram(process.env.CORVANE_PROGRAM, args, {env});
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    await openAssociation(page, 'Full.kva');
    await openSchedule(page);
    const start = lastPlayedDay(file);
    // The disk is full from the run's third day on.
    await twoDaysIntoAMonth(page);
    await fs.writeFile(full, '');

    // The message says what failed; after OK the page offers its commands again.
    const message = page.locator('.cv-window #Message');
    await message.filter({hasText: 'The disk is full'}).waitFor({timeout: 120000});
    const text = await message.innerText();
    await shot(page, 'message');
    assert.doesNotMatch(text, /expansion pack/);
    assert.match(text, /Full\.kva/);
    await page.click('.cv-window #OKSelect');
    await runEnded(page);
    await page.locator('#InsertMenu #SimWeek').waitFor();
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).cursor), 'wait');
    await shot(page, 'after');

    // The file holds every game written before, whole, and the page lists
    // the first day it has open.
    assert.ok(lastPlayedDay(file) > start, `${lastPlayedDay(file)} after ${start}`);
    assertBooksWhole(file);
    const next = openDay(file);
    const [nm, nd] = [Math.floor(next / 100), next % 100];
    await page.locator('#TodaysGames .schedHeader').filter({hasText: `${monthNames[nm - 1]} ${nd}, 2019`}).waitFor();

    // With room again, a run goes on from there.
    await fs.rm(full);
    await page.click('#InsertMenu #AutoPlay');
    for (let i = 0; i < 300 && openDay(file) <= next; ++i) await new Promise((r) => setTimeout(r, 200));
    await runEnded(page);
    assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameMonth * 100 + GameDay <= ${next}`), '0');
    assertBooksWhole(file);
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  } finally {
    await browser.close();
    await app.stop();
  }
});

test('the rest of a 2,430-game season from the page beside the same run headless',
    {skip: (!fixtureTool || !timing) && 'set CORVANE_SCHEDULE_TIMING=1'}, async () => {
  const own = path.join(session.home, 'timinghome');
  await fs.mkdir(path.join(own, 'kva'), {recursive: true});
  const file = path.join(own, 'kva', 'Thirty.kva');
  // The association before its first game, and the same one played headless.
  const headless = JSON.parse(buildFixture(session.home, file, ['--state', '8', '--teams', '30', '--through', '3/1',
    '--time-rest']).trim().split('\n').pop());
  sql(file, 'UPDATE Team SET HumanOwned = 0');
  const args = ['--app', process.env.CORVANE_APP_DIR, '--home', own, '--seed', '1', '--port', '0', '--no-browser'];
  const app = await startProgram(process.env.CORVANE_PROGRAM, args);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    await page.goto(app.url);
    await openAssociation(page, 'Thirty.kva');
    await openSchedule(page);
    const started = Date.now();
    await page.click('#InsertMenu #SimSeason');
    await page.locator('#StopSim').waitFor();
    await page.locator('#StopSim').waitFor({state: 'hidden', timeout: 1800000});
    const seconds = (Date.now() - started) / 1000;
    assert.equal(sql(file, 'SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = 0'), '0');
    const games = Number(sql(file, 'SELECT COUNT(*) FROM Games WHERE GameType = 0'));
    const ratio = seconds / (headless.games + headless.endOfDay);
    console.log(JSON.stringify({games, browser_seconds: seconds, headless_games_seconds: headless.games,
      headless_end_of_day_seconds: headless.endOfDay, ratio}));
    assert.equal(games, 2430);
    assert.equal(headless.gamesPlayed, 2430);
    assert.ok(ratio <= 1.15, `ratio ${ratio}`);
  } finally {
    await browser.close();
    await app.stop();
  }
});

test('the rest of a 2,430-game season from the page with its news issues beside the same without them',
    {skip: (!fixtureTool || !newsTiming) && 'set CORVANE_NEWS_TIMING=1', timeout: 3600000}, async () => {
  const own = path.join(session.home, 'newstiming');
  await fs.mkdir(path.join(own, 'kva'), {recursive: true});
  const pristine = path.join(own, 'pristine.kva');
  buildFixture(session.home, pristine, ['--state', '8', '--teams', '30', '--through', '3/1']);
  sql(pristine, 'UPDATE Team SET HumanOwned = 0');
  const rounds = Number(process.env.CORVANE_NEWS_TIMING_ROUNDS || 3);
  const args = ['--app', process.env.CORVANE_APP_DIR, '--home', own, '--seed', '1', '--port', '0', '--no-browser'];
  const app = await startProgram(process.env.CORVANE_PROGRAM, args);
  const browser = await launchBrowser();
  const seconds = {on: [], off: []};
  try {
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    await page.goto(app.url);
    for (let round = 0; round < rounds; ++round) {
      for (const news of ['on', 'off']) {
        const name = `${news}${round}.kva`;
        const file = path.join(own, 'kva', name);
        await fs.copyFile(pristine, file);
        const issuesBefore = Number(sql(file, 'SELECT COUNT(*) FROM KVSN'));
        await openAssociation(page, name);
        // The debug panel's switch of the news issues, as the run wants it.
        await page.keyboard.press('NumpadAdd');
        const panel = page.locator('.cv-window', {has: page.locator('#chkKVSN')});
        await panel.waitFor();
        await panel.locator('#chkKVSN').setChecked(news === 'off');
        await panel.locator('#Command1').click();
        await panel.waitFor({state: 'detached'});
        await openSchedule(page);
        const started = Date.now();
        await page.click('#InsertMenu #SimSeason');
        await page.locator('#StopSim').waitFor();
        // Polled every 50 ms: a locator's wait looks every half second, too
        // coarse beside a run of ten seconds.
        await page.waitForFunction(() => {
          const stop = document.getElementById('StopSim');
          return !stop || getComputedStyle(stop).display === 'none';
        }, null, {polling: 50, timeout: 1800000});
        seconds[news].push((Date.now() - started) / 1000);
        assert.equal(sql(file, 'SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = 0'), '0');
        const issues = Number(sql(file, 'SELECT COUNT(*) FROM KVSN')) - issuesBefore;
        if (news === 'on') assert.ok(issues >= 20, `${issues} issues published`);
        else assert.equal(issues, 0);
        console.log(JSON.stringify({round, news, seconds: seconds[news].at(-1), issues}));
      }
    }
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const ratios = seconds.on.map((s, i) => s / seconds.off[i]);
    console.log(JSON.stringify({on_median_s: median(seconds.on), off_median_s: median(seconds.off),
      ratio_median: median(ratios), ratios}));
  } finally {
    await browser.close();
    await app.stop();
  }
});
