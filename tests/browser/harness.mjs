// What every browser test needs: the system's Chromium (never a downloaded
// one), a program under test started on a free port, and screenshots under
// build/screenshots/<test>/.
//
// A test of the program starts it on a temporary home of its own:
//
//   const session = await startWithHome(async (home) => { ...files the test needs... });
//   ... await page.goto(session.app.url) ... (a page of session.browser)
//   await session.stop();            // browser closed, SIGTERM to the pid, home removed
//
// startProgram waits for the line "URL <address>" that the program prints
// once it serves (the echo host prints the same line). The address's token
// opens one session only: the harness trades it for the session cookie
// itself, and every context of a browser from launchBrowser holds the
// cookies of the programs started, so that a test opens as many windows as
// it likes with page.goto(app.url). A test of the exchange itself passes
// {exchangeToken: false}.
import {spawn, execFileSync} from 'node:child_process';
import fsSync from 'node:fs';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import {chromium} from 'playwright-core';
import {acceptRunOptions} from './messages.mjs';

const STARTUP_TIMEOUT_MS = 20000;
const STOP_TIMEOUT_MS = 10000;

export function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  } catch {
    throw new Error('Debian\'s chromium is not installed (scripts/install-deps installs it)');
  }
}

// The session cookies of the programs started, and the contexts open: a
// program started later gives its cookie to the contexts already open.
const sessionCookies = [];
const openContexts = new Set();

async function exchangeToken(url) {
  const response = await fetch(url, {redirect: 'manual'});
  const setCookie = response.headers.get('set-cookie');
  if (response.status !== 303 || !setCookie) throw new Error('the token of ' + url + ' was not exchanged: ' + response.status);
  const pair = setCookie.split(';')[0];
  const cookie = {name: pair.slice(0, pair.indexOf('=')), value: pair.slice(pair.indexOf('=') + 1),
    url: new URL(url).origin + '/', httpOnly: true, sameSite: 'Strict'};
  sessionCookies.push(cookie);
  await Promise.all([...openContexts].map((c) => c.addCookies([cookie]).catch(() => {})));
}

// With scrollbars, they take their room beside the content as a desktop
// browser's do (headless Chromium otherwise draws none).
export async function launchBrowser({scrollbars = false} = {}) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath: chromiumPath(), args: args, headless: true,
    ignoreDefaultArgs: scrollbars ? ['--hide-scrollbars'] : []});
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    openContexts.add(context);
    context.on('close', () => openContexts.delete(context));
    if (sessionCookies.length) await context.addCookies(sessionCookies);
    return context;
  };
  // A page of a context of its own, closed with the page.
  browser.newPage = async (options) => {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    page.on('close', () => context.close().catch(() => {}));
    return page;
  };
  return browser;
}

// The user settings of a returning user, who has seen the release
// information (it opens once, over the first page): written into the home
// (its own settings kept, the mark set), so that a test meets the page it
// asked for.
export function seenReleaseNotes(home) {
  if (!process.env.CORVANE_APP_DIR) return;
  const file = path.join(home, 'user.xml');
  const settings = fsSync.existsSync(file) ? fsSync.readFileSync(file, 'utf8')
    : fsSync.readFileSync(path.join(process.env.CORVANE_APP_DIR, 'user.xml'), 'utf8');
  const seen = settings.replace(/<SHOW_README>[^<]*<\/SHOW_README>/, '<SHOW_README>false</SHOW_README>');
  if (seen === settings && fsSync.existsSync(file)) return;
  fsSync.mkdirSync(home, {recursive: true});
  fsSync.writeFileSync(file, seen);
}

// Starts a program that prints "URL <address>" when it serves; resolves to
// {url, pid, output(), exited, stop()}. A host that prepares a while before
// it serves passes startupTimeoutMs; freshHome keeps a home without user
// settings as it is (the release information then opens).
export function startProgram(command, args, options = {}) {
  const {startupTimeoutMs = STARTUP_TIMEOUT_MS, exchangeToken: exchange = true, freshHome = false,
    ...spawnOptions} = options;
  const home = args.indexOf('--home');
  if (home >= 0 && home + 1 < args.length && !freshHome) seenReleaseNotes(args[home + 1]);
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {stdio: ['ignore', 'pipe', 'pipe'], ...spawnOptions});
    let output = '';
    let settled = false;
    const timer = setTimeout(() => fail(new Error('no URL within ' + startupTimeoutMs + ' ms:\n' + output)),
      startupTimeoutMs);
    const exited = new Promise((done) => child.on('exit', (code, signal) => done({code, signal})));
    function fail(err) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      child.kill('SIGKILL');
      reject(err);
    }
    function collect(chunk) {
      output += chunk;
      const m = /^URL (\S+)$/m.exec(output);
      if (m && !settled) {
        settled = true;
        clearTimeout(timer);
        const app = {
          url: m[1],
          pid: child.pid,
          output: () => output,
          // Resolves to {code, signal} when the program ends by itself or is stopped.
          exited: exited,
          async stop() {
            if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGTERM');
            const t = setTimeout(() => child.kill('SIGKILL'), STOP_TIMEOUT_MS);
            const result = await exited;
            clearTimeout(t);
            return result;
          },
        };
        if (!exchange) {
          resolve(app);
          return;
        }
        exchangeToken(m[1]).then(() => resolve(app), (err) => {
          child.kill('SIGKILL');
          reject(err);
        });
      }
    }
    child.stdout.setEncoding('utf8').on('data', collect);
    child.stderr.setEncoding('utf8').on('data', (chunk) => { output += chunk; });
    child.on('error', fail);
    child.on('exit', (code) => fail(new Error('exited with ' + code + ' before serving:\n' + output)));
  });
}

// Saves page.png files as build/screenshots/<test>/<step>.png.
export function screenshots(testName) {
  const dir = path.join(process.env.CORVANE_SCREENSHOT_DIR || path.resolve('build', 'screenshots'), testName);
  let count = 0;
  let ready = null;
  return async (page, step) => {
    // Made anew: an earlier run's pictures would pass for this one's.
    ready ??= fs.rm(dir, {recursive: true, force: true}).then(() => fs.mkdir(dir, {recursive: true}));
    await ready;
    const file = path.join(dir, String(++count).padStart(2, '0') + '-' + step + '.png');
    await page.screenshot({path: file});
    return file;
  };
}

// Collects what the page reports as failing: script errors and refusals by
// the content security policy.
export function watchProblems(page) {
  const problems = [];
  page.on('pageerror', (err) => problems.push('page error: ' + err.message));
  page.on('console', (msg) => {
    if (msg.type() === 'error') problems.push('console: ' + msg.text());
  });
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(response.status() + ' for ' + response.url());
  });
  return problems;
}

// The program's arguments for a home, with a fixed seed and a free port.
export function programArgs(home, seed = 1) {
  return ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--seed', String(seed), '--port', '0', '--no-browser'];
}

// The program under test on a fresh temporary home (prepared first when a
// function is given) with the system's browser: resolves to
// {home, app, browser, stop()}; stop() closes the browser, stops the program
// if it still runs and removes the home.
export async function startWithHome(prepare, extraArgs = [], {seed = 1} = {}) {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-home-'));
  let app = null;
  let browser = null;
  const session = {
    home: home,
    get app() { return app; },
    get browser() { return browser; },
    async stop() {
      if (browser) await browser.close();
      if (app) await app.stop();
      await fs.rm(home, {recursive: true, force: true});
    },
  };
  try {
    if (prepare) await prepare(home);
    app = await startProgram(process.env.CORVANE_PROGRAM, [...programArgs(home, seed), ...extraArgs]);
    browser = await launchBrowser();
  } catch (err) {
    await session.stop();
    throw err;
  }
  return session;
}

// An association made by bench/home_fixture (CORVANE_HOME_FIXTURE) in the
// home's kva folder, with the fixture's options; resolves to its path.
export async function homeFixture(home, name, args) {
  const kva = path.join(home, 'kva');
  await fs.mkdir(kva, {recursive: true});
  const file = path.join(kva, name);
  execFileSync(process.env.CORVANE_HOME_FIXTURE, ['--home', path.join(home, 'fixture'), '--app',
    process.env.CORVANE_APP_DIR, '--out', file, ...args], {stdio: ['ignore', 'ignore', 'inherit']});
  return file;
}

// The program on a home whose kva folder holds one association built by
// home_fixture with the given arguments; none when the fixture tool is not
// built.
export async function startWithFixtureAssociation(file, fixtureArgs) {
  if (!process.env.CORVANE_HOME_FIXTURE) return null;
  return startWithHome((home) => homeFixture(home, file, fixtureArgs));
}

// Opens an association of the home's kva folder through the title menu's
// load dialog (from any page with the menu bar) and waits for its home page.
// Runs of days then take their stop conditions as they stand, unless the
// test answers that window itself (runOptions false).
// A test that answers a question of the page load passes panel false.
export async function openAssociation(page, file, {runOptions = true, panel = true} = {}) {
  if (runOptions) acceptRunOptions(page);
  // The first page may still be on its way: the title menu or a page with the menu bar.
  await page.locator('#Welcome, #Opening').first().waitFor();
  if (!(await page.locator('#Welcome').count())) {
    await page.click('#Opening');
  }
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  const dialog = page.locator('.cv-window', {has: page.locator('#cmbAssociation')});
  await dialog.waitFor();
  const options = await dialog.locator('#cmbAssociation option').allTextContents();
  const index = options.findIndex((o) => o.includes('(' + file + ')'));
  if (index < 0) throw new Error(file + ' is not offered: ' + options.join('\n'));
  await dialog.locator('#cmbAssociation').selectOption({index});
  await dialog.locator('#cmdOK').click();
  await dialog.waitFor({state: 'detached'});
  if (!panel) return;
  await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
}

// Opens a multiplayer association from the title menu's load dialog and
// logs in at the window its opening shows, as the club of that label (or
// "[ Commissioner Login ]"), without a password.
export async function openAndLogIn(page, file, teamLabel) {
  const windowWith = (id) => page.locator('.cv-window', {has: page.locator(id)});
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  const load = windowWith('#cmbAssociation');
  await load.waitFor();
  const options = await load.locator('#cmbAssociation option').allTextContents();
  await load.locator('#cmbAssociation').selectOption({index: options.findIndex((o) => o.includes(file))});
  await load.locator('#cmdOK').click();
  const login = windowWith('#cboTeam');
  await login.waitFor();
  await login.locator('#cboTeam').selectOption({label: teamLabel});
  await login.locator('#Command1').click();
  await login.waitFor({state: 'detached'});
}

// Polls a condition (which may be async) until it holds: for effects that
// land after the page has gone quiet, such as a file written in the background.
export async function waitUntil(condition, timeout = 120000) {
  const end = Date.now() + timeout;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error('timed out: ' + condition);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// The rows of a query on an association file, as arrays of texts; and the
// first value of the first row.
export function sql(file, statement) {
  const out = execFileSync('sqlite3', ['-separator', '|', file, statement], {encoding: 'utf8'}).trim();
  return out === '' ? [] : out.split('\n').map((line) => line.split('|'));
}
export const sqlValue = (file, statement) => sql(file, statement)[0]?.[0];
// Names in a reader's order, as the program files them: letters without
// their accents or case first (Álvarez beside Alvarez), the rest by code.
export function readerKey(text) {
  return text.normalize('NFD').replace(/\p{M}/gu, '').replace(/[A-Z]/g, (c) => c.toLowerCase());
}
export function readerOrder(a, b) {
  const x = readerKey(a), y = readerKey(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
// Whether texts stand in a reader's order, up or down.
export function inReaderOrder(texts) {
  const keys = texts.map(readerKey);
  return keys.every((k, i) => i === 0 || keys[i - 1] <= k) || keys.every((k, i) => i === 0 || keys[i - 1] >= k);
}
// The message window whose text matches: its text, then the answer.
export async function answerMessage(page, pattern, button = '#YesSelect') {
  const message = page.locator('.cv-window', {has: page.locator('#Message').filter({hasText: pattern})});
  await message.waitFor();
  const text = await message.locator('#Message').innerText();
  await message.locator(button).click();
  await message.waitFor({state: 'detached'});
  return text;
}

// A name typed into the program's file chooser; waits for it to close
// unless a question is to come first (a file to replace).
export async function chooseFile(page, name, {wait = true} = {}) {
  const dialog = page.locator('.cv-window', {has: page.locator('#FileName')});
  await dialog.waitFor();
  await dialog.locator('#FileName').fill(name);
  await dialog.locator('#OKButton').click();
  if (wait) await dialog.waitFor({state: 'detached'});
}

// Stop clicked during a run of days. The run may have ended before the click
// landed: 'stopped' once the page says "Auto Play Aborted.", 'ended' once the
// run is over without it. Either way nothing is left running.
export async function stopRun(page, timeout = 170000) {
  await page.click('#StopSim').catch(() => {});
  const aborted = page.locator('.cv-window #Message').filter({hasText: 'Auto Play Aborted.'});
  const handle = await page.waitForFunction(() => {
    const message = [...document.querySelectorAll('.cv-window #Message')].some((m) => /Auto Play Aborted\./.test(m.innerText));
    if (message) return 'stopped';
    const stop = document.getElementById('StopSim');
    return stop && stop.offsetParent === null ? 'ended' : false;
  }, null, {timeout, polling: 100});
  const how = await handle.jsonValue();
  if (how === 'stopped') await aborted.waitFor();
  return how;
}

// The texts of the elements under `selector` that their box cuts (wider or
// taller than it), for an assertion that a page shows every heading whole.
export async function cutTexts(page, selector) {
  return page.locator(selector).evaluateAll((elements) => elements
    .filter((e) => e.offsetParent && (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1))
    .map((e) => e.textContent.trim()));
}
