// The commissioner of a multiplayer association runs its initial draft with
// a hostile profile on the FTP server: the owner's club 1 asks for strategy
// 0, which is none. The draft says so by the file's name and drafts for the
// club by its own rules; spring training's roster pass and the first day of
// the season follow.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, openAndLogIn, screenshots, sqlValue, startWithHome, watchProblems} from
  './harness.mjs';
import {hasFtpServer, startFtpServer, undraftedOnlineAssociation} from './ftp_server.mjs';
import {answerMessages} from './messages.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let commissioner;
let ftp;
let kva;

// A profile as the draft reads it: 4-byte little-endian whole numbers.
function profile(words) {
  const bytes = Buffer.alloc(4 * words.length);
  words.forEach((w, i) => bytes.writeInt32LE(w, 4 * i));
  return bytes;
}

before(async () => {
  if (!fixtureTool || !hasFtpServer) return;
  ftp = await startFtpServer();
  commissioner = await startWithHome(async (home) => {
    kva = await undraftedOnlineAssociation(home, ftp);
  });
});

after(async () => {
  if (commissioner) await commissioner.stop();
  if (ftp) await ftp.stop();
});

test('online draft: a profile with a strategy outside the table is refused by name, and the season begins',
  {skip: (!fixtureTool && 'home_fixture is not built') || (!hasFtpServer && 'python3-pyftpdlib is missing'),
    timeout: 170000},
  async () => {
    const shot = screenshots('online-draft-refused');
    const rounds = Number(sqlValue(kva, 'SELECT RosterSize FROM World'));
    const cp = await commissioner.browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(cp);
    await cp.goto(commissioner.app.url);
    await openAndLogIn(cp, 'Draft.kva', '[ Commissioner Login ]');
    // The association handed out, the owner's profile arrives.
    await cp.locator('#ActionInitialUpload').click();
    assert.match(await answerMessage(cp, /./, '#OKSelect'), /complete/);
    await fs.writeFile(path.join(ftp.root, 'profile_1.pi'), profile([1, 1, 1, rounds, 0]));

    const messages = answerMessages(cp, {rules: [[/Are you sure you want to quick draft/, 'Yes'], [/./, 'No']]});
    try {
      await cp.locator('#ActionDraft').click();
      await cp.locator('#DraftPickSummary').filter({hasText: 'ready to start the Initial draft'}).waitFor();
      await cp.click('#StartDraft');
      await cp.locator('#DraftControls').waitFor({state: 'visible', timeout: 60000});
      await cp.click('#NoPause');
      await cp.locator('#StatusDiv').filter({hasText: 'Teams are ready to begin Spring Training.'})
        .waitFor({timeout: 90000});
      await shot(cp, 'after-draft');
      const refusal = await messages.waitForMessage(0, 30000, /profile_1\.pi/);
      assert.match(refusal.text, /^The draft profile profile_1\.pi is not used: instruction 1 has the strategy 0, /);
      assert.equal(messages.seen.filter((m) => /profile_1\.pi/.test(m.text)).length, 1);

      // Drafted by the computer's rules: a whole organisation with a staff's pitchers.
      const count = (pitchers) => Number(sqlValue(kva, 'SELECT COUNT(*) FROM TeamPlayer tp JOIN Player p ON ' +
        'p.PlayerID = tp.PlayerID WHERE tp.TeamID = 1 AND p.PrimaryPos ' + (pitchers ? '= 1' : '<> 1')));
      assert.equal(count(true) + count(false), rounds);
      assert.ok(count(true) >= 15, `club 1 has ${count(true)} pitchers`);
      const starters = () => Number(sqlValue(kva, 'SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = 1 AND ' +
        'PlayLevel = 2 AND Role = 1'));

      // Spring training's roster pass, then the first day.
      await cp.click('#ActionSpring');
      await cp.locator('#StatusDiv').filter({hasText: /Today is/}).waitFor({timeout: 60000});
      assert.equal(sqlValue(kva, 'SELECT State FROM World'), '8');
      assert.ok(starters() >= 4, `club 1 has ${starters()} starters`);
      // The first day's games, club 1's among them when it plays that day.
      const firstDay = 'FROM Games WHERE GameMonth * 100 + GameDay = (SELECT MIN(GameMonth * 100 + GameDay) ' +
        'FROM Games WHERE GameType = 0)';
      const open = () => Number(sqlValue(kva, 'SELECT COUNT(*) ' + firstDay + ' AND Completed = 0'));
      assert.ok(open() > 0);
      await cp.click('#StatusDiv #ActionTodaysGames');
      await cp.locator('#InsertMenu #AutoPlay').waitFor();
      await cp.click('#InsertMenu #AutoPlay');
      const deadline = Date.now() + 60000;
      while (open() > 0 && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 250));
      await shot(cp, 'first-day');
      assert.equal(open(), 0, 'the first day was played');
      assert.ok(Number(sqlValue(kva, 'SELECT COUNT(*) ' + firstDay + ' AND Completed <> 0')) > 0);
    } finally {
      await messages.stop();
    }
    assert.deepEqual(messages.problems, []);
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  });
