// The news network's issue viewer in the real program, on a fixture
// association whose short season was played as the user plays, through its
// champion (home_fixture --news --champion): opened from the home page's
// headlines and from the schedule page's link, it walks from the year's
// first issue (the pre-season issue) through the regular issues to the
// champion's, with every issue's stories read as a reader reads them.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, cutTexts, openAssociation, screenshots, sql, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let file;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    file = path.join(kva, 'Season.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', file, '--state', '8', '--games', '30', '--news', '--champion'],
    {stdio: ['ignore', 'ignore', 'inherit']});
  });
});

after(async () => {
  if (session) await session.stop();
});

const viewerOf = (page) => page.locator('.cv-window', {has: page.locator('#in_this_issue')});

// The issue on screen as a reader takes it in: its title, its stories'
// headlines and sentences. No story is empty, no sentence is said twice,
// but for the repeats the news has: a batter's season line on each of his
// highlights, and each league's award story opening as the first league's.
async function readIssue(viewer) {
  const title = await viewer.locator('#issue').innerText();
  const stories = viewer.locator('#MainTable [id^=story_]');
  const n = await stories.count();
  const sentences = new Map();
  const leagues = sql(file, 'SELECT LeagueName FROM League').map((r) => r[0]).filter((l) => l.length > 0);
  const withoutLeague = (h) => leagues.reduce((t, l) => t.split(l).join('#'), h);
  for (let i = 0; i < n; ++i) {
    const story = stories.nth(i);
    const headline = (await story.locator('h2').innerText()).trim();
    const body = (await story.locator('.story').innerText()).trim();
    assert.ok(headline.length > 0, 'a story without a headline in ' + title);
    assert.ok(body.length > 0, 'the story "' + headline + '" is empty');
    assert.doesNotMatch(body + headline, /\b(undefined|null|NaN|TODO|lorem)\b/i);
    // Table rows (cells apart by tabs) are no sentences.
    const said = body.split(/(?<=[.!?:])\s+/).filter((s) => s.length > 30 && /[a-z]{4}/.test(s) && !s.includes('\t'));
    for (const sentence of said) {
      const earlier = sentences.get(sentence);
      // One man's season line heads each award he won: the stories name him first.
      const sameMan = earlier !== undefined && earlier.headline.split(' ')[0] === headline.split(' ')[0] &&
        sentence.includes(headline.split(' ')[0]);
      const sameStory = earlier !== undefined && earlier.story === i;
      const otherLeague = earlier !== undefined && earlier.headline !== headline &&
        withoutLeague(earlier.headline) === withoutLeague(headline);
      assert.ok(earlier === undefined || sameMan || sameStory || otherLeague, 'said twice in ' + title + ': ' + sentence);
      sentences.set(sentence, {headline, story: i});
    }
  }
  return {title, count: n};
}

test('issues of every kind in the viewer', {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000},
  async () => {
    const shot = screenshots('news');
    const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    const issues = sql(file, 'SELECT KVSNID, SpecialCode FROM KVSN ORDER BY KVSNID');
    assert.equal(issues[0][1], '1', 'the first issue is the pre-season issue');
    assert.equal(issues.at(-1)[1], '3', 'the last is the champion\'s');
    await page.goto(session.app.url);
    await openAssociation(page, 'Season.kva');

    // The schedule page's link opens the newest issue: the champion's.
    await page.click('#Schedule');
    const link = page.locator('#KVSNLaunch.sched-kvsn');
    await link.waitFor();
    await shot(page, 'schedule-news-link');
    await link.click();
    const viewer = viewerOf(page);
    await viewer.waitFor();
    await viewer.locator('#issue').filter({hasText: 'Issue #' + issues.at(-1)[0] + ' '}).waitFor();
    const champions = sql(file, 'SELECT Count(*) FROM KVSNStories WHERE KVSNID = ' + issues.at(-1)[0])[0][0];
    if (champions === '0') await answerMessage(page, 'No stories were published on', '#OKSelect');
    await readIssue(viewer);
    // The contents show every title whole, the stories start below them.
    assert.deepEqual(await cutTexts(viewer, '#in_this_issue'), []);
    await shot(page, 'end-of-season-issue');

    // The year's first issue: the pre-season issue.
    await viewer.locator('#FirstIssue').click();
    await viewer.locator('#issue').filter({hasText: 'Issue #' + issues[0][0] + ' '}).waitFor();
    const first = await readIssue(viewer);
    assert.ok(first.count >= 2, 'the pre-season issue carries its stories');
    await viewer.locator('#MainTable h2', {hasText: 'Power Rankings'}).waitFor();
    await viewer.locator('#MainTable h2', {hasText: 'Most Feared Hitters'}).waitFor();
    await shot(page, 'pre-season-issue');

    // Next: a regular issue, with its injury report and picture blocks.
    await viewer.locator('#NextIssue').click();
    await viewer.locator('#issue').filter({hasText: 'Issue #' + issues[1][0] + ' '}).waitFor();
    const regular = await readIssue(viewer);
    assert.ok(regular.count >= 1);
    await viewer.locator('#MainTable h2', {hasText: 'Injury Report'}).waitFor();
    await shot(page, 'regular-issue');
    // A player's name opens his window above the issue, a game's result its box score.
    await viewer.locator('#MainTable [PlayerLink="1"]').first().click();
    const player = page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();
    await player.waitFor();
    await shot(page, 'player-from-issue');
    await page.keyboard.press('Escape');
    await player.waitFor({state: 'detached'});
    await viewer.locator('#MainTable [Action=BOX]').first().click();
    const box = page.locator('.cv-window', {has: page.locator('#Box_H1')});
    await box.waitFor();
    await box.locator('#Box_H1').filter({hasText: /\S/}).waitFor();
    await shot(page, 'box-score-from-issue');
    await box.locator('#Close').click();
    await box.waitFor({state: 'detached'});
    // A contents link jumps to its story.
    const last = viewer.locator('#in_this_issue a').last();
    await last.click();
    await shot(page, 'regular-issue-contents-link');

    // Previous from the year's first issue: nothing before it.
    await viewer.locator('#FirstIssue').click();
    await viewer.locator('#issue').filter({hasText: 'Issue #' + issues[0][0] + ' '}).waitFor();
    await viewer.locator('#PrevIssue').click();
    await answerMessage(page, 'No prior issues exist', '#OKSelect');
    // The newest issue, then Next: this is the latest.
    await viewer.locator('#CurIssue').click();
    await viewer.locator('#issue').filter({hasText: 'Issue #' + issues.at(-1)[0] + ' '}).waitFor();
    if (champions === '0') await answerMessage(page, 'No stories were published on', '#OKSelect');
    await viewer.locator('#NextIssue').click();
    await answerMessage(page, 'This is the latest issue.', '#OKSelect');
    await viewer.locator('#OKSelect').click();
    await viewer.waitFor({state: 'detached'});

    // The home page's pane lists the newest issue's headlines during the
    // season; one opens it. Once every game is played (no series ended in a
    // sweep that left games unplayed) the season is over and the pane says
    // when it shows them.
    await page.click('#MainMenu');
    const status = page.locator('#StatusDiv');
    await status.filter({hasText: /\S/}).waitFor();
    const pane = page.locator('#KVSN_Content');
    if (await status.filter({hasText: 'The Season is over.'}).count()) {
      await pane.filter({hasText: 'shown here during the regular season'}).waitFor();
      await shot(page, 'home-news-pane');
    } else {
      await pane.filter({hasText: /\d{4}/}).waitFor();
      await shot(page, 'home-news-pane');
    }
    if (champions !== '0' && !(await status.filter({hasText: 'The Season is over.'}).count())) {
      await pane.locator('#KVSNLaunch').first().click();
      await viewer.waitFor();
      await viewer.locator('#issue').filter({hasText: 'Issue #' + issues.at(-1)[0] + ' '}).waitFor();
      await viewer.locator('#OKSelect').click();
      await viewer.waitFor({state: 'detached'});
    }
    assert.deepEqual(problems, []);
  });
