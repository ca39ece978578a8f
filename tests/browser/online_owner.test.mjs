// Two programs, each with its own home, on a real FTP server (pyftpdlib on
// a loopback port): the owner of a club puts a player on the trading block,
// enters his contact details and sets his team password on the team page,
// and submits; the commissioner's login imports them, his home page's rumour
// corner names the player, and its contact link shows the owner's details.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, screenshots, sql, sqlValue, startWithHome, waitUntil, watchProblems}
  from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const script = path.resolve(import.meta.dirname, '../../src/platform/net/ftp_test_server.py');
const python = '/usr/bin/python3';
const hasFtpServer = await fs.access(python).then(() => true, () => false);
let commissioner;
let owner;
let kva;
let ftp;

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

before(async () => {
  if (!fixtureTool || !hasFtpServer) return;
  ftp = await startFtpServer();
  commissioner = await startWithHome(async (home) => {
    kva = await homeFixture(home, 'Owners.kva', []);
    sql(kva, `UPDATE World SET MultiPlayer = -1, Password = NULL, FTPAddress = '127.0.0.1:${ftp.port}', ` +
      "FTPUserName = 'owner', FTPPassword = 's3cret', FTPFolder = ''; " +
      'UPDATE Team SET HumanOwned = 0, Password = NULL, OwnerName = NULL, eMail = NULL, WebSite = NULL, ' +
      'OtherInfo = NULL; UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1; DELETE FROM mp_PlayersOnBlock;');
  });
});

after(async () => {
  if (owner) await owner.stop();
  if (commissioner) await commissioner.stop();
  if (ftp) await ftp.stop();
});

const windowWith = (page, id) => page.locator('.cv-window', {has: page.locator(id)}).last();

async function openAndLogIn(page, teamLabel) {
  await page.goto(page.context().appUrl);
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  const load = windowWith(page, '#cmbAssociation');
  await load.waitFor();
  await load.locator('#cmbAssociation').selectOption({index: 0});
  await load.locator('#cmdOK').click();
  await logIn(page, teamLabel);
}

async function logIn(page, teamLabel, password = '') {
  const login = windowWith(page, '#cboTeam');
  await login.waitFor();
  await login.locator('#cboTeam').selectOption({label: teamLabel});
  if (password) await login.locator('#txtPassword').fill(password);
  await login.locator('#Command1').click();
  await login.waitFor({state: 'detached'});
}

test('online: the owner\'s trading block, contact details and team password reach the commissioner',
  {skip: (!fixtureTool && 'home_fixture is not built') || (!hasFtpServer && 'python3-pyftpdlib is missing')},
  async () => {
    const shot = screenshots('online-owner');
    const teamName = sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1');

    // The commissioner publishes; the owner's copy is the file as it was before.
    const cp = await commissioner.browser.newPage({viewport: {width: 1024, height: 768}});
    cp.context().appUrl = commissioner.app.url;
    const problems = watchProblems(cp);
    const ownerHome = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-owner-copy-'));
    execFileSync('sqlite3', [kva, `.backup '${path.join(ownerHome, 'Owners.kva')}'`]);
    await openAndLogIn(cp, '[ Commissioner Login ]');
    await cp.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    await cp.locator('#UploadAssn').first().click();
    await answerMessage(cp, /Are you sure you want to upload the association file\?/);
    assert.match(await answerMessage(cp, /./, '#OKSelect'), /Upload complete\./);

    owner = await startWithHome(async (home) => {
      await fs.mkdir(path.join(home, 'kva'));
      await fs.rename(path.join(ownerHome, 'Owners.kva'), path.join(home, 'kva', 'Owners.kva'));
      await fs.rm(ownerHome, {recursive: true, force: true});
    });
    const ownerFile = path.join(owner.home, 'kva', 'Owners.kva');
    const op = await owner.browser.newPage({viewport: {width: 1024, height: 768}});
    op.context().appUrl = owner.app.url;
    const ownerProblems = watchProblems(op);
    await openAndLogIn(op, teamName);
    await answerMessage(op, /The commissioner has uploaded a newer version of the association\./, '#OKSelect');
    await op.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    await op.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();

    // His details, from the team page.
    await op.keyboard.press('Control+T');
    await op.locator('#TeamInfo').click();
    await op.locator('#SectionInfo').waitFor({state: 'visible'});
    await op.locator('#EnterContactInfoMP').waitFor();
    await shot(op, 'owner-team-info');
    await op.locator('#EnterContactInfoMP').click();
    const details = windowWith(op, '#txtOwnerName');
    await details.waitFor();
    await details.locator('#txtOwnerName').fill('Pat Owner');
    await details.locator('#txtEmail').fill('pat@example.org');
    await details.locator('#txtWebSite').fill('example.org/sox');
    await details.locator('#txtAdditionalContact').fill('Chat: patsox\nEvenings after seven');
    await shot(op, 'owner-contact-info');
    await details.locator('#cmdOK').click();
    await details.waitFor({state: 'detached'});
    await waitForValue(ownerFile, 'SELECT OwnerName FROM Team WHERE TeamID = 1', 'Pat Owner');

    // His team password: a wrong old one is refused, then it is set.
    await op.locator('#ChangePasswordMP').click();
    const pass = windowWith(op, '#txtNewPass');
    await pass.waitFor();
    await pass.locator('#txtOldPass').fill('guess');
    await pass.locator('#txtNewPass').fill('Tm1');
    await pass.locator('#cmdOK').click();
    await answerMessage(op, /Old password invalid\./, '#OKSelect');
    await pass.locator('#txtOldPass').fill('');
    await shot(op, 'owner-team-password');
    await pass.locator('#cmdOK').click();
    await answerMessage(op, /Team Password changed\./, '#OKSelect');
    await pass.waitFor({state: 'detached'});
    assert.match(sqlValue(ownerFile, 'SELECT Password FROM Team WHERE TeamID = 1'), /^\$argon2id\$/);

    // A player on the block, from his window.
    const [player, second] = sql(ownerFile, 'SELECT TeamPlayer.PlayerID FROM TeamPlayer INNER JOIN Player ON ' +
      'Player.PlayerID = TeamPlayer.PlayerID WHERE TeamID = 1 AND Player.PlayLevel = 2 ORDER BY TeamPlayer.PlayerID ' +
      'LIMIT 2').map((row) => row[0]);
    await op.locator(`#TeamRoster [PlayerLink][PlayerID="${player}"]`).first().click();
    const pd = windowWith(op, '#PlayerName1');
    await pd.locator('#TradingBlockON').waitFor({state: 'visible'});
    await pd.locator('#TradingBlockON').click();
    await answerMessage(op, /Are you sure you want to put .* on the trading block\?/);
    const block = windowWith(op, '#txtComment');
    await block.waitFor();
    assert.equal(await block.locator('#txtComment').inputValue(), 'Make me an offer!');
    await block.locator('#txtComment').fill('Looking for a closer');
    await shot(op, 'trading-block-comment');
    await block.locator('#cmdOK').click();
    await block.waitFor({state: 'detached'});
    await pd.locator('#TradingBlockOFF').waitFor({state: 'visible'});
    await shot(op, 'player-on-the-block');
    assert.deepEqual(sql(ownerFile, 'SELECT TeamID, PlayerID, Comment FROM mp_PlayersOnBlock'),
      [['1', player, 'Looking for a closer']]);
    await pd.locator('#pdClose').click();
    await pd.waitFor({state: 'detached'});
    // Another, whose comment window is closed by Esc: what he typed stands.
    await op.locator(`#TeamRoster [PlayerLink][PlayerID="${second}"]`).first().click();
    await pd.locator('#TradingBlockON').waitFor({state: 'visible'});
    await pd.locator('#TradingBlockON').click();
    await answerMessage(op, /Are you sure you want to put .* on the trading block\?/);
    await block.waitFor();
    await block.locator('#txtComment').fill('Two for one');
    await block.locator('#txtComment').press('Escape');
    await block.waitFor({state: 'detached'});
    await pd.locator('#TradingBlockOFF').waitFor({state: 'visible'});
    await pd.locator('#pdClose').click();
    await pd.waitFor({state: 'detached'});
    const onTheBlock = [['1', player, 'Looking for a closer'], ['1', second, 'Two for one']];
    assert.deepEqual(sql(ownerFile, 'SELECT TeamID, PlayerID, Comment FROM mp_PlayersOnBlock ORDER BY PlayerID'),
      onTheBlock);

    // His own rumour, on his home page; then he submits.
    await op.keyboard.press('Control+H');
    await op.locator('#KVSN_Content').filter({hasText: 'Looking for a closer'}).waitFor();
    await shot(op, 'owner-home-rumour');
    await op.locator('#SubmitMP').click();
    await answerMessage(op, /Are you sure you want to upload your latest roster moves\?/);
    assert.match(await answerMessage(op, /./, '#OKSelect'), /Latest roster moves have been uploaded\./);

    // The commissioner's login imports the file.
    await cp.locator('#LOGIN').click();
    await logIn(cp, '[ Commissioner Login ]');
    await cp.locator('#CurAssn1').filter({hasText: 'Commissioner'}).waitFor();
    // The page said "Commissioner" before this login too: the import is
    // seen in the file once it is written.
    const blockRows = () => {
      try {
        return JSON.stringify(sql(kva, 'SELECT TeamID, PlayerID, Comment FROM mp_PlayersOnBlock ORDER BY PlayerID'));
      } catch (err) {
        // The program may hold the file a moment.
        return err.message;
      }
    };
    await waitUntil(() => blockRows() === JSON.stringify(onTheBlock), 30000).catch(() => {
      throw new Error('commissioner\'s home: the owner\'s trading block not imported within 30 s: ' + blockRows());
    });
    assert.deepEqual(sql(kva, "SELECT OwnerName, eMail, WebSite, replace(OtherInfo, char(10), '/') FROM Team " +
      'WHERE TeamID = 1'), [['Pat Owner', 'pat@example.org', 'example.org/sox', 'Chat: patsox/Evenings after seven']]);
    assert.equal(sqlValue(kva, 'SELECT Password FROM Team WHERE TeamID = 1'),
      sqlValue(ownerFile, 'SELECT Password FROM Team WHERE TeamID = 1'));

    // His rumour corner names the player, and its contact line the owner.
    const contact = cp.locator('#KVSN_Content [GMContact="1"]').first();
    await contact.waitFor();
    assert.match(await contact.innerText(), /Pat Owner/);
    await shot(cp, 'commissioner-rumours');
    await contact.click();
    const card = windowWith(cp, '#lblAdditionalInfo');
    await card.waitFor();
    assert.equal(await card.locator('#lblName').innerText(), 'Pat Owner');
    assert.equal(await card.locator('#lblEmail').innerText(), 'pat@example.org');
    assert.equal(await card.locator('#lblEmail').getAttribute('title'), `Click here to email the ${teamName} owner.`);
    await shot(cp, 'commissioner-contact-card');
    await card.locator('#cmdOK').click();
    await card.waitFor({state: 'detached'});

    // The owner's team password now opens his team in the master's login too.
    await cp.locator('#LOGIN').click();
    await logIn(cp, teamName, 'Tm1');
    await cp.locator('#CurAssn1').filter({hasText: teamName}).waitFor();
    assert.deepEqual(problems, []);
    assert.deepEqual(ownerProblems, []);
  });

async function waitForValue(file, statement, expected) {
  for (let i = 0; i < 200; i++) {
    try {
      if (sqlValue(file, statement) === expected) return;
    } catch {
      // The program may hold the file a moment.
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(sqlValue(file, statement), expected);
}
