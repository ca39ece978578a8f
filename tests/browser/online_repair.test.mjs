// The commissioner of a multiplayer association plays an owner's game from
// his master copy: the owner's club comes to it with an injured starter and
// an injured batter on the disabled list, leaving holes in its rotation and
// lineups. The commissioner is told before the game, the computer mends the
// club, and the game is played.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {homeFixture, openAssociation, screenshots, sql, sqlValue, startWithHome, waitUntil, watchProblems} from './harness.mjs';
import {answerMessages} from './messages.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let kva;

// The club's first starting pitcher and first batter of a lineup, as an
// owner leaves them after an injury: on the disabled list, out of the staff
// and the lineups, nobody in their places.
const injured = (team) => [
  `(SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = ${team} AND PlayLevel = 2 AND Role = 1 ORDER BY Depth ` +
    'LIMIT 1)',
  '(SELECT LineupPlayer.PlayerID FROM LineupPlayer INNER JOIN Lineup ON Lineup.LineupID = LineupPlayer.LineupID ' +
    `WHERE Lineup.TeamID = ${team} AND Lineup.PlayLevel = 2 ORDER BY Lineup.LineupID, BattingPos LIMIT 1)`,
];

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    kva = await homeFixture(home, 'Online.kva', []);
    sql(kva, 'UPDATE World SET MultiPlayer = -1, Password = NULL, FTPAddress = NULL, FTPFolder = NULL; ' +
      'UPDATE Team SET HumanOwned = 0, Password = NULL; UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1;');
    const players = injured(1).map((q) => sqlValue(kva, 'SELECT ' + q));
    for (const id of players) {
      sql(kva, `INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining, PlayLevelWhenPutOnDL) ` +
        `VALUES (${id}, 1, 15, 15, 2); UPDATE Player SET Disabled = -1 WHERE PlayerID = ${id}; ` +
        `DELETE FROM LineupPlayer WHERE PlayerID = ${id}; DELETE FROM PitchingStaffRoles WHERE PlayerID = ${id};`);
    }
  });
});

after(async () => {
  if (session) await session.stop();
});

const windowWith = (page, id) => page.locator('.cv-window', {has: page.locator(id)});

// The club's major-league lineup rows and staff, and whether anybody on the
// disabled list is still in them.
function clubShape(file, team) {
  return {
    lineupRows: Number(sqlValue(file, 'SELECT COUNT(*) FROM LineupPlayer INNER JOIN Lineup ON Lineup.LineupID = ' +
      `LineupPlayer.LineupID WHERE Lineup.PlayLevel = 2 AND Lineup.TeamID = ${team}`)),
    starters: Number(sqlValue(file, `SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ${team} AND ` +
      'PlayLevel = 2 AND Role = 1')),
    disabledInPlace: Number(sqlValue(file, 'SELECT (SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID IN (SELECT ' +
      'PlayerID FROM DisabledList)) + (SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID IN (SELECT PlayerID ' +
      'FROM DisabledList))')),
  };
}

test('online: the commissioner\'s games report an owner\'s broken roster and the computer mends it',
  {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
    const shot = screenshots('online-repair');
    const {app, browser} = session;
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    // Opening a multiplayer association asks who logs in.
    const opened = openAssociation(page, 'Online.kva', {runOptions: false});
    const login = windowWith(page, '#cboTeam');
    await login.waitFor();
    await login.locator('#cboTeam').selectOption({label: '[ Commissioner Login ]'});
    await login.locator('#Command1').click();
    await opened;

    const rotation = Number(sqlValue(kva, 'SELECT RotationType FROM Team WHERE TeamID = 1'));
    const before = clubShape(kva, 1);
    assert.equal(before.starters, rotation - 1, 'a starter short');
    const teamName = sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1');
    const game = sqlValue(kva, 'SELECT GamesID FROM Games WHERE Completed = 0 AND (HomeTeamID = 1 OR VisTeamID = 1) ' +
      'ORDER BY GameMonth, GameDay, GamesID LIMIT 1');

    // The club's game, played from today's games: the report first, then
    // the computer's repair and the game.
    let reported = null;
    const messages = answerMessages(page, {
      rules: [[/./, 'No']],
      onMessage: async (m) => {
        if (!reported && m.text.includes('lineup or rotation is invalid')) {
          reported = m.text;
          await shot(page, 'report');
        }
      },
    });
    try {
      const todaysGame = async () => {
        await page.click('#StatusDiv #ActionTodaysGames');
        const link = page.locator(`a[sim="1"][gameid="${game}"]`);
        await link.waitFor();
        return link;
      };
      const quickSim = await todaysGame();
      await shot(page, 'todays-games');
      await quickSim.click();
      // The report sends the commissioner to the association's page; the
      // computer has mended the club meanwhile.
      await waitUntil(() => reported !== null, 60000);
      assert.equal(reported, `${teamName}'s lineup or rotation is invalid (either via roster moves or a player ` +
        'injury). Please update the roster accordingly.');
      await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
      await shot(page, 'home-after-the-report');
      await waitUntil(() => clubShape(kva, 1).starters === rotation, 30000);

      // The game again: played at once.
      await (await todaysGame()).click();
      await waitUntil(() => sqlValue(kva, `SELECT Completed FROM Games WHERE GamesID = ${game}`) !== '0', 120000);
      await page.locator(`a[sim="1"][gameid="${game}"]`).waitFor({state: 'detached'});
      await shot(page, 'played');
    } finally {
      await messages.stop();
    }
    assert.deepEqual(messages.problems, []);
    const reports = messages.seen.filter((m) => m.text.includes('lineup or rotation is invalid'));
    assert.equal(reports.length, 1, 'reported once: the mended club passes its check');

    const mended = clubShape(kva, 1);
    assert.equal(mended.starters, rotation);
    assert.ok(mended.lineupRows === 16 || mended.lineupRows === 18, 'whole lineups: ' + mended.lineupRows);
    assert.equal(mended.disabledInPlace, 0, 'nobody on the disabled list plays');
    assert.equal(Number(sqlValue(kva, "SELECT COUNT(*) FROM (SELECT Role FROM PitchingStaffRoles WHERE TeamID = 1 " +
      'AND PlayLevel = 2 AND Role = 3)')), Number(sqlValue(kva, 'SELECT -Closer FROM World')));

    // The owner's club as the computer left it.
    await page.keyboard.press('Control+H');
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    await shot(page, 'home-after-the-game');
    await page.locator('#teamsCombo').selectOption('1');
    await page.locator('#TeamRoster [PlayerLink][PlayerID]').first().waitFor();
    await shot(page, 'team-page');
    assert.deepEqual(problems, []);
  });
