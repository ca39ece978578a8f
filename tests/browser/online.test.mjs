// The real program in the browser with a real FTP server (pyftpdlib on a
// loopback port): a multiplayer association asks who logs in when it opens;
// the commissioner enters the FTP site in the options dialog, tests the
// connection and uploads the association; the owner of a club logs in and
// sees his club's pages.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {execFileSync} from 'node:child_process';
import {answerMessage, homeFixture, screenshots, sql, sqlValue, startWithHome, waitUntil, watchProblems} from
  './harness.mjs';
import {answerMessages} from './messages.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const script = path.resolve(import.meta.dirname, '../../src/platform/net/ftp_test_server.py');
const python = '/usr/bin/python3';
let session;
let kva;
let ftp;
let ownerCopy;

// The FTP server on its own folder; resolves to {root, port, stop()}.
async function startFtpServer() {
  const base = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-ftp-'));
  const root = path.join(base, 'root');
  await fs.mkdir(root);
  const portFile = path.join(base, 'port');
  const child = spawn(python, [script, root, portFile, 'owner', 's3cret'], {stdio: ['ignore', 'ignore', 'inherit']});
  for (let i = 0; i < 500; i++) {
    const text = await fs.readFile(portFile, 'utf8').catch(() => '');
    if (text) {
      return {root, port: Number(text), async stop() {
        child.kill('SIGTERM');
        await fs.rm(base, {recursive: true, force: true});
      }};
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  child.kill('SIGKILL');
  throw new Error('the FTP server did not start');
}

const hasFtpServer = await fs.access(python).then(() => true, () => false);

before(async () => {
  if (!fixtureTool || !hasFtpServer) return;
  ftp = await startFtpServer();
  session = await startWithHome(async (home) => {
    kva = await homeFixture(home, 'Online.kva', []);
    sql(kva, "UPDATE World SET MultiPlayer = -1, Password = NULL, FTPAddress = NULL, FTPFolder = NULL; " +
      'UPDATE Team SET HumanOwned = 0, Password = NULL; UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1; ' +
      // The owner's club one over the roster size in the minors, so that a
      // release leaves it whole.
      'CREATE TEMP TABLE Spare AS SELECT PlayerID FROM Player WHERE Retired = 0 AND PlayerID NOT IN ' +
      '(SELECT PlayerID FROM TeamPlayer) ORDER BY PlayerID LIMIT 1; ' +
      'INSERT INTO TeamPlayer (PlayerID, TeamID) SELECT PlayerID, 1 FROM Spare; ' +
      'UPDATE Player SET PlayLevel = 1 WHERE PlayerID IN (SELECT PlayerID FROM Spare);');
  });
});

after(async () => {
  if (session) await session.stop();
  if (ownerCopy) await fs.rm(path.dirname(ownerCopy), {recursive: true, force: true});
  if (ftp) await ftp.stop();
});

// The download replaces the owner's file after its message: waits until the
// published copy is in place and the program has let go of it; resolves to
// the number of games left to play in it.
async function publishedCopyIn(ownerFile) {
  const published = sqlValue(kva, 'SELECT GUID_UPLOAD_TOKEN FROM World');
  let open = null;
  await waitUntil(() => {
    try {
      if (sqlValue(ownerFile, 'SELECT GUID_UPLOAD_TOKEN FROM World') !== published) return false;
      open = Number(sqlValue(ownerFile, 'SELECT COUNT(*) FROM Games WHERE Completed = 0'));
      return true;
    } catch {
      return false;
    }
  }, 60000);
  return open;
}

// The club's lineup against left-handers in the majors, in batting order.
const vsLeft = 'SELECT LineupPlayer.PlayerID, BattingPos, FieldingPos FROM LineupPlayer INNER JOIN LineUp ON ' +
  'LineUp.LineUpID = LineupPlayer.LineupID WHERE TeamID = 1 AND Type = 1 AND PlayLevel = 2 ORDER BY BattingPos';
const level = (file, player) => sqlValue(file, `SELECT PlayLevel FROM Player WHERE PlayerID = ${player}`);
const onClub = (file, player) => sqlValue(file, `SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = 1 AND PlayerID = ${player}`);

const windowWith = (page, id) => page.locator('.cv-window', {has: page.locator(id)});

async function logIn(page, shot, name, teamLabel, password = '') {
  const login = windowWith(page, '#cboTeam');
  await login.waitFor();
  await shot(page, name);
  await login.locator('#cboTeam').selectOption({label: teamLabel});
  if (password) await login.locator('#txtPassword').fill(password);
  await login.locator('#Command1').click();
  await login.waitFor({state: 'detached'});
}

test('online: log in, enter the FTP site, upload, and the owner\'s pages',
  {skip: (!fixtureTool && 'home_fixture is not built') || (!hasFtpServer && 'python3-pyftpdlib is missing')},
  async () => {
    const shot = screenshots('online');
    const {app, browser} = session;
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    await page.locator('#Welcome').waitFor();
    await page.click('#load');
    const load = windowWith(page, '#cmbAssociation');
    await load.waitFor();
    const options = await load.locator('#cmbAssociation option').allTextContents();
    await load.locator('#cmbAssociation').selectOption({index: options.findIndex((o) => o.includes('Online.kva'))});
    await load.locator('#cmdOK').click();

    // Opening a multiplayer association asks who logs in.
    const login = windowWith(page, '#cboTeam');
    await login.waitFor();
    const entries = await login.locator('#cboTeam option').allTextContents();
    assert.equal(entries[0], '[ Commissioner Login ]');
    assert.equal(entries.length, 2, 'the commissioner and the one human-owned club');
    await login.locator('#txtPassword').fill('wrong');
    await login.locator('#Command1').click();
    await answerMessage(page, /Invalid password\./, '#OKSelect');
    await logIn(page, shot, 'login', '[ Commissioner Login ]');
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();

    // The FTP site, from the options dialog.
    await page.click('#MNUOptions');
    const optionsWindow = windowWith(page, '#TabStrip1');
    await optionsWindow.waitFor();
    await optionsWindow.locator('#Tab_3').click();
    await optionsWindow.locator('#cmdFTP').click();
    const site = windowWith(page, '#txtFTPAddress');
    await site.waitFor();
    assert.ok(await site.locator('#cmdCheckConnection').isDisabled(), 'no test without an address and a user');
    await shot(page, 'ftp-settings-empty');
    await site.locator('#txtFTPAddress').fill('127.0.0.1:' + ftp.port);
    await site.locator('#txtFTPUserName').fill('owner');
    await site.locator('#txtFTPPassword').fill('s3cret');
    await site.locator('#txtFTPFolder').fill('myfolder\\corvane');
    await site.locator('#txtFTPFolder').press('End');
    await site.locator('#cmdCheckConnection:not([disabled])').waitFor();
    await shot(page, 'ftp-settings-filled');
    await site.locator('#cmdCheckConnection').click();
    await answerMessage(page, /Connection test successful!/, '#OKSelect');
    await site.locator('#cmdOK').click();
    await site.waitFor({state: 'detached'});
    assert.equal(sqlValue(kva, 'SELECT FTPAddress FROM World'), '127.0.0.1:' + ftp.port);
    assert.equal(sqlValue(kva, 'SELECT FTPFolder FROM World'), 'myfolder\\corvane');
    await fs.access(path.join(ftp.root, 'myfolder', 'corvane', 'upload.dat'));
    // The owner's first copy, as the commissioner hands it out (before any upload).
    ownerCopy = path.join(await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-owner-copy-')), 'Online.kva');
    execFileSync('sqlite3', [kva, `.backup '${ownerCopy}'`]);
    // The stored password never comes back into the page.
    await optionsWindow.locator('#cmdFTP').click();
    await site.waitFor();
    assert.equal(await site.locator('#txtFTPPassword').inputValue(), '');
    await shot(page, 'ftp-settings-again');
    await site.locator('#cmdCancel').click();
    await site.waitFor({state: 'detached'});
    await optionsWindow.locator('#Command1').click();
    await optionsWindow.waitFor({state: 'detached'});

    // The commissioner uploads the association.
    await page.locator('#UploadAssn').first().click();
    await answerMessage(page, /Are you sure you want to upload the association file\?/);
    const uploaded = await answerMessage(page, /./, '#OKSelect');
    assert.match(uploaded, /Upload complete\./);
    const published = await fs.readdir(path.join(ftp.root, 'myfolder', 'corvane'));
    assert.ok(published.includes('kva.zip') && published.includes('acookie.dat'), published.join(', '));
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    // The home page drawn again with the site set: the menu bar's login panel
    // offers the upload beside the page's own link.
    await page.locator('#UploadAssn', {hasText: 'Upload Association File'}).waitFor();
    // The commissioner runs no club: his club pane says so, and an owner's
    // club reads as run by its owner.
    await page.locator('#LatestScores').filter({hasText: /\S/}).waitFor();
    assert.equal(await page.locator('#MyTeamTitle').innerText(), 'Commissioner');
    await shot(page, 'commissioner-home');
    await page.locator('#teamsCombo').selectOption('1');
    await page.locator('#TeamInfoText').filter({hasText: 'Run by:'}).waitFor();
    assert.match(await page.locator('#TeamInfoText').innerText(), /Run by: its owner\n/);
    await shot(page, 'commissioner-owners-club');
    await page.keyboard.press('Control+H');
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();

    // The commissioner's password: kept as a salted hash, asked at the next login.
    await page.locator('#CommishPass').click();
    const pass = windowWith(page, '#txtNewPass');
    await pass.waitFor();
    await pass.locator('#txtNewPass').fill('Pw1');
    await shot(page, 'commissioner-password');
    await pass.locator('#cmdOK').click();
    await answerMessage(page, /Commissioner Password changed\./, '#OKSelect');
    const stored = sqlValue(kva, 'SELECT Password FROM World');
    assert.match(stored, /^\$argon2id\$/);
    assert.ok(!stored.includes('Pw1'));

    // The owner logs in: his copy is the server's, nothing to download.
    await page.locator('#LOGIN').click();
    const teamName = sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1');
    await logIn(page, shot, 'login-owner', teamName);
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
    await shot(page, 'owner-home');
    // He sends his roster moves to the commissioner.
    await page.locator('#SubmitMP').click();
    await answerMessage(page, /Are you sure you want to upload your latest roster moves\?/);
    const sent = await answerMessage(page, /./, '#OKSelect');
    assert.match(sent, /Latest roster moves have been uploaded\./);
    await fs.access(path.join(ftp.root, 'myfolder', 'corvane', '1_moves.kvm'));
    await page.keyboard.press('Control+T');
    await page.locator('#CurAssn1').filter({hasText: teamName}).waitFor({timeout: 60000}).catch(() => {});
    await shot(page, 'owner-team');
    assert.deepEqual(problems, []);
  });

// Two programs, each with its own home: the owner catches up with the
// server, changes a player's usage hints and sends his moves; the
// commissioner's login imports them, he plays a week and publishes; the
// owner's next login brings the week and his change back.
test('online: an owner and the commissioner exchange the association through the server',
  {skip: (!fixtureTool && 'home_fixture is not built') || (!hasFtpServer && 'python3-pyftpdlib is missing')},
  async () => {
    assert.ok(ownerCopy, 'the first test handed out the owner\'s copy');
    const shot = screenshots('online-exchange');
    const owner = await startWithHome(async (home) => {
      await fs.mkdir(path.join(home, 'kva'));
      await fs.copyFile(ownerCopy, path.join(home, 'kva', 'Online.kva'));
    });
    try {
      const ownerFile = path.join(owner.home, 'kva', 'Online.kva');
      const folder = path.join(ftp.root, 'myfolder', 'corvane');
      const op = await owner.browser.newPage({viewport: {width: 1024, height: 768}});
      const ownerProblems = watchProblems(op);
      await op.goto(owner.app.url);
      await op.locator('#Welcome').waitFor();
      await op.click('#load');
      const load = windowWith(op, '#cmbAssociation');
      await load.waitFor();
      await load.locator('#cmbAssociation').selectOption({index: 0});
      await load.locator('#cmdOK').click();
      const teamName = sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1');
      await logIn(op, shot, 'owner-login', teamName);
      await answerMessage(op, /The commissioner has uploaded a newer version of the association\./, '#OKSelect');
      await publishedCopyIn(ownerFile);
      await op.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
      await shot(op, 'owner-caught-up');

      // A usage hint on one of his batters, from the team page.
      const batter = sqlValue(ownerFile, 'SELECT TeamPlayer.PlayerID FROM TeamPlayer INNER JOIN Player ON ' +
        'Player.PlayerID = TeamPlayer.PlayerID WHERE TeamID = 1 AND Player.PlayLevel = 2 AND Player.PrimaryPos <> 1 ' +
        'ORDER BY TeamPlayer.PlayerID LIMIT 1');
      await op.keyboard.press('Control+T');
      await op.locator('#TeamInfo').click();
      await op.locator('#SectionInfo').waitFor({state: 'visible'});
      await op.locator(`#TeamRoster span[PlayerID="${batter}"]`).first().click({button: 'right'});
      await op.locator('#PopupMenu .PopupMenuItem', {hasText: 'Player Usage Settings...'}).click();
      const hints = windowWith(op, '#chkRosterLock');
      await hints.waitFor();
      await hints.locator('#chkRosterLock').check();
      await hints.locator('#Command1_0').click();
      await hints.waitFor({state: 'detached'});
      let hinted = sql(ownerFile, `SELECT HintType, HintValueNumeric FROM AIHints WHERE PlayerID = ${batter}`);
      assert.ok(hinted.length > 0, 'the hint is in the owner\'s copy');

      const released = sqlValue(ownerFile, 'SELECT PlayerID FROM PitchingStaffRoles WHERE TeamID = 1 AND ' +
        'PlayLevel = 2 AND Role = 2 ORDER BY Depth DESC LIMIT 1');
      // The reliever who was last in the bullpen, released from his player window.
      await op.locator('#TeamInfo').click();
      await op.locator('#SectionInfo').waitFor({state: 'visible'});
      await op.locator(`#TeamRoster [PlayerLink][PlayerID="${released}"]`).first().click();
      const card = op.locator('.cv-window', {has: op.locator('#PlayerName1')}).last();
      await card.locator('#releasePlayer').waitFor({state: 'visible'});
      await card.locator('#releasePlayer').click();
      await op.locator('.cv-window #Message').filter({hasText: /Are you sure you want to release /}).waitFor();
      await shot(op, 'owner-release-question');
      await answerMessage(op, /Are you sure you want to release /);
      await card.waitFor({state: 'detached'});
      await op.locator(`#TeamRoster [PlayerLink][PlayerID="${released}"]`).waitFor({state: 'detached'});
      await shot(op, 'owner-released');
      assert.equal(onClub(ownerFile, released), '0', 'released in the owner\'s copy');

      // His lineup against left-handers: the second and fifth batters swap
      // places, from the team page's "Edit Lineups".
      await op.locator('#ModBatLin').click();
      await op.locator('#ModAll').waitFor({state: 'visible'});
      await op.locator('#VsL1[PlayerID]:not([PlayerID="-1"])').waitFor();
      const slot = async (id) => op.locator('#' + id).getAttribute('PlayerID');
      const [second, fifth] = [await slot('VsL2'), await slot('VsL5')];
      await op.click('#VsL2');
      await op.locator('#def_2').waitFor({state: 'visible'});
      await op.click('#VsL5');
      await op.locator(`#VsL2[PlayerID="${fifth}"]`).waitFor();
      await op.locator(`#VsL5[PlayerID="${second}"]`).waitFor();
      await shot(op, 'owner-lineup-changed');
      // While the commissioner simulates, the auto-fill is refused, and says so
      // after the refusal's own message.
      const simming = path.join(folder, 'simming.dat');
      await fs.writeFile(simming, 'simming');
      await op.click('#auto_fill');
      assert.match(await answerMessage(op, /Roster moves and other changes are not allowed at this time\./, '#OKSelect'),
        /commissioner is currently simulating games/);
      assert.equal(await answerMessage(op, /./, '#OKSelect'), 'Roster moves are not allowed at this time.');
      await fs.rm(simming);
      // A pitcher called up from the minors, to take the released man's place.
      await op.click('#ShowMinors2');
      const minors = windowWith(op, '#cmdMajors');
      await minors.waitFor();
      const calledUp = minors.locator('#grdPitchers0Box tr[PlayerID]').first();
      const promoted = await calledUp.getAttribute('PlayerID');
      await calledUp.locator('td').nth(1).click();
      await minors.locator('#cmdMajors:not([disabled])').click();
      await answerMessage(op, /Are you sure you want to promote .* to the major league roster\?/);
      await minors.locator(`tr[PlayerID="${promoted}"]`).waitFor({state: 'detached'});
      await op.keyboard.press('Escape');
      await minors.waitFor({state: 'detached'});
      await op.click('#mod_Close');
      await op.locator('#ModAll').waitFor({state: 'hidden'});
      const lineup = sql(ownerFile, vsLeft);
      assert.deepEqual([lineup[1][0], lineup[4][0]], [fifth, second], 'the swap is in the owner\'s copy');
      assert.equal(level(ownerFile, promoted), '2', 'called up in the owner\'s copy');
      // Saving a lineup drops the hints it overrules: what he sends is his copy's.
      hinted = sql(ownerFile, `SELECT HintType, HintValueNumeric FROM AIHints WHERE PlayerID = ${batter}`);
      assert.ok(hinted.length > 0);

      // He sends his moves.
      await op.keyboard.press('Control+H');
      await op.locator('#SubmitMP').click();
      await answerMessage(op, /Are you sure you want to upload your latest roster moves\?/);
      assert.match(await answerMessage(op, /./, '#OKSelect'), /Latest roster moves have been uploaded\./);
      await fs.access(path.join(folder, '1_moves.kvm'));

      // The commissioner logs in: the file is imported and leaves the server.
      const {browser} = session;
      const cp = browser.contexts()[0].pages()[0];
      await cp.keyboard.press('Control+H');
      await cp.locator('#LOGIN').click();
      await logIn(cp, shot, 'commissioner-login', '[ Commissioner Login ]', 'Pw1');
      assert.match(await answerMessage(cp, /requests? processed/, '#OKSelect'), /^1 request processed\.\s+\(1 approved\.\)/);
      await cp.locator('#CurAssn1').filter({hasText: 'Commissioner'}).waitFor();
      assert.deepEqual(sql(kva, `SELECT HintType, HintValueNumeric FROM AIHints WHERE PlayerID = ${batter}`), hinted);
      assert.deepEqual(sql(kva, vsLeft), lineup);
      assert.equal(onClub(kva, released), '0', 'the commissioner carried out the release');
      assert.equal(level(kva, promoted), '2');
      assert.ok(!(await fs.readdir(folder)).includes('1_moves.kvm'), 'the imported file left the server');

      // A week, then the upload.
      const openBefore = Number(sqlValue(kva, 'SELECT COUNT(*) FROM Games WHERE Completed = 0'));
      const messages = answerMessages(cp, {rules: [[/./, 'No']]});
      await cp.click('#StatusDiv #ActionTodaysGames');
      await cp.locator('#InsertMenu #SimWeek').waitFor();
      await cp.click('#InsertMenu #SimWeek');
      await cp.locator('#StopSim').waitFor();
      await cp.locator('#StopSim').waitFor({state: 'hidden', timeout: 170000});
      await messages.stop?.();
      const openAfter = Number(sqlValue(kva, 'SELECT COUNT(*) FROM Games WHERE Completed = 0'));
      assert.ok(openAfter < openBefore, 'the week was played');
      assert.ok((await fs.readdir(folder)).includes('simming.dat'), 'owners were told the games are being played');
      await cp.keyboard.press('Control+H');
      await cp.locator('#UploadAssn').first().click();
      await answerMessage(cp, /Are you sure you want to upload the association file\?/);
      assert.match(await answerMessage(cp, /./, '#OKSelect'), /Upload complete\./);
      // The publication lets owners send again.
      await waitUntil(async () => !(await fs.readdir(folder)).includes('simming.dat'), 30000);

      // The owner logs in again and has the week and his hint.
      await op.locator('#LOGIN').click();
      await logIn(op, shot, 'owner-login-again', teamName);
      await answerMessage(op, /The commissioner has uploaded a newer version of the association\./, '#OKSelect');
      await op.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
      const open = await publishedCopyIn(ownerFile);
      await op.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
      assert.equal(open, openAfter);
      assert.deepEqual(sql(ownerFile, `SELECT HintType, HintValueNumeric FROM AIHints WHERE PlayerID = ${batter}`),
        hinted);
      assert.deepEqual(sql(ownerFile, vsLeft), sql(kva, vsLeft));
      assert.deepEqual(sql(ownerFile, vsLeft).map((r) => r[0]), lineup.map((r) => r[0]));
      assert.equal(onClub(ownerFile, released), '0');
      assert.equal(level(ownerFile, promoted), '2');
      assert.equal(sqlValue(ownerFile, `SELECT COUNT(*) FROM Transactions WHERE PlayerID = ${released} AND ` +
        'TransactionType = 3 AND SourceTeamID = 1'), '1', 'one release on the record');
      await shot(op, 'owner-after-the-week');
      assert.deepEqual(ownerProblems, []);
    } finally {
      await owner.stop();
    }
  });
