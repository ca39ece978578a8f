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
import {pngPicture} from './pictures.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const samples = process.env.CORVANE_SAMPLE_ADDINS;
let session;
let server;

before(async () => {
  if (!fixtureTool || !samples) return;
  const library = fsSync.readFileSync(path.join(samples, 'hello_addin.so'));
  const picture = pngPicture();
  const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  server = http.createServer((req, res) => {
    const port = server.address().port;
    if (req.url === '/addins.xml') {
      // The second entry's screen shot is not the one its catalogue vouches for.
      res.end(`<ADDINS><ADDIN><NAME>Hello Clubs</NAME><DESCRIPTION>Lists the clubs</DESCRIPTION>
        <AUTHOR website="http://example.invalid">Corvane</AUTHOR>
        <SCREENSHOT_URL sha256="${sha(picture)}">http://127.0.0.1:${port}/files/shot.png</SCREENSHOT_URL><DOWNLOAD_FILES>
        <FILE sha256="${sha(library)}">http://127.0.0.1:${port}/files/hello_addin.so</FILE></DOWNLOAD_FILES></ADDIN>
        <ADDIN><NAME>Tampered</NAME><DESCRIPTION>Its shot differs</DESCRIPTION><AUTHOR>Someone</AUTHOR>
        <SCREENSHOT_URL sha256="${sha(library)}">http://127.0.0.1:${port}/files/shot.png</SCREENSHOT_URL>
        <DOWNLOAD_FILES/></ADDIN></ADDINS>`);
    } else if (req.url === '/files/hello_addin.so') {
      res.end(library);
    } else if (req.url === '/files/shot.png') {
      res.end(picture);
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

  // The screen shot, checked and shown as a picture; one that is not the
  // catalogue's is refused, saying why.
  const viewer = page.locator('.cv-window', {has: page.locator('#content')});
  await dialog.locator('#ViewScreenShot').click();
  await viewer.locator('#content img').waitFor();
  assert.deepEqual(await viewer.locator('#content img').evaluate((img) =>
    [img.complete && img.naturalWidth, img.width, img.height]), [120, 710, 515]);
  await shot(page, 'screen-shot');
  await viewer.locator('#Command1').click();
  await viewer.waitFor({state: 'detached'});
  await dialog.locator('#List1').selectOption({label: 'Tampered'});
  await dialog.locator('#Name', {hasText: 'Tampered'}).waitFor();
  assert.ok(await dialog.locator('#WebBlock').isHidden());
  await dialog.locator('#Description').click();
  await viewer.locator('#content', {hasText: 'SHA-256 differs'}).waitFor();
  assert.equal(await viewer.locator('#content img').count(), 0);
  await shot(page, 'screen-shot-refused');
  await viewer.locator('#Command1').click();
  await viewer.waitFor({state: 'detached'});
  await dialog.locator('#List1').selectOption({label: 'Hello Clubs'});
  await dialog.locator('#Name', {hasText: 'Hello Clubs'}).waitFor();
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
