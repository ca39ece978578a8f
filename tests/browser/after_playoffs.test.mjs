// A first season played through its play-offs (home_fixture --champion: 16
// clubs, the regular season and the post-season played, the season over,
// club 1 the user's), as a player meets it: the home page keeps the season
// just played; a play-off player's year by year holds the season played
// beside its post-season; his season graph draws the regular season and
// the play-offs as two lines, and his game log heads the play-off games
// apart, its blocks of ten games lined up.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {homeFixture, openAssociation, screenshots, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let hitter;
let club;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const file = await homeFixture(home, 'Played.kva', ['--champion', '--state', '99']);
    // The regular season's plays went to the history file before the play-offs: it goes along.
    await fs.copyFile(path.join(home, 'fixture', 'kva', 'Harbor and Prairie Association.kvx'),
      file.replace(/\.kva$/, '.kvx'));
    // A regular of a play-off club who batted in the play-offs.
    hitter = sqlValue(file, `SELECT p.PlayerID FROM Player p JOIN PostSeasonTotals s ON s.PlayerID = p.PlayerID
      WHERE p.PlayLevel = 2 AND p.PrimaryPos <> 1 AND p.G >= 20 AND s.B_AB >= 6 ORDER BY s.B_AB DESC, p.PlayerID LIMIT 1`);
    club = sqlValue(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${hitter}`);
    assert.ok(hitter && club, 'a play-off hitter');
    assert.equal(sqlValue(file, `SELECT COUNT(*) FROM PlayerAccum WHERE PlayerID = ${hitter}`), '0', 'no season booked yet');
  });
});

after(async () => {
  if (session) await session.stop();
});

test('the season just played after its play-offs', {skip: !fixtureTool && 'home_fixture is not built', timeout: 240000},
  async () => {
    const shot = screenshots('after_playoffs');
    const context = await session.browser.newContext({viewport: {width: 1024, height: 700}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    await page.goto(session.app.url);
    await openAssociation(page, 'Played.kva');
    for (const [width, height] of [[1024, 700], [1280, 800]]) {
      await page.setViewportSize({width, height});
      const size = width + 'x' + height;
      if (width !== 1024) await page.click('#MainMenu');
      await page.locator('#StatusDiv').filter({hasText: 'The Season is over.'}).waitFor();
      for (const pane of ['#BatLeaders_Content', '#PitLeaders_Content', '#MyTeam_Stats']) {
        await page.locator(pane + ' .StatLeaderHeader').waitFor();
      }
      assert.match(await page.locator('#recordCell').innerText(), /\(\d+-\d+\)/);
      await page.locator('#KVSN_Content tr').first().waitFor();
      await shot(page, 'home-' + size);

      // The hitter's window, from his club's roster.
      // The home page has a club list of its own: the team page first.
      await page.click('#MyTeam');
      await page.locator('#TeamTitle').filter({hasText: /\S/}).waitFor();
      await page.locator('#teamsCombo').waitFor();
      await page.evaluate(() => {
        const title = document.getElementById('TeamTitle');
        if (title) title.dataset.replaced = '1';
      });
      await page.locator('#teamsCombo').selectOption(String(club));
      await page.locator('#TeamTitle:not([data-replaced])').filter({hasText: /\S/}).waitFor();
      await page.click(`#TeamRoster [PlayerLink][PlayerID="${hitter}"]`);
      const pd = page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();
      await pd.locator('#PlayerCard svg').waitFor();

      // The year by year: the season played, then its post-season; no word of no seasons.
      await pd.locator('#S2').click();
      await pd.locator('#tabHistStats').waitFor({state: 'visible'});
      const seasons = await pd.locator('#HistoticalBatter tr').allInnerTexts();
      assert.ok(seasons.some((r) => /^2019\b.*\(Majors\)/.test(r.trim())), seasons.join('\n'));
      assert.ok(seasons.some((r) => r.startsWith('Major League Totals:')), seasons.join('\n'));
      await pd.locator('#HistBatDIVPost').waitFor({state: 'visible'});
      assert.equal(await pd.locator('#NoHistoryNote').isVisible(), false);
      await shot(page, 'year-by-year-' + size);

      // The season graph: a line for each game type.
      await pd.locator('#Trend').click();
      const graph = page.locator('.cv-window', {has: page.locator('#GraphCaption')});
      await graph.locator('#GraphChart').waitFor();
      assert.equal(await graph.locator('#GraphChart path').count(), 2);
      await graph.locator('#GraphChart text', {hasText: 'Post Season'}).waitFor();
      await shot(page, 'season-graph-' + size);
      await graph.locator('#Command1').click();
      await graph.waitFor({state: 'detached'});

      // The game log: the play-off games under their heading, every block's
      // columns where the first block has them.
      await pd.locator('#GameLog').click();
      const log = page.locator('.cv-window', {has: page.locator('#CloseLog')}).last();
      await log.locator('#GameLog tr.pl-heading').waitFor();
      assert.equal(await log.locator('#GameLog tr.pl-heading').innerText(), 'Post Season');
      const edges = await log.locator('#GameLog table').evaluateAll((tables) =>
        tables.map((t) => [...t.rows[0].cells].map((c) => Math.round(c.getBoundingClientRect().left))));
      assert.ok(edges.length >= 3, 'blocks of ten games');
      for (const e of edges.slice(1)) assert.deepEqual(e, edges[0]);
      await log.locator('#GameLog tr.pl-heading').scrollIntoViewIfNeeded();
      await shot(page, 'game-log-' + size);
      await log.locator('#CloseLog').click();
      await log.waitFor({state: 'detached'});
      await page.keyboard.press('Escape');
      await pd.waitFor({state: 'detached'});
    }
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
    await context.close();
  });
