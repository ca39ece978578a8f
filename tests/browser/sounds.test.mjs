// The windows' cues in the real program, as the browser's audio log records
// them: the title theme once the window shows (heard from the first
// gesture on), the crack of the bat on every page switch, the message
// window's chime, the player window's beep; with "Enable Sounds" off
// nothing sounds any more. With speech on, the user's results are spoken.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, startWithHome, waitUntil, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome((home) => homeFixture(home, 'Season.kva', ['--state', '8', '--through', '4/20']));
});

after(async () => {
  if (session) await session.stop();
});

const log = (page) => page.evaluate(() => window.corvaneAudioLog.map((e) => ({...e})));
// The cues logged since a count of entries.
async function since(page, count) {
  const entries = (await log(page)).slice(count);
  return entries.map((e) => (e.music ? 'music ' + e.music : 'slot ' + e.slot + (e.rate ? ' at ' + e.rate : '')));
}

test('the windows\' cues follow the sound option', {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('sounds');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await page.locator('#Welcome').waitFor();
  // The title theme, waiting for the first gesture.
  await page.waitForFunction(() => window.corvaneAudioLog.some((e) => e.music === 4));
  assert.deepEqual((await log(page)).filter((e) => e.music).map((e) => [e.music, e.file, !!e.heard]),
    [[4, 'kv04TakeMeOut1.mp3', false]]);
  await shot(page, 'title-menu');

  let count = (await log(page)).length;
  await openAssociation(page, 'Season.kva');
  assert.ok((await since(page, count)).includes('slot 3'), 'the page switch into the home page');
  assert.ok((await log(page)).filter((e) => e.slot === 3).every((e) => e.heard), 'heard after the first click');

  count = (await log(page)).length;
  await page.click('#Standings');
  await page.locator('#MainMenu').waitFor();
  await page.waitForFunction((n) => window.corvaneAudioLog.length > n, count);
  assert.deepEqual(await since(page, count), ['slot 3']);
  await page.click('#MainMenu');
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();

  // The question of unattended play: the chime as it appears.
  count = (await log(page)).length;
  await page.click('#ActionAutoTest');
  await answerMessage(page, /./, '#NoSelect');
  assert.deepEqual(await since(page, count), ['slot 2']);

  // A player link of the leader panes: the beep, then the window.
  count = (await log(page)).length;
  await page.locator('[PlayerLink][PlayerID]').first().click();
  const player = page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();
  await player.waitFor();
  await shot(page, 'player-window');
  assert.deepEqual(await since(page, count), ['slot 4']);
  await player.locator('#pdClose').click();
  await player.waitFor({state: 'detached'});

  // Speech on: a week's play says each of the user's results in the browser's voice.
  const options = page.locator('.cv-window', {has: page.locator('#TabStrip1')});
  await page.click('#MNUOptions');
  await options.waitFor();
  await options.locator('#chkSpeech').check();
  await options.locator('#Command1').click();
  await options.waitFor({state: 'detached'});
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
  await page.click('#StatusDiv #ActionTodaysGames');
  await page.locator('#TodaysGames .schedGame').first().waitFor();
  await page.locator('#InsertMenu #SimWeek').waitFor();
  const heading = await page.locator('#TodaysGames .schedHeader').innerText();
  await page.click('#InsertMenu #SimWeek');
  // The week's notices of the user's club (an injury, say) are acknowledged as they come.
  const notice = page.locator('.cv-window #OKSelect');
  const weekOver = page.locator('#TodaysGames .schedHeader').filter({hasNotText: heading});
  await waitUntil(async () => {
    if (await notice.count()) await notice.first().click().catch(() => {});
    return (await weekOver.count()) > 0 && !(await page.locator('#StopSim').isVisible());
  }, 170000);
  await shot(page, 'week-spoken');
  const spoken = (await log(page)).filter((e) => e.speech).map((e) => e.speech);
  assert.ok(spoken.length > 0, 'a result was spoken');
  for (const line of spoken) assert.match(line, /^Milwaukee (beat|lost to) .+ \d+ to \d+$/);
  await page.click('#MainMenu');
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();

  // Sounds off: no crack, no chime.
  await page.click('#MNUOptions');
  await options.waitFor();
  await options.locator('#chkSound').uncheck();
  await options.locator('#Command1').click();
  await options.waitFor({state: 'detached'});
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
  count = (await log(page)).length;
  await page.click('#Standings');
  await page.locator('#MainMenu').waitFor();
  await page.click('#MainMenu');
  await page.locator('#StatusDiv').filter({hasText: /\S/}).waitFor();
  await page.click('#ActionAutoTest');
  await answerMessage(page, /./, '#NoSelect');
  await shot(page, 'sounds-off');
  assert.deepEqual(await since(page, count), []);
  assert.deepEqual(problems, []);
  await context.close();
});
