// The real program in the browser with the databank's CSV release: the
// first options dialog converts the release from its folder, a replay of
// 1968 is laid out with the season's real leagues and clubs and built with
// the season's players; its rosters loaded, a real player's window shows
// his real-life lines as the release's own CSV rows give them; then an
// association seeded with the real players of 2019 is built through the
// customization options. Skipped without the databank beside the project.
import assert from 'node:assert/strict';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import {screenshots, sql, startWithHome, watchProblems} from './harness.mjs';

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

// The rows of one of the release's CSV files as objects by column name.
function csvRows(name) {
  const field = /("([^"]*(?:""[^"]*)*)"|[^,]*)(,|$)/g;
  const split = (line) => {
    const values = [];
    field.lastIndex = 0;
    for (let m; (m = field.exec(line)) && m[0] !== '';) {
      values.push(m[2] !== undefined ? m[2].replace(/""/g, '"') : m[1]);
      if (m[3] === '') break;
    }
    return values;
  };
  const [head, ...lines] = readFileSync(`${databank}/${name}`, 'utf8').replace(/^\uFEFF/, '').split(/\r?\n/);
  const columns = split(head);
  return lines.filter((l) => l !== '').map((l) => {
    const values = split(l);
    return Object.fromEntries(columns.map((c, i) => [c, values[i] ?? '']));
  });
}

test('the replay\'s rosters loaded: a real player\'s real-life lines are the release\'s', {skip: !present && 'no databank'},
  async () => {
  const shot = screenshots('historical_real_life');
  const {context, page, problems} = await newPage(session.browser);
  await page.goto(session.app.url);
  // The replay the test before built, still open: its rosters loaded from 1968.
  const draft = page.locator('#ActionDraft');
  await draft.filter({hasText: 'load rosters from 1968'}).waitFor();
  await draft.click();
  await page.locator('#StatusDiv').filter({hasText: 'ready to begin Spring Training'}).waitFor({timeout: 120000});
  await shot(page, 'rosters-loaded');
  // The computer runs every club: the first club's page through the club list.
  const clubs = await page.locator('#teamsCombo option').evaluateAll((os) => os.map((o) => o.value));
  await page.locator('#teamsCombo').selectOption(clubs.find((v) => Number(v) > 0));
  await page.locator('#TeamRoster [PlayerLink][PlayerID]').first().waitFor();
  const file = join(session.home, 'kva', readdirSync(join(session.home, 'kva')).find((f) => /1968.*\.kva$/.test(f)));
  const shown = await page.locator('#TeamRoster [PlayerLink][PlayerID]').evaluateAll((els) =>
    [...new Set(els.map((e) => e.getAttribute('PlayerID')))]);
  // The roster's first hitter of the release.
  const [player, realID] = sql(file, `SELECT PlayerID, SpareTextField1 FROM Player WHERE PlayerID IN (${shown.join(',')})
    AND PrimaryPos <> 1 AND SpareTextField1 <> '' ORDER BY PlayerID LIMIT 1`)[0];
  assert.ok(realID, 'a real hitter on the roster');

  // His lines in the release's own files, every column the table shows.
  const teams = new Map(csvRows('Teams.csv').map((t) => [`${t.yearID} ${t.teamID}`, t.name]));
  const counts = ['G', 'AB', 'R', 'H', '2B', '3B', 'HR', 'RBI', 'BB', 'SO', 'SB', 'CS'];
  const rate = (a, b) => (a >= 1 && b >= 1 ? a / b : 0).toFixed(3).replace(/^0/, '');
  // On-base as the table figures it: hits and walks over at-bats, walks and sacrifices.
  const rates = (v) => [rate(v.H + v.BB, v.AB + v.BB + v.SH),
    rate(v.H + v['2B'] + 2 * v['3B'] + 3 * v.HR, v.AB), rate(v.H, v.AB)];
  const stints = csvRows('Batting.csv').filter((b) => b.playerID === realID && teams.has(`${b.yearID} ${b.teamID}`))
    .sort((a, b) => Number(a.yearID) - Number(b.yearID) || Number(a.stint) - Number(b.stint))
    .map((b) => Object.fromEntries([...counts, 'SH'].map((c) => [c, Number(b[c] || 0)]).concat([['year', b.yearID],
      ['team', teams.get(`${b.yearID} ${b.teamID}`)]])));
  const total = Object.fromEntries([...counts, 'SH'].map((c) => [c, stints.reduce((sum, b) => sum + b[c], 0)]));
  const expected = stints.map((b) => [b.year, b.team, ...counts.map((c) => String(b[c])), ...rates(b)])
    .concat([['Career Totals:', ...counts.map((c) => String(total[c])), ...rates(total)]]);
  assert.ok(expected.some((row) => row[0] === '1968'), `${realID} played in 1968`);
  const [first, last] = csvRows('People.csv').filter((p) => p.playerID === realID).map((p) => [p.nameFirst, p.nameLast])[0];

  await page.locator(`#TeamRoster [PlayerLink][PlayerID="${player}"]`).first().click();
  const pd = page.locator('.cv-window', {has: page.locator('#PlayerName1')}).last();
  await pd.locator('#realStats').waitFor({state: 'visible'});
  assert.match(await pd.locator('#PlayerName1').innerText(), new RegExp(`${first}.*${last}`));
  await pd.locator('#S7').click();
  await pd.locator('#RealLifeTable').waitFor();
  const table = await pd.locator('#RealLifeTable tr').evaluateAll((trs) => trs.map((tr) =>
    [...tr.cells].map((c) => c.textContent.trim())));
  assert.deepEqual(table[0], ['Year', 'Team', ...counts, 'OBP', 'SLG', 'AVG']);
  assert.deepEqual(table.slice(1), expected);
  await shot(page, 'real-life');
  await page.keyboard.press('Escape');
  await pd.waitFor({state: 'detached'});
  // Back to the home page, where the next test starts.
  await page.click('#MainMenu');
  await page.locator('#CurAssn1').waitFor();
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
