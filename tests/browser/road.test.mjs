// The whole road of a new user with a club of his own, on the real program
// and a seed of its own (CORVANE_ROAD_SEED, 1 unless set): New Game, Classic,
// 30 clubs, the user's club taken (renamed with markup, an ampersand and
// quotes), the initial draft with one pick by hand and the rest by computer
// picks, spring training, a day, a week, a managed live game auto-completed,
// the team page and the roster editor's Auto Lineups, a month, a man of
// his released from his player window so that the club is one short, the
// roster editor the program sends him to before the rest of the season
// (filled with its own commands and closed), the rest of the season, the
// post-season, the home page's way on to the recap, the player window of his
// hitter with the most at-bats (the season's hands, Splits, Season Graph and
// Game Log counted against the plays archived before the play-offs), the
// recap and the rollover into the amateur draft, Exit, and Quick Load in the
// program started again.
//
// Every message window that comes up is answered as a user would
// (messages.mjs) and must close at once; every road the program sends the
// club down is followed (roads.mjs); every click must be answered by
// something the user sees within a bound; a screenshot is saved of every
// step and message under build/screenshots/road-seed<N>/.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import {answerMessages} from './messages.mjs';
import {followRoads} from './roads.mjs';
import {programArgs, screenshots, startProgram, startWithHome, watchProblems} from './harness.mjs';
import {rows, sql} from './season_files.mjs';

const seed = Number(process.env.CORVANE_ROAD_SEED || 1);
const CLUB = '<b>Sox</b> & "Co"';
// A click is answered by something on the page (or a message) within
// this, a page of thirty clubs drawn on a busy machine included; a message
// window closes within the second bound.
const ANSWER_MS = 5000;
const CLOSE_MS = 2000;
// Long work ends within this.
const WORK_MS = 240000;
// The user's answers to the questions of the road.
const ANSWERS = [
  [/Are you sure you want to sign/, 'Yes'],
  [/Are you sure you want to quick draft/, 'Yes'],
  [/Are you sure you want to end the season/, 'Yes'],
  [/Are you sure you want to quit/, 'Yes'],
  [/Are you sure you want to release/, 'Yes'],
  [/Would you like to stop the simulation/, 'No'],
];

let session;
let again = null;

before(async () => {
  session = await startWithHome(null, [], {seed});
});

after(async () => {
  if (again) await again.stop();
  if (session) await session.stop();
});

test(`the whole road with the user's own club (seed ${seed})`, {timeout: 600000}, async () => {
  const shot = screenshots('road-seed' + seed);
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  const messages = answerMessages(page, {rules: ANSWERS, marked: [CLUB], closeWithinMs: CLOSE_MS, shot});
  const roads = followRoads(page, messages, {shot});
  const times = [];
  // What the road found wrong where it could go on: reported at its end.
  const found = [];
  const expect = (ok, what) => { if (!ok) found.push(what); };
  try {
    await walk();
  } finally {
    await roads.stop();
    await messages.stop();
    if (found.length) console.log('found on the road: ' + JSON.stringify(found));
  }
  console.log(`road (seed ${seed}) step times in ms: ` + JSON.stringify(Object.fromEntries(times)));
  assert.deepEqual(found, []);
  assert.deepEqual(messages.problems, []);
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();

  async function walk() {
    async function step(name, work) {
      const started = Date.now();
      try {
        await work();
      } catch (err) {
        await shot(page, name + '-failed').catch(() => {});
        err.message = `step "${name}" (seed ${seed}): ${err.message}`;
        throw err;
      }
      times.push([name, Date.now() - started]);
      await shot(page, name);
    }

    // A click the page answers within ANSWER_MS: with what `shown` waits
    // for, or with a message.
    async function click(target, shown) {
      const count = messages.seen.length;
      await target.click();
      try {
        await Promise.any([shown(ANSWER_MS), messages.waitForMessage(count, ANSWER_MS)]);
      } catch {
        throw new Error(`no answer within ${ANSWER_MS} ms to a click on ${target}`);
      }
    }
    const visible = (locator) => (timeout) => locator.first().waitFor({timeout});
    const hidden = (locator) => (timeout) => locator.waitFor({state: 'hidden', timeout});
    // For a click whose only answer is a message.
    const noPage = (timeout) => new Promise((resolve, reject) => setTimeout(reject, timeout));
    const status = page.locator('#StatusDiv');

    // A run of the schedule page: the page answers with Stop, the next day
    // or a window within ANSWER_MS, and lists the next day's games once the
    // run is over; a road the program sends the club down on the way is
    // followed.
    const run = (command) => roads.playDays(command, {answerMs: ANSWER_MS});

    await page.goto(session.app.url);
    await page.locator('#Welcome').filter({hasText: 'Welcome to Corvane'}).waitFor();
    await shot(page, 'title');

    await step('classic-options', async () => {
      await click(page.locator('#new'), visible(page.locator('.cv-window #optAssn0')));
      const options = page.locator('.cv-window', {has: page.locator('#optAssn0')});
      await page.waitForFunction(() => document.querySelector('.cv-window #optAssn4')?.checked);
      await click(options.locator('#cap0'), visible(options.locator('#lblHelp', {hasText: 'Corvane Classic -'})));
    });

    await step('finances', async () => {
      await click(page.locator('.cv-window #cmdOK'), visible(page.locator('#Step1')));
      await page.locator('[name=playModes][Mode="1"]').click();
    });

    await step('thirty-clubs', async () => {
      await click(page.locator('#WizNext'), visible(page.locator('#Step3')));
      await page.locator('[name=Format]', {hasText: '2 Leagues, 30 Teams, 6 Divisions (Like MLB)'}).click();
    });

    await step('names-and-regions', async () => {
      await click(page.locator('#WizNext'), visible(page.locator('#Step4')));
      assert.equal(await page.locator('#TeamRegion').count(), 30);
      const minimum = page.locator('.cv-window', {has: page.locator('#MinFPs')});
      await click(page.locator('#randomTeams'), visible(minimum));
      await minimum.locator('#MinFPs').first().click();
      await minimum.waitFor({state: 'detached'});
      await page.locator('#TeamRegion').first().filter({hasNotText: 'Click Here'}).waitFor();
      // The first club, the user's, gets a name with markup, an ampersand and quotes.
      const box = page.locator('#InputControl');
      await click(page.locator('#TeamName').first(), visible(box));
      await box.fill(CLUB);
      await page.keyboard.press('Enter');
      await box.waitFor({state: 'hidden'});
      assert.equal(await page.locator('#TeamName').first().textContent(), CLUB);
    });

    await step('owners', async () => {
      await click(page.locator('#WizNext'), visible(page.locator('#Step5')));
      await page.locator('#Step5').filter({hasText: CLUB}).waitFor();
      await click(page.locator('#Owner').first(), visible(page.locator('#Owner').first().filter({hasText: 'HUM'})));
    });

    await step('built', async () => {
      const custom = page.locator('.cv-window', {has: page.locator('#cmbNumPlayers')});
      await click(page.locator('#WizNext'), visible(custom));
      await click(custom.locator('#Command1'), visible(page.locator('#CreateDetail, #CurAssn1')));
      await status.filter({hasText: 'This association is ready for the draft.'}).waitFor({timeout: WORK_MS});
    });

    const view = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
    const summary = page.locator('#DraftPickSummary');
    const controls = page.locator('#DraftControls');
    await step('draft-pick-by-hand', async () => {
      await click(page.locator('#ActionDraft'), visible(summary.filter({hasText: 'ready to start the Initial draft'})));
      await click(page.locator('#StartDraft'), visible(summary.locator('.PickLine').or(view)));
      await view.locator('#FrontCaption').filter({hasText: '(Round:1)'}).waitFor({timeout: WORK_MS});
      assert.ok((await view.innerText()).includes(CLUB), 'the pick view is the user\'s club\'s');
      const row = view.locator('#BatBody tr[PlayerID]').first();
      const contract = view.locator('#SignControls #SignYears');
      await click(row, visible(contract));
      await contract.first().click();
      const count = messages.seen.length;
      await view.locator('#OKSelect').click();
      assert.match((await messages.waitForMessage(count, ANSWER_MS)).text, /Are you sure you want to sign/);
      await view.waitFor({state: 'detached'});
      await summary.locator('.PickLine[HumanPick]').first().waitFor();
      await controls.waitFor({state: 'visible', timeout: WORK_MS});
    });

    await step('draft-computer-picks', async () => {
      await click(page.locator('#NextRound'), visible(view));
      const auto = page.locator('.cv-window', {has: page.locator('#Philosophy')});
      await click(view.locator('#CompPick'), visible(auto));
      // The window offers the next round first; the user hands over the rest of the draft.
      await auto.locator('#StopRound').selectOption('99');
      await click(auto.locator('#AutoOK'), hidden(auto));
      await controls.waitFor({state: 'visible', timeout: WORK_MS});
      // No pause between the rounds after this; the computer picks for the user.
      await click(page.locator('#NoPause'), noPage);
      await status.filter({hasText: 'Teams are ready to begin Spring Training.'}).waitFor({timeout: WORK_MS});
      assert.ok(messages.seen.some((m) => /quick draft/.test(m.text)), 'Quick Draft was asked');
    });

    await step('spring-training', async () => {
      await click(page.locator('#ActionSpring'), visible(page.locator('#CorvaneBusy:visible').or(status.filter({hasText: /Today is/}))));
      await status.filter({hasText: /Today is/}).waitFor({timeout: WORK_MS});
      // The menu bar offers the season's pages at once.
      for (const id of ['Schedule', 'Standings', 'Injuries']) {
        expect(!(await page.locator(`#${id}[disabled="1"]`).count()), id + ' is greyed out after spring training');
      }
    });

    await step('schedule', async () => {
      await click(page.locator('#StatusDiv #ActionTodaysGames'), visible(page.locator('#TodaysGames .schedGame')));
      await page.locator('#InsertMenu #SimWeek').waitFor();
    });

    await step('a-day', () => run('AutoPlay'));
    await step('a-week', () => run('SimWeek'));

    await step('managed-game', async () => {
      // The user's next game: days are played until there is one.
      const manage = page.locator('#TodaysGames [Manage="1"]');
      for (let day = 0; day < 5 && !(await manage.count()); ++day) await run('AutoPlay');
      const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
      await click(manage.first(), visible(pregame));
      await shot(page, 'pregame');
      await click(pregame.locator('#OKSelect'), hidden(pregame));
      await page.locator('#keyMessage').filter({hasText: /\S/}).waitFor({timeout: WORK_MS});
      await shot(page, 'first-pitch');
      const auto = page.locator('.cv-window', {has: page.locator('#cmbPlayUntil')});
      await click(page.locator('#Auto'), visible(auto));
      await auto.locator('#cmbPlayUntil').selectOption({label: 'End of game'});
      await click(auto.locator('#cmdOK'), visible(page.locator('#TodaysGames').or(page.locator('#keyMessage'))));
      await page.locator('#TodaysGames table.schedGame').filter({hasText: 'Final'}).first().waitFor({timeout: WORK_MS});
    });

    await step('team-page', async () => {
      await click(page.locator('#MainMenu'), visible(status.filter({hasText: /Today is/})));
      await click(page.locator('#MyTeam'), visible(page.locator('#SectionInfo')));
      assert.ok((await page.locator('#TeamTitle').innerText()).endsWith(' ' + CLUB), 'the user\'s club\'s page');
    });

    await step('auto-lineups', async () => {
      await click(page.locator('#ModRoster'), visible(page.locator('#ModAll')));
      await page.locator('#VsL1[PlayerID]:not([PlayerID="-1"])').waitFor();
      const prompt = page.locator('.cv-window', {has: page.locator('#Both')});
      await click(page.locator('#mod_AutoLineup'), visible(prompt));
      await shot(page, 'lineup-prompt');
      await prompt.locator('#Both').click();
      await prompt.waitFor({state: 'detached', timeout: CLOSE_MS});
      await page.locator('#VsR1[PlayerID]:not([PlayerID="-1"])').waitFor();
      // The closing click chose nothing on the editor beneath it.
      expect(!(await page.locator('#ModAll [SelectState="1"]').count()), 'the prompt\'s closing click selected a slot');
      await click(page.locator('#mod_Close'), hidden(page.locator('#ModAll')));
    });

    await step('a-month', async () => {
      await click(page.locator('#Schedule'), visible(page.locator('#InsertMenu #SimMonth')));
      await page.locator('#TodaysGames .schedHeader').waitFor();
      await run('SimMonth');
    });

    await step('one-short', async () => {
      // A bench hitter of his released from his player window: the club is
      // one short of the organisation's size.
      await click(page.locator('#MainMenu'), visible(status.filter({hasText: /Today is/})));
      await click(page.locator('#MyTeam'), visible(page.locator('#SectionInfo')));
      await page.locator('#TeamRoster [PlayerLink]').first().waitFor();
      const id = await page.locator('#TeamRoster tr').evaluateAll((rows) => rows
        .filter((r) => r.cells.length > 1 && r.cells[1].innerText.trim() !== 'P' && r.querySelector('[PlayerLink]'))
        .map((r) => r.querySelector('[PlayerLink]').getAttribute('PlayerID')).pop());
      assert.ok(id, 'team page: no hitter on the major league roster');
      const man = page.locator(`#TeamRoster [PlayerLink][PlayerID="${id}"]`).first();
      const name = (await man.innerText()).trim();
      const card = page.locator('.cv-window', {has: page.locator('#PlayerName1')});
      await click(man, visible(card));
      const count = messages.seen.length;
      await card.locator('#releasePlayer').click();
      const asked = await messages.waitForMessage(count, ANSWER_MS);
      assert.match(asked.text, new RegExp('Are you sure you want to release ' + name), asked.text);
      await card.waitFor({state: 'detached', timeout: ANSWER_MS});
      await page.locator(`#TeamRoster [PlayerLink][PlayerID="${id}"]`).waitFor({state: 'detached', timeout: ANSWER_MS});
    });

    await step('rest-of-season', async () => {
      await click(page.locator('#Schedule'), visible(page.locator('#InsertMenu #SimSeason')));
      await page.locator('#TodaysGames .schedHeader').waitFor();
      const roadsTaken = await run('SimSeason');
      // The check before the first game sent him to the roster editor,
      // which he filled and closed before the season went on.
      const short = roadsTaken.find((r) => r.road === 'roster editor' &&
        /must have exactly \d+ .*\(Currently there are \d+\.\) You will now be taken to the modify roster page\./
          .test(r.said));
      assert.ok(short, 'the club one short was not sent to the roster editor: ' + JSON.stringify(roadsTaken));
      assert.ok(short.done.some((d) => d.startsWith('signed ')), 'no free agent signed in the editor');
      await page.locator('#TodaysGames .postBanner').first().waitFor({timeout: ANSWER_MS});
    });

    await step('post-season', async () => {
      const champion = () => messages.seen.some((m) => /World Champions!/.test(m.text));
      for (let round = 0; round < 6 && !champion(); ++round) await run('SimSeason');
      assert.ok(champion(), 'the champion was announced');
    });

    await step('home-after-the-world-series', async () => {
      await click(page.locator('#MainMenu'), visible(page.locator('#CurAssn1')));
      await status.filter({hasText: 'The Season is over.'}).waitFor({timeout: ANSWER_MS}).catch(async () => {
        throw new Error('the home page shows no way on after the World Series: "' + (await status.innerText()) + '"');
      });
      await page.locator('#StatusDiv #EndSeason').waitFor();
    });

    await step('player-after-the-play-offs', async () => {
      // The regular season's plays went to the history file before the
      // first play-off game: the player window of the club's hitter with the
      // most at-bats reads them there, for his season's hands, his Splits,
      // his Season Graph and his Game Log.
      const kva = path.join(session.home, 'kva');
      const file = path.join(kva, fs.readdirSync(kva).find((f) => /\.kva$/i.test(f)));
      const history = file.replace(/\.kva$/i, '.kvx');
      const year = Number(sql(file, 'SELECT CurrentYear FROM World'));
      const club = sql(file, 'SELECT TeamID FROM Team WHERE HumanOwned <> 0');
      const id = sql(file, `SELECT p.PlayerID FROM Player p JOIN TeamPlayer t ON t.PlayerID = p.PlayerID AND
        t.TeamID = ${club} WHERE p.PlayLevel = 2 AND p.PrimaryPos <> 1 ORDER BY p.B_AB DESC LIMIT 1`);
      assert.equal(sql(file, `SELECT COUNT(*) FROM Outcomes2 o JOIN Games g ON g.GamesID = o.GamesID
        WHERE g.GameType = 0`), '0', 'regular-season plays left in the association');
      const hands = Object.fromEntries(rows(history, `SELECT PitcherHand, SUM(EventType IN (1, 2) AND SAC = 0),
        SUM(EventType = 1) FROM Outcomes_History WHERE BatterID = ${id} AND YearNumber = ${year} AND PlayLevel = 2
        GROUP BY PitcherHand`).map(([hand, ab, h]) => [hand, [Number(ab), Number(h)]]));
      const rate = ([ab, h] = [0, 0]) => (ab > 0 ? h / ab : 0).toFixed(3).replace(/^0/, '');
      // The games he batted in, at each level: the graph's are the majors',
      // the game log's all of them.
      const gamesAt = (level) => new Set([...rows(history, `SELECT DISTINCT GamesID || '/' || PlayLevel FROM
        Outcomes_History WHERE BatterID = ${id} AND YearNumber = ${year} AND ${level}`),
      ...rows(file, `SELECT DISTINCT GamesID || '/' || PlayLevel FROM Outcomes2 WHERE BatterID = ${id}
        AND ${level}`)].map((r) => r[0]));
      const games = gamesAt('PlayLevel = 2');
      const logGames = gamesAt('1');
      const played = Number(sql(file, `SELECT COUNT(*) FROM Games WHERE GameType > 0 AND (HomeTeamID = ${club}
        OR VisTeamID = ${club})`)) > 0;
      console.log(`road (seed ${seed}): player ${id}, ${games.size} games, club ${played ? 'in' : 'out of'} the play-offs`);
      assert.ok(games.size >= 100, 'a regular of the club');

      await click(page.locator('#MyTeam'), visible(page.locator('#SectionInfo')));
      const man = page.locator(`#TeamRoster [PlayerLink][PlayerID="${id}"]`).first();
      const card = page.locator('.cv-window', {has: page.locator('#PlayerName1')});
      await click(man, visible(card));
      await card.locator('#B_VSL2').filter({hasText: /\d/}).waitFor();
      expect(await card.locator('#B_VSL2').innerText() === rate(hands['1']), 'vs L after the play-offs');
      expect(await card.locator('#B_VSR2').innerText() === rate(hands['2']), 'vs R after the play-offs');
      await shot(page, 'player-this-season');

      await card.locator('#S6').click();
      const splits = card.locator('#Splits');
      await splits.filter({hasText: 'Career Major League Splits'}).waitFor({timeout: ANSWER_MS});
      expect((await splits.innerText()).includes('Season Major League Splits'), 'the season\'s splits');
      const season = splits.locator('table').first();
      const atBats = async (label) => {
        const row = season.locator('tr', {hasText: label}).first();
        return (await row.count()) ? Number(await row.locator('td').nth(1).innerText()) : 0;
      };
      expect(await atBats('vs. Left') === (hands['1'] || [0])[0], 'vs. Left at-bats in the splits');
      expect(await atBats('vs. Right') === (hands['2'] || [0])[0], 'vs. Right at-bats in the splits');
      expect(await season.locator('tr', {hasText: 'Home'}).count() > 0, 'a Home row');
      await shot(page, 'player-splits');

      await card.locator('#Trend').click();
      const graph = page.locator('.cv-window', {has: page.locator('#GraphCaption')});
      await graph.locator('#GraphCaption').filter({hasText: 'Season Performance Analysis'}).waitFor({timeout: WORK_MS});
      expect(await graph.locator('circle.GraphPoint').count() === games.size, 'a point for each game he batted in');
      await shot(page, 'player-season-graph');
      await graph.locator('#Command1').click();
      await graph.waitFor({state: 'detached'});

      await card.locator('#GameLog').click();
      const log = page.locator('.cv-window', {has: page.locator('#CloseLog')}).last();
      await log.locator('#GameLog table tr').nth(1).waitFor({timeout: WORK_MS});
      const logged = await log.locator('#GameLog table tr').evaluateAll((trs) =>
        trs.filter((tr) => tr.cells.length > 1 && tr.cells[0].innerText.trim() !== 'Date').length);
      expect(logged === logGames.size, `the game log's ${logged} games, not ${logGames.size}`);
      await shot(page, 'player-game-log');
      await log.locator('#CloseLog').click();
      await log.waitFor({state: 'detached'});
      await card.locator('#pdClose').click();
      await card.waitFor({state: 'detached'});
      await click(page.locator('#MainMenu'), visible(page.locator('#StatusDiv #EndSeason')));
    });

    await step('recap', async () => {
      await click(page.locator('#StatusDiv #EndSeason'), visible(page.locator('#MNUEndSeason')));
      await page.locator('#MNUEndSeason').waitFor();
      assert.match(await page.locator('#SeasonTitle').innerText(), /season is over\./);
      assert.notEqual((await page.locator('#Champion').innerText()).trim(), '');
    });

    await step('rollover', async () => {
      await click(page.locator('#MNUEndSeason'), visible(page.locator('#CorvaneBusy:visible').or(status)));
      // The rollover's pop-ups (records broken, Hall of Fame, retirements)
      // each wait for their OK, as a user reads them (roads.mjs).
      await status.filter({hasText: 'Click here to start the Amateur draft.'}).waitFor({timeout: WORK_MS})
        .catch(() => { throw new Error('home page: the rollover did not end within ' + WORK_MS + ' ms'); });
    });

    await step('exit', async () => {
      await click(page.locator('#Opening'), visible(page.locator('#Welcome')));
      assert.match(await page.locator('#Welcome').innerText(), /Your Quick Load Association is The Corvane Association\./);
      await click(page.locator('#exit'), noPage);
      const ended = await Promise.race([session.app.exited,
        new Promise((resolve) => setTimeout(() => resolve({code: 'still running'}), 10000))]);
      assert.deepEqual(ended, {code: 0, signal: null}, session.app.output().slice(-2000));
      // The page says the program has ended, and does not wait for it.
      const said = await page.locator('#cv-status').filter({hasText: /ended|closed|quit/i}).waitFor({timeout: 5000})
        .then(() => '', async () => await page.locator('#cv-status').innerText().catch(() => ''));
      expect(!said, 'after Exit the page says "' + said + '"');
    });

    await step('quick-load', async () => {
      again = await startProgram(process.env.CORVANE_PROGRAM, programArgs(session.home, seed));
      await page.goto(again.url);
      await page.locator('#Welcome').filter({hasText: 'Your Quick Load Association is The Corvane Association'}).waitFor();
      await click(page.locator('#quick'), visible(page.locator('#CurAssn1')));
      await status.filter({hasText: 'Click here to start the Amateur draft.'}).waitFor();
    });
  }
});
