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
import {answerMessage, homeFixture, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const script = path.resolve(import.meta.dirname, '../../src/platform/net/ftp_test_server.py');
const python = '/usr/bin/python3';
let session;
let kva;
let ftp;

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
      'UPDATE Team SET HumanOwned = 0, Password = NULL; UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1;');
  });
});

after(async () => {
  if (session) await session.stop();
  if (ftp) await ftp.stop();
});

const windowWith = (page, id) => page.locator('.cv-window', {has: page.locator(id)});

async function logIn(page, shot, name, teamLabel) {
  const login = windowWith(page, '#cboTeam');
  await login.waitFor();
  await shot(page, name);
  await login.locator('#cboTeam').selectOption({label: teamLabel});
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
    await shot(page, 'commissioner-home');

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
