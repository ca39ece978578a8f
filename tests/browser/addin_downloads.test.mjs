// The add-in download in the real program: the add-in catalogue is served
// by this test on the loopback address and named in the home's settings
// store; the add-in page's "Download Add-Ins" lists it, installs the add-in
// after checking its SHA-256, and the page lists it afterwards.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fsSync from 'node:fs';
import fs from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const samples = process.env.CORVANE_SAMPLE_ADDINS;
let session;
let server;

before(async () => {
  if (!fixtureTool || !samples) return;
  const library = fsSync.readFileSync(path.join(samples, 'hello_addin.so'));
  server = http.createServer((req, res) => {
    const port = server.address().port;
    if (req.url === '/addins.xml') {
      const sha = crypto.createHash('sha256').update(library).digest('hex');
      res.end(`<ADDINS><ADDIN><NAME>Hello Clubs</NAME><DESCRIPTION>Lists the clubs</DESCRIPTION>
        <AUTHOR website="http://example.invalid">Corvane</AUTHOR><DOWNLOAD_FILES>
        <FILE sha256="${sha}">http://127.0.0.1:${port}/files/hello_addin.so</FILE></DOWNLOAD_FILES></ADDIN></ADDINS>`);
    } else if (req.url === '/files/hello_addin.so') {
      res.end(library);
    } else {
      res.statusCode = 404;
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  session = await startWithHome(async (home) => {
    await homeFixture(home, 'Season.kva', ['--state', '8', '--through', '4/20']);
    await fs.writeFile(path.join(home, 'settings.conf'),
      `# Per-user settings of Corvane\n[Corvane/AddIns]\nCatalogueURL=http://127.0.0.1:${server.address().port}/addins.xml\n`);
  });
});

after(async () => {
  if (session) await session.stop();
  if (server) server.close();
});

test('an add-in downloads from the catalogue and is listed', {skip: (!fixtureTool || !samples) && 'home_fixture or the samples are not built'}, async () => {
  const shot = screenshots('addin_downloads');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Season.kva');

  await page.click('#AddIns');
  await page.locator('#addInData', {hasText: 'No add-in is installed'}).waitFor();
  await page.click('#Download');
  const dialog = page.locator('.cv-window', {has: page.locator('#List1')});
  await dialog.locator('#Name', {hasText: 'Hello Clubs'}).waitFor();
  assert.equal(await dialog.locator('#WebSite').textContent(), 'http://example.invalid');
  await shot(page, 'download-dialog');
  await dialog.locator('#cmdInstall').click();
  await answerMessage(page, /Installation of Add-In Hello Clubs completed successfully\./, '#OKSelect');
  await dialog.locator('#Command1').click();
  await dialog.waitFor({state: 'detached'});
  await page.locator('#addInData td', {hasText: 'Hello Clubs'}).first().waitFor();
  await shot(page, 'installed');
  assert.ok(fsSync.existsSync(path.join(session.home, 'mods', 'addins', 'hello_addin.so')));
  assert.deepEqual(problems, []);
  await context.close();
});
