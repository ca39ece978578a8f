// The real program in the browser: the title menu with its cards and hover
// texts, the message windows of clicks that come later (Options, About), Exit asked through
// the message window (and the same question after a reload), and the
// program ending with status 0 once it is answered, the page saying so.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {screenshots, startWithHome, watchProblems} from './harness.mjs';

let session;

before(async () => {
  session = await startWithHome();
});

after(async () => {
  if (session) await session.stop();
});

test('title menu: cards, hover texts, a message, Exit asked and answered', async () => {
  const shot = screenshots('title_menu');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  await page.goto(app.url);
  const welcome = page.locator('#Welcome');
  await welcome.filter({hasText: 'Click \'New Game\' to begin'}).waitFor();
  for (const id of ['new', 'load', 'quick', 'options', 'help', 'about', 'exit']) {
    assert.ok(await page.locator('#' + id).isVisible(), id);
  }
  assert.equal(await page.locator('#BuildText').textContent(), 'v1.20 Official Release');
  await shot(page, 'title');

  await page.hover('#load');
  await page.locator('#MenuTitle').filter({hasText: 'Load Game'}).waitFor();
  await page.locator('#MenuVerbiage').filter({hasText: 'saved associations'}).waitFor();
  await welcome.waitFor({state: 'hidden'});
  await shot(page, 'hover-load');
  // Away from the cards, the welcome line comes back.
  await page.mouse.move(5, 5);
  await welcome.waitFor({state: 'visible'});
  assert.equal(await page.locator('#MenuTitle').textContent(), '');

  await page.click('#options');
  const message = page.locator('.cv-window #Message');
  await message.filter({hasText: 'Options window comes with a later version'}).waitFor();
  // The title page is dimmed behind the window, and no longer once it closes.
  await page.locator('.cv-dim').waitFor();
  await shot(page, 'options-message');
  await page.click('.cv-window #OKSelect');
  await page.locator('.cv-window').waitFor({state: 'detached'});
  await page.locator('.cv-dim').waitFor({state: 'detached'});

  await page.click('#about');
  await message.filter({hasText: 'About window comes with a later version'}).waitFor();
  await shot(page, 'about-message');
  await page.click('.cv-window #OKSelect');
  await page.locator('.cv-window').waitFor({state: 'detached'});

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
