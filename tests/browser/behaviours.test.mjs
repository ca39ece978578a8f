// The page behaviours on a test page of the real frame: hover colours and
// underlines, dragging, radio and check images whose values the server hears, the
// inline edit with its tab order and Escape, and the page printed with the
// print style sheet.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let app;
let browser;

before(async () => {
  app = await startProgram(process.env.CORVANE_BEHAVIOUR_HOST,
      ['--app', process.env.CORVANE_APP_DIR, '--page', path.join(here, 'pages', 'behaviours.html'), '--port', '0']);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
});

// What the server was told, one line each.
async function told(page) {
  return page.locator('#Told > div').allTextContents();
}
async function waitTold(page, line) {
  await page.locator('#Told > div', {hasText: line}).first().waitFor();
}
const style = (page, selector, prop) =>
  page.locator(selector).evaluate((el, p) => getComputedStyle(el)[p], prop);

test('page behaviours: hover, radio and check images, inline edit, printing', async () => {
  const shot = screenshots('behaviours');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await page.locator('#Player1').waitFor();
  await page.locator('#InputControl').waitFor({state: 'attached'});
  await shot(page, 'office');

  // Hover: the colour and the underline come at once and go with the pointer.
  await page.hover('#Player1');
  assert.equal(await style(page, '#Player1', 'color'), 'rgb(200, 32, 47)');
  assert.match(await style(page, '#Player1', 'textDecorationLine'), /underline/);
  // The server adds the right-click hint to the name's tooltip.
  await page.locator('#Player1[title="Right-Click for more options..."]').waitFor();
  await shot(page, 'hover-name');
  // "True" is not "1": colour without underline.
  await page.hover('#Player3');
  assert.equal(await style(page, '#Player3', 'color'), 'rgb(47, 125, 50)');
  assert.doesNotMatch(await style(page, '#Player3', 'textDecorationLine'), /underline/);
  assert.equal(await style(page, '#Player1', 'color'), 'rgb(29, 36, 51)');
  assert.doesNotMatch(await style(page, '#Player1', 'textDecorationLine'), /underline/);
  // A roll-over image swaps its picture.
  await page.hover('#RollOver');
  assert.match(await page.locator('#RollOver').getAttribute('src'), /card_about/);
  await page.mouse.move(5, 400);
  assert.match(await page.locator('#RollOver').getAttribute('src'), /card_help/);

  // Dragging: the note's corner goes to the pointer and follows it; the
  // server keeps the place (a reload below shows it there).
  const note = page.locator('#Note');
  const start = await note.boundingBox();
  await page.mouse.move(start.x + 30, start.y + 20);
  assert.equal(await style(page, '#Note', 'borderTopColor'), 'rgb(255, 0, 0)');
  await page.mouse.down();
  await page.mouse.move(560, 30, {steps: 4});
  await page.mouse.move(610, 24, {steps: 4});
  await page.mouse.up();
  assert.equal(await note.evaluate((el) => el.style.left + ' ' + el.style.top), '610px 24px');
  await page.mouse.move(5, 400);

  // Radio and check images: the picture at once, the value heard by the server.
  const radios = page.locator('img#Approach');
  await radios.nth(2).click();
  assert.match(await radios.nth(2).getAttribute('src'), /radiosel/);
  assert.match(await radios.nth(0).getAttribute('src'), /radiounsel/);
  await waitTold(page, 'radio Approach 1');
  await page.click('#Bunt');
  assert.match(await page.locator('#Bunt').getAttribute('src'), /\/checked/);
  await waitTold(page, 'check Bunt 1');
  await page.click('#HitRun');
  await waitTold(page, 'check HitRun 0');
  assert.match(await page.locator('#HitRun').getAttribute('src'), /unchecked/);
  await shot(page, 'radio-and-check');

  // Inline edit: a click opens the box over the field with its text.
  const box = page.locator('#InputControl');
  await page.click('#City');
  await box.waitFor({state: 'visible'});
  assert.equal(await box.inputValue(), 'Port Alder');
  const fieldBox = await page.locator('#City').boundingBox();
  const editBox = await box.boundingBox();
  assert.ok(Math.abs(fieldBox.x - editBox.x) <= 2 && Math.abs(fieldBox.y - editBox.y) <= 2, 'the box lies over the field');
  await page.keyboard.type('Cape Verity');
  await shot(page, 'editing-city');
  // Tab: 1 -> 2 -> 3 -> 5 (there is no 4) -> wraps to 1; Shift+Tab from 1 wraps to 5.
  await page.keyboard.press('Tab');
  await waitTold(page, 'edit City Cape Verity');
  assert.equal(await page.locator('#City').textContent(), 'Cape Verity');
  assert.equal(await box.inputValue(), 'Harbor Kings');
  await page.keyboard.type('Harbor Giants');
  await page.keyboard.press('Tab');
  assert.equal(await box.inputValue(), 'Lighthouse Field');
  await page.keyboard.press('Tab');
  assert.equal(await box.inputValue(), 'Cape Verity', 'from 3 (there is no 4) wraps to 1');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await box.inputValue(), 'Every inning counts', 'back from 1 wraps to 5');
  await page.keyboard.type('One pitch at a time');
  // Escape ends the edit and keeps the text, as Enter does.
  await page.keyboard.press('Escape');
  await box.waitFor({state: 'hidden'});
  assert.equal(await page.locator('#Motto').textContent(), 'One pitch at a time');
  await waitTold(page, 'edit Motto One pitch at a time');
  await waitTold(page, 'edit ClubName Harbor Giants');
  const lines = await told(page);
  assert.deepEqual(lines.filter((l) => l.startsWith('edit')), [
    'edit City Cape Verity', 'edit ClubName Harbor Giants', 'edit Park Lighthouse Field',
    'edit City Cape Verity', 'edit Motto One pitch at a time']);
  // The server's copy of the page agrees: a reload shows what was typed.
  await page.reload();
  await page.locator('#Motto', {hasText: 'One pitch at a time'}).waitFor();
  assert.equal(await page.locator('#ClubName').textContent(), 'Harbor Giants');
  assert.match(await page.locator('#Bunt').getAttribute('src'), /\/checked/);
  assert.match(await radios.nth(2).getAttribute('src'), /radiosel/);
  assert.equal(await note.evaluate((el) => el.style.left + ' ' + el.style.top), '610px 24px');
  await shot(page, 'after-edit-reloaded');

  // Printing: the server asks, the browser prints with the print style sheet.
  await page.evaluate(() => {
    window.printsAsked = 0;
    window.print = () => { window.printsAsked += 1; };
  });
  await page.click('#PrintPage');
  await waitTold(page, 'print asked');
  await page.waitForFunction(() => window.printsAsked === 1);
  await page.emulateMedia({media: 'print'});
  const root = '[data-doc-root]';
  assert.equal(await style(page, root, 'backgroundImage'), 'none', 'no background picture on paper');
  assert.equal(await style(page, '#Glass', 'opacity'), '1', 'two filters go');
  assert.equal(await style(page, '#Glass', 'filter'), 'none');
  assert.equal(await style(page, '.glass:not(#Glass)', 'opacity'), '0.7', 'one filter stays');
  assert.equal(await style(page, '#Told', 'borderTopStyle'), 'none');
  assert.equal(await style(page, '#Told', 'overflowY'), 'visible');
  assert.equal(await style(page, '#RollOver', 'display'), 'none', 'roll-over buttons never print');
  assert.equal(await style(page, '#Bunt', 'display'), 'inline', 'other images print');
  await shot(page, 'printed');
  await page.emulateMedia({media: 'screen'});
  await page.click('#PrintNoImages');
  await page.waitForFunction(() => window.printsAsked === 2);
  await page.emulateMedia({media: 'print'});
  assert.equal(await style(page, '#Bunt', 'display'), 'none', 'without pictures');
  await shot(page, 'printed-without-pictures');
  await page.emulateMedia({media: 'screen'});
  assert.equal(await style(page, '#Bunt', 'display'), 'inline', 'the screen is as it was');

  assert.deepEqual(problems, []);
  await context.close();
});

test('a double click across two messages in one place answers both', async () => {
  const shot = screenshots('behaviours-two-messages');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await page.locator('#TwoMessages').waitFor();
  await page.click('#TwoMessages');
  const ok = page.locator('.cv-window #OKSelect');
  await ok.waitFor();
  await shot(page, 'first');
  const box = await page.locator('.cv-window').first().boundingBox();
  const button = await ok.boundingBox();
  assert.ok(box && button);
  // The first press answers the first message; the second, counted by the
  // browser as a double click's, lands on the next message's OK.
  await page.mouse.move(button.x + button.width / 2, button.y + button.height / 2);
  await page.mouse.down({clickCount: 1});
  await page.mouse.up({clickCount: 1});
  await page.locator('.cv-window #Message').filter({hasText: 'Second of two.'}).waitFor();
  await page.mouse.down({clickCount: 2});
  await page.mouse.up({clickCount: 2});
  await waitTold(page, 'both answered');
  assert.equal(await page.locator('.cv-window').count(), 0);
  await shot(page, 'answered');
  assert.deepEqual(problems, []);
  await context.close();
});
