// The roads the program can send the user's club down while a test plays
// days, followed as a user would: the run's stop conditions ("Auto Play
// Options"), the news issue that opens by itself, the rollover's pop-ups and
// the release information (closed as they come, messages.mjs), and the
// roster editor the program opens when his club is short or his lineup has
// a hole: filled with the editor's own commands (Sign Free Agent, Auto
// Rosters, Auto Lineups, Auto Rotation), closed, and on to the schedule
// again. A run the roster check broke off is started again with the same
// command, as the user would.
//
//   const messages = answerMessages(page, {...});
//   const roads = followRoads(page, messages, {shot});
//   await roads.playDays('SimWeek');          // on the schedule page
//   ... roads.taken lists the roads followed ...
//   await roads.stop(); await messages.stop();
//
// A road the page does not let the user finish fails with one line naming
// the page and what it waited for.
import {closeReleaseNotes, closeRolloverPopups} from './messages.mjs';

const POLL_MS = 100;
// A click on a run's command is answered (a day, Stop, a window) within this.
const ANSWER_MS = 5000;
// A run of days, and one step of a road, ends within these.
const RUN_MS = 240000;
const STEP_MS = 30000;
const MAJOR_ROSTER = 25;

// What the page shows at the moment, as far as a run goes.
export function pageState(page) {
  return page.evaluate(() => {
    const shown = (el) => !!el && el.offsetParent !== null && getComputedStyle(el).visibility !== 'hidden';
    if (document.querySelector('.cv-window #Message')) return {at: 'message'};
    const stop = document.getElementById('StopSim');
    if (shown(stop)) return {at: 'running'};
    if (document.querySelector('.cv-window')) return {at: 'window'};
    if (shown(document.getElementById('ModAll'))) return {at: 'editor'};
    const header = document.querySelector('#TodaysGames .schedHeader');
    if (header) return {at: 'schedule', header: header.innerText};
    if (shown(document.getElementById('ModRoster'))) return {at: 'team'};
    if (document.getElementById('CurAssn1')) return {at: 'home'};
    return {at: 'elsewhere'};
  }).catch((err) => ({at: 'gone', error: err.message}));
}

// The program's word that the user's club must be mended before play.
const ROSTER_SENT = /taken to the modify roster page|Roster adjustments must be made|lineup or rotation is invalid|invalidated/;
// The organisation's size the program asked for.
const ORGANISATION = /must have (?:exactly|at least) (\d+) \((\d+) Major/;

export function followRoads(page, messages, {shot = null, log = (line) => console.log(line)} = {}) {
  const closers = [closeRolloverPopups(page), closeReleaseNotes(page)];
  const taken = [];
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const fail = (where, what) => { throw new Error(`${where}: ${what}`); };

  async function waitFor(locator, where, what, {state = 'visible', timeout = STEP_MS} = {}) {
    await locator.waitFor({state, timeout}).catch(() => fail(where, `${what} not ${state} within ${timeout} ms`));
  }
  // A command of a page whose answer is a message: the message that came.
  async function command(locator, where, pattern) {
    const count = messages.seen.length;
    await locator.click({timeout: STEP_MS}).catch(() => fail(where, `${locator} could not be clicked`));
    return messages.waitForMessage(count, STEP_MS, pattern)
      .catch(() => fail(where, `no message ${pattern} within ${STEP_MS} ms of ${locator}`));
  }
  async function counter(id) {
    const text = await page.locator('#' + id).innerText({timeout: STEP_MS}).catch(() => '');
    return /^\d+$/.test(text.trim()) ? Number(text.trim()) : NaN;
  }
  // The editor's counters, once it has written them.
  async function counters() {
    const where = 'roster editor';
    const end = Date.now() + STEP_MS;
    for (;;) {
      const c = {
        total: await counter('totRosterPlayers'), majors: await counter('totMajPlayers'),
        majorPitchers: await counter('RosCountMajorPit'), majorBatters: await counter('RosCountMajorBat'),
        minorPitchers: await counter('RosCountMinorPit'), minorBatters: await counter('RosCountMinorBat'),
      };
      if (Object.values(c).every(Number.isFinite)) return c;
      if (Date.now() > end) fail(where, 'its roster counters were never written');
      await wait(POLL_MS);
    }
  }

  // The editor's "Sign Free Agent": the first man of the pool of the kind
  // the club lacks, for the shortest contract offered.
  async function signFreeAgent(pitcher) {
    const where = 'roster editor, Sign Free Agent';
    const view = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
    await page.locator('#mod_SignFreeAgent').click({timeout: STEP_MS}).catch(() => fail(where, 'no command to click'));
    await waitFor(view, where, 'the signing view');
    if (pitcher) await view.locator('#Pitchers').click();
    const row = view.locator((pitcher ? '#PitBody' : '#BatBody') + ' tr[PlayerID]').first();
    await waitFor(row, where, 'a free agent ' + (pitcher ? 'pitcher' : 'position player'));
    const man = await row.getAttribute('PlayerID');
    await row.click();
    const years = view.locator('#SignControls #SignYears').first();
    await waitFor(years, where, 'the contract\'s years');
    await years.click();
    const placed = await command(view.locator('#OKSelect'), where, /Has been placed on the|may not|afford|enough financial resources|cannot|since the list was shown/);
    if (/enough financial resources/.test(placed.text)) {
      // A club without the money for anyone: the scout signs the cheapest
      // man, the club's funds raised to pay him.
      await view.locator('#CancelSelect').click({timeout: STEP_MS}).catch(() => fail(where, 'the signing view does not cancel'));
      await waitFor(view, where, 'the signing view', {state: 'detached'});
      await page.locator('#mod_AskScout').click({timeout: STEP_MS}).catch(() => fail(where, 'no Ask Scout to click'));
      return 'by the scout';
    }
    if (!/Has been placed on the/.test(placed.text)) fail(where, `player ${man} not signed: "${placed.text}"`);
    await waitFor(view, where, 'the signing view', {state: 'detached'});
    return man;
  }

  // The roster editor the program opened: the organisation filled to the
  // size asked for, the majors set, the lineups and rotation made, closed.
  async function fixRoster() {
    const where = 'roster editor';
    await waitFor(page.locator('#ModAll'), where, 'the editor');
    const asked = [...messages.seen].reverse().find((m) => ORGANISATION.test(m.text));
    const size = asked ? Number(ORGANISATION.exec(asked.text)[1]) : null;
    const done = [];
    // As many signings as the size asked for lacks (a user who signed few
    // amateurs and let his free agents go lacks many), five when it is unknown.
    let most = 5;
    for (let signed = 0; ; ++signed) {
      const c = await counters();
      if (signed === 0 && size !== null) most = Math.max(most, size - c.total);
      const short = size !== null ? c.total < size
        : await page.locator('#totRosterPlayers').evaluate((el) => getComputedStyle(el).color !== 'rgb(0, 0, 255)');
      if (!short) break;
      if (signed >= most) fail(where, `the organisation still short after ${signed} signings (${c.total} of ${size})`);
      // A position player, unless the club has fewer pitchers than half its position players.
      const pitcher = (c.majorPitchers + c.minorPitchers) * 2 < c.majorBatters + c.minorBatters;
      done.push('signed ' + await signFreeAgent(pitcher));
      // The editor is drawn again with him once his message is answered.
      await waitFor(page.locator('#totRosterPlayers').filter({hasText: new RegExp(`^${c.total + 1}$`)}), where,
        `${c.total + 1} in the organisation after a signing`);
    }
    const c = await counters();
    if (size !== null && c.total > size) fail(where, `the organisation has ${c.total}, more than ${size}`);
    if (c.majors !== MAJOR_ROSTER) {
      await command(page.locator('#mod_AutoRosters'), where, /automatically rebuild/);
      done.push('auto rosters');
      await waitFor(page.locator('#totMajPlayers').filter({hasText: String(MAJOR_ROSTER)}), where,
        `${MAJOR_ROSTER} men on the majors after Auto Rosters`);
    }
    const prompt = page.locator('.cv-window', {has: page.locator('#Both')});
    await page.locator('#mod_AutoLineup').click({timeout: STEP_MS}).catch(() => fail(where, 'no Auto Lineups'));
    await waitFor(prompt, where, 'the Auto Lineups prompt');
    await prompt.locator('#Both').click();
    await waitFor(prompt, where, 'the Auto Lineups prompt', {state: 'detached'});
    await waitFor(page.locator('#VsR1[PlayerID]:not([PlayerID="-1"]):not([PlayerID="0"])'), where,
      'a lineup against right-handers');
    done.push('auto lineups');
    if (shot) await shot(page, 'road-roster-filled').catch(() => {});
    for (let tries = 0; ; ++tries) {
      const count = messages.seen.length;
      await page.locator('#mod_Close').click({timeout: STEP_MS}).catch(() => fail(where, 'no Close'));
      const closed = await Promise.any([
        page.locator('#ModAll').waitFor({state: 'hidden', timeout: STEP_MS}).then(() => null),
        messages.waitForMessage(count, STEP_MS),
      ]).catch(() => fail(where, `neither closed nor a message within ${STEP_MS} ms of Close`));
      if (!closed) break;
      if (tries >= 2) fail(where, `Close refused: "${closed.text}"`);
      if (/rotation/i.test(closed.text)) {
        await page.locator('#mod_AutoRotation').click({timeout: STEP_MS});
        done.push('auto rotation');
      } else if (/Invalid Roster/.test(closed.text)) {
        await command(page.locator('#mod_AutoRosters'), where, /automatically rebuild/);
        done.push('auto rosters');
      } else if (/lineups/i.test(closed.text)) {
        await page.locator('#mod_AutoLineup').click();
        await waitFor(prompt, where, 'the Auto Lineups prompt');
        await prompt.locator('#Both').click();
        await waitFor(prompt, where, 'the Auto Lineups prompt', {state: 'detached'});
        done.push('auto lineups');
      } else {
        fail(where, `Close refused: "${closed.text}"`);
      }
      // The editor has redrawn itself after the command.
      await wait(500);
    }
    return done;
  }

  // Back on the schedule page from wherever the road ended.
  async function toSchedule() {
    const where = 'schedule page';
    await page.locator('#Schedule').click({timeout: STEP_MS}).catch(() => fail(where, 'no Schedule on the menu bar'));
    await waitFor(page.locator('#TodaysGames .schedHeader'), where, 'the day\'s games');
  }

  // Follows the road the page is on now, if it is one of the program's:
  // what was done, or null when there was none. Back on the schedule page
  // after it unless `schedule` is false (the off-season has no day's games:
  // the caller finds its own way on from the page the editor leaves).
  async function follow(state, {schedule = true} = {}) {
    if (state.at === 'team') {
      const said = [...messages.seen].reverse().find((m) => ROSTER_SENT.test(m.text));
      if (!said) return null;
      await page.locator('#ModRoster').click();
      await waitFor(page.locator('#ModAll'), 'team page', 'the roster editor after Modify Roster');
    } else if (state.at !== 'editor') {
      return null;
    }
    const said = [...messages.seen].reverse().find((m) => ROSTER_SENT.test(m.text));
    if (shot) await shot(page, 'road-roster-editor').catch(() => {});
    const done = await fixRoster();
    await waitFor(page.locator('#ModAll'), 'roster editor', 'the editor', {state: 'hidden'});
    const road = {road: 'roster editor', said: said ? said.text : null, done};
    taken.push(road);
    log('road: ' + JSON.stringify(road));
    if (schedule) await toSchedule();
    return road;
  }

  // Waits for the run started from a schedule page that showed `before` to
  // end: 'over' back on the schedule page, or the road it was sent down
  // (followed, and back on the schedule page). A message after the first
  // `count` answers the click too: one refusing the run ("This day has
  // already been completed.") may come and be closed between two looks.
  async function runEnd(before, name, answerMs, count) {
    const where = `schedule page, ${name}`;
    const clicked = Date.now();
    let moved = false;
    let quiet = null;
    for (;;) {
      const state = await pageState(page);
      if (state.at === 'gone') fail(where, 'the page went away: ' + state.error);
      const same = state.at === 'schedule' && state.header === before && messages.seen.length === count;
      if (!same && !moved) {
        moved = true;
        log(`${name} answered in ${Date.now() - clicked} ms`);
      }
      if (!moved && Date.now() - clicked > answerMs) fail(where, `no answer within ${answerMs} ms of the click`);
      const road = moved ? await follow(state) : null;
      if (road) return road;
      if (moved && (state.at === 'schedule' || state.at === 'home')) {
        // Over once it stays so a moment: a run shows its page between days.
        quiet ??= Date.now();
        if (Date.now() - quiet > 3 * POLL_MS) return 'over';
      } else {
        quiet = null;
      }
      if (Date.now() - clicked > RUN_MS) fail(where, `the run did not end within ${RUN_MS} ms (the page: ${state.at})`);
      await wait(POLL_MS);
    }
  }

  return {
    taken,
    follow: async (options) => follow(await pageState(page), options),
    // Plays a run of days with the schedule page's command (AutoPlay,
    // SimWeek, SimMonth, SimSeason) and waits for it to end; a road the
    // program sends the user down is followed and the run started again
    // (unless `again` is false). Resolves to the roads taken on the way.
    async playDays(name, {again = true, answerMs = ANSWER_MS} = {}) {
      const roads = [];
      for (;;) {
        const header = page.locator('#TodaysGames .schedHeader');
        await waitFor(header, 'schedule page', 'the day\'s games before ' + name);
        const before = await header.innerText();
        const count = messages.seen.length;
        await page.locator('#InsertMenu #' + name).click({timeout: STEP_MS})
          .catch(() => fail('schedule page', `no ${name} to click`));
        let end = await runEnd(before, name, answerMs, count);
        if (end === 'over') {
          // The roster check broke the run off, and the schedule is back.
          const said = messages.seen.slice(count).find((m) => ROSTER_SENT.test(m.text));
          if (!said) return roads;
          end = {road: 'run broken off', said: said.text};
          taken.push(end);
          log('road: ' + JSON.stringify(end));
        }
        roads.push(end);
        if (!again) return roads;
        if (roads.length > 3) fail('schedule page', `${name} sent to the roster editor ${roads.length} times`);
      }
    },
    async stop() {
      for (const c of closers) await c.stop();
    },
  };
}
