// The team page and its roster editor in the browser, on fixture
// associations (home_fixture: 16 clubs, three weeks played, club 1 the
// user's): the sections, the grids and counters, editing the lineups and
// the staff (checked in the association file), the automatic-lineup
// prompt, the minor-league roster window, finances on, the auto-fill of a
// short club, and the editor that may not be left while the roster must be
// repaired; and a window's closing click, which never reaches the editor
// beneath it.
//
// The program runs as roster_check_host: the program itself, with the
// checks before play run when the test writes HOME/check-rosters (the page
// that runs them in the program comes later).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, sql, sqlValue, startWithHome, waitUntil, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const host = process.env.CORVANE_ROSTER_CHECK_HOST;
let session;
let kva;

const one = sqlValue;

before(async () => {
  if (!fixtureTool || !host) return;
  process.env.CORVANE_PROGRAM = host;
  session = await startWithHome(async (home) => {
    kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    const season = path.join(kva, 'Base.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', season, '--state', '8', '--through', '4/20'], {stdio: ['ignore', 'ignore', 'inherit']});
    // Finances off; club 2 one player short; a bench hint on a lineup
    // batter and a usage hint on a reliever of club 1.
    const roster = path.join(kva, 'Roster.kva');
    await fs.copyFile(season, roster);
    execFileSync('sqlite3', [roster, `UPDATE World SET Finances = 0;
      DELETE FROM TeamPlayer WHERE PlayerID = (SELECT TeamPlayer.PlayerID FROM TeamPlayer JOIN Player
        ON Player.PlayerID = TeamPlayer.PlayerID WHERE TeamID = 2 AND PlayLevel <> 2 AND Disabled = 0 LIMIT 1);
      INSERT INTO AIHints (PlayerID, TeamID, HintType) SELECT PlayerID, 1, 6 FROM LineupPlayer
        WHERE LineupID = (SELECT LineUpID FROM LineUp WHERE TeamID = 1 AND Type = 1 AND PlayLevel = 2) AND BattingPos = 2;
      INSERT INTO AIHints (PlayerID, TeamID, HintType) SELECT PlayerID, 1, 7 FROM PitchingStaffRoles
        WHERE TeamID = 1 AND PlayLevel = 2 AND Role = 2 AND Depth = 1;
      UPDATE PitchingStaffRoles SET Depth = Depth * 2 WHERE TeamID = 1 AND PlayLevel = 2 AND Role = 2;`]);
    await fs.copyFile(season, path.join(kva, 'Prompt.kva'));
    await fs.copyFile(season, path.join(kva, 'Close.kva'));
    await fs.copyFile(season, path.join(kva, 'Keys.kva'));
    // A database that refuses the ninth batter of any lineup written.
    const refuse = path.join(kva, 'Refuse.kva');
    await fs.copyFile(season, refuse);
    execFileSync('sqlite3', [refuse, `CREATE TRIGGER RefuseNinth BEFORE INSERT ON LineupPlayer
      WHEN NEW.BattingPos = 9 BEGIN SELECT RAISE(ABORT, 'refused'); END;`]);
    const money = path.join(kva, 'Money.kva');
    await fs.copyFile(season, money);
    execFileSync('sqlite3', [money, 'UPDATE World SET Finances = -1;']);
    // The user's club one player short of its organisation.
    const fix = path.join(kva, 'Fix.kva');
    await fs.copyFile(season, fix);
    execFileSync('sqlite3', [fix, `DELETE FROM TeamPlayer WHERE PlayerID = (SELECT TeamPlayer.PlayerID FROM TeamPlayer
      JOIN Player ON Player.PlayerID = TeamPlayer.PlayerID WHERE TeamID = 1 AND PlayLevel <> 2 AND Disabled = 0 LIMIT 1);`]);
    // The user's club one player short, finances on: for the auto-fill.
    const fill = path.join(kva, 'Fill.kva');
    await fs.copyFile(money, fill);
    execFileSync('sqlite3', [fill, `DELETE FROM TeamPlayer WHERE PlayerID = (SELECT TeamPlayer.PlayerID FROM TeamPlayer
      JOIN Player ON Player.PlayerID = TeamPlayer.PlayerID WHERE TeamID = 1 AND PlayLevel <> 2 AND Disabled = 0 LIMIT 1);`]);
    // The user's short list: a minor leaguer of his own and two players of club 2.
    const stats = path.join(kva, 'Stats.kva');
    await fs.copyFile(season, stats);
    execFileSync('sqlite3', [stats, `INSERT INTO ShortList (PlayerID, TeamID)
        SELECT Player.PlayerID, 1 FROM Player JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID
        WHERE TeamID = 1 AND PlayLevel <> 2 AND PrimaryPos <> 1 ORDER BY Player.PlayerID LIMIT 1;
      INSERT INTO ShortList (PlayerID, TeamID)
        SELECT Player.PlayerID, 1 FROM Player JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID
        WHERE TeamID = 2 AND PlayLevel = 2 AND PrimaryPos <> 1 ORDER BY Player.PlayerID LIMIT 1;
      INSERT INTO ShortList (PlayerID, TeamID)
        SELECT Player.PlayerID, 1 FROM Player JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID
        WHERE TeamID = 2 AND PlayLevel = 2 AND PrimaryPos = 1 ORDER BY Player.PlayerID LIMIT 1;`]);
    await fs.rm(season);
  });
});

after(async () => {
  if (session) await session.stop();
});

// A message window: its text, then the answer clicked.
async function answer(page, button, pattern) {
  const message = page.locator('.cv-window #Message');
  await message.waitFor();
  const text = await message.innerText();
  if (pattern) assert.match(text, pattern);
  await page.locator('.cv-window #' + button).click();
  await message.waitFor({state: 'detached'});
  return text;
}

const attr = (page, id, name) => page.locator('#' + id).getAttribute(name);
const slotPlayer = async (page, id) => Number(await attr(page, id, 'PlayerID'));

function lineups(file, team) {
  const rows = sql(file, `SELECT LineUp.LineUpID, Type, BattingPos, PlayerID, FieldingPos FROM LineUp
    LEFT JOIN LineupPlayer ON LineupPlayer.LineupID = LineUp.LineUpID WHERE TeamID = ${team} AND PlayLevel = 2
    ORDER BY Type, BattingPos`);
  const out = {1: {id: null, slots: {}}, 2: {id: null, slots: {}}};
  for (const [id, type, pos, player, field] of rows) {
    out[type].id = id;
    if (pos) out[type].slots[pos] = [player, field];
  }
  return out;
}

function staff(file, team) {
  const out = {1: [], 2: [], 3: []};
  for (const [role, depth, player] of sql(file, `SELECT Role, Depth, PlayerID FROM PitchingStaffRoles
      WHERE TeamID = ${team} AND PlayLevel = 2 ORDER BY Role, Depth`)) {
    out[role].push([Number(depth), player]);
  }
  return out;
}

async function openEditor(page) {
  await page.click('#ModRoster');
  await page.locator('#ModAll').waitFor({state: 'visible'});
  await page.locator('#MajorBatterGridModBody tr[BatterGrid]').first().waitFor();
  await page.locator('#VsL1[PlayerID]:not([PlayerID="-1"])').waitFor();
}

async function headers(page, grid) {
  return (await page.locator('#' + grid + 'Head td, #' + grid + 'Head th').allInnerTexts()).map((t) => t.trim());
}

test('the click that closes the lineup prompt stays with it: nothing beneath is hovered or selected',
  {skip: (!fixtureTool || !host) && 'home_fixture and roster_check_host are not built'}, async () => {
  const shot = screenshots('team-prompt-close');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Close.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  await openEditor(page);
  const prompt = page.locator('.cv-window', {has: page.locator('#Both')});
  // The staff slot with a pitcher in it under the button, found with the window out of the way.
  async function slotBeneath(button) {
    const box = await prompt.locator('#' + button).boundingBox();
    const at = {x: box.x + box.width / 2, y: box.y + box.height / 2};
    const id = await page.evaluate(({x, y}) => {
      const hidden = Array.from(document.querySelectorAll('.cv-window, .cv-backdrop, .cv-dim'));
      hidden.forEach((el) => { el.style.visibility = 'hidden'; });
      const slot = document.elementFromPoint(x, y)?.closest('[role]');
      hidden.forEach((el) => { el.style.visibility = ''; });
      return slot && Number(slot.getAttribute('playerid')) > 0 ? slot.id : null;
    }, at);
    return {at, id};
  }
  const looksChosen = (id) => page.locator('#' + id).evaluate((el) =>
    el.style.backgroundColor === 'navy' || el.getAttribute('SelectState') === '1');

  // One click on "Both Lineups": the pointer stays where the button was.
  await page.click('#mod_AutoLineup');
  await prompt.waitFor();
  const {at, id} = await slotBeneath('Both');
  assert.ok(id, 'a pitcher\'s slot lies beneath the button');
  await shot(page, 'prompt');
  await page.mouse.click(at.x, at.y);
  await prompt.waitFor({state: 'detached'});
  await page.locator('#VsR1[PlayerID]:not([PlayerID="-1"])').waitFor();
  await page.waitForTimeout(700);
  assert.equal(await looksChosen(id), false, id + ' is shown as hovered or chosen');
  await shot(page, 'after-click');

  // A double click whose second press comes once the window has gone.
  await page.click('#mod_AutoLineup');
  await prompt.waitFor();
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.up();
  await prompt.waitFor({state: 'detached'});
  await page.mouse.down({clickCount: 2});
  await page.mouse.up({clickCount: 2});
  await page.waitForTimeout(700);
  assert.equal(await looksChosen(id), false, id + ' after the second press');
  // The pointer moves on its own: the page beneath hears it, and nothing was chosen.
  await page.mouse.move(at.x + 4, at.y + 1);
  await page.waitForFunction((slot) => document.getElementById(slot).style.backgroundColor === 'navy', id);
  assert.notEqual(await page.locator('#' + id).getAttribute('SelectState'), '1');
  await shot(page, 'hovered-after-move');
  // A click of its own chooses it as ever.
  await page.mouse.click(at.x + 4, at.y + 1);
  await page.waitForFunction((slot) => document.getElementById(slot).getAttribute('SelectState') === '1', id);
  await shot(page, 'chosen');
  await page.mouse.click(at.x + 4, at.y + 1);
  await page.waitForFunction((slot) => document.getElementById(slot).getAttribute('SelectState') !== '1', id);
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

// The grid's rows: item data and the shown text of the given cells.
const gridRows = (page, grid, cells) => page.locator(`#${grid}Body tr[ItemData]`).evaluateAll((trs, cells) =>
  trs.map((tr) => [tr.getAttribute('ItemData'), ...cells.map((c) => tr.children[c].textContent.trim())]), cells);
const ids = (list) => list.map((r) => r[0]).sort();

// The hot keys to the user's club from the home page: Ctrl+M opens its
// roster editor, Ctrl+I its injuries (the disabled list's report), Ctrl+U
// its manager's tendencies, which he sets there.
test('the team hot keys open the roster editor, the injuries and the manager\'s tendencies', {skip: (!fixtureTool || !host) &&
    'home_fixture and roster_check_host are not built'}, async () => {
  const shot = screenshots('team-keys');
  const file = path.join(kva, 'Keys.kva');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Keys.kva');
  const home = async () => {
    await page.keyboard.press('Control+H');
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
  };

  await page.keyboard.press('Control+M');
  await page.locator('#ModAll').waitFor({state: 'visible'});
  await page.locator('#MajorBatterGridModBody tr[BatterGrid]').first().waitFor();
  await shot(page, 'ctrl-m');
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});
  await home();

  await page.keyboard.press('Control+I');
  const report = page.locator('.cv-window', {has: page.locator('#DivHeadBatter')});
  await report.waitFor();
  assert.equal(await report.locator('#Caption1').innerText(),
    one(file, 'SELECT TeamName FROM Team WHERE TeamID = 1') + ' - Disabled List Report');
  await shot(page, 'ctrl-i');
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});
  await page.locator('#TeamTitle').waitFor();
  await home();

  // Ctrl+U: the manager's tendencies, which the user sets for his club.
  await page.keyboard.press('Control+U');
  await page.locator('#SectionManager').waitFor({state: 'visible'});
  assert.equal(await page.locator('#SectionInfo').isVisible(), false);
  const steal = page.locator('#SectionManager select#mgr_autoSteal');
  assert.equal(await steal.inputValue(), one(file, 'SELECT mgr_autoSteal FROM Team WHERE TeamID = 1'));
  assert.equal(await page.locator('#SectionManager select').count(), 10);
  const wanted = (await steal.inputValue()) === '5' ? '1' : '5';
  await steal.selectOption(wanted);
  await waitUntil(() => one(file, 'SELECT mgr_autoSteal FROM Team WHERE TeamID = 1') === wanted, 10000);
  await shot(page, 'ctrl-u');

  // Another club's are the computer's: shown, not offered.
  await page.click('#Standings');
  await page.locator('#StandingsContainer [TeamLink][TeamID="2"]').first().click();
  await page.locator('#TeamTitle').filter({hasText: one(file, 'SELECT TeamName FROM Team WHERE TeamID = 2')}).waitFor();
  await page.click('#TeamManager');
  await page.locator('#SectionManager').waitFor({state: 'visible'});
  assert.equal(await page.locator('#SectionManager select').count(), 0);
  assert.match(await page.locator('#TeamManagerList').innerText(),
    new RegExp('Steals\\s+' + one(file, 'SELECT mgr_autoSteal FROM Team WHERE TeamID = 2')));
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

test('the statistics section and the short list use the statistics page\'s grids', {skip: (!fixtureTool || !host) &&
    'home_fixture and roster_check_host are not built'}, async () => {
  const shot = screenshots('team-stats');
  const file = path.join(kva, 'Stats.kva');
  const batters = sql(file, `SELECT Player.PlayerID, LastName, B_HR, RBI FROM Player JOIN TeamPlayer
    ON TeamPlayer.PlayerID = Player.PlayerID WHERE TeamID = 1 AND PlayLevel = 2`);
  const pitchers = sql(file, `SELECT Player.PlayerID, LastName, Wins, P_K FROM Player JOIN TeamPlayer
    ON TeamPlayer.PlayerID = Player.PlayerID WHERE TeamID = 1 AND PlayLevel = 2 AND PrimaryPos = 1 AND OutsPitched > 0`);
  const listed = sql(file, `SELECT ShortList.PlayerID, PrimaryPos, PlayLevel FROM ShortList JOIN Player
    ON Player.PlayerID = ShortList.PlayerID WHERE TeamID = 1`);
  assert.equal(listed.length, 3);
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Stats.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});

  // The club's lines, with the figures of the file; the name as the
  // statistics page writes it (last name, position).
  await page.click('#TeamStats');
  await page.locator('#SectionStats').waitFor({state: 'visible'});
  await page.locator('#TeamBatterGridBody tr[ItemData]').nth(batters.length - 1).waitFor();
  const shownBatters = await gridRows(page, 'TeamBatterGrid', [0, 6, 7]);
  assert.deepEqual(ids(shownBatters), ids(batters));
  for (const [id, last, hr, rbi] of batters) {
    const row = shownBatters.find((r) => r[0] === id);
    assert.ok(row[1].startsWith(last), row[1]);
    assert.deepEqual(row.slice(2), [String(Number(hr) || 0), String(Number(rbi) || 0)]);
  }
  const shownPitchers = await gridRows(page, 'TeamPitcherGrid', [0, 2, 10]);
  assert.deepEqual(ids(shownPitchers), ids(pitchers));
  for (const [id, last, wins, k] of pitchers) {
    assert.deepEqual(shownPitchers.find((r) => r[0] === id).slice(1), [last, String(Number(wins) || 0),
      String(Number(k) || 0)]);
  }
  assert.match(await page.locator('#StatsCaption').innerText(), /Statistics$/);

  // A heading sorts the club's grid as it sorts the league's: numbers as numbers.
  const hr = page.locator('#TeamBatterGridHead td[id^=COL_]', {hasText: /^HR$/}).first();
  await hr.click();
  await page.waitForFunction(() => document.querySelector('#TeamBatterGridHead td[SortDir]:not([SortDir=""])'));
  const sorted = (await gridRows(page, 'TeamBatterGrid', [6])).map((r) => Number(r[1]));
  const order = [...sorted].sort((a, b) => a - b);
  assert.ok(sorted.join() === order.join() || sorted.join() === order.reverse().join(), sorted.join());
  await shot(page, 'statistics');

  // A name opens the player window, and Next walks the grid's rows.
  const first = (await gridRows(page, 'TeamBatterGrid', []))[0][0];
  await page.locator(`#TeamBatterGridBody tr[ItemData="${first}"] [PlayerLink]`).click();
  const playerWindow = page.locator('.cv-window', {has: page.locator('#PlayerPage')});
  await playerWindow.waitFor();
  await playerWindow.locator('#pdClose').click();
  await playerWindow.waitFor({state: 'detached'});

  // The short list: his own minor leaguer in red on his minor line, and
  // the players he watches elsewhere.
  await page.click('#TeamShortList');
  await page.locator('#StatsCaption', {hasText: 'Short List'}).waitFor();
  await page.locator('#TeamPitcherGridBody tr[ItemData]').first().waitFor();
  assert.deepEqual(ids(await gridRows(page, 'TeamBatterGrid', [])),
    ids(listed.filter((r) => r[1] !== '1')));
  assert.deepEqual(ids(await gridRows(page, 'TeamPitcherGrid', [])), ids(listed.filter((r) => r[1] === '1')));
  const minor = listed.find((r) => r[2] !== '2')[0];
  assert.equal(await page.locator(`#TeamBatterGridBody tr[ItemData="${minor}"] [PlayerLink]`)
    .evaluate((el) => el.style.color), 'red');
  await shot(page, 'short-list');

  assert.deepEqual(problems, []);
  await context.close();
});

test('team page, roster editor, lineup prompt and minor leagues', {skip: (!fixtureTool || !host) &&
    'home_fixture and roster_check_host are not built'}, async () => {
  const shot = screenshots('team');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  try {
    await steps(page, shot, problems);
  } catch (err) {
    await shot(page, 'failure');
    throw err;
  }
  await context.close();
});

// The program keeps an open association to itself: the test reads a file
// only while it is closed (before it is opened, or after another was).
async function steps(page, shot, problems) {
  const file = path.join(kva, 'Roster.kva');
  const size = Number(one(file, 'SELECT RosterSize FROM World'));
  const before = lineups(file, 1);
  const staffBefore = staff(file, 1);
  const hinted = before[1].slots[2][0];
  const reliever = staffBefore[2][0][1];
  assert.equal(one(file, `SELECT COUNT(*) FROM AIHints WHERE PlayerID = ${hinted} AND HintType = 6`), '1');
  // A healthy one: a disabled player stays out of the editor's grids.
  const promoted = one(file, `SELECT Player.PlayerID FROM Player JOIN TeamPlayer ON TeamPlayer.PlayerID =
    Player.PlayerID WHERE TeamID = 1 AND PlayLevel = 1 AND PrimaryPos = 1 AND Disabled = 0 LIMIT 1`);
  const teamName = one(file, "SELECT TeamName || ' ' || NickName FROM Team WHERE TeamID = 1");
  const otherName = one(file, 'SELECT TeamName FROM Team WHERE TeamID = 2');
  // A lineup slot's name as the slot writes it, initial and last name.
  const slotName = (id) => one(file, `SELECT substr(FirstName, 1, 1) || '.' || LastName FROM Player WHERE PlayerID = ${id}`);
  const names = {third: slotName(before[1].slots[3][0]), fifth: slotName(before[1].slots[5][0])};
  // The statistics follow the name: at once in a slot filled from the file,
  // two blanks further on in a slot an edit has drawn.
  const gapAfter = async (id, name) => {
    const html = await page.locator('#' + id).innerHTML();
    const at = html.indexOf(name + '&nbsp;');
    assert.ok(at >= 0, id + ': ' + html);
    return html.slice(at + name.length).match(/^(&nbsp;)*/)[0].length / 6;
  };

  // The home page's quick link leads to the club's page, which opens on its information.
  await openAssociation(page, 'Roster.kva');
  assert.equal(await page.locator('#MyTeamTitle [TeamLink]').count(), 1);
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  await page.locator('#TeamRoster tr').nth(25).waitFor();
  assert.equal(await page.locator('#TeamTitle').innerText(), teamName);
  await shot(page, 'info');
  await page.click('#TeamLineups');
  await page.locator('#SectionLineups').waitFor({state: 'visible'});
  assert.equal(await page.locator('#TeamLineup1 tr').count(), 1 + 9);
  await shot(page, 'lineups');
  await page.click('#TeamStaff');
  await page.locator('#SectionStaff').waitFor({state: 'visible'});
  await page.locator('#TeamStaffList .next-mark').waitFor();
  await shot(page, 'staff');

  // A batter's usage hints from his pop-up menu: lock him on the roster.
  await page.click('#TeamInfo');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  const lockedLink = page.locator(`#TeamRoster span[PlayerID="${hinted}"]`).first();
  await lockedLink.click({button: 'right'});
  await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Player Usage Settings...'}).click();
  const hintsWindow = page.locator('.cv-window', {has: page.locator('#chkRosterLock')});
  await hintsWindow.waitFor();
  assert.match(await hintsWindow.locator('#Caption').innerText(), /^Player usage hints - /);
  assert.equal(await hintsWindow.locator('#chkBench').isDisabled(), true);
  assert.equal(await hintsWindow.locator('#chkLineup').isDisabled(), false);
  assert.equal(await hintsWindow.locator('#chkRotationLock').isDisabled(), true);
  await hintsWindow.locator('#chkRosterLock').check();
  await hintsWindow.locator('#cmbStealFreq').selectOption({label: 'NEVER Steal'});
  await shot(page, 'usage-hints');
  await hintsWindow.locator('#Command1_0').click();
  await hintsWindow.waitFor({state: 'detached'});

  // The roster section: both grids without salary and years, the counters.
  await openEditor(page);
  await page.locator('#MajorPitcherGridModBody tr[PitcherGrid]').first().waitFor();
  for (const grid of ['MajorBatterGridMod', 'MajorPitcherGridMod']) {
    const names = await headers(page, grid);
    assert.ok(names.includes('Name') && names.includes('POT'), names.join(','));
    assert.ok(!names.includes('Salary') && !names.includes('Yrs'), grid + ': ' + names.join(','));
  }
  assert.equal(await page.locator('#totFinances').innerText(), 'n/a');
  assert.equal(Number(await page.locator('#totRosterPlayers').innerText()), size);
  assert.equal(await page.locator('#totRosterPlayers').evaluate((e) => getComputedStyle(e).color), 'rgb(0, 0, 255)');
  assert.equal(Number(await page.locator('#totMajPlayers').innerText()), 25);
  await shot(page, 'roster');

  assert.equal(await gapAfter('VsL3', names.third), 1);
  // Two batters of the lineup against left-handers swap places.
  const [second, fifth] = [await slotPlayer(page, 'VsL2'), await slotPlayer(page, 'VsL5')];
  assert.deepEqual([String(second), String(fifth)], [before[1].slots[2][0], before[1].slots[5][0]]);
  await page.click('#VsL2');
  await page.locator('#def_2').waitFor({state: 'visible'});
  await page.click('#VsL5');
  await page.locator(`#VsL2[PlayerID="${fifth}"]`).waitFor();
  await page.locator(`#VsL5[PlayerID="${second}"]`).waitFor();
  await page.locator('#def_2').waitFor({state: 'hidden'});
  assert.equal(await gapAfter('VsL2', names.fifth), 3);

  // A position change trades positions with the teammate who held it.
  const [third, fourth] = [before[1].slots[3], before[1].slots[4]];
  await page.click('#VsL3');
  await page.click('#def_' + fourth[1]);
  await page.locator(`#VsL3[DefPos="${fourth[1]}"]`).waitFor();
  await page.locator(`#VsL4[DefPos="${third[1]}"]`).waitFor();
  // Only the position is written again.
  assert.equal(await gapAfter('VsL3', names.third), 1);
  assert.equal((await page.locator('#VsL3 .slot-pos').textContent()).trim(),
    ['', 'P', 'C', '1B', '2B', '3B', 'SS', 'LF', 'CF', 'RF', 'DH'][Number(fourth[1])]);

  // The closer goes to an empty bullpen slot, then the third starter to the closer's slot.
  assert.equal(staffBefore[1].length, 5);
  const emptyMid = 'mid_' + (staffBefore[2].length + 1);
  const closer = await slotPlayer(page, 'closer');
  await page.click('#closer');
  await page.click('#' + emptyMid);
  await page.locator('#closer[PlayerID="0"]').waitFor();
  const starter3 = await slotPlayer(page, 'starter_3');
  await page.click('#starter_3');
  await page.click('#closer');
  await page.locator(`#closer[PlayerID="${starter3}"]`).waitFor();
  await page.locator('#starter_5[PlayerID="0"]').waitFor();
  const starters = staffBefore[1].map(([, p]) => p).filter((p) => p !== String(starter3));
  assert.equal(await slotPlayer(page, 'starter_3'), Number(starters[2]));
  await shot(page, 'edited');

  // The minor-league window: a pitcher promoted joins the bullpen.
  await page.click('#ShowMinors2');
  const minors = page.locator('.cv-window', {has: page.locator('#cmdMajors')});
  await minors.waitFor();
  assert.match(await minors.innerText(), /Manage Minor League Rosters/);
  const aaaPitcher = minors.locator(`#grdPitchers0Box tr[PlayerID="${promoted}"]`);
  await aaaPitcher.waitFor();
  assert.equal(await minors.locator('#cmdMajors').isDisabled(), true);
  await aaaPitcher.locator('td').nth(1).click();
  await minors.locator('#cmdMajors:not([disabled])').waitFor();
  assert.equal(await minors.locator('#cmdTripleA').isDisabled(), true);
  assert.equal(await minors.locator('#cmdDoubleA').isDisabled(), false);
  await shot(page, 'minors-selected');
  await minors.locator('#cmdMajors').click();
  await answer(page, 'YesSelect', /Are you sure you want to promote .* to the major league roster\?/);
  await minors.locator(`tr[PlayerID="${promoted}"]`).waitFor({state: 'detached'});
  assert.equal(await minors.locator('#cmdMajors').isDisabled(), true);

  // A header sorts ascending, descending, ascending.
  const ages = () => minors.locator('#grdPlayers0Body tr[PlayerID]').evaluateAll((rows) =>
    rows.map((r) => Number(r.cells[1].innerText)));
  const inOrder = (list, up) => list.every((v, i) => i === 0 || (up ? list[i - 1] <= v : list[i - 1] >= v));
  for (const up of [true, false, true]) {
    await minors.locator('#COL_grdPlayers0Head_2').click();
    await page.waitForFunction(([u]) => {
      const rows = [...document.querySelectorAll('#grdPlayers0Body tr[PlayerID]')].map((r) => Number(r.cells[1].innerText));
      const sorted = rows.every((v, i) => i === 0 || (u ? rows[i - 1] <= v : rows[i - 1] >= v));
      const head = document.getElementById('COL_grdPlayers0Head_2');
      return rows.length > 1 && sorted && head && head.getAttribute('SortDir') === (u ? 'ASC' : 'DESC');
    }, [up]);
    const list = await ages();
    assert.ok(inOrder(list, up) && (new Set(list).size === 1 || !inOrder(list, !up)), list.join(','));
  }
  await shot(page, 'minors-sorted');
  // Escape closes it; the editor shows the promoted pitcher and counts him.
  await page.keyboard.press('Escape');
  await minors.waitFor({state: 'detached'});
  await page.locator(`#MajorPitcherGridModBody tr[PlayerID="${promoted}"]`).waitFor({state: 'attached'});
  assert.equal(Number(await page.locator('#totMajPlayers').innerText()), 26);

  // Closing leaves the editor for the club's information, with the team
  // chooser the editor hid.
  assert.equal(await page.locator('#teamsCombo').isVisible(), false);
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  await page.locator('#teamsCombo').waitFor({state: 'visible'});

  // Another club one player short: its total in red.
  await page.click('#Standings');
  await page.locator('#StandingsContainer [TeamLink][TeamID="2"]').first().click();
  await page.locator('#TeamTitle').filter({hasText: otherName}).waitFor();
  await openEditor(page);
  assert.equal(Number(await page.locator('#totRosterPlayers').innerText()), size - 1);
  assert.equal(await page.locator('#totRosterPlayers').evaluate((e) => getComputedStyle(e).color), 'rgb(255, 0, 0)');
  await shot(page, 'other-club');
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});

  // Finances on: salary and years are shown, and the free money.
  await openAssociation(page, 'Money.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  await openEditor(page);
  for (const grid of ['MajorBatterGridMod', 'MajorPitcherGridMod']) {
    const names = await headers(page, grid);
    assert.ok(names.includes('Salary') && names.includes('Yrs'), grid + ': ' + names.join(','));
  }
  assert.notEqual(await page.locator('#totFinances').innerText(), 'n/a');
  const narrow = await page.locator('#modAll_RosterBatMajor').evaluate((e) => e.offsetWidth);
  await page.click('#expandHitters');
  await page.waitForFunction(() => document.getElementById('modAll_RosterBatMajor').offsetWidth >= 990);
  await shot(page, 'finances-expanded');
  await page.click('#expandHitters');
  await page.waitForFunction((width) => document.getElementById('modAll_RosterBatMajor').offsetWidth === width, narrow);
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});

  // Roster.kva is closed now: what the edits saved.
  const after = lineups(file, 1);
  assert.notEqual(after[1].id, before[1].id);
  assert.notEqual(after[2].id, before[2].id);
  assert.deepEqual(after[1].slots[2], before[1].slots[5]);
  assert.deepEqual(after[1].slots[5], before[1].slots[2]);
  assert.deepEqual(after[1].slots[3], [third[0], fourth[1]]);
  assert.deepEqual(after[1].slots[4], [fourth[0], third[1]]);
  assert.deepEqual(after[2].slots, before[2].slots);
  // A batter saved in a lineup loses his bench hint; a reliever keeps his.
  assert.equal(one(file, `SELECT COUNT(*) FROM AIHints WHERE PlayerID = ${hinted} AND HintType = 6`), '0');
  assert.equal(one(file, `SELECT COUNT(*) FROM AIHints WHERE PlayerID = ${reliever} AND HintType = 7`), '1');
  // The rotation closed its gap; the closer is the former third starter;
  // the bullpen is numbered without gaps, the promoted pitcher last.
  const staffAfter = staff(file, 1);
  assert.deepEqual(staffAfter[1], starters.map((p, i) => [i + 1, p]));
  assert.deepEqual(staffAfter[3], [[1, String(starter3)]]);
  assert.deepEqual(staffAfter[2].map(([d]) => d), staffAfter[2].map((_, i) => i + 1));
  assert.ok(staffAfter[2].some(([, p]) => p === String(closer)));
  assert.deepEqual(staffAfter[2][staffAfter[2].length - 1], [staffAfter[2].length, promoted]);
  assert.equal(one(file, `SELECT PlayLevel FROM Player WHERE PlayerID = ${promoted}`), '2');

  // The automatic-lineup prompt: Escape does nothing; each answer rebuilds
  // what it names (read with the association closed again each time).
  const promptFile = path.join(kva, 'Prompt.kva');
  const prompt = page.locator('.cv-window', {has: page.locator('#Both')});
  // Cancel, then the lineup against right-handers in the same visit.
  for (const [buttons, expected] of [[['Cancel', 'VsR'], [false, true]], [['VsL'], [true, false]],
    [['Both'], [true, true]]]) {
    const was = lineups(promptFile, 1);
    await openAssociation(page, 'Prompt.kva');
    await page.click('#MyTeam');
    await page.locator('#SectionInfo').waitFor({state: 'visible'});
    await openEditor(page);
    for (const button of buttons) {
      await page.click('#mod_AutoLineup');
      await prompt.waitFor();
      if (button === 'Cancel') {
        await page.keyboard.press('Escape');
        await page.waitForTimeout(300);
        assert.equal(await prompt.count(), 1);
        await shot(page, 'lineup-prompt');
      }
      await prompt.locator('#' + button).click();
      await prompt.waitFor({state: 'detached'});
      await page.locator('#VsR1[PlayerID]:not([PlayerID="-1"])').waitFor();
    }
    await page.click('#mod_Close');
    await page.locator('#ModAll').waitFor({state: 'hidden'});
    await openAssociation(page, 'Money.kva');
    const is = lineups(promptFile, 1);
    assert.deepEqual([was[1].id !== is[1].id, was[2].id !== is[2].id], expected, buttons.join(' then '));
  }

  // Auto fill: one player short, the computer signs one and places every
  // man; then the organisation is full and nobody more is signed.
  const fillFile = path.join(kva, 'Fill.kva');
  const signedBefore = Number(one(fillFile, 'SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4 AND SourceTeamID = 1'));
  await openAssociation(page, 'Fill.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  await openEditor(page);
  assert.equal(Number(await page.locator('#totRosterPlayers').innerText()), size - 1);
  await page.click('#auto_fill');
  await answer(page, 'YesSelect',
    /^Are you sure you want the computer to automatically sign players until the roster is filled\?/);
  await page.waitForFunction((n) => Number(document.getElementById('totRosterPlayers').innerText) === n, size);
  assert.equal(Number(await page.locator('#totMajPlayers').innerText()), 25);
  await shot(page, 'auto-fill');
  // The question's window then holds the message.
  const message = page.locator('.cv-window #Message');
  await page.click('#auto_fill');
  await message.filter({hasText: 'Are you sure you want the computer'}).waitFor();
  await page.locator('.cv-window #YesSelect').click();
  await message.filter({hasText: 'This roster is fully stocked.'}).waitFor();
  await page.locator('.cv-window #OKSelect').click();
  await message.waitFor({state: 'detached'});
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});

  // A save the database refuses changes nothing, and the page shows what is stored.
  const refuseFile = path.join(kva, 'Refuse.kva');
  const stored = lineups(refuseFile, 1);
  await openAssociation(page, 'Refuse.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  await openEditor(page);
  await page.click('#VsL1');
  await page.click('#VsL2');
  await answer(page, 'OKSelect', /^The changes could not be saved/);
  await page.locator(`#VsL1[PlayerID="${stored[1].slots[1][0]}"]`).waitFor();
  await page.locator(`#VsL2[PlayerID="${stored[1].slots[2][0]}"]`).waitFor();
  await page.click('#mod_Close');
  await page.locator('#ModAll').waitFor({state: 'hidden'});

  // A roster the user must repair: the check opens the editor at once, and
  // it may not be left until the roster is valid.
  await openAssociation(page, 'Fix.kva');
  await fs.writeFile(path.join(session.home, 'check-rosters'), '');
  await answer(page, 'OKSelect', /In order to continue .* must have exactly/);
  await page.locator('#ModAll').waitFor({state: 'visible'});
  await page.locator('#VsL1[PlayerID]:not([PlayerID="-1"])').waitFor();
  await page.click('#mod_Close');
  await answer(page, 'OKSelect', /^Invalid Roster\.\s+You must have exactly 25 players on the major league roster/);
  assert.equal(await page.locator('#ModAll').isVisible(), true);
  await shot(page, 'roster-fix');
  // Refuse.kva and Fill.kva are closed now.
  assert.deepEqual(lineups(refuseFile, 1), stored);
  assert.equal(Number(one(fillFile, 'SELECT COUNT(*) FROM Transactions WHERE TransactionType = 4 AND SourceTeamID = 1')),
    signedBefore + 1);
  // The usage hints written on OK (Roster.kva is closed too).
  assert.deepEqual(sql(file, `SELECT HintType, HintValueNumeric, HintValueBoolean FROM AIHints
    WHERE PlayerID = ${hinted} AND HintType IN (11, 16) ORDER BY HintType`).map((r) => [r[0], r[0] === '11' ? r[1] : r[2] !== '0']),
  [['11', '3'], ['16', true]]);

  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
}
