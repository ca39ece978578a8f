// The real program in the browser: the options dialog from the title menu
// (two tabs) writes user.xml only on OK, refuses a value user.xml cannot
// hold, and its options hold after the program is started again; from the
// menu bar of an open association (three tabs) it writes the league names,
// the DH rule, the ratings scale and, through the advanced simulation
// options, the custom play-outcome weights.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, openAssociation, programArgs, screenshots, sql, sqlValue, startProgram, startWithHome,
  watchProblems} from './harness.mjs';
import {pngPicture} from './pictures.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let restarted;
let kva;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    await fs.mkdir(path.join(home, 'kva'));
    kva = path.join(home, 'kva', 'Options.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', kva, '--undrafted'], {stdio: ['ignore', 'ignore', 'inherit']});
    execFileSync('sqlite3', [kva, 'UPDATE World SET Photos = -1']);
    // Two generic photos for the association's fictional players.
    const generic = path.join(home, 'mods', 'faces', 'generic');
    await fs.mkdir(generic, {recursive: true});
    for (const name of ['face1.jpg', 'face2.jpg']) await fs.writeFile(path.join(generic, name), pngPicture());
  });
});

after(async () => {
  if (restarted) await restarted.stop();
  if (session) await session.stop();
});

const optionsWindow = (page) => page.locator('.cv-window', {has: page.locator('#TabStrip1')});

async function configuration(home) {
  const text = await fs.readFile(path.join(home, 'user.xml'), 'utf8');
  const element = /<CONFIGURATION\b[^>]*>/.exec(text)[0];
  return Object.fromEntries([...element.matchAll(/(\w+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));
}

const userXmlText = (home) => fs.readFile(path.join(home, 'user.xml'), 'utf8').catch(() => null);

test('options: OK writes user.xml, a value it cannot hold is refused, the options hold after a restart',
  {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
    const shot = screenshots('options');
    const {app, browser, home} = session;
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(app.url);
    await page.locator('#Welcome').waitFor();
    await page.click('#options');
    const dialog = optionsWindow(page);
    await dialog.waitFor();
    // Without an association: two tabs, the first shown.
    assert.deepEqual(await dialog.locator('.op-tab').allTextContents(), ['General Options', 'Display Options']);
    assert.equal(await dialog.locator('#TabFrame_3').count(), 0);
    assert.ok(await dialog.locator('#TabFrame_1').isVisible());
    // The shipped options: sounds on, a save_all_logs of 0 shows "my team's only", no backups.
    assert.ok(await dialog.locator('#chkSound').isChecked());
    assert.ok(await dialog.locator('#Option4_1').isChecked());
    assert.ok(!(await dialog.locator('#chkAutoBackup').isChecked()));
    assert.ok(await dialog.locator('#cmbBackupFrequency').isDisabled());
    await shot(page, 'general-tab');

    // A display mode that is neither of the two (both buttons cleared by hand) is refused, naming the option.
    const before = await userXmlText(home);
    await dialog.locator('#chkAutoBackup').check();
    await page.waitForFunction(() => !document.querySelector('#cmbBackupFrequency').disabled);
    await dialog.locator('#Frame1_0').evaluate((frame) => {
      for (const button of frame.querySelectorAll('input[type=radio]')) {
        button.checked = false;
        button.dispatchEvent(new Event('change', {bubbles: true}));
      }
    });
    await dialog.locator('#Command1').click();
    const refusal = await answerMessage(page, /not saved/, '#OKSelect');
    assert.match(refusal, /Display Mode Options/);
    assert.equal(await userXmlText(home), before, 'user.xml written on a refusal');
    assert.ok(await dialog.isVisible());
    await dialog.locator('#Tab_2').click();
    await dialog.locator('#Option1_1').check();
    await dialog.locator('#Tab_1').click();

    // Then real choices: every game's log, no sounds, backups often.
    await dialog.locator('#cmbBackupFrequency').selectOption({index: 1});
    await dialog.locator('#Option4_0').check();
    await dialog.locator('#chkSound').uncheck();
    await dialog.locator('#Tab_2').click();
    await dialog.locator('#TabFrame_2').waitFor();
    assert.ok(!(await dialog.locator('#TabFrame_1').isVisible()));
    // Disabling the mode switch greys the two display frames.
    await dialog.locator('#Check1').check();
    await page.waitForFunction(() => document.querySelector('#Frame1_0').disabled && document.querySelector('#Frame2').disabled);
    await shot(page, 'display-tab');
    await dialog.locator('#Command1').click();
    await answerMessage(page, /Display option changes will be applied the next time you start Corvane/, '#OKSelect');
    await dialog.waitFor({state: 'detached'});
    const written = await configuration(home);
    for (const [name, value] of Object.entries({SoundFX: 'false', save_all_logs: '1', autoBackupDatabase: 'true',
      autoBackupInterval: '1', manual_mode: 'true', SkipFX: 'false', autoCompressDatabase: 'false', speech: 'false',
      force1024: 'false', color_mode_256: 'false'})) {
      assert.equal(written[name], value, name);
    }
    // What the dialog does not own is kept.
    assert.equal(written.pbpSpeed, '0');

    // The program started again on the same home shows them.
    await app.stop();
    restarted = await startProgram(process.env.CORVANE_PROGRAM, programArgs(home));
    await page.goto(restarted.url);
    await page.locator('#Welcome').waitFor();
    await page.click('#options');
    await dialog.waitFor();
    assert.ok(await dialog.locator('#Option4_0').isChecked());
    assert.ok(!(await dialog.locator('#chkSound').isChecked()));
    assert.ok(await dialog.locator('#chkAutoBackup').isChecked());
    assert.equal(await dialog.locator('#cmbBackupFrequency').evaluate((l) => l.selectedIndex), 1);
    await dialog.locator('#Tab_2').click();
    assert.ok(await dialog.locator('#Check1').isChecked());
    await shot(page, 'after-restart');
    // Without an association, a utility first asks for one in the load window.
    await dialog.locator('#Tab_1').click();
    await dialog.locator('#cmdCompact').click();
    const load = page.locator('.cv-window', {has: page.locator('#cmbAssociation')});
    await load.waitFor();
    const choices = await load.locator('#cmbAssociation option').allTextContents();
    await load.locator('#cmbAssociation').selectOption({index: choices.findIndex((o) => o.includes('(Options.kva)'))});
    await load.locator('#cmdOK').click();
    await load.waitFor({state: 'detached'});
    await answerMessage(page, /rebuild and compact the database/, '#YesSelect');
    await answerMessage(page, /Database Compact Complete/, '#OKSelect');
    await dialog.locator('#Tab_2').click();
    // The close box writes nothing.
    await dialog.locator('#Check1').uncheck();
    const kept = await userXmlText(home);
    await dialog.locator('#CloseBox').click();
    await dialog.waitFor({state: 'detached'});
    assert.equal(await userXmlText(home), kept);
    // The association the utility opened is closed with the dialog: the title menu stays.
    await page.locator('#Welcome').waitFor();
    assert.deepEqual(problems, []);
    await page.close();
  });

test('options of an open association: names, DH, ratings scale and the outcome weights',
  {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
    const shot = screenshots('options_association');
    const page = await session.browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(restarted.url);
    await openAssociation(page, 'Options.kva');
    await page.click('#MNUOptions');
    const dialog = optionsWindow(page);
    await dialog.waitFor();
    assert.deepEqual(await dialog.locator('.op-tab').allTextContents(),
      ['General Options', 'Display Options', 'Association Settings - Harbor and Prairie Association']);
    await dialog.locator('#Tab_3').click();
    await dialog.locator('#TabFrame_3').waitFor();
    assert.equal(await dialog.locator('#txtLeague_0').inputValue(), 'Harbor League');
    assert.equal(await dialog.locator('#txtDivisionL2_1').inputValue(), 'West');
    // Two divisions a league: the third and fourth boxes stay empty and disabled.
    assert.ok(await dialog.locator('#txtDivision_2').isDisabled());
    assert.ok(await dialog.locator('#chkDH_0').isChecked());
    assert.ok(!(await dialog.locator('#chkDH_1').isChecked()));
    assert.equal(await dialog.locator('#fDivsCaption_1').textContent(), 'Division Names - Prairie League');
    await shot(page, 'association-tab');

    // A name emptied gets its old one back; a new one renames the division frame.
    await dialog.locator('#txtLeague_1').fill('');
    await dialog.locator('#txtLeague_1').blur();
    await page.waitForFunction(() => document.querySelector('#txtLeague_1').value === 'Prairie League');
    await dialog.locator('#txtLeague_0').fill('Founders League');
    await dialog.locator('#txtLeague_0').blur();
    await dialog.locator('#fDivsCaption_0').filter({hasText: 'Division Names - Founders League'}).waitFor();
    await dialog.locator('#txtDivision_0').fill('Coast');
    await dialog.locator('#txtDivision_0').blur();
    // The DH rule is written at once.
    await dialog.locator('#chkDH_1').check();
    for (let i = 0; i < 40 && sqlValue(kva, 'SELECT DH FROM League WHERE LeagueID = 2') !== '-1'; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(sqlValue(kva, 'SELECT DH FROM League WHERE LeagueID = 2'), '-1');
    await dialog.locator('#cboRatingsScale').selectOption({label: 'Rate players on a 1-20 scale.'});
    assert.equal(sqlValue(kva, 'SELECT RatingsScale FROM World'), '0', 'the scale waits for OK');
    assert.equal(await dialog.locator('#cboEngine option').count(), 1);

    // The outcome weights.
    assert.ok(await dialog.locator('#cmdAdvancedSimOptions').isDisabled());
    await dialog.locator('#chkAdvancedSimOptions').check();
    await page.waitForFunction(() => !document.querySelector('#cmdAdvancedSimOptions').disabled);
    await dialog.locator('#cmdAdvancedSimOptions').click();
    const weights = page.locator('.cv-window', {has: page.locator('#sldHit_3')});
    await weights.waitFor();
    assert.equal(await weights.locator('#txtHit_3').inputValue(), '50');
    await weights.locator('#txtHit_3').fill('70');
    await weights.locator('#txtHit_3').press('Tab');
    await page.waitForFunction(() => document.querySelector('#sldHit_3').value === '70');
    // Out of range falls back to 50 when the box is left.
    await weights.locator('#txtResult_2').fill('150');
    await weights.locator('#txtResult_2').press('Tab');
    await page.waitForFunction(() => document.querySelector('#txtResult_2').value === '50');
    await weights.locator('#txtResult_1').fill('45');
    await weights.locator('#txtResult_1').press('Tab');
    await page.waitForFunction(() => document.querySelector('#sldResult_1').value === '45');
    await shot(page, 'advanced-simulation-options');
    await weights.locator('#Command1').click();
    await weights.waitFor({state: 'detached'});
    assert.deepEqual(sql(kva, 'SELECT SettingsName, SettingsValue FROM CustomSettings ORDER BY rowid'), [
      ['UseCustomSettings', '-1'], ['resultOut', '50'], ['resultHit', '45'], ['resultWalk', '50'],
      ['resultStrikeout', '50'], ['hitSingle', '50'], ['hitDouble', '50'], ['hitTriple', '50'], ['hitHomeRun', '70']]);
    assert.ok(await dialog.locator('#chkAdvancedSimOptions').isChecked());
    await page.waitForFunction(() => !document.querySelector('#cmdAdvancedSimOptions').disabled);

    await dialog.locator('#Command1').click();
    await answerMessage(page, /DH Options have been changed/, '#OKSelect');
    await dialog.waitFor({state: 'detached'});
    await page.locator('#CurAssn1').waitFor();
    assert.equal(sqlValue(kva, 'SELECT RatingsScale FROM World'), '4');
    assert.deepEqual(sql(kva, 'SELECT LeagueName FROM League ORDER BY LeagueID'), [['Founders League'], ['Prairie League']]);
    assert.equal(sqlValue(kva, 'SELECT DivisionName FROM Division WHERE DivisionID = 1'), 'Coast');
    await shot(page, 'home-after-options');

    // Opened again, the weights dialog shows what is stored; Reset to Default removes the rows.
    await page.click('#MNUOptions');
    await dialog.waitFor();
    await dialog.locator('#Tab_3').click();
    assert.equal(await dialog.locator('#cboRatingsScale').evaluate((l) => l.options[l.selectedIndex].text),
      'Rate players on a 1-20 scale.');
    await dialog.locator('#cmdAdvancedSimOptions').click();
    await weights.waitFor();
    assert.equal(await weights.locator('#txtHit_3').inputValue(), '70');
    await weights.locator('#Command2').click();
    await answerMessage(page, /reset all settings to their default values/, '#YesSelect');
    await page.waitForFunction(() => document.querySelector('#txtHit_3').value === '50');
    assert.equal(sqlValue(kva, 'SELECT COUNT(*) FROM CustomSettings'), '0');
    await weights.locator('#CloseBox').click();
    await weights.waitFor({state: 'detached'});
    assert.ok(!(await dialog.locator('#chkAdvancedSimOptions').isChecked()));
    // Compaction works on the open association, which stays open.
    await dialog.locator('#Tab_1').click();
    await dialog.locator('#cmdCompact').click();
    await answerMessage(page, /rebuild and compact the database/, '#YesSelect');
    await answerMessage(page, /Database Compact Complete/, '#OKSelect');
    assert.equal(sqlValue(kva, 'SELECT LeagueName FROM League WHERE LeagueID = 1'), 'Founders League');
    // Photos for every active player: nothing on No, a generic one each on Yes.
    const active = Number(sqlValue(kva, 'SELECT COUNT(*) FROM Player WHERE Retired = 0'));
    assert.ok(active > 0);
    await dialog.locator('#Command3').click();
    await answerMessage(page, /auto assign player photos\?  This will overwrite/, '#NoSelect');
    assert.match(await answerMessage(page, /Process complete/, '#OKSelect'), /Process complete\. +0 Players were assigned photos\./);
    await dialog.locator('#Command3').click();
    await answerMessage(page, /auto assign player photos/, '#YesSelect');
    const rebuilt = page.locator('.cv-window', {has: page.locator('.msgbox-text').filter({hasText: 'player photo folders'})});
    await rebuilt.waitFor();
    await shot(page, 'photo-cache-rebuilt');
    await rebuilt.locator('#ok').click();
    const done = page.locator('.cv-window', {has: page.locator('#Message').filter({hasText: 'Process complete'})});
    await done.waitFor();
    await shot(page, 'photos-assigned');
    assert.match(await answerMessage(page, /Process complete/, '#OKSelect'),
      new RegExp(`^Process complete\\. +${active} Players were assigned photos\\.$`));
    assert.equal(sqlValue(kva, `SELECT COUNT(*) FROM Player p JOIN PlayerPics c ON c.ID = p.PlayerPicID
      WHERE p.Retired = 0`), String(active));
    assert.equal(sqlValue(kva, `SELECT COUNT(*) FROM PlayerPics WHERE BaseFileName LIKE '%face_.jpg'`), String(active));
    await dialog.locator('#CloseBox').click();
    await dialog.waitFor({state: 'detached'});
    await page.locator('#StatusDiv').filter({hasText: 'ready for the draft'}).waitFor();
    assert.deepEqual(problems, []);
    await page.close();
  });
