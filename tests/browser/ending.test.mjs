// The program's end and the page's reload at the hardest moments. In the
// real program on a fixture association (home_fixture): SIGTERM in the
// middle of a season run from the schedule page, while the message of a
// stopped run waits for its answer, and while a live game waits for the
// user, each ending the program in order within 2 s with status 0, the page
// saying so, the association whole and its season going on after a
// restart. In the real frame on a test page: a reload in the middle of a
// long write that holds a click shows the page within a second.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';
import {launchBrowser, openAssociation, screenshots, startProgram, stopRun, watchProblems} from './harness.mjs';
import {assertBooksWhole, lastPlayedDay, openDay, sql} from './season_files.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const skip = !fixtureTool && 'home_fixture is not built';
const monthNames = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
  'October', 'November', 'December'];
let home;
let browser;

function buildFixture(out, args) {
  execFileSync(fixtureTool, ['--home', path.join(home, 'fixture-' + path.basename(out, '.kva')),
    '--app', process.env.CORVANE_APP_DIR, '--out', out, ...args], {stdio: ['ignore', 'ignore', 'inherit']});
}

// The program on the test's home; each test ends it its own way.
function start(seed) {
  return startProgram(process.env.CORVANE_PROGRAM, ['--app', process.env.CORVANE_APP_DIR, '--home', home,
    '--seed', String(seed), '--port', '0', '--no-browser']);
}

before(async () => {
  browser = await launchBrowser();
  if (skip) return;
  home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-ending-'));
  const kva = path.join(home, 'kva');
  await fs.mkdir(kva);
  buildFixture(path.join(kva, 'Season.kva'), ['--state', '8', '--through', '4/20']);
  // No club of the user: nothing of the day stops the run on its own.
  sql(path.join(kva, 'Season.kva'), 'UPDATE Team SET HumanOwned = 0');
});

after(async () => {
  if (browser) await browser.close();
  if (home) await fs.rm(home, {recursive: true, force: true});
});

async function openSchedule(page) {
  await page.click('#StatusDiv #ActionTodaysGames');
  await page.locator('#TodaysGames .schedGame').first().waitFor();
  await page.locator('#InsertMenu #SimWeek').waitFor();
}

// A run of many days has played two more once the summary's date moved twice.
async function twoDaysPlayed(page) {
  await page.locator('#SimSummary').waitFor();
  const date = page.locator('#DateText');
  for (let i = 0; i < 2; ++i) {
    const shown = await date.innerText();
    await page.waitForFunction((s) => document.getElementById('DateText').innerText !== s, shown);
  }
}

// SIGTERM: the program ends by itself, in order, within 2 s, and the page says so.
async function terminate(app, page) {
  const sent = Date.now();
  process.kill(app.pid, 'SIGTERM');
  const {code, signal} = await app.exited;
  const took = Date.now() - sent;
  assert.equal(signal, null, app.output());
  assert.equal(code, 0, app.output());
  assert.ok(took < 2000, `ended ${took} ms after SIGTERM`);
  await page.locator('#cv-status[data-kind="ended"]', {hasText: 'The program has ended'}).waitFor();
  return took;
}

// Whole: SQLite's own check, the books, and no write broken off (a hot
// journal left beside the file).
async function assertWhole(file) {
  assert.equal(sql(file, 'PRAGMA integrity_check'), 'ok');
  assertBooksWhole(file);
  const journal = await fs.stat(file + '-journal').catch(() => null);
  assert.ok(!journal || journal.size === 0, 'a journal was left behind');
}

test('SIGTERM in a season run, at a message and in a live game ends the program in order within 2 s',
  {skip}, async () => {
  const shot = screenshots('ending');
  const file = path.join(home, 'kva', 'Season.kva');
  let app = await start(1);
  let page = await browser.newPage({viewport: {width: 1024, height: 768}});
  try {
    await page.goto(app.url);
    await openAssociation(page, 'Season.kva');
    await openSchedule(page);
    const before = lastPlayedDay(file);
    await page.click('#InsertMenu #SimSeason');
    await twoDaysPlayed(page);
    await shot(page, 'season-running');
    const took = await terminate(app, page);
    await shot(page, 'ended-in-run');
    await assertWhole(file);
    assert.ok(lastPlayedDay(file) > before, `${lastPlayedDay(file)} after ${before}`);
    assert.equal(sql(file, 'SELECT State FROM World'), '8');
    console.log(JSON.stringify({sigtermInRunMs: took}));

    // A restart goes on from the first open game, and plays its day.
    const next = openDay(file);
    await page.close();
    app = await start(2);
    page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    await openAssociation(page, 'Season.kva');
    await openSchedule(page);
    const [nm, nd] = [Math.floor(next / 100), next % 100];
    await page.locator('#TodaysGames .schedHeader').filter({hasText: `${monthNames[nm - 1]} ${nd}, 2019`}).waitFor();
    await page.click('#InsertMenu #AutoPlay');
    for (let i = 0; i < 300 && openDay(file) <= next; ++i) await new Promise((r) => setTimeout(r, 200));
    await page.locator('#StopSim').waitFor({state: 'hidden'});
    assert.ok(openDay(file) > next);
    assertBooksWhole(file);
    await shot(page, 'went-on');

    // The message of a stopped run is up, in the middle of the run's stack
    // (a month that ended before the click landed is run again).
    let stopped = false;
    for (let tries = 0; tries < 3 && !stopped; ++tries) {
      await page.click('#InsertMenu #SimMonth');
      await twoDaysPlayed(page);
      stopped = (await stopRun(page)) === 'stopped';
      if (!stopped) await page.locator('#TodaysGames .schedHeader').waitFor();
    }
    assert.ok(stopped, 'three month runs ended before their Stop landed');
    await shot(page, 'stop-message');
    const tookAtMessage = await terminate(app, page);
    await shot(page, 'ended-at-message');
    await assertWhole(file);
    console.log(JSON.stringify({sigtermAtMessageMs: tookAtMessage}));
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);

    // A live game waiting for the user: broken off, and not recorded.
    await page.close();
    app = await start(4);
    page = await browser.newPage({viewport: {width: 1024, height: 768}});
    await page.goto(app.url);
    await openAssociation(page, 'Season.kva');
    await openSchedule(page);
    const watched = page.locator('#TodaysGames [Play]').first();
    const gameID = await watched.getAttribute('GameID');
    await watched.click();
    const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
    await pregame.waitFor({timeout: 60000});
    await pregame.locator('#OKSelect').click();
    await page.locator('#keyMessage').filter({hasText: 'PRESS ENTER'}).waitFor({timeout: 30000});
    await shot(page, 'live-game');
    const tookInGame = await terminate(app, page);
    await shot(page, 'ended-in-game');
    await assertWhole(file);
    assert.equal(sql(file, `SELECT Completed FROM Games WHERE GamesID = ${gameID}`), '0');
    console.log(JSON.stringify({sigtermInGameMs: tookInGame}));
  } finally {
    await page.close();
    await app.stop();
  }
});

// The real frame (session, bridge, page host) on a test page whose button
// writes a scratch association for four seconds, showing its progress.
test('a reload in the middle of a long write that holds a click shows the page within a second', async () => {
  const shot = screenshots('ending_reload');
  const app = await startProgram(process.env.CORVANE_BEHAVIOUR_HOST,
    ['--app', process.env.CORVANE_APP_DIR, '--page', path.join(here, 'pages', 'long_write.html'), '--port', '0']);
  const page = await browser.newPage({viewport: {width: 1024, height: 768}});
  const problems = watchProblems(page);
  try {
    await page.goto(app.url);
    const progress = page.locator('#Progress');
    await progress.filter({hasText: 'Nothing written yet.'}).waitFor();
    await page.click('#LongWrite');
    await progress.filter({hasText: /step \d+/}).waitFor();
    // A click now waits for the write's end.
    await page.click('#HeldClick');
    await shot(page, 'writing');
    const reloaded = Date.now();
    await page.reload({waitUntil: 'commit'});
    await progress.filter({hasText: /step \d+/}).waitFor();
    const shownAfter = Date.now() - reloaded;
    const shown = await progress.innerText();
    await shot(page, 'reloaded');
    // Still the same write: its progress goes on after the page came back.
    await progress.filter({hasNotText: shown}).filter({hasText: /step \d+/}).waitFor();
    await progress.filter({hasText: 'Written.'}).waitFor();
    assert.ok(shownAfter < 1000, `the page came back ${shownAfter} ms after the reload`);
    // The click ran once the write was over, after it.
    const told = page.locator('#Told > div');
    await told.filter({hasText: 'held click'}).waitFor();
    assert.deepEqual(await told.allTextContents(), ['long write done', 'held click after the write']);
    await shot(page, 'written');
    assert.deepEqual(problems, []);
  } finally {
    await page.close();
    await app.stop();
  }
});
