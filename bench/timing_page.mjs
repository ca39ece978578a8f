// What the browser timing scripts share: a build of the program started on
// its own copy of an association file with a page that marks the last press
// and the stream's messages since, the watch for a change to be drawn, and
// the figures.
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {programArgs, startProgram} from '../tests/browser/harness.mjs';

// The command line: option(name, fallback) and the two builds (--a and
// --b, each PROGRAM:APPDIR), each with an empty list for every figure.
export function commandLine(figures) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf('--' + name);
    return at >= 0 ? args[at + 1] : fallback;
  };
  const builds = ['a', 'b'].map((name) => {
    const [program, app] = option(name).split(':');
    return {name, program, app, ...Object.fromEntries(figures.map((f) => [f, []]))};
  });
  const flag = (name) => args.includes('--' + name);
  return {option, flag, detail: flag('detail'), builds};
}

// The press as time 0; the messages since then: when each arrived, how long
// applying it took, and its length.
export const MARK = `window.__pressed = 0; window.__msgs = [];
  document.addEventListener('mousedown', () => { window.__pressed = performance.now(); window.__msgs = []; }, true);
  const add = EventSource.prototype.addEventListener;
  EventSource.prototype.addEventListener = function (type, fn, ...rest) {
    if (type !== 'message') return add.call(this, type, fn, ...rest);
    return add.call(this, type, (e) => {
      const t0 = performance.now();
      fn(e);
      window.__msgs.push([Math.round(t0 - window.__pressed), Math.round(performance.now() - t0), e.data.length]);
    }, ...rest);
  };`;

// Watches the page for the change (a condition on it) from the next press:
// the frame that follows the first mutation after which it holds.
export const watch = (page, condition) => page.evaluate((source) => {
  const holds = new Function('return (' + source + ')');
  window.__shown = undefined;
  window.__pressed = 0;
  const observer = new MutationObserver(() => {
    if (!window.__pressed || !holds()) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => { window.__shown = performance.now() - window.__pressed; }, 0));
  });
  observer.observe(document.body, {subtree: true, childList: true, attributes: true, characterData: true});
}, condition);

// The milliseconds the watched change took; with detail, printed with the messages.
export async function shown(page, detail, label = '') {
  await page.waitForFunction(() => window.__shown !== undefined, null, {timeout: 60000});
  const [ms, msgs] = await page.evaluate(() => [window.__shown, window.__msgs]);
  if (detail) console.log(label, Math.round(ms), JSON.stringify(msgs));
  return ms;
}

// build: {program, app, browser}; gets proc, home and page. initScript is
// added to the page's after MARK.
export async function startBuild(build, file, initScript = '') {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-timing-'));
  build.home = home;
  await fs.mkdir(path.join(home, 'kva'));
  await fs.copyFile(file, path.join(home, 'kva', path.basename(file)));
  const saved = process.env.CORVANE_APP_DIR;
  process.env.CORVANE_APP_DIR = build.app;
  build.proc = await startProgram(build.program, programArgs(home));
  process.env.CORVANE_APP_DIR = saved;
  const context = await build.browser.newContext({viewport: {width: 1024, height: 768}});
  build.page = await context.newPage();
  await build.page.addInitScript(MARK + initScript);
}

export async function stopBuild(build) {
  if (build.page) await build.page.context().close();
  if (build.proc) await build.proc.stop();
  if (build.home) await fs.rm(build.home, {recursive: true, force: true});
  build.page = build.proc = build.home = undefined;
}

// Back on the home page, its panel filled, and a pause for the page to settle.
export async function goHome(page, settleMs) {
  await page.click('#MainMenu');
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
  await page.waitForTimeout(settleMs);
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
export const figure = (xs) => ({median: Math.round(median(xs)), max: Math.round(Math.max(...xs)), all: xs.map(Math.round)});
