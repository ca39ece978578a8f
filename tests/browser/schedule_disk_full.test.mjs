// Sim Season on a disk that fills up: the real program on a fixture
// association (home_fixture: 16 clubs, three weeks played), run with a
// limit on the size of the files it writes, so that the association stops
// growing in the middle of the run. The message gives the error's
// description: what failed and which file, in words; the run ends and the
// page offers its commands again.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, openAssociation, programArgs, screenshots, startProgram} from './harness.mjs';
import {sql} from './season_files.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
// Past the association's size, short of what a season's games write.
const FILE_SIZE_LIMIT = 7000001;
let home;
let app;
let browser;

before(async () => {
  if (!fixtureTool) return;
  home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-home-'));
  const kva = path.join(home, 'kva');
  await fs.mkdir(kva);
  const file = path.join(kva, 'Season.kva');
  execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR, '--out', file,
    '--state', '8', '--through', '4/20'], {stdio: ['ignore', 'pipe', 'inherit']});
  // No club of the user: nothing but the full disk stops the run.
  sql(file, 'UPDATE Team SET HumanOwned = 0');
  assert.ok((await fs.stat(file)).size < FILE_SIZE_LIMIT, 'the limit leaves room to open the association');
  // A write past the limit fails (EFBIG) instead of ending the program.
  app = await startProgram('sh', ['-c', 'trap "" XFSZ; exec prlimit --fsize=' + FILE_SIZE_LIMIT + ' "$0" "$@"',
    process.env.CORVANE_PROGRAM, ...programArgs(home)]);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
  if (home) await fs.rm(home, {recursive: true, force: true});
});

test('sim season on a full disk: the message names what failed and the file', {skip: !fixtureTool}, async () => {
  const shot = screenshots('schedule_disk_full');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  await page.goto(app.url);
  await openAssociation(page, 'Season.kva');
  await page.click('#StatusDiv #ActionTodaysGames');
  await page.locator('#InsertMenu #SimSeason').waitFor();
  await page.click('#InsertMenu #SimSeason');

  const message = page.locator('.cv-window', {has: page.locator('#Message')});
  await message.waitFor({timeout: 170000});
  const text = await message.locator('#Message').evaluate(e => e.textContent);
  await shot(page, 'message');
  // A write cut short by the limit is a full disk; one refused whole, a failed disk.
  assert.match(text,
    /^The run has stopped: The disk (is full|failed): the file '[^']*Season\.kva' could not be (read or )?written/,
    text);
  await message.locator('#OKSelect').click();
  await message.waitFor({state: 'detached'});
  await page.locator('#StopSim').waitFor({state: 'hidden'});
  await page.locator('#TodaysGames .schedHeader').waitFor();
  await page.locator('#InsertMenu #SimSeason').waitFor();
  await context.close();
});
