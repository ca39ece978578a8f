// The small dialogs on the user's road through a season (home_fixture: 16
// clubs, club 1 the user's, played through 20 April): "Auto Play Options"
// before a run of days, whose Cancel plays nothing and whose "return from
// the disabled list" condition stops a month's run on the day one of the
// user's men may come back; and "Select Rotation Size" in the roster
// editor, whose four-man rotation is the one the next week's games start;
// then the editor's "Sign Free Agent" and "Ask the Scout".
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessages} from './messages.mjs';
import {followRoads, pageState} from './roads.mjs';
import {openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
// The user's man on the disabled list since 18 April for a stint of 12 days.
const PLACED = '2019-04-18';
const STINT = 12;
let session;
let file;
let hurt;

const dayNumber = (m, d) => m * 100 + d;
function lastPlayed() {
  const [m, d] = sql(file, `SELECT GameMonth, GameDay FROM Games WHERE Completed <> 0 AND GameType = 0
    ORDER BY GameMonth DESC, GameDay DESC LIMIT 1`)[0].map(Number);
  return dayNumber(m, d);
}

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    file = path.join(kva, 'Dialogs.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', file, '--state', '8', '--through', '4/20'], {stdio: ['ignore', 'ignore', 'inherit']});
    // A healthy minor leaguer of the user's club on the disabled list, as
    // the ledger leaves one: off his level, with the stint of his placing.
    hurt = sqlValue(file, `SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID
      WHERE t.TeamID = 1 AND p.PlayLevel = 1 AND p.Disabled = 0 AND p.InjurySeverity = 0 ORDER BY p.PlayerID LIMIT 1`);
    assert.ok(hurt, 'the user\'s club has a minor leaguer');
    // He is the club's only minor leaguer on the list: the others (placed
    // without a stint, free to come back any day) are back already. A major
    // leaguer hurt by then stays on it, as the user's own to move.
    const minors = 'SELECT PlayerID FROM DisabledList WHERE TeamID = 1 AND PlayLevelWhenPutOnDL <> 2';
    sql(file, `UPDATE Player SET Disabled = 0 WHERE PlayerID IN (${minors});
      DELETE FROM DisabledList WHERE PlayerID IN (${minors});
      UPDATE Player SET PlayLevel = 0, Disabled = -1 WHERE PlayerID = ${hurt};
      INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL)
        VALUES (${hurt}, 1, 60, 60, 1);
      INSERT INTO Transactions (YearNumber, TransactionType, SourceTeamID, TargetTeamID, PlayerID, VariableDate,
        variable2) VALUES (2019, 12, 1, 1, ${hurt}, '${PLACED}', ${STINT})`);
  });
});

after(async () => {
  if (session) await session.stop();
});

test('the stop conditions before a run of days; the roster editor\'s rotation size, free-agent signing and scout',
    {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000}, async () => {
  const shot = screenshots('dialogs');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  // The test answers the stop conditions itself.
  const messages = answerMessages(page, {runOptions: false, shot, rules: [[/Are you sure you want to sign/, 'Yes']]});
  const roads = followRoads(page, messages, {shot});
  const options = page.locator('.cv-window', {has: page.locator('#chkInjury')});
  // The run over, no window open, and the page it ends on: the schedule, or
  // the user's club's page after a run the day's events stopped.
  async function waitForRunOver(endsOn = 'schedule') {
    const end = Date.now() + 120000;
    while ((await pageState(page)).at !== endsOn) {
      assert.ok(Date.now() < end, `the run did not end on the ${endsOn} page within 120 s`);
      if (!(await roads.follow())) await page.waitForTimeout(200);
    }
  }
  try {
    await page.goto(session.app.url);
    await openAssociation(page, 'Dialogs.kva', {runOptions: false});
    await page.click('#StatusDiv #ActionTodaysGames');
    await page.locator('#TodaysGames .schedGame').first().waitFor();

    // A month asks for its stop conditions first: all off on a first start.
    const start = lastPlayed();
    await page.click('#InsertMenu #SimMonth');
    await options.waitFor();
    await shot(page, 'auto-play-options');
    for (const box of ['chkInjury', 'chkDL', 'chkNoHitter', 'chkTrade', 'chkKVSN', 'chkTradeDeadline', 'chkNewPos']) {
      assert.equal(await options.locator('#' + box).isChecked(), false, box);
      assert.equal(await options.locator('#' + box).isEnabled(), true, box);
    }
    assert.match(await options.innerText(), /eligible to return from the Disabled list/);
    // Cancel: the run is abandoned before its first game.
    await options.locator('#chkInjury').check();
    await options.locator('#Command2').click();
    await options.waitFor({state: 'detached'});
    await waitForRunOver();
    assert.equal(lastPlayed(), start, 'Cancel played a game');

    // OK with the disabled-list condition: the month stops on the day the
    // user's man may come back, with the notice.
    await page.click('#InsertMenu #SimMonth');
    await options.waitFor();
    assert.equal(await options.locator('#chkInjury').isChecked(), false, 'Cancel stored a condition');
    await options.locator('#chkDL').check();
    await options.locator('#Command1').click();
    await options.waitFor({state: 'detached'});
    await messages.waitForMessage(0, 120000, /is available to return from the disabled list/);
    await waitForRunOver('team');
    await shot(page, 'stopped-by-condition');
    const club = sqlValue(file, 'SELECT NickName FROM Team WHERE TeamID = 1');
    assert.ok((await page.locator('#TeamTitle').innerText()).includes(club), 'the team page of his club, the ' + club);
    const eligible = new Date(Date.parse(PLACED + 'T00:00:00Z') + STINT * 86400000);
    const eligibleDay = dayNumber(eligible.getUTCMonth() + 1, eligible.getUTCDate());
    const stopDay = lastPlayed();
    console.log(`month from ${start}: stopped after ${stopDay}, the man eligible on ${eligibleDay}`);
    assert.ok(stopDay < dayNumber(5, 20), 'the month ran to its end');
    assert.equal(sqlValue(file, `SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND
      GameMonth * 100 + GameDay > ${stopDay}`), '0', 'games after the day of the stop');
    // The first of the user's men to come back stops the run: the fixture's
    // man, or one the month hurt and the user put on the list, back sooner.
    const notice = messages.seen.find((m) => /available to return/.test(m.text));
    const [, noticeMonth, noticeDay] = notice.text.match(/(January|February|March|April|May|June|July|August|September|October|November|December) (\d+), \d{4}/) || [];
    const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
      'November', 'December'];
    const returnDay = dayNumber(months.indexOf(noticeMonth) + 1, Number(noticeDay));
    assert.equal(stopDay, returnDay, `the run stopped after ${stopDay}, not on the day of the notice: ${notice.text}`);
    assert.ok(returnDay <= eligibleDay, `the fixture's man may return on ${eligibleDay}, the run went on to ${returnDay}`);
    if (returnDay === eligibleDay) {
      assert.ok(notice.text.includes(sqlValue(file, `SELECT FirstName || ' ' || LastName FROM Player
        WHERE PlayerID = ${hurt}`)), notice.text);
    }
    assert.match(await fs.readFile(path.join(path.dirname(path.dirname(file)), 'user.xml'), 'utf8'),
      /stopDLEligible="true"/);

    // The roster editor: a four-man rotation.
    await page.click('#MainMenu');
    await page.click('#MyTeam');
    await page.locator('#SectionInfo').waitFor();
    await page.click('#ModRoster');
    await page.locator('#ModAll').waitFor({state: 'visible'});
    await page.locator('#starter_5[PlayerID]:not([PlayerID="0"])').waitFor();
    assert.match(await page.locator('#starters').innerText(), /5 - man/);
    const rotation = [];
    for (let n = 1; n <= 5; ++n) rotation.push(await page.locator('#starter_' + n).getAttribute('PlayerID'));
    const chooser = page.locator('.cv-window', {has: page.locator('#Four')});
    await page.click('#mod_RotSize');
    await chooser.waitFor();
    await shot(page, 'rotation-size');
    // Cancel keeps the five-man rotation.
    await chooser.locator('#Cancel').click();
    await chooser.waitFor({state: 'detached'});
    assert.equal(sqlValue(file, 'SELECT RotationType FROM Team WHERE TeamID = 1'), '5');
    await page.click('#mod_RotSize');
    await chooser.waitFor();
    await chooser.locator('#Four').click();
    await chooser.waitFor({state: 'detached'});
    await page.locator('#starters').filter({hasText: '4 - man'}).waitFor();
    await shot(page, 'four-man-rotation');
    assert.equal(sqlValue(file, 'SELECT RotationType FROM Team WHERE TeamID = 1'), '4');
    assert.ok(Number(sqlValue(file, 'SELECT CurrentPitchingRotationTurn FROM Team WHERE TeamID = 1')) <= 4);
    // The fifth starter goes to the bullpen's first empty slot, as the
    // staff of a four-man rotation must have it.
    const emptySlot = page.locator('#ModAll td[PMidRelief][PlayerID="0"]').first();
    const emptyId = await emptySlot.getAttribute('id');
    await page.click('#starter_5');
    await page.click('#' + emptyId);
    await page.locator(`#${emptyId}[PlayerID="${rotation[4]}"]`).waitFor();
    await page.click('#mod_Close');
    await page.locator('#ModAll').waitFor({state: 'hidden'});
    assert.equal(sqlValue(file, `SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = 1 AND PlayLevel = 2
      AND Role = 1`), '4', 'the staff saved with four starters');

    // The next week: the club's games are started by the first four only.
    await page.click('#Schedule');
    await page.locator('#InsertMenu #SimWeek').waitFor();
    const weekFrom = lastPlayed();
    await page.click('#InsertMenu #SimWeek');
    await options.waitFor();
    await options.locator('#chkDL').uncheck();
    await options.locator('#Command1').click();
    await waitForRunOver();
    const starters = sql(file, `SELECT b.PlayerID FROM BoxPitchingDetail b JOIN BoxMaster m ON m.BoxID = b.BoxID
      JOIN Games g ON g.GamesID = m.GameID
      WHERE (g.HomeTeamID = 1 OR g.VisTeamID = 1) AND g.GameMonth * 100 + g.GameDay > ${weekFrom}
        AND b.rowid = (SELECT MIN(c.rowid) FROM BoxPitchingDetail c WHERE c.BoxID = b.BoxID
          AND c.HomeVisIndex = b.HomeVisIndex)
        AND b.PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE TeamID = 1)
      ORDER BY g.GameMonth, g.GameDay, g.GamesID`).map((r) => r[0]);
    console.log(`rotation ${rotation.join(',')}; the week's starters ${starters.join(',')}`);
    assert.ok(starters.length >= 5, 'the club played a week: ' + starters.join(','));
    assert.ok(!starters.includes(rotation[4]), 'the fifth starter started in a four-man rotation');
    assert.ok(starters.every((s) => rotation.slice(0, 4).includes(s)), 'a start outside the rotation');
    assert.equal(new Set(starters).size, 4, 'the four took turns');

    // The roster editor's "Sign Free Agent": the in-season signing view; a
    // man of the pool signed through the ledger and placed on a roster.
    await page.click('#MainMenu');
    await page.click('#MyTeam');
    await page.click('#ModRoster');
    await page.locator('#ModAll').waitFor({state: 'visible'});
    const signing = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
    await page.click('#mod_SignFreeAgent');
    await signing.waitFor();
    await signing.locator('#BatBody tr[PlayerID]').first().waitFor();
    await shot(page, 'sign-free-agent');
    const man = await signing.locator('#BatBody tr[PlayerID]').first().getAttribute('PlayerID');
    await signing.locator('#BatBody tr[PlayerID]').first().click();
    await signing.locator('#SignControls #SignYears').first().click();
    const count = messages.seen.length;
    await signing.locator('#OKSelect').click();
    const placed = await messages.waitForMessage(count, 30000, /Has been placed on the|may not|afford|roster/);
    console.log('signing: ' + placed.text);
    assert.match(placed.text, /Has been placed on the (major|minor) league roster\./);
    assert.equal(sqlValue(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${man}`), '1');
    assert.equal(sqlValue(file, `SELECT COUNT(*) FROM Transactions WHERE PlayerID = ${man} AND TransactionType = 4`), '1');
    await shot(page, 'signed');

    // "Ask the Scout" with the organisation over its size: a man to release
    // is named, and nobody is released.
    const organisation = sqlValue(file, 'SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1');
    const before = messages.seen.length;
    await page.click('#mod_AskScout');
    const advice = await messages.waitForMessage(before, 30000, /Suggestion|suggestions|release/);
    console.log(`organisation of ${organisation}: ${advice.text}`);
    assert.match(advice.text, /^Suggestion: Release \S/);
    assert.equal(sqlValue(file, 'SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1'), organisation, 'the scout released a man');
  } finally {
    await roads.stop();
    await messages.stop();
  }
  assert.deepEqual(messages.problems, []);
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
