// The real program on an association whose initial draft broke off after
// its second round (home_fixture --undrafted, World.DraftRound set): opening
// it asks whether to resume. Yes leads to the draft room, ready to resume;
// No ends the program, the file kept and no longer the last association.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, test} from 'node:test';
import {answerMessage, homeFixture, openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const sessions = [];

after(async () => {
  for (const s of sessions) await s.stop();
});

async function openBroken(shot) {
  let file;
  const session = await startWithHome(async (home) => {
    file = await homeFixture(home, 'Broken.kva', ['--state', '1', '--undrafted']);
    sql(file, 'UPDATE World SET DraftRound = 2');
  });
  sessions.push(session);
  const context = await session.browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(session.app.url);
  await openAssociation(page, 'Broken.kva', {panel: false});
  const question = page.locator('.cv-window', {has: page.locator('#Message').filter({hasText: 'did not properly complete its draft'})});
  await question.waitFor();
  await shot(page, 'question');
  // Nothing of the panel before the answer.
  assert.equal((await page.locator('#StatusDiv').innerText()).trim(), '');
  return {session, page, file, problems};
}

test('a broken-off draft resumed', {skip: !fixtureTool && 'home_fixture is not built', timeout: 120000}, async () => {
  const shot = screenshots('draft_resume_yes');
  const {page, file, problems} = await openBroken(shot);
  const text = await answerMessage(page, /did not properly complete its draft/, '#YesSelect');
  assert.match(text, /Would you like to resume the draft that was in progress prior to the abnormal termination\?/);
  assert.match(text, /If you answer NO here, then .+ will remove the corrupted association and exit\./);
  await page.locator('#ActionDraft').click();
  await page.locator('#DraftPickSummary').filter({hasText: 'ready to RESUME the draft in progress'}).waitFor();
  await shot(page, 'draft-room');
  assert.equal(sqlValue(file, 'SELECT DraftRound FROM World'), '2');
  assert.deepEqual(problems, []);
});

test('a broken-off draft refused', {skip: !fixtureTool && 'home_fixture is not built', timeout: 120000}, async () => {
  const shot = screenshots('draft_resume_no');
  const {session, page, file} = await openBroken(shot);
  await page.locator('.cv-window #NoSelect').click();
  const {code} = await session.app.exited;
  assert.equal(code, 0);
  await fs.access(file);
  const settings = await fs.readFile(path.join(session.home, 'user.xml'), 'utf8');
  assert.match(settings, /<LAST_ASSOCIATION\s*\/>|<LAST_ASSOCIATION><\/LAST_ASSOCIATION>/);
  assert.equal(sqlValue(file, 'SELECT DraftRound FROM World'), '2');
});
