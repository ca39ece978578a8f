// The player data window in the real program, on an association played
// unattended over three seasons (short schedules) with club 1 made the
// user's: opened from the team page's roster, its year-by-year table
// checked against the association's own lines, a traded player's clubs,
// a minor leaguer's lines, the awards, Previous and Next through the
// roster grid, a send-down written to the ledger, the game log and both
// charts. CORVANE_TIMING=1 prints the times of opening, Next and a chart.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {chooseFile, dismissBox, pngPicture} from './pictures.mjs';
import {rows, sql} from './season_files.mjs';

let session;
let file;
let realPlayer;
const databank = path.resolve('../../../shared/data/lahman');
const databankThere = existsSync(path.join(databank, 'People.csv'));
// A real player's id in the historical database, given to a player of the fixture.
const realID = 'troutmi01';
const timing = process.env.CORVANE_TIMING === '1';
let unsigned;

before(async () => {
  session = await startWithHome(async (home) => {
    const build = path.join(home, 'build');
    execFileSync(process.env.CORVANE_PROGRAM, ['--home', build, '--app', process.env.CORVANE_APP_DIR, '--seed', '3',
      '--no-browser', '--fast', '--auto=8', '--year=2019', '--seasons=3', '--numgames=12'],
    {stdio: ['ignore', 'ignore', 'inherit'], timeout: 150000});
    const built = (await fs.readdir(path.join(build, 'kva'))).find((f) => f.endsWith('.kva'));
    await fs.mkdir(path.join(home, 'kva'));
    file = path.join(home, 'kva', 'Veterans.kva');
    await fs.copyFile(path.join(build, 'kva', built), file);
    await fs.copyFile(path.join(build, 'kva', built.replace(/\.kva$/, '.kvx')), file.replace(/\.kva$/, '.kvx'));
    await fs.rm(build, {recursive: true, force: true});
    sql(file, 'UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1');
    // Photos shown: the window's picture can be seen to change.
    sql(file, 'UPDATE World SET Photos = -1');
    // A hurt major leaguer of the club, not yet on the disabled list.
    sql(file, `UPDATE Player SET InjurySeverity = 12, InjuryID = (SELECT MAX(InjuryID) FROM Player)
      WHERE PlayerID = (SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID AND t.TeamID = 1
      WHERE p.PlayLevel = 2 AND p.PrimaryPos = 1 ORDER BY p.PlayerID LIMIT 1)`);
    // A pitcher of the club whose contract has run out: the window's longest contract line.
    unsigned = sql(file, `SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID AND t.TeamID = 1
      WHERE p.PlayLevel = 2 AND p.PrimaryPos = 1 AND p.InjurySeverity = 0 ORDER BY p.PlayerID DESC LIMIT 1`);
    sql(file, `UPDATE Player SET ContractYearsRemaining = 0, SalaryRequest1 = 125000000, SalaryRequest2 = 122500000,
      SalaryRequest3 = 120000000, SalaryRequest4 = 117500000, SalaryRequest5 = 115000000, SalaryRequest6 = 112500000,
      SalaryRequest7 = 110000000 WHERE PlayerID = ${unsigned}`);
    if (databankThere) {
      execFileSync(process.env.CORVANE_PROGRAM, ['--home', home, '--app', process.env.CORVANE_APP_DIR, '--databank',
        databank], {stdio: ['ignore', 'ignore', 'inherit']});
      realPlayer = sql(file, `SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID AND t.TeamID = 1
        WHERE p.PlayLevel = 2 AND p.PrimaryPos <> 1 AND p.PlayerID <> ${veteranOf(file)} ORDER BY p.PlayerID LIMIT 1`);
      sql(file, `UPDATE Player SET SpareTextField1 = '${realID}' WHERE PlayerID = ${realPlayer}`);
    }
    await fs.copyFile(file, path.join(home, 'kva', 'Other.kva'));
    // For the timing, the veteran of the test gets eight seasons before the
    // association's first, copies of his first one: ten in all.
    if (timing) {
      const id = veteranOf(file);
      for (let y = -7; y <= 0; ++y) {
        sql(file, `CREATE TEMP TABLE c AS SELECT * FROM PlayerAccum WHERE PlayerID = ${id} AND YearNumber = 1;
          UPDATE c SET YearNumber = ${y}; INSERT INTO PlayerAccum SELECT * FROM c;`);
      }
    }
  });
});

after(async () => {
  if (session) await session.stop();
});

const window = (page) => page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();
const frame = window;

// Opens a club's team page from the menu column's list and waits for the
// new page: a click on the page it replaces would go nowhere.
async function selectTeam(page, team) {
  await page.evaluate(() => {
    const title = document.getElementById('TeamTitle');
    if (title) title.dataset.replaced = '1';
  });
  await page.locator('#teamsCombo').selectOption(String(team));
  await page.locator('#TeamTitle:not([data-replaced])').filter({hasText: /\S/}).waitFor();
}

// Clicks the element in the page and resolves to the milliseconds until
// the awaited element (with the text, when given) is in the page.
async function clickUntil(page, clicked, awaited, text) {
  return page.evaluate(([clicked, awaited, text]) => new Promise((resolve) => {
    const done = () => [...document.querySelectorAll(awaited)].some((e) => !text || e.textContent.includes(text));
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (done()) {
        observer.disconnect();
        resolve(Math.round(performance.now() - start));
      }
    });
    observer.observe(document.body, {childList: true, subtree: true, characterData: true});
    const target = document.querySelector(clicked);
    for (const type of ['mousedown', 'mouseup', 'click']) {
      target.dispatchEvent(new MouseEvent(type, {bubbles: true, cancelable: true, button: 0}));
    }
  }), [clicked, awaited, text]);
}

// The club's major-league hitter with the most seasons.
function veteranOf(file) {
  return sql(file, `SELECT a.PlayerID FROM PlayerAccum a JOIN TeamPlayer t ON t.PlayerID = a.PlayerID
    AND t.TeamID = 1 JOIN Player p ON p.PlayerID = a.PlayerID AND p.PlayLevel = 2 AND p.PrimaryPos <> 1
    AND p.Disabled = 0 WHERE a.G > 0 GROUP BY a.PlayerID ORDER BY COUNT(*) DESC, a.PlayerID LIMIT 1`);
}

// The year-by-year batting seasons of a player in the file: the booked
// ones, and past the regular season the season played until the rollover
// books it.
function battingSeasons(id, columns) {
  const list = columns.map((c) => 'p.' + c).join(', ');
  return `SELECT p.YearNumber, ${list} FROM PlayerAccum p WHERE p.PlayerID = ${id} AND p.G > 0
    UNION ALL SELECT w.CurrentYear - w.StartYear + 1, ${list} FROM Player p, World w WHERE p.PlayerID = ${id}
    AND p.G > 0 AND w.State IN (10, 11, 12, 99) AND NOT EXISTS (SELECT 1 FROM PlayerAccum a WHERE
    a.PlayerID = ${id} AND a.YearNumber = w.CurrentYear - w.StartYear + 1)`;
}

// The expected rows of the year-by-year batting table from the file.
function battingLines(id) {
  return rows(file, battingSeasons(id, ['G', 'B_AB', 'R', 'B_Hits', 'B_2b', 'B_3B', 'B_HR', 'RBI', 'B_BB', 'B_K', 'SB',
    'CS', 'Assists', 'PO', 'E']) + ' ORDER BY 1');
}

test('player window', {timeout: 170000}, async () => {
  const shot = screenshots('player_window');
  const {app, browser} = session;
  const start = Number(sql(file, 'SELECT StartYear FROM World'));
  // The veteran: the club's major-league hitter with the most archived seasons.
  const veteran = veteranOf(file);
  const expected = battingLines(veteran);
  assert.ok(expected.length >= (timing ? 10 : 2), 'a veteran of the archived seasons');
  // A player on a club's major-league roster now who changed clubs in an archived season.
  const traded = rows(file, `SELECT h.PlayerID, h.YearNumber, t.TeamID FROM PlayerTeamHistory h
    JOIN TeamPlayer t ON t.PlayerID = h.PlayerID JOIN Player p ON p.PlayerID = h.PlayerID AND p.PlayLevel = 2
    WHERE t.TeamID <> 1 GROUP BY h.PlayerID, h.YearNumber HAVING COUNT(DISTINCT h.TeamID) > 1 AND EXISTS
    (SELECT 1 FROM PlayerAccum a WHERE a.PlayerID = h.PlayerID AND a.G > 0 AND a.YearNumber = h.YearNumber - ${start} + 1)
    AND EXISTS (SELECT 1 FROM Transactions x JOIN Player o ON o.PlayerID = x.variable WHERE x.PlayerID = h.PlayerID
    AND x.TransactionType = 1) ORDER BY h.PlayerID LIMIT 1`)[0];
  assert.ok(traded, 'a traded player on a roster');
  const minor = sql(file, `SELECT m.PlayerID FROM MinorStats m JOIN TeamPlayer t ON t.PlayerID = m.PlayerID AND t.TeamID = 1
    JOIN Player p ON p.PlayerID = m.PlayerID AND p.PlayLevel IN (1, -2, -3) AND p.Disabled = 0 GROUP BY m.PlayerID
    ORDER BY COUNT(*) DESC, m.PlayerID LIMIT 1`);
  const hurt = sql(file, 'SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID AND t.TeamID = 1 ' +
    'WHERE p.InjurySeverity > 0 AND p.Disabled = 0 AND p.PlayLevel = 2');
  const minorLines = Number(sql(file, `SELECT COUNT(*) FROM MinorStats WHERE PlayerID = ${minor}`));

  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  try {
    await openAssociation(page, 'Veterans.kva');
    console.log('owned', sql(file, 'SELECT TeamID, TeamName FROM Team WHERE HumanOwned <> 0'), await page.locator('#teamsCombo option').allInnerTexts());
    assert.match(await page.locator('#teamsCombo option[value="1"]').innerText(), /\*$/, 'club 1 is the user\'s');
    await selectTeam(page, '1');
    await page.locator('#TeamRoster tr').nth(20).waitFor();
    await shot(page, 'team-page');

    // Opened from the roster's name, filled within the bound.
    const openMs = await clickUntil(page, `#TeamRoster [PlayerLink][PlayerID="${veteran}"]`, '#PlayerCard svg');
    const pd = frame(page);
    await pd.locator('#PlayerCard svg').waitFor();
    await shot(page, 'season-tab');

    // His picture changed from the window: files that are no picture, a
    // damaged one or one too large are refused and change nothing; a PNG
    // picture is shown.
    const drawn = await pd.locator('#PlayerPic').getAttribute('src');
    const png = pngPicture();
    const refusals = [
      ['letter.jpg', Buffer.from('a letter, not a face'), 'This file is not a valid type.'],
      ['cut.png', png.subarray(0, png.length - 30), 'This picture is damaged and cannot be shown.'],
      ['huge.png', Buffer.concat([png, Buffer.alloc(2 * 1024 * 1024)]), 'a player\'s picture may be at most 2 MB.'],
    ];
    for (const [name, bytes, message] of refusals) {
      await fs.writeFile(path.join(session.home, name), bytes);
      await pd.locator('#ChangePic').click();
      await chooseFile(page, path.join(session.home, name), shot, 'picture-' + name);
      await dismissBox(page, message);
      assert.equal(await pd.locator('#PlayerPic').getAttribute('src'), drawn, name);
    }
    const pics = Number(sql(file, 'SELECT COUNT(*) FROM PlayerPics'));
    await fs.writeFile(path.join(session.home, 'portrait.png'), png);
    await pd.locator('#ChangePic').click();
    await chooseFile(page, path.join(session.home, 'portrait.png'), shot, 'picture-chooser');
    await pd.locator(`#PlayerPic[src^="images/playerPic_${veteran}.jpg"]`).waitFor();
    assert.ok(await pd.locator('#PlayerPic').evaluate((img) => img.complete && img.naturalWidth === 120));
    assert.equal(Number(sql(file, 'SELECT COUNT(*) FROM PlayerPics')), pics + 1);
    assert.equal(sql(file, `SELECT p.BaseFileName FROM PlayerPics p JOIN Player q ON q.PlayerPicID = p.ID
      WHERE q.PlayerID = ${veteran}`), 'portrait.png');
    await shot(page, 'own-picture');
    await pd.locator('#S2').click();
    await pd.locator('#tabHistStats').waitFor({state: 'visible'});
    await shot(page, 'year-by-year');

    // Every cell of every season row and the totals row equals the file's lines.
    const table = await pd.locator('#HistoticalBatter tr').evaluateAll((trs) =>
      trs.filter((tr) => !tr.classList.contains('pd-hist-head')).map((tr) =>
        [...tr.cells].map((c) => c.textContent.replace(/\*$/, ''))));
    assert.equal(table.length, expected.length + 1, 'a row per season and the totals row');
    const sums = new Array(15).fill(0);
    expected.forEach((line, i) => {
      assert.ok(table[i][0].startsWith(String(start + Number(line[0]) - 1)), `season ${table[i][0]}`);
      for (let c = 1; c <= 15; ++c) {
        assert.equal(table[i][c], line[c], `season ${line[0]} column ${c}`);
        sums[c - 1] += Number(line[c]);
      }
    });
    const totals = table[expected.length];
    assert.equal(totals[0], 'Major League Totals:');
    for (let c = 1; c <= 15; ++c) assert.equal(Number(totals[c]), sums[c - 1], `totals column ${c}`);
    const [ab, h, d, tr, hr, bb, sf] = [sums[1], sums[3], sums[4], sums[5], sums[6], sums[8]].concat(
      [Number(sql(file, `SELECT SUM(SAC) FROM (${battingSeasons(veteran, ['SAC'])})`))]);
    const rate = (v) => v.toFixed(3).replace(/^0/, '');
    assert.equal(totals[17], rate((h + bb) / (ab + bb + sf)), 'OBP');
    assert.equal(totals[18], rate((h + d + 2 * tr + 3 * hr) / ab), 'SLG');
    assert.equal(totals[19], rate(h / ab), 'AVG');

    for (const [tab, name] of [['S3', 'awards'], ['S4', 'milestones'], ['S5', 'transactions'], ['S6', 'splits']]) {
      await pd.locator('#' + tab).click();
      await shot(page, name);
    }
    // His awards, each a row.
    assert.equal(await pd.locator('#AwardsTable tr').count(),
      Number(sql(file, `SELECT COUNT(*) FROM Awards WHERE PlayerID = ${veteran}`)));

    // Next walks the roster grid's rows, Previous comes back.
    const gridIds = await page.locator('#TeamRoster [PlayerLink]').evaluateAll((links) =>
      links.map((a) => a.getAttribute('PlayerID')));
    const at = gridIds.indexOf(veteran);
    const nextName = sql(file, `SELECT FirstName || ' ' || LastName FROM Player WHERE PlayerID = ${gridIds[at + 1]}`);
    const nextMs = await clickUntil(page, '.cv-window #NextRecord', '.cv-window #PlayerName1', nextName);
    await pd.locator('#PlayerName1').filter({hasText: nextName}).waitFor();
    // The title bar follows the player shown.
    const title = pd.locator('.cv-titlebar');
    await title.filter({hasText: nextName}).waitFor();
    await shot(page, 'next-player');
    await pd.locator('#PrevRecord').click();
    const vetName = sql(file, `SELECT FirstName || ' ' || LastName FROM Player WHERE PlayerID = ${veteran}`);
    await pd.locator('#PlayerName1').filter({hasText: vetName}).waitFor();
    await title.filter({hasText: vetName}).waitFor();

    // The charts: one point per archived season and the current one.
    const chartMs = await clickUntil(page, '.cv-window #StatsHistory', '.cv-window #Panes svg');
    const chart = page.locator('.cv-window', {has: page.locator('#Panes')}).last();
    await chart.locator('#Panes svg').first().waitFor();
    const seasons = Number(sql(file, `SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ${veteran}`));
    for (const pane of await chart.locator('#Panes svg').all())
      assert.equal(await pane.locator('circle.pc-point').count(), seasons + 1);
    await shot(page, 'stats-history');
    await chart.locator('#cmdZoom0').click();
    await shot(page, 'stats-history-zoomed');
    await chart.locator('#Command1').click();
    await pd.locator('#RatHistory').click();
    const ratings = page.locator('.cv-window', {has: page.locator('#Panes')}).last();
    await ratings.locator('#Panes svg').first().waitFor();
    assert.equal(await ratings.locator('#Panes svg').count(), 6);
    for (const pane of await ratings.locator('#Panes svg').all())
      assert.equal(await pane.locator('circle.pc-point').count(), seasons + 1);
    await shot(page, 'ratings-history');
    await ratings.locator('#Command1').click();

    // The season graph and the defence chart, from the window as from the player menu.
    await pd.locator('#Trend').click();
    const graph = page.locator('.cv-window', {has: page.locator('#GraphCaption')});
    await graph.locator('#GraphCaption').filter({hasText: /Season (Performance|Graph)/}).waitFor();
    await shot(page, 'season-graph');
    await graph.locator('#Command1').click();
    await graph.waitFor({state: 'detached'});
    await pd.locator('#Def').click();
    const defense = page.locator('.cv-window', {has: page.locator('#Pos_2')});
    await defense.locator('#Pos_2').waitFor();
    await shot(page, 'defense-chart');
    await defense.locator('#OKSelect').click();
    await defense.waitFor({state: 'detached'});

    // The game log of the current season.
    await pd.locator('#GameLog').click();
    const log = page.locator('.cv-window', {has: page.locator('#CloseLog')}).last();
    await log.locator('#GameLog table tr').nth(1).waitFor();
    // The league's date in full, its weekday the calendar's.
    const through = (await log.locator('#GameLog > span').first().innerText()).trim();
    const long = through.match(/^Through (\w+day), ([A-Z][a-z]+) (\d{1,2}), (\d{4})$/);
    assert.ok(long, through);
    const weekdays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
    assert.equal(long[1], weekdays[new Date(`${long[2]} ${long[3]}, ${long[4]} 12:00`).getDay()], through);
    // Two blanks after a box score's link.
    const box = await log.locator('#GameLog td:has(> span[Action="BOX"])').first().innerHTML();
    assert.match(box, /Box Score\.\.\.<\/span>&nbsp;&nbsp;$/i, box);
    await shot(page, 'game-log');
    await log.locator('#CloseLog').click();

    // Send down: the confirmation, the ledger's row, the page's new links.
    const ledgerBefore = Number(sql(file, 'SELECT COUNT(*) FROM Transactions'));
    await pd.locator('#demote').click();
    const question = page.locator('.cv-window', {hasText: 'send'}).last();
    await question.getByText('Yes', {exact: true}).click();
    await pd.locator('#promote').waitFor({state: 'visible'});
    await shot(page, 'sent-down');
    // Escape closes the window.
    await page.keyboard.press('Escape');
    await window(page).waitFor({state: 'detached'});

    // The hurt pitcher goes on the disabled list for 15 days; the window closes.
    await page.locator(`#TeamRoster [PlayerLink][PlayerID="${hurt}"]`).first().click();
    const hw = window(page);
    await hw.locator('#condition').filter({hasText: 'injury'}).waitFor();
    await shot(page, 'injured');
    await hw.locator('#disable').click();
    await page.locator('.cv-window', {hasText: 'Disabled List?'}).last().getByText('Yes', {exact: true}).click();
    await page.locator('.cv-window #Days15').click();
    await hw.waitFor({state: 'detached'});

    // A traded player: both clubs in the row of the season he changed clubs.
    const [tradedID, tradedYear, tradedTeam] = traded;
    const clubs = rows(file, `SELECT DISTINCT t.TeamName FROM PlayerTeamHistory h JOIN Team t ON t.TeamID = h.TeamID
      WHERE h.PlayerID = ${tradedID} AND h.YearNumber = ${tradedYear}`).map((r) => r[0]);
    await selectTeam(page, tradedTeam);
    await page.locator(`#TeamRoster [PlayerLink][PlayerID="${tradedID}"]`).first().waitFor();
    const secondOpenMs = await clickUntil(page, `#TeamRoster [PlayerLink][PlayerID="${tradedID}"]`, '.cv-window #PlayerCard svg');
    const tw = window(page);
    await tw.locator('#S2').click();
    const yearCell = tw.locator('#HistoticalBatter tr, #HistoticalPitcher tr').filter({hasText: tradedYear}).first();
    for (const club of clubs) assert.ok((await yearCell.innerText()).includes(club), `${club} in ${tradedYear}`);
    await shot(page, 'traded-player');
    // The man he was traded for, in a second window over the first.
    await tw.locator('#S5').click();
    await tw.locator('#TransactionHistory [PlayerLink]').first().click();
    await page.locator('.cv-window', {has: page.locator('#PlayerName1')}).nth(1).locator('#PlayerCard svg').waitFor();
    await shot(page, 'second-window');
    await page.keyboard.press('Escape');
    await page.locator('.cv-window', {has: page.locator('#PlayerName1')}).nth(1).waitFor({state: 'detached'});
    await tw.locator('#TransactionHistory').waitFor();
    await tw.locator('#pdClose').click();
    await tw.waitFor({state: 'detached'});

    // A player without a contract: the salaries he asks for stay above the tabs.
    await selectTeam(page, '1');
    await page.locator(`#TeamRoster [PlayerLink][PlayerID="${unsigned}"]`).waitFor();
    await clickUntil(page, `#TeamRoster [PlayerLink][PlayerID="${unsigned}"]`, '#PlayerCard svg');
    const uw = window(page);
    await uw.locator('#Contract', {hasText: 'Looking for a contract'}).waitFor();
    const contract = await uw.locator('#Contract').boundingBox();
    const tabs = await uw.locator('#S1').boundingBox();
    assert.ok(contract.y + contract.height <= tabs.y, `the contract line ends at ${contract.y + contract.height}, ` +
      `the tabs start at ${tabs.y}`);
    await shot(page, 'unsigned-player');
    await page.keyboard.press('Escape');
    await uw.waitFor({state: 'detached'});

    // A click on the window the moment it shows, still filling, is answered.
    await page.evaluate((id) => new Promise((resolve) => {
      document.querySelector(`#TeamRoster [PlayerLink][PlayerID="${id}"]`).click();
      const tryTab = () => {
        const tab = document.querySelector('.cv-window #S2');
        if (!tab) return requestAnimationFrame(tryTab);
        tab.click();
        resolve();
      };
      tryTab();
    }), unsigned);
    const early = window(page);
    await early.locator('#tabHistStats').waitFor({state: 'visible', timeout: 10000});
    await page.keyboard.press('Escape');
    await early.waitFor({state: 'detached'});

    // A minor leaguer from the minor-league window: every line of his.
    await selectTeam(page, '1');
    await page.click('#ModRoster');
    await page.click('#ShowMinors2');
    const minors = page.locator('.cv-window', {has: page.locator('#cmdMajors')});
    await minors.locator(`tr[PlayerID="${minor}"] td`).nth(1).dblclick();
    const mw = window(page);
    await mw.locator('#S2').click();
    // The window shows before it is filled, and a click meanwhile waits for
    // the filling: the tab it opens says the lines are there.
    await mw.locator('#tabHistStats').waitFor({state: 'visible'});
    assert.equal(await mw.locator('#MinorHistoryTable tr').count(), 1 + minorLines);
    await shot(page, 'minor-leaguer');
    await page.keyboard.press('Escape');
    await mw.waitFor({state: 'detached'});
    await minors.locator('#cmdOK').click();

    // The ledger: the send-down is there once the file is let go.
    await page.click('#mod_Close');
    await page.click('#MainMenu');
    await openAssociation(page, 'Other.kva');
    assert.deepEqual(rows(file, `SELECT TransactionType, PlayerID FROM Transactions WHERE Sequence >
      (SELECT MAX(Sequence) FROM Transactions) - 2 ORDER BY Sequence`), [['7', veteran], ['12', hurt]]);
    assert.equal(Number(sql(file, 'SELECT COUNT(*) FROM Transactions')), ledgerBefore + 2);
    assert.deepEqual(rows(file, `SELECT OriginalDays, DaysRemaining FROM DisabledList WHERE PlayerID = ${hurt}`),
      [['15', '15']]);
    assert.notEqual(sql(file, `SELECT PlayLevel FROM Player WHERE PlayerID = ${veteran}`), '2');
    if (timing) console.log(JSON.stringify({openMs, secondOpenMs, nextMs, chartMs}));
    assert.deepEqual(problems, []);
  } catch (err) {
    await shot(page, 'failure');
    throw err;
  }
  await context.close();
});

test('real-life statistics of a real player', {timeout: 60000,
  skip: !databankThere && `the databank's CSV release is not at ${databank}: no historical database to read`}, async () => {
  const shot = screenshots('player_window_real_life');
  const {app, browser, home} = session;
  const historical = path.join(home, 'lahmankv.mdb');
  const seasons = rows(historical, `SELECT yearID, HR FROM Batting WHERE playerID = '${realID}' ORDER BY yearID, stint`);
  const [born] = rows(historical, `SELECT birthCity, birthState FROM Master WHERE playerID = '${realID}'`);
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  try {
    // The file the first test left open.
    await selectTeam(page, '1');
    await page.locator(`#TeamRoster [PlayerLink][PlayerID="${realPlayer}"]`).first().click();
    const pd = window(page);
    await pd.locator('#realStats').waitFor({state: 'visible'});
    assert.equal(await pd.locator('#Region').innerText(), `${born[0]}, ${born[1]}`);
    await pd.locator('#S7').click();
    await pd.locator('#RealLifeTable').waitFor();
    const shown = await pd.locator('#RealLifeTable tr').evaluateAll((trs) =>
      trs.slice(1, -1).map((tr) => [tr.cells[0].textContent, tr.cells[8].textContent]));
    assert.deepEqual(shown, seasons, 'every real season with its home runs');
    const career = await pd.locator('#RealLifeTable tr').last().locator('td').evaluateAll((tds) =>
      tds.map((td) => td.textContent));
    assert.equal(career[0], 'Career Totals:');
    assert.equal(career[7], String(seasons.reduce((sum, [, hr]) => sum + Number(hr), 0)), 'the career home runs');
    await shot(page, 'real-life');
    assert.deepEqual(problems, []);
  } catch (err) {
    await shot(page, 'failure');
    throw err;
  }
  await context.close();
});
