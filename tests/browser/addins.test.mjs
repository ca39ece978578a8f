// Add-ins in the real program on a fixture association with the two sample
// add-ins installed: the menu bar's add-in page lists them, a click on one
// runs it in the page with its own HTML from the work database, its team
// selector reaches it, and the list comes back; the extension's item on the
// schedule page opens its report window; a work database that cannot be
// made stops the run with the page's message.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {homeFixture, openAssociation, programArgs, screenshots, startProgram, startWithHome, watchProblems}
  from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const samples = process.env.CORVANE_SAMPLE_ADDINS;
let session;

before(async () => {
  if (!fixtureTool || !samples) return;
  session = await startWithHome(async (home) => {
    await homeFixture(home, 'Season.kva', ['--state', '8', '--through', '4/20']);
    const addins = path.join(home, 'mods', 'addins');
    await fs.mkdir(addins, {recursive: true});
    for (const file of ['hello_addin.so', 'game_watcher.so']) await fs.copyFile(path.join(samples, file), path.join(addins, file));
  });
});

after(async () => {
  if (session) await session.stop();
});

test('the add-in page lists and runs the add-ins', {skip: (!fixtureTool || !samples) && 'home_fixture or the samples are not built'}, async () => {
  const shot = screenshots('addins');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Season.kva');

  // The selector of the menu bar offers both (the extension shows itself in it).
  const combo = page.locator('#AddinCombo');
  await combo.waitFor();
  assert.deepEqual(await combo.locator('option').allTextContents(),
    ['( Click to select an Add-In )', 'Game Watcher', 'Hello Clubs']);

  // From the selector the add-in runs in its modal window.
  await combo.selectOption({label: 'Hello Clubs'});
  const modal = page.locator('.cv-window', {has: page.locator('#addInData')});
  await modal.locator('#HelloTeams').waitFor();
  assert.equal(await modal.locator('#lblAddinDesc').textContent(), 'Lists the clubs and their players');
  await modal.locator('#teamsComboAddin').selectOption({index: 2});
  await modal.locator('#HelloGreeting', {hasText: 'Hello, '}).waitFor();
  await shot(page, 'modal-addin');
  // A club's name in the add-in opens its team page behind the window.
  const club = modal.locator('#HelloTeams [TeamLink="1"]').first();
  const clubName = (await club.textContent()).trim();
  await club.click();
  await page.locator('#TeamTitle', {hasText: clubName}).waitFor();
  await page.keyboard.press('Escape');
  await modal.waitFor({state: 'detached'});

  await page.click('#AddIns');
  const list = page.locator('#addInData');
  await list.locator('text=Hello Clubs').waitFor();
  assert.equal(await list.locator('text=Game Watcher').count(), 0, 'the page lists no extension');
  await shot(page, 'addin-list');

  await list.locator('td', {hasText: 'Hello Clubs'}).first().click();
  await page.locator('#HelloTeams').waitFor();
  assert.equal(await page.locator('#Caption').textContent(), 'Hello Clubs');
  assert.ok(await page.locator('#HelloTeams tr').count() > 2, 'the clubs of the work database are listed');
  await page.locator('#teamsComboAddin').selectOption({index: 1});
  await page.locator('#HelloGreeting', {hasText: 'Hello, '}).waitFor();
  await shot(page, 'addin-running');

  await page.click('#BackToAddIns');
  await page.locator('#HelloTeams').waitFor({state: 'detached'});
  await list.locator('text=Hello Clubs').waitFor();

  // The extension's item on the schedule page opens its report.
  await page.click('#Schedule');
  const item = page.locator('[ExtensionItem="1"]', {hasText: 'Watcher Report'});
  await item.waitFor();
  await item.click();
  const report = page.locator('.cv-window', {has: page.locator('#WatcherReport')});
  await report.waitFor();
  assert.equal(await report.locator('#Caption1').textContent(), 'Game Watcher');
  assert.equal(await report.locator('#Caption2').textContent(), 'Game Watcher');
  await shot(page, 'extension-report');
  // A park link in the report opens the park's window over it.
  await report.locator('#WatcherPark').click();
  const park = page.locator('.cv-window', {has: page.locator('#lblPark')});
  await park.waitFor();
  await park.locator('#Command1').click();
  await park.waitFor({state: 'detached'});
  await report.locator('#OKSelect').click();
  await report.waitFor({state: 'detached'});
  assert.deepEqual(problems, []);
  await context.close();
});

// A run killed while an add-in runs leaves its work database in the add-in
// folder; the next run removes it once its menu bar has loaded the add-ins.
test('a work database left by a killed run goes at the next start', {skip: (!fixtureTool || !samples) &&
  'home_fixture or the samples are not built'}, async () => {
  const addins = path.join(session.home, 'mods', 'addins');
  const workFiles = async () => (await fs.readdir(addins)).filter((f) => /^work-\d+-[0-9A-F]{32}\.db$/.test(f));
  let context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  let page = await context.newPage();
  await page.goto(session.app.url);
  await openAssociation(page, 'Season.kva');
  await page.click('#AddIns');
  await page.locator('#addInData td', {hasText: 'Hello Clubs'}).first().click();
  await page.locator('#HelloTeams').waitFor();
  const left = await workFiles();
  assert.equal(left.length, 1, 'the running add-in has its work database');
  process.kill(session.app.pid, 'SIGKILL');
  await session.app.exited;
  await context.close();
  assert.deepEqual(await workFiles(), left, 'a killed run cannot remove it');

  const next = await startProgram(process.env.CORVANE_PROGRAM, programArgs(session.home));
  try {
    context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
    page = await context.newPage();
    await page.goto(next.url);
    await openAssociation(page, 'Season.kva');
    await page.locator('#AddinCombo').waitFor();
    assert.deepEqual(await workFiles(), []);
    await context.close();
  } finally {
    await next.stop();
  }
});

// The folder takes no new file, also for root (its immutable flag); false
// when this machine cannot make it so.
async function refuseNewFiles(dir) {
  await fs.chmod(dir, 0o555);
  if (process.getuid() === 0) {
    try {
      execFileSync('chattr', ['+i', dir], {stdio: 'ignore'});
    } catch {
      // No such flag here: the probe below tells.
    }
  }
  const probe = path.join(dir, 'probe');
  try {
    await fs.writeFile(probe, '');
  } catch {
    return true;
  }
  await fs.rm(probe);
  await allowNewFiles(dir);
  return false;
}

async function allowNewFiles(dir) {
  try {
    execFileSync('chattr', ['-i', dir], {stdio: 'ignore'});
  } catch {
    // It was never set.
  }
  await fs.chmod(dir, 0o755);
}

// The add-in folder cannot take the run's work database: the user is told in
// the page's words, the add-in does not run and the list stays.
test('a work database that cannot be made stops the run with its message', {skip: (!fixtureTool || !samples) &&
  'home_fixture or the samples are not built'}, async (t) => {
  const addins = path.join(session.home, 'mods', 'addins');
  const shot = screenshots('addins_refused');
  const app = await startProgram(process.env.CORVANE_PROGRAM, programArgs(session.home));
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  try {
    const page = await context.newPage();
    const problems = watchProblems(page);
    await page.goto(app.url);
    await openAssociation(page, 'Season.kva');
    await page.click('#AddIns');
    const list = page.locator('#addInData');
    await list.locator('text=Hello Clubs').waitFor();
    const caption = await page.locator('#Caption').textContent();
    if (!(await refuseNewFiles(addins))) {
      t.skip('this machine lets every user write into any folder');
      return;
    }
    try {
      await list.locator('td', {hasText: 'Hello Clubs'}).first().click();
      const message = page.locator('.cv-window', {has: page.locator('#Message')});
      await message.waitFor();
      assert.equal(await message.locator('#Message').textContent(), 'Unable to create work data file.');
      await shot(page, 'work-database-refused');
      await message.locator('#OKSelect').click();
      await message.waitFor({state: 'detached'});
    } finally {
      await allowNewFiles(addins);
    }
    assert.equal(await page.locator('#HelloTeams').count(), 0, 'the add-in did not run');
    await list.locator('text=Hello Clubs').waitFor();
    assert.equal(await page.locator('#Caption').textContent(), caption);
    assert.ok(await page.locator('#Download').isVisible(), 'the catalogue stays on offer');
    assert.equal(await page.locator('#BackToAddIns').isVisible(), false);
    assert.deepEqual((await fs.readdir(addins)).filter((f) => /^work-/.test(f)), []);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await app.stop();
  }
});
