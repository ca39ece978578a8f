// The schedule page of the real program played on for two weeks with the
// user's club (home_fixture: 16 clubs, club 1 the user's, three weeks
// played) and injuries made frequent (the association's own engine settings
// with the injury rates raised), with "stop on injury" on, so that the run
// asks about the user's hurt players and tells of them: every message comes
// after its game is written (the injury is in the books when it shows) and
// closes at once when answered; clicks on the page while the run goes on
// find it alive; Stop ends the run after its day. The user's pitchers carry
// a first name with markup, an ampersand and quotes, shown as typed.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessages} from './messages.mjs';
import {followRoads} from './roads.mjs';
import {openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const FIRST = '<b>Bo</b> & "Jo\'s"';
// Injuries this many times as frequent as the shipped settings make them.
const INJURY_RATE = 10;
const ANSWER_MS = 1000;
let session;
let file;

function sql(db, query) {
  return execFileSync('sqlite3', ['-separator', '|', db, query]).toString().trim();
}
const quoted = (text) => "'" + text.replace(/'/g, "''") + "'";
// The last completed regular-season day, as a date.
function lastPlayed() {
  const [m, d] = sql(file, `SELECT GameMonth, GameDay FROM Games WHERE Completed <> 0 AND GameType = 0
    ORDER BY GameMonth DESC, GameDay DESC LIMIT 1`).split('|').map(Number);
  return new Date(Date.UTC(2019, m - 1, d));
}
const days = (from, to) => Math.round((to - from) / 86400000);

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    file = path.join(kva, 'Hurt.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', file, '--state', '8', '--through', '4/20'], {stdio: ['ignore', 'ignore', 'inherit']});
    const settings = await fs.readFile(path.join(process.env.CORVANE_APP_DIR, 'xml', 'corvane.xml'), 'utf8');
    // No career ends: their roster fix would stop the run before the Stop.
    const raised = settings.replace(/<INJURIES freq="[\d.]+" freqPitchers="[\d.]+">/,
      `<INJURIES freq="${INJURY_RATE}" freqPitchers="${INJURY_RATE}">`).replace(/CEI="\d+"/g, 'CEI="0"');
    assert.notEqual(raised, settings, 'the shipped injury rates are where the test looks for them');
    await fs.writeFile(path.join(kva, 'injuries.xml'), raised);
    sql(file, `UPDATE World SET XMLFile = 'injuries.xml';
      UPDATE Player SET FirstName = ${quoted(FIRST)} WHERE PrimaryPos = 1 AND PlayerID IN
        (SELECT PlayerID FROM TeamPlayer WHERE TeamID = 1)`);
    // The run asks whether to stop when one of the user's players is hurt.
    const user = await fs.readFile(path.join(process.env.CORVANE_APP_DIR, 'user.xml'), 'utf8');
    await fs.writeFile(path.join(home, 'user.xml'), user.replace('stopInjury="false"', 'stopInjury="true"'));
  });
});

after(async () => {
  if (session) await session.stop();
});

test('two weeks on the schedule page with the user\'s players hurt: messages after their games, a live page, Stop',
    {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000}, async (t) => {
  const shot = screenshots('schedule_injuries');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  const written = [];
  // An injury's message: is the injury in the books (read beside the
  // program) while the message is up?
  async function inTheBooks(message) {
    const m = /^(.+?) sustained an? (.+? injury)/.exec(message.text);
    if (!m) return;
    const rows = sql(file, `SELECT COUNT(*) FROM InjuryHistory h JOIN Player p ON p.PlayerID = h.PlayerID
      WHERE p.FirstName || ' ' || p.LastName = ${quoted(m[1])} AND h.InjuryText LIKE ${quoted(m[2] + '%')}`);
    written.push({text: message.text, written: Number(rows) > 0});
  }
  const messages = answerMessages(page, {rules: [[/Would you like to stop the simulation/, 'No']], marked: [FIRST],
    closeWithinMs: ANSWER_MS, shot, onMessage: inTheBooks});
  const roads = followRoads(page, messages, {shot});
  const pokes = [];
  try {
    await page.goto(session.app.url);
    await openAssociation(page, 'Hurt.kva');
    await page.click('#StatusDiv #ActionTodaysGames');
    await page.locator('#TodaysGames .schedGame').first().waitFor();
    await shot(page, 'today');
    await page.evaluate(() => {
      window.changes = 0;
      new MutationObserver(() => ++window.changes).observe(document.body,
        {subtree: true, childList: true, characterData: true, attributes: true});
    });
    const start = lastPlayed();
    const running = () => page.locator('#StopSim').isVisible();

    // A click on the page's date line while the run goes on: the page
    // moves on (a result, a date, a message) within ANSWER_MS.
    let tries = 0, covered = 0;
    async function poke() {
      const before = await page.evaluate(() => window.changes);
      const count = messages.seen.length;
      const clicked = Date.now();
      ++tries;
      if (!(await page.locator('#DateText').click({timeout: ANSWER_MS}).then(() => true, () => false))) {
        ++covered;
        return;
      }
      const moved = await Promise.any([
        page.waitForFunction((b) => window.changes > b, before, {timeout: ANSWER_MS}),
        messages.waitForMessage(count, ANSWER_MS),
      ]).then(() => true, () => false);
      pokes.push({ms: Date.now() - clicked, moved, running: await running()});
    }
    async function playOn(until) {
      while (!(await until())) {
        if (await running() && !(await page.locator('.cv-window #Message').count())) await poke();
        else if (!(await roads.follow())) await page.waitForTimeout(100);
      }
    }
    const runOver = async () => !(await running()) && !(await page.locator('.cv-window #Message').count()) &&
      (await page.locator('#TodaysGames .schedHeader').count()) > 0;

    // A week, then a month stopped once two weeks are played.
    await page.click('#InsertMenu #SimWeek');
    await page.locator('#StopSim').waitFor({timeout: ANSWER_MS});
    await shot(page, 'week-running');
    await playOn(runOver);
    await shot(page, 'week-done');
    assert.ok(days(start, lastPlayed()) >= 7, 'a week was played');

    await page.click('#InsertMenu #SimMonth');
    await page.locator('#StopSim').waitFor({timeout: ANSWER_MS});
    await playOn(async () => days(start, lastPlayed()) >= 14 || await runOver());
    assert.ok(await running(), 'the month still runs after two weeks');
    await shot(page, 'two-weeks');
    // A message may be up at the moment: Stop is clicked once it is
    // answered. A question that comes up as Stop is clicked is answered
    // first, and the run stops after it.
    const aborted = page.locator('.cv-window #Message', {hasText: 'Auto Play Aborted'});
    const covering = page.locator('.cv-window #Message', {hasNotText: 'Auto Play Aborted'});
    let count = messages.seen.length, stopped, dayOfStop;
    const abortSeen = (from) => messages.seen.slice(from).some((m) => /Auto Play Aborted/.test(m.text));
    // Under load every quiet moment may go to the next message until the
    // month is over: then no Stop could land, and the run ended by itself.
    let ended = false;
    for (;;) {
      // A click Playwright gave up on may still have landed: the run then
      // says so, and that is the Stop.
      if (abortSeen(count) || await aborted.count()) break;
      if (!(await running())) {
        ended = true;
        break;
      }
      await covering.waitFor({state: 'detached', timeout: 30000});
      count = messages.seen.length;
      // The next question may cover Stop first: the user waits for it to go.
      if (await page.locator('#StopSim').click({timeout: 2000}).then(() => true, () => false)) break;
    }
    if (ended) {
      await playOn(runOver);
      console.log('the month ended before a Stop could land: every quiet moment went to the next message');
      assert.ok(!abortSeen(0), 'no Stop was clicked, none answered');
    } else {
      stopped = Date.now();
      dayOfStop = lastPlayed();
      // Seen in the page itself: the watcher takes its time over each window.
      const outcome = await Promise.any([
        aborted.waitFor({timeout: ANSWER_MS}).then(() => 'aborted'),
        messages.waitForMessage(count, ANSWER_MS, /Auto Play Aborted/).then(() => 'aborted'),
        covering.waitFor({timeout: ANSWER_MS}).then(() => 'covered'),
      ]).catch(() => 'nothing');
      assert.notEqual(outcome, 'nothing', `Stop unanswered after ${Date.now() - stopped} ms`);
      const stoppedIn = Date.now() - stopped;
      console.log(`Stop: ${outcome} after ${stoppedIn} ms`);
      if (outcome === 'covered') {
        // The question that came up with the Stop: once it is answered, the
        // run stops at the day's end without another click.
        await messages.waitForMessage(count, 30000, /Auto Play Aborted/);
      }
      await messages.waitForMessage(0, 10000, /Auto Play Aborted/);
      await playOn(runOver);
      await shot(page, 'stopped');

      // The run ended with the day it was playing at the Stop (a day that
      // began before its answer is played whole), well before the month's end.
      const stopDay = lastPlayed();
      const [sm, sd] = [stopDay.getUTCMonth() + 1, stopDay.getUTCDate()];
      const [nm, nd] = sql(file, `SELECT GameMonth, GameDay FROM Games WHERE GameType = 0 AND
        GameMonth * 100 + GameDay > ${(dayOfStop.getUTCMonth() + 1) * 100 + dayOfStop.getUTCDate()}
        ORDER BY GameMonth, GameDay LIMIT 1`).split('|').map(Number);
      assert.ok(stopDay <= new Date(Date.UTC(2019, nm - 1, nd)), 'the run went on past the day it was playing at the Stop');
      assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed = 0 AND GameType = 0 AND
        GameMonth * 100 + GameDay <= ${sm * 100 + sd}`), '0', 'the day of the Stop is played whole');
      assert.equal(sql(file, `SELECT COUNT(*) FROM Games WHERE Completed <> 0 AND GameMonth * 100 + GameDay >
        ${sm * 100 + sd}`), '0', 'nothing after the day of the Stop');
      assert.ok(stoppedIn <= ANSWER_MS, `Stop answered in ${stoppedIn} ms`);
    }

    // Every message of an injury came once the injury was written; the
    // user's players were hurt, asked about and told of; the marked name
    // came as typed (the watcher checks each text).
    assert.ok(written.length >= 3, 'injuries to the user\'s players: ' + JSON.stringify(messages.seen));
    assert.deepEqual(written.filter((w) => !w.written), [], 'messages shown before their game was written');
    assert.ok(messages.seen.some((m) => /Would you like to stop the simulation/.test(m.text)),
      'the run asked whether to stop for a hurt player');
    assert.ok(messages.seen.some((m) => m.text.includes(FIRST + ' ')), 'a hurt pitcher named as typed');
    // A run whose every quiet moment was taken by the next message leaves
    // no click to make; a click made is answered.
    assert.ok(pokes.length >= 1 || covered === tries, `clicks while the run went on: ${JSON.stringify(pokes)}, ` +
      `${tries} tried, ${covered} covered`);
    assert.deepEqual(pokes.filter((p) => !p.moved && p.running), [], 'clicks the page did not answer');
  } finally {
    await roads.stop();
    await messages.stop();
    console.log('clicks while running: ' + JSON.stringify(pokes));
  }
  assert.deepEqual(messages.problems, []);
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
