// Two programs and a real FTP server (pyftpdlib on a loopback port) on a
// multiplayer association before its initial draft: the owner of club 1
// writes a draft instruction profile in its window and submits it; the
// commissioner runs the draft, which fetches the profile and picks by it
// for the owner's club (relief pitchers in rounds 1 to 10, power hitters
// after).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, openAndLogIn, screenshots, sql, sqlValue, startWithHome, watchProblems} from
  './harness.mjs';
import {hasFtpServer, startFtpServer, undraftedOnlineAssociation} from './ftp_server.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let commissioner;
let owner;
let ftp;
let kva;

before(async () => {
  if (!fixtureTool || !hasFtpServer) return;
  ftp = await startFtpServer();
  commissioner = await startWithHome(async (home) => {
    kva = await undraftedOnlineAssociation(home, ftp);
  });
  owner = await startWithHome(async (home) => {
    await fs.mkdir(path.join(home, 'kva'));
    execFileSync('sqlite3', [kva, `.backup '${path.join(home, 'kva', 'Draft.kva')}'`]);
  });
});

after(async () => {
  if (owner) await owner.stop();
  if (commissioner) await commissioner.stop();
  if (ftp) await ftp.stop();
});

const windowWith = (page, id) => page.locator('.cv-window', {has: page.locator(id)});

async function addInstruction(page, shot, strategy, until, name) {
  const dialog = windowWith(page, '#lstInstructions');
  await dialog.locator('#cmdAdd').click();
  const add = windowWith(page, '#cboStrat');
  await add.waitFor();
  await add.locator('#cboStrat').selectOption(String(strategy));
  await add.locator('#cboUntil').selectOption(String(until));
  if (name) await shot(page, name);
  await add.locator('#cmdOK').click();
  await add.waitFor({state: 'detached'});
}

test('online draft: the owner\'s profile travels to the commissioner, whose draft picks by it',
  {skip: (!fixtureTool && 'home_fixture is not built') || (!hasFtpServer && 'python3-pyftpdlib is missing'),
    timeout: 240000},
  async () => {
    const shot = screenshots('online-draft');
    const rounds = Number(sqlValue(kva, 'SELECT RosterSize FROM World'));
    const teamName = sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1');

    // The commissioner hands out the association.
    const cp = await commissioner.browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(cp);
    await cp.goto(commissioner.app.url);
    await openAndLogIn(cp, 'Draft.kva', '[ Commissioner Login ]');
    await cp.locator('#ActionInitialUpload').click();
    assert.match(await answerMessage(cp, /./, '#OKSelect'),
      /complete\.\s+Note: This file should be downloaded by owners and unzipped into their\s+corvane\/kva folder\.\s+The file can be uncompressed/);

    // The owner catches up and writes his profile.
    const op = await owner.browser.newPage({viewport: {width: 1024, height: 768}});
    const ownerProblems = watchProblems(op);
    await op.goto(owner.app.url);
    await openAndLogIn(op, 'Draft.kva', teamName);
    await answerMessage(op, /The commissioner has uploaded a newer version of the association\./, '#OKSelect');
    await op.locator('#StatusDiv #INITIAL_PROFILE').waitFor({timeout: 60000});
    await shot(op, 'owner-home');
    await op.locator('#StatusDiv #INITIAL_PROFILE').click();
    const dialog = windowWith(op, '#lstInstructions');
    await dialog.waitFor();
    assert.ok(await dialog.locator('#cmdSave').isDisabled());
    assert.ok(await dialog.locator('#cmdDelete').isDisabled());
    // Incomplete, it is refused.
    await addInstruction(op, shot, 3, 10, 'new-instruction');
    await dialog.locator('#cmdDone').click();
    await answerMessage(op, new RegExp(`Please enter instructions through round ${rounds}`), '#OKSelect');
    await addInstruction(op, shot, 11, rounds);
    const lines = await dialog.locator('#lstInstructions option').allTextContents();
    assert.equal(lines.length, 2);
    assert.match(lines[0], /^Round 1 to 10 - /);
    assert.match(lines[1], new RegExp(`^Round 11 to ${rounds} - `));
    assert.ok(await dialog.locator('#cmdAdd').isDisabled(), 'every round is covered');
    await shot(op, 'profile');
    await dialog.locator('#cmdDone').click();
    assert.match(await answerMessage(op, /./, '#OKSelect'), /Profile upload complete\./);
    await dialog.waitFor({state: 'detached'});
    const uploaded = await fs.readFile(path.join(ftp.root, 'profile_1.pi'));
    assert.equal(uploaded.length, 8 + 12 * 2);
    assert.deepEqual([...Array(8).keys()].map((i) => uploaded.readInt32LE(4 * i)), [1, 2, 1, 10, 3, 11, rounds, 11]);
    assert.deepEqual(ownerProblems, []);

    // The commissioner runs the draft.
    await cp.locator('#ActionDraft').click();
    await cp.locator('#DraftPickSummary').filter({hasText: 'ready to start the Initial draft'}).waitFor();
    await cp.click('#StartDraft');
    await cp.locator('#DraftControls').waitFor({state: 'visible', timeout: 60000});
    await shot(cp, 'commissioner-draft');
    await cp.click('#NoPause');
    await answerMessage(cp, /Are you sure you want to quick draft/, '#YesSelect');
    await cp.locator('#StatusDiv').filter({hasText: 'Teams are ready to begin Spring Training.'})
      .waitFor({timeout: 180000});
    await shot(cp, 'commissioner-after-draft');

    // Club 1's picks follow the profile round by round.
    const picks = sql(kva, 'SELECT t.RoundDrafted, p.PrimaryPos FROM Transactions t JOIN Player p ON ' +
      'p.PlayerID = t.PlayerID WHERE t.SourceTeamID = 1 AND t.RoundDrafted BETWEEN 1 AND ' + rounds +
      ' ORDER BY t.RoundDrafted');
    assert.ok(picks.length >= rounds - 2, JSON.stringify(picks));
    // (Past 30 position players the engine turns to pitchers whatever the profile says.)
    for (const [round, pos] of picks) {
      if (Number(round) <= 10) assert.equal(pos, '1', `round ${round}: a pitcher`);
      else if (Number(round) <= 40) assert.notEqual(pos, '1', `round ${round}: a hitter`);
    }
    // The profile was used once: no copy is left beside the program.
    await assert.rejects(fs.access(path.join(commissioner.home, 'profile_1.pi')));
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  });
