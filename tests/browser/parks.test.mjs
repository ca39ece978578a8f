// The pre-built park picker in the browser, on a test page of the real
// frame (its caller, the ball-park editor, comes later): the parks of the
// reference database, each drawn with its nine fence labels and its name
// as a faint watermark; OK returns the park shown, Cancel none.
import assert from 'node:assert/strict';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let app;
let browser;

before(async () => {
  app = await startProgram(process.env.CORVANE_PARKS_HOST,
      ['--app', process.env.CORVANE_APP_DIR, '--page', path.join(here, 'pages', 'parks_page.html'), '--port', '0']);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
});

test('park picker: a park chosen with its preview', async () => {
  const shot = screenshots('parks');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await page.click('#Pick');
  const picker = page.locator('.cv-window', {has: page.locator('#cmbParks')});
  await picker.waitFor();
  await picker.locator('#Preview svg').waitFor();
  assert.equal(await picker.locator('#Preview .fence-label').count(), 9);
  assert.ok(await picker.locator('#cmbParks option').count() > 10);
  await shot(page, 'first-park');

  const third = picker.locator('#cmbParks option').nth(3);
  const name = await third.textContent();
  const id = await third.getAttribute('value');
  await picker.locator('#cmbParks').selectOption({index: 3});
  await picker.locator('#Preview .park-watermark').first().filter({hasText: name}).waitFor();
  assert.equal(await picker.locator('#Preview svg').count(), 1, 'the drawing is replaced, not added to');
  assert.equal(await picker.locator('#Preview .park-watermark').count(), 2);
  const labels = await picker.locator('#Preview .fence-label').allTextContents();
  assert.equal(labels.length, 9);
  assert.ok(labels.every((l) => /^\d+'\u00a0\/\u00a0\d+'$/.test(l)), labels.join(' | '));
  await shot(page, 'park-chosen');
  await picker.locator('#cmdOK').click();
  await picker.waitFor({state: 'detached'});
  await page.locator('#Told').filter({hasText: 'park ' + id}).waitFor();

  await page.click('#Pick');
  await picker.waitFor();
  await picker.locator('#cmbParks').selectOption({index: 5});
  await picker.locator('#cmdCancel').click();
  await picker.waitFor({state: 'detached'});
  await page.locator('#Told').filter({hasText: 'park 0'}).waitFor();
  await shot(page, 'cancelled');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
