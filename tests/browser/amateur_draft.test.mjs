// The amateur draft in the draft room, with the user's club, in the real
// program on fixture associations (home_fixture) set to the draft of their
// second season: the room names the year's draft, "Cancel" leaves it as it
// was, "Start Draft" runs it, the user's pick view comes up when an amateur
// is his to sign and "Skip to End" gives up his picks; once the draft is
// over the association goes on to the free-agent period when it uses
// finances and straight to the last roster moves before the season when it
// does not; in a replay the room runs nothing and the association stays at
// its draft.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {answerMessages} from './messages.mjs';
import {homeFixture, openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
let session;
const files = {};

before(async () => {
  if (!fixtureTool) return;
  session = await startWithHome(async (dir) => {
    const kinds = [['Money.kva', 1, 0], ['NoMoney.kva', 0, 0], ['Replay.kva', 0, -1]];
    const made = await homeFixture(dir, kinds[0][0], ['--state', '4']);
    for (const [name] of kinds) {
      files[name] = path.join(path.dirname(made), name);
      if (files[name] !== made) await fs.copyFile(made, files[name]);
    }
    for (const [name, finances, replay] of kinds) {
      // A season is behind it, and every seventh man of each club has gone:
      // the clubs, the user's too, have room for amateurs.
      sql(files[name], `UPDATE World SET YearsPlayed = 1, Finances = ${finances}, ReplayMode = ${replay};
        UPDATE Player SET PlayLevel = 0, ContractSalary = 0, ContractYears = 0, ContractYearsRemaining = 0,
          Available = -1 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE PlayerID % 7 = 0);
        DELETE FROM PitchingStaffRoles WHERE PlayerID % 7 = 0;
        DELETE FROM TeamPlayer WHERE PlayerID % 7 = 0;`);
    }
  });
});

after(async () => {
  if (session) await session.stop();
});

// With finances only amateurs a club has made an offer to are drafted; no
// club of this fixture makes one, so that draft is over at once, without
// the user's turn. Without finances every amateur is there to be signed.
const cases = [
  {file: 'Money.kva', asked: false, state: '5', next: 'Click here to start the Free Agent Period.', cancelFirst: true},
  {file: 'NoMoney.kva', asked: true, state: '7', next: 'Teams are making pre-season roster moves.', report: true},
  // A replay keeps its real season's rosters: the room runs no draft.
  {file: 'Replay.kva', asked: false, state: '4', next: 'Click here to start the Amateur draft.'},
];

for (const c of cases) {
  test(`amateur draft: ${c.file} goes on to state ${c.state}`, {skip: !fixtureTool && 'home_fixture is not built'},
    async () => {
    const shot = screenshots('amateur_draft_' + c.file.replace('.kva', '').toLowerCase());
    const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    const messages = answerMessages(page, {rules: [[/skip to the end of the Amateur draft/, 'Yes']]});
    await page.goto(session.app.url);
    await openAssociation(page, c.file);
    const year = sqlValue(files[c.file], 'SELECT CurrentYear FROM World');
    const draft = page.locator('#ActionDraft').filter({hasText: 'Click here to start the Amateur draft.'});
    const summary = page.locator('#DraftPickSummary');
    if (c.cancelFirst) {
      // "Cancel" leaves the room for the home page, which offers the draft again.
      await draft.click();
      await summary.filter({hasText: `ready to start the ${year} Amateur Draft.`}).waitFor();
      await page.click('#CancelDraft');
      await draft.waitFor();
      assert.equal(sqlValue(files[c.file], 'SELECT State FROM World'), '4');
    }
    await draft.click();
    await summary.filter({hasText: `ready to start the ${year} Amateur Draft.`}).waitFor();
    await shot(page, 'room');
    await page.click('#StartDraft');

    // The user's first pick: he leaves the rest of the draft to the others.
    const view = page.locator('.cv-window', {has: page.locator('#SkipAll')});
    if (c.asked) {
      await view.filter({hasText: 'Amateur Draft - Sign Player (Round 1 of'}).waitFor({timeout: 60000});
      await shot(page, 'pick-view');
      await view.locator('#SkipAll').click();
      await view.waitFor({state: 'detached', timeout: 60000});
    }

    await page.locator('#CurAssn1').filter({hasText: 'Association Menu'}).waitFor({timeout: 120000});
    await page.locator('#StatusDiv').filter({hasText: c.next}).waitFor();
    assert.equal(sqlValue(files[c.file], 'SELECT State FROM World'), c.state);
    await shot(page, 'after');
    // Before the season the home page shows the year's ratings changes once.
    if (c.report) {
      const report = page.locator('.cv-window', {has: page.locator('#DivBodyBatter')});
      await report.locator('#OKSelect').click();
      await report.waitFor({state: 'detached'});
    }
    await messages.stop();
    assert.equal(messages.seen.some((m) => /skip to the end of the Amateur draft/.test(m.text)), c.asked);
    assert.equal(await view.count(), 0);
    assert.deepEqual(messages.problems, []);
    assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
    await context.close();
  });
}
