// A seeded random user: a person clicking about the program from New Game
// to the next season's opening day. The season goes on by the journey's own
// commands (the wizard, the draft, the run commands of the schedule page,
// the home page's way on after the season); between them the user takes
// detours: a command the page shows (links, buttons, menus, lists), a hot
// key, a live game at a random speed with its keys, the roster editor's
// commands, and answers to the questions the detours raise, all drawn from
// the seed. After every step it holds what must be true on every road:
//
//   - the click was answered within its bound, and the page went quiet;
//   - the page has a way back (a window its close, OK or Cancel; a page its
//     menu bar or a command that leads on);
//   - at the live game's ENTER prompt its buttons are there;
//   - no script error, no console error, no failed request;
//   - the user's club is valid, with a staff (after the draft: a manager,
//     its organisation, starting pitchers and a lineup);
//   - the association file's books are whole (SQLite's integrity check, no
//     player on two clubs, no club record beyond its games).
//
//   const result = await randomUser({seed: 7, maxSteps: 200});
//   result.ok, result.reached, result.failure, result.steps (the road taken)
//
// The same seed walks the same road: every choice is drawn from the seed's
// generator, and each step waits for the program's answer before the next,
// so a road that broke is replayed with its seed and steps.
import fs from 'node:fs';
import path from 'node:path';
import {answerMessages} from './messages.mjs';
import {followRoads, pageState} from './roads.mjs';
import {screenshots, sql, startWithHome, watchProblems} from './harness.mjs';

// A click is answered within this; the page is quiet once nothing changed
// for QUIET_MS; long work (the draft, a run, the rollover) ends within WORK_MS.
const ANSWER_MS = 5000;
const QUIET_MS = 400;
const SETTLE_MS = 60000;
const WORK_MS = 240000;
const POLL_MS = 100;

// Roads found broken and mended on other branches: skipped until the
// integrator empties this list after the merge. Each names the fault and
// says when the road is on it: club({players, starters, lineups, state}),
// liveGame({speed, keyed}).
export const KNOWN_FAULTS = [];

// mulberry32: a small generator whose stream depends on the seed alone.
export function generator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    below: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}

// Commands a detour never takes: they leave the association, start work the
// journey itself does (runs, phases), or reach the network or other files.
const JOURNEY_IDS = ['exit', 'Opening', 'new', 'load', 'quick', 'AssnMgmtMenu_0', 'AssnMgmtMenu_1', 'AssnMgmtMenu_2',
  'ActionLink1', 'ActionLink2', 'Main400', 'CloseWindow', 'MinimizeWindow', 'AutoPlay', 'SimWeek', 'SimMonth', 'SimSeason',
  'StopSim', 'ActionAutoTest', 'EndSeason', 'MNUEndSeason', 'ActionDraft', 'ActionFree', 'ActionFinalize',
  'ActionSpring', 'ActionExpansionFinalize', 'ActionSaveTemplate', 'UploadAssn', 'DownloadAssn', 'COMMISH_UPLOAD',
  'SubmitMP2', 'INITIAL_PROFILE', 'AMMY_PROFILE', 'FA_PROFILE', 'ActionImportPlayers', 'Playoffs', 'WorldSeries',
  'StartDraft', 'NoPause', 'NextRound', 'CompPick', 'SkipRest', 'PrintPage'];
// Texts of commands a detour leaves alone for the same reasons.
// Print opens the system's own browser.
const JOURNEY_TEXTS = /^(Exit|Quit|Title|Export|Import|Upload|Download|Delete|Reset|Restore|Publish|Almanac|FTP|Online|Add-?ins?|File Maintenance|Save Template|Unattended|Print|New Association|Open Association|Delete Association|New Game)\b/i;

// The page's hot keys (Ctrl + letter, the function keys); F8 (reset), F10
// (restore), F11 (unattended play) and Ctrl+A (unattended) are asked about,
// and the detours answer those No.
const HOT_KEYS = ['Control+H', 'Control+G', 'Control+T', 'Control+L', 'Control+R', 'Control+M', 'Control+I',
  'Control+U', 'Control+K', 'Control+X', 'Control+F9', 'Control+F10', 'Control+F12', 'F8', 'F11'];
// The live game's keys at a prompt: continue, the strategy bar's letters,
// the strategy dialog, Escape.
const GAME_KEYS = ['Enter', 'Enter', 'Enter', 'w', 'p', 'g', 'o', 't', 's', 'b', 'h', 'r', 'm', 'Escape'];

// Questions whose answer would undo the association or leave it: always No.
const SAFE_NO = /reset this association|RESTORE THE LAST BACKUP|unattended|Are you sure you want to quit|expand the association|delete/i;
// The journey's answers: the user means the commands the journey takes
// (asked in a detour too, they get the same answer).
const JOURNEY_ANSWERS = [
  [/Are you sure you want to quick draft/, 'Yes'],
  [/Are you sure you want to end the season/, 'Yes'],
  [/Are you sure you want to sign/, 'Yes'],
  [/retract all your bids and skip the rest/, 'Yes'],
  [/Would you like to expand the association at this time\?/, 'No'],
  [/Would you like to stop the simulation/, 'No'],
  [/automatically sign players until the roster is filled/, 'Yes'],
  [/skip to the end of the Amateur draft/, 'Yes'],
  // The backup a hot key of the walk asks for, on any road.
  [/Are you sure you want to SAVE A BACKUP copy of the association\?/, 'Yes'],
];

// The questions a managed game asks the user about a play.
const GAME_DECISIONS = /attempt to tag up and head (?:to second|to third|home)\?|Runner is attempting to tag up\..*Attempt to throw him out\?/;

class Broken extends Error {}

// Runs one random user; resolves to {ok, seed, steps, reached, failure, problems}.
export async function randomUser({seed, maxSteps = Infinity, clubs = 8, log = () => {}, shots = false,
  exclude = KNOWN_FAULTS} = {}) {
  const rng = generator(seed);
  // Answers drawn from a stream of their own: a question's answer does not
  // shift the road's other choices.
  const answers = generator(seed ^ 0x5bd1e995);
  const steps = [];
  let reached = 'start';
  let inDetour = false;
  const session = await startWithHome(null, [], {seed});
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  const shot = shots ? screenshots('random-user-seed' + seed) : null;
  // Every change of the shown pages, counted, for the answer to a click.
  await page.addInitScript(() => {
    window.__changes = {count: 0, at: 0};
    new MutationObserver(() => {
      window.__changes.count++;
      window.__changes.at = performance.now();
    }).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
  });
  const messages = answerMessages(page, {
    rules: JOURNEY_ANSWERS, closeWithinMs: 5000, log: (line) => log(line),
    choose: ({text, buttons}) => {
      if (SAFE_NO.test(text) && buttons.includes('No')) return 'No';
      // A managed game's own decisions (a runner tagging up, a throw at
      // him) are the user's to make on any road; the rest only in a detour.
      const usersOwn = GAME_DECISIONS.test(text) ||
        (inDetour && !JOURNEY_ANSWERS.some(([pattern]) => pattern.test(text)));
      if (!usersOwn) return null;
      const answer = answers.pick(buttons);
      note(`answer "${text.slice(0, 80)}" ${answer}`);
      return answer;
    },
  });
  const roads = followRoads(page, messages, {log: (line) => log(line)});

  function note(what) {
    steps.push(what);
    log(`step ${steps.length}: ${what}`);
  }
  const fail = (what) => { throw new Broken(what); };
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const kva = () => {
    const dir = path.join(session.home, 'kva');
    const name = fs.existsSync(dir) ? fs.readdirSync(dir).find((f) => /\.kva$/i.test(f)) : null;
    return name ? path.join(dir, name) : null;
  };
  const changes = () => page.evaluate(() => window.__changes.count).catch(() => -1);

  // Waits until nothing has changed for QUIET_MS, no busy message shows and
  // no run is going.
  async function settle(bound = SETTLE_MS) {
    const end = Date.now() + bound;
    for (;;) {
      const busy = await page.evaluate((quiet) => {
        const shown = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
        // A message is waited for too: the answerer closes it.
        if (document.querySelector('.cv-window #Message')) return 'a message: ' + document.querySelector('.cv-window #Message').innerText.slice(0, 100);
        if (shown(document.getElementById('CorvaneBusy'))) return 'the busy message';
        if (shown(document.getElementById('StopSim'))) return 'a run';
        return performance.now() - window.__changes.at > quiet ? null : 'changes';
      }, QUIET_MS).catch((err) => 'the page: ' + err.message);
      if (!busy) return;
      if (Date.now() > end) fail(`the page did not go quiet within ${bound} ms (${busy})`);
      await wait(POLL_MS);
    }
  }

  // A click (or key) whose answer is a change of the page or a message
  // within ANSWER_MS; then the page goes quiet.
  async function act(what, doIt, {answered = true} = {}) {
    note(what);
    const before = await changes();
    const count = messages.seen.length;
    await doIt();
    const end = Date.now() + ANSWER_MS;
    while (answered && (await changes()) === before && messages.seen.length === count) {
      if (Date.now() > end) fail(`no answer within ${ANSWER_MS} ms to ${what}`);
      await wait(POLL_MS);
    }
    await settle();
    await holds(what);
  }

  // The invariants, after every step.
  async function holds(what) {
    const real = problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p));
    if (real.length) fail(`after ${what}: ${real.join('; ')}`);
    if (messages.problems.length) fail(`after ${what}: ${messages.problems.join('; ')}`);
    // A page still being drawn (a switch, a section filled in) is given
    // the bound of an answer to show its way back.
    const wayBack = () => page.evaluate(() => {
      const shown = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
      const windows = [...document.querySelectorAll('.cv-window')].filter(shown);
      if (windows.length) {
        const top = windows.reduce((a, b) => (Number(getComputedStyle(b).zIndex) >= Number(getComputedStyle(a).zIndex) ? b : a));
        const ways = [...top.querySelectorAll('button, input[type=button], input[type=submit], [id], .MenuItem')]
          .filter((el) => shown(el) && !el.disabled && /^(OK|Close|Cancel|Done|Exit|Return|Back|Continue|Yes|No|Finish|Apply|Select|Sign|X|×|Start|Next|Submit|Save)\b/i
            .test((el.value || el.innerText || el.title || '').trim()) || /close|ok|cancel|select|exit/i.test(el.id || ''));
        return ways.length ? null : 'a window without a way out: ' + top.innerText.slice(0, 120);
      }
      if ([...document.querySelectorAll('#MainMenu, #Welcome')].some(shown)) return null;
      // The pages without the menu bar lead on by their own commands.
      const on = [...document.querySelectorAll('#stage button, #stage input[type=button], #stage .MenuItem, #stage [id]')]
        .filter((el) => shown(el) && !el.disabled && (el.tagName !== 'DIV' && el.tagName !== 'SPAN' && el.tagName !== 'TD' ||
          el.classList.contains('MenuItem') || /^(mod_Close|WizNext|WizBack|MNUEndSeason|StartDraft|NextRound|NoPause|Auto|Options|OKSelect|Schedule)$/.test(el.id)));
      if (on.length) return null;
      // The live game between its prompts shows its scoreboard and plays on.
      if (document.getElementById('keyMessage')) return null;
      return 'a page without a way back';
    }).catch((err) => 'the page went away: ' + err.message);
    let way = await wayBack();
    for (const end = Date.now() + ANSWER_MS; way && Date.now() < end; way = await wayBack()) await wait(POLL_MS);
    if (way) fail(`after ${what}: ${way}`);
    await books(what);
  }

  // The user's club and the file's books.
  async function books(what) {
    const file = kva();
    if (!file) return;
    const q = (s) => { try { return sql(file, s); } catch (err) { return [['error: ' + err.message.split('\n')[0]]]; } };
    const integrity = q('PRAGMA quick_check');
    if (integrity.length !== 1 || integrity[0][0] !== 'ok') fail(`after ${what}: the file is not whole: ${integrity.flat().join(' ')}`);
    const state = Number(q('SELECT State FROM World')[0]?.[0]);
    const twice = q('SELECT PlayerID FROM TeamPlayer GROUP BY PlayerID HAVING COUNT(*) > 1 LIMIT 3');
    if (twice.length) fail(`after ${what}: players on two clubs: ${twice.flat().join(', ')}`);
    const club = q('SELECT TeamID FROM Team WHERE HumanOwned <> 0')[0]?.[0];
    if (!club) return;
    // From spring training on the club's organisation, its rotation and
    // its lineups stand.
    if (state >= 6) {
      const [players, starters, lineups] = q(`SELECT (SELECT COUNT(*) FROM TeamPlayer WHERE TeamID = ${club}),
        (SELECT COUNT(*) FROM PitchingStaffRoles WHERE TeamID = ${club} AND Role = 1 AND PlayLevel = 2),
        (SELECT COUNT(*) FROM LineUp WHERE TeamID = ${club} AND PlayLevel = 2)`)[0].map(Number);
      if (exclude.some((f) => f.club && f.club({players, starters, lineups, state}))) return;
      if (!players) fail(`after ${what}: the user's club has no players`);
      if (!starters) fail(`after ${what}: the user's club has no starting pitchers`);
      if (!lineups) fail(`after ${what}: the user's club has no lineups`);
    }
  }

  // The commands the page shows now: in the top window when one is up, else
  // on the page; each marked for the click.
  async function commands() {
    return page.evaluate(([ids, texts]) => {
      const shown = (el) => {
        if (!el || !el.getClientRects().length) return false;
        const s = getComputedStyle(el);
        if (s.visibility === 'hidden' || s.display === 'none') return false;
        const r = el.getBoundingClientRect();
        return r.width > 2 && r.height > 2 && r.right > 0 && r.bottom > 0 && r.left < innerWidth && r.top < innerHeight;
      };
      for (const el of document.querySelectorAll('[data-ru]')) el.removeAttribute('data-ru');
      const windows = [...document.querySelectorAll('.cv-window')].filter(shown);
      const scope = windows.length ? windows.reduce((a, b) =>
        (Number(getComputedStyle(b).zIndex) >= Number(getComputedStyle(a).zIndex) ? b : a)) : document.getElementById('stage');
      // A message is the answerer's.
      if (scope.querySelector('#Message')) return [];
      const isCommand = (el) => {
        const tag = el.tagName;
        if (tag === 'BUTTON' || tag === 'SELECT' || tag === 'A') return true;
        if (tag === 'INPUT') return /^(button|submit|checkbox|radio|image)$/.test(el.type);
        if (el.hasAttribute('KVMenuItem') || el.classList.contains('MenuItem') || el.hasAttribute('StandardMenu') ||
          el.hasAttribute('PlayerLink') || el.hasAttribute('data-menu-item')) return true;
        return !!el.id && getComputedStyle(el).cursor === 'pointer' &&
          (!el.parentElement || getComputedStyle(el.parentElement).cursor !== 'pointer');
      };
      const found = [];
      for (const el of scope.querySelectorAll('*')) {
        if (!isCommand(el) || !shown(el) || el.disabled || el.closest('[disabled="1"], [data-menu-disabled]')) continue;
        if (el.closest('.cv-window') !== (windows.length ? scope : null)) continue;
        if (ids.includes(el.id)) continue;
        const text = (el.innerText || el.value || el.title || '').trim().replace(/\s+/g, ' ');
        if (new RegExp(texts, 'i').test(text)) continue;
        // What lies on top of it at its middle is it or inside it.
        const r = el.getBoundingClientRect();
        const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (!top || (top !== el && !el.contains(top) && !top.contains(el))) continue;
        el.setAttribute('data-ru', String(found.length));
        found.push({tag: el.tagName, id: el.id, type: el.type || '', text: text.slice(0, 40),
          options: el.tagName === 'SELECT' ? el.options.length : 0});
      }
      return found;
    }, [JOURNEY_IDS, JOURNEY_TEXTS.source]).catch(() => []);
  }

  // One random step of a detour: a command of the page, or a hot key.
  async function randomStep() {
    if (rng.chance(0.15)) {
      const key = rng.pick(HOT_KEYS);
      await act(`key ${key}`, () => page.keyboard.press(key), {answered: false});
      return;
    }
    const found = await commands();
    if (!found.length) return;
    const i = rng.below(found.length);
    const c = found[i];
    const target = page.locator(`[data-ru="${i}"]`);
    const name = `${c.tag.toLowerCase()}${c.id ? '#' + c.id : ''}${c.text ? ' "' + c.text + '"' : ''}`;
    if (c.tag === 'SELECT') {
      const index = rng.below(Math.max(c.options, 1));
      await act(`choose ${index} of ${name}`, () => target.selectOption({index}).catch(() => {}), {answered: false});
    } else {
      // A command need not change what is shown (a check box already set,
      // a heading): the step still waits for the page to go quiet.
      await act(`click ${name}`, () => target.click({timeout: ANSWER_MS}).catch(() => {}), {answered: false});
    }
  }

  // The top window closed by its way out; false when none is up. A message
  // is the answerer's (messages.mjs): it is waited for.
  async function closeWindow() {
    const state = await pageState(page);
    if (state.at === 'message') {
      await settle();
      return true;
    }
    if (state.at !== 'window') return false;
    const closed = await page.evaluate(() => {
      const shown = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
      const windows = [...document.querySelectorAll('.cv-window')].filter(shown);
      if (!windows.length) return null;
      const top = windows.reduce((a, b) => (Number(getComputedStyle(b).zIndex) >= Number(getComputedStyle(a).zIndex) ? b : a));
      const ways = [...top.querySelectorAll('[id], button, input')].filter(shown);
      const way = ['NoSelect', 'Cancel', 'cmdCancel', 'CancelSelect', 'SkipRest', 'CloseBox', 'pdClose', 'CloseLog', 'CloseRoster', 'OKSelect',
        'Command1', 'cmdOK', 'cmdClose', 'Close', 'CloseButton']
        .map((id) => ways.find((el) => el.id === id)).find(Boolean) ||
        ways.find((el) => /^(Close|Cancel|OK|Done|Exit|Return|No)\b/i.test((el.value || el.innerText || '').trim()));
      if (!way) return null;
      for (const el of document.querySelectorAll('[data-ru-back]')) el.removeAttribute('data-ru-back');
      way.setAttribute('data-ru-back', '1');
      return way.id || way.innerText;
    }).catch(() => null);
    if (!closed) fail('a window with no way out: ' + (await page.locator('.cv-window').last().innerText().catch(() => '')).slice(0, 160));
    // What closing it asks (changes to give up) is the user's to answer.
    const was = inDetour;
    inDetour = true;
    try {
      await act(`close the window by ${closed}`, () => page.locator('[data-ru-back="1"]').click({timeout: ANSWER_MS}).catch(() => {}),
        {answered: false});
    } finally {
      inDetour = was;
    }
    return true;
  }

  // Back from a detour to a page of the journey (the menu bar's Schedule or
  // MainMenu): windows closed, a live game finished, the roster editor left.
  async function back(to) {
    let waited = 0;
    for (let tries = 0; tries < 16; ++tries) {
      if (await closeWindow()) continue;
      const state = await pageState(page);
      if (state.at === 'running') {
        await settle(WORK_MS);
        continue;
      }
      if (await page.locator('#keyMessage').count()) {
        await finishGame();
        continue;
      }
      if (state.at === 'editor') {
        // Closed; when it refuses (the club left invalid by the detour) it is
        // mended with its own commands, as the program's roads are.
        await act('close the roster editor', () => page.locator('#mod_Close').click({timeout: ANSWER_MS}).catch(() => {}),
          {answered: false});
        if ((await pageState(page)).at === 'editor' && !(await roads.follow({schedule: false}))) fail('the roster editor does not close');
        continue;
      }
      if (to === 'Schedule' ? state.at === 'schedule' : state.at === 'home') return;
      // The menu bar may still be on its way with the page.
      const menu = page.locator('#' + to + ':visible');
      await menu.first().waitFor({timeout: ANSWER_MS}).catch(() => {});
      if (await menu.count()) {
        await act(`back to ${to}`, () => menu.first().click({timeout: ANSWER_MS}), {answered: false});
        continue;
      }
      if (await page.locator('#MainMenu:visible').count()) {
        await act('back to the home page', () => page.locator('#MainMenu:visible').first().click({timeout: ANSWER_MS}),
          {answered: false});
        continue;
      }
      // A page may open its own next view after its load (Ctrl+M's roster
      // editor over the team page): once it is quiet it shows its way.
      if (waited++ < 2) {
        await settle(WORK_MS);
        continue;
      }
      fail(`no way back to ${to} (the page: ${state.at})`);
    }
    fail(`not back to ${to} after 16 steps`);
  }

  // A detour of a few random steps from the page the journey is on.
  async function detour(to) {
    if (steps.length >= maxSteps) return;
    inDetour = true;
    try {
      const length = 1 + rng.below(6);
      note(`detour of ${length} from ${to}`);
      for (let i = 0; i < length && steps.length < maxSteps; ++i) await randomStep();
      await back(to);
    } finally {
      inDetour = false;
    }
  }

  // The live game: the user's next game managed, at a random speed, with
  // the game's keys at its prompts, the buttons checked at each ENTER
  // prompt; auto-completed after a few prompts.
  async function liveGame() {
    const manage = page.locator('#TodaysGames [Manage="1"]');
    if (!(await manage.count())) return;
    const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
    await act('manage the user\'s game', () => manage.first().click());
    if (!(await pregame.count())) return;
    await act('pre-game lineups OK', () => pregame.locator('#OKSelect').click());
    game = {speed: 1 + rng.below(4), keyed: false};
    if ((await promptShown()) === 'over') return;
    // A speed from the options, 1 (slowest) to 4 (fastest).
    const options = page.locator('.cv-window', {has: page.locator('#chkContinuous')});
    await act('live game Options', () => page.locator('#Options').click());
    if (await options.count()) {
      await act(`speed ${game.speed}`, () => options.locator(`#Option1_${game.speed}`).check().catch(() => {}), {answered: false});
      await act('options OK', () => options.locator('#Command1').click());
    }
    const prompts = 2 + rng.below(6);
    for (let n = 0; n < prompts; ++n) {
      if ((await promptShown()) === 'over') return;
      await buttonsAtPrompt();
      const key = rng.pick(GAME_KEYS);
      game.keyed = true;
      inDetour = true;
      try {
        await act(`game key ${key}`, () => page.keyboard.press(key), {answered: false});
        while (await closeWindow());
      } finally {
        inDetour = false;
      }
    }
    await finishGame();
  }
  // The live game under way: its speed, and whether a key was pressed at a prompt.
  let game = null;

  // The live game's prompt, or the game over. A game that waits with no
  // prompt shown is a fault, unless it is a known one. The page's first at
  // bat pauses after every pitch and, without the ball's animation, shows
  // nothing until the pitch that decides it: a long count at the slowest
  // speed the walk sets (2 s a pitch) is that long without a change.
  const LONGEST_AT_BAT_MS = 20 * 2000;
  async function promptShown() {
    const end = Date.now() + WORK_MS;
    for (;;) {
      const at = await page.evaluate((still) => {
        const shown = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
        const bar = document.getElementById('keyMessage');
        if (!bar) return 'over';
        if ([...document.querySelectorAll('.cv-window')].some(shown)) return 'window';
        if (shown(bar) && /\[ENTER\]|PRESS ENTER/.test(bar.innerText)) return 'prompt';
        return performance.now() - window.__changes.at > still ? 'waiting' : 'playing';
      }, LONGEST_AT_BAT_MS).catch(() => 'over');
      if (at === 'over' || at === 'prompt') return at;
      if (at === 'window') await closeWindow();
      if (at === 'waiting') {
        if (!exclude.some((f) => f.liveGame && f.liveGame(game))) fail('the live game waits with no prompt shown');
        await act('Enter (the game waits, its prompt hidden)', () => page.keyboard.press('Enter'), {answered: false});
      }
      if (Date.now() > end) fail('the live game never came to a prompt');
      await wait(POLL_MS);
    }
  }

  // At an ENTER prompt the live game's buttons are shown.
  async function buttonsAtPrompt() {
    if (exclude.some((f) => f.liveGame && f.liveGame(game))) return;
    const missing = await page.evaluate(() => {
      const shown = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
      return ['MainMenu', 'Options', 'Auto', 'ParkWindow'].filter((id) => !shown(document.getElementById(id)));
    }).catch(() => []);
    if (missing.length) fail(`the live game's prompt without its buttons ${missing.join(', ')}`);
  }

  // Auto-complete to the end of the game, back on the schedule page.
  async function finishGame() {
    if (!(await page.locator('#keyMessage').count())) return;
    await promptShown();
    if (!(await page.locator('#keyMessage').count())) return;
    const auto = page.locator('.cv-window', {has: page.locator('#cmbPlayUntil')});
    // Under a known fault the button is hidden: it is reached as the page would send its click.
    const button = page.locator('#Auto');
    if (await button.isVisible()) await act('Auto-Complete', () => button.click());
    else await act('Auto-Complete (hidden by a known fault)', () => button.dispatchEvent('click'));
    if (await auto.count()) {
      await auto.locator('#cmbPlayUntil').selectOption({label: 'End of game'});
      await act('to the end of the game', () => auto.locator('#cmdOK').click());
    }
    await page.locator('#TodaysGames .schedHeader').waitFor({timeout: WORK_MS})
      .catch(() => fail('the auto-completed game did not lead back to the schedule'));
    await settle();
  }

  // The home page's status panel: a text or action shown.
  const status = page.locator('#StatusDiv');
  async function statusShows(pattern, bound = WORK_MS) {
    await status.filter({hasText: pattern}).waitFor({timeout: bound})
      .catch(async () => fail(`the home page did not come to ${pattern} (it says "${(await status.innerText().catch(() => '')).slice(0, 160)}")`));
  }

  async function newGame() {
    reached = 'new game';
    await page.goto(session.app.url);
    await page.locator('#Welcome').waitFor();
    await settle();
    await act('New Game', () => page.click('#new'));
    const options = page.locator('.cv-window', {has: page.locator('#optAssn0')});
    await act('Classic', () => options.locator('#cap0').click());
    await act('options OK', () => options.locator('#cmdOK').click());
    await act('finances', () => page.locator('[name=playModes][Mode="1"]').click(), {answered: false});
    await act('next', () => page.click('#WizNext'));
    const format = clubs === 30 ? '2 Leagues, 30 Teams, 6 Divisions (Like MLB)' : '1 League, 8 Teams, 2 4 Team Divisions';
    await act(format, () => page.locator('[name=Format]', {hasText: format}).click(), {answered: false});
    await act('next', () => page.click('#WizNext'));
    const minimum = page.locator('.cv-window', {has: page.locator('#MinFPs')});
    await act('random teams', () => page.click('#randomTeams'));
    await act('least finances', () => minimum.locator('#MinFPs').first().click());
    await page.locator('#TeamRegion').first().filter({hasNotText: 'Click Here'}).waitFor();
    await act('next', () => page.click('#WizNext'));
    const owner = rng.below(clubs);
    await act(`club ${owner + 1} the user's`, () => page.locator('#Owner').nth(owner).click());
    const custom = page.locator('.cv-window', {has: page.locator('#cmbNumPlayers')});
    await act('next', () => page.click('#WizNext'));
    await act('build', () => custom.locator('#Command1').click());
    await statusShows('This association is ready for the draft.');
    await settle();
    reached = 'built';
  }

  // The initial draft: some picks by hand, then Computer Picks for the rest
  // with no pause between rounds.
  async function draft() {
    reached = 'draft';
    const view = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
    const summary = page.locator('#DraftPickSummary');
    const controls = page.locator('#DraftControls');
    await act('start the draft', () => page.click('#ActionDraft'));
    await summary.filter({hasText: 'ready to start'}).waitFor({timeout: WORK_MS});
    await act('Start Draft', () => page.click('#StartDraft'));
    const byHand = rng.below(3);
    for (let pick = 0; pick <= byHand; ++pick) {
      await view.waitFor({timeout: WORK_MS}).catch(() => fail('the pick view did not open'));
      if (pick < byHand) {
        const list = rng.chance(0.5) ? '#BatBody' : '#PitBody';
        if (list === '#PitBody') await act('pitchers', () => view.locator('#Pitchers').click().catch(() => {}), {answered: false});
        const rows = view.locator(list + ' tr[PlayerID]');
        await rows.first().waitFor({timeout: ANSWER_MS}).catch(() => fail('the pick view lists no one'));
        const n = rng.below(Math.min(await rows.count(), 10));
        await act(`pick ${n + 1} of ${list}`, () => rows.nth(n).click());
        const years = view.locator('#SignControls #SignYears');
        const contract = rng.below(Math.max(await years.count(), 1));
        await act('a contract', () => years.nth(contract).click());
        await act('sign', () => view.locator('#OKSelect').click());
        await view.waitFor({state: 'detached', timeout: WORK_MS});
        await controls.waitFor({state: 'visible', timeout: WORK_MS});
        await act('next round', () => page.click('#NextRound'));
      } else {
        const auto = page.locator('.cv-window', {has: page.locator('#Philosophy')});
        await act('Computer Picks', () => view.locator('#CompPick').click());
        await auto.locator('#StopRound').selectOption('99');
        await act('for the rest of the draft', () => auto.locator('#AutoOK').click());
      }
    }
    await controls.waitFor({state: 'visible', timeout: WORK_MS});
    await act('no pause', () => page.click('#NoPause'), {answered: false});
    await statusShows('Teams are ready to begin Spring Training.');
    await settle();
    reached = 'drafted';
  }

  async function spring() {
    await act('spring training', () => page.click('#ActionSpring'));
    await statusShows(/Today is/);
    await settle();
  }

  // The schedule page's run commands, detours between them, to the season's end.
  async function season() {
    reached = 'season';
    await act('today\'s games', () => page.click('#StatusDiv #ActionTodaysGames'));
    const champion = () => messages.seen.some((m) => /World Champions!/.test(m.text));
    for (let turn = 0; !champion(); ++turn) {
      if (turn > 400) fail('the season did not end in 400 runs');
      if (steps.length < maxSteps && rng.chance(0.35)) await detour(rng.chance(0.5) ? 'Schedule' : 'MainMenu');
      if ((await pageState(page)).at !== 'schedule') await back('Schedule');
      if (steps.length < maxSteps && rng.chance(0.12)) {
        await liveGame();
        await back('Schedule');
        continue;
      }
      const post = await page.locator('#TodaysGames .postBanner').count();
      const command = post ? 'SimSeason' : rng.pick(['AutoPlay', 'SimWeek', 'SimWeek', 'SimMonth']);
      note(`run ${command}`);
      await roads.playDays(command);
      await settle(WORK_MS);
      await holds('run ' + command);
      if (post) reached = 'post-season';
      if (steps.length >= maxSteps && reached !== 'post-season' && maxSteps !== Infinity) return false;
    }
    reached = 'champion';
    return true;
  }

  // The season's end: the recap, the rollover, the off-season's phases, the
  // spring: to the next season's opening day.
  async function offSeason() {
    await back('MainMenu');
    await statusShows('The Season is over.');
    if (rng.chance(0.5)) await detour('MainMenu');
    await act('the season\'s end', () => page.locator('#StatusDiv #EndSeason').click());
    await act('on to the next season', () => page.locator('#MNUEndSeason').click());
    reached = 'rollover';
    for (let phase = 0; phase < 12; ++phase) {
      await settle(WORK_MS);
      if ((await pageState(page)).at !== 'home') await back('MainMenu');
      const text = await status.innerText().catch(() => '');
      if (/Today is/.test(text)) {
        reached = 'next opening day';
        return;
      }
      if (rng.chance(0.3)) await detour('MainMenu');
      const action = await page.evaluate(() => ['ActionDraft', 'ActionFree', 'ActionFinalize', 'ActionSpring']
        .find((id) => document.querySelector('#StatusDiv #' + id))).catch(() => null);
      if (!action) {
        await wait(500);
        continue;
      }
      reached = action;
      await act(action, () => page.locator('#StatusDiv #' + action).click());
      await phaseWork(action);
    }
    fail('the off-season did not come to opening day');
  }

  // What a phase of the off-season opens, taken as the user would.
  async function phaseWork(action) {
    const summary = page.locator('#DraftPickSummary');
    if (action === 'ActionDraft') {
      await summary.waitFor({timeout: WORK_MS});
      await act('Start Draft', () => page.click('#StartDraft'));
      const view = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
      const controls = page.locator('#DraftControls');
      let amateurs = 0;
      for (const end = Date.now() + WORK_MS; ;) {
        if (Date.now() > end) fail('the amateur draft did not end');
        if (await view.count()) {
          // The amateur draft's view: a man signed now and then, the rest skipped.
          const rows = view.locator('#BatBody tr[PlayerID]');
          // Signed men take the club's places: a few rounds by hand at most.
          if (rng.chance(0.3) && amateurs++ < 3 && await rows.count()) {
            const n = rng.below(Math.min(await rows.count(), 10));
            await act(`amateur ${n + 1}`, () => rows.nth(n).click());
            const years = view.locator('#SignControls #SignYears');
            const contract = rng.below(Math.max(await years.count(), 1));
            await act('a contract', () => years.nth(contract).click());
            await act('sign him', () => view.locator('#SignAmmy').click());
          } else {
            await act('skip the rest', () => view.locator('#SkipAll').click());
          }
          // The view closes, or shows the user's pick of the next round at once.
          await settle(WORK_MS);
        } else if (await page.locator('#NoPause:visible').count()) {
          await act('no pause', () => page.click('#NoPause'), {answered: false});
        } else if (await controls.isVisible().catch(() => false) && await page.locator('#NextRound:visible').count()) {
          await act('next round', () => page.click('#NextRound'));
        } else if (await page.locator('#CurAssn1').count()) {
          return;
        } else if (await page.locator('#MainMenu:visible').count()) {
          // The room idle with its menu bar: home, where the panel says what is next.
          await settle(WORK_MS);
          if (!(await view.count()) && !(await page.locator('#NoPause:visible, #NextRound:visible').count())) {
            await back('MainMenu');
            return;
          }
        }
        await wait(250);
      }
    } else if (action === 'ActionFree') {
      await summary.waitFor({timeout: WORK_MS});
      await act('Start Draft', () => page.click('#StartDraft'));
      const period = page.locator('.cv-window', {has: page.locator('#SubmittedOffers')});
      await period.locator('#WeekCap').waitFor({timeout: WORK_MS}).catch(() => fail('the free-agent period did not open'));
      if (rng.chance(0.5)) {
        inDetour = true;
        try {
          for (let i = 0; i < 1 + rng.below(4); ++i) await randomStep();
        } finally {
          inDetour = false;
        }
      }
      // The windows the detour opened over the period closed first; the
      // period's own way out is Skip Rest.
      for (let tries = 0; tries < 8 && await period.count(); ++tries) {
        const top = await page.evaluate(() => {
          const windows = [...document.querySelectorAll('.cv-window')];
          const top = windows.reduce((a, b) => (Number(getComputedStyle(b).zIndex) >= Number(getComputedStyle(a).zIndex) ? b : a), windows[0]);
          return !!top && !!top.querySelector('#SubmittedOffers');
        });
        if (top) await act('skip the rest', () => period.locator('#SkipRest').click());
        else await closeWindow();
      }
      await period.waitFor({state: 'detached', timeout: WORK_MS}).catch(() => {});
    } else if (action === 'ActionFinalize') {
      // The club refilled by the roster page when it is short: filled, its
      // rosters rebuilt, the editor closed.
      let filled = false;
      let rebuilt = false;
      for (const end = Date.now() + WORK_MS; ;) {
        await settle(WORK_MS);
        const fill = await page.locator('#auto_fill:visible').count();
        const editor = await page.locator('#mod_Close:visible').count();
        if (await page.locator('#CurAssn1').count() && !fill && !editor) return;
        if (fill && !filled) {
          await act('fill the roster', () => page.click('#auto_fill'));
          filled = true;
        } else if (editor && !rebuilt && await page.locator('#mod_AutoRosters:visible').count()) {
          await act('Auto Rosters', () => page.click('#mod_AutoRosters'));
          rebuilt = true;
        } else if (editor) {
          // Filled, set and closed by the roads, whose close waits for its
          // answer (the editor gone or its refusal) before it goes on.
          note('the roster editor by its own commands');
          await roads.follow({schedule: false});
        } else if (await page.locator('#MainMenu:visible').count()) {
          await back('MainMenu');
          return;
        }
        if (Date.now() > end) fail('the rosters were not finalized');
      }
    }
  }

  let failure = null;
  try {
    await newGame();
    await draft();
    await spring();
    if (await season()) await offSeason();
  } catch (err) {
    failure = err instanceof Broken ? err.message : (err.stack || String(err));
    // What the answerer met on the way (a window that would not close) says why a page stayed.
    if (messages.problems.length) failure += '\nthe answerer: ' + messages.problems.join('; ');
    if (shot) await shot(page, 'broken').catch(() => {});
  } finally {
    await roads.stop().catch(() => {});
    await messages.stop().catch(() => {});
    await context.close().catch(() => {});
    const output = session.app ? session.app.output() : '';
    await session.stop().catch(() => {});
    if (failure && output) failure += '\nthe program\'s last output:\n' + output.slice(-1500);
  }
  return {ok: !failure, seed, steps, reached, failure};
}
