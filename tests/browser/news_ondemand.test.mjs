// Page 20, the news network's own page, in the real program on a fixture
// association played into May (home_fixture): reached from the menu bar's
// KVSN entry, it shows the league date, the latest issue and a story
// selector whose stories are written on the spot from the season's numbers.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, startWithFixtureAssociation, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;

before(async () => {
  session = await startWithFixtureAssociation('Season.kva', ['--state', '8', '--through', '5/20', '--news']);
});

after(async () => {
  if (session) await session.stop();
});

test('the news page writes the chosen story', {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('news_ondemand');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Season.kva');

  await page.click('#KVSN');
  const select = page.locator('#selectStory');
  await select.waitFor();
  // The league date in both captions; the selector on its first story.
  const date = await page.locator('#DateCap1').innerText();
  assert.match(date, /^\w+day, May \d+, 2019$/);
  assert.equal(await page.locator('#DateCap2').innerText(), date);
  assert.deepEqual(await select.locator('option').allTextContents(),
    ["Who's Hot (Batting)", "Who's Cold (Batting)", 'Minor League Pitching Phenoms', 'Minor League Hitting Phenoms']);
  assert.equal(await select.inputValue(), '1');
  assert.ok(await page.locator('#KVSNContainer').isVisible());
  // The latest issue, small, with its way into the viewer; the viewer's own
  // arrows stay hidden here.
  const issue = page.locator('#kvsnData');
  const story = page.locator('#KVSNContainer');
  await issue.locator('#ViewIssue').waitFor();
  assert.match(await issue.innerText(), /^Current Issue - \w+day, May \d+, 2019 Issue/);
  for (const img of await issue.locator('img[QZKVSNBUTTON]').all()) assert.equal(await img.isVisible(), false);
  assert.equal(await page.locator('#kvsnData #BlueDiv, #kvsnData #CorvaneBusy').count(), 0);
  await shot(page, 'news-page');
  await page.locator('.kv-columns').evaluate((e) => { e.scrollTop = 420; });
  await shot(page, 'issue-scrolled');

  // Each story of the selector, written from the numbers and shown whole.
  assert.match(await story.innerText(), /\S/);
  for (const [value, step] of [['2', 'cold-batting'], ['3', 'pitching-phenoms'], ['4', 'hitting-phenoms'], ['1', 'hot-batting']]) {
    const before = await story.innerHTML();
    await select.selectOption(value);
    await page.waitForFunction((old) => document.getElementById('KVSNContainer').innerHTML !== old, before);
    const text = await story.innerText();
    assert.ok(text.trim().length > 40, text);
    assert.doesNotMatch(text, /undefined|NaN|TODO/);
    await shot(page, step);
  }
  // The link opens the issue in the viewer.
  await page.click('#ViewIssue');
  const viewer = page.locator('.cv-window').first();
  await viewer.waitFor();
  await shot(page, 'issue-viewer');
  await page.keyboard.press('Escape');
  await viewer.waitFor({state: 'detached'});
  // A player named in the story opens his window.
  const name = story.locator('[PlayerLink="1"]').first();
  if (await name.count()) {
    await name.click();
    await page.locator('.cv-window').first().waitFor();
    await shot(page, 'player-window');
  }
  assert.deepEqual(problems, []);
});
