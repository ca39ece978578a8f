// Side-by-side timing of the statistics page on a 30-club association after
// a full season: two builds of the program (A and B), each on its own copy
// of the same file, measured in turns so that the machine's load falls on
// both alike. Each round opens page 12 from the home page (click to the
// leaders boards drawn) and sorts the batting grid by one header (click to
// the sorted rows drawn) as Playwright clicks, which moves the pointer onto
// the header at the press (its mouseout and mouseover go to the program
// first), then by another with the pointer resting on it as a user's does,
// then goes home again.
//
//   node bench/stats_timing.mjs --file Thirty.kva --a PROGRAM:APPDIR --b PROGRAM:APPDIR [--rounds 5] [--detail]
//        [--settle MS] [--first-resting]
//
// --settle: the pause between the sortable grid drawn and the first sort
// (300 ms unless told); --first-resting: the first sort, too, pressed with
// the pointer resting on its header (the page's first sort is the dearer:
// it takes the rows' Height off).
//
// (Thirty.kva: home_fixture --teams 30 --season --state 99.) Prints one JSON
// line per build, medians and maxima in milliseconds: "open", "sort" and
// "sortResting" from the press of the mouse to the end of the first frame
// drawn with the change, measured in the page; the "AsTheTestTimes" figures
// as the browser test takes them, from before the click to the change seen
// in the page.
import path from 'node:path';
import {launchBrowser, openAssociation} from '../tests/browser/harness.mjs';
import {commandLine, figure, goHome, shown, startBuild, stopBuild, watch} from './timing_page.mjs';

const FIGURES = ['open', 'sort', 'sortResting', 'openTest', 'sortTest'];

const {option, flag, detail, builds} = commandLine(FIGURES);
const file = option('file');
const rounds = Number(option('rounds', 5));
// The pause between the sortable grid drawn and the first header press.
const settle = Number(option('settle', 300));
// --first-resting: the first sort too with the pointer resting on its header.
const firstResting = flag('first-resting');

// The pointer on a header first, its hover drawn; then the press where it rests.
async function rest(page, head) {
  await head.hover();
  await page.waitForTimeout(300);
}
async function press(page) {
  await page.mouse.down();
  await page.mouse.up();
}

async function start(build) {
  await startBuild(build, file);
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
  build.open.push(await shown(page, detail, 'open'));
  await page.click('#SortableBatting');
  await page.locator('#SortBatterGridBody tr[ItemData]').first().waitFor();
  await page.waitForTimeout(settle);
  const head = page.locator('#SortBatterGridHead td[id^=COL_]', {hasText: /^HR$/}).first();
  const first = await page.locator('#SortBatterGridBody tr[ItemData]').first().getAttribute('ItemData');
  await watch(page, `document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== '${first}'`);
  if (firstResting) await rest(page, head);
  t = Date.now();
  await (firstResting ? press(page) : head.click());
  await page.waitForFunction((before) =>
    document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== before, first);
  build.sortTest.push(Date.now() - t);
  build.sort.push(await shown(page, detail, 'sort'));
  await page.waitForTimeout(300);
  const next = page.locator('#SortBatterGridHead td[id^=COL_]', {hasText: /^SB$/}).first();
  await rest(page, next);
  const top = await page.locator('#SortBatterGridBody tr[ItemData]').first().getAttribute('ItemData');
  await watch(page, `document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== '${top}'`);
  await press(page);
  build.sortResting.push(await shown(page, detail, 'sortResting'));
  await page.waitForTimeout(300);
  await goHome(page, 500);
}

const browser = await launchBrowser();
try {
  for (const build of builds) {
    build.browser = browser;
    await start(build);
  }
  // A first round each to warm the caches, not counted.
  for (const build of builds) await round(build);
  for (const build of builds) for (const k of FIGURES) build[k].length = 0;
  for (let i = 0; i < rounds; ++i) for (const build of (i % 2 ? [...builds].reverse() : builds)) await round(build);
  for (const build of builds) {
    console.log(JSON.stringify({build: build.name, program: build.program, open: figure(build.open), sort: figure(build.sort),
      sortResting: figure(build.sortResting),
      openAsTheTestTimes: figure(build.openTest), sortAsTheTestTimes: figure(build.sortTest)}));
  }
} finally {
  await browser.close();
  for (const build of builds) await stopBuild(build);
}
