// The hall-of-fame election page in the real program: a fixture association
// at the end of its season (home_fixture --season --state 99: 16 clubs, club
// 1 the user's) where one retired hitter has the career of an immortal; the
// home page leads to the recap, whose "Complete Season" runs the rollover,
// and its vote opens the page with him on it.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {sql} from './season_files.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let file;
let legend;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    file = await homeFixture(home, 'Legends.kva', ['--season', '--state', '99']);
    // A hitter of another club who retired before this season, with a career for the vote.
    legend = sql(file, `SELECT c.PlayerID FROM CareerTotals c JOIN Player p ON p.PlayerID = c.PlayerID
      JOIN TeamPlayer t ON t.PlayerID = c.PlayerID AND t.TeamID <> 1 WHERE c.PlayLevel = 2 AND p.PrimaryPos <> 1
      ORDER BY c.PlayerID LIMIT 1`);
    sql(file, `UPDATE CareerTotals SET B_PA = 11000, B_AB = 9700, B_Hits = 3300, B_HR = 640, RBI = 1990,
      B_AVG = 0.340 WHERE PlayerID = ${legend} AND PlayLevel = 2;
      UPDATE Player SET Retired = -1 WHERE PlayerID = ${legend}; DELETE FROM TeamPlayer WHERE PlayerID = ${legend}`);
  });
});

after(async () => {
  if (session) await session.stop();
});

test('the hall-of-fame election page after the vote', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 150000}, async () => {
  const shot = screenshots('hall_of_fame');
  const name = sql(file, `SELECT FirstName || ' ' || LastName FROM Player WHERE PlayerID = ${legend}`);
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Legends.kva');
  await page.click('#EndSeason');
  await answerMessage(page, /Are you sure you want to end the season\?/);
  await page.locator('#MNUEndSeason').waitFor();
  await page.click('#MNUEndSeason');
  // The rollover's notices and pop-ups come one after another; each is
  // answered until the election's page is up.
  const hof = page.locator('.cv-window', {has: page.locator('#HOFDetail')});
  const answer = page.locator('.cv-window').filter({hasNot: page.locator('#HOFDetail')}).locator('#OKSelect');
  const deadline = Date.now() + 100000;
  while (!(await hof.count())) {
    assert.ok(Date.now() < deadline, 'the election page did not open');
    if (await answer.count()) await answer.first().click().catch(() => {});
    else await page.waitForTimeout(100);
  }
  const elected = hof.locator(`#HOFDetail [PlayerLink][PlayerID="${legend}"]`);
  await elected.waitFor();
  assert.equal((await elected.innerText()).trim(), name);
  // The rollover's progress box does not stand empty around the pop-up.
  await page.locator('#CorvaneBusy').waitFor({state: 'hidden'});
  await shot(page, 'elections');
  await hof.locator('#OKSelect').click();
  await hof.waitFor({state: 'detached'});
  assert.deepEqual(problems, []);
  await context.close();
});
