// Answers the message windows of a page as a user would while a test walks
// on: each window's text is kept and logged, a question is answered by the
// first rule whose pattern matches its text (a window with only OK gets OK),
// and the window must be gone within a bound of the click. A question no
// rule answers is answered No and reported, as is a window that stays, a
// text with markup or entities shown as characters, or a marked name shown
// other than as typed. A walk that chooses its own answers passes
// choose({text, buttons}), asked before the rules (null: the rules answer).
//
//   const messages = answerMessages(page, {rules: [[/quit/, 'Yes']], marked: ['<b>Sox</b> & "Co"']});
//   ... the walk ...
//   await messages.stop();
//   assert.deepEqual(messages.problems, []);
const BUTTONS = {OK: 'OKSelect', Yes: 'YesSelect', No: 'NoSelect'};
const POLL_MS = 100;

// A window that comes up by itself while a walk goes on, closed by one of
// its buttons each time it comes up, until stop(). One watcher a page and
// kind; it ends with the page.
function closeEachTime(page, watchers, has, button, {poll = POLL_MS} = {}) {
  if (watchers.has(page)) return watchers.get(page);
  const windows = page.locator('.cv-window', {has: page.locator(has)});
  let running = true;
  const state = {count: 0};
  watchers.set(page, state);
  const loop = (async () => {
    while (running && !page.isClosed()) {
      try {
        if (await windows.count()) {
          await windows.last().locator('#' + button).click({timeout: 1000});
          await windows.last().waitFor({state: 'detached', timeout: 5000});
          ++state.count;
        }
      } catch (err) {
        // Gone by itself, or the page is closing.
      }
      await new Promise((resolve) => setTimeout(resolve, poll));
    }
  })();
  state.stop = async () => {
    running = false;
    await loop;
    watchers.delete(page);
  };
  return state;
}

// A run of more than one day first shows its stop conditions ("Auto Play
// Options"): OK as they stand.
const runOptionWatchers = new WeakMap();
export function acceptRunOptions(page, options = {}) {
  return closeEachTime(page, runOptionWatchers, '#chkInjury', 'Command1', options);
}

// The news issue shown by itself (opening day, the champion): read and closed.
const newsIssueWatchers = new WeakMap();
export function closeNewsIssues(page, options = {}) {
  return closeEachTime(page, newsIssueWatchers, '#in_this_issue', 'OKSelect', options);
}

// The rollover's pop-ups (records broken, Hall of Fame, retirements): read and closed.
const rolloverWatchers = new WeakMap();
export function closeRolloverPopups(page, options = {}) {
  return closeEachTime(page, rolloverWatchers, '#RetirementsDetail, #HOFDetail, #RecordsDetail', 'OKSelect', options);
}

// The release information over the first page of a fresh home: read and closed.
const releaseNotesWatchers = new WeakMap();
export function closeReleaseNotes(page, options = {}) {
  return closeEachTime(page, releaseNotesWatchers, '.readme-page', 'CloseBox', options);
}

// A new issue is offered after a game day: a walk reads it later.
const NEWS_OFFER = [/issue is now online\.  Would you like to view it now\?|Would you like to view it now\?/, 'No'];
// The questions of the roster editor's commands a road of the program's
// leads to (roads.mjs): the user means them.
const ROAD_ANSWERS = [
  [/Are you sure you want to sign/, 'Yes'],
  // The scout's man, asked for by Ask the Scout.
  [/^Suggestion: Sign .* Would you like to sign this player\?/, 'Yes'],
  [/Are you sure you want to automatically rebuild all rosters and lineups\?/, 'Yes'],
  [/Are you sure you want to automatically rebuild the pitching rotation\?/, 'Yes'],
];

export function answerMessages(page, {rules = [], marked = [], closeWithinMs = 1000, shot = null,
  log = (line) => console.log(line), onMessage = null, runOptions = true, choose = null} = {}) {
  const options = runOptions ? acceptRunOptions(page) : null;
  const issues = runOptions ? closeNewsIssues(page) : null;
  rules = [...rules, ...ROAD_ANSWERS, NEWS_OFFER];
  const seen = [];
  const problems = [];
  const waiting = [];
  const windows = page.locator('.cv-window', {has: page.locator('#Message')});
  let running = true;
  const started = Date.now();

  function checkText(text) {
    const unmarked = marked.reduce((t, name) => t.split(name).join(''), text);
    if (/&(amp|lt|gt|quot|#\d+);|<\/?[a-z]+[ >]/i.test(unmarked)) problems.push('markup shown as text: ' + text);
    for (const name of marked) {
      // The name as the browser would show it taken for markup.
      const rendered = name.replace(/<[^>]*>/g, '');
      if (text.split(name).join('').includes(rendered)) problems.push('"' + name + '" not shown as typed: ' + text);
    }
  }

  async function answerOne() {
    if (!(await windows.count())) return;
    const win = windows.last();
    const handle = await win.elementHandle({timeout: 500}).catch(() => null);
    if (!handle) return;
    const buttons = [];
    for (const [answer, id] of Object.entries(BUTTONS)) {
      if (await win.locator('#' + id).isVisible().catch(() => false)) buttons.push(answer);
    }
    if (!buttons.length) return;
    const text = (await win.locator('#Message').innerText().catch(() => '')).replace(/\s+/g, ' ').trim();
    let answer = buttons.length === 1 ? buttons[0] : null;
    // A walk that decides for itself (the random user) answers first.
    if (!answer && choose) {
      const chosen = choose({text, buttons});
      if (buttons.includes(chosen)) answer = chosen;
    }
    if (!answer) {
      const rule = rules.find(([pattern]) => pattern.test(text));
      if (rule && buttons.includes(rule[1])) {
        answer = rule[1];
      } else {
        problems.push('a question no rule answers: ' + text);
        answer = buttons.includes('No') ? 'No' : buttons[0];
      }
    }
    checkText(text);
    const message = {text, buttons, answer, at: Date.now() - started, closedMs: null};
    if (onMessage) await onMessage(message);
    seen.push(message);
    log(`message ${(message.at / 1000).toFixed(1)}s [${buttons.join('/')}] ${text} -> ${answer}`);
    if (shot) await shot(page, 'message-' + seen.length).catch(() => {});
    for (const check of [...waiting]) if (check()) waiting.splice(waiting.indexOf(check), 1);
    const clicked = Date.now();
    await win.locator('#' + BUTTONS[answer]).click({timeout: closeWithinMs}).catch(() => {});
    // The window goes, or the page is frozen behind it.
    const gone = await handle.waitForElementState('hidden', {timeout: closeWithinMs}).then(() => true, () => false);
    message.closedMs = Date.now() - clicked;
    if (!gone) {
      problems.push(`still open ${closeWithinMs} ms after ${answer}: ${text}`);
      await handle.waitForElementState('hidden', {timeout: 30000}).catch(() => {
        running = false;
        problems.push('never closed: ' + text);
      });
    }
  }

  const loop = (async () => {
    while (running) {
      try {
        await answerOne();
      } catch (err) {
        if (running && !/closed|detached|Target/.test(err.message)) problems.push('watcher: ' + err.message);
      }
      await new Promise((resolve) => setTimeout(resolve, POLL_MS));
    }
  })();

  return {
    seen,
    problems,
    // Resolves to the first message after the first `count` whose text
    // matches `pattern`, or rejects when none has come within `timeout` ms.
    waitForMessage(count, timeout, pattern = /./) {
      const found = () => seen.slice(count).find((m) => pattern.test(m.text));
      if (found()) return Promise.resolve(found());
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
          waiting.splice(waiting.indexOf(check), 1);
          reject(new Error('no message within ' + timeout + ' ms'));
        }, timeout);
        const check = () => {
          if (!found()) return false;
          clearTimeout(timer);
          resolve(found());
          return true;
        };
        waiting.push(check);
      });
    },
    async stop() {
      running = false;
      await loop;
      if (options) await options.stop();
      if (issues) await issues.stop();
    },
  };
}
