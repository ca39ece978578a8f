// The real program in the browser with the databank's CSV release: the
// first options dialog converts the release from its folder, a replay of
// 1968 is laid out with the season's real leagues and clubs and built with
// the season's players; then an association seeded with the real players of
// 2019 is built through the customization options. Skipped without the
// databank beside the project.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {screenshots, startWithHome, watchProblems} from './harness.mjs';

const databank = resolve('../../../shared/data/lahman');
const present = existsSync(`${databank}/People.csv`);
let session;

before(async () => {
  if (present) session = await startWithHome();
});

after(async () => {
  if (session) await session.stop();
});

function benign(problems) {
  return problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p));
}

async function openOptions(page) {
  await page.locator('#Welcome, #CurAssn1').first().waitFor();
  if (!(await page.locator('#Welcome').count())) await page.click('#Opening');
  await page.locator('#Welcome').waitFor();
  await page.click('#new');
  const options = page.locator('.cv-window', {has: page.locator('#optAssn2')});
  await options.waitFor();
  return options;
}

// A new page of its own with the problems it reports watched.
async function newPage(browser) {
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  return {context, page, problems: watchProblems(page)};
}

// Step 1 with realistic finances, on to the structure step.
async function realisticFinances(page) {
  await page.locator('#Step1').waitFor();
  await page.locator('[name=playModes][Mode="1"]').click();
  await page.click('#WizNext');
  await page.locator('#Step3').waitFor();
}

// The regions drawn at random in step 4, above the least minimum offered.
async function drawRegions(page) {
  await page.click('#randomTeams');
  const minimum = page.locator('.cv-window', {has: page.locator('#MinFPs')});
  await minimum.waitFor();
  await minimum.locator('#MinFPs').first().click();
  await minimum.waitFor({state: 'detached'});
  await page.locator('#TeamRegion').first().filter({hasNotText: 'Click Here'}).waitFor();
}

// Owners left to the computer: on to the customization options.
async function toCustomization(page) {
  await page.click('#WizNext');
  await page.locator('#Step5').waitFor();
  await page.click('#WizNext');
  const custom = page.locator('.cv-window', {has: page.locator('#cmbNumPlayers')});
  await custom.waitFor();
  return custom;
}

// Built and handed over to the home page, ready for the draft.
async function built(page, custom) {
  await custom.locator('#Command1').click();
  await page.locator('#CurAssn1').waitFor({timeout: 120000});
  await page.locator('#StatusDiv').filter({hasText: 'ready for the draft'}).waitFor();
}

test('replay of 1968: the databank converted, the real season laid out and built', {skip: !present && 'no databank'}, async () => {
  const shot = screenshots('historical_replay');
  const {context, page, problems} = await newPage(session.browser);
  await page.goto(session.app.url);
  const options = await openOptions(page);

  // No historical database yet: the style is off, the folder can be given.
  await options.locator('#optAssn2:disabled').waitFor({state: 'attached'});
  await options.locator('#DatabankRow').waitFor();
  // A folder that is not the databank is refused with the file it lacks.
  await options.locator('#txtDatabank').fill('/nonexistent-databank');
  await options.locator('#cmdDatabank').click();
  const message = page.locator('.cv-window #Message');
  await message.filter({hasText: 'No historical database was made'}).waitFor();
  await shot(page, 'not-the-databank');
  await page.click('.cv-window #OKSelect');
  await message.waitFor({state: 'detached'});
  assert.ok(await options.locator('#optAssn2').isDisabled());

  await options.locator('#txtDatabank').fill(databank);
  await options.locator('#cmdDatabank').click();
  await page.waitForFunction(() => {
    const o = document.querySelector('.cv-window #optAssn2');
    return o && !o.disabled;
  }, null, {timeout: 90000});
  await options.locator('#DatabankRow').waitFor({state: 'hidden'});
  await options.locator('#cap2').click();
  await options.locator('#lblHelp').filter({hasText: 'Major League Career'}).waitFor();
  assert.equal(await options.locator('#cmbHistYear option').first().textContent(), 'Start replay in 2024');
  await options.locator('#cmbHistYear').selectOption({label: 'Start replay in 1968'});
  await page.waitForFunction(() => document.querySelector('.cv-window #txtStartYear').value === '1968');
  await shot(page, 'replay-options');
  await options.locator('#cmdOK').click();
  await options.waitFor({state: 'detached'});

  await realisticFinances(page);
  // The season's own structure is the only one offered.
  assert.equal(await page.locator('[name=Format]').count(), 1);
  await page.locator('[name=Format]').first().click();
  await shot(page, 'replay-structure');
  await page.click('#WizNext');
  await page.locator('#Step4').waitFor();
  assert.equal(await page.locator('#TeamName').count(), 20);
  const names = await page.locator('#TeamName').allTextContents();
  for (const club of ['Tigers', 'Cardinals', 'Yankees', 'Mets', 'Red Sox', 'Astros']) {
    assert.ok(names.includes(club), `${club} in ${names.join(', ')}`);
  }
  await page.locator('#LeagueName').first().filter({hasText: 'AL'}).waitFor();
  // The real clubs keep their nicknames and their home markets, two clubs
  // of one city sharing it.
  await drawRegions(page);
  assert.deepEqual(await page.locator('#TeamName').allTextContents(), names);
  const regions = await page.locator('#TeamRegion').allTextContents();
  const regionOf = club => regions[names.indexOf(club)].trim();
  for (const [club, region] of [['Tigers', 'Detroit'], ['Yankees', 'New York'], ['Mets', 'New York'],
                                ['Giants', 'San Francisco-Oakland'], ['Angels', 'Los Angeles']]) {
    assert.equal(regionOf(club), region, club);
  }
  await shot(page, 'replay-clubs');
  const custom = await toCustomization(page);
  // The replay's players are those of its season.
  assert.ok(await custom.locator('#Option1_1').isChecked());
  assert.ok(await custom.locator('#Option1_0').isDisabled());
  assert.equal(await custom.locator('#cmbRealYear').inputValue(), '1968');
  await shot(page, 'replay-customization');
  await built(page, custom);
  await page.locator('#CurAssn1').filter({hasText: 'Replay 1968'}).waitFor();
  await shot(page, 'replay-open');
  assert.deepEqual(benign(problems), []);
  await context.close();
});

test('real players: a classic association seeded with the players of 2019', {skip: !present && 'no databank'}, async () => {
  const shot = screenshots('historical_real_players');
  const {context, page, problems} = await newPage(session.browser);
  await page.goto(session.app.url);
  const options = await openOptions(page);
  // The database made by the test before is there: no folder asked for.
  assert.ok(!(await options.locator('#optAssn2').isDisabled()));
  await options.locator('#cap0').click();
  await options.locator('#txtStartYear').fill('2019');
  await options.locator('#cmdOK').click();
  await options.waitFor({state: 'detached'});

  await realisticFinances(page);
  await page.locator('[name=Format]', {hasText: '1 League, 8 Teams, 2 4 Team Divisions'}).click();
  await page.click('#WizNext');
  await page.locator('#Step4').waitFor();
  await drawRegions(page);
  const custom = await toCustomization(page);
  assert.ok(await custom.locator('#cmbRealYear').isDisabled());
  await custom.locator('#Option1_1').check();
  await page.waitForFunction(() => !document.querySelector('.cv-window #cmbRealYear').disabled);
  await custom.locator('#cmbRealYear').selectOption('2019');
  await shot(page, 'seeded-customization');
  await built(page, custom);
  await shot(page, 'seeded-open');
  assert.deepEqual(benign(problems), []);
  await context.close();
});
