// The add-in download in the real program: the add-in catalogue is served
// by this test over https on the loopback address, with a certificate the
// test makes and the home's settings store trusts, and named there too. The
// catalogue gives no SHA-256 but for the tampered screen shot: the screen
// shot shows as a picture; the add-in over https installs only after the
// question saying its file is not verified is answered Yes; one over plain
// http is refused. The add-in page lists it afterwards.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fsSync from 'node:fs';
import fs from 'node:fs/promises';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {pngPicture} from './pictures.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const samples = process.env.CORVANE_SAMPLE_ADDINS;
let session;
let server;
let plain;
let tls;

before(async () => {
  if (!fixtureTool || !samples) return;
  const library = fsSync.readFileSync(path.join(samples, 'hello_addin.so'));
  const picture = pngPicture();
  const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  tls = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-tls-'));
  const certificate = path.join(tls, 'certificate.pem'), key = path.join(tls, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', certificate],
  {stdio: 'ignore'});
  const files = (req, res) => {
    if (req.url === '/files/hello_addin.so') {
      res.end(library);
    } else if (req.url === '/files/shot.png') {
      res.end(picture);
    } else {
      res.statusCode = 404;
      res.end();
    }
  };
  plain = http.createServer(files);
  await new Promise((resolve) => plain.listen(0, '127.0.0.1', resolve));
  server = https.createServer({key: fsSync.readFileSync(key), cert: fsSync.readFileSync(certificate)}, (req, res) => {
    const at = `https://127.0.0.1:${server.address().port}/files`;
    if (req.url !== '/addins.xml') return files(req, res);
    // The second entry's screen shot is not the one its catalogue vouches for.
    res.end(`<ADDINS><ADDIN><NAME>Hello Clubs</NAME><DESCRIPTION>Lists the clubs</DESCRIPTION>
      <AUTHOR website="http://example.invalid">Corvane</AUTHOR>
      <SCREENSHOT_URL>${at}/shot.png</SCREENSHOT_URL><DOWNLOAD_FILES>
      <FILE>${at}/hello_addin.so</FILE></DOWNLOAD_FILES></ADDIN>
      <ADDIN><NAME>Tampered</NAME><DESCRIPTION>Its shot differs</DESCRIPTION><AUTHOR>Someone</AUTHOR>
      <SCREENSHOT_URL sha256="${sha(library)}">${at}/shot.png</SCREENSHOT_URL>
      <DOWNLOAD_FILES/></ADDIN>
      <ADDIN><NAME>Plain</NAME><DESCRIPTION>Over http</DESCRIPTION><AUTHOR>Someone</AUTHOR><DOWNLOAD_FILES>
      <FILE>http://127.0.0.1:${plain.address().port}/files/hello_addin.so</FILE></DOWNLOAD_FILES></ADDIN></ADDINS>`);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  session = await startWithHome(async (home) => {
    await homeFixture(home, 'Season.kva', ['--state', '8', '--through', '4/20']);
    await fs.writeFile(path.join(home, 'settings.conf'),
      `# Per-user settings of Corvane\n[Corvane/AddIns]\nCatalogueURL=https://127.0.0.1:${server.address().port}/addins.xml\n` +
      `CertificateAuthorities=${certificate}\n`);
  });
});

after(async () => {
  if (session) await session.stop();
  if (server) server.close();
  if (plain) plain.close();
  if (tls) await fs.rm(tls, {recursive: true, force: true});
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
  // Over plain http a file without a SHA-256 is refused, unasked.
  await dialog.locator('#List1').selectOption({label: 'Plain'});
  await dialog.locator('#Name', {hasText: 'Plain'}).waitFor();
  await dialog.locator('#cmdInstall').click();
  const refused = await answerMessage(page, /Error downloading add-in: /, '#OKSelect');
  assert.match(refused, /hello_addin\.so has no SHA-256 in the catalogue and its address http:\S+ is no verified secure connection \(https\)/);
  assert.match(refused, /Nothing was installed\./);
  await dialog.locator('#List1').selectOption({label: 'Hello Clubs'});
  await dialog.locator('#Name', {hasText: 'Hello Clubs'}).waitFor();
  // Over https it is asked about: No installs nothing, Yes installs.
  const notVerified = /The catalogue gives no SHA-256 for hello_addin\.so: these files are not verified\./;
  await dialog.locator('#cmdInstall').click();
  await page.locator('.cv-window #Message').filter({hasText: notVerified}).waitFor();
  await shot(page, 'unverified-question');
  await answerMessage(page, notVerified, '#NoSelect');
  assert.ok(!fsSync.existsSync(path.join(session.home, 'mods', 'addins', 'hello_addin.so')));
  await dialog.locator('#cmdInstall').click();
  await answerMessage(page, notVerified, '#YesSelect');
  await answerMessage(page, /Installation of Add-In Hello Clubs completed successfully\./, '#OKSelect');
  await dialog.locator('#Command1').click();
  await dialog.waitFor({state: 'detached'});
  await page.locator('#addInData td', {hasText: 'Hello Clubs'}).first().waitFor();
  await shot(page, 'installed');
  assert.ok(fsSync.existsSync(path.join(session.home, 'mods', 'addins', 'hello_addin.so')));
  assert.deepEqual(problems, []);
  await context.close();
});
