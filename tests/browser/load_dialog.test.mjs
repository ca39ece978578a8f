// The real program in the browser: the title menu's Load lists the
// associations of the home folder's kva folder by their headers, browses
// through the program's file chooser (its folders, its Add folder panel),
// and opens the association chosen.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {screenshots, startWithHome, waitUntil, watchProblems} from './harness.mjs';

let session;

// A small association made from the shipped template: its World row, two
// leagues, four teams and a game, enough to open.
async function makeAssociation(file, worldName, year, month, day) {
  await fs.copyFile(path.join(process.env.CORVANE_APP_DIR, 'data.dat'), file);
  const quoted = worldName.replace(/'/g, "''");
  const sql = [
    'INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, YearsPlayed, CurrentYear, ' +
      'CurrentMonth, CurrentDay, RosterSize, StartYear, RealPlayers, MultiPlayer, SpringTraining, XMLFile) VALUES ' +
      `('${quoted}', 8, 2, 162, 1, 4, 1, ${year}, ${month}, ${day}, 25, ${year - 1}, 0, 0, 0, '');`,
    "INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Eastern', -1), (2, 'Western', 0);",
    "INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (1, 1, 'East'), (2, 2, 'West');",
    // The next game is on the association's date.
    'INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) VALUES ' +
      `(1, ${month}, ${day}, 0, 0, 1, 2);`,
  ];
  for (let t = 1; t <= 4; ++t) {
    sql.push(`INSERT INTO Team (TeamID, TeamName, NickName, LeagueID, DivisionID, ScoutID, HumanOwned) VALUES ` +
      `(${t}, 'Team ${t}', 'Nine ${t}', ${Math.ceil(t / 2)}, ${Math.ceil(t / 2)}, ${t}, ${t === 1 ? -1 : 0});`);
  }
  execFileSync('sqlite3', [file, sql.join('\n')]);
}

before(async () => {
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    await makeAssociation(path.join(kva, 'Pacific.kva'), 'Pacific Coast League', 2008, 4, 1);
    await makeAssociation(path.join(kva, 'Prairie 2.kva'), 'Prairie & Lakes League', 2011, 9, 20);
    await fs.writeFile(path.join(kva, 'broken.kva'), 'not an association');
    // One of a newer program: listed with the reason it cannot be opened.
    await makeAssociation(path.join(kva, 'Newer.kva'), 'Newer League', 2012, 4, 1);
    execFileSync('sqlite3', [path.join(kva, 'Newer.kva'), 'UPDATE Version SET VersionNumber = 999;']);
    await fs.mkdir(path.join(kva, 'backups'));
  });
});

after(async () => {
  if (session) await session.stop();
});

test('load: the associations of kva by their headers, the file chooser, and the one chosen opened', async () => {
  const shot = screenshots('load_dialog');
  const {app, browser, home} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  await page.goto(app.url);
  await page.locator('#Welcome').filter({hasText: 'Welcome to Corvane'}).waitFor();
  await page.click('#load');

  const dialog = page.locator('.cv-window', {has: page.locator('#cmbAssociation')});
  await dialog.waitFor();
  await dialog.locator('#Caption').filter({hasText: 'Load an Association'}).waitFor();
  const entries = await dialog.locator('#cmbAssociation option').allTextContents();
  assert.equal(entries.length, 4, entries.join('\n'));
  assert.match(entries[0], /^Pacific Coast League \(Pacific\.kva\) - \S+$/);
  assert.match(entries[1], /^Prairie & Lakes League \(Prairie 2\.kva\) - \S+$/);
  // The files it cannot open come last, each with its reason.
  assert.equal(entries[2],
    'Newer.kva - cannot be opened: made by a newer version of Corvane (file version 999, this program knows 374)');
  assert.equal(entries[3], 'broken.kva - cannot be opened: damaged, or no database');
  assert.ok(await dialog.locator('#cmdOK').isEnabled());
  assert.ok(await dialog.locator('#cmdDel').isEnabled());
  // The busy message the click put up has gone.
  await page.locator('#CorvaneBusy').waitFor({state: 'hidden'});
  await shot(page, 'load-dialog');
  // The list open: the damaged files and their reasons can be read.
  await dialog.locator('#cmbAssociation').selectOption({index: 3});
  await shot(page, 'load-dialog-damaged');
  await dialog.locator('#cmbAssociation').selectOption({index: 0});

  // Browse: the chooser starts in kva and lists its folder and association files.
  await dialog.locator('#cmdBrowse').click();
  const chooser = page.locator('.cv-window', {has: page.locator('#FileList')});
  await chooser.waitFor();
  await chooser.locator('#DialogTitle').filter({hasText: 'Select Association File'}).waitFor();
  const rows = await chooser.locator('#FileList .fd-name').allTextContents();
  assert.deepEqual(rows, ['backups', 'broken.kva', 'Newer.kva', 'Pacific.kva', 'Prairie 2.kva']);
  assert.match(await chooser.locator('#LookIn').textContent(), /kva$/);
  await chooser.locator('#FileList .fd-row', {hasText: 'Pacific.kva'}).click();
  await waitUntil(async () => (await chooser.locator('#FileName').inputValue()) === 'Pacific.kva', 10000);
  await shot(page, 'file-chooser');

  await chooser.locator('#AddFolder').click();
  await chooser.locator('#AddPanel').waitFor();
  await chooser.locator('#NewFolder').fill('not/absolute');
  await chooser.locator('#AddOK').click();
  await chooser.locator('#AddStatus').filter({hasText: 'full path'}).waitFor();
  await shot(page, 'add-folder');
  await chooser.locator('#AddCancel').click();
  await chooser.locator('#AddPanel').waitFor({state: 'hidden'});

  // Out of the allowed folders: refused, the chooser stays.
  await chooser.locator('#FileName').fill('/etc/passwd');
  await chooser.locator('#OKButton').click();
  await chooser.locator('#Status').filter({hasText: 'outside the folders'}).waitFor();
  await shot(page, 'outside-refused');
  await chooser.locator('#CancelButton').click();
  await chooser.waitFor({state: 'detached'});

  // Back in the load dialog, which a cancelled browse leaves as it was.
  await dialog.locator('#cmbAssociation').selectOption({index: 1});
  await dialog.locator('#cmdOK').click();
  await dialog.waitFor({state: 'detached'});
  // The association opened on its home page.
  await page.locator('#CurAssn1').filter({hasText: 'Prairie & Lakes League - Association Menu'}).waitFor();
  await shot(page, 'opened');

  const settings = await fs.readFile(path.join(home, 'user.xml'), 'utf8').catch(() => '');
  assert.ok(settings === '' || !settings.includes('FILE_DIALOG_FOLDERS'), 'no folder was added');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
