// Page 14, the notable performances, in the real program on a fixture
// association with three weeks played (home_fixture): reached from the
// menu bar, both panes listing feats of major-league games with their
// links; the page's own menu item; a team link opens the team page.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', path.join(kva, 'Season.kva'), '--state', '8', '--through', '4/20'],
    {stdio: ['ignore', 'ignore', 'inherit']});
  });
});

after(async () => {
  if (session) await session.stop();
});

test('notable performances from the menu bar', {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('highlights');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Season.kva');

  await page.click('#Highlights');
  const batters = page.locator('#OPerformances');
  await batters.locator('[Action=BOX]').first().waitFor();
  const pitchers = page.locator('#PPerformances');
  // Every line: a date, the player (position) as a link, his club as a link,
  // and the feat against the opponent as the box score's link. The one-letter
  // positions end in a blank ("C ", "P ").
  const first = (await batters.innerText()).split('\n')[0];
  assert.match(first, /^\S.*\s\(\w+ ?\)\s\(.+\)\s\d+ (Hits|HRs|RBI|Stolen Bases|Doubles|Triples|Runs Scored) vs\. .+$/);
  assert.ok(await batters.locator('[PlayerLink="1"][PlayerID][TeamID][ScoutID]').count() > 0);
  const pitching = await pitchers.innerText();
  assert.ok(pitching === '(No News to Display)' ||
    /(No Hitter!|hit Shutout|Complete Game \d+ hitter|\d+ Strikeouts)/.test(pitching), pitching);
  // Highest game first.
  const games = await batters.locator('[Action=BOX]').evaluateAll((els) => els.map((e) => +e.getAttribute('GameID')));
  assert.deepEqual(games, [...games].sort((a, b) => b - a));
  await shot(page, 'notable-performances');

  // The page's own item shows its panes again, unchanged.
  const before = await batters.innerHTML();
  await page.click('#TopStories');
  assert.equal(await batters.innerHTML(), before);

  // A team link opens the team page.
  await batters.locator('[TeamLink]').first().click();
  // The highlights page's menu stands until the team page replaces it: wait
  // for its panes to go, not just for a menu.
  await page.locator('#OPerformances').waitFor({ state: 'detached' });
  await page.locator('#InsertMenu').waitFor();
  await page.locator('#Highlights').waitFor();
  await shot(page, 'team-page');
  assert.deepEqual(problems, []);
});
