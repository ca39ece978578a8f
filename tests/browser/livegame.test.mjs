// The live game page (page 10) on the first open game of a short fixture
// schedule (livegame_test_host): watched at the fastest speed in continuous
// play to its end, with the options dialog writing user.xml and a page
// switch refused on the way; auto-complete to the bottom of the 7th and Esc
// back to normal play; a managed game's strategy bar, hot keys and the
// strategy dialog; a managed game at Very Fast played with strategy keys
// and Enter through a steal, its buttons offered at every prompt, then
// auto-completed.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const host = process.env.CORVANE_LIVEGAME_HOST;
const hosts = {};
const homes = [];
let browser;

async function startHost(name, args = []) {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-live-' + name + '-'));
  homes.push(home);
  const app = await startProgram(host, ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--port', '0', ...args],
    {startupTimeoutMs: 150000});
  return {app, home};
}

before(async () => {
  if (!host) return;
  [hosts.watch, hosts.auto, hosts.manage, hosts.steal] = await Promise.all([
    startHost('watch'), startHost('auto'), startHost('manage', ['--manage']), startHost('steal', ['--manage'])]);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  for (const h of Object.values(hosts)) await h.app.stop();
  for (const home of homes) await fs.rm(home, {recursive: true, force: true});
});

async function openPage(url) {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  // The scoreboard and the play-by-play as they last stood, kept across the
  // switch to the next page.
  await page.addInitScript(() => {
    window.lastBoard = {};
    window.mostLines = 0;
    new MutationObserver(() => {
      for (const id of ['lblHomeR', 'lblHomeH', 'lblHomeE', 'lblVisR', 'lblVisH', 'lblVisE']) {
        const el = document.getElementById(id);
        if (el) window.lastBoard[id] = el.textContent.trim();
      }
      const history = document.getElementById('StatusMsgHistory');
      if (history) {
        const lines = history.querySelectorAll('br').length + (history.textContent.trim() ? 1 : 0);
        window.mostLines = Math.max(window.mostLines, lines);
      }
    }).observe(document, {subtree: true, childList: true, characterData: true});
  });
  await page.goto(url);
  // The pre-game lineups come first.
  const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
  await pregame.waitFor({timeout: 60000});
  await pregame.locator('#OKSelect').click();
  await pregame.waitFor({state: 'detached'});
  return {page, problems};
}

const keyMessage = (page) => page.locator('#keyMessage');

test('watch a game at the fastest speed to its end', {skip: !host && 'no live game host built'}, async () => {
  const shot = screenshots('livegame-watch');
  const {page, problems} = await openPage(hosts.watch.app.url);
  const prompt = keyMessage(page).filter({hasText: 'PRESS ENTER, OR CLICK HERE TO CONTINUE'});
  await prompt.waitFor({timeout: 30000});
  assert.match(await page.locator('#PBPCap').innerText(), / \(\d+-\d+\) @ .* \(\d+-\d+\)$/);
  await shot(page, 'first-pitch');

  // The options: the fastest speed and continuous play, written to user.xml.
  await page.click('#Options');
  const dialog = page.locator('.cv-window', {has: page.locator('#chkContinuous')});
  await dialog.waitFor();
  await shot(page, 'options');
  await dialog.locator('#Option1_4').check();
  await dialog.locator('#chkContinuous').check();
  // The flights have a test of their own (livegame_show): this game is timed without them.
  await dialog.locator('#chkAnimate').uncheck();
  await dialog.locator('#Command1').click();
  await dialog.waitFor({state: 'detached'});
  const xml = await fs.readFile(path.join(hosts.watch.home, 'user.xml'), 'utf8');
  assert.match(xml, /pbpSpeed="4"/);
  assert.match(xml, /continuousAuto="true"/);

  // The prompt still waits for Enter; then the game plays on by itself.
  await prompt.waitFor();
  await page.keyboard.press('Enter');
  await page.locator('#lblHome3').filter({hasText: /\d/}).and(page.locator('#lblHome3:visible')).waitFor({timeout: 60000});
  // Leaving during the game is refused (at full speed the buttons blink with
  // every play, so the click is sent to the button as it stands).
  await page.locator('#MainMenu').dispatchEvent('click');
  const message = page.locator('.cv-window #Message');
  await message.filter({hasText: 'Please complete the game before exiting.'}).waitFor();
  await shot(page, 'refused');
  await page.click('.cv-window #OKSelect');
  await page.locator('.cv-window').waitFor({state: 'detached'});
  await page.locator('#lblVis5:visible').waitFor({timeout: 60000});
  await shot(page, 'mid-game');

  // Page 6 follows the end of the game; the Games row is completed and the
  // scoreboard's R, H and E are the box score's.
  const standIn = page.locator('#ScheduleStandIn');
  await standIn.waitFor({timeout: 120000});
  await shot(page, 'after-game');
  const m = /game (\d+) completed (\S+) visitors (\d+) (\d+) (\d+) home (\d+) (\d+) (\d+)/.exec(await standIn.innerText());
  assert.ok(m, await standIn.innerText());
  assert.match(m[2], /^(True|-1)$/);
  const board = await page.evaluate(() => window.lastBoard);
  assert.deepEqual([board.lblHomeR, board.lblHomeH, board.lblHomeE, board.lblVisR, board.lblVisH, board.lblVisE],
    m.slice(3, 9));
  assert.ok(await page.evaluate(() => window.mostLines) <= 7);
  assert.deepEqual(problems, []);
});

test('auto-complete to the bottom of the 7th, then normal play', {skip: !host && 'no live game host built'},
  async () => {
    const shot = screenshots('livegame-auto');
    const {page, problems} = await openPage(hosts.auto.app.url);
    const prompt = keyMessage(page).filter({hasText: 'PRESS ENTER'});
    await prompt.waitFor({timeout: 30000});
    await page.click('#Auto');
    const dialog = page.locator('.cv-window', {has: page.locator('#cmbPlayUntil')});
    await dialog.waitFor();
    const options = await dialog.locator('#cmbPlayUntil option').allTextContents();
    assert.equal(options[0], 'End of game');
    assert.equal(options.at(-1), 'Bottom of Inning 9');
    await dialog.locator('#cmbPlayUntil').selectOption({label: 'Bottom of Inning 7'});
    await shot(page, 'auto-options');
    await dialog.locator('#cmdOK').click();
    const message = page.locator('.cv-window #Message');
    await message.filter({hasText: 'Picking up the action in the bottom of inning 7...'}).waitFor({timeout: 60000});
    await shot(page, 'picking-up');
    await page.click('.cv-window #OKSelect');
    await prompt.waitFor();
    assert.equal(await page.locator('#lblHome7').isVisible(), true);
    assert.equal(await page.locator('#lblVis7').isVisible(), false);

    // Esc in normal play does not continue; Enter does.
    await page.keyboard.press('Escape');
    await shot(page, 'resumed');
    assert.equal(await prompt.isVisible(), true);
    assert.notEqual(await page.locator('#Auto').evaluate((el) => el.style.display), 'none');
    await page.keyboard.press('Enter');
    await prompt.waitFor({state: 'hidden'});
    assert.deepEqual(problems, []);
  });

test('a managed game: the strategy bar, its keys and the strategy dialog', {skip: !host && 'no live game host built'},
  async () => {
    const shot = screenshots('livegame-manage');
    const {page, problems} = await openPage(hosts.manage.app.url);
    // Club 1 is at home: it fields first, bases empty.
    const bar = keyMessage(page);
    await bar.filter({hasText: '[ENTER]'}).waitFor({timeout: 30000});
    assert.equal(await bar.evaluate((el) => el.style.color), 'yellow');
    const items = async () => bar.locator('[Key]').evaluateAll((els) => els.map((e) => e.getAttribute('Key')));
    assert.deepEqual(await items(), ['W', 'P', 'G', 'O']);
    assert.equal(await bar.locator('#LineupCard').count(), 1, 'the lineup card is offered');
    await shot(page, 'defensive-bar');

    // O cycles the outfield and keeps waiting.
    await page.keyboard.press('o');
    await bar.locator('#OutfieldDepth', {hasText: '[O]F Shallow'}).waitFor();
    // The strategy dialog: the defense's options; Deep.
    await page.keyboard.press('m');
    const dialog = page.locator('.cv-window', {has: page.locator('#OptOFDepth_2')});
    await dialog.waitFor();
    assert.equal(await dialog.locator('#frmDefense').isVisible(), true);
    assert.equal(await dialog.locator('#OptOFDepth_1').isChecked(), true);
    assert.equal(await dialog.locator('#OptIFDepth_1').isDisabled(), true, 'no runner on third: no infield in');
    await dialog.locator('#OptOFDepth_2').check();
    // The ball in flight, as the show puts it (z-index 10001), stays below
    // the dialog.
    const box = await dialog.boundingBox();
    const [cx, cy] = [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    const onTop = await page.evaluate(([x, y]) => {
      const ball = document.getElementById('AnimatedBall');
      const saved = ball.style.cssText;
      Object.assign(ball.style, {left: (x - 4) + 'px', top: (y - 4) + 'px', display: 'block', zIndex: '10001'});
      const top = document.elementFromPoint(x, y);
      ball.style.cssText = saved;
      return top === ball ? 'ball' : top && top.closest('.cv-window') ? 'dialog' : String(top && top.id);
    }, [cx, cy]);
    assert.equal(onTop, 'dialog');
    await shot(page, 'strategy-dialog');
    await dialog.locator('#Command1').click();
    await dialog.waitFor({state: 'detached'});
    await bar.locator('#OutfieldDepth', {hasText: '[O]F Deep'}).waitFor();
    await shot(page, 'after-dialog');
    // W walks the batter and starts the plate appearance.
    await page.keyboard.press('w');
    await page.locator('#StatusMsgHistory', {hasText: /walked intentionally/}).waitFor({timeout: 30000});
    await bar.filter({hasText: '[ENTER]'}).waitFor({timeout: 30000});
    const afterWalk = await items();
    assert.ok(afterWalk.includes('T'), 'a runner on first: the pitch out is offered ' + afterWalk);
    // The runner's label and the fielders' are all readable: the runner's
    // clear of theirs, and theirs on top where they would meet.
    const first = await page.locator('#Runner_1').boundingBox();
    const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    for (let n = 1; n <= 9; ++n) {
      const fielder = await page.locator(`#Player_${n} > span`).boundingBox();
      assert.ok(!overlap(first, fielder), JSON.stringify({n, first, fielder}));
    }
    const [fielderZ, runnerZ] = await page.evaluate(() => ['Player_3', 'Runner_1'].map((id) =>
      Number(getComputedStyle(document.getElementById(id)).zIndex)));
    assert.ok(fielderZ > runnerZ, `fielders at ${fielderZ}, runners at ${runnerZ}`);
    await shot(page, 'runner-on-first');
    assert.deepEqual(problems, []);
  });

test('a managed game at Very Fast: the buttons at every prompt, through a steal, then auto-complete',
  {skip: !host && 'no live game host built'}, async () => {
    const shot = screenshots('livegame-steal');
    const {page, problems} = await openPage(hosts.steal.app.url);
    // Each time the strategy bar comes up is counted, so that a step waits
    // for the next prompt however fast the plays between go: from the values
    // its style went through, in case one batch of changes hid and showed it.
    await page.evaluate(() => {
      const key = document.getElementById('keyMessage');
      const hidden = (style) => /display:\s*none/.test(style || '');
      window.prompts = hidden(key.getAttribute('style')) ? 0 : 1;
      new MutationObserver((records) => {
        const values = [...records.map((r) => r.oldValue), key.getAttribute('style')];
        for (let i = 1; i < values.length; ++i) if (hidden(values[i - 1]) && !hidden(values[i])) ++window.prompts;
      }).observe(key, {attributes: true, attributeFilter: ['style'], attributeOldValue: true});
    });
    const bar = keyMessage(page).filter({hasText: '[ENTER]'});
    await bar.waitFor({timeout: 30000});
    await page.click('#Options');
    const options = page.locator('.cv-window', {has: page.locator('#chkContinuous')});
    await options.waitFor();
    await options.locator('#Option1_4').check();
    await options.locator('#Command1').click();
    await options.waitFor({state: 'detached'});

    const question = page.locator('.cv-window', {has: page.locator('#YesSelect')});
    const history = page.locator('#StatusMsgHistory');
    let prompts = 0;
    let stolen = false;
    let halfInningsAfter = 0;
    for (let step = 0; halfInningsAfter < 2; ++step) {
      assert.ok(step < 200, 'no steal in 200 prompts');
      // The next prompt, with the questions on the way (a tag-up) answered No.
      for (;;) {
        await page.waitForFunction((n) => window.prompts > n || document.querySelector('.cv-window #YesSelect'),
          prompts, {timeout: 60000});
        if (await page.evaluate((n) => window.prompts > n, prompts)) break;
        await question.locator('#NoSelect').click();
        await question.waitFor({state: 'detached'});
      }
      prompts = await page.evaluate(() => window.prompts);
      const text = await history.innerText();
      if (stolen && /Inning Summary/.test(text)) ++halfInningsAfter;
      if (/Attempted to steal|Wild Pitch|Passed Ball/.test(text)) stolen = true;
      // Main Menu, Options and Auto-Complete are there at every prompt.
      for (const id of ['#WindowButtons', '#MainMenu', '#Options', '#Auto']) {
        assert.equal(await page.locator(id).isVisible(), true, `${id} hidden at prompt ${prompts} after: ${text}`);
      }
      // A steal whenever the bar offers one; Enter otherwise.
      const keys = await bar.locator('[Key]').evaluateAll((els) => els.map((e) => e.getAttribute('Key')));
      const steal = keys.find((k) => '23E'.includes(k));
      await page.keyboard.press(steal ? steal.toLowerCase() : 'Enter');
    }
    await shot(page, 'after-steal');

    // Auto-Complete plays the rest; page 6 follows with the game completed.
    await page.waitForFunction((n) => window.prompts > n, prompts, {timeout: 60000});
    await page.click('#Auto');
    const dialog = page.locator('.cv-window', {has: page.locator('#cmbPlayUntil')});
    await dialog.waitFor();
    await dialog.locator('#cmdOK').click();
    const standIn = page.locator('#ScheduleStandIn');
    await standIn.waitFor({timeout: 120000});
    assert.match(await standIn.innerText(), /completed (True|-1)/);
    assert.deepEqual(problems, []);
  });
