// The real program in the browser: the title menu with the cards of the
// commands it has (no card, button or link of a window not built), laid out
// as one centred row, their hover texts, Quick Load's answer with no
// association played, Exit asked through the message window (and the same
// question after a reload), and the program ending with status 0 once it is
// answered, the page saying so. A window closed and the browser with it
// (its session cookie gone) comes back, on the window that was open, from
// the new address the running program prints when asked.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {programArgs, screenshots, startProgram, startWithHome, waitUntil, watchProblems} from './harness.mjs';

let session;

before(async () => {
  session = await startWithHome();
});

after(async () => {
  if (session) await session.stop();
});

test('title menu: the cards it has, hover texts, Quick Load answered, Exit asked and answered', async () => {
  const shot = screenshots('title_menu');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  await page.goto(app.url);
  const welcome = page.locator('#Welcome');
  await welcome.filter({hasText: 'Click \'New Game\' to begin'}).waitFor();
  assert.deepEqual(await page.locator('.title-card').evaluateAll((cards) => cards.map((c) => c.id)),
      ['new', 'load', 'quick', 'options', 'help', 'about', 'exit']);
  for (const id of ['TitleLinks', 'fans', 'discuss']) {
    assert.equal(await page.locator('#' + id).count(), 0, id);
  }
  // The expansion-pack download is built.
  assert.equal(await page.locator('#CheckForExpansionPacks').count(), 1);
  assert.equal(await page.locator('#BuildText').textContent(), 'v1.20 Official Release');
  // One row centred under the logo, the cards alike and evenly spaced.
  const boxes = await page.locator('.title-card').evaluateAll((cards) => cards.map((c) => {
    const r = c.getBoundingClientRect();
    return {left: r.left, right: r.right, top: r.top, width: r.width, height: r.height};
  }));
  const logo = await page.locator('.title-logo').boundingBox();
  const info = await page.locator('.title-info').boundingBox();
  for (const b of boxes) {
    assert.equal(b.top, boxes[0].top);
    assert.equal(b.width, boxes[0].width);
    assert.ok(b.height > 100 && b.width > 100, JSON.stringify(b));
  }
  const gaps = boxes.slice(1).map((b, i) => b.left - boxes[i].right);
  assert.ok(gaps.every((g) => Math.abs(g - gaps[0]) < 1 && g > 10), JSON.stringify(gaps));
  const rowMiddle = (boxes[0].left + boxes.at(-1).right) / 2;
  assert.ok(Math.abs(rowMiddle - (logo.x + logo.width / 2)) < 2, 'row ' + rowMiddle);
  assert.ok(boxes[0].top > logo.y + logo.height && boxes[0].top + boxes[0].height < info.y);
  // Held together, not spread over the page: no wider than the panel below.
  assert.ok(boxes[0].left >= info.x && boxes.at(-1).right <= info.x + info.width, JSON.stringify(info));
  await shot(page, 'title');

  // Each card says what it does while the pointer is on it.
  const hovers = {
    new: ['New Game', 'Create a new association'],
    load: ['Load Game', 'saved associations'],
    quick: ['Quick Load', 'association you played last'],
    options: ['Options', 'Sound, game log, backup and display settings'],
    exit: ['Exit', 'Close the game'],
  };
  for (const [id, [title, verbiage]] of Object.entries(hovers)) {
    await page.hover('#' + id);
    await page.locator('#MenuTitle').filter({hasText: title}).waitFor();
    await page.locator('#MenuVerbiage').filter({hasText: verbiage}).waitFor();
    await welcome.waitFor({state: 'hidden'});
    if (id === 'load') await shot(page, 'hover-load');
  }
  // Away from the cards, the welcome line comes back.
  await page.mouse.move(5, 5);
  await welcome.waitFor({state: 'visible'});
  assert.equal(await page.locator('#MenuTitle').textContent(), '');

  // Quick Load with no association played yet says so.
  await page.click('#quick');
  const message = page.locator('.cv-window #Message');
  await message.filter({hasText: 'No Quick-Load Association exists.'}).waitFor();
  // The title page is dimmed behind the window, and no longer once it closes.
  await page.locator('.cv-dim').waitFor();
  await shot(page, 'quick-load-message');
  await page.click('.cv-window #OKSelect');
  await page.locator('.cv-window').waitFor({state: 'detached'});
  await page.locator('.cv-dim').waitFor({state: 'detached'});

  await page.click('#exit');
  await message.filter({hasText: 'Are you sure you want to quit Corvane'}).waitFor();
  assert.ok(await page.locator('.cv-window #YesSelect').isVisible());
  assert.ok(await page.locator('.cv-window #NoSelect').isVisible());
  await shot(page, 'exit-question');

  // A reload in the middle of the question shows the same question.
  await page.reload();
  await message.filter({hasText: 'Are you sure you want to quit Corvane'}).waitFor();
  await page.locator('#exit').waitFor();
  await page.locator('.cv-dim').waitFor();
  await shot(page, 'exit-question-reloaded');

  // No keeps the program and the page.
  await page.click('.cv-window #NoSelect');
  await page.locator('.cv-window').waitFor({state: 'detached'});
  await page.click('#exit');
  await page.locator('.cv-window #YesSelect').click();
  // It ends by itself: no signal from here.
  const {code, signal} = await Promise.race([app.exited,
    new Promise((resolve) => setTimeout(() => resolve({code: 'still running', signal: null}), 10000))]);
  assert.equal(signal, null, app.output());
  assert.equal(code, 0, app.output());
  // The page says the program has ended, and stops trying to reach it.
  const ended = page.locator('#cv-status', {hasText: 'The program has ended. This window can be closed.'});
  await ended.waitFor();
  await new Promise((resolve) => setTimeout(resolve, 2500));
  assert.ok(await ended.isVisible());
  assert.equal(await page.locator('#cv-status', {hasText: 'reconnecting'}).count(), 0);
  await shot(page, 'ended');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
});

test('a closed browser comes back on the open window from the address SIGUSR1 prints', async () => {
  const shot = screenshots('title_menu_again');
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-home-'));
  const own = await startProgram(process.env.CORVANE_PROGRAM, programArgs(home), {exchangeToken: false});
  const viewport = {viewport: {width: 1024, height: 768}};
  try {
    const first = await session.browser.newContext(viewport);
    await first.clearCookies();
    const page = await first.newPage();
    await page.goto(own.url);
    await page.click('#new');
    const options = page.locator('.cv-window', {has: page.locator('#optAssn0')});
    await options.waitFor();
    await first.close();

    // A fresh browser has no cookie, and the spent address opens nothing.
    const fresh = await session.browser.newContext(viewport);
    await fresh.clearCookies();
    const again = await fresh.newPage();
    assert.equal((await again.goto(own.url)).status(), 403);
    assert.match(await again.locator('body').innerText(), /start the program again/);
    await shot(again, 'refused');
    const problems = watchProblems(again);

    process.kill(own.pid, 'SIGUSR1');
    const addresses = () => [...own.output().matchAll(/^URL (\S+)$/gm)].map((m) => m[1]);
    await waitUntil(() => addresses().length === 2, 10000);
    const url = addresses()[1];
    assert.notEqual(url, own.url);
    await again.goto(url);
    // The window open before: the association dialog over the title menu.
    await again.locator('.cv-window', {has: again.locator('#optAssn0')}).waitFor();
    await again.locator('#Welcome').waitFor({state: 'attached'});
    await shot(again, 'back');
    await again.reload();
    await again.locator('.cv-window', {has: again.locator('#optAssn0')}).waitFor();
    assert.deepEqual(problems, []);

    const other = await (await session.browser.newContext(viewport)).newPage();
    await other.context().clearCookies();
    assert.equal((await other.goto(url)).status(), 403, 'one exchange for the new address too');
    assert.equal((await other.goto(own.url)).status(), 403, 'and none for the old');
    await other.context().close();
    await fresh.close();
  } finally {
    await own.stop();
    await fs.rm(home, {recursive: true, force: true});
  }
});
