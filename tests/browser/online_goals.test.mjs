// Free-agent goals through a real FTP server, with two programs: the
// commissioner publishes an association ready for the free-agent period;
// the owner of club 1 writes a goal in his goals window (a name, a free
// agent with the offer sheet's terms) and submits it; the commissioner's
// period imports the goal file and signs the man for club 1 before the
// weeks begin, and publishes; the owner downloads and has him.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, screenshots, sql, sqlValue, startWithHome, waitUntil, watchProblems} from
  './harness.mjs';
import {hasFtpServer, startFtpServer} from './ftp_server.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let commissioner;
let kva;
let ftp;

before(async () => {
  if (!fixtureTool || !hasFtpServer) return;
  ftp = await startFtpServer();
  await fs.mkdir(path.join(ftp.root, 'goals'));
  commissioner = await startWithHome(async (home) => {
    kva = await homeFixture(home, 'Goals.kva', ['--state', '5']);
    // A season behind it, every seventh man a free agent again, club 1 an
    // owner's, and the FTP site set.
    sql(kva, 'UPDATE World SET YearsPlayed = 1, MultiPlayer = -1, Password = NULL, ' +
      `FTPAddress = '127.0.0.1:${ftp.port}', FTPUserName = 'owner', FTPPassword = 's3cret', ` +
      "FTPFolder = 'goals', NonPASV = 0; " +
      'UPDATE Team SET HumanOwned = 0, Password = NULL; UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1; ' +
      'UPDATE Player SET PlayLevel = 0, ContractSalary = 0, ContractYears = 0, ContractYearsRemaining = 0, ' +
      'Available = -1 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE PlayerID % 7 = 0); ' +
      'DELETE FROM PitchingStaffRoles WHERE PlayerID % 7 = 0; DELETE FROM TeamPlayer WHERE PlayerID % 7 = 0;');
  });
});

after(async () => {
  if (commissioner) await commissioner.stop();
  if (ftp) await ftp.stop();
});

const windowWith = (page, id) => page.locator('.cv-window', {has: page.locator(id)});

async function logIn(page, teamLabel) {
  const login = windowWith(page, '#cboTeam');
  await login.waitFor();
  await login.locator('#cboTeam').selectOption({label: teamLabel});
  await login.locator('#Command1').click();
  await login.waitFor({state: 'detached'});
}

async function openGoals(page) {
  const load = windowWith(page, '#cmbAssociation');
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  await load.waitFor();
  const options = await load.locator('#cmbAssociation option').allTextContents();
  await load.locator('#cmbAssociation').selectOption({index: options.findIndex((o) => o.includes('Goals.kva'))});
  await load.locator('#cmdOK').click();
}

test('online goals: the owner writes and submits a goal, the commissioner\'s period signs by it',
  {skip: (!fixtureTool && 'home_fixture is not built') || (!hasFtpServer && 'python3-pyftpdlib is missing')},
  async () => {
    const shot = screenshots('online_goals');
    const folder = path.join(ftp.root, 'goals');
    const teamName = sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1');

    // The commissioner publishes the association.
    const cp = await commissioner.browser.newPage({viewport: {width: 1024, height: 768}});
    const cProblems = watchProblems(cp);
    await cp.goto(commissioner.app.url);
    await openGoals(cp);
    await logIn(cp, '[ Commissioner Login ]');
    await cp.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor({timeout: 15000})
      .catch(async () => { await shot(cp, 'debug-stuck'); });
    await cp.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
    await shot(cp, 'commissioner-home');
    await cp.locator('#COMMISH_UPLOAD').click();
    await answerMessage(cp, /Are you sure you want to upload the association file\?/);
    assert.match(await answerMessage(cp, /./, '#OKSelect'), /Upload complete\./);
    await cp.locator('#ActionFree').waitFor();

    // The owner's copy is the published one.
    const owner = await startWithHome(async (home) => {
      await fs.mkdir(path.join(home, 'kva'));
      execFileSync('sqlite3', [kva, `.backup '${path.join(home, 'kva', 'Goals.kva')}'`]);
    });
    try {
      const ownerFile = path.join(owner.home, 'kva', 'Goals.kva');
      const op = await owner.browser.newPage({viewport: {width: 1024, height: 768}});
      const oProblems = watchProblems(op);
      await op.goto(owner.app.url);
      await openGoals(op);
      await logIn(op, teamName);
      await op.locator('#FA_PROFILE').waitFor();
      await shot(op, 'owner-home');

      // His goals window: nothing yet, so Submit refuses.
      await op.locator('#FA_PROFILE').click();
      const goals = windowWith(op, '#ovsNewGoal');
      await goals.waitFor();
      assert.ok(await goals.locator('#cboGoals').isDisabled());
      await shot(op, 'goals-empty');
      await goals.locator('#cmdDone').click();
      await answerMessage(op, /Please create at least one goal with at least one player assigned to it\./,
        '#OKSelect');

      // A new goal; an empty name is refused first.
      await goals.locator('#ovsNewGoal').click();
      const name = windowWith(op, '#txtGoalName');
      await name.waitFor();
      await name.locator('#Command1_0').click();
      await answerMessage(op, /Invalid goal name/, '#OKSelect');
      await name.locator('#txtGoalName').fill('A new bat');
      await shot(op, 'goal-name');
      await name.locator('#Command1_0').click();
      await name.waitFor({state: 'detached'});
      await goals.locator('#cboGoals option', {hasText: 'A new bat'}).waitFor({state: 'attached'});

      // The cheapest hitter the scout has seen, with the offer sheet's terms.
      const scout = sqlValue(ownerFile, 'SELECT ScoutID FROM Team WHERE TeamID = 1');
      const target = sqlValue(ownerFile, 'SELECT Player.PlayerID FROM Player INNER JOIN ScoutEvals ON ' +
        `ScoutEvals.PlayerID = Player.PlayerID WHERE ScoutEvals.ScoutID = ${scout} AND Player.PrimaryPos <> 1 AND ` +
        'Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) ORDER BY SalaryRequest1, Player.PlayerID LIMIT 1');
      assert.ok(target, 'a free agent the owner\'s scout has seen');
      await goals.locator('#optShow_0').click();
      const row = goals.locator(`#grdPlayers0Box tr[PlayerID="${target}"]`);
      await row.scrollIntoViewIfNeeded();
      await row.click();
      await goals.locator('#cmdAdd:not([disabled])').waitFor();
      await shot(op, 'goals-hitters');
      await goals.locator('#cmdAdd').click();
      const sheet = windowWith(op, '#OKOffer');
      await sheet.waitFor();
      await sheet.locator('#SignControls #SignYears').first().click();
      await sheet.locator('#TotValue').filter({hasText: /1 year at/}).waitFor();
      await shot(op, 'goal-terms');
      await sheet.locator('#OKOffer').click();
      await answerMessage(op, /Are you sure you want to offer .* a 1 year deal worth/);
      await sheet.waitFor({state: 'detached'});
      await goals.locator('#optShow_2').click();
      await goals.locator(`#grdPlayers2Box tr[PlayerID="${target}"]`).waitFor();
      await shot(op, 'goal-players');

      // Submitted: the goals file is on the server.
      await goals.locator('#cmdDone').click();
      assert.match(await answerMessage(op, /./, '#OKSelect'), /Free agent goals have been uploaded\./);
      await goals.waitFor({state: 'detached'});
      await fs.access(path.join(folder, '1_goal.kvg'));

      // The commissioner runs the period: the goal is signed before the first week.
      const before = sqlValue(kva, 'SELECT IFNULL(MAX(Sequence), 0) FROM Transactions');
      await cp.locator('#ActionFree').click();
      await cp.locator('#DraftPickSummary').filter({hasText: /Free Agent Bidding and Signing Phase/}).waitFor();
      await cp.click('#StartDraft');
      const cMessage = windowWith(cp, '#Message');
      const end = Date.now() + 150000;
      while (sqlValue(kva, 'SELECT State FROM World') !== '7' && Date.now() < end) {
        if (await cMessage.count()) await cMessage.first().locator('#OKSelect, #YesSelect').first().click().catch(() => {});
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
      assert.equal(sqlValue(kva, 'SELECT State FROM World'), '7', 'the period ended');
      assert.equal(sqlValue(kva, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${target}`), '1');
      const first = sqlValue(kva, `SELECT PlayerID FROM Transactions WHERE TransactionType = 4 AND Sequence > ${before} ` +
        'ORDER BY Sequence LIMIT 1');
      assert.equal(first, target, 'the goal was signed before the computer clubs\' weeks');
      // The new state's home page shows the ratings changes first; the
      // period's files leave the server after its end is saved, before that page.
      const report = windowWith(cp, '#DivBodyBatter');
      await report.waitFor();
      assert.ok(!(await fs.readdir(folder)).includes('1_goal.kvg'), 'the goal file left the server');
      await shot(cp, 'commissioner-after-period');
      await report.locator('#OKSelect').click();
      await report.waitFor({state: 'detached'});
      await cp.locator('#COMMISH_UPLOAD').click();
      await answerMessage(cp, /Are you sure you want to upload the association file\?/);
      assert.match(await answerMessage(cp, /./, '#OKSelect'), /Upload complete\./);
      await shot(cp, 'commissioner-after');

      // The owner logs in again, downloads, and has his man.
      await op.locator('#LOGIN').click();
      await logIn(op, teamName);
      await answerMessage(op, /The commissioner has uploaded a newer version of the association\./, '#OKSelect');
      await waitUntil(() => {
        try {
          return sqlValue(ownerFile, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${target}`) === '1';
        } catch {
          return false;
        }
      }, 60000);
      const ownerReport = windowWith(op, '#DivBodyBatter');
      await ownerReport.waitFor({timeout: 10000}).then(() => ownerReport.locator('#OKSelect').click(), () => {});
      await ownerReport.waitFor({state: 'detached'});
      await op.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
      await shot(op, 'owner-home-after');
      // His club's page lists the man.
      await op.getByText(/Front Office Screen/).first().click();
      await op.locator(`[PlayerID="${target}"]`).first().waitFor({timeout: 60000});
      await shot(op, 'owner-team');
      assert.deepEqual(oProblems, []);
      assert.deepEqual(cProblems, []);
    } finally {
      await owner.stop();
    }
  });
