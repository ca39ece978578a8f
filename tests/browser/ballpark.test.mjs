// The ball-park editor in the browser, on a fixture association (home_fixture:
// 16 clubs, three weeks played, club 1 the user's, its next game made a home
// game): the user's park opened from the team page, a fence point dragged
// and the fields' limits, a pre-built park, photos refused, short fences
// saved, the park written to a park file and read back (a damaged one
// refused); the rest of the season played headless there and in a deep
// park (park_homers) gives more home runs in the short one. Then the
// GameCast layout editor: a fielder placed, the ball-flight spots and the
// windows shown; the live game of the club's park draws that park's own
// picture and the fielder where he was placed, and its "Ball Park" button
// opens the park window.
import assert from 'node:assert/strict';
import {execFile, execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {promisify} from 'node:util';
import {after, before, test} from 'node:test';
import {answerMessage, chooseFile, openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems}
  from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const homersTool = process.env.CORVANE_PARK_HOMERS;
const run = promisify(execFile);
let session;
let kva;

const SHORT = [250, 280, 310, 310, 310, 310, 310, 280, 250];
const DEEP = [400, 450, 475, 475, 475, 475, 475, 450, 400];
const COLUMNS = ['LF1', 'LF2', 'LF3', 'CF1', 'CF2', 'CF3', 'RF1', 'RF2', 'RF3'];
const park = () => Number(sqlValue(kva, 'SELECT HomeStadium FROM Team WHERE TeamID = 1'));
const fence = (file, id) => sql(file, `SELECT ${COLUMNS.map((c) => c + '_Dist').join(', ')} FROM Stadium
  WHERE StadiumID = ${id}`)[0].map(Number);

// The smallest JPEG header that names its size (the picture itself is not needed to refuse it).
function jpegHeader(width, height) {
  return Buffer.from([0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, height >> 8, height & 255, width >> 8, width & 255,
    0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9]);
}

before(async () => {
  if (!fixtureTool || !homersTool) return;
  session = await startWithHome(async (home) => {
    kva = path.join(home, 'kva', 'Park.kva');
    await fs.mkdir(path.dirname(kva), {recursive: true});
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', kva, '--state', '8', '--through', '4/20'], {stdio: ['ignore', 'ignore', 'inherit']});
    // Club 1's next game is played in its park.
    execFileSync('sqlite3', [kva, `UPDATE Games SET HomeTeamID = VisTeamID, VisTeamID = HomeTeamID WHERE GamesID =
      (SELECT GamesID FROM Games WHERE Completed = 0 AND GameType = 0 AND (HomeTeamID = 1 OR VisTeamID = 1)
       ORDER BY GameMonth, GameDay, GamesID LIMIT 1) AND VisTeamID = 1;`]);
    const photos = path.join(home, 'mods', 'BallParks');
    await fs.mkdir(photos, {recursive: true});
    await fs.writeFile(path.join(photos, 'notaphoto.jpg'), 'These are words, not a picture.');
    await fs.writeFile(path.join(photos, 'small.jpg'), jpegHeader(800, 600));
    const layouts = path.join(home, 'mods', 'ParkLayouts');
    await fs.mkdir(layouts, {recursive: true});
    await fs.writeFile(path.join(layouts, 'broken.prk'), 'SQLite format 3\0 but cut short after its first line');
  });
});

after(async () => {
  if (session) await session.stop();
});

async function openEditor(page) {
  if (!(await page.locator('#EditBallPark').isVisible())) {
    await page.click('#MyTeam');
    await page.locator('#SectionInfo').waitFor({state: 'visible'});
  }
  await page.click('#EditBallPark');
  const editor = page.locator('.cv-window', {has: page.locator('#txtPark')});
  await editor.waitFor();
  await editor.locator('#ParkDimensions .fence-label').nth(8).waitFor();
  return editor;
}

// Types into a field and leaves it, as a user tabs on.
async function typeInto(editor, id, text) {
  await editor.locator('#' + id).fill(text);
  await editor.locator('#' + id).press('Tab');
}

const skip = (!fixtureTool || !homersTool) && 'home_fixture and park_homers are not built';

test('the ball-park editor: short fences drawn and saved give more home runs than a deep park', {skip}, async () => {
  const shot = screenshots('ballpark-editor');
  const page = await session.browser.newPage({viewport: {width: 1024, height: 768}});
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Park.kva');
  const id = park();
  const name = sqlValue(kva, `SELECT StadiumName FROM Stadium WHERE StadiumID = ${id}`);
  let editor = await openEditor(page);
  assert.equal(await editor.locator('#txtPark').inputValue(), name);
  assert.equal(await editor.locator('#ParkDimensions .fence-point').count(), 9);
  await shot(page, 'opened');

  // The fields' limits: below and above a point's range, a wall too low.
  await typeInto(editor, 'txtDist_0', '200');
  await page.waitForFunction(() => document.querySelector('#txtDist_0').value === '250');
  await typeInto(editor, 'txtDist_4', '500');
  await page.waitForFunction(() => document.querySelector('#txtDist_4').value === '475');
  await typeInto(editor, 'txtHt_2', '3');
  await page.waitForFunction(() => document.querySelector('#txtHt_2').value === '5');
  // Letters do not go in.
  await editor.locator('#txtAlt').fill('');
  await editor.locator('#txtAlt').pressSequentially('12ab3');
  assert.equal(await editor.locator('#txtAlt').inputValue(), '123');

  // Centre field's point dragged towards home plate: the wall comes in to its least.
  const cf = editor.locator('#ParkDimensions .fence-point[data-fence="5"]');
  const box = await cf.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2, box.y + 60, {steps: 5});
  await page.mouse.move(box.x + box.width / 2, box.y + 260, {steps: 5});
  await page.mouse.up();
  await page.waitForFunction(() => document.querySelector('#txtDist_4').value === '310');
  await editor.locator('#ParkDimensions .fence-label').filter({hasText: "310'"}).first().waitFor();
  await shot(page, 'dragged');

  // A pre-built park's dimensions, into the fields only.
  await editor.locator('#Command3').click();
  const picker = page.locator('.cv-window', {has: page.locator('#cmbParks')});
  await picker.waitFor();
  await picker.locator('#cmbParks').selectOption({index: 2});
  const prebuilt = (await picker.locator('#cmbParks option').nth(2).textContent()).trim();
  await picker.locator('#cmdOK').click();
  await picker.waitFor({state: 'detached'});
  await page.waitForFunction((n) => document.querySelector('#txtPark').value === n, prebuilt);
  assert.deepEqual(fence(kva, id).length, 9);

  // Photos that are no picture, or not 1024 by 768, are refused.
  await editor.locator('#Command4').click();
  await chooseFile(page, 'notaphoto.jpg');
  const box2 = page.locator('.cv-window', {has: page.locator('.msgbox-text').filter({hasText: 'Failed to read JPG'})});
  await box2.waitFor();
  await box2.locator('#ok').click();
  await box2.waitFor({state: 'detached'});
  await editor.locator('#Command4').click();
  await chooseFile(page, 'small.jpg');
  await answerMessage(page, /This photo's dimensions are 800x600\. Please resize/, '#OKSelect');
  assert.equal(sqlValue(kva, `SELECT Pic IS NULL OR length(Pic) = 0 FROM Stadium WHERE StadiumID = ${id}`), '1');

  // The short park, under a dome on turf, saved with Done.
  for (let i = 0; i < 9; ++i) await typeInto(editor, 'txtDist_' + i, String(SHORT[i]));
  await typeInto(editor, 'txtPark', 'Bandbox Yard');
  await editor.locator('#Check1').check();
  await editor.locator('#Option1_0:disabled').waitFor();
  await editor.locator('#Option1_1:checked').waitFor();
  await page.waitForFunction(() => document.querySelectorAll('#ParkDimensions .fence-label').length === 9 &&
    document.querySelector('#txtDist_8').value === '250');
  await shot(page, 'short');
  await editor.locator('#Command1').click();
  await editor.waitFor({state: 'detached'});
  assert.deepEqual(fence(kva, id), SHORT);
  assert.deepEqual(sql(kva, `SELECT StadiumName, Roof, Surface FROM Stadium WHERE StadiumID = ${id}`)[0],
    ['Bandbox Yard', '1', '2']);
  await page.locator('#TeamInfoText').filter({hasText: 'Bandbox Yard'}).waitFor();

  // Written to a park file and read back; a damaged file changes nothing.
  editor = await openEditor(page);
  await editor.locator('#Command6').click();
  await chooseFile(page, 'Bandbox.prk');
  await answerMessage(page, /Park Information Exported to file: .*Bandbox\.prk/, '#OKSelect');
  await editor.locator('#Command7').click();
  await chooseFile(page, 'broken.prk');
  await answerMessage(page, /Error importing Park: /, '#OKSelect');
  assert.deepEqual(fence(kva, id), SHORT);
  await editor.locator('#Command7').click();
  await chooseFile(page, 'Bandbox.prk');
  await answerMessage(page, /Import of Bandbox Yard {2}Complete/, '#OKSelect');
  // A photo of 1024 by 768 is taken at once, and shown.
  await page.screenshot({type: 'jpeg', path: path.join(session.home, 'mods', 'BallParks', 'stands.jpg')});
  await editor.locator('#Command4').click();
  await chooseFile(page, 'stands.jpg');
  await editor.locator('#Park').waitFor({state: 'visible'});
  await editor.locator('#optView_1:checked').waitFor();
  assert.match(await editor.locator('#ParkPic').getAttribute('src'), /images\/park\.jpg/);
  assert.equal(sqlValue(kva, `SELECT length(Pic) > 1000 FROM Stadium WHERE StadiumID = ${id}`), '1');
  await shot(page, 'photo');
  await editor.locator('#CloseBox').click();
  await editor.waitFor({state: 'detached'});
  assert.deepEqual(fence(kva, id), SHORT);
  // The park is drawn again from its fence for the rest of the test.
  execFileSync('sqlite3', [kva, `UPDATE Stadium SET Pic = NULL WHERE StadiumID = ${id};`]);

  // The rest of the season there, and in the deepest park the editor allows.
  const dir = path.dirname(kva);
  const short = path.join(dir, 'Short.season');
  const deep = path.join(dir, 'Deep.season');
  execFileSync('sqlite3', [kva, `.backup '${short}'`]);
  execFileSync('sqlite3', [kva, `.backup '${deep}'`]);
  execFileSync('sqlite3', [deep, `UPDATE Stadium SET ${COLUMNS.map((c, i) => `${c}_Dist = ${DEEP[i]}`).join(', ')}
    WHERE StadiumID = ${id};`]);
  const measure = async (file, name) => {
    const {stdout} = await run(homersTool, ['--home', path.join(session.home, 'bench-' + name), '--kva', file,
      '--app', process.env.CORVANE_APP_DIR, '--seed', '3'], {maxBuffer: 1 << 24});
    return JSON.parse(stdout.trim().split('\n').pop());
  };
  const [inShort, inDeep] = await Promise.all([measure(short, 'short'), measure(deep, 'deep')]);
  console.log(`home runs in club 1's park over the rest of the season: short fences ${inShort.home_runs} in ` +
    `${inShort.games} games (${inShort.per_game} a game), deep fences ${inDeep.home_runs} in ${inDeep.games} ` +
    `games (${inDeep.per_game} a game); the league ${inShort.league_per_game} and ${inDeep.league_per_game} a game`);
  assert.ok(inShort.games > 30 && inShort.games === inDeep.games, JSON.stringify([inShort, inDeep]));
  assert.ok(inShort.per_game > 2 * inDeep.per_game, JSON.stringify([inShort, inDeep]));
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await page.close();
});

test('a fielder placed in the GameCast editor stands there in the live game of his park', {skip}, async () => {
  const shot = screenshots('ballpark-gamecast');
  const page = await session.browser.newPage({viewport: {width: 1024, height: 768}});
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Park.kva');
  const id = park();
  const editor = await openEditor(page);
  await editor.locator('#Command5').click();
  const layout = page.locator('.cv-window', {has: page.locator('#cmdDoneEdits')});
  await layout.waitFor();
  await layout.locator('#d8').waitFor({state: 'visible'});
  assert.match(await layout.locator('#ParkPic').getAttribute('src'), /park_drawn\.svg/);
  await shot(page, 'fielders');

  // Centre field moved in front of the short wall.
  const d8 = await layout.locator('#d8').boundingBox();
  await page.mouse.move(d8.x + 4, d8.y + 4);
  await page.mouse.down();
  await page.mouse.move(d8.x + 40, d8.y + 60, {steps: 6});
  await page.mouse.up();
  const placed = await layout.locator('#d8').evaluate((e) => [parseFloat(e.style.left), parseFloat(e.style.top)]);
  // The ball-flight spots, each with its code, and the guide line from home plate.
  await layout.locator('#Option2_1').check();
  await layout.locator('#d8').waitFor({state: 'hidden'});
  await layout.locator('#loc_8').hover();
  await layout.locator('#linecanvas line').waitFor({state: 'attached'});
  assert.equal(await layout.locator('#loc_3F').getAttribute('title'), 'Location code: 3F (foul ball)');
  await shot(page, 'ball-flight');
  await layout.locator('#Option2_3').check();
  await layout.locator('#PBPWindow').waitFor({state: 'visible'});
  await shot(page, 'windows');
  // Its help, over the editor; the editor is as it was after.
  await layout.locator('#Command2').click();
  const help = page.locator('.cv-window', {has: page.locator('#HelpBody')});
  await help.locator('#HelpBody h1').filter({hasText: 'Configuring a ball park for GameCast'}).waitFor();
  assert.equal(await help.locator('.cv-titlebar').innerText(), 'Corvane Help - Configuring a ball park for GameCast');
  // The editor below it is shaded and takes no click.
  // (as the layout editor shades the park editor below it).
  assert.equal(await page.locator('.cv-backdrop.cv-shade').count(), 2);
  const shade = await page.locator('.cv-backdrop.cv-shade').last().evaluate((e) => getComputedStyle(e).backgroundColor);
  assert.notEqual(shade, 'rgba(0, 0, 0, 0)');
  await layout.locator('#cmdDoneEdits').click({force: true, timeout: 2000}).catch(() => {});
  assert.ok(await layout.isVisible(), 'a click on the editor below the help does nothing');
  await shot(page, 'help');
  await page.keyboard.press('Escape');
  await help.waitFor({state: 'detached'});
  await layout.locator('#PBPWindow').waitFor({state: 'visible'});
  await layout.locator('#cmdDoneEdits').click();
  await layout.waitFor({state: 'detached'});
  assert.deepEqual(sql(kva, `SELECT X8, Y8 FROM Stadium WHERE StadiumID = ${id}`)[0].map(Number), placed.map(Math.round));
  await editor.locator('#Command1').click();
  await editor.waitFor({state: 'detached'});

  // The live game of club 1's next game, at home: its own park drawn, the fielder where he was put.
  await page.click('#Schedule');
  const watch = page.locator('#TodaysGames [Play]').first();
  const game = sqlValue(kva, `SELECT GamesID FROM Games WHERE Completed = 0 AND GameType = 0 AND HomeTeamID = 1
    ORDER BY GameMonth, GameDay, GamesID LIMIT 1`);
  await watch.waitFor();
  await page.locator(`#TodaysGames [Play][GameID="${game}"]`).click();
  const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
  await pregame.waitFor({timeout: 60000});
  await pregame.locator('#OKSelect').click();
  await pregame.waitFor({state: 'detached'});
  await page.locator('#keyMessage').filter({hasText: 'PRESS ENTER'}).waitFor({timeout: 30000});
  assert.match(await page.locator('#StadiumBackDrop').getAttribute('src'), /park_drawn\.svg/);
  const drawn = await page.locator('#Player_8').evaluate((e) => [parseFloat(e.style.left), parseFloat(e.style.top)]);
  assert.deepEqual(drawn, placed.map(Math.round));
  await shot(page, 'live-game');
  await page.locator('#ParkWindow').click();
  const view = page.locator('.cv-window', {has: page.locator('#lblPark')});
  await view.waitFor();
  await view.locator('#lblPark').filter({hasText: 'Bandbox Yard'}).waitFor();
  assert.equal(await view.locator('#lblRoof').innerText(), 'Dome');
  assert.equal(await view.locator('#lblTurf').innerText(), 'Artificial Turf');
  assert.equal(await view.locator('#Park .fence-label').count(), 9);
  // Its own style sheet, linked by the window over the live page, lays it out.
  await page.waitForFunction(() => getComputedStyle(document.querySelector('#lblPark')).backgroundColor === 'rgb(61, 57, 79)');
  assert.deepEqual(await view.locator('#WebBrowser1').evaluate((e) => [e.offsetLeft, e.offsetTop, e.offsetWidth]), [38, 210, 613]);
  await shot(page, 'park-window');
  await view.locator('#Command1').click();
  await view.waitFor({state: 'detached'});
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await page.close();
});
