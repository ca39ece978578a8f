// The pages' grid in the browser, on the grid host's test page: linked
// names shown as written, hover and selection colours at once, header sorts
// (first click descending, "ERA" ascending, the pinned totals row last),
// the owner's RowSelect events (twice on a re-click, false then true), the
// in-cell editor with Escape and Shift+Tab; then a 2,000-row, 25-column grid
// sorted by header clicks, timed from the click to the sorted rows painted,
// whose body keeps only the rows in view in the page: its rows stay whole
// and in order, scrolling shows rows at once down to the last in the
// colours of their places, printing puts them all back, and selection and
// the editor follow rows held out.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const PAGE = path.resolve('pages', 'grid_test.html');
let browser;
const homes = [];

async function startHost(rows, cols, more = []) {
  const home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-grid-'));
  homes.push(home);
  return startProgram(process.env.CORVANE_GRID_HOST, ['--app', process.env.CORVANE_APP_DIR, '--home', home,
    '--page', PAGE, '--rows', String(rows), '--cols', String(cols), ...more, '--port', '0']);
}

before(async () => { browser = await launchBrowser(); });
after(async () => {
  if (browser) await browser.close();
  for (const home of homes) await fs.rm(home, {recursive: true, force: true});
});

// The body rows as [item data, text of column n].
async function column(page, n) {
  return page.$$eval('#StatsBody tr', (rows, k) => rows.map((r) => [Number(r.getAttribute('itemdata')),
    r.cells[k - 1] ? r.cells[k - 1].textContent.trim() : '']), n);
}
// The same from the grid script's model of a long body (rows out of view included).
async function modelColumn(page, n) {
  return page.evaluate((k) => window.CorvaneGrid.rows(document.querySelector('#StatsBody table')).map((r) =>
    [Number(r.getAttribute('itemdata')), r.cells[k - 1] ? r.cells[k - 1].textContent.trim() : '']), n);
}
// What the body shows: the rows in the page are one stretch of the model, in
// its order, and they cover the view; with the model's length and the pixels
// of the view left uncovered above and below.
async function shown(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
    const scroller = document.getElementById('StatsBody');
    const model = window.CorvaneGrid.rows(scroller.querySelector('table'));
    const painted = Array.from(scroller.querySelectorAll('tbody > tr'));
    const first = model.indexOf(painted[0]);
    const view = scroller.getBoundingClientRect();
    const top = painted[0].getBoundingClientRect().top;
    const bottom = painted[painted.length - 1].getBoundingClientRect().bottom;
    resolve({rows: model.length, painted: painted.length, first: first,
      inOrder: first >= 0 && painted.every((r, i) => model[first + i] === r),
      gapAbove: Math.max(0, top - view.top), gapBelow: Math.max(0, Math.min(view.bottom, view.top + scroller.scrollHeight - scroller.scrollTop) - bottom),
      last: Number(painted[painted.length - 1].getAttribute('itemdata')), lastVisible: bottom <= view.bottom + 1,
      scrollHeight: scroller.scrollHeight});
  })));
}
const cellOf = (row, col) => `#StatsBody tr:nth-child(${row}) td:nth-child(${col})`;
const colourOf = (page, selector) => page.$eval(selector, (el) => getComputedStyle(el).backgroundColor);

test('grid: names, hover, sorts, selection events and the in-cell editor', async () => {
  const app = await startHost(12, 6);
  const shot = screenshots('grid');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  try {
    await page.goto(app.url);
    await page.waitForFunction(() => document.querySelectorAll('#StatsBody tr').length === 13);
    // Names from data show as written and link.
    const oneil = page.locator('#StatsBody span[playerlink]', {hasText: 'Ben O\'Neil <Jr>'});
    assert.equal(await oneil.count(), 1);
    assert.equal(await page.locator('#StatsBody span[teamlink]', {hasText: 'Ridge & Co'}).count() > 0, true);
    await shot(page, 'filled');

    // Hover answers at once: the row takes the hover colour.
    await page.hover(cellOf(3, 3));
    assert.equal(await colourOf(page, '#StatsBody tr:nth-child(3)'), 'rgb(255, 246, 204)');
    await page.hover('#COL_StatsHead_4');
    assert.equal(await colourOf(page, '#COL_StatsHead_4'), 'rgb(44, 79, 154)');
    await shot(page, 'hover');

    // HR: descending first, then ascending; the totals row stays last.
    const numeric = (rows) => rows.slice(0, -1).map(([, t]) => Number(t));
    const sortedBy = async (col, dir) => {
      await page.waitForFunction(([c, d]) => {
        const rows = Array.from(document.querySelectorAll('#StatsBody tr')).slice(0, -1);
        const v = rows.map((r) => Number(r.cells[c - 1].innerText));
        return v.length === 12 && v.every((x, i) => i === 0 || (d === 'desc' ? v[i - 1] >= x : v[i - 1] <= x));
      }, [col, dir]);
      const rows = await column(page, col);
      assert.equal(rows[rows.length - 1][0], -13, 'the pinned row is last');
      return numeric(rows);
    };
    await page.click('#COL_StatsHead_4');
    await sortedBy(4, 'desc');
    await page.locator('#GridLog', {hasText: 'HeaderClick 4 2'}).waitFor();
    await page.click('#COL_StatsHead_4');
    await sortedBy(4, 'asc');
    await page.locator('#GridLog', {hasText: 'HeaderClick 4 1'}).waitFor();
    await page.click('#COL_StatsHead_6');  // ERA starts ascending
    await sortedBy(6, 'asc');
    await page.locator('#GridLog', {hasText: 'HeaderClick 6 1'}).waitFor();
    await page.click('#COL_StatsHead_3');  // AVG starts descending
    await sortedBy(3, 'desc');
    // The sort's last changes reach the page before its SortComplete line;
    // a click before them would select a row the sort then moves.
    await page.waitForFunction(() => document.getElementById('GridLog').innerText.trim().split('\n')
      .slice(-2).join('|') === 'HeaderClick 3 2|SortComplete');
    await shot(page, 'sorted-avg');

    // Selection: the colour at once; RowSelect false, and on a re-click false then true.
    const item = await page.$eval('#StatsBody tr:nth-child(2)', (r) => r.getAttribute('itemdata'));
    await page.click(cellOf(2, 2), {position: {x: 100, y: 8}});
    assert.equal(await colourOf(page, cellOf(2, 1)), 'rgba(0, 0, 0, 0)');
    assert.equal(await colourOf(page, '#StatsBody tr:nth-child(2)'), 'rgb(207, 224, 255)');
    await page.locator('#GridLog', {hasText: `RowSelect 2 ${item} false`}).waitFor();
    await shot(page, 'selected');
    await page.click(cellOf(2, 3));
    await page.locator('#GridLog', {hasText: `RowSelect 2 ${item} true`}).waitFor();
    const log = (await page.locator('#GridLog').innerText()).split('\n');
    assert.deepEqual(log.slice(-3), ['CellClick 2,3', `RowSelect 2 ${item} false`, `RowSelect 2 ${item} true`]);
    await page.mouse.move(900, 20);
    assert.notEqual(await colourOf(page, '#StatsBody tr:nth-child(2)'), 'rgb(207, 224, 255)');

    // The editor: into the HR cell at once, Escape puts the text back.
    const hr = cellOf(1, 4);
    const before = (await page.locator(hr).innerText()).trim();
    await page.click(hr);
    const editor = page.locator(`${hr} #TextBox`);
    await editor.waitFor();
    assert.equal(await editor.inputValue(), before);
    await page.keyboard.type('99');
    assert.equal(await editor.inputValue(), '99', 'the whole text was selected, typing replaced it');
    await page.keyboard.press('Escape');
    await page.locator('#TextBox').waitFor({state: 'detached'});
    assert.equal((await page.locator(hr).innerText()).trim(), before);

    // Typed text goes into the cell left; Shift+Tab goes back to the cell before.
    await page.click(hr);
    await page.keyboard.type('42');
    await page.click(cellOf(1, 5));
    await page.locator(`${cellOf(1, 5)} #TextBox`).waitFor();
    assert.equal((await page.locator(hr).innerText()).trim(), '42');
    await page.keyboard.type('7');
    await shot(page, 'editing');
    await page.keyboard.press('Tab');  // Tab alone keeps the editor where it is
    assert.equal(await page.locator(`${cellOf(1, 5)} #TextBox`).count(), 1);
    await page.keyboard.press('Shift+Tab');
    await page.locator(`${hr} #TextBox`).waitFor();
    assert.equal(await page.locator(`${hr} #TextBox`).inputValue(), '42');
    assert.equal((await page.locator(cellOf(1, 5)).innerText()).trim(), '7');
    // A reload must not cut off the Escape on its way to the server.
    const escapeSent = page.waitForResponse((r) => {
      const body = r.request().postData() || '';
      return r.url().includes('/event') && body.includes('"keyup"') && body.includes('"keyCode":27');
    });
    await page.keyboard.press('Escape');
    await page.locator('#TextBox').waitFor({state: 'detached'});
    await escapeSent;

    // The server saw the same: after a reload the page shows the edits. The
    // server takes the events in their order but after the browser has gone
    // on, so the reload may come before it has handled the Escape.
    let shown = '';
    for (let attempt = 0; attempt < 10 && shown !== '42'; ++attempt) {
      if (attempt) await new Promise((r) => setTimeout(r, 200));
      await page.reload();
      await page.waitForFunction(() => document.querySelectorAll('#StatsBody tr').length === 13);
      shown = (await page.locator(hr).innerText()).trim();
    }
    assert.equal(shown, '42');
    assert.equal((await page.locator(cellOf(1, 5)).innerText()).trim(), '7');
    await shot(page, 'reloaded');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await app.stop();
  }
});

test('grid: 2,000 rows by 25 columns sort from a header click to the rows painted', async () => {
  const app = await startHost(2000, 25);
  const shot = screenshots('grid_large');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  try {
    const start = Date.now();
    await page.goto(app.url);
    await page.waitForFunction(() => window.CorvaneGrid.rows(document.querySelector('#StatsBody table')).length === 2001,
      null, {timeout: 30000});
    const fillMs = Date.now() - start;
    const filled = await shown(page);
    assert.ok(filled.painted < 200 && filled.inOrder && filled.first === 0, JSON.stringify(filled));
    // From the click (in the page) to the first paint after the rows moved.
    await page.evaluate(() => {
      window.gridTimes = [];
      const body = document.getElementById('StatsBody');
      let clicked = 0;
      document.addEventListener('mousedown', () => { clicked = performance.now(); }, true);
      window.gridParsed = [];
      new MutationObserver(() => {
        if (!clicked) return;
        const t0 = clicked;
        clicked = 0;
        window.gridParsed.push(performance.now() - t0);
        requestAnimationFrame(() => setTimeout(() => window.gridTimes.push(performance.now() - t0), 0));
      }).observe(body, {childList: true, subtree: true});
    });
    const headers = [4, 4, 7, 3, 12, 12, 20, 5, 1, 6];
    for (let i = 0; i < headers.length; ++i) {
      await page.click('#COL_StatsHead_' + headers[i]);
      await page.waitForFunction((n) => window.gridTimes.length === n, i + 1, {timeout: 30000});
    }
    const times = (await page.evaluate(() => window.gridTimes)).slice().sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    const parsed = (await page.evaluate(() => window.gridParsed)).slice().sort((a, b) => a - b);
    const parsedMedian = parsed[Math.floor(parsed.length / 2)];
    console.log(`grid 2000x25: page with rows shown ${fillMs} ms after navigation; header click to sorted rows ` +
      `painted: median ${median.toFixed(0)} ms (rows in the page after ${parsedMedian.toFixed(0)} ms), ` +
      `max ${times[times.length - 1].toFixed(0)} ms [${times.map((t) => t.toFixed(0)).join(' ')}] ` +
      `(${times.length} sorts, load ${os.loadavg()[0].toFixed(2)})`);
    await shot(page, 'sorted');
    const rows = await modelColumn(page, 6);
    assert.equal(rows[rows.length - 1][0], -13);
    assert.equal(rows.length, 2001);
    // The browser moved its rows into the server's order: the last header, ERA, sorts ascending.
    const values = rows.slice(0, -1).map((r) => Number(r[1]));
    assert.ok(values.every((v, i) => i === 0 || values[i - 1] <= v), 'ERA ascending');
    assert.equal(new Set(rows.map((r) => r[0])).size, 2001, 'every row once');
    const sorted = await shown(page);
    assert.ok(sorted.inOrder && sorted.gapAbove === 0 && sorted.gapBelow === 0, JSON.stringify(sorted));

    // Printing puts every row in the page in order, with the same height as the rows held out.
    const whole = await page.evaluate(() => {
      const scroller = document.getElementById('StatsBody');
      const model = window.CorvaneGrid.rows(scroller.querySelector('table'));
      window.dispatchEvent(new Event('beforeprint'));
      const painted = Array.from(scroller.querySelectorAll('tbody > tr'));
      const result = {same: painted.length === model.length && painted.every((r, i) => model[i] === r),
        height: scroller.scrollHeight};
      window.dispatchEvent(new Event('afterprint'));
      return result;
    });
    assert.ok(whole.same, 'all rows in the page to print');
    assert.ok(Math.abs(whole.height - (await shown(page)).scrollHeight) <= 1, 'the same scroll height');

    // Scrolling by the wheel: rows are there in every frame, and the bottom shows the last rows.
    await page.hover(cellOf(3, 3));
    for (let step = 0; step < 40; ++step) {
      await page.mouse.wheel(0, 600);
      const now = await shown(page);
      assert.ok(now.inOrder && now.gapAbove === 0 && now.gapBelow === 0, `step ${step}: ${JSON.stringify(now)}`);
    }
    await page.$eval('#StatsBody', (el) => { el.scrollTop = el.scrollHeight; });
    const bottom = await shown(page);
    assert.ok(bottom.inOrder && bottom.first + bottom.painted === 2001 && bottom.last === -13 && bottom.lastVisible,
      JSON.stringify(bottom));
    // The rows held out of the page through the sorts show the colours of their
    // places: the alternate background, the sort colours in the last sort's column alone.
    const miscoloured = await page.evaluate(() => {
      const model = window.CorvaneGrid.rows(document.querySelector('#StatsBody table'));
      const wrong = [];
      for (const r of document.querySelectorAll('#StatsBody tbody > tr')) {
        if (r.hasAttribute('data-grid-rt') || r.getAttribute('itemdata') === '-13') continue;
        const place = model.indexOf(r);
        const back = place % 2 === 0 ? 'rgb(255, 255, 255)' : 'rgb(238, 241, 246)';
        const sortCells = Array.from(r.cells).map((c) => (c.style.backgroundColor === 'rgb(223, 231, 247)' ? 'S' : '-'));
        if (r.style.backgroundColor !== back || sortCells.join('') !== '-----S' + '-'.repeat(r.cells.length - 6)) {
          wrong.push([r.getAttribute('itemdata'), place, r.style.backgroundColor, sortCells.join('')]);
        }
      }
      return wrong;
    });
    assert.deepEqual(miscoloured, []);
    await shot(page, 'bottom');

    // Selection and the editor on rows held out of the page.
    const lastRow = () => page.locator('#StatsBody tbody > tr').nth(-2);
    await lastRow().locator('td').nth(2).click();
    const picked = await lastRow().getAttribute('itemdata');
    const hrCell = lastRow().locator('td').nth(3);
    await hrCell.click();
    await page.locator('#StatsBody #TextBox').waitFor();
    await page.keyboard.type('55');
    await page.$eval('#StatsBody', (el) => { el.scrollTop = 0; });
    await shown(page);
    assert.equal(await page.locator('#StatsBody #TextBox').count(), 0, 'the edited row is out of the page');
    await page.$eval('#StatsBody', (el) => { el.scrollTop = el.scrollHeight; });
    await shown(page);
    assert.equal(await page.locator('#StatsBody #TextBox').inputValue(), '55');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'TextBox', 'the editor keeps the focus');
    await page.keyboard.press('Escape');
    await page.locator('#TextBox').waitFor({state: 'detached'});
    await page.$eval('#StatsBody', (el) => { el.scrollTop = 0; });
    await shown(page);
    const second = await page.$eval('#StatsBody tbody > tr:nth-child(2)', (r) => r.getAttribute('itemdata'));
    await page.click(cellOf(2, 3));
    await page.locator('#GridLog', {hasText: `RowSelect 2 ${second} false`}).waitFor();
    // The server's answers settle; then the model holds one selected row, in its colour.
    await page.waitForFunction(() => getComputedStyle(document.querySelector('#StatsBody tr[data-grid-sel]'))
      .backgroundColor === 'rgb(207, 224, 255)');
    const marks = await page.evaluate(() => window.CorvaneGrid.rows(document.querySelector('#StatsBody table'))
      .filter((r) => r.hasAttribute('data-grid-sel') || r.hasAttribute('data-grid-rt'))
      .map((r) => r.getAttribute('itemdata')));
    assert.deepEqual(marks, [second], 'one row selected and coloured');
    assert.notEqual(second, picked);
    await shot(page, 'selected');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await app.stop();
  }
});

// Rows of a set Height (Row.Height) that a sort moves in place lose it and
// grow to the style sheet's height: the rows measured before the sort and
// held out of the page since must stand in for what they take now, or the
// body is short and a scroll position shows other rows than the whole body
// shows there. The cells measured while the page is idle to fit their text
// draw unclipped: they must look as clipped ones do, in rows too short for
// their lines (the Height) as in the others.
test('grid: rows of a set Height sorted in place: heights held out, and cells drawn unclipped where their text fits',
  async () => {
    const app = await startHost(2000, 6, ['--row-height', '18']);
    const context = await browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    // The body's cells marked to fit (rows held out included), once the idle measuring is done.
    const fits = async () => {
      let last = -1;
      for (;;) {
        await page.waitForTimeout(300);
        const n = await page.evaluate(() => window.CorvaneGrid.rows(document.querySelector('#StatsBody table'))
          .reduce((sum, r) => sum + r.querySelectorAll('td[data-grid-fit]').length, 0));
        if (n === last) return n;
        last = n;
      }
    };
    // The body drawn as it is and with every cell in the page clipped.
    const drawnAlike = async (label) => {
      await page.mouse.move(1, 1);
      const body = page.locator('#StatsBody');
      const asIs = await body.screenshot();
      const marked = await page.evaluate(() => {
        const cells = Array.from(document.querySelectorAll('#StatsBody td[data-grid-fit]'));
        for (const c of cells) c.removeAttribute('data-grid-fit');
        window.unmarked = cells;
        return cells.length;
      });
      const clipped = await body.screenshot();
      await page.evaluate(() => { for (const c of window.unmarked) c.setAttribute('data-grid-fit', ''); });
      assert.ok(asIs.equals(clipped), `${label}: ${marked} cells unclipped draw otherwise than clipped`);
      return marked;
    };
    try {
      await page.goto(app.url);
      await page.waitForFunction(() => window.CorvaneGrid.rows(document.querySelector('#StatsBody table')).length === 2001,
        null, {timeout: 30000});
      await shown(page);
      assert.equal(await page.$eval('#StatsBody tbody > tr', (r) => r.offsetHeight), 18);
      await fits();
      await drawnAlike('18-pixel rows');
      // The same row elements after the sort: moved, not written again.
      await page.evaluate(() => {
        for (const r of window.CorvaneGrid.rows(document.querySelector('#StatsBody table'))) r.beforeSort = true;
      });
      await page.click('#COL_StatsHead_4');
      await page.waitForFunction(() => document.getElementById('COL_StatsHead_4').getAttribute('SortDir'));
      await page.waitForTimeout(300);
      assert.ok(await page.evaluate(() => window.CorvaneGrid.rows(document.querySelector('#StatsBody table'))
        .every((r) => r.beforeSort && !r.hasAttribute('height'))), 'the rows moved, their Height taken off');
      // At each scroll position the view shows the rows the whole body shows there.
      const at = (fraction) => page.evaluate((f) => new Promise((resolve) => {
        const scroller = document.getElementById('StatsBody');
        scroller.scrollTop = Math.round(f * (scroller.scrollHeight - scroller.clientHeight));
        const look = () => {
          const view = scroller.getBoundingClientRect();
          const rowAt = (y) => document.elementFromPoint(view.left + 20, y)?.closest('tr')?.getAttribute('itemdata');
          return {scrollTop: scroller.scrollTop, scrollHeight: scroller.scrollHeight,
            rows: [view.top + 2, view.top + view.height / 2, view.bottom - 20].map(rowAt)};
        };
        requestAnimationFrame(() => requestAnimationFrame(() => {
          const windowed = look();
          window.dispatchEvent(new Event('beforeprint'));
          const whole = look();
          window.dispatchEvent(new Event('afterprint'));
          resolve({windowed, whole});
        }));
      }), fraction);
      for (const fraction of [0.25, 0.5, 0.999]) {
        const {windowed, whole} = await at(fraction);
        assert.deepEqual(windowed, whole, `at ${fraction} of the body`);
      }
      // Measured while held out: the rows at the top were out of the page since the sort.
      await page.$eval('#StatsBody', (el) => { el.scrollTop = 0; });
      const measured = await fits();
      assert.ok(measured > 2001 * 6 / 2, `${measured} cells measured to fit`);
      await shown(page);
      assert.ok(await drawnAlike('25-pixel rows') > 0, 'cells in view drawn unclipped');
      // The sort column's colours and the hover and selection colours leave the marks on.
      await page.click(cellOf(3, 3));
      await page.waitForFunction(() => getComputedStyle(document.querySelector('#StatsBody tr[data-grid-sel]'))
        .backgroundColor === 'rgb(207, 224, 255)');
      await page.hover(cellOf(5, 3));
      assert.ok(await drawnAlike('hover and selection') > 0);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await app.stop();
    }
  });
