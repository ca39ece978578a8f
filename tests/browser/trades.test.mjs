// The trade window in the browser, on a fixture association (home_fixture:
// 16 clubs, three weeks played, club 1 the user's): a deal composed from
// the grids with the partner's answer moving as players are added, a
// straight-up offer taken and the trade made (both men on their new clubs
// and in the ledger), a deal refused with nothing written, a computer
// club's offer answered in the window, a player shopped to every club, and
// contract extensions accepted and refused.
//
// The program runs as roster_check_host: the program itself, with a
// computer club's offer put to the owner when the test writes
// HOME/trade-offer.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs/promises';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {openAssociation, screenshots, sql, sqlValue, startWithHome, watchProblems} from './harness.mjs';

const fixtureTool = process.env.CORVANE_HOME_FIXTURE;
const host = process.env.CORVANE_ROSTER_CHECK_HOST;
const skip = (!fixtureTool || !host) && 'home_fixture and roster_check_host are not built';
let session;
let kva;

const one = sqlValue;

// The nine answers, best first.
const LADDER_TEXT = [
  "We would be thrilled with this trade.  Let's do it!",
  'Excellent proposal!  We are willing to do this trade.',
  "That's a great deal.  We'd love to make this trade.",
  "That's a fair trade.",
  "That's a pretty good offer, but not quite enough.  We are getting really close to a deal here!",
  "Decent offer, but we'd want just a little more.",
  "Not bad, but it's really not a good trade for us at this time.",
  'We are not really interested in doing that deal at all.',
  'Not even close to what we are looking for.  From our perspective, this is a poor offer.',
];
// As the page shows them: runs of spaces collapse.
const norm = (s) => s.replace(/\s+/g, ' ').trim();
const LADDER = LADDER_TEXT.map(norm);

before(async () => {
  if (skip) return;
  process.env.CORVANE_PROGRAM = host;
  session = await startWithHome(async (home) => {
    kva = path.join(home, 'kva');
    await fs.mkdir(kva);
    const base = path.join(kva, 'Base.kva');
    execFileSync(fixtureTool, ['--home', path.join(home, 'fixture'), '--app', process.env.CORVANE_APP_DIR,
      '--out', base, '--state', '8', '--through', '4/20'], {stdio: ['ignore', 'ignore', 'inherit']});
    const trade = path.join(kva, 'Trade.kva');
    await fs.copyFile(base, trade);
    // Finances off; one minor leaguer of every other club on the disabled list.
    execFileSync('sqlite3', [trade, `UPDATE World SET Finances = 0;
      UPDATE Player SET Disabled = -1 WHERE PlayerID IN (SELECT MIN(t.PlayerID) FROM TeamPlayer t
        JOIN Player p ON p.PlayerID = t.PlayerID WHERE t.TeamID <> 1 AND p.PrimaryPos <> 1 AND p.PlayLevel <> 2
        GROUP BY t.TeamID);`]);
    // Three of the club's major-league hitters whose names differ by an accent.
    execFileSync('sqlite3', [trade, ['Avila', 'Álvarez', 'Alvarez'].map((name, i) => `UPDATE Player
      SET LastName = '${name}' WHERE PlayerID = (SELECT p.PlayerID FROM Player p JOIN TeamPlayer t
      ON t.PlayerID = p.PlayerID WHERE t.TeamID = 1 AND p.PrimaryPos <> 1 AND p.PlayLevel = 2
      ORDER BY p.PlayerID LIMIT 1 OFFSET ${i});`).join('')]);
    // The offer, the shop and the extensions: finances on, a greedy man and
    // six who are not, on one-year contracts.
    const offer = path.join(kva, 'Offer.kva');
    await fs.copyFile(trade, offer);
    execFileSync('sqlite3', [offer, `UPDATE World SET Finances = -1; UPDATE Team SET FranchisePoints = 90000000;
      UPDATE Player SET Greed = 0, ContractYearsRemaining = 1, Age = 27 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer
        WHERE TeamID = 1);`]);
    await fs.rm(base);
  });
});

after(async () => {
  if (session) await session.stop();
});

// A message window: its text, then the answer clicked.
// Another message may follow at once: the one answered is waited out by itself.
async function answer(page, button, pattern) {
  const message = page.locator('.cv-window #Message').last();
  await message.waitFor();
  const text = await message.innerText();
  if (pattern) assert.match(text, pattern);
  const shown = await message.elementHandle();
  await page.locator('.cv-window', {has: page.locator('#Message')}).last().locator('#' + button).click();
  await shown.waitForElementState('hidden');
  return text;
}

const tradeWindow = (page) => page.locator('.cv-window', {has: page.locator('#Combo1')});

// The partner's answer: its sentence (one of the nine) and whether it is a yes.
async function currentAnswer(win) {
  const span = win.locator('#InterestsText > span').first();
  await span.waitFor();
  const sentence = norm(await span.innerText());
  const colour = await span.evaluate((el) => el.style.color);
  return {sentence, green: colour === 'green'};
}
async function selectRow(win, grid, playerID) {
  await win.locator(`#${grid}Body tr[PlayerID="${playerID}"] td`).first().click();
}

test('a deal composed, answered, taken straight up and made; a refused deal writes nothing', {skip}, async () => {
  const shot = screenshots('trades');
  const {app, browser} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Trade.kva');
  const file = path.join(kva, 'Trade.kva');
  await page.click('#MyTeam');
  await page.locator('#SectionInfo').waitFor({state: 'visible'});
  // Esc the moment the window shows is answered, filled or not.
  const win = tradeWindow(page);
  await page.locator('#TeamTrades').click();
  await win.waitFor();
  await page.keyboard.press('Escape');
  await win.waitFor({state: 'detached'});
  await page.locator('#TeamTrades').click();
  await win.waitFor();
  await win.locator('#grdBatterHumanBody tr[PlayerID]').first().waitFor();
  const partner = Number(await win.locator('#Combo1').inputValue());
  assert.ok(partner > 1);
  assert.match(await win.locator('#lblDisp').innerText(), /\S/);
  // Names in a reader's order: the accented one beside the plain.
  const planted = (await win.locator('#grdBatterHumanBody tr[PlayerID] td:first-child').allInnerTexts())
    .map((n) => n.replace(/ DL$/, '').split(' ').at(-1)).filter((n) => /^(Avila|Álvarez|Alvarez)$/.test(n));
  assert.deepEqual(planted, ['Alvarez', 'Álvarez', 'Avila']);
  // Salaries show as money and sort by their amounts.
  const salaries = () => win.locator('#grdBatterHumanBody tr[PlayerID]').evaluateAll((trs) =>
    trs.map((tr) => [tr.getAttribute('PlayerID'), tr.children[8].textContent.trim()]));
  const stored = new Map(sql(file, 'SELECT PlayerID, ContractSalary FROM Player'));
  for (const [id, text] of await salaries()) assert.equal(text, Number(stored.get(id)).toLocaleString('en-US'), id);
  const salaryHead = win.locator('#COL_grdBatterHumanHead_9');
  await salaryHead.click();
  // Every header carries SortDir (empty when unsorted): the sort has landed
  // once this one has a direction and its rows stand in its order.
  await win.locator('#COL_grdBatterHumanHead_9[SortDir="ASC"], #COL_grdBatterHumanHead_9[SortDir="DESC"]').waitFor();
  const inOrder = (xs) => xs.every((x, i) => i === 0 || xs[i - 1] <= x) || xs.every((x, i) => i === 0 || xs[i - 1] >= x);
  let amounts = [];
  for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(100)) {
    amounts = (await salaries()).map(([, text]) => Number(text.replace(/,/g, '')));
    if (inOrder(amounts)) break;
  }
  // The sort ends with its busy box gone: a click before lands on rows still being put in place.
  await win.locator('#CorvaneBusy').waitFor({state: 'hidden'});
  const up = amounts[0] <= amounts.at(-1);
  assert.deepEqual(amounts, [...amounts].sort((a, b) => up ? a - b : b - a));
  assert.ok(new Set(amounts.map((a) => String(a).length)).size > 1, 'amounts of several lengths');
  await shot(page, 'opened');

  // The partner's best player alone on its side: its interests, no answer yet.
  const [best] = sql(file, `SELECT s.PlayerID FROM ScoutEvals s JOIN TeamPlayer t ON t.PlayerID = s.PlayerID
    JOIN Player p ON p.PlayerID = s.PlayerID JOIN Team c ON c.TeamID = t.TeamID
    WHERE t.TeamID = ${partner} AND s.ScoutID = c.ScoutID AND p.PrimaryPos <> 1 AND p.Disabled = 0
    ORDER BY s.CurrentTradeValue DESC LIMIT 1`)[0];
  await selectRow(win, 'grdBatterComputer', best);
  await win.locator('#BatterComputer:not([disabled])').click();
  await win.locator(`#ProposedText [Action=DEL][PlayerID="${best}"]`).waitFor();
  assert.equal(await win.locator('#cmdMakeOffer').isDisabled(), true);

  // The user's five best batters, the least of them first: the answer moves as each is added.
  const ours = sql(file, `SELECT s.PlayerID FROM ScoutEvals s JOIN TeamPlayer t ON t.PlayerID = s.PlayerID
    JOIN Player p ON p.PlayerID = s.PlayerID WHERE t.TeamID = 1 AND p.PrimaryPos <> 1 AND p.Disabled = 0
    AND s.ScoutID = (SELECT ScoutID FROM Team WHERE TeamID = ${partner})
    ORDER BY s.CurrentTradeValue DESC LIMIT 5`).map((r) => r[0]);
  const answers = [];
  for (const id of [...ours].reverse()) {
    await selectRow(win, 'grdBatterHuman', id);
    await win.locator('#cmdAddBatter:not([disabled])').click();
    await win.locator(`#ProposedText [Action=DEL][PlayerID="${id}"]`).waitFor();
    const a = await currentAnswer(win);
    assert.ok(LADDER.includes(a.sentence), a.sentence);
    assert.equal(a.green, LADDER.indexOf(a.sentence) <= 3, a.sentence);
    assert.equal(await win.locator('#cmdMakeOffer').isDisabled(), !a.green);
    answers.push(a.sentence);
    await shot(page, 'deal-' + answers.length);
  }
  console.log('answers as players were added:', answers);
  assert.ok(new Set(answers).size > 1, 'the answer moved: ' + answers.join(' / '));
  // A sixth player is refused with the full-side message.
  // (five are on the user's side now)
  const sixth = one(file, `SELECT t.PlayerID FROM TeamPlayer t JOIN Player p ON p.PlayerID = t.PlayerID
    WHERE t.TeamID = 1 AND p.PrimaryPos = 1 LIMIT 1`);
  await selectRow(win, 'grdPitcherHuman', sixth);
  await win.locator('#cmdAddPitcher:not([disabled])').click();
  await answer(page, 'OKSelect', /already has 5 players in the deal\./);

  // Clear the offer; the user's one player alone: the partner's straight-up offers.
  await win.locator('#Command9').click();
  await win.locator('#ProposedText').filter({hasText: /^$/}).waitFor();
  // The best of them was the last chosen: still selected, and out of the deal again.
  const star = ours[0];
  await win.locator('#cmdAddBatter:not([disabled])').click();
  await win.locator(`#ProposedText [Action=DEL][PlayerID="${star}"]`).waitFor();
  await win.locator('#InterestsText').filter({hasText: /straight up deals|no player we would give/}).waitFor();
  assert.equal(await win.locator('#cmdShop').isDisabled(), false);
  await shot(page, 'straight-up-offers');
  const offer = win.locator('#InterestsText [Action=ADD][TeamIndex="2"]').first();
  assert.ok(await offer.count(), 'the partner offers someone straight up');
  const taken = Number(await offer.getAttribute('PlayerID'));
  // The offered man is set in bold in the partner's grid.
  const row = win.locator(`#grdBatterComputerBody tr[PlayerID="${taken}"], #grdPitcherComputerBody tr[PlayerID="${taken}"]`);
  const bold = (locator) => locator.evaluate((el) => getComputedStyle(el).fontWeight === '700');
  assert.equal(await bold(row), true);
  await offer.click();
  await win.locator(`#ProposedText [Action=DEL][PlayerID="${taken}"]`).waitFor();
  const accepted = await currentAnswer(win);
  assert.equal(accepted.green, true, accepted.sentence);
  // With both sides filled the suggestions' marks are gone.
  await page.waitForFunction((id) => !Array.from(document.querySelectorAll(`tr[playerid="${id}"]`))
    .some((el) => getComputedStyle(el).fontWeight === '700'), String(taken));
  await shot(page, 'straight-up-accepted');

  // Made: both men on their new clubs, and in the ledger as one deal.
  const ledgerBefore = Number(one(file, 'SELECT COUNT(*) FROM Transactions'));
  await win.locator('#cmdMakeOffer').click();
  await answer(page, 'YesSelect', /Are you sure you want to make this trade\?/);
  await win.waitFor({state: 'detached', timeout: 5000}).catch(async (e) => {
    await shot(page, 'not-closed');
    console.log('star now with', one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${star}`),
      'ledger', one(file, 'SELECT COUNT(*) FROM Transactions'), 'before', ledgerBefore);
    throw e;
  });
  assert.equal(one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${star}`), String(partner));
  assert.equal(one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${taken}`), '1');
  const deal = one(file, `SELECT GUID_ID FROM TradeDetail WHERE TValue = ${star} ORDER BY rowid DESC LIMIT 1`);
  assert.equal(one(file, `SELECT COUNT(*) FROM Transactions WHERE GUID_ID = '${deal}' AND TransactionType = 17`), '2');
  assert.equal(one(file, `SELECT COUNT(*) FROM TradeDetail WHERE GUID_ID = '${deal}' AND TValue IN (${star}, ${taken})`), '2');
  assert.ok(Number(one(file, 'SELECT COUNT(*) FROM Transactions')) > ledgerBefore);
  // The team page shows the club as it now stands.
  await page.locator(`#TeamRoster [PlayerID="${taken}"]`).waitFor();
  await shot(page, 'team-after-trade');

  // A disabled man is refused to a computer club, and nothing is written.
  await page.locator('#TeamTrades').click();
  await win.waitFor();
  await win.locator('#grdBatterHumanBody tr[PlayerID]').first().waitFor();
  const other = Number(await win.locator('#Combo1').inputValue());
  const hurt = one(file, `SELECT t.PlayerID FROM TeamPlayer t JOIN Player p ON p.PlayerID = t.PlayerID
    WHERE t.TeamID = ${other} AND p.PrimaryPos <> 1 AND p.Disabled <> 0 LIMIT 1`);
  if (hurt) {
    await win.locator('#Combo1').selectOption(String(other));
    await selectRow(win, 'grdBatterComputer', hurt);
    await win.locator('#BatterComputer:not([disabled])').click();
    await selectRow(win, 'grdBatterHuman', ours[1]);
    await win.locator('#cmdAddBatter:not([disabled])').click();
    // Sandbox mode lets every deal through the answer; the rules still hold at Make Trade.
    await win.locator('#Combo1').press('Control+F9');
    const box = page.locator('.cv-window .msgbox-text');
    await box.filter({hasText: 'Sandbox Mode: All trades go through!'}).waitFor();
    await shot(page, 'sandbox');
    await page.locator('.cv-window #ok').click();
    await box.waitFor({state: 'detached'});
    await win.locator('#InterestsText').filter({hasText: 'SandBox mode'}).waitFor();
    const rows = one(file, 'SELECT COUNT(*) FROM Transactions');
    await win.locator('#cmdMakeOffer').click();
    await answer(page, 'YesSelect', /make this trade/);
    await page.locator('.cv-window #Message').filter({hasText: 'is on the disabled list'}).waitFor();
    await shot(page, 'refused');
    await answer(page, 'OKSelect', /is on the disabled list and cannot be traded\./);
    assert.equal(one(file, 'SELECT COUNT(*) FROM Transactions'), rows);
    assert.equal(one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${hurt}`), String(other));
    await shot(page, 'refused');
  } else {
    console.log('no disabled man at the first partner: the refusal is left to the unit test');
  }
  await win.locator('#cmdClose').click();
  await win.waitFor({state: 'detached'});
  // Ctrl+K: the team page again, and the window over it.
  await page.locator('#TeamRoster').click({position: {x: 5, y: 5}});
  await page.keyboard.press('Control+KeyK');
  await win.waitFor();
  await win.locator('#grdBatterHumanBody tr[PlayerID]').first().waitFor();
  await shot(page, 'ctrl-k');
  await page.keyboard.press('Escape');
  await win.waitFor({state: 'detached'});
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});

test('a computer club\'s offer answered in the window, the player shopped and traded; extensions answered', {skip},
  async () => {
  const shot = screenshots('trades-offer');
  const {app, browser, home} = session;
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await openAssociation(page, 'Offer.kva');
  const file = path.join(kva, 'Offer.kva');
  // Club 3 asks for one of the user's regulars.
  const wanted = one(file, `SELECT t.PlayerID FROM TeamPlayer t JOIN Player p ON p.PlayerID = t.PlayerID
    JOIN ScoutEvals s ON s.PlayerID = t.PlayerID AND s.ScoutID = (SELECT ScoutID FROM Team WHERE TeamID = 1)
    WHERE t.TeamID = 1 AND p.PlayLevel = 2 AND p.PrimaryPos <> 1 AND p.Disabled = 0
    ORDER BY s.CurrentTradeValue DESC LIMIT 1`);
  // The player menu's "Shop Player..." on the team page: the window with him on the user's side.
  await page.click('#MyTeam');
  await page.locator(`#TeamRoster [PlayerID="${wanted}"]`).first().click({button: 'right'});
  await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Shop Player...'}).click();
  const fromMenu = tradeWindow(page);
  await fromMenu.locator(`#ProposedText [Action=DEL][TeamIndex="1"][PlayerID="${wanted}"]`).waitFor();
  await fromMenu.locator('#cmdClose').click();
  await fromMenu.waitFor({state: 'detached'});
  await fs.writeFile(path.join(home, 'trade-offer'), `3 ${wanted}\n`);
  const question = page.locator('.cv-window #Message').filter({hasText: 'is interested in trading for'});
  await question.waitFor();
  await shot(page, 'offer');
  await answer(page, 'YesSelect', /Would you like to work on a possible deal\?/);
  const win = tradeWindow(page);
  await win.waitFor();
  await win.locator(`#ProposedText [Action=DEL][TeamIndex="1"][PlayerID="${wanted}"]`).waitFor();
  assert.equal(await win.locator('#Combo1').inputValue(), '3');
  assert.match(await win.locator('#lblFinances').innerText(), / available\.$/);
  await shot(page, 'offer-window');
  // The partner's roster in its own window, over this one.
  await win.locator('#cmdRoster').click();
  await page.locator('.cv-window #CloseRoster').waitFor();
  await shot(page, 'partner-roster');
  await page.locator('.cv-window #CloseRoster').click();
  await page.locator('.cv-window #CloseRoster').waitFor({state: 'detached'});

  // Shopped to every club: the shop window lists who would give whom straight up.
  await win.locator('#cmdShop').click();
  const shop = page.locator('.cv-window', {has: page.locator('#OfferText')});
  await shop.waitFor();
  await shop.locator('#grdHittersBody tr[PlayerID], #grdPitchersBody tr[PlayerID], #NoHitters:visible').first().waitFor();
  assert.match(await shop.locator('#OfferText').innerText(), /these are the players they will offer straight up for/);
  await shot(page, 'shop');
  // Make Trade without a choice is refused.
  await shop.locator('#MakeTradeLink').click();
  await answer(page, 'OKSelect', /Please Select A Player In 'Hitters' or 'Pitchers' Grid/);
  const pick = shop.locator('#grdHittersBody tr[PlayerID], #grdPitchersBody tr[PlayerID]').first();
  assert.ok(await pick.count(), 'some club offers a player straight up');
  const chosen = await pick.getAttribute('PlayerID');
  const club = one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${chosen}`);
  await pick.locator('td').first().click();
  await shop.locator('#MakeTradeLink').click();
  await shop.waitFor({state: 'detached'});
  // The chosen man's club is the partner now, with him on its side and the user's man kept.
  await win.locator(`#ProposedText [Action=DEL][TeamIndex="2"][PlayerID="${chosen}"]`).waitFor();
  await win.locator(`#ProposedText [Action=DEL][TeamIndex="1"][PlayerID="${wanted}"]`).waitFor();
  assert.equal(await win.locator('#Combo1').inputValue(), club);
  assert.equal(await win.locator('#cmdShop').isDisabled(), true);
  const a = await currentAnswer(win);
  assert.equal(a.green, true, a.sentence);
  await shot(page, 'shopped');
  await win.locator('#cmdMakeOffer').click();
  await answer(page, 'YesSelect', /make this trade/);
  await win.waitFor({state: 'detached'});
  assert.equal(one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${wanted}`), club);
  assert.equal(one(file, `SELECT TeamID FROM TeamPlayer WHERE PlayerID = ${chosen}`), '1');

  // Extensions, offered as the user offers them: "Offer Contract Extension"
  // in the player window opened from the team page's roster. The greedy man
  // turns it down; of the others at least one signs, and the window's
  // contract line shows the new contract.
  const men = sql(file, `SELECT t.PlayerID FROM TeamPlayer t JOIN Player p ON p.PlayerID = t.PlayerID
    WHERE t.TeamID = 1 AND p.PlayLevel = 2 AND p.PlayerID <> ${chosen} ORDER BY p.PlayerID LIMIT 7`).map((r) => r[0]);
  const greedy = men[0];
  execFileSync('sqlite3', [file, `UPDATE Player SET Greed = 100 WHERE PlayerID = ${greedy}`]);
  // The shop began on the team page, which is still showing.
  await page.locator('#TeamRoster [PlayerLink]').first().waitFor();
  const playerWindow = page.locator('.cv-window', {has: page.locator('#PlayerName1')});
  const openPlayer = async (id) => {
    await page.locator(`#TeamRoster [PlayerLink][PlayerID="${id}"]`).first().click();
    await playerWindow.locator('#Contract').filter({hasText: /\S/}).waitFor();
    return playerWindow;
  };
  const closePlayer = async () => {
    await page.keyboard.press('Escape');
    await playerWindow.waitFor({state: 'detached'});
  };
  const ext = page.locator('.cv-window', {has: page.locator('#cmbYears')});
  const offerTo = async (pd) => {
    await pd.locator('#offerExt').click();
    await ext.waitFor();
    await ext.locator('#AskingSalary').filter({hasText: /a season/}).waitFor();
    await ext.locator('#cmbYears').selectOption('2');
    await ext.locator('#AskingSalary').filter({hasText: /a season/}).waitFor();
  };
  let pd = await openPlayer(greedy);
  await pd.locator('#offerExt').waitFor({state: 'visible'});
  await shot(page, 'extension-player-window');
  await offerTo(pd);
  await shot(page, 'extension');
  await ext.locator('#cmdOffer').click();
  await answer(page, 'OKSelect', /has turned down your offer of a contract extension\./);
  await ext.waitFor({state: 'detached'});
  assert.equal(one(file, `SELECT COUNT(*) FROM Transactions WHERE PlayerID = ${greedy} AND TransactionType = 10`), '1');
  assert.equal(one(file, `SELECT ContractYearsRemaining FROM Player WHERE PlayerID = ${greedy}`), '1');
  // Asked again this year: told so, no window.
  await pd.locator('#offerExt').click();
  await answer(page, 'OKSelect', /has already turned down an extension this year\./);
  assert.equal(await ext.count(), 0);
  await closePlayer();
  let signed = null;
  for (const id of men.slice(1)) {
    pd = await openPlayer(id);
    const before = await pd.locator('#Contract').innerText();
    await offerTo(pd);
    await ext.locator('#cmdOffer').click();
    const text = await answer(page, 'OKSelect', /has (accepted your offer of a 2-year extension|turned down your offer)/);
    await ext.waitFor({state: 'detached'});
    if (/accepted/.test(text)) {
      signed = id;
      await pd.locator('#Contract').filter({hasNotText: before}).waitFor();
      await shot(page, 'extension-signed');
      await closePlayer();
      break;
    }
    await closePlayer();
  }
  assert.ok(signed, 'one of six signed');
  assert.equal(one(file, `SELECT ContractYearsRemaining FROM Player WHERE PlayerID = ${signed}`), '3');
  assert.equal(one(file, `SELECT COUNT(*) FROM Transactions WHERE PlayerID = ${signed} AND TransactionType = 5`), '1');
  assert.deepEqual(problems.filter((p) => !/ERR_|net::|fetch|\/event/.test(p)), []);
  await context.close();
});
