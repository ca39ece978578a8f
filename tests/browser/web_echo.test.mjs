// The web layer in a real browser: token exchange, the stage, events going
// out, patches and windows coming back, reconnection and takeover. The host
// answers every event with a patch that shows it.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, waitUntil, watchProblems} from './harness.mjs';

const host = process.env.CORVANE_ECHO_HOST;
const htmlRoot = process.env.CORVANE_APP_DIR + '/html';
let app;
let browser;

before(async () => {
  app = await startProgram(host, ['--root', htmlRoot]);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) {
    const {code} = await app.stop();
    assert.equal(code, 0, app.output());
  }
});

test('a click comes back as a patch, a window opens and closes', async () => {
  const shot = screenshots('web_echo');
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  const response = await page.goto(app.url);
  // The token went for a cookie and a clean address.
  assert.equal(new URL(page.url()).search, '');
  assert.match(response.headers()['content-security-policy'], /script-src 'self'/);
  await page.locator('#echo').filter({hasText: 'waiting'}).waitFor();
  await shot(page, 'page');

  await page.click('#target');
  await page.locator('#echo').filter({hasText: 'click node=4 button=1'}).waitFor();
  await shot(page, 'clicked');

  const logged = (text) => page.locator('#log div', {hasText: text}).first().waitFor();
  await page.fill('#field', 'abc');
  await page.press('#field', 'Enter');
  // The typed value goes with the next event, once.
  await logged('main: keydown node=6 button=0 key=13 value[6]=abc');
  await logged('main: keyup node=6 button=0 key=13');
  await page.click('#target');
  await page.locator('#echo').filter({hasText: /^click node=4 button=1 key=0$/}).waitFor();

  await page.click('#box', {button: 'right'});
  await page.locator('#echo').filter({hasText: /^contextmenu node=7 button=2 key=0$/}).waitFor();
  await logged('main: mouseover node=7');
  // Markup typed by the user is shown as text.
  await page.fill('#field', '<b>bold</b>');
  await page.dispatchEvent('#field', 'change');
  await logged('main: change node=6 button=0 key=0 value[6]=<b>bold</b>');
  assert.equal(await page.locator('#log b').count(), 0);
  await shot(page, 'log');

  await page.click('#open');
  const win = page.locator('.cv-window');
  await win.locator('.cv-titlebar', {hasText: 'Echo window'}).waitFor();
  // Keys go to the modal window, not to the button that opened it.
  await page.keyboard.press('B');
  await logged('dlg: keydown node=0 button=0 key=66');
  await page.click('#wecho');
  await page.locator('#wecho').filter({hasText: 'click node=102 button=1'}).waitFor();
  // The window's own pixels, at its stage position and scale.
  const box = await win.boundingBox();
  const stageBox = await page.locator('#stage').boundingBox();
  assert.ok(Math.abs(stageBox.width / stageBox.height - 1024 / 768) < 0.01);
  const scale = stageBox.width / 1024;
  assert.ok(Math.abs(box.x - stageBox.x - 312 * scale) < 2 && Math.abs(box.width - 400 * scale) < 2);
  await shot(page, 'window');

  // Modal: the page below takes no clicks.
  const mainClicks = () => page.locator('#log div', {hasText: 'main: click node=4'}).count();
  const clicksBefore = await mainClicks();
  const target = await page.locator('#target').boundingBox();
  await page.mouse.click(target.x + 5, target.y + 5);
  await page.click('#wecho');
  await logged('dlg: click node=102');
  assert.equal(await mainClicks(), clicksBefore);

  // A reload shows the state as it stands, window included.
  await page.reload();
  await page.locator('.cv-window .cv-titlebar', {hasText: 'Echo window'}).waitFor();
  await page.click('#close');
  await win.waitFor({state: 'detached'});
  await shot(page, 'closed');

  // A picture of the stage as it shows, as the program's screenshots take it.
  await page.click('#capture');
  await page.locator('#picture').filter({hasText: 'picture 2359350 bytes 1024x768 box c8d8e8'}).waitFor();

  // A size the program reads comes from the browser's layout.
  await page.click('#measure');
  await logged('main: measure node=0 button=0 key=0 value[7]=200,100,200,100,40,260');

  // A second window takes over; the first says so.
  const second = await context.newPage();
  await second.goto(app.url);
  await second.locator('#echo').filter({hasText: 'waiting'}).waitFor();
  await page.locator('#cv-status', {hasText: 'another window'}).waitFor();
  await shot(page, 'taken-over');
  await second.click('#target');
  await second.locator('#echo').filter({hasText: 'click node=4'}).waitFor();
  // The first one sends nothing any more; asked to, it takes the program back.
  await page.keyboard.press('A');
  const loads = await second.locator('#loads').innerText();
  await page.click('#cv-status button');
  await page.locator('#loads').filter({hasNotText: loads}).waitFor();
  await second.locator('#cv-status', {hasText: 'another window'}).waitFor();
  await page.click('#target');
  await page.locator('#echo').filter({hasText: 'click node=4'}).waitFor();
  assert.equal(await page.locator('#log div', {hasText: 'key=65'}).count(), 0);

  assert.deepEqual(problems, []);
  await context.close();
});

test('the stream carries the browser version; a VML line is drawn as SVG', async () => {
  const shot = screenshots('web_echo_line');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  const major = browser.version().split('.')[0];
  await page.locator('#loads').filter({hasText: new RegExp('browser ' + major + '$')}).waitFor();

  await page.click('#line');
  const line = page.locator('#box svg line');
  await line.waitFor();
  const box = await page.locator('#box').boundingBox();
  const drawn = await line.boundingBox();
  const scale = (await page.locator('#stage').boundingBox()).width / 1024;
  // From (10, 20) to (110, 70) in the box's own pixels.
  assert.ok(Math.abs(drawn.x - box.x - 10 * scale) < 3, JSON.stringify({box, drawn}));
  assert.ok(Math.abs(drawn.y - box.y - 20 * scale) < 3, JSON.stringify({box, drawn}));
  assert.ok(Math.abs(drawn.width - 100 * scale) < 4 && Math.abs(drawn.height - 50 * scale) < 4);
  assert.equal(await line.getAttribute('stroke'), 'red');
  await shot(page, 'line');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a click the program cannot take yet is sent again in its order, and the page says it waits', async () => {
  const shot = screenshots('web_echo_refused');
  // A queue of two, and a host that stops taking events for a while.
  const small = await startProgram(host, ['--root', htmlRoot, '--queue', '2']);
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  try {
    const page = await context.newPage();
    const refused = [];
    page.on('response', (r) => { if (r.status() === 503) refused.push(r.headers()['retry-after']); });
    await page.goto(small.url);
    await page.locator('#echo').filter({hasText: 'waiting'}).waitFor();
    await page.click('#stall');
    await page.locator('#echo').filter({hasText: 'click node=15'}).waitFor();
    const order = ['#target', '#box', '#target', '#box', '#target'];
    for (const target of order) await page.click(target);
    const notice = page.locator('#cv-status', {hasText: 'The program is busy'});
    await notice.waitFor();
    await shot(page, 'refused');
    // Taken once the host takes events again: every click, in order; the
    // notice goes.
    const clicks = async () => (await page.locator('#log div').allInnerTexts())
      .filter((t) => /^main: click node=(4|7) /.test(t)).map((t) => t.split(' ')[2]);
    await waitUntil(async () => (await clicks()).length >= 5, 30000);
    assert.deepEqual(await clicks(), ['node=4', 'node=7', 'node=4', 'node=7', 'node=4']);
    await notice.waitFor({state: 'hidden'});
    assert.ok(refused.length >= 3, 'refused ' + refused.length);
    assert.ok(refused.every((after) => after === '1'), refused.join());
    await shot(page, 'all-taken');
  } finally {
    await context.close();
    await small.stop();
  }
});

test('without the token the page is refused', async () => {
  const context = await browser.newContext();
  await context.clearCookies();
  const page = await context.newPage();
  const response = await page.goto(app.url.replace(/\?t=.*/, ''));
  assert.equal(response.status(), 403);
  const wrong = await page.goto(app.url.replace(/t=.*/, 't=0'));
  assert.equal(wrong.status(), 403);
  await context.close();
});

// The program starts the browser on a file of its own that sends it on to
// the address with the token (never on the address itself); the token opens
// one session, and that window reloads by its cookie.
test('the token opens one window, from the launch page, and a reload works by the cookie', async () => {
  const shot = screenshots('web_echo_token');
  const own = await startProgram(host, ['--root', htmlRoot], {exchangeToken: false});
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-launch-'));
  const first = await browser.newContext({viewport: {width: 1024, height: 768}});
  const second = await browser.newContext({viewport: {width: 1024, height: 768}});
  try {
    // The launch page as the program writes it.
    const launch = path.join(dir, 'open.html');
    await fs.writeFile(launch, '<!doctype html><meta charset="utf-8"><meta http-equiv="refresh" content="0;url=' +
      own.url + '"><title>Corvane</title><a href="' + own.url + '">Open Corvane</a>\n');
    const page = await first.newPage();
    const problems = watchProblems(page);
    await page.goto('file://' + launch);
    await page.locator('#echo').filter({hasText: 'waiting'}).waitFor();
    assert.equal(page.url(), new URL(own.url).origin + '/');
    await page.reload();
    await page.locator('#echo').filter({hasText: 'waiting'}).waitFor();
    await shot(page, 'reloaded');
    assert.deepEqual(problems, []);

    const other = await second.newPage();
    const refused = await other.goto(own.url);
    assert.equal(refused.status(), 403);
    assert.match(await other.locator('body').innerText(), /start the program again/);
    await shot(other, 'second-refused');
  } finally {
    await first.close();
    await second.close();
    await own.stop();
    await fs.rm(dir, {recursive: true, force: true});
  }
});
