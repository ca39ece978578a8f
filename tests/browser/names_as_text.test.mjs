// Names with markup, entities, quotes, accents and great length, planted in
// every player, club, league, division, park and association name of
// fixture associations (home_fixture), shown as text in the real program: the statistics page's
// four sortable grids (each filled within a bound: an overlong cell once
// left "Loading, Please Wait..." up for good) sorted by name, the club's
// grids and the roster editor's, the players page, the draft room with its
// pick window, the free-agent period, and the season recap. On each, no
// element the names carry is made, and every player link reads the
// player's name as it is in the file.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';
import {answerMessage, homeFixture, inReaderOrder, openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {rows, sql} from './season_files.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
// Every element a name could make carries class xq.
const KINDS = [
  '"x',
  '"><b class="xq">&amp;</b>',
  '<script class="xq">window.xq = 1</script>',
  '<img class="xq" src=x onerror="window.xq = 1">',
  '&amp; &lt;b&gt; &#39; &nbsp;',
  ' O\'Neil & Sons',
  ' Zoë Åström-Peña',
  '"'.repeat(50),
  ' a > b < c',
  '</td></tr><tr><td class="xq">',
];
const sessions = [];

// Each name ends with one of the kinds, in turn by the row's id.
function plant(file) {
  const kind = (id) => `CASE (${id}) % ${KINDS.length} ${KINDS.map((k, i) => `WHEN ${i} THEN '${k.replace(/'/g, "''")}'`)
    .join(' ')} END`;
  sql(file, `UPDATE Player SET LastName = LastName || ${kind('PlayerID')}, FirstName = FirstName || ${kind('PlayerID + 3')};
    UPDATE PlayerAccum SET LastName = (SELECT LastName FROM Player p WHERE p.PlayerID = PlayerAccum.PlayerID),
      FirstName = (SELECT FirstName FROM Player p WHERE p.PlayerID = PlayerAccum.PlayerID);
    UPDATE Team SET TeamName = TeamName || ${kind('TeamID')}, NickName = NickName || ${kind('TeamID + 1')};
    UPDATE Stadium SET StadiumName = StadiumName || ${kind('StadiumID + 2')};
    UPDATE League SET LeagueName = LeagueName || ${kind('LeagueID + 4')};
    UPDATE Division SET DivisionName = DivisionName || ${kind('DivisionID + 5')};
    UPDATE World SET WorldName = WorldName || ${kind(1)}`);
}

// The program on a home of its own with one fixture association, its names
// planted (after `prepare`), open on a page; resolves to {file, page, problems}.
async function opened(name, fixtureArgs, prepare = () => {}) {
  let file;
  const session = await startWithHome(async (home) => {
    file = await homeFixture(home, name, fixtureArgs);
    prepare(file);
    plant(file);
  });
  sessions.push(session);
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, name);
  return {file, page, problems};
}

after(async () => {
  for (const session of sessions) await session.stop();
});

// What the page and its windows show of the planted names: no element of
// theirs, no script of theirs run, and each player link and player's row
// (at least `least`) reading the file's last name of its player.
async function namesShownAsText(page, file, where, least = 1) {
  const last = new Map(rows(file, 'SELECT PlayerID, LastName FROM Player'));
  let links = 0;
  for (const frame of page.frames()) {
    assert.equal(await frame.locator('.xq').count(), 0, where + ': an element made of a name');
    assert.equal(await frame.evaluate(() => window.xq), undefined, where + ': a name ran');
    const shown = await frame.locator('[PlayerLink][PlayerID]:not(img), tr[PlayerID]').evaluateAll((els) =>
      els.map((el) => [el.getAttribute('PlayerID'), el.textContent.replace(/\u00a0/g, ' '), el.outerHTML.slice(0, 200)]));
    for (const [id, text, html] of shown) {
      if (!last.has(id)) continue;
      assert.ok(text.includes(last.get(id)), `${where}: player ${id} shows ${JSON.stringify(text)}, ` +
        `not ${JSON.stringify(last.get(id))}: ${html}`);
      ++links;
    }
  }
  assert.ok(links >= least, `${where}: ${links} player links`);
}

// A grid's body rows within a bound.
const GRID_BOUND = 20000;
async function gridFilled(scope, body) {
  await scope.locator(`#${body} tr[ItemData]`).first().waitFor({timeout: GRID_BOUND});
}

test('the sortable grids show names of every kind', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 170000}, async () => {
  const shot = screenshots('names_grids');
  const {file, page, problems} = await opened('Season.kva', ['--season', '--state', '99']);
  await page.click('#Stats');
  await page.locator('#BattingLeaderDetails table').waitFor();
  for (const [item, grid, teams] of [['SortableBatting', 'SortBatterGrid', false],
    ['SortablePitching', 'SortPitcherGrid', false], ['TeamBattingStats', 'TeamSortBatterGrid', true],
    ['TeamPitchingStats', 'TeamSortPitcherGrid', true]]) {
    await page.click('#' + item);
    await gridFilled(page, grid + 'Body');
    await shot(page, grid);
    // Sorted by the first column, names (or clubs) in the order of their text.
    const name = page.locator(`#${grid}Head td[GridHead]`).first();
    await name.click();
    const body = `#${grid}Body tr[ItemData]:not([ItemData="-13"]) td:first-child`;
    const names = () => page.locator(body).evaluateAll((tds) => tds.map((td) =>
      td.textContent.replace(/\u00a0/g, ' ').trim().toLowerCase()));
    const sorted = inReaderOrder;
    // The sort lands after its header's direction: until it is in order or the bound passes.
    const deadline = Date.now() + GRID_BOUND;
    let shown = await names();
    while (!sorted(shown) && Date.now() < deadline) {
      await page.waitForTimeout(100);
      shown = await names();
    }
    assert.ok(sorted(shown), grid + ' sorted by name: ' + JSON.stringify(shown.slice(0, 8)));
    if (teams) {
      const clubs = rows(file, 'SELECT TeamName FROM Team').map((r) => r[0].toLowerCase());
      assert.deepEqual([...shown].sort(), [...clubs].sort(), grid + ' clubs');
      await namesShownAsText(page, file, grid, 0);
    } else {
      await namesShownAsText(page, file, grid, 100);
    }
    await shot(page, grid + '-by-name');
  }
  await page.click('#MainMenu');
  await page.click('#MyTeam');
  await page.click('#TeamStats');
  await gridFilled(page, 'TeamBatterGridBody');
  await gridFilled(page, 'TeamPitcherGridBody');
  await shot(page, 'club-statistics');
  await namesShownAsText(page, file, 'club statistics', 20);
  await page.click('#ModRoster');
  await gridFilled(page, 'MajorBatterGridModBody');
  await shot(page, 'roster-editor');
  await namesShownAsText(page, file, 'roster editor', 20);
  await page.click('#mod_Close');
  await page.click('#Players');
  await page.locator('#BatBody tr[PlayerID]').first().waitFor({timeout: GRID_BOUND});
  await shot(page, 'players');
  await namesShownAsText(page, file, 'players', 50);
  assert.deepEqual(problems, []);
});

// The draft room, then the window its start opens over it with the pool's grids.
const rooms = [
  {what: 'initial draft', file: 'Draft.kva', args: ['--state', '1', '--undrafted'], action: '#ActionDraft',
    ready: /ready to start the Initial draft/, window: '#FrontCaption', open: '(Round:1)', least: 10},
  {what: 'free-agent period', file: 'Market.kva', args: ['--state', '5'], action: '#ActionFree',
    ready: /Free Agent Bidding and Signing Phase/, window: '#WeekCap', open: 'Week 1 of 16', least: 10,
    // A season behind it, and every seventh man back in the pool.
    prepare: (market) => sql(market, `UPDATE World SET YearsPlayed = 1;
      UPDATE Player SET PlayLevel = 0, ContractSalary = 0, ContractYears = 0, ContractYearsRemaining = 0, Available = -1
        WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE PlayerID % 7 = 0);
      DELETE FROM PitchingStaffRoles WHERE PlayerID % 7 = 0; DELETE FROM TeamPlayer WHERE PlayerID % 7 = 0`)},
];
for (const room of rooms) {
  test(`the ${room.what} shows names as text`, {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000},
    async () => {
      const shot = screenshots('names_' + room.what.replace(/\W+/g, '_'));
      const {file, page, problems} = await opened(room.file, room.args, room.prepare);
      await page.click(room.action);
      await page.locator('#DraftPickSummary').filter({hasText: room.ready}).waitFor();
      await shot(page, 'draft-room');
      await namesShownAsText(page, file, room.what + ' room', 0);
      await page.click('#StartDraft');
      const view = page.locator('.cv-window', {has: page.locator(room.window)});
      await view.locator(room.window).filter({hasText: room.open}).waitFor({timeout: 60000});
      await gridFilled(view, 'BatBody');
      await shot(page, 'window');
      await namesShownAsText(page, file, room.what + ' window', room.least);
      assert.deepEqual(problems, []);
    });
}

test('the season recap shows names as text', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 120000}, async () => {
  const shot = screenshots('names_recap');
  const {file, page, problems} = await opened('Recap.kva', ['--season', '--state', '99']);
  await page.click('#EndSeason');
  await answerMessage(page, /Are you sure you want to end the season\?/);
  await page.locator('#MNUEndSeason').waitFor();
  await namesShownAsText(page, file, 'recap', 0);
  const clubs = rows(file, 'SELECT TeamName FROM Team').map((r) => r[0]);
  const text = (await page.locator('body').innerText()).replace(/\u00a0/g, ' ');
  assert.deepEqual(clubs.filter((c) => !text.includes(c)), [], 'the final standings name every club as it is named');
  await shot(page, 'recap');
  assert.deepEqual(problems, []);
});
