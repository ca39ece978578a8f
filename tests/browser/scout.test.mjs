// The roster editor's "Ask the Scout" for a club that can pay the cheapest
// free agent, a man out of the pool, but nobody the scout may sign: every
// man in the pool asks far more than the club has, and so does each new
// man the signing makes (home_fixture: 16 clubs, club 1 the user's, played
// through 20 April; the club holds as many hitters as its organisation
// wants, so the scout looks for a pitcher).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {answerMessages} from './messages.mjs';
import {followRoads} from './roads.mjs';
import {homeFixture, openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const CLUBS = 16;
// What the pool's men ask, past any club's money.
const FAR_TOO_MUCH = 900000000;
let session;
let file;
let men;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    file = await homeFixture(home, 'Scout.kva', ['--state', '8', '--through', '4/20']);
    const pool = 'SELECT PlayerID FROM Player WHERE Retired = 0 AND PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer)';
    // Two of the club's healthy minor-league pitchers go to the pool, and
    // position players of the pool join its minor leaguers until it has the
    // hitters its organisation wants (15 for 14 of 58 % of it), on no
    // running contract: the organisation is short of its size by pitchers.
    const leaving = sql(file, `SELECT PlayerID FROM TeamPlayer JOIN Player USING (PlayerID)
      WHERE TeamID = 1 AND PlayLevel = 1 AND PrimaryPos = 1 AND Disabled = 0 ORDER BY PlayerID LIMIT 2`)
      .map(([id]) => id).join(',');
    const size = Number(sqlValue(file, 'SELECT RosterSize FROM World'));
    const hitters = Number(sqlValue(file, `SELECT COUNT(*) FROM TeamPlayer JOIN Player USING (PlayerID)
      WHERE TeamID = 1 AND PrimaryPos <> 1`));
    const wanted = Math.ceil(15 / 14 * Math.round(size * 0.58));
    const joining = sql(file, `${pool} AND PrimaryPos <> 1 ORDER BY PlayerID LIMIT ${Math.max(0, wanted - hitters)}`)
      .map(([id]) => id).join(',');
    const cheap = sqlValue(file, `${pool} AND PrimaryPos = 1 ORDER BY PlayerID LIMIT 1`);
    const requests = (salary) => [1, 2, 3, 4, 5, 6, 7].map((i) => `SalaryRequest${i} = ${salary}`).join(', ');
    sql(file, `DELETE FROM TeamPlayer WHERE PlayerID IN (${leaving});
      DELETE FROM PitchingStaffRoles WHERE PlayerID IN (${leaving});
      UPDATE Player SET PlayLevel = 0, Available = -1, ContractYearsRemaining = 0 WHERE PlayerID IN (${leaving});
      INSERT INTO TeamPlayer (PlayerID, TeamID) SELECT PlayerID, 1 FROM Player WHERE PlayerID IN (${joining});
      UPDATE Player SET PlayLevel = 1, Available = 0, ContractYearsRemaining = 0 WHERE PlayerID IN (${joining});
      UPDATE Player SET ${requests(FAR_TOO_MUCH)} WHERE PlayerID IN (${pool});
      UPDATE Player SET ${requests(1)}, Available = 0 WHERE PlayerID = ${cheap}`);
    // The club's money two over its payroll: more than the cheapest man asks.
    sql(file, `UPDATE Team SET AdjustedFranchisePoints = 0, FranchisePoints = 2 +
      (SELECT IFNULL(SUM(ContractSalary), 0) FROM Player JOIN TeamPlayer USING (PlayerID)
        WHERE TeamPlayer.TeamID = 1 AND ContractYearsRemaining > 0) +
      (SELECT IFNULL(SUM(YearlyObligation), 0) FROM ContractObligations WHERE TeamID = 1) WHERE TeamID = 1`);
    men = Number(sqlValue(file, 'SELECT COUNT(*) FROM Player'));
  });
});

after(async () => {
  if (session) await session.stop();
});

test('the scout who finds nobody the club can pay says so at once, having made one batch of new men',
    {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000}, async () => {
  const shot = screenshots('scout');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  const messages = answerMessages(page, {shot});
  const roads = followRoads(page, messages, {shot});
  try {
    await page.goto(session.app.url);
    await openAssociation(page, 'Scout.kva');
    const organisation = sqlValue(file, 'SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1');
    await page.click('#MainMenu');
    await page.click('#MyTeam');
    await page.click('#ModRoster');
    await page.locator('#ModAll').waitFor({state: 'visible'});
    // Asked twice: each time the page says so at once, and makes its one batch.
    const start = messages.seen.length;
    for (let ask = 1; ask <= 2; ++ask) {
      await page.click('#mod_AskScout');
      await messages.waitForMessage(start + ask - 1, 30000);
      await shot(page, 'told-' + ask);
      assert.equal(sqlValue(file, 'SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1'), organisation, 'a man signed');
      assert.ok(Number(sqlValue(file, 'SELECT COUNT(*) FROM Player')) - men <= ask * 5 * CLUBS,
        'more than one batch of new men an ask');
    }
    assert.deepEqual(messages.seen.slice(start).map((m) => m.text),
      Array(2).fill('Sorry, not enough financial resources to sign a player.'));
  } finally {
    await roads.stop();
    await messages.stop();
  }
  assert.deepEqual(messages.problems, []);
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
