// The free-agent period with one human club, in the real program on a
// fixture association (home_fixture) set to the period of its second
// season, with some players of every club back in the pool: an offer from
// the period page's offer sheet, its line with the club the player leans
// towards, the weeks going on with "NextWeek", the counter-offer question
// when a computer club is about to sign the man the user bid on, and
// "SkipRest", which closes the user's offers while the period ends without
// him.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let file;

function sql(statement) {
  return execFileSync('sqlite3', [file, statement]).toString().trim();
}

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (dir) => {
    const kva = path.join(dir, 'kva');
    await fs.mkdir(kva);
    file = path.join(kva, 'Market.kva');
    execFileSync(fixtureTool, ['--home', path.join(dir, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', file, '--state', '5'], {stdio: ['ignore', 'ignore', 'inherit']});
    // A season is behind it; every seventh man of each club is a free agent again.
    sql('UPDATE World SET YearsPlayed = 1');
    sql('UPDATE Player SET PlayLevel = 0, ContractSalary = 0, ContractYears = 0, ContractYearsRemaining = 0, ' +
      'Available = -1 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE PlayerID % 7 = 0)');
    sql('DELETE FROM PitchingStaffRoles WHERE PlayerID % 7 = 0');
    sql('DELETE FROM TeamPlayer WHERE PlayerID % 7 = 0');
    // An amateur nobody signed, first of the pool by name.
    sql("UPDATE Player SET LastName = 'Aaberg' WHERE PlayerID = (SELECT MIN(PlayerID) FROM Player WHERE Amateur <> 0 " +
      'AND Retired = 0 AND PrimaryPos <> 1 AND PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer))');
  });
});

after(async () => {
  if (session) await session.stop();
});

test('free-agent period: an offer, its line, the weeks, a counter offer and skipping the rest',
  {skip: !fixtureTool && 'home_fixture is not built'}, async () => {
  const shot = screenshots('free_agency');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Market.kva');
  await page.click('#ActionFree');
  await page.locator('#DraftPickSummary').filter({hasText: /Free Agent Bidding and Signing Phase/}).waitFor();
  await shot(page, 'ready');
  await page.click('#StartDraft');

  const period = page.locator('.cv-window', {has: page.locator('#SubmittedOffers')});
  const message = page.locator('.cv-window', {has: page.locator('#Message')});
  await period.locator('#WeekCap').filter({hasText: 'Week 1 of 16'}).waitFor({timeout: 60000});
  await shot(page, 'week-1');

  // The whole pool lists every man on no club, the amateurs nobody signed too.
  const amateur = sql("SELECT PlayerID FROM Player WHERE LastName = 'Aaberg'");
  assert.ok(amateur, 'the fixture has an unsigned amateur');
  await period.locator('[ViewNum="100"]').click();
  await period.locator('#BatterCap').filter({hasText: 'Top 100%'}).waitFor();
  assert.equal(await period.locator('#BatBody tr[PlayerID]').first().getAttribute('PlayerID'), amateur);
  await period.locator('[ViewNum="25"]').click();
  await period.locator('#BatterCap').filter({hasText: 'Top 25%'}).waitFor();

  // The club's current roster over the week, then the pool's pitchers
  // narrowed by the custom filters to the left-handed ones, then all again.
  const roster = page.locator('.cv-window', {has: page.locator('#CloseRoster')});
  await period.locator('#CurRoster').click();
  await roster.waitFor();
  await shot(page, 'current-roster');
  await roster.locator('#CloseRoster').click();
  await roster.waitFor({state: 'detached'});
  const filters = page.locator('.cv-window', {has: page.locator('#cmdApply')});
  await period.locator('#CustomFilters').click();
  await filters.waitFor();
  await filters.locator('#OptPitchers').check();
  await filters.locator('#cmbThrows').selectOption({index: 1});
  await shot(page, 'custom-filters');
  await filters.locator('#cmdApply').click();
  await filters.waitFor({state: 'detached'});
  await period.locator('#PitActiveFld').filter({hasText: 'CUSTOM FILTERS APPLIED'}).waitFor();
  // The period page's own mark, smaller and light blue, after the sort.
  assert.match(await period.locator('#PitActiveFld span').getAttribute('style'), /font-size:\s*9pt;\s*color:\s*lightblue/);
  assert.match(await period.locator('#PitcherCap').innerText(), /^Pitchers - Top \d+% by:$/);
  const lefties = await period.locator('#PitBody tr[PlayerID]').evaluateAll((rows) => rows.map((r) => r.getAttribute('PlayerID')));
  assert.ok(lefties.length > 0, 'no left-handed pitcher in the pool');
  assert.equal(sql(`SELECT COUNT(*) FROM Player WHERE PlayerID IN (${lefties.join(',')}) AND (Throws <> 1 OR PrimaryPos <> 1)`), '0');
  await shot(page, 'filtered');
  await period.locator('#CustomFilters').click();
  await filters.waitFor();
  await filters.locator('#cmdRemoveAll').click();
  await filters.waitFor({state: 'detached'});
  await period.locator('#BatterGridContainer').waitFor({state: 'visible'});

  // Among the dearest position players of the pool (sorted by salary,
  // highest first), the least greedy one a computer club already favours.
  const salary = period.locator('#BatHead [DBField="Player.SalaryRequest1"]');
  await salary.click();
  await period.locator('#BatActiveFld').filter({hasText: 'Salary'}).waitFor();
  const rows = period.locator('#BatBody tr[PlayerID]');
  await rows.first().waitFor();
  const dearest = [];
  for (let i = 0; i < Math.min(40, await rows.count()); i++) dearest.push(await rows.nth(i).getAttribute('PlayerID'));
  const target = sql(`SELECT PlayerID FROM Player WHERE PlayerID IN (${dearest.join(',')}) AND ` +
    'CurrentFavoriteFATeam > 1 ORDER BY Greed, PlayerID LIMIT 1') || dearest[0];
  // The period's own columns: the initial and last name, the club he leans
  // towards (bold) or "*None*", and his summary at the end.
  // The front office's figures stand dark on their white box.
  assert.notEqual(await period.locator('#TotSalaries').evaluate((el) => getComputedStyle(el).color), 'rgb(255, 255, 255)');
  const favourite = sql(`SELECT TeamName FROM Team WHERE TeamID = (SELECT CurrentFavoriteFATeam FROM Player ` +
    `WHERE PlayerID = ${target})`);
  const cells = period.locator(`#BatBody tr[PlayerID="${target}"] td`);
  assert.equal(await cells.count(), 15);
  assert.match(await cells.nth(1).innerText(), /^[A-Z]\.[^ ]/);
  assert.equal(await cells.nth(2).innerText(), favourite || '*None*');
  if (favourite) assert.equal(await cells.nth(2).locator('b').count(), 1);
  assert.equal(await period.locator('#PitBody tr[PlayerID]').first().locator('td').count(), 13);
  await period.locator(`#BatBody tr[PlayerID="${target}"]`).click();
  await period.locator('#SubmitOffer').click();
  const sheet = page.locator('.cv-window', {has: page.locator('#OKOffer')});
  await sheet.waitFor();
  assert.match(await sheet.locator('#SignControls #SignYears').first().getAttribute('style'), /font-size:\s*9pt/);
  // No length chosen yet: the total reads as its sum of none.
  assert.match(await sheet.locator('#TotValue').innerText(), /^0 year at 0 \S+ per year$/);
  await sheet.locator('#SignControls #SignYears').first().click();
  await sheet.locator('#TotValue').filter({hasText: /1 year at/}).waitFor();
  await shot(page, 'offer-sheet');
  await sheet.locator('#OKOffer').click();
  const sure = message.filter({hasText: /Are you sure you want to offer/});
  await sure.waitFor();
  await sure.locator('#YesSelect').click();
  await sheet.waitFor({state: 'detached'});
  const line = period.locator('#SubmittedOffers [OfferLink]');
  await line.first().waitFor();
  assert.equal(await line.first().getAttribute('PlayerID'), target);
  assert.match(await period.locator('#SubmittedOffers').innerText(), /Currently leaning towards/);
  assert.equal(sql(`SELECT MagicNumber || ',' || HumanOffer || ',' || YearOffer FROM FreeAgentAI ` +
    `WHERE TeamID = 1 AND PlayerID = ${target}`), '-1.0,-1,1');
  await shot(page, 'offer-made');
  await period.locator('#NextWeek').click();

  // The weeks go on; messages about the market are acknowledged, and the
  // counter-offer question is answered with a better offer.
  let week = 1;
  let countered = false;
  while (!countered && week < 16) {
    const next = await Promise.race([
      period.locator('#WeekCap').filter({hasText: `Week ${week + 1} of 16`}).waitFor({timeout: 30000})
        .then(() => 'page'),
      message.first().waitFor({timeout: 30000}).then(() => 'message'),
    ]).catch(() => 'nothing');
    if (next === 'nothing') break;
    if (next === 'page') {
      week += 1;
      await shot(page, `week-${week}`);
      const offers = await period.locator('#SubmittedOffers').innerText();
      if (offers.trim()) assert.match(offers, /Currently leaning towards/);
      await period.locator('#NextWeek').click();
      await period.locator('#WeekCap').filter({hasText: `Week ${week} of 16`}).waitFor({state: 'detached'})
        .catch(() => {});
      continue;
    }
    const text = await message.first().locator('#Message').innerText();
    if (/is about to accept/.test(text)) {
      // The week's progress goes with the busy box while the owner is asked.
      assert.equal(await page.locator('#CorvaneBusy:visible').count(), 0);
      assert.equal(await page.getByText(/Just Signed/).filter({visible: true}).count(), 0);
      await shot(page, 'counter-question');
      await message.first().locator('#YesSelect').click();
      await sheet.waitFor();
      await sheet.locator('#CounterInfo').filter({hasText: /if you do not make a more attractive counter offer/})
        .waitFor();
      await sheet.locator('#AddPoints').fill('40');
      await sheet.locator('#AddPoints').dispatchEvent('change');
      await sheet.locator('#pctInc').filter({hasText: '+40%'}).waitFor();
      // Lengths below the competing offer's are gone, lines and all.
      const first = sheet.locator('#SignControls #SignYears:visible').first();
      const top = (await sheet.locator('#SignControls').boundingBox()).y;
      assert.ok((await first.boundingBox()).y - top < 20, 'the first length shown heads the list');
      assert.equal(await page.locator('#CorvaneBusy:visible').count(), 0);
      await shot(page, 'counter-sheet');
      await sheet.locator('#OKOffer').click();
      const confirm = message.filter({hasText: /Are you sure you want to offer/});
      await confirm.waitFor();
      await confirm.locator('#YesSelect').click();
      await sheet.waitFor({state: 'detached'});
      countered = true;
    } else {
      await message.first().locator('#OKSelect, #YesSelect').first().click();
      await message.first().waitFor({state: 'detached'}).catch(() => {});
    }
  }
  assert.ok(countered, 'a computer club came to sign the man the user bid on');

  // The next page (or the end of the market's messages), then "SkipRest".
  for (;;) {
    const next = await Promise.race([
      period.waitFor({timeout: 60000}).then(() => 'page'),
      message.first().waitFor({timeout: 60000}).then(() => 'message'),
    ]);
    if (next === 'page') break;
    await message.first().locator('#OKSelect, #YesSelect').first().click();
    await message.first().waitFor({state: 'detached'}).catch(() => {});
  }
  await shot(page, 'before-skip');
  // The other clubs' signings name each man's age and positions. The list
  // fills after the page shows; a week may also have no signing at all.
  const signings = period.locator('#OtherSignings');
  await signings.filter({hasText: / Signed /}).waitFor({timeout: 15000}).catch(() => {});
  for (const line of (await signings.innerText()).split('\n').filter((l) => / Signed /.test(l))) {
    // A pitcher's position keeps the blank its abbreviation has: "(31 yr old P )".
    assert.match(line, /Signed [^\n]+ \(\d+ yr old [A-Z0-9]+(\/[A-Z0-9]+)? ?\) to a \d+ Year deal worth /);
  }
  await period.locator('#SkipRest').click();
  const skip = message.filter({hasText: /retract all your bids and skip the rest/});
  await skip.waitFor();
  await skip.locator('#YesSelect').click();
  await period.waitFor({state: 'detached'});
  // The period ends without the user's pages; the association moves on.
  const end = Date.now() + 90000;
  while (sql('SELECT State FROM World') !== '7' && Date.now() < end) {
    if (await message.count()) {
      await message.first().locator('#OKSelect, #YesSelect').first().click().catch(() => {});
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  if (sql('SELECT State FROM World') !== '7') await shot(page, 'stuck');
  assert.equal(sql('SELECT State FROM World'), '7');
  assert.equal(sql('SELECT COUNT(*) FROM FreeAgentAI WHERE TeamID = 1 AND Signed = 0'), '0');
  assert.equal(sql('SELECT COUNT(*) FROM SigningPhase'), '0');
  await shot(page, 'after-the-period');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
