// The players page and the current-roster pop-up in the real program, on a
// fixture association in its season (home_fixture: 16 clubs, three weeks
// played, club 1 the user's): the menu bar's "Players" opens the whole
// pool with every man's club; the pitchers' grid at another share; custom
// filters applied and removed; a
// created position player joins the list; a club's name opens its page,
// whose roster editor opens the current roster with ratings, statistics
// and the major-league roster only.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;

// One value of the open association, read beside the program.
function sql(statement) {
  return execFileSync('sqlite3', [path.join(session.home, 'kva', 'Players.kva'), statement], {encoding: 'utf8'}).trim();
}

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', path.join(kva, 'Players.kva'), '--state', '8', '--through', '4/20'],
    {stdio: ['ignore', 'ignore', 'inherit']});
  });
});

after(async () => {
  if (session) await session.stop();
});

test('players page and current roster', {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000},
    async () => {
  const shot = screenshots('players');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  try {
    await openAssociation(page, 'Players.kva');

    // The whole pool: a quarter of it, each man with his club or none.
    await page.click('#Players');
    const batters = page.locator('#BatBody tr[PlayerID]');
    await batters.first().waitFor();
    await page.locator('#BatterCap').filter({hasText: 'Top 25%'}).waitFor();
    const quarter = await batters.count();
    assert.ok(quarter >= 100, 'listed ' + quarter);
    assert.ok(await page.locator('#BatBody [TeamLink][TeamID="1"]').count() > 0, 'the user\'s club listed');
    assert.ok(await page.locator('#BatBody tr[PlayerID] [PlayerLink]').count() >= quarter, 'names link');
    await shot(page, 'players');

    // The pitchers at half the pool; the position players keep their share.
    await page.click('#Pitchers');
    await page.locator('#PitcherGridContainer').waitFor({state: 'visible'});
    await page.click('[ViewNum="50"]');
    await page.locator('#PitcherCap').filter({hasText: 'Top 50%'}).waitFor();
    assert.match(await page.locator('#BatterCap').innerText(), /Top 25%/);
    assert.ok(await page.locator('#PitBody tr[PlayerID] >> text=(RP)').count() > 0, 'roles after the names');
    await shot(page, 'pitchers');

    // Custom filters: pitchers with stuff above 70, sorted by it; then removed.
    await page.click('#CustomFilters');
    const filters = page.locator('.cv-window', {has: page.locator('#cmdApply')});
    await filters.waitFor();
    assert.equal((await filters.locator('.cf-criteria td:nth-child(2)').allTextContents()).filter((t) => t).join('|'),
      'Only show players where:|Only show players where:|Only show players where:');
    await filters.locator('#OptPitchers').check();
    await filters.locator('#Combo1_1').selectOption('9');
    await filters.locator('#Text1_1').fill('70');
    // The organisations' men: the level frame offers the majors alone.
    await filters.locator('#LevelFrame').waitFor({state: 'visible'});
    assert.ok(await filters.locator('#opLevel2').isChecked(), 'both levels at first');
    await filters.locator('#opLevel0').check();
    await shot(page, 'custom-filters');
    await filters.locator('#cmdApply').click();
    await filters.waitFor({state: 'detached'});
    await page.locator('#PitActiveFld').filter({hasText: 'CUSTOM FILTERS APPLIED'}).waitFor();
    assert.match(await page.locator('#PitActiveFld').innerText(), /Stuff/);
    // The rows drawn so far (a long grid draws the rest as it scrolls).
    const stuff = (await page.locator('#PitBody tr[PlayerID] td:nth-child(5)').allInnerTexts()).filter((v) => v);
    assert.ok(stuff.length > 0 && stuff.every((v) => Number(v) > 70), stuff.join(','));
    const listed = await page.locator('#PitBody tr[PlayerID]').evaluateAll((rows) => rows.map((r) => r.getAttribute('PlayerID')));
    assert.equal(sql(`SELECT COUNT(*) FROM Player WHERE PlayerID IN (${listed.join(',')}) AND PlayLevel <> 2`), '0',
      'a man of the minors or the pool among the majors');
    assert.deepEqual(stuff.map(Number), [...stuff.map(Number)].sort((x, y) => y - x), 'by stuff, highest first');
    await shot(page, 'filtered');
    await page.click('#CustomFilters');
    await filters.waitFor();
    await filters.locator('#cmdRemoveAll').click();
    await filters.waitFor({state: 'detached'});
    await page.locator('#BatterGridContainer').waitFor({state: 'visible'});
    await page.waitForFunction(() => document.querySelector('#PitActiveFld').textContent === 'Name');

    // A created position player, rated by every scout; the lists are not
    // drawn again for him.
    await page.click('#PosPlayers');
    await page.locator('#BatterGridContainer').waitFor({state: 'visible'});
    await page.click('[ViewNum="100"]');
    await page.locator('#BatterCap').filter({hasText: 'Top 100%'}).waitFor();
    const newest = () => Number(sql('SELECT MAX(PlayerID) FROM Player'));
    const before = newest();
    await page.click('#createhitter');
    // He opens in the player editor; OK keeps him as generated.
    const editor = page.locator('.cv-window', {has: page.locator('#txtRating_1')});
    await editor.waitFor();
    await editor.locator('#Command1_0').click();
    await editor.waitFor({state: 'detached'});
    for (let i = 0; i < 100 && newest() === before; i++) await page.waitForTimeout(100);
    await batters.first().waitFor();
    const created = newest();
    assert.equal(created, before + 1);
    assert.equal(sql(`SELECT PrimaryPos <> 1 FROM Player WHERE PlayerID = ${created}`), '1');
    // The scouts look at him after his row is written.
    const scouted = () => sql(`SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = ${created}`);
    const scouts = sql('SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = (SELECT MIN(PlayerID) FROM Player)');
    for (let i = 0; i < 150 && scouted() !== scouts; i++) await page.waitForTimeout(100);
    assert.equal(scouted(), scouts);
    await shot(page, 'created');

    // The user's club from its name in the list, then its current roster.
    // A click while the lists are still being drawn again is ignored, as
    // every click is while the program is busy: the user clicks again.
    const title = page.locator('#TeamTitle').filter({hasText: /\S/});
    const clubLink = page.locator('#BatBody [TeamLink][TeamID="1"]');
    // The long grid paints only the rows in view: scroll down to his men.
    for (let i = 0; i < 100 && await clubLink.count() === 0; i++) {
      await page.evaluate(() => {
        let el = document.getElementById('BatBody');
        while (el && !(el.scrollHeight > el.clientHeight && getComputedStyle(el).overflowY !== 'visible')) el = el.parentElement;
        if (el) el.scrollTop += el.clientHeight;
      });
      await page.waitForTimeout(100);
    }
    for (let tries = 0; ; tries++) {
      await clubLink.first().click();
      try {
        await title.waitFor({timeout: 10000});
        break;
      } catch (e) {
        if (tries === 5) throw e;
      }
    }
    await page.click('#ModRoster');
    await page.locator('#ModAll').waitFor({state: 'visible'});
    await page.click('#mod_GraphView');
    const roster = page.locator('.cv-window', {has: page.locator('#CloseRoster')});
    await roster.waitFor();
    await roster.locator('#TB1 tr').nth(10).waitFor();
    const total = async (id) => Number((await roster.locator('#' + id).innerText()).replace(/\D+/g, ''));
    const players = await total('TotPlayers');
    assert.equal(players, await total('TotPitchers') + await total('TotPosPlayers'));
    assert.ok(players >= 40, 'organisation of ' + players);
    await shot(page, 'roster-ratings');

    await roster.locator('#ratStats').selectOption('0');
    await roster.locator('#TBS1').waitFor({state: 'visible'});
    assert.equal(await roster.locator('#TB1').isVisible(), false);
    await shot(page, 'roster-statistics');

    // The major-league level holds the disabled list's men too.
    await roster.locator('#majMin').selectOption('2');
    const majors = sql('SELECT COUNT(*) FROM Player JOIN TeamPlayer USING (PlayerID) WHERE TeamID = 1 AND PlayLevel = 2');
    await roster.locator('#TotPlayers').filter({hasText: new RegExp('\\D' + majors + '$')}).waitFor();
    await shot(page, 'roster-majors');
    await roster.locator('#CloseRoster').click();
    await roster.waitFor({state: 'detached'});
    await page.locator('#ModAll').waitFor({state: 'visible'});
  } catch (err) {
    await shot(page, 'failure');
    throw err;
  }
  assert.deepEqual(problems, []);
  await context.close();
});
