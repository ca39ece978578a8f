// The statistics page (page 12) and the transactions page (page 11) in the
// real program on a fixture association played through a whole season and
// rolled over (home_fixture --rollover: 16 clubs, club 1 the user's): the
// leaders of every category of both lists equal an independent query of the
// file for the past season and for career totals; the current season after
// the rollover shows empty lists; the sortable grids sort on a header click
// with the totals row kept last; the transactions page lists the ledger as
// sentences and filters it by kind. With CORVANE_STATS_TIMING set, a second
// association of 30 clubs after a full season is timed (opening the page,
// a header sort, the transactions page).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, chooseFile, cutTexts, inReaderOrder, openAssociation, readerOrder, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {rows, sql} from './season_files.mjs';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const markedName = 'O"Neil, <b>& Sons\nZoë Å';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const timing = !!process.env.CORVANE_STATS_TIMING;
let session;
let file;
let bigFile;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    file = path.join(kva, 'Rolled.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', file, '--rollover'], {stdio: ['ignore', 'ignore', 'inherit']});
    // A pitcher whose name every export format must keep exactly.
    const marked = sql(file, 'SELECT PlayerID FROM PlayerAccum WHERE PrimaryPos = 1 ORDER BY PlayerID LIMIT 1');
    for (const table of ['Player', 'PlayerAccum']) {
      sql(file, `UPDATE ${table} SET LastName = 'O"Neil, <b>& Sons' || char(10) || 'Zoë Å' WHERE PlayerID = ${marked}`);
    }
    // The same file before its next season: the rosters' pre-season moves.
    await fs.copyFile(file, path.join(kva, 'Preseason.kva'));
    sql(path.join(kva, 'Preseason.kva'), 'UPDATE World SET State = 7');
    if (timing) {
      bigFile = path.join(kva, 'Thirty.kva');
      execFileSync(fixtureTool, ['--home', path.join(home, 'fixture30'), '--app', process.env.CORVANE_APP_DIR,
        '--out', bigFile, '--teams', '30', '--season', '--state', '99'], {stdio: ['ignore', 'ignore', 'inherit']});
    }
  });
});

after(async () => {
  if (session) await session.stop();
});

// The figures as the page writes them, computed here from the file.
const rate = (col) => `CASE WHEN ${col} IS NULL THEN '' WHEN ${col} < 1 THEN substr(printf('%.3f', ${col}), 2) ` +
  `ELSE printf('%.3f', ${col}) END`;
const plain = (col) => `CAST(IFNULL(${col}, 0) AS INTEGER)`;
const innings = `CASE WHEN OutsPitched > 0 THEN (OutsPitched / 3) || CASE WHEN OutsPitched % 3 > 0 THEN '.' || ` +
  `(OutsPitched % 3) ELSE '' END ELSE '0' END`;

const batting = [
  ['B_Avg', 'B_Avg', true, rate('B_Avg')], ['B_HR', 'B_HR', false, plain('B_HR')], ['B_RBI', 'RBI', false, plain('RBI')],
  ['B_Runs', 'R', false, plain('R')], ['B_Hits', 'B_Hits', false, plain('B_Hits')],
  ['B_Doubles', 'B_2B', false, plain('B_2B')], ['B_Triples', 'B_3B', false, plain('B_3B')],
  ['B_SB', 'SB', false, plain('SB')], ['B_BB', 'B_BB', false, plain('B_BB')], ['B_K', 'B_K', false, plain('B_K')],
  ['B_GIDP', 'B_DP_Hit', false, plain('B_DP_Hit')], ['B_Slug', 'B_Slug', true, rate('B_Slug')],
  ['B_OBP', 'B_OBP', true, rate('B_OBP')], ['B_OPS', 'B_OPS', true, rate('B_OPS')],
];
const pitching = [
  ['P_ERA', 'P_Era', true, `printf('%.2f', P_Era)`], ['P_Wins', 'Wins', false, plain('Wins')],
  ['P_Loss', 'Losses', false, plain('Losses')], ['P_Saves', 'Saves', false, plain('Saves')],
  ['P_IP', 'OutsPitched', false, innings], ['P_Appearances', 'P_Appearances', false, plain('P_Appearances')],
  ['P_GS', 'GS', false, plain('GS')], ['P_CG', 'CG', false, plain('CG')], ['P_SHO', 'SHO', false, plain('SHO')],
  ['P_K', 'P_K', false, plain('P_K')], ['P_BB', 'P_BB', false, plain('P_BB')], ['P_WP', 'P_WP', false, plain('P_WP')],
  ['P_HR', 'P_HR', false, plain('P_HR')], ['P_RS', 'P_RunSupport', false, plain('P_RunSupport')],
];

// The season selection as a source and a condition of its own.
function source(selection) {
  if (selection === 'career') return {table: 'CareerTotals', where: 'PlayLevel = 2', games: 1};
  return {table: 'PlayerAccum', where: 'YearNumber = 1', games: 162};
}

function expectedBatting(selection, column, qualified, shown) {
  const s = source(selection);
  const where = qualified ? `G > 0 AND B_PA >= ${(3.1 * s.games).toFixed(1)}` : `G > 0 AND ${column} > 0`;
  const order = column === 'SB' ? `${column} DESC, (SB * 1.0 / (SB + CS)) DESC` : `${column} DESC`;
  return rows(file, `SELECT PlayerID, ${shown} FROM ${s.table} WHERE ${where} AND ${s.where} ORDER BY ${order} LIMIT 250`);
}

function expectedPitching(selection, column, qualified, shown, key) {
  const s = source(selection);
  let where;
  if (selection === 'career') where = `G > 0 AND ${column} > 0`;
  else if (qualified) where = `PrimaryPos = 1 AND OutsPitched > 0 AND OutsPitched / 3.0 >= 162`;
  else where = `PrimaryPos = 1 AND G > 0 AND ${column} > 0`;
  const direction = key === 'P_ERA' ? 'ASC' : 'DESC';
  return rows(file, `SELECT PlayerID, ${shown} FROM ${s.table} WHERE ${where} AND ${s.where} ORDER BY ${column} ${direction}`);
}

// A board's rows: the player's id and the bold figure of the category.
async function board(page, id) {
  return page.locator('#' + id + ' tr').evaluateAll((trs) => trs.flatMap((tr) => {
    const link = tr.querySelector('[PlayerID]');
    const bold = [...tr.children].find((td) => /font-weight:\s*bold/i.test(td.getAttribute('style') || ''));
    return link && bold ? [[link.getAttribute('PlayerID'), bold.textContent.trim()]] : [];
  }));
}

// Equal figures in order, and the same players (ties may come in any order).
function sameBoard(shown, expected, what) {
  assert.deepEqual(shown.map((r) => r[1]), expected.map((r) => r[1]), what + ': figures');
  if (expected.length < 250) assert.deepEqual(shown.map((r) => r[0]).sort(), expected.map((r) => r[0]).sort(), what + ': players');
}

// The board's caption reads the category's (exactly: "Runs" is in "Runs Batted In").
async function caption(page, id, key) {
  const text = await page.locator('#' + key).innerText();
  await page.waitForFunction(([el, t]) => document.getElementById(el)?.textContent.trim() === t, [id, text.trim()]);
}

async function chooseSeason(page, label) {
  await page.locator('#YearFilter').selectOption({label});
}

// A page of its own on the association, on the statistics page.
async function statsPage() {
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const seen = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Rolled.kva');
  await page.click('#Stats');
  await page.locator('#BattingLeaderDetails table').waitFor();
  return {context, page, seen};
}

// The body rows of a grid, as [item data, cell texts].
async function gridRows(page, host) {
  return page.locator(`#${host}Body tr[ItemData]`).evaluateAll((trs) => trs.map((tr) =>
    [tr.getAttribute('ItemData'), [...tr.children].map((td) => td.textContent.replace(/\u00a0/g, ' ').trim())]));
}

// Clicks a heading and waits for the sort to land: the heading's direction
// changes and the busy box it raised is gone (the direction reaches the
// page with the box, before the rows are moved).
async function clickHeader(page, host, caption) {
  const cell = page.locator(`#${host}Head td[SortDir], #${host}Head td[id^=COL_]`,
    {hasText: new RegExp('^' + caption.replace('/', '\\/') + '$')}).first();
  const before = await cell.getAttribute('SortDir');
  await cell.click();
  await page.waitForFunction(([id, was]) => {
    const busy = document.getElementById('CorvaneBusy');
    return (document.getElementById(id)?.getAttribute('SortDir') || '') !== (was || '') &&
      (!busy || getComputedStyle(busy).display === 'none');
  }, [await cell.getAttribute('id'), before]);
}

test('statistics page after a season and its rollover', {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000},
  async () => {
    const shot = screenshots('stats');
    const {context, page, seen: problems} = await statsPage();
    // The new season has no line yet: both boards are their headers alone.
    assert.deepEqual(await board(page, 'BattingLeaderDetails'), []);
    assert.deepEqual(await board(page, 'PitchingLeaderDetails'), []);
    await shot(page, 'current-season-empty');

    // Last season, every category of both lists.
    await chooseSeason(page, '2019 Season');
    await page.locator('#BattingLeaderDetails [PlayerID]').first().waitFor();
    for (const [key, column, qualified, shown] of batting) {
      await page.click('#' + key);
      await caption(page, 'BattingStat', key);
      const shownBoard = await board(page, 'BattingLeaderDetails');
      const expected = expectedBatting('past', column, qualified, shown);
      sameBoard(shownBoard, expected, key);
      if (column === 'SB') {
        // Equal steals rank by the share of attempts that succeeded, a real division.
        const share = new Map(rows(file, 'SELECT PlayerID, SB * 1.0 / (SB + CS) FROM PlayerAccum WHERE YearNumber = 1'));
        assert.deepEqual(shownBoard.map((r) => share.get(r[0])), expected.map((r) => share.get(r[0])),
          'SB: steals, then the share of attempts that succeeded');
      }
      assert.deepEqual(await cutTexts(page, '#BattingLeaderDetails tr:first-child td'), [], key + ' headings whole');
    }
    await page.click('#B_Avg');
    await shot(page, 'batting-leaders-2019');
    await page.click('#PitchingLeaders');
    await page.locator('#PitchingLeadersDisplay').waitFor({state: 'visible'});
    for (const [key, column, qualified, shown] of pitching) {
      await page.click('#' + key);
      await caption(page, 'PitchingStat', key);
      sameBoard(await board(page, 'PitchingLeaderDetails'), expectedPitching('past', column, qualified, shown, key), key);
      assert.deepEqual(await cutTexts(page, '#PitchingLeaderDetails tr:first-child td'), [], key + ' headings whole');
    }
    await page.click('#P_ERA');
    await shot(page, 'pitching-leaders-2019');

    // The sortable batting grid: every non-pitcher's line of the season.
    await page.click('#SortableBatting');
    await page.locator('#SortBatterGridBody tr[ItemData]').first().waitFor();
    const expectedLines = Math.min(500, Number(sql(file,
      'SELECT COUNT(*) FROM PlayerAccum WHERE YearNumber = 1 AND PrimaryPos <> 1 AND PlayLevel = 2')));
    assert.equal((await gridRows(page, 'SortBatterGrid')).length, expectedLines);
    await clickHeader(page, 'SortBatterGrid', 'HR');
    await page.waitForFunction(() => {
      const rs = [...document.querySelectorAll('#SortBatterGridBody tr[ItemData]')];
      const hr = rs.map((r) => Number(r.children[6].textContent));
      return rs.length > 1 && hr.every((v, i) => i === 0 || (hr[i - 1] >= v)) || hr.every((v, i) => i === 0 || hr[i - 1] <= v);
    });
    let hr = (await gridRows(page, 'SortBatterGrid')).map((r) => Number(r[1][6]));
    assert.ok(hr[0] !== hr[hr.length - 1], 'home runs differ');
    const descending = hr[0] > hr[hr.length - 1];
    assert.deepEqual(hr, [...hr].sort((a, b) => descending ? b - a : a - b), 'home runs sorted as numbers');
    assert.deepEqual(await cutTexts(page, '#SortBatterGridHead td.KVGridHeader'), [], 'the sorted heading whole');
    await shot(page, 'sortable-batting-by-hr');
    await clickHeader(page, 'SortBatterGrid', 'Name');
    await page.waitForFunction(() => {
      const names = [...document.querySelectorAll('#SortBatterGridBody tr[ItemData] td:first-child')].map((t) => t.textContent);
      const sorted = [...names].sort((a, b) => a.localeCompare(b));
      const reversed = [...sorted].reverse();
      return names.join() === sorted.join() || names.join() === reversed.join();
    }, null, {timeout: 10000}).catch(() => {});
    const lastNames = (await gridRows(page, 'SortBatterGrid')).map((r) => r[1][0].replace(/ \S+$/, ''));
    const byLast = rows(file, `SELECT LastName FROM PlayerAccum WHERE YearNumber = 1 AND PrimaryPos <> 1 AND PlayLevel = 2`)
      .map((r) => r[0]);
    assert.deepEqual([...lastNames].sort(), [...byLast].sort().slice(0, lastNames.length).sort());
    // As a reader files them: Vázquez before Vidro, Peña before Perez.
    const up = [...lastNames].sort(readerOrder);
    assert.ok(inReaderOrder(lastNames),
      'names sorted by last name: ' + JSON.stringify(lastNames.map((n, i) => [n, up[up.length - 1 - i]]).filter((p) => p[0] !== p[1]).slice(0, 5)));

    // A player's name opens his window; Next walks the grid's rows in their
    // sorted order, Previous comes back.
    const links = page.locator('#SortBatterGridBody [PlayerLink]');
    const ids = await links.evaluateAll((els) => els.slice(0, 2).map((a) => a.getAttribute('PlayerID')));
    const nameOf = (id) => rows(file, `SELECT FirstName || ' ' || LastName FROM Player WHERE PlayerID = ${id}`)[0][0];
    await links.first().click();
    const playerWindow = page.locator('.cv-window', {has: page.locator('#PlayerPage')});
    await playerWindow.locator('#PlayerName1', {hasText: nameOf(ids[0])}).waitFor();
    await shot(page, 'player-link');
    await playerWindow.locator('#NextRecord').click();
    await playerWindow.locator('#PlayerName1', {hasText: nameOf(ids[1])}).waitFor();
    await shot(page, 'player-next');
    await playerWindow.locator('#PrevRecord').click();
    await playerWindow.locator('#PlayerName1', {hasText: nameOf(ids[0])}).waitFor();
    await playerWindow.locator('#pdClose').click();
    await playerWindow.waitFor({state: 'detached'});

    // The player menu's defence chart: range and hands at each field
    // position as the handicap there leaves them, the arm as it is.
    const fielder = page.locator('#SortBatterGridBody [PlayerLink]').first();
    const fielderID = await fielder.getAttribute('PlayerID');
    await fielder.click({button: 'right'});
    await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Defense Chart...'}).click();
    const chart = page.locator('.cv-window', {has: page.locator('#Pos_2')});
    await chart.locator('#Pos_2').waitFor();
    const [pos, reduction, range, hands, arm] = rows(file, `SELECT p.PrimaryPos, CASE p.PrimaryPos WHEN 2 THEN
      Pos2Reduction WHEN 3 THEN Pos3Reduction WHEN 4 THEN Pos4Reduction WHEN 5 THEN Pos5Reduction WHEN 6 THEN
      Pos6Reduction WHEN 7 THEN Pos7Reduction WHEN 8 THEN Pos8Reduction ELSE Pos9Reduction END, s.range, s.Hands,
      s.arm FROM Player p JOIN ScoutEvals s ON s.PlayerID = p.PlayerID AND s.ScoutID = 1 WHERE p.PlayerID = ${fielderID}`)[0]
      .map(Number);
    const line = await chart.locator('#Pos_' + pos).innerText();
    assert.match(line, new RegExp(`^Range: ${Math.round(reduction / 100 * range)}\\s/\\sHands: ` +
      `${Math.round(reduction / 100 * hands)}\\s/\\sArm: ${arm}`), line);
    assert.equal(await chart.locator('#Pos_' + pos).evaluate((el) => getComputedStyle(el).fontWeight), '700');
    assert.equal(await chart.locator('#Pos_1').isVisible(), false);
    await shot(page, 'defense-chart');
    await chart.locator('#OKSelect').click();
    await chart.waitFor({state: 'detached'});

    await page.click('#SortablePitching');
    await page.locator('#SortPitcherGridBody tr[ItemData]').first().waitFor();
    await clickHeader(page, 'SortPitcherGrid', 'ERA');
    await shot(page, 'sortable-pitching');

    // Team batting: sixteen clubs and the totals row, kept last by a sort.
    await page.click('#TeamBattingStats');
    await page.locator('#TeamSortBatterGridBody tr[ItemData]').first().waitFor();
    let teams = await gridRows(page, 'TeamSortBatterGrid');
    assert.equal(teams.length, 17);
    assert.equal(teams[16][0], '-13');
    const sums = rows(file, `SELECT Team.TeamName, SUM(B_HR), SUM(B_Hits) FROM PlayerAccum JOIN Team ON Team.TeamID =
      PlayerAccum.TeamID WHERE YearNumber = 1 GROUP BY Team.TeamID`);
    for (const [name, hrs, hits] of sums) {
      const row = teams.find((r) => r[1][0] === name);
      assert.ok(row, name);
      assert.equal(row[1][9], hrs, name + ' home runs');
      assert.equal(row[1][6], hits, name + ' hits');
    }
    assert.equal(teams[16][1][9], sql(file, 'SELECT SUM(B_HR) FROM PlayerAccum WHERE YearNumber = 1 AND TeamID > 0'));
    for (const caption of ['HR', 'Team', 'HR']) {
      await clickHeader(page, 'TeamSortBatterGrid', caption);
      teams = await gridRows(page, 'TeamSortBatterGrid');
      assert.equal(teams[teams.length - 1][0], '-13', 'totals last after sorting by ' + caption);
    }
    hr = teams.slice(0, 16).map((r) => Number(r[1][9]));
    assert.ok(hr.every((v, i) => i === 0 || hr[i - 1] >= v) || hr.every((v, i) => i === 0 || hr[i - 1] <= v));
    await shot(page, 'team-batting');
    await page.click('#TeamPitchingStats');
    await page.locator('#TeamSortPitcherGridBody tr[ItemData]').first().waitFor();
    const pitchingTeams = await gridRows(page, 'TeamSortPitcherGrid');
    assert.equal(pitchingTeams.length, 17);
    assert.equal(pitchingTeams[16][1][1], sql(file, 'SELECT SUM(Wins) FROM PlayerAccum WHERE YearNumber = 1 AND TeamID > 0'));
    // A club's innings: its outs in whole innings, to the nearest (6 2/3 is 7).
    const innings = rows(file, `SELECT Team.TeamName, CAST(ROUND(SUM(OutsPitched) / 3.0) AS INTEGER) FROM PlayerAccum
      JOIN Team ON Team.TeamID = PlayerAccum.TeamID WHERE YearNumber = 1 GROUP BY Team.TeamID`);
    assert.ok(innings.some(([, ip]) => ip), 'innings pitched');
    for (const [name, ip] of innings) {
      assert.equal(pitchingTeams.find((r) => r[1][0] === name)?.[1][6], ip, name + ' innings');
    }
    await shot(page, 'team-pitching');

    // The miscellaneous reports: the association plays with finances, so the
    // clubs' money comes first; the season select is gone meanwhile.
    await page.click('#MiscReports');
    await page.locator('#ReportsOutput tr').nth(1).waitFor();
    assert.equal(await page.locator('#YearFilters').isVisible(), false);
    assert.equal(await page.locator('#ReportsOutput tr').count(), 17);
    await shot(page, 'team-financials');
    await page.locator('#Reports').selectOption({label: 'Team Ages'});
    await page.locator('#ReportsOutput tr', {hasText: 'Major League Avg Age'}).waitFor();
    const ages = await page.locator('#ReportsOutput tr').evaluateAll((trs) => trs.slice(1).map((tr) =>
      [...tr.children].map((td) => td.textContent.trim())));
    const expectedAges = rows(file, `SELECT Team.TeamName, printf('%.2f', AVG(Age)), MAX(Age), MIN(Age) FROM Player JOIN
      TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID JOIN Team ON Team.TeamID = TeamPlayer.TeamID
      WHERE PlayLevel = 2 GROUP BY Team.TeamID ORDER BY AVG(Age) DESC`);
    assert.deepEqual(ages.map((r) => r.slice(0, 4)), expectedAges);
    await shot(page, 'team-ages');
    // A rostered man without a salary is listed too, last.
    const unpaid = sql(file, 'SELECT MAX(PlayerID) FROM TeamPlayer');
    const pay = sql(file, `SELECT ContractSalary FROM Player WHERE PlayerID = ${unpaid}`);
    sql(file, `UPDATE Player SET ContractSalary = 0 WHERE PlayerID = ${unpaid}`);
    await page.locator('#Reports').selectOption({label: 'Player Salaries'});
    await page.locator('#ReportsOutput tr', {hasText: 'Yrs Remaining'}).waitFor();
    sql(file, `UPDATE Player SET ContractSalary = ${pay} WHERE PlayerID = ${unpaid}`);
    const top = rows(file, `SELECT Player.PlayerID FROM Player JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID
      WHERE ContractSalary = (SELECT MAX(ContractSalary) FROM Player JOIN TeamPlayer USING (PlayerID))`).map((r) => r[0]);
    assert.ok(top.includes(await page.locator('#ReportsOutput tr').nth(1).locator('[PlayerID]').getAttribute('PlayerID')));
    assert.equal(await page.locator('#ReportsOutput tr').count(),
      1 + Number(sql(file, 'SELECT COUNT(*) FROM TeamPlayer JOIN Team USING (TeamID)')));
    assert.equal(await page.locator('#ReportsOutput tr').last().locator('[PlayerID]').getAttribute('PlayerID'), unpaid);
    await shot(page, 'player-salaries');

    // The association's amateur draft history, in the ledger's order, and
    // the link that opens it again.
    const report = page.locator('.cv-window', {has: page.locator('#DivBodyBatter')});
    await page.locator('#Reports').selectOption({label: 'Association Amateur Draft History'});
    await report.locator('#DivBodyBatter tr[ItemData]').first().waitFor();
    const picks = rows(file, `SELECT t.YearNumber, tm.TeamName, t.RoundDrafted, t.PlayerID, CASE WHEN p.Retired <> 0 THEN
      'Retired' WHEN tp.TeamID IS NULL THEN 'Free Agent' ELSE ct.TeamName || CASE WHEN p.PlayLevel = 2 THEN ' (Majors)'
      ELSE ' (Minors)' END END FROM Transactions t JOIN Team tm ON tm.TeamID = t.SourceTeamID JOIN Player p ON
      p.PlayerID = t.PlayerID LEFT JOIN TeamPlayer tp ON tp.PlayerID = t.PlayerID LEFT JOIN Team ct ON ct.TeamID =
      tp.TeamID WHERE t.TransactionType = 11 ORDER BY t.Sequence`);
    assert.ok(picks.length > 0, 'the fixture ran an amateur draft');
    const shown = await report.locator('#DivBodyBatter tr[ItemData]').evaluateAll((trs) => trs.map((tr) => {
      const c = [...tr.children].map((td) => td.textContent.trim());
      return [c[0], c[1], c[2], tr.getAttribute('ItemData'), c[5]];
    }));
    assert.deepEqual(shown, picks);
    assert.equal(await report.locator('#Caption1').innerText(), 'Association Amateur Draft History');
    await shot(page, 'amateur-draft-history');
    await report.locator('#OKSelect').click();
    await report.waitFor({state: 'detached'});
    await page.click('#AmmyRep');
    await report.locator('#DivBodyBatter tr[ItemData]').first().waitFor();
    await page.keyboard.press('Escape');
    await report.waitFor({state: 'detached'});

    // Career totals: the team views go; the leaders read the career rows.
    await page.click('#BattingLeaders');
    await chooseSeason(page, 'Career Totals');
    await page.locator('#TeamBattingStats').waitFor({state: 'hidden'});
    await page.click('#B_HR');
    await page.locator('#BattingStat').filter({hasText: 'Home Runs'}).waitFor();
    sameBoard(await board(page, 'BattingLeaderDetails'), expectedBatting('career', 'B_HR', false, plain('B_HR')), 'career HR');
    // The items left close up: no gap where the team views stood.
    const itemTop = async (id) => (await page.locator('#' + id).boundingBox()).y;
    assert.equal(await itemTop('MiscReports') - await itemTop('SortablePitching'),
      await itemTop('SortablePitching') - await itemTop('SortableBatting'));
    await shot(page, 'career-home-runs');
    await chooseSeason(page, 'All Past Seasons');
    await page.locator('#TeamBattingStats').waitFor({state: 'visible'});
    await page.locator('#BattingLeaderDetails', {hasText: "'2019"}).waitFor();
    await shot(page, 'all-past-seasons');
    assert.deepEqual(problems, []);
    await context.close();
  });

test('transactions page: the season\'s ledger and one kind of every season',
  {skip: !fixtureTool && 'home_fixture is not built', timeout: 120000}, async () => {
    const shot = screenshots('transactions');
    const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    await page.goto(session.app.url);
    await openAssociation(page, 'Rolled.kva');
    await page.click('#Transactions');
    await page.locator('#TranTypesCaption').filter({hasText: "All This Year's Transactions"}).waitFor();
    const year = sql(file, 'SELECT CurrentYear FROM World');
    const thisYear = Math.min(250, Number(sql(file, `SELECT COUNT(*) FROM Transactions WHERE YearNumber = ${year} AND
      RoundDrafted <= 0 AND TransactionType <> 16`)));
    assert.equal(await page.locator('#tranData tr').count(), thisYear + (thisYear === 250 ? 1 : 0));
    await shot(page, 'this-year');

    await page.locator('#TransFilter').selectOption('12');
    await page.locator('#TranTypesCaption').filter({hasText: 'Retirements'}).waitFor();
    const retired = rows(file, 'SELECT PlayerID FROM Transactions WHERE TransactionType = 2 ORDER BY Sequence DESC LIMIT 250');
    const listed = await page.locator('#tranData tr').evaluateAll((trs) => trs.map((tr) =>
      [tr.querySelector('[PlayerID]')?.getAttribute('PlayerID'), tr.textContent]));
    assert.deepEqual(listed.slice(0, retired.length).map((r) => r[0]), retired.map((r) => r[0]));
    assert.ok(listed.every((r) => / Retired\.$/.test(r[1].trim()) || /truncated/.test(r[1])), listed[0][1]);
    await shot(page, 'retirements');
    await page.locator('#TransFilter').selectOption('2');
    await page.locator('#TranTypesCaption').filter({hasText: 'DL Moves'}).waitFor();
    const dl = Number(sql(file, 'SELECT COUNT(*) FROM Transactions WHERE TransactionType IN (12, 13)'));
    assert.equal(await page.locator('#tranData tr').count(), Math.min(dl, 250) + (dl > 250 ? 1 : 0));
    assert.match(await page.locator('#tranData tr').first().innerText(), /(Placed .+ on \d+ day DL\.|Activated .+ from the DL)/);
    await shot(page, 'dl-moves');
    // A kind the association never had says so, in words.
    assert.equal(Number(sql(file, 'SELECT COUNT(*) FROM Transactions WHERE TransactionType = 18')), 0);
    await page.locator('#TransFilter').selectOption('11');
    await page.locator('#TranTypesCaption').filter({hasText: 'Expansion Draft'}).waitFor();
    await page.locator('#tranData').filter({hasText: 'No Transactions.'}).waitFor();
    await shot(page, 'none-of-a-kind');
    await page.locator('#TransFilter').selectOption('2');
    await page.locator('#TranTypesCaption').filter({hasText: 'DL Moves'}).waitFor();
    // A team's name opens its page.
    await page.locator('#tranData [TeamLink]').first().click();
    await page.locator('#tranData').waitFor({state: 'detached'});
    await shot(page, 'team-page');
    assert.deepEqual(problems, []);
    await context.close();
  });

test('export: each format read back by a reader of its own', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 150000}, async () => {
  const shot = screenshots('export');
  const {context, page, seen: problems} = await statsPage();
  const dialog = page.locator('.cv-window', {has: page.locator('#Combo1')});
  const formats = [['xlsx', 'export.xlsx'], ['html', 'export.html'], ['sqlite', 'export.sqlite'], ['csv', 'export.csv']];
  const read = [];
  for (const [index, [format, name]] of formats.entries()) {
    await page.click('#Export');
    await dialog.waitFor();
    if (index === 0) {
      await shot(page, 'dialog');
      assert.equal((await dialog.locator('#Label2').innerText()).replace(/\s+/g, ' '),
        "Corvane's export engine can create natve exports in the formats listed above. Choose a format that is " +
        'compatible with the application you will be using to analyze data.');
    }
    await dialog.locator('#Combo1').selectOption(String(index));
    await dialog.locator('#cmdOK').click();
    await chooseFile(page, name, {wait: false});
    const text = await answerMessage(page, /Export Complete/, '#OKSelect');
    assert.match(text, new RegExp('Export Complete\\.\\s+The file was written to .*' + name.replace('.', '\\.')), text);
    if (index === 0) await shot(page, 'complete');
    await dialog.locator('#cmdClose').click();
    await dialog.waitFor({state: 'detached'});
    // Debian's python, whose openpyxl scripts/install-deps installs.
    const out = execFileSync('/usr/bin/python3', [path.join(here, 'export_check.py'), file, format, path.join(session.home, name),
      markedName], {maxBuffer: 1 << 28}).toString();
    read.push(JSON.parse(out));
  }
  for (let i = 1; i < read.length; ++i) {
    assert.deepEqual(read[i][0], read[0][0], formats[i][0] + ' header');
    for (let r = 1; r < read[0].length; ++r) assert.deepEqual(read[i][r], read[0][r], formats[i][0] + ' row ' + r);
  }

  // A name the historical database has is refused and its file kept;
  // replacing an export asks first.
  const keep = path.join(session.home, 'lahmankv.mdb');
  await fs.writeFile(keep, 'keep');
  await page.click('#Export');
  await dialog.waitFor();
  await dialog.locator('#cmdOK').click();
  await chooseFile(page, 'lahmankv.mdb', {wait: false});
  await answerMessage(page, /already exists/);
  await answerMessage(page, /Invalid file name/, '#OKSelect');
  assert.equal(await fs.readFile(keep, 'utf8'), 'keep');
  await shot(page, 'refused');
  await dialog.locator('#cmdClose').click();
  await dialog.waitFor({state: 'detached'});
  assert.deepEqual((await fs.readdir(session.home)).filter((f) => f.endsWith('.part')), []);
  assert.deepEqual(problems, []);
  await context.close();
});

test('speed on thirty clubs after a full season', {skip: (!fixtureTool || !timing) && 'CORVANE_STATS_TIMING is not set',
  timeout: 170000}, async () => {
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  await page.goto(session.app.url);
  await openAssociation(page, 'Thirty.kva');
  const lines = sql(bigFile, 'SELECT COUNT(*) FROM Player WHERE PlayLevel = 2 AND G > 0');
  let t = Date.now();
  await page.click('#Stats');
  await page.locator('#PitchingLeaderDetails [PlayerID]').first().waitFor({state: 'attached'});
  await page.locator('#BattingLeaderDetails [PlayerID]').first().waitFor();
  const open = Date.now() - t;
  await page.click('#SortableBatting');
  await page.locator('#SortBatterGridBody tr[ItemData]').first().waitFor();
  t = Date.now();
  const firstBefore = await page.locator('#SortBatterGridBody tr[ItemData]').first().getAttribute('ItemData');
  await clickHeader(page, 'SortBatterGrid', 'HR');
  await page.waitForFunction((before) =>
    document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== before, firstBefore);
  const sort = Date.now() - t;
  t = Date.now();
  await page.click('#Transactions');
  await page.locator('#tranData tr').first().waitFor();
  const transactions = Date.now() - t;
  console.log(`TIMING {"majorLeagueLines":${lines},"statsOpenMs":${open},"battingSortMs":${sort},` +
    `"transactionsMs":${transactions}}`);
  await context.close();
});

// Ratings changes of club 1 since the last season as the report shows them,
// against the file: on the association's scale (1 to 100 here), the
// scout's eye for contact, power and eye.
async function checkRatingsChanges(report, source) {
  await report.locator('#DivBodyBatter tr[ItemData]').first().waitFor();
  const scale = (c) => `MAX(1, MIN(100, ${c}))`;
  const change = (now, before) => `(${scale(now)} - ${scale(before)})`;
  const ratings = rows(source, `SELECT p.PlayerID, ${change('s.Contact', 'a.ContactRating')}, ${change('p.speed', 'a.speed')},
    CASE WHEN p.PrimaryPos = 1 THEN ${change('p.StuffRating', 'a.StuffRating')} ELSE '' END
    FROM Player p JOIN TeamPlayer tp ON tp.PlayerID = p.PlayerID JOIN Team t ON t.TeamID = tp.TeamID
    LEFT JOIN ScoutEvals s ON s.PlayerID = p.PlayerID AND s.ScoutID = t.ScoutID
    JOIN PlayerAccum a ON a.PlayerID = p.PlayerID AND a.YearNumber = (SELECT MAX(YearNumber) FROM PlayerAccum WHERE
    PlayerID = p.PlayerID) WHERE tp.TeamID = 1`).map((r) => r.map((v, i) => i > 0 && Number(v) > 0 ? '+' + v : v));
  assert.ok(ratings.length > 0);
  const changes = await report.locator('#DivBodyBatter tr[ItemData]').evaluateAll((trs) => trs.map((tr) => {
    const c = [...tr.children].map((td) => td.textContent.trim());
    return [tr.getAttribute('ItemData'), c[2], c[5], c[8]];
  }));
  assert.deepEqual(changes.sort(), ratings.sort());
}

// The home page before the first game of a season that follows a played
// one shows the user how his club's ratings moved, once.
test('the home page opens the ratings changes before the new season', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 90000}, async () => {
  const shot = screenshots('preseason');
  const preseason = path.join(path.dirname(file), 'Preseason.kva');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Preseason.kva');
  await page.locator('#StatusDiv', {hasText: 'Teams are making pre-season roster moves.'}).waitFor();
  const report = page.locator('.cv-window', {has: page.locator('#DivBodyBatter')});
  await checkRatingsChanges(report, preseason);
  assert.equal(await report.locator('.cv-titlebar').innerText(), 'Ratings Changes');
  assert.equal(await report.locator('#Caption1').textContent(), '');
  assert.equal(await report.locator('#Verbiage').textContent(), '');
  await shot(page, 'ratings-changes');
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});
  // Back on the home page: not again.
  await page.click('#Stats');
  await page.locator('#BattingLeaderDetails').waitFor();
  await page.click('#MainMenu');
  await page.locator('#StatusDiv', {hasText: 'Teams are making pre-season roster moves.'}).waitFor();
  await page.waitForTimeout(1000);
  assert.equal(await report.count(), 0);
  await shot(page, 'home-again');
  assert.deepEqual(problems, []);
  await context.close();
});

// Last: it leaves the roster editor over the page.
test('the club\'s reports: disabled list, ratings changes, draft history', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 90000}, async () => {
  const shot = screenshots('dl-report');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Rolled.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  const report = page.locator('.cv-window', {has: page.locator('#DivBodyBatter')});
  await page.click('#showRatingsChangeReport');
  await checkRatingsChanges(report, file);
  await shot(page, 'ratings-changes');
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});

  // The club's own picks of the amateur draft.
  await page.click('#TeamAmmyRep');
  await report.locator('#DivHeadBatter').waitFor();
  const picks = rows(file, 'SELECT PlayerID FROM Transactions WHERE TransactionType = 11 AND SourceTeamID = 1 ORDER BY Sequence');
  await report.locator('#DivBodyBatter tr[ItemData]').nth(picks.length - 1).waitFor();
  assert.deepEqual(await report.locator('#DivBodyBatter tr[ItemData]').evaluateAll((trs) =>
    trs.map((tr) => [tr.getAttribute('ItemData')])), picks);
  assert.equal(await report.locator('#DivHeadBatter td').count() >= 6, true);
  await shot(page, 'club-draft-history');
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});

  // The disabled list, from the roster editor.
  await page.click('#ModRoster');
  await page.locator('#MajorBatterGridModBody tr[BatterGrid]').first().waitFor();
  await page.click('#mod_DLReport');
  await report.locator('#DivHeadBatter').waitFor();
  const expected = rows(file, `SELECT d.PlayerID, d.OriginalDays, d.DaysRemaining, p.InjurySeverity FROM DisabledList d
    JOIN Player p ON p.PlayerID = d.PlayerID WHERE d.TeamID = 1 ORDER BY d.DaysRemaining, d.PlayerID`);
  assert.ok(expected.length > 0, 'the fixture put players of club 1 on the list');
  await report.locator('#DivBodyBatter tr[ItemData]').nth(expected.length - 1).waitFor();
  const shown = await report.locator('#DivBodyBatter tr[ItemData]').evaluateAll((trs) => trs.map((tr) => {
    const c = [...tr.children].map((td) => td.textContent.trim());
    return [tr.getAttribute('ItemData'), c[1], c[2], c[4]];
  }));
  assert.deepEqual(shown.sort(), expected.sort());
  assert.equal(await report.locator('#Caption1').innerText(),
    sql(file, 'SELECT TeamName FROM Team WHERE TeamID = 1') + ' - Disabled List Report');
  await shot(page, 'club-disabled-list');
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});

  assert.deepEqual(problems, []);
  await context.close();
});
