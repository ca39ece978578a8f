// The real program in the browser: an association file of an older schema
// is upgraded when it is opened, with its two messages, and opens on its
// home page; the options dialog's data patch utility applies a patch file
// chosen in the program's file chooser, after its description and a
// question, and the program then exits with a copy of the file.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, test} from 'node:test';
import {answerMessage, chooseFile, screenshots, sql, sqlValue, startWithFixtureAssociation,
  watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const sessions = [];

after(async () => {
  for (const s of sessions) await s.stop();
});

// The plain message box whose text matches: its text, then the button.
async function answerBox(page, pattern, button) {
  const box = page.locator('.cv-window', {has: page.locator('.msgbox-text').filter({hasText: pattern})});
  await box.waitFor();
  const text = await box.locator('.msgbox-text').innerText();
  await box.locator(button).click();
  await box.waitFor({state: 'detached'});
  return text;
}

async function openThroughLoad(page, file) {
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  const load = page.locator('.cv-window', {has: page.locator('#cmbAssociation')});
  await load.waitFor();
  const choices = await load.locator('#cmbAssociation option').allTextContents();
  await load.locator('#cmbAssociation').selectOption({index: choices.findIndex((o) => o.includes('(' + file + ')'))});
  await load.locator('#cmdOK').click();
}

test('an older association file is upgraded when it is opened', {skip: !fixtureTool && 'home_fixture is not built'},
  async () => {
    const session = await startWithFixtureAssociation('Older.kva', ['--undrafted']);
    sessions.push(session);
    const shot = screenshots('file_maintenance_upgrade');
    const {app, browser, home} = session;
    const kva = path.join(home, 'kva', 'Older.kva');
    // The last step of the ladder only lengthens injuries: a file stamped 373 is one of that version.
    sql(kva, "UPDATE Player SET InjurySeverity = 100, SpareField3 = 0 WHERE PlayerID = 1; UPDATE Version SET VersionNumber = 373");
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    await openThroughLoad(page, 'Older.kva');
    const warning = page.locator('.cv-window', {has: page.locator('#Message').filter({hasText: /needs to upgrade/})});
    await warning.waitFor();
    await shot(page, 'upgrade-warning');
    await answerMessage(page, /needs to upgrade this association/, '#OKSelect');
    await answerMessage(page, /The association file has been upgraded successfully\./, '#OKSelect');
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    await shot(page, 'home-after-upgrade');
    assert.equal(sqlValue(kva, 'SELECT VersionNumber FROM Version'), '374');
    assert.equal(sqlValue(kva, 'SELECT InjurySeverity FROM Player WHERE PlayerID = 1'), '117');
    assert.deepEqual(problems, []);
    await page.close();
  });

test('the data patch utility applies a patch file, then the program exits', {skip: !fixtureTool && 'home_fixture is not built'},
  async () => {
    const session = await startWithFixtureAssociation('Patched.kva', ['--undrafted']);
    sessions.push(session);
    const shot = screenshots('file_maintenance_patch');
    const {app, browser, home} = session;
    const kva = path.join(home, 'kva', 'Patched.kva');
    await fs.writeFile(path.join(home, 'fix.PAT'), '<?xml version="1.0"?>\n<PATCH>\n' +
      '  <DESCRIPTION>Renames the first club to Repaired.</DESCRIPTION>\n' +
      "  <STATEMENTS>UPDATE Team SET TeamName = 'Repaired' WHERE TeamID = 1</STATEMENTS>\n</PATCH>\n");
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    await openThroughLoad(page, 'Patched.kva');
    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor();
    await page.click('#MNUOptions');
    const options = page.locator('.cv-window', {has: page.locator('#TabStrip1')});
    await options.waitFor();
    await options.locator('#Command2').click();
    const repair = page.locator('.cv-window', {has: page.locator('#Command1_2')});
    await repair.waitFor();
    await shot(page, 'repair-dialog');
    assert.equal(await repair.locator('#Command1_1').textContent(), 'Attempt to auto-repair any detected data errors...');
    assert.ok(await repair.locator('#Command1_1').isDisabled());
    // Close leaves everything as it was.
    await repair.locator('#Command1_3').click();
    await repair.waitFor({state: 'detached'});
    assert.ok(await options.isVisible());
    await options.locator('#Command2').click();
    await repair.waitFor();
    await repair.locator('#Command1_2').click();
    const chooser = page.locator('.cv-window', {has: page.locator('#FileName')});
    await chooser.waitFor();
    await shot(page, 'patch-chooser');
    await chooseFile(page, 'fix.PAT');
    const question = page.locator('.cv-window', {has: page.locator('.msgbox-text').filter({hasText: /Renames the first club/})});
    await question.waitFor();
    await shot(page, 'patch-question');
    await answerBox(page, /Are you sure you want to process this patch file\?/, '#yes');
    await answerBox(page, /Patch file processed\.\s+Corvane will now exit\./, '#ok');
    const ended = await app.exited;
    assert.equal(ended.code, 0, 'ended by ' + ended.signal + ':\n' + app.output());
    assert.equal(sqlValue(kva, 'SELECT TeamName FROM Team WHERE TeamID = 1'), 'Repaired');
    await fs.access(kva + '.backup.bad');
    assert.deepEqual(problems.filter((p) => !/net::|Failed to fetch|EventSource/.test(p)), []);
    await page.close();
  });
