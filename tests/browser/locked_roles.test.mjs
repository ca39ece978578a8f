// The roster editor's automatic rosters on a club whose locked roles cannot
// fit a roster (three locked men at first base): asked from the team page,
// the assignment is refused with its message and the offer to clear the
// locks, and nothing is moved; kept, the next one is refused alike.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, sql, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let file;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    file = await homeFixture(home, 'Locks.kva', ['--state', '8', '--through', '4/20']);
    // Three of the user's major-league hitters locked at first base in both lineups.
    sql(file, `CREATE TEMP TABLE Locked AS SELECT PlayerID FROM LineupPlayer
        WHERE LineupID = (SELECT LineUpID FROM LineUp WHERE TeamID = 1 AND PlayLevel = 2 AND Type = 1)
        AND BattingPos BETWEEN 1 AND 3;
      UPDATE LineupPlayer SET FieldingPos = 3 WHERE PlayerID IN (SELECT PlayerID FROM Locked)
        AND LineupID IN (SELECT LineUpID FROM LineUp WHERE TeamID = 1 AND PlayLevel = 2);
      INSERT INTO AIHints (PlayerID, TeamID, HintType, HintValueBoolean) SELECT PlayerID, 1, 16, -1 FROM Locked;`);
  });
});

after(async () => {
  if (session) await session.stop();
});

// A message window: its text, then the answer clicked.
async function answer(page, button, pattern) {
  assert.match(await answerMessage(page, pattern, '#' + button), pattern);
}

test('the team page refuses locked roles that cannot fit and may clear them', {skip: !fixtureTool &&
    'home_fixture is not built'}, async () => {
  const shot = screenshots('locked_roles');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  try {
    await openAssociation(page, 'Locks.kva');
    await page.click('#MyTeam');
    await page.locator('#SectionInfo').waitFor({state: 'visible'});
    await page.click('#ModRoster');
    await page.locator('#ModAll').waitFor({state: 'visible'});
    await page.locator('#VsL1[PlayerID]:not([PlayerID="-1"])').waitFor();
    const majors = await page.locator('#totMajPlayers').innerText();
    const rebuild = async () => {
      await page.click('#mod_AutoRosters');
      await answer(page, 'YesSelect', /^Are you sure you want to automatically rebuild all rosters and lineups\?/);
    };
    for (const clear of ['NoSelect', 'YesSelect']) {
      await rebuild();
      await answer(page, 'OKSelect', /^Your lineups and rotations have invalid locked role settings\./);
      await answer(page, clear, /^Would you like to clear all current locked role and player usage settings/);
      assert.equal(await page.locator('#totMajPlayers').innerText(), majors, clear);
    }
    await shot(page, 'refused');
  } catch (err) {
    await shot(page, 'failure');
    throw err;
  }
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
