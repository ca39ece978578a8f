// The commissioner's player editor in the browser, on a fixture association
// (home_fixture: 16 clubs at the start of the season, club 1 the user's):
// opened from the player window, bad input refused with its message and
// nothing written, a hitter's Contact and Power raised and seen in the
// player window's card, a pitcher's layout, a file that is no picture
// refused and a PNG picture of the user's taken, the player window showing
// it and another man's drawn face, and a created player opened in the
// editor from the players page.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';
import {chooseFile, dismissBox, pngPicture} from './pictures.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const skip = !fixtureTool && 'home_fixture is not built';
let session;
let file;
let notPicture;
let ownPicture;

before(async () => {
  if (skip) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    file = path.join(kva, 'Editor.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', file, '--state', '8'], {stdio: ['ignore', 'ignore', 'inherit']});
    // Ratings shown on a 1-20 scale: the editor says it takes them in 1-100 form.
    execFileSync('sqlite3', [file, 'UPDATE World SET RatingsScale = 4']);
    notPicture = path.join(home, 'face.jpg');
    await fs.writeFile(notPicture, 'this is a letter, not a face');
    ownPicture = path.join(home, 'my photo.png');
    await fs.writeFile(ownPicture, pngPicture());
    // The association shows player photos.
    execFileSync('sqlite3', [file, 'UPDATE World SET Photos = -1']);
  });
});

after(async () => {
  if (session) await session.stop();
});

const editorOf = (page) => page.locator('.cv-window', {has: page.locator('#txtRating_1')});
const playerWindowOf = (page) => page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();

// OK pressed on the editor with a bad entry: the message, answered, and the
// editor still open with nothing written.
async function refused(page, editor, pattern, shot, name) {
  await editor.locator('#Command1_0').click();
  const message = page.locator('.cv-window', {has: page.locator('#Message').filter({hasText: pattern})});
  await message.waitFor();
  if (shot) await shot(page, name);
  await answerMessage(page, pattern, '#OKSelect');
  await editor.waitFor();
}

test('edited ratings saved and shown; bad input refused; a created player edited', {skip, timeout: 170000}, async () => {
  const shot = screenshots('player_editor');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Editor.kva');

  // The club's major-league hitter with the weakest contact.
  const hitter = sqlValue(file, `SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID
    AND t.TeamID = 1 WHERE p.PlayLevel = 2 AND p.PrimaryPos <> 1 ORDER BY p.ContactRating, p.PlayerID LIMIT 1`);
  const pitcher = sqlValue(file, `SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID
    AND t.TeamID = 1 WHERE p.PlayLevel = 2 AND p.PrimaryPos = 1 ORDER BY p.PlayerID LIMIT 1`);
  const [first, contact] = sql(file, `SELECT FirstName, ContactRating FROM Player WHERE PlayerID = ${hitter}`)[0];
  assert.ok(Number(contact) < 95, 'room to raise him');

  await page.click('#MyTeam');
  await page.locator('#TeamRoster tr').nth(20).waitFor();
  await page.locator(`#TeamRoster [PlayerLink][PlayerID="${hitter}"]`).first().click();
  const pd = playerWindowOf(page);
  await pd.locator('#PlayerCard svg').waitFor();
  // Without a photo he shows his own drawn face.
  await pd.locator(`#PlayerPic[src^="images/face_${hitter}.svg"]`).waitFor();
  assert.ok(await pd.locator('#PlayerPic').evaluate((img) => img.complete && img.naturalWidth > 0), 'the face is drawn');
  await shot(page, 'player-window-face');
  await pd.locator('#EditBio').click();
  const editor = editorOf(page);
  await editor.waitFor();
  assert.equal(await editor.locator('#txtFirst').inputValue(), first);
  assert.equal(await editor.locator('#txtRating_1').inputValue(), contact);
  assert.ok(await editor.locator('#cboPos1').isVisible());
  assert.ok(!(await editor.locator('#txtRating_8').isVisible()), 'no pitching ratings for a hitter');
  assert.ok(!(await editor.locator('#cboRole').isVisible()));
  assert.match(await editor.locator('#lblRatingsScaleDisclaimer').innerText(), /adjusted appropriately to a 1 to 20 scale/);
  await shot(page, 'hitter');

  // Letters cannot be typed into a rating; a value beyond 100 becomes 100.
  await editor.locator('#txtRating_1').fill('');
  await editor.locator('#txtRating_1').pressSequentially('9x9');
  assert.equal(await editor.locator('#txtRating_1').inputValue(), '99');
  await editor.locator('#txtRating_2').fill('250');
  await editor.locator('#txtRating_3').click();
  await editor.locator('#txtRating_2').filter({hasNotText: '250'}).waitFor();
  await page.waitForFunction(() => document.querySelector('#txtRating_2').value === '100');

  // Bad names: the message, and the editor stays with nothing written.
  await editor.locator('#txtFirst').fill('');
  await refused(page, editor, 'Please enter a first name.', shot, 'empty-name');
  await editor.locator('#txtFirst').fill('<b>Bold</b>');
  await refused(page, editor, 'Names may not contain the characters < and >.');
  await editor.locator('#txtFirst').fill(first);
  // Pos 2 the same as Pos 1.
  const pos1 = await editor.locator('#cboPos1').inputValue();
  const pos2 = await editor.locator('#cboPos2').inputValue();
  await editor.locator('#cboPos2').selectOption(pos1);
  await refused(page, editor, 'Player has duplicate primary and secondary positions.');
  await editor.locator('#cboPos2').selectOption(pos2);
  assert.equal(sqlValue(file, `SELECT ContactRating FROM Player WHERE PlayerID = ${hitter}`), contact, 'nothing written yet');

  // A file that is no picture.
  await editor.locator('#cmdEditPic').click();
  await chooseFile(page, notPicture, shot, 'picture-chooser');
  await dismissBox(page, 'This file is not a valid type.');
  assert.equal(sqlValue(file, `SELECT COUNT(*) FROM PlayerPics`), '0');
  // The user's own PNG picture is taken, kept under the player's name.
  await editor.locator('#cmdEditPic').click();
  await chooseFile(page, ownPicture, shot, 'picture-chooser-own-photo');
  await editor.locator('#picPhoto[src*="playerPic_"]').waitFor();
  assert.ok(await editor.locator('#picPhoto').evaluate((img) => img.complete && img.naturalWidth === 120));
  assert.equal(sqlValue(file, `SELECT COUNT(*) FROM PlayerPics`), '1');
  assert.equal(sqlValue(file, `SELECT BaseFileName FROM PlayerPics`), 'my photo.png');
  await shot(page, 'own-photo-taken');

  // Saved: the row, every scout, and the player window's card at once.
  await editor.locator('#txtRating_1').fill('99');
  await editor.locator('#txtRating_2').fill('99');
  await shot(page, 'raised');
  await editor.locator('#Command1_0').click();
  await editor.waitFor({state: 'detached'});
  assert.equal(sqlValue(file, `SELECT ContactRating || ' ' || PowerRating FROM Player WHERE PlayerID = ${hitter}`), '99 99');
  assert.equal(sqlValue(file, `SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = ${hitter} AND (Contact <> 99 OR Power <> 99)`), '0');
  await pd.locator('#PlayerCard .cv-card[data-rngContact="99"][data-rngPower="99"] svg').waitFor();
  // His own photo stands in the window now.
  await pd.locator('#PlayerPic[src*="playerPic_"]').waitFor();
  await shot(page, 'player-window-after');
  await pd.locator('#pdClose').click();
  await pd.waitFor({state: 'detached'});

  // A pitcher's layout: his role and pitching ratings, no positions.
  await page.locator(`#TeamRoster [PlayerLink][PlayerID="${pitcher}"]`).first().click();
  await playerWindowOf(page).locator('#EditBio').click();
  await editor.waitFor();
  assert.ok(await editor.locator('#cboRole').isVisible());
  assert.ok(await editor.locator('#txtRating_12').isVisible());
  assert.ok(!(await editor.locator('#cboPos1').isVisible()));
  await shot(page, 'pitcher');
  await editor.locator('#Command1_1').click();
  await editor.waitFor({state: 'detached'});
  await playerWindowOf(page).locator('#pdClose').click();

  // A created player opens in the editor; OK keeps him as shown there.
  await page.click('#Players');
  await page.locator('#BatterGridContainer').waitFor({state: 'visible'});
  const newest = () => Number(sqlValue(file, 'SELECT MAX(PlayerID) FROM Player'));
  const before = newest();
  await page.click('#createhitter');
  await editor.waitFor();
  await shot(page, 'created');
  await editor.locator('#txtLast').fill('Newman');
  await editor.locator('#Command1_0').click();
  await editor.waitFor({state: 'detached'});
  assert.equal(newest(), before + 1);
  assert.equal(sqlValue(file, `SELECT LastName FROM Player WHERE PlayerID = ${before + 1}`), 'Newman');
  assert.deepEqual(problems, []);
  await context.close();
});
