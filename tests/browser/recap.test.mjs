// The season recap page after a short season played headless (ten clubs,
// a final between the division winners): the user's record, the owner's
// approval, the champion and the final standings; then "Complete Season and
// Move to Next Year..." runs the rollover with its progress in the busy box
// and the association stands at the next season's amateur draft, with the
// season's awards, all-star teams and results kept.
import assert from 'node:assert/strict';
import path from 'node:path';
import fs from 'node:fs/promises';
import os from 'node:os';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const host = process.env.CORVANE_RECAP_HOST;
let app;
let browser;
let home;

before(async () => {
  if (!host) return;
  home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-recap-'));
  app = await startProgram(host, ['--app', process.env.CORVANE_APP_DIR, '--home', home,
    '--next', path.join(here, 'pages', 'next_season.html'), '--port', '0'], {startupTimeoutMs: 150000});
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
  if (home) await fs.rm(home, {recursive: true, force: true});
});

function facts(tag) {
  const m = new RegExp('^' + tag + ' (\\{.*\\})$', 'm').exec(app.output());
  return m ? JSON.parse(m[1]) : null;
}

test('season recap: the season shown, then the rollover with its progress', {skip: !host && 'no recap host built'},
  async () => {
    const played = facts('PLAYED');
    assert.ok(played, app.output());
    assert.equal(played.state, 99);
    assert.equal(played.champions, 0);
    assert.ok(played.awards > 0, 'the vote ran when the champion was announced');
    assert.ok(played.allStars > 0, 'the all-stars were elected at mid-season');

    const shot = screenshots('recap');
    const context = await browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    const busy = [];
    let progressShot = null;
    await page.exposeBinding('reportBusy', (_source, text) => {
      if (busy.at(-1) === text) return;
      busy.push(text);
      // The progress as the browser shows it, while the rollover runs on.
      if (text === 'Retirement Checks...' && !progressShot) progressShot = shot(page, 'progress');
    });
    await page.addInitScript(() => {
      new MutationObserver(() => {
        const box = document.getElementById('CorvaneBusy');
        if (box && box.offsetParent !== null && box.textContent.trim()) window.reportBusy(box.textContent.trim());
      }).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
    });
    await page.goto(app.url);
    await page.locator('#MNUEndSeason').waitFor();
    // Only the step the page can take: no report that is not built.
    assert.deepEqual(await page.locator('.recap-item').evaluateAll((items) => items.map((i) => i.id)), ['MNUEndSeason']);
    await page.locator('#MajorRecord', {hasText: /^\(\d+ - \d+\)$/}).waitFor();
    assert.match(await page.locator('#AppRating').innerText(), /^\d+\/100$/);
    assert.match(await page.locator('#SeasonTitle').innerText(), /The 2019 season is over\./);
    assert.notEqual((await page.locator('#Champion').innerText()).trim(), '');
    assert.equal(await page.locator('#Standings tr').count(), 2 + 10);
    await shot(page, 'recap');

    await page.hover('#MNUEndSeason');
    await shot(page, 'hover-complete');
    await page.click('#MNUEndSeason');
    // The rollover's pop-ups (retirements, Hall of Fame, records broken)
    // each wait for their OK; the rollover goes on behind them.
    const done = page.locator('#Facts', {hasText: 'Season 2020, state 4'});
    const popup = page.locator('.cv-window', {has: page.locator('#RetirementsDetail, #HOFDetail, #RecordsDetail')});
    const popups = {};
    const deadline = Date.now() + 60000;
    while (!(await done.count())) {
      if (Date.now() > deadline) {
        await shot(page, 'stuck');
        throw new Error('the rollover did not end\n' + app.output() + '\nbusy: ' + JSON.stringify(busy));
      }
      if (await popup.count()) {
        const kind = await popup.locator('#RetirementsDetail').count() ? 'retirements'
          : await popup.locator('#HOFDetail').count() ? 'hallOfFame' : 'records';
        popups[kind] = {title: await popup.locator('#Title, #RecordsTitle').first().innerText(),
          lines: await popup.locator('#RetirementsDetail > div, #HOFDetail > div').count()};
        await shot(page, 'popup-' + kind);
        await popup.locator('#OKSelect').click();
        await popup.waitFor({state: 'detached'});
      } else {
        await page.waitForTimeout(100);
      }
    }
    await shot(page, 'next-season');
    assert.ok(progressShot, 'the progress was shown');
    await progressShot;
    for (const step of ['Compiling Stats...', 'Hall of Fame Voting...', 'Retirement Checks...',
      'Generating New Players...', 'Ranking Players...']) {
      assert.ok(busy.includes(step), step + ' in ' + JSON.stringify(busy));
    }

    const rolled = facts('ROLLED');
    assert.ok(rolled, app.output());
    assert.equal(rolled.state, 4);
    assert.equal(rolled.year, 2020);
    assert.equal(rolled.seasons, 1);
    assert.equal(rolled.seasonResults, 10);
    assert.equal(rolled.champions, 1);
    assert.ok(rolled.awards >= played.awards);
    assert.equal(rolled.allStars, played.allStars);
    // The season's own retirements (a career ended by an injury) were told
    // when they came; the pop-up lists those of the rollover.
    const retired = rolled.retired - played.retired;
    assert.ok(retired > 0, 'some players retired');
    assert.deepEqual(popups.retirements, {title: 'The following players have decided to call it quits:',
      lines: retired}, 'the retirements pop-up lists every player who retired');
    if (rolled.hallOfFame > 0) assert.equal(popups.hallOfFame.lines, rolled.hallOfFame);
    assert.ok(rolled.openGames > 0, 'the next season is scheduled');
    assert.deepEqual(problems, []);
    await context.close();
  });
