// The real program in the browser on fixture associations (built by
// home_fixture: 16 clubs in two leagues of two divisions, three weeks
// played, club 1 the user's): the home page in states 1, 6, 7, 8, 10 and 99
// (finalized rosters moving on to spring training; the season just played
// still shown in the play-offs and once it is over),
// its leader panes changing on their timers and not while a window is open,
// the standings, and the league's injuries.
//
// The disabled-list prompt, which the player window opens in the program,
// runs in dl_prompt_host.
//
// CORVANE_HOME_TIMING=1 also times the home page of a 30-club association
// with a season played (click to filled page, median of 20) and its
// injuries page (median of 7).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, launchBrowser, openAssociation, screenshots, startProgram, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
const markupLeague = '<b id=x>Lg</b> & Co';

function buildFixture(home, out, args) {
  execFileSync(fixtureTool, ['--home', path.join(home, 'fixture-' + path.basename(out, '.kva')),
    '--app', process.env.CORVANE_APP_DIR, '--out', out, ...args], {stdio: ['ignore', 'ignore', 'inherit']});
}

// A copy of the association in another season state.
async function withState(from, to, state, extraSql = '') {
  await fs.copyFile(from, to);
  execFileSync('sqlite3', [to, `UPDATE World SET State = ${state};` + extraSql]);
}

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    const season = path.join(kva, 'Season.kva');
    buildFixture(home, season, ['--state', '8', '--through', '4/20']);
    // A league named with markup, as the new-association page takes it.
    execFileSync('sqlite3', [season, `UPDATE League SET LeagueName = '${markupLeague}' WHERE LeagueID = 2;`]);
    await withState(season, path.join(kva, 'Draft.kva'), 1);
    await withState(season, path.join(kva, 'Sandbox.kva'), 1, 'UPDATE World SET SandBox = -1;');
    await withState(season, path.join(kva, 'Spring.kva'), 6);
    await withState(season, path.join(kva, 'Playoffs.kva'), 10);
    await withState(season, path.join(kva, 'Finalize.kva'), 7, 'UPDATE World SET SpringTraining = -1;');
    // The season over as the program leaves it: a final won 4-0, its last
    // three games cancelled unplayed.
    const final = [1, 2, 3, 4].map((n) => `INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay,
      GameType, Completed, HomeScore, VisScore) SELECT MAX(GamesID) + 1, ${n % 2 ? 1 : 2}, ${n % 2 ? 2 : 1}, 10, ${n},
      5, -1, ${n % 2 ? 5 : 2}, ${n % 2 ? 3 : 4} FROM Games;`).join('') + [5, 6, 7].map((n) => `INSERT INTO Games
      (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed) SELECT MAX(GamesID) + 1, 1, 2, 10,
      ${n}, -1, 0 FROM Games;`).join('');
    await withState(season, path.join(kva, 'Over.kva'), 99, 'DELETE FROM Games WHERE Completed = 0;' + final);
    if (process.env.CORVANE_HOME_TIMING === '1') {
      // Played to the last days of the season, so that it is still the regular season.
      buildFixture(home, path.join(kva, 'Thirty.kva'), ['--state', '8', '--teams', '30', '--through', '9/26']);
    }
  });
});

after(async () => {
  if (session) await session.stop();
});

const actionIds = ['ActionDraft', 'ActionInitialUpload', 'INITIAL_PROFILE', 'ActionImportPlayers',
  'ActionExpansionFinalize', 'AMMY_PROFILE', 'COMMISH_UPLOAD', 'ActionFree', 'FA_PROFILE', 'ActionSpring',
  'SubmitMP2', 'ActionFinalize', 'ActionTodaysGames', 'ActionAutoTest', 'ActionSaveTemplate', 'UploadAssn',
  'DownloadAssn', 'Playoffs', 'WorldSeries', 'EndSeason', 'MyMiscReports'];

async function panelActions(page) {
  return page.locator('#StatusDiv').evaluate((el, ids) =>
    [...el.querySelectorAll('[id]')].map((e) => e.id).filter((id) => ids.includes(id)), actionIds);
}

async function panes(page) {
  return page.evaluate(() => ['BatLeaders_Content', 'PitLeaders_Content', 'MyTeam_Stats']
    .map((id) => (document.getElementById(id) || {innerHTML: ''}).innerHTML));
}

test('home page, leader panes, standings and injuries', {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('home');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);

  // The regular season: the status panel, the user's club, the panes.
  await openAssociation(page, 'Season.kva');
  const status = page.locator('#StatusDiv');
  await status.filter({hasText: /Today is \w+day, April 2\d, 2019/}).waitFor();
  // Today's games lead to the schedule page; unattended play is there.
  assert.deepEqual(await panelActions(page), ['ActionTodaysGames', 'ActionAutoTest']);
  await page.locator('#BatLeaders_Content .StatLeaderHeader').waitFor();
  await page.locator('#PitLeaders_Content .StatLeaderHeader').waitFor();
  await page.locator('#MyTeam_Stats .StatLeaderHeader').waitFor();
  assert.match(await page.locator('#recordCell').innerText(), /\(\d+-\d+\)\s+\d+(st|nd|rd|th) place/);
  const logo = await page.locator('#logoCell div').evaluate((d) => getComputedStyle(d).backgroundImage);
  assert.match(logo, /teamlogo1\.svg/);
  await page.locator('#KVSN_Content').filter({hasText: 'Harbor sluggers power past the Prairie'}).waitFor();
  assert.ok((await page.locator('#MyTeamTitle').innerText()).length > 0);
  // The club's name links to its team page.
  assert.equal(await page.locator('#MyTeamTitle [TeamLink]').count(), 1);
  await shot(page, 'state-8');

  // The panes change on their timers (5 to 15 s each)...
  const first = await panes(page);
  await page.waitForFunction((before) => ['BatLeaders_Content', 'PitLeaders_Content', 'MyTeam_Stats']
    .some((id, i) => document.getElementById(id).innerHTML !== before[i]), first, {timeout: 20000});
  await shot(page, 'panes-changed');
  // ...and not while a window is open (the backup key's question, refused).
  await page.keyboard.press('Control+F9');
  const message = page.locator('.cv-window #Message');
  await message.filter({hasText: 'SAVE A BACKUP copy'}).waitFor();
  const frozen = await panes(page);
  await page.waitForTimeout(16000);
  assert.deepEqual(await panes(page), frozen);
  await shot(page, 'window-open');
  // The question takes its own keys only: the hot keys pressed again over
  // it ask nothing more, and its N answers it (the keys are taken in order).
  await page.keyboard.press('Control+F9');
  await page.keyboard.press('F11');
  await page.keyboard.press('n');
  await page.locator('.cv-window').waitFor({state: 'detached', timeout: 5000}).catch(async () => {
    assert.fail('a window is left over the question: ' + (await page.locator('.cv-window').last().innerText()));
  });

  // The standings: two leagues of two divisions.
  await page.click('#Standings');
  await page.locator('#League2Div2').waitFor();
  for (const id of ['League1Div1', 'League1Div2', 'League2Div1', 'League2Div2']) {
    const rows = await page.locator('#' + id + ' tr').evaluateAll((trs) =>
      trs.map((tr) => [...tr.cells].map((c) => c.innerText.trim())));
    assert.deepEqual(rows[0], ['Team', 'W', 'L', 'PCT', 'GB', 'RS', 'RA', 'In Division', 'Last 10', 'Streak']);
    assert.equal(rows.length, 5, id);
    assert.equal(rows[1][4], '-');
    for (const r of rows.slice(1)) {
      assert.match(r[3], /^(\.\d{3}|1\.000)$/, id);
      assert.match(r[4], /^(-|\d*\.\d)$/, id);
      assert.match(r[8], /^\d+-\d+$/, id);
      assert.match(r[9], /^\((W|L)\d+\)$/, id);
    }
  }
  // No wild card in a format of four division winners; every club links to its team page.
  assert.equal(await page.locator('#StandingsContainer', {hasText: 'Wild Card'}).count(), 0);
  assert.equal(await page.locator('#StandingsContainer [TeamLink]').count(), 16);
  // The league's name shows as typed, never as markup.
  assert.equal(await page.locator('#StandingsContainer #x').count(), 0);
  assert.ok((await page.locator('#StandingsContainer').innerText()).includes(markupLeague));
  assert.match(await page.locator('#DateCap1').innerText(), /2019/);
  // The columns line up from division to division.
  const edges = await page.locator('#StandingsContainer table').evaluateAll((tables) =>
    tables.map((t) => [...t.rows[0].cells].map((c) => Math.round(c.getBoundingClientRect().left))));
  for (const e of edges.slice(1)) assert.deepEqual(e, edges[0]);
  await shot(page, 'standings');

  // The league's injuries.
  await page.click('#Injuries');
  await page.locator('#tranData').filter({hasText: 'Players on Disabled List'}).waitFor();
  assert.ok(await page.locator('#tranData tr').count() >= 3);
  await shot(page, 'injuries');

  // The other states of the season cycle.
  const states = [
    ['Draft.kva', 'state-1', 'This association is ready for the draft.', ['ActionDraft']],
    ['Sandbox.kva', 'state-1-sandbox', 'This association is in sandbox mode.', ['ActionDraft', 'ActionImportPlayers']],
    ['Spring.kva', 'state-6', 'Teams are ready to begin Spring Training.', ['ActionSpring']],
    ['Playoffs.kva', 'state-10', 'Playoff Time!', []],
    ['Over.kva', 'state-99', 'The Season is over.', ['EndSeason', 'ActionAutoTest']],
  ];
  for (const [file, name, text, actions] of states) {
    await openAssociation(page, file);
    await status.filter({hasText: text}).waitFor();
    const links = name === 'state-10' ? [...actions, 'Playoffs'] : actions;
    assert.deepEqual(await panelActions(page), links, name);
    if (!links.length) assert.equal(await page.locator('#StatusDiv').filter({hasText: 'Click here'}).count(), 0, name);
    if (name === 'state-99') await status.filter({hasText: 'Congratulations to the world champions:'}).waitFor();
    if (name === 'state-10' || name === 'state-99') {
      // The season just played stays until the next one begins: the club,
      // the league's leaders and the latest headlines.
      for (const pane of ['#BatLeaders_Content', '#PitLeaders_Content', '#MyTeam_Stats']) {
        await page.locator(pane + ' .StatLeaderHeader').waitFor();
      }
      assert.match(await page.locator('#recordCell').innerText(), /\(\d+-\d+\)\s+\d+(st|nd|rd|th) place/, name);
      await page.locator('#KVSN_Content').filter({hasText: 'Harbor sluggers power past the Prairie'}).waitFor();
      assert.equal(await page.locator('.home-placeholder').count(), 0, name);
    } else {
      // Before the season the leader panes stay as the template has them.
      assert.equal(await page.locator('#BatLeaders_Content .StatLeaderHeader').count(), 0);
      await page.locator('#BatLeaders_Content').filter({hasText: 'during the regular season'}).waitFor();
    }
    await shot(page, name);
    if (name === 'state-1-sandbox') {
      // Its link opens the real-player import window.
      await page.click('#ActionImportPlayers');
      const importer = page.locator('.cv-window', {has: page.locator('#grdPlayers')});
      await importer.waitFor();
      // Without the historical database the window says so first.
      const databank = await fs.access(path.join(session.home, 'lahmankv.mdb')).then(() => true, () => false);
      if (!databank) await answerMessage(page, /The historical database is not there/, '#OKSelect');
      await shot(page, 'state-1-sandbox-import');
      await importer.locator('#cmdClose').click();
      await importer.waitFor({state: 'detached'});
    }
  }

  // Finalized rosters move on by themselves: the computer clubs' roster
  // pass, then spring training on the same page.
  await openAssociation(page, 'Finalize.kva');
  await status.filter({hasText: 'Teams are making pre-season roster moves.'}).waitFor();
  assert.deepEqual(await panelActions(page), ['ActionFinalize']);
  await shot(page, 'state-7');
  await page.click('#ActionFinalize');
  // The league may grow here; this one keeps its size.
  await answerMessage(page, /Would you like to expand the association at this time\?/, '#NoSelect');
  await status.filter({hasText: 'Teams are ready to begin Spring Training.'}).waitFor({timeout: 60000});
  assert.deepEqual(await panelActions(page), ['ActionSpring']);
  await shot(page, 'state-7-finalized');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

// Times in the page, without the test's own polling, from a click on the
// selector to the moment the element of the id holds text matching the
// pattern and every one of the other selectors is there.
async function clickToFilled(page, selector, id, pattern, selectors = []) {
  await page.evaluate(([id, source, selectors]) => {
    window.filledMs = undefined;
    const pattern = new RegExp(source);
    let start = 0;
    const ready = () => {
      const el = document.getElementById(id);
      return el && pattern.test(el.textContent) && selectors.every((s) => document.querySelector(s));
    };
    document.addEventListener('click', () => { start = performance.now(); }, {capture: true, once: true});
    const watch = new MutationObserver(() => {
      if (start && ready()) {
        watch.disconnect();
        window.filledMs = performance.now() - start;
      }
    });
    watch.observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
  }, [id, pattern.source, selectors]);
  await page.click(selector);
  await page.waitForFunction(() => window.filledMs !== undefined);
  return page.evaluate(() => window.filledMs);
}

// The timed association open in a browser page of its own.
async function openThirty() {
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  await page.goto(session.app.url);
  await openAssociation(page, 'Thirty.kva');
  return {context, page};
}

// The middle of the sorted times, and their ends.
function spread(times) {
  const t = [...times].sort((a, b) => a - b);
  const mid = t.length / 2;
  const median = t.length % 2 ? t[Math.floor(mid)] : (t[mid - 1] + t[mid]) / 2;
  return {median: Math.round(median), min: Math.round(t[0]), max: Math.round(t[t.length - 1])};
}

test('home page of 30 clubs after a season: click to filled page', {skip: (!fixtureTool ||
    process.env.CORVANE_HOME_TIMING !== '1') && 'set CORVANE_HOME_TIMING=1'}, async () => {
  const {context, page} = await openThirty();
  const times = [];
  for (let i = 0; i < 20; ++i) {
    await page.click('#Standings');
    await page.locator('#League2Div3').waitFor();
    // The panel and both league leader panes filled.
    times.push(await clickToFilled(page, '#MainMenu', 'StatusDiv', /Today is/,
      ['#BatLeaders_Content .StatLeaderHeader', '#PitLeaders_Content .StatLeaderHeader']));
  }
  const home = spread(times);
  console.log(JSON.stringify({home_page_ms: home}));
  assert.ok(home.median < 300, 'median ' + home.median + ' ms');
  await context.close();
});

// The injuries page waits a second under its busy message before it fills
// (as its page is meant to); what it does beside that pause is timed.
test('injuries page of 30 clubs after a season: click to filled page', {skip: (!fixtureTool ||
    process.env.CORVANE_HOME_TIMING !== '1') && 'set CORVANE_HOME_TIMING=1'}, async () => {
  const pauseMs = 1000;
  const {context, page} = await openThirty();
  const times = [];
  for (let i = 0; i < 7; ++i) {
    times.push(await clickToFilled(page, '#Injuries', 'tranData',
      /Players on Disabled List|Active Injured Players|No Injuries/) - pauseMs);
    await page.click('#MainMenu');
    await page.locator('#StatusDiv').filter({hasText: /Today is/}).waitFor();
  }
  const injuries = spread(times);
  console.log(JSON.stringify({injuries_page_ms_beside_its_pause: injuries}));
  assert.ok(injuries.median < 300, 'median ' + injuries.median + ' ms beside the pause');
  await context.close();
});

test('disabled-list prompt: stays until a choice, which sets the length', async () => {
  const shot = screenshots('dl_prompt');
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-dl-'));
  const host = await startProgram(process.env.CORVANE_DL_PROMPT_HOST, ['--app', process.env.CORVANE_APP_DIR,
    '--home', home, '--page', path.resolve('pages/dl_prompt_page.html'), '--port', '0']);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({viewport: {width: 1024, height: 768}});
    const problems = watchProblems(page);
    await page.goto(host.url);
    for (const [button, answer] of [['#Days60', 'answer 60'], ['#Days15', 'answer 15'], ['#Cancel', 'answer -1']]) {
      await page.click('#Ask');
      const prompt = page.locator('.cv-window', {has: page.locator('#Days15')});
      await prompt.waitFor();
      await prompt.locator('#Player').filter({hasText: 'Dave Shirley'}).waitFor();
      if (answer === 'answer 60') {
        assert.match(await prompt.innerText(), /Select Disabled List Duration/);
        await shot(page, 'prompt');
        // A click beside the choices leaves it open.
        await prompt.locator('.dl-question').click({position: {x: 5, y: 5}});
        await page.waitForTimeout(300);
        assert.ok(await prompt.isVisible());
      }
      await prompt.locator(button).click();
      await prompt.waitFor({state: 'detached'});
      await page.locator('#Told').filter({hasText: answer}).waitFor();
    }
    await shot(page, 'answered');
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  } finally {
    await browser.close();
    await host.stop();
    await fs.rm(home, {recursive: true, force: true});
  }
});
