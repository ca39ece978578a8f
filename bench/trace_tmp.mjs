import path from 'node:path';
import {launchBrowser, openAssociation} from '../tests/browser/harness.mjs';
import {startBuild, stopBuild, watch, shown} from './timing_page.mjs';
const file = '/work/m107/Thirty.kva';
const build = {program: '/work/chg-cc6db/corvane', app: process.env.APPTRY || '/work/chg-cc6db/app', name: 'b'};
build.browser = await launchBrowser();
await startBuild(build, file);
const page = build.page;
await page.goto(build.proc.url);
await openAssociation(page, path.basename(file));
async function traced(label, press) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', {categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents'});
  await press();
  const ms = await shown(page, false);
  await cdp.send('Tracing.end');
  await done;
  const sum = new Map();
  const top = events.filter((e) => e.ph === 'X' && e.dur);
  for (const e of top) sum.set(e.name, (sum.get(e.name) || 0) + e.dur / 1000);
  const layouts = top.filter((e) => e.name === 'Layout').map((e) => [Math.round(e.dur / 100) / 10, e.args?.beginData?.dirtyObjects, e.args?.beginData?.totalObjects]);
  const styles = top.filter((e) => e.name === 'UpdateLayoutTree').map((e) => [Math.round(e.dur / 100) / 10, e.args?.elementCount]);
  console.log(label, Math.round(ms), [...sum].filter(([k, v]) => v > 1.5 && !/^(RunTask|ThreadControllerImpl|Thread)/.test(k)).sort((a, b) => b[1] - a[1]).map(([k, v]) => k + '=' + v.toFixed(1)).join(' '));
  console.log('   layouts', JSON.stringify(layouts), 'styles', JSON.stringify(styles));
}
for (let r = 0; r < 3; ++r) {
  await page.click('#Stats');
  await page.locator('#BattingLeaderDetails [PlayerID]').first().waitFor();
  await page.click('#SortableBatting');
  await page.locator('#SortBatterGridBody tr[ItemData]').first().waitFor();
  await page.waitForTimeout(1000);
  for (const [label, col] of [['first', 'HR'], ['second', 'SB']]) {
    const head = page.locator('#SortBatterGridHead td[id^=COL_]', {hasText: new RegExp('^' + col + '$')}).first();
    const first = await page.locator('#SortBatterGridBody tr[ItemData]').first().getAttribute('ItemData');
    await watch(page, `document.querySelector('#SortBatterGridBody tr[ItemData]')?.getAttribute('ItemData') !== '${first}'`);
    await head.hover();
    await page.waitForTimeout(300);
    await traced(label, async () => { await page.mouse.down(); await page.mouse.up(); });
    await page.waitForTimeout(500);
  }
  await page.click('#MainMenu');
  await page.waitForTimeout(800);
}
await build.browser.close();
await stopBuild(build);
