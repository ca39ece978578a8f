// The real program in the browser: a new association from the title menu.
// Classic walks the first options dialog, the wizard's finance, structure,
// names-and-regions and owner steps, the customization options and the
// build with its status lines; Quick Start goes from the title menu to the
// open association without the wizard, and on by itself through the draft
// and the spring training to the season, where the user is given team 1.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {screenshots, startWithHome, watchProblems} from './harness.mjs';

let session;

before(async () => {
  session = await startWithHome();
});

after(async () => {
  if (session) await session.stop();
});

function benign(problems) {
  return problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p));
}

// Counts the status lines the page shows while it builds.
async function watchStatusLines(page) {
  await page.evaluate(() => {
    window.__statusLines = 0;
    const seen = () => {
      const detail = document.getElementById('CreateDetail');
      if (detail) window.__statusLines = Math.max(window.__statusLines, detail.querySelectorAll('br').length);
    };
    new MutationObserver(seen).observe(document.body, {subtree: true, childList: true, characterData: true});
  });
}

test('classic: options, finances, structure, names and regions, owners, build, open', async () => {
  const shot = screenshots('new_association_classic');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  await page.goto(app.url);
  await page.locator('#Welcome').filter({hasText: 'Welcome to Corvane'}).waitFor();
  await page.click('#new');

  const options = page.locator('.cv-window', {has: page.locator('#optAssn0')});
  await options.waitFor();
  // A template ships, so that style comes first (set once the dialog has
  // read its templates); Classic is chosen.
  await page.waitForFunction(() => document.querySelector('.cv-window #optAssn4')?.checked);
  await options.locator('#cap0').click();
  await options.locator('#lblHelp').filter({hasText: 'Corvane Classic -'}).waitFor();
  assert.ok(await options.locator('#optAssn0').isChecked());
  assert.ok(await options.locator('#optAssn2').isDisabled(), 'real players wait for the historical database');
  await options.locator('#HistNote').filter({hasText: 'historical database'}).waitFor();
  await shot(page, 'options-dialog');
  // Numbers out of range are brought back into it, and the field says so.
  await options.locator('#txtStartYear').fill('1850');
  await options.locator('#lblHelp').click();
  await options.locator('#StartYearNote').filter({hasText: '"1850" became 1871'}).waitFor();
  // The start year sets the scale; then a scale typed out of range.
  await options.locator('#txtFinancial').fill('250');
  await options.locator('#lblHelp').click();
  await options.locator('#ScaleNote').filter({hasText: '"250" became 100'}).waitFor();
  assert.equal(await options.locator('#txtStartYear').inputValue(), '1871');
  await shot(page, 'numbers-out-of-range');
  await options.locator('#txtStartYear').fill('2015');
  await options.locator('#cmdOK').click();
  await options.waitFor({state: 'detached'});

  // Step 1: realistic finances skip the equal amount.
  await page.locator('#Step1').waitFor();
  await page.locator('#statusMsg').filter({hasText: 'Step 1'}).waitFor();
  await page.locator('[name=playModes][Mode="1"]').click();
  await shot(page, 'step1-finances');
  await page.click('#WizNext');
  await page.locator('#Step3').waitFor();
  // The skipped amount takes no number.
  await page.locator('#statusMsg').filter({hasText: 'Step 2 - League structure.'}).waitFor();
  await page.locator('[name=Format]', {hasText: '1 League, 8 Teams, 2 4 Team Divisions'}).click();
  // Every structure is named and in sight, above the wizard's bar.
  const structures = await page.locator('[name=Format]').evaluateAll((els) => els.map((e) => {
    const r = e.getBoundingClientRect();
    return {text: e.textContent.trim(), bottom: r.bottom, top: r.top};
  }));
  const bar = await page.locator('#WizBar').boundingBox();
  assert.equal(structures.length, 26);
  for (const s of structures) {
    assert.ok(s.text.length > 0, 'a structure without a name');
    assert.ok(s.top >= 0 && s.bottom <= bar.y, s.text + ' is out of sight');
  }
  await shot(page, 'step3-structure');
  await page.click('#WizNext');

  // Step 4: random teams above a minimum, one renamed, one region by hand.
  await page.locator('#Step4').waitFor();
  assert.equal(await page.locator('#TeamRegion').count(), 8);
  await page.click('#randomTeams');
  const minimum = page.locator('.cv-window', {has: page.locator('#MinFPs')});
  await minimum.waitFor();
  await shot(page, 'minimum-points');
  // Each choice reads its least finances in money.
  const texts = await minimum.locator('#MinFPs').allInnerTexts();
  assert.ok(texts.length >= 2 && texts.every((t) => /^At Least \S*\d/.test(t.trim())), texts.join(' | '));
  await minimum.locator('#MinFPs').first().click();
  await minimum.waitFor({state: 'detached'});
  await page.locator('#TeamRegion').first().filter({hasNotText: 'Click Here'}).waitFor();

  const box = page.locator('#InputControl');
  await page.locator('#TeamName').nth(2).click();
  await box.waitFor({state: 'visible'});
  await box.fill('<b>Sox</b> & "Co"');
  await page.keyboard.press('Enter');
  await box.waitFor({state: 'hidden'});
  assert.equal(await page.locator('#TeamName').nth(2).textContent(), '<b>Sox</b> & "Co"');

  await page.locator('#AssnName').click();
  await box.waitFor({state: 'visible'});
  await box.fill('Browser Built');
  await page.keyboard.press('Enter');
  await box.waitFor({state: 'hidden'});

  // A region of the list, and one of a club's own.
  const chooser = page.locator('.cv-window', {has: page.locator('#RegionList')});
  await page.locator('#TeamRegion').nth(7).click();
  await chooser.waitFor();
  const row = chooser.locator('#RegionList [RegionLink="1"]').nth(3);
  const region = (await row.innerText()).split('(')[0].trim();
  await shot(page, 'region-window');
  await row.click();
  await chooser.waitFor({state: 'detached'});
  await page.locator('#TeamRegion').nth(7).filter({hasText: region}).waitFor();
  await page.locator('#TeamRegion').nth(6).click();
  await chooser.waitFor();
  await chooser.locator('#NewRegion').click();
  const own = page.locator('.cv-window', {has: page.locator('#txtName')});
  await own.waitFor();
  await own.locator('#txtName').fill('Harbor Point');
  await shot(page, 'new-region');
  await own.locator('#cmdOK').click();
  await own.waitFor({state: 'detached'});
  await chooser.waitFor({state: 'detached'});
  await page.locator('#TeamRegion').nth(6).filter({hasText: 'Harbor Point'}).waitFor();
  await shot(page, 'step4-names-regions');

  // Step 5 of the page, the fourth the user walks: one team human-owned.
  await page.click('#WizNext');
  await page.locator('#Step5').waitFor();
  await page.locator('#statusMsg').filter({hasText: 'Step 4 - Owners.'}).waitFor();
  await page.locator('#Teams1Buy').filter({hasText: '<b>Sox</b> & "Co"'}).waitFor();
  await page.locator('#Owner').nth(4).click();
  await page.locator('#Owner').nth(4).filter({hasText: 'HUM'}).waitFor();
  await shot(page, 'step5-owners');

  await watchStatusLines(page);
  await page.click('#WizNext');
  const custom = page.locator('.cv-window', {has: page.locator('#cmbNumPlayers')});
  await custom.waitFor();
  await shot(page, 'customization-options');
  await custom.locator('#Command1').click();
  // A small association builds in a moment: the lines are counted as they
  // come, and the picture is taken once the first progress lines are there.
  await page.waitForFunction(() => window.__statusLines >= 3, null, {polling: 'raf'});
  await shot(page, 'building');

  // Handed over: the new association's home page, ready for its draft.
  await page.locator('#CurAssn1').filter({hasText: 'Browser Built'}).waitFor({timeout: 60000});
  await page.locator('#StatusDiv').filter({hasText: 'This association is ready for the draft.'}).waitFor();
  assert.ok(await page.evaluate(() => window.__statusLines) > 5, 'status lines came while it built');
  await shot(page, 'open');
  assert.deepEqual(benign(problems), []);
  await context.close();
});

test('quick start: from the title menu to the open association', async () => {
  const shot = screenshots('new_association_quick');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  await page.goto(app.url);
  // The first test left the program on the home page of its association.
  await page.locator('#Welcome, #CurAssn1').first().waitFor();
  if (!(await page.locator('#Welcome').count())) await page.click('#Opening');
  await page.locator('#Welcome').waitFor();
  await page.click('#new');
  const options = page.locator('.cv-window', {has: page.locator('#optAssn1')});
  await options.waitFor();
  await options.locator('#cap1').click();
  await options.locator('#lblHelp').filter({hasText: 'QUICKSTART'}).waitFor();
  assert.ok(await options.locator('#optAssn1').isChecked());
  await options.locator('#cmbQuickFormat').selectOption({label: '2 Leagues, 30 Teams, 6 Divisions (Like MLB)'});
  await options.locator('#cboMarketSize').selectOption({label: 'Medium Market Teams'});
  assert.ok(await options.locator('#optMultiplayer1').isDisabled());
  await shot(page, 'quick-start-options');
  await options.locator('#cmdOK').click();

  const custom = page.locator('.cv-window', {has: page.locator('#cmbNumPlayers')});
  await custom.waitFor();
  await watchStatusLines(page);
  await custom.locator('#Command1').click();
  // A quick build under load can finish and open the association between two
  // looks for its progress lines: either shows the build went on.
  const seen = (locator, what) => locator.waitFor({timeout: 60000}).then(() => what, () => null);
  const first = await Promise.race([
    seen(page.locator('#CreateDetail').filter({hasText: 'Complete'}), 'building'),
    seen(page.locator('#CurAssn1').filter({hasText: 'Quick Association 1'}), 'open'),
  ]);
  assert.ok(first, 'the build showed its progress or opened the association');
  if (first === 'building') await shot(page, 'quick-building');
  await page.locator('#CurAssn1').filter({hasText: 'Quick Association 1'}).waitFor({timeout: 60000});
  assert.ok(await page.evaluate(() => window.__statusLines) > 5);
  await shot(page, 'quick-open');
  // The program drafts, runs the spring training and then hands the user
  // team 1, saying so, on the home page of the new season.
  const handOver = page.locator('.cv-window', {has: page.locator('#Message', {hasText: 'has assigned you'})});
  await handOver.waitFor({timeout: 240000});
  const team = (await handOver.locator('#Message').innerText()).match(/has assigned you (.+)$/)[1].trim();
  await shot(page, 'quick-assigned');
  await handOver.locator('#OKSelect').click();
  await handOver.waitFor({state: 'detached'});
  await page.locator('#MyTeam').filter({hasText: team + ' Front Office Screen'}).waitFor();
  await page.locator('#CurAssn1').filter({hasText: 'Quick Association 1'}).waitFor();
  await shot(page, 'quick-season');
  assert.deepEqual(benign(problems), []);
  await context.close();
});

test('template: the shipped template chosen, named and opened', async () => {
  const shot = screenshots('new_association_template');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);

  await page.goto(app.url);
  // The test before left the program on the home page of its association.
  await page.locator('#Welcome, #CurAssn1').first().waitFor();
  if (!(await page.locator('#Welcome').count())) await page.click('#Opening');
  await page.locator('#Welcome').waitFor();
  await page.click('#new');
  const options = page.locator('.cv-window', {has: page.locator('#optAssn4')});
  await options.waitFor();
  // Checked once the dialog has read its templates.
  await page.waitForFunction(() => document.querySelector('.cv-window #optAssn4')?.checked);
  // Continue with no template chosen is refused.
  await options.locator('#cmdOK').click();
  const message = page.locator('.cv-window #Message');
  await message.filter({hasText: 'Please select an association template.'}).waitFor();
  await page.click('.cv-window #OKSelect');
  await message.waitFor({state: 'detached'});
  await options.locator('#cboAssnTemplate').selectOption({label: 'Founders League'});
  await options.locator('#cmdMoreTemplateInfo').click();
  await message.filter({hasText: 'Twelve fictional clubs'}).waitFor();
  await shot(page, 'template-info');
  await page.click('.cv-window #OKSelect');
  await message.waitFor({state: 'detached'});
  await shot(page, 'template-chosen');
  await options.locator('#cmdOK').click();

  const finish = page.locator('.cv-window', {has: page.locator('#txtAssociationName')});
  await finish.waitFor();
  // The window comes first, its suggested name and lists with the patch after it.
  await finish.locator('#lblAdditionalInfo').filter({hasText: 'Twelve fictional clubs'}).waitFor();
  await page.waitForFunction(() => {
    const name = document.querySelector('.cv-window #txtAssociationName');
    return name && name.value === 'Founders League';
  });
  assert.equal(await finish.locator('#cboTeams option').count(), 13);
  assert.ok(await finish.locator('#optPool1').isChecked());
  await shot(page, 'template-options');

  // A name that cannot be a file is refused; nothing is made.
  await finish.locator('#cboTeams').selectOption({index: 3});
  await finish.locator('#txtAssociationName').fill('Founders/../x');
  await finish.locator('#cmdContinue').click();
  await message.filter({hasText: 'only letters, digits, blanks and underscores'}).waitFor();
  await shot(page, 'bad-name');
  await page.click('.cv-window #OKSelect');
  await message.waitFor({state: 'detached'});

  await finish.locator('#txtAssociationName').fill('My Founders');
  await finish.locator('#cmdContinue').click();
  // Handed over: the new association's home page.
  await page.locator('#CurAssn1').filter({hasText: 'My Founders'}).waitFor({timeout: 60000});
  await shot(page, 'template-open');
  assert.deepEqual(benign(problems), []);
  await context.close();
});
