// The real program in the browser on a new association before its initial
// draft (built by home_fixture --undrafted: 16 clubs, club 1 the user's):
// the home page opens the draft room; the user's first pick with a contract
// line, the next by "Suggest", the rest by "Computer Picks"; the pause
// between rounds with "Next Round" and "Quick Draft"; the pick lines newest
// first with the user's marked; and the association in spring training
// after the roster pass.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessage, openAssociation, sql as query} from './harness.mjs';
import {screenshots, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
let draftFile;

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (home) => {
    const kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', path.join(kva, 'Draft.kva'), '--state', '1', '--undrafted'], {stdio: ['ignore', 'ignore', 'inherit']});
    draftFile = path.join(kva, 'Draft.kva');
    await fs.copyFile(draftFile, path.join(kva, 'Picks.kva'));
  });
});

after(async () => {
  if (session) await session.stop();
});

async function answer(page, text, button) {
  const message = page.locator('.cv-window', {has: page.locator('#Message')});
  await message.filter({hasText: text}).waitFor();
  await message.locator('#' + button).click();
  await message.waitFor({state: 'detached'});
}

test('initial draft in the draft room', {skip: !fixtureTool && 'home_fixture is not built', timeout: 170000},
    async () => {
  const shot = screenshots('draft');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);

  // Open the association: the home page offers the draft.
  await page.locator('#Welcome').waitFor();
  await page.click('#load');
  const dialog = page.locator('.cv-window', {has: page.locator('#cmbAssociation')});
  await dialog.waitFor();
  const options = await dialog.locator('#cmbAssociation option').allTextContents();
  await dialog.locator('#cmbAssociation').selectOption({index: options.findIndex((o) => o.includes('Draft.kva'))});
  await dialog.locator('#cmdOK').click();
  await dialog.waitFor({state: 'detached'});
  await page.locator('#ActionDraft').click();

  const summary = page.locator('#DraftPickSummary');
  await summary.filter({hasText: 'ready to start the Initial draft'}).waitFor();
  await shot(page, 'draft-room');
  await page.click('#StartDraft');

  // Round 1: the user's pick, a player and a contract line.
  const view = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
  await view.waitFor();
  await view.locator('#FrontCaption').filter({hasText: '(Round:1)'}).waitFor();
  // Lines of the computer clubs before the user's turn, newest first.
  const lines = summary.locator('.PickLine');
  const before = await lines.count();
  if (before > 1) {
    const rounds = await lines.allInnerTexts();
    assert.ok(rounds.every((l) => l.startsWith('Round: 1')), rounds.join('\n'));
  }
  // Every abbreviated header of both grids is spelled out beside it, and
  // the club's limits are whole numbers.
  async function headersExplained(head, container) {
    const headers = await view.locator('#' + head + ' td[GridHead]').allInnerTexts();
    const legend = await view.locator('#' + container + ' .pool-legend b').allInnerTexts();
    const abbreviations = headers.map((h) => h.trim()).filter((h) => /^[A-Z/]{1,3}$|^Pos$/.test(h));
    assert.ok(abbreviations.length >= 6, headers.join(' '));
    for (const a of abbreviations) assert.ok(legend.includes(a), a + ' is not explained');
  }
  await headersExplained('BatHead', 'BatterGridContainer');
  // The magnifier of each player fits its cell: no ellipsis after it.
  const cutIcons = await view.locator('table.KVGrid td:has(> img[src$="mag.svg"])').evaluateAll((cells) =>
    cells.filter((c) => c.scrollWidth > c.clientWidth).length);
  assert.equal(cutIcons, 0, 'magnifiers cut');
  assert.match(await view.locator('#NumPitDraft').innerText(), /\(\d+ Pitcher Maximum\)/);
  assert.match(await view.locator('#NumPosDraft').innerText(), /\(\d+ Player Maximum\)/);
  await shot(page, 'pick-view');
  await view.locator('#Pitchers').click();
  await view.locator('#PitcherGridContainer').waitFor({state: 'visible'});
  await headersExplained('PitHead', 'PitcherGridContainer');
  await shot(page, 'pick-view-pitchers');
  await view.locator('#PosPlayers').click();
  await view.locator('#BatterGridContainer').waitFor({state: 'visible'});

  // Custom filters: left-handed batters under 24 with power above 50 list
  // exactly the pool's men an independent query finds, oldest first.
  const filters = page.locator('.cv-window', {has: page.locator('#cmdApply')});
  await view.locator('#CustomFilters').click();
  await filters.waitFor();
  assert.equal(await filters.locator('#LevelFrame').isVisible(), false, 'a level frame in the initial draft');
  await filters.locator('#cmbBats').selectOption({index: 1});
  await filters.locator('#Combo1_1').selectOption('1');
  await filters.locator('#Combo2_1').selectOption({index: 1});
  await filters.locator('#Text1_1').fill('24');
  await filters.locator('#Combo1_2').selectOption('3');
  // Out of range: a rating above 100 becomes 100 once the box is left;
  // letters never stay.
  await filters.locator('#Text1_2').fill('150x');
  await filters.locator('#Text1_2').blur();
  await page.waitForFunction(() => [...document.querySelectorAll('#Text1_2')].some((b) => b.value === '100'));
  await filters.locator('#Text1_2').fill('50');
  // The sort mark goes to the first row with a field: sorted by age.
  assert.ok(await filters.locator('#Option2_1').isChecked(), 'the first row carries the sort mark');
  await shot(page, 'custom-filters');
  await filters.locator('#cmdApply').click();
  await filters.waitFor({state: 'detached'});
  await view.locator('#BatActiveFld').filter({hasText: 'CUSTOM FILTERS APPLIED'}).waitFor();
  assert.equal(query(draftFile, 'SELECT RatingsScale FROM World')[0][0], '0', 'the fixture rates on 1-100');
  const expected = query(draftFile, `SELECT p.PlayerID FROM Player p JOIN ScoutEvals s ON s.PlayerID = p.PlayerID
    WHERE s.ScoutID = (SELECT ScoutID FROM Team WHERE TeamID = 1) AND p.PrimaryPos <> 1 AND p.Retired = 0
      AND p.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) AND p.Bats = 1 AND p.Age < 24 AND s.Power > 50
    ORDER BY p.PlayerID`).map((r) => r[0]);
  assert.ok(expected.length > 0 && expected.length < 400, 'a short list to compare: ' + expected.length);
  const listed = await view.locator('#BatBody tr[PlayerID]').evaluateAll((rows) => rows.map((r) => r.getAttribute('PlayerID')));
  assert.deepEqual([...listed].sort(), [...expected].sort(), 'the filtered list is not the query\'s');
  const ages = listed.map((id) => Number(query(draftFile, `SELECT Age FROM Player WHERE PlayerID = ${id}`)[0][0]));
  assert.deepEqual(ages, [...ages].sort((a, b) => b - a), 'by age, oldest first');
  await shot(page, 'filtered');
  await view.locator('#CustomFilters').click();
  await filters.waitFor();
  await filters.locator('#cmdRemoveAll').click();
  await filters.waitFor({state: 'detached'});
  await view.locator('#BatActiveFld').filter({hasNotText: 'CUSTOM FILTERS'}).waitFor();

  // The sign button without a choice is refused with the rule's message.
  await view.locator('#OKSelect').click();
  await answer(page, 'Please select a player and contract terms.', 'OKSelect');
  const firstRow = view.locator('#BatBody tr[PlayerID]').first();
  const playerId = await firstRow.getAttribute('PlayerID');
  await firstRow.click();
  const contract = view.locator('#SignControls #SignYears');
  await contract.first().waitFor();
  assert.ok(await contract.count() >= 1);
  await contract.nth(Math.min(2, (await contract.count()) - 1)).click();
  await shot(page, 'contract-line');
  await view.locator('#OKSelect').click();
  await answer(page, 'Are you sure you want to sign', 'YesSelect');
  await view.waitFor({state: 'detached'});

  // The user's pick is marked, and the round ends in a pause.
  const mine = summary.locator('.PickLine[HumanPick]');
  await mine.first().waitFor();
  assert.equal(await mine.first().evaluate((el) => el.querySelector('[PlayerID]').getAttribute('PlayerID')), playerId);
  assert.match(await mine.first().innerText(), /Year Deal worth .* Per Season\./);
  // The position reads as its letters, the full stop right after them.
  for (const line of await lines.allInnerTexts()) assert.match(line, /a \d+ Year old [A-Z0-9]+\. \d+ Year Deal/);
  const controls = page.locator('#DraftControls');
  await controls.waitFor({state: 'visible'});
  assert.match(await lines.first().innerText(), /^Round: 1/);
  await shot(page, 'round-pause');
  const afterRound1 = await lines.count();
  await page.waitForTimeout(300);
  assert.equal(await lines.count(), afterRound1, 'the draft went on during the pause');
  await page.click('#NextRound');

  // Round 2: "Suggest"; the engine's suggestion is confirmed.
  await view.waitFor();
  await view.locator('#FrontCaption').filter({hasText: '(Round:2)'}).waitFor();
  await view.locator('#Suggest').click();
  await answer(page, 'Suggestion: Sign', 'YesSelect');
  await controls.waitFor({state: 'visible'});
  assert.match(await lines.first().innerText(), /^Round: 2/);
  assert.equal(await mine.count(), 2);

  // "Quick Draft" asks first; the pause ends and no later round pauses.
  await page.click('#NoPause');
  await answer(page, 'Are you sure you want to quick draft', 'YesSelect');
  await controls.waitFor({state: 'hidden'});

  // Round 3: the computer picks the rest of the user's draft.
  await view.waitFor();
  await view.locator('#CompPick').click();
  const auto = page.locator('.cv-window', {has: page.locator('#Philosophy')});
  await auto.waitFor();
  assert.equal(await auto.locator('.cv-titlebar').innerText(), 'Auto Draft');
  const rounds = await auto.locator('#StopRound option').allTextContents();
  assert.equal(rounds[0], 'Until Round 4');
  assert.equal(rounds.at(-1), 'For the rest of the draft');
  assert.equal(await auto.locator('#StopRound').inputValue(), '4');
  assert.equal(await auto.locator('#StopRound option').last().getAttribute('value'), '99');
  assert.equal(await auto.locator('#Philosophy').inputValue(), '-1');
  assert.equal(await auto.locator('#Philosophy option').count(), 16);
  await auto.locator('#Philosophy').selectOption('13');
  await auto.locator('#StopRound').selectOption('99');
  await shot(page, 'computer-picks');
  await auto.locator('#AutoOK').click();
  await auto.waitFor({state: 'detached'});
  await view.waitFor({state: 'detached'});

  // The draft runs out, the roster pass follows, and home shows spring training.
  await page.locator('#StatusDiv').filter({hasText: 'Teams are ready to begin Spring Training.'})
      .waitFor({timeout: 120000});
  await shot(page, 'spring-training');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

// The user picks his first man, then hands each round to "Computer Picks"
// as the window offers it (the neutral strategy, until the next round): his
// club ends the draft with a rotation and a bullpen, and no fewer starters
// than the computer clubs get.
test('computer picks round by round give the user\'s club starters', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 300000}, async () => {
  const shot = screenshots('draft_picks');
  const file = path.join(session.home, 'kva', 'Picks.kva');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Picks.kva');
  await page.locator('#ActionDraft').click();
  const summary = page.locator('#DraftPickSummary');
  await summary.filter({hasText: 'ready to start the Initial draft'}).waitFor();
  await page.click('#StartDraft');

  const view = page.locator('.cv-window', {has: page.locator('#FrontCaption')});
  await view.locator('#FrontCaption').filter({hasText: '(Round:1)'}).waitFor();
  await view.locator('#BatBody tr[PlayerID]').first().click();
  const contract = view.locator('#SignControls #SignYears');
  await contract.first().waitFor();
  await contract.first().click();
  await view.locator('#OKSelect').click();
  await answer(page, 'Are you sure you want to sign', 'YesSelect');
  await view.waitFor({state: 'detached'});
  const controls = page.locator('#DraftControls');
  await controls.waitFor({state: 'visible'});
  await page.click('#NoPause');
  await answer(page, 'Are you sure you want to quick draft', 'YesSelect');

  const auto = page.locator('.cv-window', {has: page.locator('#Philosophy')});
  const done = page.locator('#StatusDiv').filter({hasText: 'Teams are ready to begin Spring Training.'});
  // Each round's pick window in turn (the next may open as the last closes);
  // the last round offers the rest of the draft only.
  const total = Number(query(file, 'SELECT RosterSize FROM World')[0][0]);
  let round = 2;
  for (;; ++round) {
    const asked = view.filter({has: page.locator('#FrontCaption', {hasText: `(Round:${round})`})});
    await asked.or(done).first().waitFor({timeout: 120000});
    if (await done.count()) break;
    await asked.locator('#CompPick').click();
    await auto.waitFor();
    assert.equal(await auto.locator('#StopRound').inputValue(), round < total ? String(round + 1) : '99');
    assert.equal(await auto.locator('#Philosophy').inputValue(), '-1');
    if (round === 2) await shot(page, 'computer-picks');
    await auto.locator('#AutoOK').click();
    await auto.waitFor({state: 'detached'});
  }
  assert.equal(round, total + 1, 'the user was asked once a round');
  await shot(page, 'spring-training');

  const staffs = query(file, `SELECT TeamID, SUM(PitcherClass = 1), SUM(PitcherClass <> 1) FROM TeamPlayer
    JOIN Player ON Player.PlayerID = TeamPlayer.PlayerID WHERE PrimaryPos = 1 GROUP BY TeamID`)
      .map((r) => r.map(Number));
  const [, starters, relievers] = staffs.find(([team]) => team === 1);
  const others = staffs.filter(([team]) => team !== 1).map(([, s]) => s);
  const rotation = Number(query(file, 'SELECT RotationType FROM Team WHERE TeamID = 1')[0][0]);
  const described = `${starters} starters and ${relievers} relievers; the computer clubs ${Math.min(...others)} to ` +
    `${Math.max(...others)} starters`;
  assert.ok(starters >= rotation && relievers >= rotation, described);
  assert.ok(starters >= Math.min(...others), described);
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

// A sandbox association is made without players: starting its draft finds
// the pool empty, fills it once the user agrees, and asks first how.
test('sandbox: the empty pool is filled the way the user chooses', {skip: !fixtureTool && 'home_fixture is not built',
  timeout: 170000}, async () => {
  const shot = screenshots('draft_sandbox');
  const sandboxFile = path.join(session.home, 'kva', 'Sandbox.kva');
  execFileSync(fixtureTool, ['--home', path.join(session.home, 'fixture-sandbox'), '--app',
    process.env.CORVANE_APP_DIR, '--out', sandboxFile, '--state', '1', '--undrafted', '--owner', 'sandbox'],
  {stdio: ['ignore', 'ignore', 'inherit']});
  assert.equal(query(sandboxFile, 'SELECT COUNT(*) FROM Player')[0][0], '0', 'a sandbox starts without players');
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Sandbox.kva');

  await page.locator('#ActionDraft').click();
  await answerMessage(page, 'The draft is optional in sandbox mode.');
  await answerMessage(page, 'does not appear to have enough players in the pool');
  const chooser = page.locator('.cv-window', {has: page.locator('#optGen_0')});
  await chooser.waitFor().catch(async (e) => {
    await shot(page, 'no-generation-method');
    throw e;
  });
  assert.ok(await chooser.locator('#optGen_0').isChecked(), 'the standard method comes chosen');
  await chooser.locator('#optGen_1').check();
  await shot(page, 'generation-method');
  await chooser.locator('#cmdOK').click();
  await chooser.waitFor({state: 'detached'});

  await page.locator('#DraftPickSummary').filter({hasText: 'ready to start the Initial draft'})
      .waitFor({timeout: 120000});
  await shot(page, 'draft-room');
  // Young players for the minors: every player but the scrubs is 18 to 21.
  const [young, older] = query(sandboxFile, `SELECT SUM(Age BETWEEN 18 AND 21), SUM(Age NOT BETWEEN 18 AND 21)
    FROM Player WHERE SpareField2 = 0`)[0];
  assert.ok(Number(young) > 500, 'young players made: ' + young);
  assert.equal(older, '0');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
