// The live game's show (livegame_test_host, sounds and ball flights on as
// shipped): a game watched at the fastest speed in continuous play to its
// end, with every pitch and flight played by the browser and reported done,
// one flight skipped by a key, the bat crack once per ball in play at its
// kind's rate, the home opener's fireworks and those of a home run by the
// home team, the field with runners and the matchup panes; then a game
// auto-played, during which no effect sounds. Prints the watched game's
// time beside the time its shows took.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const host = process.env.CORVANE_LIVEGAME_HOST;
const hosts = {};
const homes = [];
let browser;

async function startHost(name, args = []) {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-show-' + name + '-'));
  homes.push(home);
  const app = await startProgram(host, ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--port', '0', ...args],
    {startupTimeoutMs: 150000});
  return {app, home};
}

before(async () => {
  if (!host) return;
  [hosts.show, hosts.auto] = await Promise.all([startHost('show', ['--photos', '--home-homer']), startHost('auto')]);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  for (const h of Object.values(hosts)) await h.app.stop();
  for (const home of homes) await fs.rm(home, {recursive: true, force: true});
});

async function openPage(url) {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  // Every home run with the side at bat (the batting side's name is yellow),
  // and every fly out that carried over the fence: the page is told of
  // those as of an out that became a hit, so they get no fireworks.
  await page.addInitScript(() => {
    window.homers = [];
    window.carried = [];
    let seen = 0;
    let seenCarried = 0;
    new MutationObserver(() => {
      const history = document.getElementById('StatusMsgHistory');
      if (!history) return;
      const home = document.getElementById('lblHomeTeamName');
      const homeBats = !!home && home.style.color === 'yellow';
      const n = (history.textContent.match(/Homered to/g) || []).length;
      if (n > seen) window.homers.push({home: homeBats, at: window.corvaneShowLog.length});
      seen = n;
      const c = (history.textContent.match(/fly out in most parks|carried that ball out/g) || []).length;
      if (c > seenCarried) window.carried.push({home: homeBats, at: window.corvaneShowLog.length});
      seenCarried = c;
    }).observe(document, {subtree: true, childList: true, characterData: true});
  });
  await page.goto(url);
  // The pre-game lineups come first.
  const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
  await pregame.waitFor({timeout: 60000});
  await pregame.locator('#OKSelect').click();
  await pregame.waitFor({state: 'detached'});
  return {page, problems};
}

async function fastestContinuous(page) {
  await page.click('#Options');
  const dialog = page.locator('.cv-window', {has: page.locator('#chkContinuous')});
  await dialog.waitFor();
  await dialog.locator('#Option1_4').check();
  await dialog.locator('#chkContinuous').check();
  assert.equal(await dialog.locator('#chkAnimate').isChecked(), true, 'ball flights are on as shipped');
  await dialog.locator('#Command1').click();
  await dialog.waitFor({state: 'detached'});
}

test('a watched game: pitches, flights, the bat crack, runners, matchups and fireworks',
  {skip: !host && 'no live game host built'}, async () => {
    const shot = screenshots('livegame-show');
    const {page, problems} = await openPage(hosts.show.app.url);
    // (The pre-game lineups wait for the browser, so a home opener's
    // fireworks are seen before the first pitch.)
    const prompt = page.locator('#keyMessage').filter({hasText: 'PRESS ENTER'});
    await prompt.waitFor({timeout: 30000});
    // The fielders stand on the field, the lineups and the matchups are filled.
    for (let n = 1; n <= 9; ++n) assert.ok((await page.locator('#Player_' + n).innerText()).trim(), 'fielder ' + n);
    assert.match(await page.locator('#VisLineup').innerText(), /1\.\s/);
    assert.match(await page.locator('#HomeMatchup, #VisMatchup').first().innerText(), /CON|STF/);
    assert.match(await page.locator('#HomeTeamData').innerText(), /Pinch Hitters:[\s\S]*Relievers:/);
    // Pictures on: players without a photo show the silhouette.
    assert.equal(await page.locator('#PlayerPicVis').getAttribute('src'), 'images/nophoto.svg');
    assert.equal(await page.locator('#PlayerPicVis').isVisible(), true);
    assert.notEqual(await page.locator('#BatterLabel').evaluate((el) => el.style.display), 'none');
    await shot(page, 'first-pitch');

    await fastestContinuous(page);
    await prompt.waitFor();
    const started = Date.now();
    await page.keyboard.press('Enter');

    // A key released during a flight ends it at once.
    await page.waitForFunction(() => window.corvaneShowRunning === 'lg-flight', null, {timeout: 60000});
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.corvaneShowLog.some((s) => s.op === 'lg-flight' && s.how === 'skip'));

    // Runners on base, and the matchup panes beside them.
    await page.locator('#Runner_1:visible, #Runner_2:visible, #Runner_3:visible').first().waitFor({timeout: 120000});
    await shot(page, 'runners-on');
    assert.match(await page.locator('#Runner_1:visible, #Runner_2:visible, #Runner_3:visible').first().innerText(),
      /\(\d+\)/);
    await page.locator('#WindowMatchupVis').screenshot({path: await shot(page, 'matchup-pane')});

    // A home run of the home team: the fireworks.
    const firework = page.locator('canvas.lg-fireworks');
    const end = page.locator('#ScheduleStandIn');
    await firework.or(end).first().waitFor({timeout: 600000});
    if (await firework.count()) {
      await page.waitForTimeout(1500);
      await shot(page, 'home-run-fireworks');
    }
    await end.waitFor({timeout: 600000});
    const watchedMs = Date.now() - started;
    await shot(page, 'after-game');

    const shows = await page.evaluate(() => window.corvaneShowLog);
    const sounds = await page.evaluate(() => window.corvaneAudioLog);
    const homers = await page.evaluate(() => window.homers);
    const carried = await page.evaluate(() => window.carried);
    const flights = shows.filter((s) => s.op === 'lg-flight');
    const pitches = shows.filter((s) => s.op === 'lg-pitch');
    // The home opener's show comes before the first pitch; the others follow home runs.
    const firstPitch = shows.findIndex((s) => s.op === 'lg-pitch');
    const fireworks = shows.filter((s, i) => s.op === 'lg-fireworks' && i > firstPitch);
    assert.ok(pitches.length > 40 && pitches.every((s) => s.how === 'done'), 'every pitch played to its end');
    assert.ok(flights.filter((s) => s.how === 'done').length > 20);
    assert.equal(flights.filter((s) => s.how === 'skip').length, 1, 'only the flight the key ended was skipped');
    // The skipped ball stays on its shadow where the key caught it, short of the landing point.
    const skipped = flights.find((s) => s.how === 'skip');
    assert.ok(skipped.step < skipped.steps - 1, JSON.stringify(skipped));
    assert.ok(flights.every((s) => s.how === 'skip' || s.step === s.steps - 1), 'a landed ball ends on its last step');
    // The bat crack: once per ball in play, at its kind's rate, and heard after
    // the first key (at its own rate, 0, it is the crack of a page switch).
    const cracks = sounds.filter((s) => s.slot === 3 && s.rate !== 0);
    assert.equal(cracks.length, flights.length);
    assert.ok(cracks.every((s) => s.rate >= 20050 && s.rate <= 24050 && s.rate !== 22050), JSON.stringify(cracks));
    assert.ok(cracks.every((s) => s.heard), 'the crack sounds once the user has pressed a key');
    // The crowd and the umpire were heard.
    assert.ok(sounds.some((s) => s.slot === 17), 'the catcher\'s mitt');
    assert.ok(sounds.some((s) => s.slot >= 19 && s.slot <= 22), 'a clap');
    assert.ok(sounds.some((s) => s.slot === 33 || s.slot === 34 || s.slot === 35 || s.slot === 36), 'strike three');
    // The opener's fireworks, and one show for every home run of the home team
    // but those that were fly outs carried over the fence.
    const showMs = shows.reduce((sum, s) => sum + s.ms, 0);
    console.log(`watched ${watchedMs} ms; the browser's shows ${showMs} ms (${pitches.length} pitches, ` +
      `${flights.length} flights, ${fireworks.length} fireworks); home runs ${JSON.stringify(homers)}`);
    const homeHomers = homers.filter((h) => h.home).length;
    assert.ok(homeHomers > 0, 'the seeded game has a home run of the home team');
    const homeCarried = carried.filter((h) => h.home).length;
    assert.equal(fireworks.length, homeHomers - homeCarried, JSON.stringify({homers, carried}));
    assert.ok(fireworks.every((s) => s.how === 'done'));
    assert.deepEqual(problems, []);
  });

test('an auto-played game sounds no effect', {skip: !host && 'no live game host built'}, async () => {
  const shot = screenshots('livegame-show-auto');
  const {page, problems} = await openPage(hosts.auto.app.url);
  const prompt = page.locator('#keyMessage').filter({hasText: 'PRESS ENTER'});
  await prompt.waitFor({timeout: 90000});
  await page.keyboard.press('Enter');
  await prompt.waitFor({timeout: 60000});
  await page.click('#Auto');
  const dialog = page.locator('.cv-window', {has: page.locator('#cmbPlayUntil')});
  await dialog.waitFor();
  await dialog.locator('#cmbPlayUntil').selectOption({label: 'End of game'});
  await dialog.locator('#cmdOK').click();
  await dialog.waitFor({state: 'detached'});
  const before = await page.evaluate(() => window.corvaneAudioLog.length);
  await shot(page, 'auto-playing');
  await page.locator('#ScheduleStandIn').waitFor({timeout: 120000});
  const during = await page.evaluate((n) => window.corvaneAudioLog.slice(n), before);
  // But the crack of the page switch at the game's end.
  const effects = during.filter((s) => (s.slot || s.music) && !(s.slot === 3 && s.rate === 0));
  assert.deepEqual(effects, [], 'no effect and no music while auto-playing');
  assert.deepEqual(problems, []);
});
