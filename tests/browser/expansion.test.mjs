// A league expansion in the real program, with a club of the user: a
// 30-club association (home_fixture, 16 games a club) at its roster
// finalizing grows to 36 clubs through the offer, the options dialog and
// each new club's details (a region from the chooser, one region of its
// own, a refused empty region and a taken nickname), the protected roster,
// the expansion draft (the program killed in its second round and started
// again, the draft going on from the last committed round), its report,
// the post-expansion free-agent period, the user's club refilled and
// spring training, every club's roster checked after every day
// (CORVANE_CHECK_ROSTERS). The new clubs' schedules are complete.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage as answer, cutTexts, homeFixture, launchBrowser, openAssociation, programArgs, screenshots, sql,
  sqlValue, startProgram, waitUntil, watchProblems} from './harness.mjs';
import fs from 'node:fs/promises';
import {acceptRunOptions, answerMessages} from './messages.mjs';
import {followRoads} from './roads.mjs';
import os from 'node:os';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const NEW_CLUBS = 6;
const WORK_MS = 240000;
let home;
let file;
let browser;
let app;

// Opens the association at state 3, whose home page tells the expansion
// before it draws its panel. Runs of days take their stop conditions as
// they stand.
async function openAtTheDraft(page) {
  acceptRunOptions(page);
  await page.locator('#Welcome, #Opening').first().waitFor();
  if (!(await page.locator('#Welcome').count())) await page.click('#Opening');
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  const dialog = page.locator('.cv-window', {has: page.locator('#cmbAssociation')});
  await dialog.waitFor();
  const names = await dialog.locator('#cmbAssociation option').allTextContents();
  await dialog.locator('#cmbAssociation').selectOption({index: names.findIndex((o) => o.includes('(Grow.kva)'))});
  await dialog.locator('#cmdOK').click();
  await answer(page, /The league will be expanding\./, '#OKSelect');
  await page.locator('#StatusDiv #ActionExpansionFinalize').waitFor();
}

function start(env = {}) {
  return startProgram(process.env.CORVANE_PROGRAM, programArgs(home, 3),
    {env: {...process.env, CORVANE_CHECK_ROSTERS: '1', ...env}});
}

before(async () => {
  if (!fixtureTool) return;
  home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-home-'));
  file = await homeFixture(home, 'Grow.kva', ['--teams', '30', '--state', '7', '--games', '16']);
  // Rosters are finalized once a season is behind the association.
  sql(file, 'UPDATE World SET YearsPlayed = 1');
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
  if (home) await fs.rm(home, {recursive: true, force: true});
});

test('expansion: the offer, both dialogs, the draft killed and resumed, the report and the season',
  {skip: !fixtureTool && 'home_fixture is not built', timeout: 900000}, async () => {
  const shot = screenshots('expansion');
  app = await start();
  let context = await browser.newContext({viewport: {width: 1024, height: 768}});
  let page = await context.newPage();
  let problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Grow.kva');
  // Before the season the home page shows the club's ratings changes first.
  const changes = () => page.locator('.cv-window', {has: page.locator('#DivBodyBatter')});
  await changes().waitFor();
  await changes().locator('#OKSelect').click();
  await changes().waitFor({state: 'detached'});
  const status = () => page.locator('#StatusDiv');
  await status().locator('#ActionFinalize').waitFor();
  const teamsBefore = Number(sqlValue(file, 'SELECT COUNT(*) FROM Team'));
  assert.equal(teamsBefore, 30);

  // The offer, then the options dialog.
  await page.click('#ActionFinalize');
  await answer(page, /Would you like to expand the association at this time\?/);
  const options = page.locator('.cv-window', {has: page.locator('#cmbConfiguration')});
  await options.waitFor();
  const offered = await options.locator('#cmbConfiguration option').allTextContents();
  assert.deepEqual(offered, ['2 Leagues, 36 Teams, 4 9 Team Divisions', '2 Leagues, 40 Teams, 4 10 Team Divisions']);
  await options.locator('#cmbConfiguration').selectOption({label: offered[0]});
  await options.locator('#lblExpansionVerbiage').filter({hasText: `This will require ${NEW_CLUBS} expansion teams.`})
    .waitFor();
  await shot(page, 'options');

  // Continue before the new clubs have their details is refused.
  await options.locator('#cmdContinue').click();
  await answer(page, /Expansion teams must be assigned a region and nickname/, '#OKSelect');

  const details = page.locator('.cv-window', {has: page.locator('#txtNickName')});
  const chooser = page.locator('.cv-window', {has: page.locator('#RegionList')});
  const usedRegions = sql(file, 'SELECT RegionID FROM Team').map((r) => r[0]);
  const takenNickname = sqlValue(file, 'SELECT NickName FROM Team WHERE TeamID = 5');
  for (let i = 1; i <= NEW_CLUBS; ++i) {
    // The list that shows the new club, then its details.
    const list = options.locator('select.expansion-team:visible').filter({
      has: page.locator('option:checked', {hasText: `[ Expansion Team ${i} ]`})});
    await list.first().click();
    await options.locator('#cmdExpDetails:enabled').waitFor();
    await options.locator('#cmdExpDetails').click();
    await details.waitFor();
    assert.equal(await details.locator('#txtNickName').inputValue(), `[ Expansion Team ${i} ]`);
    if (i === 1) {
      await shot(page, 'team-details');
      // No region yet: refused.
      await details.locator('#txtNickName').fill('Comets');
      await details.locator('#cmdOK').click();
      await answer(page, /Please select a region\./, '#OKSelect');
    }
    await details.locator('#lblRegion').click();
    await chooser.waitFor();
    if (i === 1) {
      await shot(page, 'region-chooser');
      // A region of the club's own.
      await chooser.locator('#NewRegion').click();
      const custom = page.locator('.cv-window', {has: page.locator('#txtName')});
      await custom.waitFor();
      await shot(page, 'new-region');
      await custom.locator('#txtName').fill('Harbor Point');
      await custom.locator('#cmdOK').click();
      await custom.waitFor({state: 'detached'});
      await chooser.waitFor({state: 'detached'});
      await details.locator('#lblRegion').filter({hasText: 'Harbor Point'}).waitFor();
    } else {
      // A region nobody has yet.
      const free = chooser.locator('#RegionList [RegionLink="1"]').filter({hasNot: page.locator('nothing')});
      const ids = await free.evaluateAll((els) => els.map((e) => e.getAttribute('RegionID')));
      const pick = ids.find((id) => !usedRegions.includes(id));
      usedRegions.push(pick);
      const row = chooser.locator(`#RegionList [RegionID="${pick}"]`);
      const name = (await row.innerText()).split('(')[0].trim();
      await row.click();
      await chooser.waitFor({state: 'detached'});
      await details.locator('#lblRegion').filter({hasText: name}).waitFor();
    }
    if (i === 2) {
      // A nickname another club has is refused.
      await details.locator('#txtNickName').fill(takenNickname);
      await details.locator('#cmdOK').click();
      await answer(page, /is already taken/, '#OKSelect');
    }
    await details.locator('#txtNickName').fill(i === 1 ? 'Comets' : `Expansion Nine ${i}`);
    await details.locator('#cmdOK').click();
    await details.waitFor({state: 'detached'});
  }
  await shot(page, 'options-filled');
  assert.equal(sqlValue(file, 'SELECT COUNT(*) FROM Team'), '30', 'nothing is written before Continue');
  await options.locator('#cmdContinue').click();
  await answer(page, /Are you sure you want to continue with these settings\?/);
  await options.waitFor({state: 'detached', timeout: WORK_MS});

  // Applied in one write with the year and the state of the expansion draft.
  assert.equal(sqlValue(file, 'SELECT COUNT(*) FROM Team'), '36');
  assert.equal(sqlValue(file, 'SELECT State FROM World'), '3');
  assert.equal(sqlValue(file, 'SELECT COUNT(*) FROM ExpansionYears'), '1');
  assert.equal(sqlValue(file, "SELECT COUNT(*) FROM Team WHERE TeamName = 'Harbor Point' AND NickName = 'Comets'"), '1');
  assert.equal(sqlValue(file, 'SELECT COUNT(DISTINCT NickName) FROM Team'), '36');
  assert.equal(sqlValue(file, "SELECT COUNT(*) FROM KVSNNotables WHERE HeaderText LIKE 'Expansion Year!%'"),
    String(NEW_CLUBS));
  await answer(page, /The league will be expanding\./, '#OKSelect');
  await status().locator('#ActionExpansionFinalize').waitFor();
  await shot(page, 'ready-for-the-draft');

  // The protected roster: the user's club page, then home, where the draft
  // runs. The program is killed in the draft's second round.
  await context.close();
  await app.stop();
  // The program started on the association at its draft, the user's roster
  // protected and the way home taken.
  async function protectAndGoHome(env) {
    app = await start(env);
    context = await browser.newContext({viewport: {width: 1024, height: 768}});
    page = await context.newPage();
    problems = watchProblems(page);
    await page.goto(app.url);
    await openAtTheDraft(page);
    await page.click('#ActionExpansionFinalize');
    await page.locator('#TeamTitle').filter({hasText: /\S/}).waitFor();
    await shot(page, 'protect-roster');
    await page.click('#MainMenu');
  }
  await protectAndGoHome({CORVANE_KILL_AT: 'expansion draft round#2'});
  const killed = await app.exited;
  assert.equal(killed.signal, 'SIGKILL');
  await context.close();
  // The last committed round is there; nothing of the round under way.
  assert.equal(sqlValue(file, 'SELECT State FROM World'), '3');
  const picked = Number(sqlValue(file, 'SELECT COUNT(*) FROM Transactions WHERE TransactionType = 18'));
  const newClubs = 'SELECT TeamID FROM Team ORDER BY TeamID DESC LIMIT 6';
  assert.ok(picked >= NEW_CLUBS, 'the first round was kept');
  assert.equal(Number(sqlValue(file, `SELECT COUNT(*) FROM TeamPlayer WHERE TeamID IN (${newClubs})`)), picked);

  // Started again: the draft goes on and shows its report.
  await protectAndGoHome({});
  await answer(page, /is now resuming the draft at the last save point\./, '#OKSelect');
  const report = page.locator('.cv-window', {has: page.locator('#ReportData')});
  await report.waitFor({timeout: WORK_MS});
  await report.locator('#Caption1').filter({hasText: /\d{4} Expansion Draft/}).waitFor();
  await report.locator('tr[ItemData]').first().waitFor();
  assert.deepEqual(await cutTexts(report, 'td.KVGridHeader'), [], 'the headings whole');
  await shot(page, 'draft-report');
  const rows = Number(sqlValue(file, 'SELECT COUNT(*) FROM Transactions WHERE TransactionType = 18'));
  assert.ok(rows >= picked, 'the resumed draft kept the first rounds');
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});
  // Every new club's organisation is full; every rostered man unavailable.
  const full = Number(sqlValue(file, 'SELECT RosterSize FROM World'));
  for (const [id, count] of sql(file, `SELECT t.TeamID, (SELECT COUNT(*) FROM TeamPlayer p WHERE p.TeamID = t.TeamID)
    FROM Team t WHERE t.TeamID IN (${newClubs})`)) {
    assert.ok(Number(count) >= full * 0.9, `new club ${id} has ${count} players`);
  }
  assert.equal(sqlValue(file, 'SELECT COUNT(*) FROM Player WHERE Available <> 0 AND PlayerID IN (SELECT PlayerID FROM TeamPlayer)'), '0');
  assert.equal(sqlValue(file, 'SELECT State FROM World'), '5');

  // The post-expansion free-agent period: the user skips it.
  await status().filter({hasText: 'Ready for the post-expansion free agent draft.'}).waitFor();
  await shot(page, 'post-expansion');
  await page.click('#ActionFree');
  await page.locator('#DraftPickSummary').waitFor();
  await shot(page, 'post-expansion-room');
  await page.click('#StartDraft');
  const period = page.locator('.cv-window', {has: page.locator('#SubmittedOffers')});
  const message = page.locator('.cv-window', {has: page.locator('#Message')});
  // The period's first week, whatever the market says first.
  for (;;) {
    const next = await Promise.race([
      period.locator('#WeekCap').filter({hasText: /Week 1 of/}).waitFor({timeout: WORK_MS}).then(() => 'page'),
      message.last().waitFor({timeout: WORK_MS}).then(() => 'message'),
    ]);
    if (next === 'page') break;
    await message.last().locator('#OKSelect:visible, #YesSelect:visible').first().click().catch(() => {});
    await message.last().waitFor({state: 'detached'}).catch(() => {});
  }
  await shot(page, 'post-expansion-period');
  await period.locator('#SkipRest').click();
  await answer(page, /retract all your bids and skip the rest/);
  await period.waitFor({state: 'detached'});
  const end = Date.now() + 2 * WORK_MS;
  while (sqlValue(file, 'SELECT State FROM World') !== '7') {
    if (Date.now() > end) {
      await shot(page, 'period-stuck');
      assert.fail('the free-agent period did not end');
    }
    if (await message.count()) await message.last().locator('#OKSelect:visible, #YesSelect:visible').first().click().catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  while (await message.count()) {
    await message.last().locator('#YesSelect:visible, #OKSelect:visible').first().click().catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 250));
  }

  // Rosters final again: no second expansion is offered this year.
  // What the home page shows next, its messages read and answered meanwhile.
  async function until(locator, name) {
    const end = Date.now() + WORK_MS;
    while (!(await locator.count())) {
      if (Date.now() > end) {
        await shot(page, name + '-stuck');
        assert.fail('the home page did not get to ' + name);
      }
      if (await changes().count()) await changes().last().locator('#OKSelect').click().catch(() => {});
      if (await message.count()) {
        await shot(page, name + '-message');
        await message.last().locator('#YesSelect:visible, #OKSelect:visible').first().click().catch(() => {});
      }
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }
  // The club's ratings changes, shown once the period has led to the new season's rosters.
  await changes().waitFor({timeout: 5000}).then(() => changes().locator('#OKSelect').click()).catch(() => {});
  await shot(page, 'period-over');
  await page.click('#MainMenu');
  await until(status().locator('#ActionFinalize'), 'finalize');
  // The user's club lost men to the draft: the roster page fills it.
  await page.click('#ActionFinalize');
  await answer(page, /In order to finalize rosters .* must have at least/, '#OKSelect');
  await page.locator('#auto_fill').waitFor();
  await shot(page, 'refill-roster');
  await page.click('#auto_fill');
  await answer(page, /automatically sign players until the roster is filled/);
  // Then its rosters and lineups, and back home; the messages on the way
  // are read and answered.
  const filled = Date.now() + WORK_MS;
  let rebuilt = false;
  while (!(await page.locator('#MainMenu:visible').count())) {
    if (Date.now() > filled) {
      await shot(page, 'refill-stuck');
      assert.fail('the roster page did not lead back home');
    }
    if (await message.count()) {
      await shot(page, 'refill-message');
      await message.last().locator('#YesSelect:visible, #OKSelect:visible').first().click().catch(() => {});
    } else if (!rebuilt && await page.locator('#mod_AutoRosters:visible').count()) {
      await page.click('#mod_AutoRosters').catch(() => {});
      rebuilt = true;
    } else if (rebuilt && await page.locator('#mod_Close:visible').count()) {
      await page.click('#mod_Close').catch(() => {});
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  await shot(page, 'refilled');
  await page.click('#MainMenu');
  await until(status().locator('#ActionFinalize'), 'finalize-again');
  await page.click('#ActionFinalize');
  await until(status().locator('#ActionSpring'), 'spring');
  await page.click('#ActionSpring');
  await until(status().filter({hasText: /Today is/}), 'season');
  const issue = page.locator('.cv-window', {has: page.locator('#in_this_issue')});
  // Opening day's issue and messages closed, the schedule page, its season.
  const sleep = () => new Promise((resolve) => setTimeout(resolve, 250));
  const onward = async () => {
    if (await issue.count()) await issue.last().locator('#OKSelect').click({timeout: 2000}).catch(() => {});
    else if (await message.count()) {
      await message.last().locator('#NoSelect:visible, #OKSelect:visible').first().click({timeout: 2000}).catch(() => {});
    } else return false;
    return true;
  };
  const toSchedule = Date.now() + WORK_MS;
  while (!(await page.locator('#InsertMenu #SimSeason:visible').count())) {
    if (Date.now() > toSchedule) {
      await shot(page, 'schedule-stuck');
      assert.fail('the schedule page was not reached');
    }
    if (!(await onward()) && await page.locator('#StatusDiv #ActionTodaysGames:visible').count()) {
      await page.click('#StatusDiv #ActionTodaysGames', {timeout: 2000}).catch(() => {});
    }
    await sleep();
  }
  await shot(page, 'season-begins');
  // Every new club has the whole schedule of the new structure.
  const games = Number(sqlValue(file, 'SELECT NumGames FROM World'));
  for (const [id, scheduled] of sql(file, `SELECT t.TeamID, (SELECT COUNT(*) FROM Games g WHERE g.GameType = 0 AND
    (g.HomeTeamID = t.TeamID OR g.VisTeamID = t.TeamID)) FROM Team t WHERE t.TeamID IN (${newClubs})`)) {
    assert.ok(Math.abs(Number(scheduled) - games) <= 1, `new club ${id} has ${scheduled} of ${games} games`);
  }
  // Every new club has its starters: the schedule names one for its game.
  for (const [id, starters] of sql(file, `SELECT t.TeamID, (SELECT COUNT(*) FROM PitchingStaffRoles r WHERE
    r.TeamID = t.TeamID AND r.Role = 1 AND r.PlayLevel = 2) FROM Team t WHERE t.TeamID IN (${newClubs})`)) {
    assert.ok(Number(starters) >= 4, `new club ${id} has ${starters} starters`);
  }
  const comets = sqlValue(file, "SELECT TeamName FROM Team WHERE NickName = 'Comets'");
  const cometsGame = page.locator('#TodaysGames table.schedGame', {hasText: comets});
  if (await cometsGame.count()) {
    assert.doesNotMatch(await cometsGame.first().innerText(), /TBD|^\s*$/);
  }

  // The first days of the season: two weeks played, the program alive,
  // every new club on the field.
  const exited = app.exited.then(() => true);
  const alive = () => Promise.race([exited, new Promise((r) => setTimeout(() => r(false), 10))]).then((x) => !x);
  const newGames = `FROM Games WHERE GameType = 0 AND (HomeTeamID IN (${newClubs}) OR VisTeamID IN (${newClubs}))`;
  // Its messages answered and the roads the program sends the user's club
  // down followed (roads.mjs).
  const messages = answerMessages(page, {rules: [[/Would you like to stop the simulation/, 'No']], shot,
    closeWithinMs: 5000});
  const roads = followRoads(page, messages, {shot});
  try {
    for (let week = 1; week <= 2; ++week) {
      const before = Number(sqlValue(file, `SELECT COUNT(*) ${newGames} AND Completed <> 0`));
      await roads.playDays('SimWeek').catch(async (err) => {
        await shot(page, `week-${week}-stuck`);
        assert.ok(await alive(), `the program ended in week ${week}:\n${app.output().slice(-2000)}`);
        throw err;
      });
      assert.ok(Number(sqlValue(file, `SELECT COUNT(*) ${newGames} AND Completed <> 0`)) > before,
        `schedule page: week ${week} played no game of a new club`);
      await shot(page, `week-${week}`);
    }
  } finally {
    await roads.stop();
    await messages.stop();
  }
  assert.deepEqual(messages.problems, []);
  assert.ok(await alive(), 'the program is still running');
  for (const [id, played] of sql(file, `SELECT t.TeamID, (SELECT COUNT(*) FROM Games g WHERE g.GameType = 0 AND
    g.Completed <> 0 AND (g.HomeTeamID = t.TeamID OR g.VisTeamID = t.TeamID)) FROM Team t WHERE t.TeamID IN (${newClubs})`)) {
    assert.ok(Number(played) >= 5, `new club ${id} played ${played} games in two weeks`);
  }
  assert.doesNotMatch(app.output(), /invalid roster/);
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
