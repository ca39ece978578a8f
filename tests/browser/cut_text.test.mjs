// Text that must be read whole, at the window sizes a player uses
// (home_fixture: 16 clubs, five weeks played with the news network's issues, club 1 the user's):
// the home page's headlines, the roster editor's averages and pitchers'
// games once its grids scroll beside a desktop browser's scrollbars, and
// the magnifiers of the in-season signing window.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {homeFixture, launchBrowser, openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const sizes = [[1024, 700], [1280, 800], [1920, 1080]];
let session;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    await homeFixture(home, 'Season.kva', ['--state', '8', '--through', '5/10', '--news']);
  });
});

after(async () => {
  if (session) await session.stop();
});

// The matching elements whose content is wider than their box: cut, or
// shown with an ellipsis.
async function cut(locator) {
  return locator.evaluateAll((els) => els.filter((e) => e.scrollWidth > e.clientWidth + 0.5)
    .map((e) => e.id || e.textContent.trim() || e.innerHTML.slice(0, 60)));
}

test('text is not cut at three window sizes', {skip: !fixtureTool && 'home_fixture is not built', timeout: 240000},
  async () => {
    const shot = screenshots('cut_text');
    // Scrollbars drawn as a desktop browser draws them, beside the rows.
    const browser = await launchBrowser({scrollbars: true});
    try {
      await readTheSizes(browser, shot);
    } finally {
      await browser.close();
    }
  });

async function readTheSizes(browser, shot) {
  const context = await browser.newContext({viewport: {width: 1024, height: 700}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Season.kva');
  for (const [width, height] of sizes) {
    await page.setViewportSize({width, height});
    const size = width + 'x' + height;
    if (width !== sizes[0][0]) await page.click('#MainMenu');
    const news = page.locator('#KVSN_Content');
    await news.locator('tr').first().waitFor();
    // The box whole in its pane, each headline whole across it, and an
    // issue of more headlines than the pane holds read by scrolling.
    const clipped = await news.evaluate((e) => {
      const out = [];
      const overflow = getComputedStyle(e).overflowY;
      if (e.scrollHeight > e.clientHeight + 0.5 && overflow !== 'auto' && overflow !== 'scroll') {
        out.push('the headlines are cut: ' + e.scrollHeight + ' > ' + e.clientHeight + ', overflow ' + overflow);
      }
      if (e.scrollWidth > e.clientWidth + 0.5) out.push('the headlines are wider than their box');
      const pane = e.closest('.pane').getBoundingClientRect();
      for (const c of e.parentElement.children) {
        if (c.getBoundingClientRect().bottom > pane.bottom + 0.5) out.push((c.id || c.className) + ' below its pane');
      }
      return out;
    });
    console.log(size, await news.locator('tr').count(), 'headlines');
    assert.deepEqual(clipped, [], size + ': the headlines');
    await shot(page, 'home-' + size);

    await page.click('#MyTeam');
    await page.click('#ModRoster');
    await page.locator('#MajorBatterGridModBody tr[BatterGrid]').first().waitFor();
    await page.locator('#MajorPitcherGridModBody tr[PitcherGrid]').first().waitFor();
    const cutCells = await page.evaluate(() => [['MajorBatterGridMod', ['AVG']], ['MajorPitcherGridMod', ['G', 'GS']]]
      .flatMap(([grid, columns]) => {
        const body = document.getElementById(grid + 'Body');
        const head = [...document.querySelectorAll('#' + grid + 'Head td')].map((c) => c.textContent.trim());
        const box = body.getBoundingClientRect();
        const scale = box.width / body.offsetWidth;
        const clip = body.closest('.ed-grid').getBoundingClientRect();
        const right = Math.min(box.left + (body.clientLeft + body.clientWidth) * scale, clip.right);
        const out = [];
        // The batters are more than their grid shows: it scrolls.
        if (grid === 'MajorBatterGridMod' && body.scrollHeight <= body.clientHeight) out.push(grid + ' does not scroll');
        // The header leaves the scrollbar's 15 pixels bare: its captions show whole.
        const header = document.getElementById(grid + 'Head');
        const headRight = Math.min(header.getBoundingClientRect().right, clip.right) - 15 * scale;
        for (const c of header.querySelectorAll('td')) {
          const r = c.getBoundingClientRect();
          if (r.left < headRight - 0.5 && r.right > headRight + 0.5) out.push(grid + ' header ' + c.textContent.trim());
        }
        for (const row of body.querySelectorAll('tr[BatterGrid], tr[PitcherGrid]')) {
          for (const name of columns) {
            const cell = row.cells[head.indexOf(name)];
            if (!cell || cell.getBoundingClientRect().right > right + 0.5) {
              out.push(grid + ' ' + name + ' ' + (cell ? cell.textContent : 'missing'));
            }
          }
        }
        return out;
      }));
    assert.deepEqual(cutCells.slice(0, 6), [], size + ': the roster editor');
    await shot(page, 'roster-' + size);

    // The in-season signing window: each player's magnifier whole, no ellipsis after it.
    const signing = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
    await page.click('#mod_SignFreeAgent');
    await signing.locator('#BatBody tr[PlayerID]').first().waitFor();
    assert.deepEqual(await cut(signing.locator('table.KVGrid td:has(> img[src$="mag.svg"])')), [],
      size + ': the magnifiers');
    await shot(page, 'signing-' + size);
    await signing.locator('#CancelSelect, #Cancel, #cmdCancel').first().click();
    await signing.waitFor({state: 'detached'});
    await page.click('#mod_Close');
    await page.locator('#ModAll').waitFor({state: 'hidden'});
  }
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
}
