// The real program in the browser, on an association in the regular season
// before its first game (16 clubs, club 1 the user's): the options dialog
// opens the import of a custom schedule of the other game, which takes a
// file written here and replaces the schedule; then, with the historical
// database made from the databank beside the project, the players page's
// "Import Real Players" finds a real player by name and imports him into
// the free-agent pool, and the player window shows his converted ratings.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, chooseFile, homeFixture, openAssociation, screenshots, sql, sqlValue, startWithHome,
  watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const databank = path.resolve('../../../shared/data/lahman');
const withDatabank = existsSync(`${databank}/People.csv`);
let session;
let kva;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    kva = await homeFixture(home, 'Imports.kva', ['--state', '8', '--teams', '16', '--through', '1/1']);
    if (withDatabank) {
      execFileSync(process.env.CORVANE_PROGRAM, ['--home', home, '--app', process.env.CORVANE_APP_DIR, '--databank', databank],
        {stdio: ['ignore', 'ignore', 'inherit']});
    }
    // Every club plays each other club once over fifteen days.
    const lines = ['#Day,Away,Home,Time'];
    for (let round = 0; round < 15; ++round) {
      for (let k = 0; k < 8; ++k) {
        const a = k === 0 ? 16 : ((round + k - 1) % 15) + 1;
        const b = ((round + 15 - k - 1) % 15) + 1;
        lines.push(`${round * 2 + 1},${a},${b},1905`);
      }
    }
    await fs.writeFile(path.join(home, 'custom.csv'), lines.join('\r\n') + '\r\n');
    // A replay of its season, with a Retrosheet file of as many clubs and leagues.
    sql(kva, 'UPDATE World SET GameStyle = 2');
    await fs.mkdir(path.join(home, 'mods', 'retrosheet'), {recursive: true});
    const retro = [];
    for (let k = 1; k <= 16; ++k) {
      retro.push(`"20190401","0","Mon","C${k}","${k <= 8 ? 'AL' : 'NL'}",1,"C${(k % 16) + 1}","AL",1,"d","",""`);
    }
    await fs.writeFile(path.join(home, 'mods', 'retrosheet', '2019SKED.TXT'), retro.join('\n') + '\n');
  });
});

after(async () => {
  if (session) await session.stop();
});

const window = (page, id) => page.locator('.cv-window', {has: page.locator(id)});

test('imports: a custom schedule through the options dialog, a real player through the players page',
  {skip: !fixtureTool && 'home_fixture is not built', timeout: 240000}, async () => {
    const shot = screenshots('imports');
    const page = await session.browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(session.app.url);
    await openAssociation(page, 'Imports.kva');
    await page.click('#MNUOptions');
    const options = window(page, '#TabStrip1');
    await options.waitFor();
    await shot(page, 'options-utilities');

    // Retrosheet's schedule: the file fits by its numbers; the question is declined.
    await options.locator('#cmdSked').click();
    // Its own Command3, not the options dialog's behind it.
    const retrosheet = page.locator('.cv-window', {has: page.locator('#Command3'), hasNot: page.locator('#TabStrip1')});
    await retrosheet.waitFor();
    await shot(page, 'retrosheet-window');
    await retrosheet.locator('#Command3').click();
    await chooseFile(page, '2019SKED.TXT');
    const asked = await answerMessage(page, /Congratulations, this 2019 MLB Retrosheet schedule appears to be compatible/,
      '#NoSelect');
    assert.match(asked, /Would you like to import this schedule\?/);
    assert.equal(sqlValue(kva, 'SELECT COUNT(*) FROM Games WHERE GameType = 0') > 16, true, 'the schedule is kept');
    await retrosheet.locator('#Command2').click();
    await retrosheet.waitFor({state: 'detached'});

    await options.locator('#cmdOOTP_2').click();
    const ootp = window(page, '#lblCorvaneConfig');
    await ootp.waitFor();
    assert.ok(await ootp.locator('#Command2_0').isDisabled(), 'nothing to import before a file');
    await shot(page, 'ootp-no-file');
    await ootp.locator('#Command1').click();
    await chooseFile(page, 'custom.csv');
    await ootp.locator('#lblCompat').waitFor();
    assert.match(await ootp.locator('#lblNumOOTPTeams').innerText(), /OOTP Schedule has 16 teams\. \(15 Games\)/);
    const year = sqlValue(kva, 'SELECT CurrentYear FROM World');
    await ootp.locator('#cboMonth').selectOption({label: 'April'});
    await ootp.locator('#cboDays').selectOption({label: '6'});
    await ootp.locator('#lblStartDateTrans').filter({hasText: 'April 6'}).waitFor();
    assert.match(await ootp.locator('#lblStartDateTrans').innerText(), /Season starts on .*April 6, /);
    await shot(page, 'ootp-file-chosen');
    await ootp.locator('#Command2_0').click();
    await answerMessage(page, /Schedule Import Complete\./, '#OKSelect');
    await ootp.waitFor({state: 'detached'});
    assert.equal(sqlValue(kva, 'SELECT COUNT(*) FROM Games'), '120');
    assert.deepEqual(sql(kva, 'SELECT CurrentMonth, CurrentDay FROM World')[0], ['4', '6']);
    // The days run 1, 3, 5: one calendar day between game days.
    assert.deepEqual(sql(kva, 'SELECT DISTINCT GameMonth, GameDay FROM Games ORDER BY GamesID LIMIT 2'),
      [['4', '6'], ['4', '8']]);
    assert.equal(sqlValue(kva, 'SELECT NumGames FROM World'), '15');
    assert.ok(year);
    await options.locator('#Command1').click();
    await options.waitFor({state: 'detached'});

    if (withDatabank) {
      await page.click('#Players');
      await page.locator('#ImportReal').waitFor({state: 'visible'});
      await page.click('#ImportReal');
      const importer = window(page, '#grdPlayers');
      await importer.waitFor();
      assert.ok(await importer.locator('#cmdImport').isDisabled());
      assert.ok(!(await importer.locator('#cboCorvaneTeam').isVisible()));
      await shot(page, 'real-player-window');
      await importer.locator('#txtLast').fill('Trout');
      await importer.locator('#txtFirst').fill('Mike');
      await importer.locator('#txtFirst').blur();
      const row = importer.locator('#grdPlayers tr[GridRow]', {hasText: '2019'});
      await row.first().waitFor();
      assert.ok(!(await importer.locator('#cmdImportAll').isEnabled()), 'a name alone imports no list');
      await row.first().locator('td').first().click();
      await importer.locator('#lblPlayerName').filter({hasText: 'Trout, Mike'}).waitFor();
      await shot(page, 'real-player-found');
      await importer.locator('#cmdImport').click();
      await answerMessage(page, /Import complete\.  1 players imported, 0 exceptions\./, '#OKSelect');
      const player = sql(kva, "SELECT PlayerID, LastName, PrimaryPos, ContactRating, PowerRating FROM Player " +
        "WHERE SpareTextField1 = 'troutmi01'");
      assert.equal(player.length, 1);
      assert.equal(player[0][2], '8', 'a centre fielder');
      assert.ok(Number(player[0][4]) > 50, 'his power converted: ' + player[0][4]);
      assert.equal(sqlValue(kva, `SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ${player[0][0]}`), '0');
      await shot(page, 'real-player-imported');
      await importer.locator('#cmdClose').click();
      await importer.waitFor({state: 'detached'});
      // The whole pool listed: the player window shows him with his converted ratings.
      await page.click('[ViewNum="100"]');
      await page.locator('#BatterCap').filter({hasText: 'Top 100%'}).waitFor();
      const link = page.locator(`#BatBody [PlayerLink][PlayerID="${player[0][0]}"]`).first();
      // The grid draws the rows in view: scrolled down as a user looks for him.
      for (let step = 0; step < 200 && !(await link.count()); ++step) {
        await page.evaluate(() => {
          let box = document.querySelector('#BatBody');
          while (box && box.scrollHeight <= box.clientHeight) box = box.parentElement;
          if (box) box.scrollTop += 300;
        });
        await page.waitForTimeout(100);
      }
      await link.waitFor();
      await link.click();
      const card = page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();
      await card.locator('#PlayerName1').filter({hasText: 'Trout'}).waitFor();
      const text = await card.innerText();
      assert.match(text, new RegExp(`\\b${player[0][4]}\\b`), 'his power rating shows');
      await shot(page, 'real-player-window-card');
    }
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|\/event/.test(p)), []);
  });
