// The almanac browser window in the real program, on an association played
// unattended through two short seasons (the first rolled over): the almanac
// page's "Open HTML Almanac..." offers to build the site, the window builds
// it with its progress shown and ends on the site's home page; the user
// follows links to a team and its seven pages, a team's season, the seasons
// index, a season page with its registers, fielding register, positional
// leaders, rookies, drafted players and transactions, a team season's
// fielding, leaders and salaries, an all-time leader list, the players'
// index, a letter's page, a player's page, the awards and the hall of fame, goes back
// and forward with the window's buttons, and closes the window with Escape. The figures checked are read
// from the file before the program opens it.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';
import {rows, sql} from './season_files.mjs';

const program = process.env.CORVANE_PROGRAM;
let session;
const facts = {};

before(async () => {
  if (!program) return;
  session = await startWithHome(async (home) => {
    execFileSync(program, ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--no-browser', '--seed', '4',
      '--fast', '--auto=8', '--year=2019', '--seasons=2', '--numgames=16'],
    {stdio: ['ignore', 'ignore', 'inherit'], timeout: 150000});
    const kva = path.join(home, 'kva', 'Auto Association.kva');
    facts.team = rows(kva, 'SELECT TeamID, TeamName FROM Team ORDER BY TeamName LIMIT 1')[0];
    facts.year = sql(kva, 'SELECT MIN(YearNumber) FROM SeasonResults');
    facts.record = rows(kva, `SELECT Wins, Losses FROM SeasonResults WHERE TeamID = ${facts.team[0]} AND
      YearNumber = ${facts.year}`)[0];
    facts.hrLeader = sql(kva, `SELECT MAX(a.B_HR) FROM PlayerAccum a JOIN Player p ON p.PlayerID = a.PlayerID
      WHERE a.PlayLevel = 2 AND p.PrimaryPos <> 1`);
  });
});

after(async () => {
  if (session) await session.stop();
});

test('the almanac window builds the site and its links lead through it', {skip: !program && 'no program built',
  timeout: 170000}, async () => {
  const shot = screenshots('almanac');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Auto Association.kva');

  await page.click('#Almanac');
  await page.locator('#ABrowse').waitFor();
  await page.click('#ABrowse');
  await answerMessage(page, /No browsable almanac exists for this association/);
  const win = page.locator('.cv-window', {has: page.locator('#WebBrowser1')});
  await win.waitFor();
  const frame = page.frameLocator('#WebBrowser1');
  // The site is built, then its home page shows in the window.
  await frame.locator('a.titleLink', {hasText: 'Teams'}).waitFor({timeout: 120000});
  await shot(page, 'home');
  assert.equal(await win.locator('#picWait').isVisible(), false, 'the wait panel is gone');
  assert.ok(await win.locator('#Command1_0').isDisabled(), 'no page to go back to yet');
  assert.ok(await win.locator('#cmdGenerate_1').isEnabled(), 'a rebuild can be asked for again');
  assert.ok(await frame.locator(`a[href='team_${facts.team[0]}.html']`).count(), 'the home page lists the club');

  // A club's home page and its other pages, through the link grid.
  await frame.locator(`a[href='team_${facts.team[0]}.html']`).first().click();
  await frame.locator('.teamPageHeader', {hasText: 'Home Page'}).waitFor();
  await shot(page, 'team');
  for (const [caption, heading] of [['Batting Register', 'Batting Register'], ['Pitching Register', 'Pitching Register'],
    ['Team Leaders', 'Leaders'], ['Amateur Draft History', 'Amateur Draft History'],
    ['Positional Starters', 'Positional Starters'], ['Pitching Rotations', 'Pitching Rotations'],
    ['Team Home Page', 'Home Page']]) {
    await frame.locator('td a', {hasText: caption}).first().click();
    await frame.locator('.teamPageHeader', {hasText: ' - ' + heading}).waitFor();
    if (caption !== 'Team Home Page') await shot(page, 'team-' + caption.toLowerCase().replaceAll(' ', '-'));
  }
  const line = frame.locator('tr', {has: frame.locator(`a[href='team_${facts.team[0]}_season_${facts.year}.html']`)});
  const cells = await line.locator('td').allInnerTexts();
  assert.equal(cells[1], facts.record[0], 'wins of the first season');
  assert.equal(cells[2], facts.record[1], 'losses of the first season');
  assert.ok(await win.locator('#Command1_0').isEnabled(), 'back is possible now');
  await frame.locator(`a[href='team_${facts.team[0]}_season_${facts.year}.html']`).click();
  await frame.locator('.teamPageHeader', {hasText: facts.year}).waitFor();
  // The season's record and the club's batting and pitching tables.
  await frame.locator('td', {hasText: 'Record:'}).waitFor();
  assert.ok(await frame.locator('td', {hasText: facts.record[0] + '-' + facts.record[1]}).count(), 'the record');
  await frame.locator('.seasonPagesSubHeader', {hasText: 'Team Batting Stats'}).waitFor();
  await shot(page, 'team-season');
  await frame.locator('.seasonPagesSubHeader', {hasText: 'Team Pitching Stats'}).scrollIntoViewIfNeeded();
  await shot(page, 'team-season-pitching');

  // Back to the club's page with the window's button, and forward again.
  await win.locator('#Command1_0').click();
  await frame.locator('.teamPageHeader', {hasText: 'Home Page'}).waitFor();
  await win.locator('#Command1_1').click();
  await frame.locator('.teamPageHeader', {hasText: facts.year}).waitFor();

  // The seasons index and a season's page with its standings.
  await frame.locator('#tabsF a', {hasText: 'Seasons'}).click();
  await frame.locator('.pageHead', {hasText: 'Seasons'}).waitFor();
  await frame.locator(`a[href$='_season_${facts.year}_StatsAnLeaders.html']`).first().click();
  await frame.locator('.seasonPagesSubHeader', {hasText: 'Standings'}).waitFor();
  await shot(page, 'season');
  assert.ok(await frame.locator('.seasonPagesSubHeader', {hasText: 'Association Batting Stats'}).count());
  await frame.locator('.seasonPagesSubHeader', {hasText: 'Batting Leaderboards'}).scrollIntoViewIfNeeded();
  await shot(page, 'season-leaderboards');
  assert.ok(await frame.locator('.seasonLeaderboardHeader', {hasText: 'Home Runs'}).count(), 'a home run box');
  assert.ok(await frame.locator('.seasonLeaderboardHeader', {hasText: 'ERA*'}).count(), 'an ERA box');
  // The season's registers, through the tab bar.
  await frame.locator('a', {hasText: 'Batting Register'}).first().click();
  await frame.locator('.seasonPageHeader', {hasText: 'Batting Register'}).waitFor();
  await frame.locator('a.activeSeasonPage', {hasText: 'Batting Register'}).waitFor();
  await shot(page, 'season-batting-register');
  await frame.locator('a', {hasText: 'Pitching Register'}).first().click();
  await frame.locator('.seasonPageHeader', {hasText: 'Pitching Register'}).waitFor();
  assert.ok(await frame.locator('tr.tableRowOdd').count(), 'the register has rows');
  await shot(page, 'season-pitching-register');
  // The season's other sub-pages, each reached through the tab bar.
  for (const [tab, title, part] of [['Fielding Register', 'Fielding Register', 'Catchers - Starters'],
    ['Positional Leaders', 'Positional Leaderboards', 'Catchers Leaders'], ['Rookies', 'Rookies', 'Batting Stats'],
    ['Drafted Players', 'Drafted Players', 'Pitching Stats'], ['Transactions', 'Transactions', 'Transaction']]) {
    await frame.locator('a', {hasText: tab}).first().click();
    await frame.locator('.seasonPageHeader', {hasText: title}).waitFor();
    await frame.locator('a.activeSeasonPage', {hasText: tab}).waitFor();
    await frame.getByText(part, {exact: true}).first().waitFor();
    await shot(page, 'season-' + tab.toLowerCase().replaceAll(' ', '-'));
  }
  // The fielding register's position bar leads to a position's section.
  await frame.locator('a', {hasText: 'Fielding Register'}).first().click();
  await frame.locator("a[href='#pos_6']").first().click();
  await shot(page, 'season-fielding-shortstops');
  // A team season page's closing sections, reached from the register.
  await frame.locator('a.standardSeasonLink').first().click();
  await frame.locator('.seasonPagesSubHeader', {hasText: 'Team Fielding Stats'}).scrollIntoViewIfNeeded();
  await shot(page, 'team-season-fielding');
  await frame.locator('.legendText', {hasText: 'Innings Pitched'}).scrollIntoViewIfNeeded();
  await shot(page, 'team-season-leaders');
  await frame.locator('.seasonPagesSubHeader', {hasText: 'Player Salaries'}).scrollIntoViewIfNeeded();
  await shot(page, 'team-season-salaries');
  await win.locator('#Command1_0').click();
  await frame.locator('.seasonPageHeader', {hasText: 'Fielding Register'}).waitFor();

  // The leaders index and the single-season home run list.
  await frame.locator('#tabsF a', {hasText: 'Leaders'}).click();
  await frame.locator('#Batters').waitFor();
  await frame.locator("a[href='season_leader_Batter_B_HR.html']").click();
  await frame.locator('.seasonLeaderPageHeader', {hasText: 'Home Runs - Single Season Leaders'}).waitFor();
  await shot(page, 'leaders');
  const first = await frame.locator('table[width="50%"] tr').nth(1).locator('td').last().innerText();
  assert.equal(first.trim(), facts.hrLeader, 'the single-season home run record');

  // The players' index, a letter's page and a player's page; the awards
  // and the hall of fame.
  await frame.locator('#tabsF a', {hasText: 'Players'}).click();
  await frame.locator('.pageHead', {hasText: 'Players'}).waitFor();
  await shot(page, 'players');
  await frame.locator('a.playerLastNameLetter', {hasText: 'S'}).click();
  await frame.locator('.pageHead', {hasText: 'Player Index'}).waitFor();
  await shot(page, 'players-s');
  await frame.locator('a.standardPlayerLink').first().click();
  await frame.locator('#viewPlayerCard').waitFor({state: 'attached'});
  await shot(page, 'player');
  await frame.locator('.seasonPagesSubHeader', {hasText: /^(Batting|Pitching) Stats$/}).scrollIntoViewIfNeeded();
  await shot(page, 'player-lines');
  assert.ok(await frame.locator('td', {hasText: 'Major League Totals'}).count() +
    await frame.locator('td', {hasText: /^A+ Totals$/}).count(), 'a totals row of a level');
  assert.ok(await frame.locator('.seasonPagesSubHeader', {hasText: 'Ratings'}).count(), 'the ratings');
  assert.ok(await frame.locator('b', {hasText: 'Bats:'}).count(), 'the biography box');
  assert.equal(await frame.locator('#viewPlayerCard').isVisible(), false, 'a followed link keeps View Card hidden');
  await frame.locator('#tabsF a', {hasText: 'Awards'}).click();
  await frame.locator('.pageHead', {hasText: 'Awards'}).waitFor();
  await shot(page, 'awards');
  await frame.locator('#tabsF a', {hasText: 'Hall of Fame'}).click();
  await frame.locator('.pageHead', {hasText: 'Hall of Fame'}).waitFor();
  await shot(page, 'hall-of-fame');

  // A rebuild of what has changed, after its question, ends on the home page.
  await win.locator('#cmdGenerate_1').click();
  await answerMessage(page, /Are you sure you want to rebuild the almanac\?/);
  await frame.locator('a.titleLink', {hasText: 'Teams'}).waitFor({timeout: 120000});
  assert.equal(await win.locator('#picWait').isVisible(), false, 'the wait panel is gone again');
  assert.equal(await page.locator('#KVBusyMsg').textContent(), 'Updating Browsable Almanac.  Please Wait...',
    'the main window said what the run was doing');
  assert.equal(await page.locator('#CorvaneBusy').isVisible(), false, 'and is no longer busy');
  await shot(page, 'rebuilt');

  // Escape closes the window.
  await page.keyboard.press('Escape');
  await win.waitFor({state: 'detached'});
  await shot(page, 'closed');
  assert.deepEqual(problems, []);
});

// After the rollover (home_fixture --rollover: a season of 16 clubs with its
// post-season, rolled over, the next year's amateur draft held) the next
// season has not begun: a club's home page lists its completed season as
// SeasonResults has it and no line for the new year.
test('after the rollover a club\'s home page ends at its last completed season',
  {skip: !process.env.CORVANE_HOME_FIXTURE && 'home_fixture is not built', timeout: 170000}, async () => {
    const shot = screenshots('almanac-rollover');
    const expected = {};
    const rolled = await startWithHome(async (home) => {
      const kva = await homeFixture(home, 'Rolled.kva', ['--rollover']);
      expected.club = sql(kva, 'SELECT MIN(TeamID) FROM Team');
      expected.year = Number(sql(kva, 'SELECT CurrentYear FROM World'));
      expected.lines = rows(kva, `SELECT YearNumber, Wins, Losses FROM SeasonResults WHERE TeamID = ${expected.club}
        ORDER BY YearNumber`);
    });
    try {
      assert.equal(expected.lines.length, 1, 'one completed season');
      assert.equal(Number(expected.lines[0][0]), expected.year - 1, 'the rolled-over season');
      const context = await rolled.browser.newContext({viewport: {width: 1024, height: 768}});
      const page = await context.newPage();
      const problems = watchProblems(page);
      await page.goto(rolled.app.url);
      await openAssociation(page, 'Rolled.kva');
      await page.click('#Almanac');
      await page.locator('#ABrowse').waitFor();
      await page.click('#ABrowse');
      await answerMessage(page, /No browsable almanac exists for this association/);
      const frame = page.frameLocator('#WebBrowser1');
      await frame.locator('a.titleLink', {hasText: 'Teams'}).waitFor({timeout: 120000});
      await frame.locator(`a[href='team_${expected.club}.html']`).first().click();
      await frame.locator('.teamPageHeader', {hasText: 'Home Page'}).waitFor();
      await shot(page, 'team');
      const lines = await frame.locator('tr', {has: frame.locator(`a[href^='team_${expected.club}_season_']`)})
        .evaluateAll((trs) => trs.map((tr) => [...tr.cells].slice(0, 3).map((td) => td.innerText.trim())));
      assert.deepEqual(lines, expected.lines, 'the lines of the club\'s seasons');
      assert.equal(await frame.locator(`a[href='team_${expected.club}_season_${expected.year}.html']`).count(), 0,
        'no link to the season not begun');
      assert.deepEqual(problems, []);
      await context.close();
    } finally {
      await rolled.stop();
    }
  });
