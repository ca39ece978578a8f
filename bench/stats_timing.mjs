// Side-by-side timing of the statistics page on a 30-club association after
// a full season: two builds of the program (A and B), each on its own copy
// of the same file, measured in turns so that the machine's load falls on
// both alike. Each round opens page 12 from the home page (click to the
// leaders boards drawn) and sorts the batting grid by one header (click to
// the sorted rows drawn), then goes home again.
//
//   node bench/stats_timing.mjs --file Thirty.kva --a PROGRAM:APPDIR --b PROGRAM:APPDIR [--rounds 5] [--detail]
//
// (Thirty.kva: home_fixture --teams 30 --season --state 99.) Prints one JSON
// line per build, medians and maxima in milliseconds: "open" and "sort"
// from the press of the mouse to the end of the first frame drawn with the
// change, measured in the page; the "AsTheTestTimes" figures as the browser
// test takes them, from before the click to the change seen in the page.
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {launchBrowser, openAssociation, programArgs, startProgram} from '../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf('--' + name);
  return at >= 0 ? args[at + 1] : fallback;
};
const file = option('file');
const rounds = Number(option('rounds', 5));
const builds = ['a', 'b'].map((name) => {
  const [program, app] = option(name).split(':');
  return {name, program, app, open: [], sort: [], openTest: [], sortTest: []};
});

// The time from the last pointer press to the frame after the change.
// With --detail, the messages since the press: when each arrived and how
// long applying it took.
const MARK = `document.addEventListener('mousedown', () => { window.__pressed = performance.now(); window.__msgs = []; }, true);
  const add = EventSource.prototype.addEventListener;
  EventSource.prototype.addEventListener = function (type, fn, ...rest) {
    if (type !== 'message') return add.call(this, type, fn, ...rest);
    return add.call(this, type, (e) => {
      const t0 = performance.now();
      fn(e);
      (window.__msgs || (window.__msgs = [])).push([Math.round(t0 - (window.__pressed || 0)),
        Math.round(performance.now() - t0), e.data.length]);
    }, ...rest);
  };`;
const detail = args.includes('--detail');
// Watches the page for the change (a condition on it) from the next press:
// the frame that follows the first mutation after which it holds.
const watch = (page, condition) => page.evaluate((source) => {
  const holds = new Function('return (' + source + ')');
  window.__shown = undefined;
  window.__pressed = 0;
  const observer = new MutationObserver(() => {
    if (!window.__pressed || !holds()) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => { window.__shown = performance.now() - window.__pressed; }, 0));
  });
  observer.observe(document.body, {subtree: true, childList: true, attributes: true});
}, condition);
async function shown(page) {
  await page.waitForFunction(() => window.__shown !== undefined);
  const [ms, msgs] = await page.evaluate(() => [window.__shown, window.__msgs]);
  if (detail) console.log(Math.round(ms), JSON.stringify(msgs));
  return ms;
}

async function start(build) {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-timing-'));
  await fs.mkdir(path.join(home, 'kva'));
  await fs.copyFile(file, path.join(home, 'kva', path.basename(file)));
  const saved = process.env.CORVANE_APP_DIR;
  process.env.CORVANE_APP_DIR = build.app;
  build.proc = await startProgram(build.program, programArgs(home));
  process.env.CORVANE_APP_DIR = saved;
  build.home = home;
  const context = await build.browser.newContext({viewport: {width: 1024, height: 768}});
  build.page = await context.newPage();
  await build.page.addInitScript(MARK);
  await build.page.goto(build.proc.url);
  await openAssociation(build.page, path.basename(file));
}

async function round(build) {
  const page = build.page;
  await watch(page, "document.querySelector('#BattingLeaderDetails [PlayerID]') && " +
    "document.querySelector('#PitchingLeaderDetails [PlayerID]')");
  let t = Date.now();
  await page.click('#Stats');
  await page.locator('#PitchingLeaderDetails [PlayerID]').first().waitFor({state: 'attached'});
  await page.locator('#BattingLeaderDetails [PlayerID]').first().waitFor();
  build.openTest.push(Date.now() - t);
  build.open.push(await shown(page));
  await page.click('#SortableBatting');
  await page.locator('#SortBatterGridBody tr[ItemData]').first().waitFor();
  await page.waitForTimeout(300);
  const head = page.locator('#SortBatterGridHead td[id^=COL_]', {hasText: /^HR$/}).first();
  const first = await page.locator('#SortBatterGridBody tr[ItemData]').first().getAttribute('ItemData');
  await watch(page, `document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== '${first}'`);
  t = Date.now();
  await head.click();
  await page.waitForFunction((before) =>
    document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== before, first);
  build.sortTest.push(Date.now() - t);
  build.sort.push(await shown(page));
  await page.waitForTimeout(300);
  await page.click('#MainMenu');
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
  await page.waitForTimeout(500);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const browser = await launchBrowser();
try {
  for (const build of builds) {
    build.browser = browser;
    await start(build);
  }
  // A first round each to warm the caches, not counted.
  for (const build of builds) await round(build);
  for (const build of builds) for (const k of ['open', 'sort', 'openTest', 'sortTest']) build[k].length = 0;
  for (let i = 0; i < rounds; ++i) for (const build of (i % 2 ? [...builds].reverse() : builds)) await round(build);
  for (const build of builds) {
    const fig = (xs) => ({median: Math.round(median(xs)), max: Math.round(Math.max(...xs)),
      all: xs.map(Math.round)});
    console.log(JSON.stringify({build: build.name, program: build.program, open: fig(build.open), sort: fig(build.sort),
      openAsTheTestTimes: fig(build.openTest), sortAsTheTestTimes: fig(build.sortTest)}));
  }
} finally {
  await browser.close();
  for (const build of builds) {
    if (build.proc) await build.proc.stop();
    if (build.home) await fs.rm(build.home, {recursive: true, force: true});
  }
}
