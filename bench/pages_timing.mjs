// Side-by-side timing of the pages the user waits for, two builds of the
// program (A and B) in turns so that the machine's load falls on both alike:
//   title     the program started to the title menu drawn (its cards and the
//             welcome text), and the address opened to that frame;
//   injuries  the league's injuries page, click to the report drawn, and the
//             same beside the page's second of busy message;
//   box       a box score from the notable performances, click to its window drawn.
//
//   node bench/pages_timing.mjs --file Mid.kva --a PROGRAM:APPDIR --b PROGRAM:APPDIR [--rounds 5] [--detail]
//        [--only title,injuries,box]
//
// (Mid.kva: home_fixture --teams 30 --state 99 --through 7/1, a season in
// its middle; --season in place of --through for a whole season's boxes.) Prints one JSON line per build, medians and maxima in
// milliseconds; with --detail, each round's messages since the press: when
// each arrived, how long applying it took and its length.
import path from 'node:path';
import {launchBrowser, openAssociation} from '../tests/browser/harness.mjs';
import {commandLine, figure, goHome, shown, startBuild, stopBuild, watch} from './timing_page.mjs';

const figures = ['start', 'title', 'injuries', 'injuriesBesidePause', 'box'];
const {option, detail, builds} = commandLine(figures);
const file = option('file');
const rounds = Number(option('rounds', 5));
const only = option('only', 'title,injuries,box').split(',');
const pauseMs = 1000;

const TITLE = "document.querySelector('.title-card#exit') && /Click 'New Game' to begin/.test(document.getElementById('Welcome')?.textContent || '')";

// The program started and its address opened: the milliseconds from the
// navigation's start to the title menu drawn (and from the start before it).
async function launch(build) {
  const started = Date.now();
  await startBuild(build, file, `
    const check = () => {
      if (window.__titleSeen || !(${TITLE})) return;
      window.__titleSeen = true;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => { window.__titleShown = performance.now(); }, 0));
    };
    const observer = new MutationObserver(check);
    document.addEventListener('DOMContentLoaded', () => {
      observer.observe(document.documentElement, {subtree: true, childList: true, attributes: true, characterData: true});
      check();
    });`);
  const opened = Date.now();
  await build.page.goto(build.proc.url);
  await build.page.waitForFunction(() => window.__titleShown !== undefined, null, {timeout: 60000});
  const title = await build.page.evaluate(() => window.__titleShown);
  return {title, start: opened - started + title};
}

async function titleRound(build) {
  const {title, start} = await launch(build);
  build.title.push(title);
  build.start.push(start);
  if (detail) console.log('title', Math.round(title), JSON.stringify(await build.page.evaluate(() => window.__msgs)));
  await stopBuild(build);
}

async function injuriesRound(build) {
  const page = build.page;
  await watch(page, "/Players on Disabled List|Active Injured Players|No Injuries/.test(" +
    "document.getElementById('tranData')?.textContent || '')");
  await page.click('#Injuries');
  const ms = await shown(page, detail, 'injuries');
  build.injuries.push(ms);
  build.injuriesBesidePause.push(ms - pauseMs);
  await goHome(page, 300);
}

async function boxRound(build, k) {
  const page = build.page;
  await page.click('#Highlights');
  const links = page.locator('#OPerformances [Action=BOX]');
  await links.first().waitFor();
  await page.waitForTimeout(300);
  await watch(page, "(() => { const c = document.querySelector('.cv-window #DialogContents');" +
    " return c && getComputedStyle(c).display !== 'none' && document.querySelector('.cv-window #HomeBattingDetail tr td'); })()");
  await links.nth(k % (await links.count())).click();
  build.box.push(await shown(page, detail, 'box'));
  await page.locator('.cv-window #Close').click();
  await page.locator('.cv-window #Close').waitFor({state: 'detached'});
  await goHome(page, 300);
}

const browser = await launchBrowser();
try {
  for (const build of builds) build.browser = browser;
  // The title menu: a program started for each round.
  if (only.includes('title')) {
    for (const build of builds) await titleRound(build);  // warm-up
    for (const build of builds) build.title.length = build.start.length = 0;
    for (let i = 0; i < rounds; ++i) for (const build of (i % 2 ? [...builds].reverse() : builds)) await titleRound(build);
  }
  const pageRound = async (build, k) => {
    if (only.includes('injuries')) await injuriesRound(build);
    if (only.includes('box')) await boxRound(build, k);
  };
  if (only.includes('injuries') || only.includes('box')) {
    for (const build of builds) {
      await launch(build);
      await openAssociation(build.page, path.basename(file));
    }
    for (const build of builds) await pageRound(build, 0);  // warm-up
    for (const build of builds) build.injuries.length = build.injuriesBesidePause.length = build.box.length = 0;
    for (let i = 0; i < rounds; ++i) for (const build of (i % 2 ? [...builds].reverse() : builds)) await pageRound(build, i + 1);
  }
  for (const build of builds) {
    console.log(JSON.stringify({build: build.name, program: build.program,
      ...Object.fromEntries(figures.filter((f) => build[f].length).map((f) => [f, figure(build[f])]))}));
  }
} finally {
  await browser.close();
  for (const build of builds) await stopBuild(build);
}
