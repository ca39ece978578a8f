// The home page's actions in the real program on fixture associations
// (home_fixture): spring training from state 6 to the regular season;
// saving the association as a template twice (the second asks first) and a
// save whose copy fails, which leaves the association open and its file as
// it was; the unattended auto-play options, which end at the first step not
// built yet and store nothing in user.xml; and deleting an association with
// its backup, the open one included.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {execFileSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage as answer, chooseFile, openAssociation, screenshots, startWithHome, waitUntil, watchProblems}
  from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let home;

// Polls a condition that the program's writes make true.

function sql(file, statement) {
  return execFileSync('sqlite3', [file, statement]).toString().trim();
}
async function digest(file) {
  return createHash('sha256').update(await fs.readFile(file)).digest('hex');
}

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (dir) => {
    home = dir;
    const kva = path.join(dir, 'kva');
    await fs.mkdir(kva);
    const fresh = path.join(kva, 'Fresh.kva');
    execFileSync(fixtureTool, ['--home', path.join(dir, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', fresh, '--state', '6'], {stdio: ['ignore', 'ignore', 'inherit']});
    // A description with quotes and markup is offered by the dialog as typed.
    sql(fresh, "UPDATE World SET SpringTraining = 1, WorldName = 'Harbor & Prairie'");
    for (const name of ['Other.kva', 'Keep.kva']) await fs.copyFile(fresh, path.join(kva, name));
    await fs.writeFile(path.join(kva, 'Other.kva.backup'), 'backup');
    await fs.writeFile(path.join(kva, 'Keep.kva.backup'), 'backup');
    await fs.writeFile(path.join(kva, 'Fresh.kva.backup'), 'backup');
  });
});

after(async () => {
  if (session) await session.stop();
});


test('home page actions: spring training, templates, unattended options, delete',
  {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('home_actions');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  const kva = path.join(home, 'kva');
  const fresh = path.join(kva, 'Fresh.kva');
  const status = page.locator('#StatusDiv');

  // Spring training: every rostered player gets his line, the state moves to 8.
  await openAssociation(page, 'Fresh.kva');
  await status.filter({hasText: 'Teams are ready to begin Spring Training.'}).waitFor();
  await shot(page, 'state-6');
  await page.click('#ActionSpring');
  await status.filter({hasText: /Today is/}).waitFor({timeout: 60000});
  assert.equal(sql(fresh, 'SELECT State FROM World'), '8');
  // The menu bar follows at once: the season's items are there.
  for (const id of ['Schedule', 'Standings', 'Injuries']) {
    assert.equal(await page.locator('#StdMenuInject #' + id).getAttribute('disabled'), '0', id);
  }
  const rostered = Number(sql(fresh, 'SELECT COUNT(*) FROM TeamPlayer'));
  assert.ok(rostered > 16 * 25);
  assert.equal(Number(sql(fresh, 'SELECT COUNT(*) FROM SpringTrainingResults')), rostered);
  await page.locator('#ActionSaveTemplate').waitFor();
  await page.locator('#ActionAutoTest').waitFor();
  await shot(page, 'state-8-after-spring');
  // Opening day shows its news issue: read and closed.
  const issue = page.locator('.cv-window', {has: page.locator('#in_this_issue')});
  await issue.waitFor();
  await issue.locator('#OKSelect').click();
  await issue.waitFor({state: 'detached'});

  // Save as template: the first save makes the template with its description.
  const templates = path.join(home, 'kva_template');
  const template = path.join(templates, 'Fresh.kva');
  await page.click('#ActionSaveTemplate');
  await answer(page, /save the current association's configuration as a template/);
  const desc = page.locator('.cv-window', {has: page.locator('#txtDescription')});
  await desc.waitFor();
  assert.equal(await desc.locator('#lblComment').textContent(),
    'Enter a brief comment that describes this association tempolate:');
  assert.equal(await desc.locator('#lblNote').textContent(), 'Note: The association template description is optional.');
  assert.match(await desc.locator('#lblHeader').textContent(), /^It is a good idea to add a descriptive comment here/);
  assert.equal(await desc.locator('#cmdCancel').count(), 0);
  assert.equal(await desc.locator('#txtDescription').inputValue(),
    '2 Leagues, 2 Divisions, 16 Teams, Fictional Players');
  await shot(page, 'template-description');
  await desc.locator('#txtDescription').fill('  The "Harbor" <b>league</b> & friends  ');
  await desc.locator('#cmdOK').click();
  await desc.waitFor({state: 'detached'});
  await status.filter({hasText: /Today is/}).waitFor();
  // The copy goes on after the dialog closes; it lands by a rename.
  await waitUntil(() => existsSync(template));
  assert.equal(sql(template, "SELECT DataValueLong FROM MiscData WHERE UniqueKey = 'mdTemplateDatabase'"), '1');
  assert.equal(sql(template, "SELECT DataValueMemo FROM MiscData WHERE UniqueKey = 'mdTemplateDatabaseDescription'"),
    "The 'Harbor' <b>league</b> & friends");
  // The second asks before it replaces; No keeps the template as it is.
  const first = await digest(template);
  await page.click('#ActionSaveTemplate');
  await answer(page, /save the current association's configuration/);
  const asked = await answer(page, /There is already a template named Fresh\.kva/, '#NoSelect');
  assert.match(asked, /you will overwrite the existing template/);
  assert.equal(await digest(template), first);
  // Yes replaces it with a fresh copy; an emptied description leaves only the mark.
  await page.click('#ActionSaveTemplate');
  await answer(page, /save the current association's configuration/);
  await shot(page, 'overwrite-question');
  await answer(page, /There is already a template named Fresh\.kva/);
  await desc.waitFor();
  await desc.locator('#txtDescription').fill('   ');
  await desc.locator('#cmdOK').click();
  await desc.waitFor({state: 'detached'});
  await status.filter({hasText: /Today is/}).waitFor();
  await waitUntil(() => sql(template, "SELECT COUNT(*) FROM MiscData WHERE UniqueKey LIKE 'mdTemplate%'") === '1');

  // A copy that fails (something in the way of the copy's work file): the
  // association is open again and unchanged, the template stays as it was.
  const kept = await digest(template);
  const assocBefore = await digest(fresh);
  const blocker = path.join(templates, 'Fresh.kva.saving');
  await fs.mkdir(blocker);
  await fs.writeFile(path.join(blocker, 'in-the-way'), 'x');
  await page.click('#ActionSaveTemplate');
  await answer(page, /save the current association's configuration/);
  await answer(page, /There is already a template named/);
  const failed = await answer(page, /Unable to save the template/, '#OKSelect');
  await status.filter({hasText: /Today is/}).waitFor();
  assert.match(await page.locator('#CurAssn1').innerText(), /Harbor & Prairie - Association Menu/);
  await page.locator('#ActionSaveTemplate').waitFor();
  assert.equal(await digest(template), kept);
  assert.equal(await digest(fresh), assocBefore);
  assert.ok(failed.length > 0);
  await shot(page, 'after-failed-copy');
  await fs.rm(blocker, {recursive: true});

  // Unattended auto play: the options dialog, then a run through the next
  // open day, which stays on the schedule page; user.xml is not written.
  const userXml = path.join(home, 'user.xml');
  const userBefore = await fs.readFile(userXml, 'utf8').catch(() => '');
  await page.click('#ActionAutoTest');
  await answer(page, /unattended auto play mode/);
  const ua = page.locator('.cv-window', {has: page.locator('#chkFast')});
  await ua.waitFor();
  assert.ok(await ua.locator('#txtYear').isDisabled());
  await ua.locator('#Option1_1').check();
  await ua.locator('#txtYear:enabled').waitFor();
  assert.ok(await ua.locator('#cboMonth').isDisabled());
  assert.equal(await ua.locator('#txtYear').inputValue(), '2020');
  await ua.locator('#txtYear').fill('2019');
  await ua.locator('#chkFast').check();
  await ua.locator('#chkAvgPark').check();
  await shot(page, 'unattended-options');
  await ua.locator('#Command2').click();
  // The current season is refused; the dialog stays.
  await answer(page, /Please enter a valid season\.\s*\(2020 or later\.\.\. \)/, '#OKSelect');
  assert.ok(await ua.isVisible());
  await ua.locator('#Option1_2').check();
  await ua.locator('#cboMonth:enabled').waitFor();
  assert.ok(await ua.locator('#txtYear').isDisabled());
  const months = await ua.locator('#cboMonth option').allTextContents();
  assert.equal(months[0], 'April');
  assert.equal(months.at(-1), 'September');
  assert.equal(await ua.locator('#cboDay option').first().textContent(),
    sql(fresh, 'SELECT GameDay FROM Games WHERE Completed = 0 ORDER BY GamesID LIMIT 1'));
  const firstDay = Number(await ua.locator('#cboDay option').first().textContent());
  const firstMonth = Number(sql(fresh, 'SELECT GameMonth FROM Games WHERE Completed = 0 ORDER BY GamesID LIMIT 1'));
  await ua.locator('#Command2').click();
  await ua.waitFor({state: 'detached'});
  await page.locator('#TodaysGames').waitFor({timeout: 120000});
  // The day is played in full and the run ends there.
  await waitUntil(() => Number(sql(fresh, `SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameMonth = ${firstMonth}
    AND GameDay = ${firstDay}`)) === 0);
  await shot(page, 'unattended-through-a-day');
  await answer(page, /Autoplay session complete/, "#OKSelect");
  assert.equal(await fs.readFile(userXml, 'utf8').catch(() => ''), userBefore);
  await page.click('#MainMenu');
  await status.filter({hasText: /Today is/}).waitFor();

  // Delete another association: it and its backup go, nothing else.
  await page.click('#AssnMgmtMenu_2');
  await chooseFile(page, 'Other.kva');
  await answer(page, /Are you sure you want to delete this association/);
  await answer(page, /Association has been deleted\./, '#OKSelect');
  let files = (await fs.readdir(kva)).sort();
  assert.deepEqual(files.filter((f) => f.startsWith('Other')), []);
  assert.ok(files.includes('Keep.kva') && files.includes('Keep.kva.backup') && files.includes('Fresh.kva'));
  await status.filter({hasText: /Today is/}).waitFor();
  // The open one: closed first, then deleted; the page has no association.
  await page.click('#AssnMgmtMenu_2');
  await chooseFile(page, 'Fresh.kva');
  await answer(page, /Are you sure you want to delete this association/);
  await answer(page, /Association has been deleted\./, '#OKSelect');
  await page.locator('#CurAssn1').filter({hasText: /^Association Menu$/}).waitFor();
  files = (await fs.readdir(kva)).sort();
  assert.deepEqual(files.filter((f) => f.startsWith('Fresh')), []);
  assert.ok(files.includes('Keep.kva') && files.includes('Keep.kva.backup'));
  assert.ok(await fs.stat(template));
  await shot(page, 'deleted-open-association');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

test('unattended play from the command line: creation, draft, season, rollover, amateur draft and free agency',
  {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('home_actions_auto');
  const auto = await startWithHome(null, ['--auto=1']);
  try {
    const page = await auto.browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(auto.app.url);
    // The association of four clubs is built, drafted, finalized, trained
    // and played through its season, post-season and rollover; then the
    // amateur draft and the free-agent period run without a screen and the
    // second season starts.
    const kva = path.join(auto.home, 'kva');
    let file = null;
    // The program plays on while the test reads: every figure comes from
    // one read transaction, so the checks see the moment the second season
    // was found under way and not a later one (its rollover empties rosters).
    const figures = {
      state: "SELECT State || ',' || YearsPlayed FROM World",
      amateurs: 'SELECT COUNT(*) FROM Transactions WHERE TransactionType = 11',
      teams: 'SELECT COUNT(*) FROM Team',
      mostInARound: 'SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Transactions WHERE TransactionType = 11 ' +
        'GROUP BY SourceTeamID, RoundDrafted)',
      lastRound: 'SELECT MAX(RoundDrafted) FROM Transactions WHERE TransactionType = 11',
      resumable: 'SELECT COUNT(*) FROM SigningPhase',
      short: 'SELECT COUNT(*) FROM Team WHERE (SELECT COUNT(*) FROM TeamPlayer WHERE TeamPlayer.TeamID = ' +
        'Team.TeamID) < (SELECT RosterSize FROM World)',
    };
    const snapshot = () => {
      const names = Object.keys(figures);
      let lines;
      try {
        lines = sql(file, 'BEGIN; ' + names.map((n) => figures[n] + ';').join(' ') + ' COMMIT;').split('\n');
      } catch {
        return null;  // the program is writing: read again
      }
      if (lines.length !== names.length) return null;
      return Object.fromEntries(names.map((n, i) => [n, lines[i]]));
    };
    const deadline = Date.now() + 600000;
    let seen = null;
    while (!seen && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      if (!file) {
        const files = (await fs.readdir(kva).catch(() => [])).filter((f) => f.endsWith('.kva'));
        if (files.length === 1) file = path.join(kva, files[0]);
        continue;
      }
      const now = snapshot();
      // A second season of four clubs can be over in less than a second:
      // its play-offs, before the rollover, show the same figures.
      if (now && /^(8|10|11|12),1$/.test(now.state) && Number(now.amateurs) > 0) seen = now;
    }
    assert.ok(seen, 'the second season started');
    await shot(page, 'second-season-under-way');
    // Each club signed at most one amateur a round, in the rounds of a
    // league with finances (5).
    assert.equal(seen.mostInARound, '1');
    assert.ok(Number(seen.lastRound) <= 5);
    assert.ok(Number(seen.amateurs) <= 5 * Number(seen.teams));
    // The period is over: nothing left to resume, every organisation full.
    assert.equal(seen.resumable, '0');
    assert.equal(seen.short, '0');
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  } finally {
    await auto.stop();
  }
});
