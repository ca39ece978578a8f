// The information windows and the debug panel from their openers: the
// release information over the first page of a new user (and never again),
// the title menu's About and Help, the home page's help, hot keys and about,
// the team page's and the roster editor's help, and the keypad-plus panel
// on a running association with its switches played through a day and its
// franchise-point grant on the team page.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessages} from './messages.mjs';
import {followRoads} from './roads.mjs';
import {answerMessage, launchBrowser, openAssociation, programArgs, screenshots, sql, startProgram, startWithHome,
  waitUntil, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const shot = screenshots('helpdebug');
let session;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', path.join(kva, 'Season.kva'), '--state', '8', '--through', '4/8'], {stdio: ['ignore', 'pipe', 'inherit']});
  });
});

after(async () => {
  if (session) await session.stop();
});

// The window that holds the element.
function windowWith(page, selector) {
  return page.locator('.cv-window', {has: page.locator(selector)});
}

// Opens the help from its command and checks its caption and topic, then closes it.
async function checkHelp(page, command, caption, topic, step) {
  await page.click(command);
  const help = windowWith(page, '#HelpBody');
  await help.locator('#HelpBody h1').filter({hasText: topic}).waitFor();
  assert.equal(await help.locator('.cv-titlebar').innerText(), caption);
  await shot(page, step);
  await help.locator('#CloseBox').click();
  await help.waitFor({state: 'detached'});
}

test('release information once, the title menu\'s About and Help', async () => {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-home-'));
  // A new user: no settings of his own yet.
  let app = await startProgram(process.env.CORVANE_PROGRAM, programArgs(home), {freshHome: true});
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    const readMe = windowWith(page, '.readme-page');
    await readMe.waitFor();
    assert.equal(await readMe.locator('.cv-titlebar').innerText(), 'Corvane Release Information');
    // Its resizable window fades in and ends opaque; the page behind is dimmed.
    assert.match(await readMe.getAttribute('class'), /\bcv-fade-in\b/);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('.cv-window')).opacity === '1');
    assert.equal(await page.locator('.cv-dim').count(), 1);
    await shot(page, 'release-information');
    await readMe.locator('#CloseBox').click();
    await readMe.waitFor({state: 'detached'});
    // Saved once the window has gone.
    const settings = () => fs.readFile(path.join(home, 'user.xml'), 'utf8');
    await waitUntil(async () => /<SHOW_README>false<\/SHOW_README>/.test(await settings()), 10000);

    // The about dialog: credits and the build; OK closes it.
    await page.click('#about');
    const about = windowWith(page, '#Credits');
    await about.waitFor();
    assert.equal(await about.locator('#BuildText').innerText(), '(Internal Build number: 1.2.0)');
    await about.locator('#Credits h3').filter({hasText: 'Libraries'}).waitFor();
    await shot(page, 'title-about');
    await about.locator('#Command5').click();
    await about.waitFor({state: 'detached'});

    await checkHelp(page, '#help', 'Corvane Help - Navigating Corvane', 'Navigating Corvane', 'title-help');
    assert.deepEqual(problems, []);

    // Started again on the same home: the title menu alone.
    await app.stop();
    app = await startProgram(process.env.CORVANE_PROGRAM, programArgs(home), {freshHome: true});
    await page.goto(app.url);
    await page.locator('#Welcome').waitFor();
    // By the time a window has come and gone, the release information would be up.
    await page.click('#about');
    await about.waitFor();
    await about.locator('#Command5').click();
    await about.waitFor({state: 'detached'});
    assert.equal(await page.locator('.readme-page').count(), 0);
  } finally {
    await browser.close();
    await app.stop();
    await fs.rm(home, {recursive: true, force: true});
  }
});

test('help, about and the debug panel on a running association',
    {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const {app, browser, home} = session;
  const file = path.join(home, 'kva', 'Season.kva');
  const page = await browser.newPage({viewport: {width: 1024, height: 768}});
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Season.kva');

  // The home page's help, hot keys and about.
  await checkHelp(page, '#Help', 'Corvane Help - Navigating Corvane', 'Navigating Corvane', 'home-help');
  await checkHelp(page, '#HelpK', 'Corvane Help - Corvane Hot Keys', 'Corvane Hot Keys', 'home-hot-keys');
  await page.click('#HelpMenu_1');
  const about = windowWith(page, '#KVAboutMsg');
  await about.locator('#KVAboutMsg').filter({hasText: '(Internal Build number: 1.2.0)'}).waitFor();
  // The same credits as the title menu's about dialog.
  await about.locator('#AboutCredits h3').filter({hasText: 'Libraries'}).waitFor();
  assert.equal(await about.locator('.cv-titlebar').innerText(), 'About Corvane');
  // Its style sheet has come: the picture has its own size.
  await page.waitForFunction(() => document.querySelector('.about-logo')?.getBoundingClientRect().width === 320);
  await shot(page, 'home-about');
  await about.locator('#OKSelect').click();
  await about.waitFor({state: 'detached'});

  // The panel by its key: the switches, no team frame away from the team page.
  await page.keyboard.press('NumpadAdd');
  const panel = windowWith(page, '#chkFastSim');
  await panel.waitFor();
  assert.ok(await panel.locator('#Frame2').isHidden());
  assert.ok(await panel.locator('#Frame1').isHidden(), 'no development routines in a release build');
  await shot(page, 'debug-panel');
  // The close box discards what was ticked.
  await panel.locator('#chkFastSim').check();
  await panel.locator('#CloseBox').click();
  await panel.waitFor({state: 'detached'});
  await page.keyboard.press('NumpadAdd');
  await panel.waitFor();
  assert.equal(await panel.locator('#chkFastSim').isChecked(), false);
  await panel.locator('#chkFastSim').check();
  await panel.locator('#chkRosterMoves').check();
  await panel.locator('#Command1').click();
  await panel.waitFor({state: 'detached'});

  // A day played with them: no game logs kept, no front-office turns taken.
  const before = {
    logs: Number(sql(file, 'SELECT COUNT(*) FROM PlayByPlay')),
    evalDays: Number(sql(file, 'SELECT SUM(DaysSinceLastTalentEval) FROM Team')),
    played: Number(sql(file, 'SELECT COUNT(*) FROM Games WHERE Completed <> 0')),
  };
  await page.click('#StatusDiv #ActionTodaysGames');
  await page.locator('#InsertMenu #AutoPlay').waitFor();
  const team = Number(sql(file, 'SELECT TeamID FROM Team WHERE HumanOwned <> 0 ORDER BY TeamID LIMIT 1'));
  const userGames = () => Number(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND
    (HomeTeamID = ${team} OR VisTeamID = ${team})`));
  const userBefore = userGames();
  // A message about the user's club (an injury) is answered as it comes,
  // and a road the program sends the club down is followed.
  const messages = answerMessages(page, {rules: [[/Would you like to stop the simulation/, 'No']],
    closeWithinMs: 5000});
  const roads = followRoads(page, messages);
  try {
    await roads.playDays('AutoPlay');
  } finally {
    await roads.stop();
    await messages.stop();
  }
  assert.deepEqual(messages.problems, []);
  assert.ok(Number(sql(file, 'SELECT COUNT(*) FROM Games WHERE Completed <> 0')) > before.played, 'no game was played');
  await page.locator('#InsertMenu #AutoPlay').waitFor();
  // The user's club's games keep their logs in a normal run; not in this one.
  if (userGames() > userBefore) {
    assert.equal(Number(sql(file, 'SELECT COUNT(*) FROM PlayByPlay')), before.logs, 'super fast sim keeps no game logs');
  }
  assert.equal(Number(sql(file, 'SELECT SUM(DaysSinceLastTalentEval) FROM Team')), before.evalDays,
    'no club took its front-office turn');
  await shot(page, 'day-played-fast');

  // The team page: its help, the roster editor's, and the franchise points.
  await page.click('#MainMenu');
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
  await page.click('#MyTeam');
  await page.locator('#InsertMenu #Help').waitFor();
  await checkHelp(page, '#InsertMenu #Help', 'Corvane Help', 'The Team Page', 'team-help');
  const points = () => Number(sql(file, `SELECT FranchisePoints FROM Team WHERE TeamID = ${team}`));
  const pointsBefore = points();
  await page.keyboard.press('NumpadAdd');
  await panel.waitFor();
  const frame = panel.locator('#Frame2');
  await frame.waitFor();
  assert.match(await frame.locator('legend').innerText(), /^Team 'cheats' for \S/);
  await shot(page, 'debug-panel-team');
  // Letters do not go in; an empty amount is refused.
  await panel.locator('#Text1').fill('');
  await panel.locator('#Text1').pressSequentially('5x0');
  await panel.locator('#Text1').dispatchEvent('change');
  await panel.locator('#Command3').click();
  const asked = await answerMessage(page, /Are you sure you want to add 50\.00 to /);
  assert.match(asked, /\?$/);
  const told = await answerMessage(page, /^Added /, '#OKSelect');
  assert.match(told, / now has .* available\.$/);
  assert.equal(points(), pointsBefore + 50);
  await panel.locator('#Text1').fill('');
  await panel.locator('#Command3').click();
  await answerMessage(page, /Please enter the amount you'd like to add to /, '#OKSelect');
  assert.equal(points(), pointsBefore + 50);
  await panel.locator('#chkFastSim').uncheck();
  await panel.locator('#chkRosterMoves').uncheck();
  await panel.locator('#Command1').click();
  await panel.waitFor({state: 'detached'});
  // Closed over the team page, the panel leaves for the home page.
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();

  await page.click('#MyTeam');
  await page.locator('#InsertMenu #ModRoster').waitFor();
  await page.click('#InsertMenu #ModRoster');
  await page.locator('#mod_Help').waitFor();
  await checkHelp(page, '#mod_Help', 'Corvane Help - Modifying Rosters and Lineups', 'Modifying Rosters and Lineups',
    'roster-help');

  // The ageing test: every player not retired 21 years older, nothing else asked.
  const ages = () => ['COUNT(*)', 'SUM(Age)'].map((f) => Number(sql(file, `SELECT ${f} FROM Player WHERE Retired = 0`)));
  const [count, sum] = ages();
  await page.keyboard.press('NumpadAdd');
  await panel.waitFor();
  await panel.locator('#cmdAge').click();
  await waitUntil(() => ages()[1] === sum + 21 * count, 170000);
  assert.equal(ages()[0], count);
  await panel.locator('#Command1').click();
  await panel.waitFor({state: 'detached'});
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
});
