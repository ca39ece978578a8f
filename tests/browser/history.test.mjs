// The history views in the real program on a ten-club association played
// unattended through two seasons with their post-seasons (the first rolled
// over): a post-season box score from the schedule page (line score, every
// batting and pitching line and the notes against the stored rows), its
// game log, a batter's season graph, the almanac page from the menu bar
// with its career and single-season records against the history tables,
// and a first-season post-season game's kept box score from the almanac's
// post-season results. Every expectation is read from the file before the
// program opens it (it holds the file exclusively).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import zlib from 'node:zlib';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {rows, sql} from './season_files.mjs';

const program = process.env.CORVANE_PROGRAM;
let session;
let file;
const facts = {};

// A play-by-play as the live game stores it: a pre-game part, the marker,
// then the half-innings with their anchors.
function logText(game) {
  return `<P>Pre-game notes of game ${game}.</P><!-- @@ --><H3 id=inning_1_top>Top of the 1st</H3>` +
    `<P>Leadoff walk in game ${game}.</P><H3 id=inning_1_bottom>Bottom of the 1st</H3><P>Three up, three down.</P>`;
}

function seasonTables(kva) {
  const world = rows(kva, 'SELECT YearsPlayed, NumGames, NumTeams, StartYear FROM World')[0].map(Number);
  const [seasons, perSeason, teams, startYear] = world;
  const completed = Number(sql(kva, 'SELECT COUNT(*) FROM Games WHERE Completed <> 0'));
  const played = Math.round(completed / (teams / 2));
  let games = seasons === 0 ? played : seasons <= 5 ? seasons * perSeason + played : 5 * perSeason;
  const pa = Math.max(1, Math.round(3.1 * games));
  return {seasons, perSeason, startYear, pa, innings: games};
}

before(async () => {
  if (!program) return;
  session = await startWithHome(async (home) => {
    const started = Date.now();
    execFileSync(program, ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--no-browser', '--seed', '3',
      '--auto=5', '--year=2019', '--seasons=2'], {stdio: ['ignore', 'ignore', 'inherit'], timeout: 150000});
    facts.autoSeconds = (Date.now() - started) / 1000;
    file = path.join(home, 'kva', 'Auto Association.kva');
    const kva = file;
    // Every post-season game of the season gets a stored log.
    const games = rows(kva, 'SELECT GamesID FROM Games WHERE GameType >= 3 AND Completed <> 0').map((r) => +r[0]);
    for (const g of games) {
      const bytes = Buffer.from(logText(g), 'latin1');
      const packed = zlib.deflateSync(bytes, {level: 9});
      sql(kva, `DELETE FROM PlayByPlay WHERE GamesID = ${g}; INSERT INTO PlayByPlay (GamesID, PlayLevel, RealSize,
        CompressedLog, CompressedSize) VALUES (${g}, 2, ${bytes.length}, X'${packed.toString('hex')}', ${packed.length})`);
    }
    facts.postGames = games;
    facts.firstPost = Math.min(...games);
    facts.box = {};
    for (const g of games) {
      const boxID = sql(kva, `SELECT BoxID FROM BoxMaster WHERE GameID = ${g} AND PlayLevel = 2`);
      const master = rows(kva, `SELECT ${[...Array(10).keys()].map((j) => `VisLine${j + 1}`).join(', ')},
        ${[...Array(10).keys()].map((j) => `HomeLine${j + 1}`).join(', ')}, VisTotRuns, VisTotHits, VisTotErrors,
        HomeTotRuns, HomeTotHits, HomeTotErrors FROM BoxMaster WHERE BoxID = ${boxID}`)[0];
      const innings = Number(sql(kva, `SELECT InningsPlayed FROM Games WHERE GamesID = ${g}`));
      const batting = rows(kva, `SELECT HomeVisIndex, PlayerID, ab, Runs, Hits, rbi, BB, K FROM BoxHittingDetail
        WHERE BoxID = ${boxID} ORDER BY HomeVisIndex DESC, sequence`);
      // A line's label: the name, the position held at the end of the game
      // and how a substitute came in.
      const labels = rows(kva, `SELECT d.HomeVisIndex, p.FirstName || ' ' || p.LastName || ' ' || IFNULL(d.PosDesc, '') ||
        CASE WHEN IFNULL(d.AppearDesc, '') <> '' THEN ' (' || d.AppearDesc || ')' ELSE '' END FROM BoxHittingDetail d
        JOIN Player p ON p.PlayerID = d.PlayerID WHERE d.BoxID = ${boxID} ORDER BY d.HomeVisIndex DESC, d.sequence`);
      const pitching = rows(kva, `SELECT HomeVisIndex, PlayerID, CASE WHEN IP_Fraction > 0 THEN CAST(iP AS INTEGER) ||
        '.' || CAST(IP_Fraction AS INTEGER) ELSE CAST(iP AS INTEGER) END, Hits, Runs, ER, BB, K, hr FROM BoxPitchingDetail WHERE BoxID = ${boxID}
        ORDER BY HomeVisIndex DESC, sequence`);
      // Doubles and home runs with their running counts since the first
      // post-season game; errors with the errors to date.
      const hitNotes = (column, type) => rows(kva, `SELECT d.HomeVisIndex, p.FirstName || ' ' || p.LastName,
        d.${column}, (SELECT COUNT(*) FROM Outcomes2 o WHERE o.BatterID = d.PlayerID AND o.HitType = ${type} AND
        o.GamesID < ${g} AND o.GamesID >= ${facts.firstPost}), (SELECT COUNT(*) FROM Outcomes2 o WHERE
        o.BatterID = d.PlayerID AND o.HitType = ${type} AND o.GamesID = ${g}) FROM BoxHittingDetail d JOIN Player p
        ON p.PlayerID = d.PlayerID WHERE d.BoxID = ${boxID} AND d.${column} > 0`);
      const errors = rows(kva, `SELECT d.HomeVisIndex, p.FirstName || ' ' || p.LastName, d.e, (SELECT SUM(h.e) FROM
        BoxHittingDetail h JOIN BoxMaster m ON m.BoxID = h.BoxID WHERE h.PlayerID = d.PlayerID AND m.GameID <= ${g})
        FROM BoxHittingDetail d JOIN Player p ON p.PlayerID = d.PlayerID WHERE d.BoxID = ${boxID} AND d.e > 0`);
      facts.box[g] = {master, innings, batting, labels, pitching, doubles: hitNotes('Doubles', 2), homers: hitNotes('Hrs', 4),
        errors};
    }
    // Pinch hitters and runners of the season's boxes, and those labelled
    // as pitchers who did not pitch in that game.
    facts.substitutes = rows(kva, `SELECT COUNT(*), IFNULL(SUM(d.PosDesc = 'P ' AND NOT EXISTS (SELECT 1 FROM
      BoxPitchingDetail b WHERE b.BoxID = d.BoxID AND b.PlayerID = d.PlayerID)), 0) FROM BoxHittingDetail d
      WHERE d.AppearDesc IN ('PH', 'PR')`)[0].map(Number);
    // The batter of the most post-season games, for the season graph: one
    // point for each game of the season at his level, the regular season's
    // from the history file.
    const [graphBatter, level] = rows(kva, `SELECT o.BatterID, p.PlayLevel FROM Outcomes2 o JOIN Player p ON
      p.PlayerID = o.BatterID AND p.PlayLevel = o.PlayLevel AND p.PrimaryPos <> 1 GROUP BY o.BatterID
      ORDER BY COUNT(DISTINCT o.GamesID) DESC LIMIT 1`)[0].map(Number);
    const year = Number(rows(kva, 'SELECT CurrentYear FROM World')[0][0]);
    const post = Number(rows(kva, `SELECT COUNT(DISTINCT GamesID) FROM Outcomes2 WHERE BatterID = ${graphBatter}
      AND PlayLevel = ${level}`)[0][0]);
    const regular = Number(rows(kva.replace(/\.kva$/, '.kvx'), `SELECT COUNT(DISTINCT GamesID) FROM Outcomes_History
      WHERE BatterID = ${graphBatter} AND PlayLevel = ${level} AND YearNumber = ${year}`)[0][0]);
    facts.graph = [graphBatter, regular + post];
    // The almanac's records, queried apart.
    const q = seasonTables(kva);
    facts.qualifier = q;
    const top = (query) => rows(kva, query + ' LIMIT 10').filter((r) => Number(r[0]) !== 0);
    facts.career = {
      'Batters - HR': top('SELECT B_HR, PlayerID FROM CareerTotals WHERE PlayLevel = 2 ORDER BY 1 DESC'),
      'Batters - RBI': top('SELECT RBI, PlayerID FROM CareerTotals WHERE PlayLevel = 2 ORDER BY 1 DESC'),
      'Batters - AVG': top(`SELECT printf('%.3f', ROUND(1.0 * B_Hits / B_AB, 3)), PlayerID FROM CareerTotals
        WHERE PlayLevel = 2 AND B_PA >= ${q.pa} ORDER BY ROUND(1.0 * B_Hits / B_AB, 3) DESC`),
      'Pitchers - ERA': top(`SELECT printf('%.2f', P_ERA), PlayerID FROM CareerTotals WHERE PlayLevel = 2 AND
        OutsPitched > 0 AND OutsPitched / 3.0 >= ${q.innings} ORDER BY P_ERA ASC`),
      'Pitchers - IP': top(`SELECT CASE WHEN OutsPitched % 3 > 0 THEN (OutsPitched / 3) || '.' || (OutsPitched % 3)
        ELSE OutsPitched / 3 END, PlayerID FROM CareerTotals WHERE PlayLevel = 2 ORDER BY OutsPitched DESC`),
      'Pitchers - Wins': top('SELECT Wins, PlayerID FROM CareerTotals WHERE PlayLevel = 2 ORDER BY 1 DESC'),
    };
    // One club's career leaders: its players' totals with that club.
    facts.club = rows(kva, 'SELECT TeamID, TeamName FROM Team ORDER BY TeamName LIMIT 1')[0];
    facts.clubHR = top(`SELECT SUM(B_HR), PlayerID FROM CareerTotalsByTeam WHERE PlayLevel = 2 AND TeamID =
      ${facts.club[0]} GROUP BY PlayerID, TeamID ORDER BY 1 DESC`);
    const threshold = (3.1 * q.perSeason).toFixed(1);
    const season = (query) => rows(kva, query + ' LIMIT 10');
    facts.single = {
      HR: season('SELECT B_HR, PlayerID, YearNumber FROM PlayerAccum ORDER BY B_HR DESC'),
      Wins: season('SELECT Wins, PlayerID, YearNumber FROM PlayerAccum ORDER BY Wins DESC'),
      Avg: season(`SELECT printf('%.3f', B_Avg), PlayerID, YearNumber FROM PlayerAccum WHERE B_PA >= ${threshold}
        ORDER BY B_Avg DESC`),
      ERA: season(`SELECT printf('%.2f', P_Era), PlayerID, YearNumber FROM PlayerAccum WHERE OutsPitched / 3.0 >=
        ${q.perSeason} ORDER BY P_Era ASC`),
    };
    facts.champion = sql(kva, `SELECT t.TeamName FROM SeasonResults s JOIN Team t ON t.TeamID = s.TeamID
      WHERE s.WorldChamp <> 0 AND s.YearNumber = ${q.startYear}`);
    // The first season's post-season, kept in its history rows.
    facts.firstYear = q.startYear;
    // Unattended seasons publish only the champion's issue: two more of the
    // first season's, and every one of them in the order of its date.
    sql(kva, `INSERT INTO KVSN (KVSNID, PublishDate, SpecialCode) VALUES (91, '${q.startYear}-08-02', 0),
      (90, '${q.startYear}-05-10', 0); INSERT INTO KVSNStories (KVSNID, HeaderText, StoryDetail) VALUES
      (90, 'Opening Month', 'The season is under way.'), (91, 'Dog Days', 'August heat.')`);
    facts.issues = rows(kva, `SELECT 'issue_' || KVSNID FROM KVSN WHERE substr(PublishDate, 1, 4) = '${q.startYear}'
      ORDER BY PublishDate, KVSNID`).map((r) => r[0]);
    assert.ok(facts.issues.length >= 3, 'the champion\'s issue of the first season: ' + facts.issues);
    facts.kept = rows(kva, `SELECT ID, VisScore, HomeScore, length(BoxHTML) FROM PlayoffGameHistory WHERE
      GameSequence = ${q.startYear} ORDER BY ID`).map((r) => r.map(Number));
  });
});

after(async () => {
  if (session) await session.stop();
});

// Leading zero off below 1, as the pages write rates.
const rate = (text) => text.replace(/^0\./, '.');

// The cells of a table's rows below its header, as text.
async function tableRows(table) {
  return table.locator('tr').evaluateAll((trs) => trs.slice(1).map((tr) => [...tr.cells].map((c) => c.innerText.trim())));
}

// A leader table's [PlayerID, value] rows.
async function leaders(scope, title) {
  const table = scope.locator('table', {has: scope.page().locator('th', {hasText: title})}).last();
  return table.locator('tr').evaluateAll((trs) => trs.slice(1).map((tr) => {
    const link = tr.querySelector('[PlayerID]');
    return [link ? link.getAttribute('PlayerID') : '', tr.cells[tr.cells.length - (tr.cells.length === 4 ? 2 : 1)]
      .innerText.trim()];
  }));
}

function sameLeaders(shown, expected, what) {
  assert.deepEqual(shown.map((r) => r[1]), expected.map((r) => rate(String(r[0]))), what + ': values');
  // Ties may come in another order: every player shown has his own value.
  const byPlayer = new Map(expected.map((r) => [r[1], rate(String(r[0]))]));
  for (const [player, value] of shown) {
    if (byPlayer.has(player)) assert.equal(value, byPlayer.get(player), what + ': player ' + player);
  }
}

test('box score, game log, season graph, almanac and kept box scores', {skip: !program && 'no program built'},
  async () => {
    const shot = screenshots('history');
    const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    await page.goto(session.app.url);
    await openAssociation(page, 'Auto Association.kva');
    await shot(page, 'home');

    // A post-season box score from the schedule page's results.
    await page.click('#Schedule');
    const boxLink = page.locator('[Action=BOX]').first();
    await boxLink.waitFor();
    await shot(page, 'schedule');
    const game = Number(await boxLink.getAttribute('GameID'));
    assert.ok(facts.postGames.includes(game), 'the schedule shows the last post-season day');
    const started = Date.now();
    await boxLink.click();
    const box = page.locator('.cv-window', {has: page.locator('#HomeBattingDetail')});
    await box.locator('#DialogContents').waitFor({state: 'visible'});
    facts.boxMs = Date.now() - started;
    await shot(page, 'box-score');
    // Each font face is defined once for the stage, the page's and the
    // window's sheets bringing none: every face added made the browser lay
    // out the whole stage again when the window filled.
    const faces = await page.evaluate(() => Array.from(document.styleSheets, (sheet) => Array.from(sheet.cssRules)
      .filter((r) => r instanceof CSSFontFaceRule).map((r) => r.style.getPropertyValue('font-family').replace(/"/g, '')))
      .flat().sort());
    assert.deepEqual(faces, ['Arial', 'Tahoma', 'Verdana'], 'the font faces with the box score up');
    const f = facts.box[game];
    // A pinch hitter or runner who never took the field holds no position:
    // none is labelled P for a game he did not pitch in.
    assert.ok(facts.substitutes[0] > 0, 'pinch hitters and runners in the season');
    assert.equal(facts.substitutes[1], 0, 'pinch hitters and runners labelled P who did not pitch');
    const columns = f.innings > 9 ? 10 : 9;
    for (let j = 1; j <= columns; ++j) {
      assert.equal(await box.locator('#Vinning' + j).innerText(), f.master[j - 1], 'visitors, inning ' + j);
      assert.equal(await box.locator('#Hinning' + j).innerText(), f.master[9 + j], 'home, inning ' + j);
    }
    const totals = ['VR', 'VH', 'VE', 'HR', 'HH', 'HE'];
    for (let i = 0; i < 6; ++i) assert.equal(await box.locator('#' + totals[i]).innerText(), f.master[20 + i]);
    for (const [side, index] of [['Vis', '2'], ['Home', '1']]) {
      const batting = (await tableRows(box.locator(`#${side}BattingDetail`)));
      const lines = f.batting.filter((r) => r[0] === index);
      assert.deepEqual(batting.slice(0, -1).map((r) => r.slice(1, 7)), lines.map((r) => r.slice(2)), side + ' batting');
      const words = (text) => text.replace(/\s+/g, ' ').trim();
      assert.deepEqual(batting.slice(0, -1).map((r) => words(r[0])),
        f.labels.filter((r) => r[0] === index).map((r) => words(r[1])), side + ' batting labels');
      const sums = [2, 3, 4, 5, 6, 7].map((c) => String(lines.reduce((s, r) => s + Number(r[c]), 0)));
      assert.deepEqual(batting.at(-1).slice(1, 7), sums, side + ' totals');
      const pitching = await tableRows(box.locator(`#${side}PitchingDetail`));
      assert.deepEqual(pitching.map((r) => r.slice(1, 8)), f.pitching.filter((r) => r[0] === index).map((r) => r.slice(2)),
        side + ' pitching');
      // The notes: each double and home run with its running count, each error with the errors to date.
      const notes = await box.locator(`#BattingVerbiage${side}`).innerText();
      for (const [label, list] of [['2B', f.doubles], ['HR', f.homers]]) {
        for (const [who, name, count, before, today] of list.filter((r) => r[0] === index)) {
          const entries = [...Array(Number(today)).keys()].map((k) => `(${Number(before) + k + 1}, `);
          let at = notes.indexOf(name + (Number(count) > 1 ? ' ' + count : '') + ' ' + (entries[0] || ''));
          assert.ok(notes.includes(label + ':') && at >= 0, `${side} ${label} of ${name} (${who}): ${notes}`);
          for (const e of entries) {
            at = notes.indexOf(e, at);
            assert.ok(at >= 0, `${side} ${label} entry ${e} of ${name}`);
          }
        }
      }
      const fielding = await box.locator(`#FieldingVerbiage${side}`).innerText();
      for (const [, name, e, toDate] of f.errors.filter((r) => r[0] === index)) {
        assert.ok(fielding.includes(`${name} (${e}, ${toDate})`), `${side} error of ${name}: ${fielding}`);
      }
      assert.match(await box.locator(`#PitchingVerbiage${side}`).innerText(), /Pitches\/Strikes:[\s\S]*Batters Faced:/);
    }

    // A batter's season graph from his name's menu: one point per game.
    const [batter, graphGames] = facts.graph;
    const batterLink = box.locator(`[PlayerLink="1"][PlayerID="${batter}"]`).first();
    if (await batterLink.count()) {
      await batterLink.click({button: 'right'});
      await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Season Graph...'}).click();
      const graph = page.locator('.cv-window', {has: page.locator('#GraphCaption')});
      // The page's own caption stands until the graph is drawn.
      await graph.locator('#GraphCaption').filter({hasText: /Season (Performance Analysis|Graph - Insufficient Data)/})
        .waitFor();
      await shot(page, 'season-graph');
      if (graphGames >= 2) {
        assert.equal(await graph.locator('.GraphPoint').count(), graphGames);
        // The season is over: the title's date is its last game's, where the axis ends.
        const title = await graph.locator('#GraphChart > text').first().textContent();
        const labels = await graph.locator('#GraphChart > text[font-size="10"]').allTextContents();
        const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
          'October', 'November', 'December'];
        const [, month, day] = title.match(/through \w+, (\w+) (\d+), \d{4}$/);
        const last = String(months.indexOf(month) + 1).padStart(2, '0') + '/' + day.padStart(2, '0');
        assert.equal(last, labels.at(-1), title);
      }
      await graph.locator('#Command1').click();
      await graph.waitFor({state: 'detached'});
    }

    // The game log of the same game: the stored log, split at its marker.
    await box.locator('#ViewLog').click();
    const log = page.locator('.cv-window', {has: page.locator('#PlayByPlay')});
    await log.locator('#LogData').waitFor({state: 'visible'});
    await shot(page, 'game-log');
    assert.equal(await log.locator('#GameSummaryInfo').innerText(), `Pre-game notes of game ${game}.`);
    assert.equal((await log.locator('#PlayByPlay').innerText()).replace(/\s+/g, ' ').trim(),
      `Top of the 1st Leadoff walk in game ${game}. Bottom of the 1st Three up, three down.`);
    assert.equal(await log.locator('#Vinning1 a').getAttribute('href'), '#inning_1_top');
    await log.locator('#Close').click();
    await log.waitFor({state: 'detached'});
    await box.locator('#Close').click();
    await box.waitFor({state: 'detached'});

    // The almanac from the menu bar: the career records.
    const almanacStart = Date.now();
    await page.click('#Almanac');
    await page.locator('#OPerformances table').first().waitFor();
    facts.almanacMs = Date.now() - almanacStart;
    await shot(page, 'almanac-career');
    const q = facts.qualifier;
    assert.ok(await page.locator('#OPerformances th', {hasText: `Batters - AVG (Min ${q.pa} PA)`}).count());
    for (const [title, expected] of Object.entries(facts.career)) {
      sameLeaders(await leaders(page.locator('#OPerformances'), title), expected, title);
    }

    // One club's: the grid is built again for it.
    await page.locator('#Team_Career').selectOption(facts.club[0]);
    await page.locator('#OPerformances #LinkID_24').waitFor();
    await shot(page, 'almanac-career-club');
    sameLeaders(await leaders(page.locator('#OPerformances'), 'Batters - HR'), facts.clubHR, facts.club[1] + ' HR');

    // The single-season records.
    await page.click('#SRecs');
    await page.locator('#SPerformances table').first().waitFor();
    await shot(page, 'almanac-single-season');
    const titles = {HR: 'HR', Wins: 'Wins', Avg: 'Avg', ERA: 'ERA'};
    for (const [key, title] of Object.entries(titles)) {
      const table = page.locator('#SPerformances table table', {has: page.locator(`th:text-is("${title}")`)});
      const shown = await table.locator('tr').evaluateAll((trs) => trs.slice(1).filter((tr) => tr.cells.length === 4)
        .map((tr) => [tr.querySelector('[PlayerID]').getAttribute('PlayerID'), tr.cells[2].innerText.trim(),
          tr.cells[3].innerText.trim()]));
      const expected = facts.single[key];
      assert.deepEqual(shown.map((r) => r[1]), expected.map((r) => rate(String(r[0]))), title + ' values');
      assert.deepEqual(shown.map((r) => r[2]), expected.map((r) => String(q.startYear + Number(r[2]) - 1)), title + ' years');
    }

    // The other sections, each shown alone.
    for (const [item, section] of [['Trecs', 'TeamRecords'], ['HOF', 'HallOfFame'], ['AMENU', 'Awards'],
      ['PASTCHAMPS', 'PChamps'], ['STANDINGSMNU', 'HistoryStandings'], ['POSTDETAIL', 'PostHistory']]) {
      await page.click('#' + item);
      await page.locator('#' + section).waitFor({state: 'visible'});
      await shot(page, 'almanac-' + section);
    }
    // The first season's final standings mark its champion.
    assert.match(await page.locator('#HistoryStandingsData').innerText(), new RegExp('\\(#\\) ' + facts.champion));

    // The first season's post-season after the rollover, and a kept box score.
    await page.locator(`[PostDetails="1"][Year="${facts.firstYear}"]`).first().click();
    const results = page.locator('.cv-window', {has: page.locator('#Results')});
    await results.locator('#sTitle').filter({hasText: `Results for the ${facts.firstYear} Post Season`}).waitFor();
    await shot(page, 'post-season-results');
    assert.equal(await results.locator('[Box="1"]').count(), facts.kept.length);
    assert.ok(facts.kept.every((k) => k[3] > 1000), 'every post-season game kept its box score');
    const [keptID, visRuns, homeRuns] = facts.kept[0];
    await results.locator(`[Box="1"][GameID="${keptID}"]`).click();
    const kept = page.locator('.cv-window', {has: page.locator('#Box_H1')}).last();
    await kept.locator('#DialogContents').waitFor({state: 'visible'});
    await shot(page, 'kept-box-score');
    assert.equal(await kept.locator('#VR').innerText(), String(visRuns));
    assert.equal(await kept.locator('#HR').innerText(), String(homeRuns));
    assert.equal(await kept.locator('#ViewLog').isVisible(), false, 'the kept box score offers no game log');
    await page.keyboard.press('Escape');
    await kept.waitFor({state: 'detached'});
    await results.locator('#OKSelect').click();
    await results.waitFor({state: 'detached'});

    // The year in the news: the first season's issues in their order, each
    // scaled down with the link that opens it in the viewer.
    await page.click('#KVSNY');
    await page.locator('#HistoryKVSN').waitFor({state: 'visible'});
    await page.locator('#kvsnData #ViewIssue').nth(facts.issues.length - 1).waitFor();
    assert.equal(await page.locator('#AlmanacTitle').innerText(), 'The Year in KVSN - ' + facts.firstYear);
    assert.ok(await page.locator('#YearFilterP').isVisible(), 'the selects the awards list hid are back');
    assert.deepEqual(await page.locator('#kvsnData #ViewIssue').evaluateAll((els) =>
      els.map((el) => el.getAttribute('IssueLink'))), facts.issues);
    assert.match(await page.locator('#kvsnData #issue_90').innerText(), /Opening Month/);
    await shot(page, 'almanac-HistoryKVSN');
    await page.locator('#kvsnData #ViewIssue').first().click();
    const viewer = page.locator('.cv-window', {has: page.locator('#in_this_issue')});
    await viewer.waitFor();
    await shot(page, 'almanac-news-issue');
    assert.equal(await viewer.locator('#NextIssue').isVisible(), false, 'the viewer opens without its arrows');
    await page.keyboard.press('Escape');
    await viewer.waitFor({state: 'detached'});

    console.log('FIGURES ' + JSON.stringify({autoSeconds: facts.autoSeconds, boxMs: facts.boxMs,
      almanacMs: facts.almanacMs}));
    assert.deepEqual(problems, []);
  });
