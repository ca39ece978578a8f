// The pre-game lineups and the lineup card in a managed game
// (livegame_test_host --manage, club 1 at home): the pop-up's conditions,
// lineups, starters and records; the card opened from the pop-up before the
// game and from the live page in the first inning, with a pitching change
// and a pinch hitter, OK; the game auto-completed, and both newcomers are in
// the box score.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const host = process.env.CORVANE_LIVEGAME_HOST;
let app;
let home;
let browser;

before(async () => {
  if (!host) return;
  home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-card-'));
  app = await startProgram(host, ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--port', '0', '--manage'],
    {startupTimeoutMs: 150000});
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
  if (home) await fs.rm(home, {recursive: true, force: true});
});

const rowsOf = (win, grid) => win.locator(`#${grid}Body tr[PlayerID]`);

test('pre-game lineups, then a pitching change and a pinch hitter on the card', {skip: !host && 'no live game host built'},
  async () => {
    const shot = screenshots('lineupcard');
    const context = await browser.newContext({viewport: {width: 1024, height: 768}});
    const page = await context.newPage();
    const problems = watchProblems(page);
    await page.goto(app.url);

    // The pre-game pop-up.
    const pregame = page.locator('.cv-window', {has: page.locator('#HomeLineup')});
    await pregame.waitFor({timeout: 60000});
    await pregame.locator('#HomeLineup tr').nth(8).waitFor();
    assert.match(await pregame.locator('#weather').innerText(), /^Game time conditions at .+:/);
    for (const side of ['Home', 'Vis']) {
      const rows = pregame.locator(`#${side}Lineup tr`);
      assert.equal(await rows.count(), 9, side + ' lineup');
      assert.match(await rows.first().innerText(), /^1\.\s*\S+\s+\S\. .+\s+\.\d{3}\s+\d+\s+\d+$/);
      const colour = await rows.first().locator('[PlayerLink]').getAttribute('style');
      assert.match(colour, /color:/, 'names are coloured by condition');
      assert.match(await pregame.locator(`#${side}Pitcher`).innerText(), /\((L|R)\)\s+\d+-\d+\s+\d+\.\d\d/);
      assert.match(await pregame.locator(`#${side}TeamFacts`).innerText(), / is \d+-\d+$/);
    }
    const clubOf = async (side) => (await pregame.locator(`#${side}TeamFacts`).innerText()).replace(/ is \d+-\d+$/, '');
    const [homeClub, visClub] = [await clubOf('Home'), await clubOf('Vis')];
    assert.equal(await pregame.locator('#ChangeLineupH').isVisible(), true, 'club 1 is at home');
    assert.equal(await pregame.locator('#ChangeLineupV').isVisible(), false);
    await shot(page, 'pregame');

    // The card before the game: no row is highlighted, nothing struck.
    await pregame.locator('#ChangeLineupH').click();
    const card = page.locator('.cv-window', {has: page.locator('#LineupGridBody')});
    await rowsOf(card, 'LineupGrid').first().waitFor();
    await shot(page, 'card-before-game');
    assert.equal(await card.locator('#PitchCount').innerText(), '');
    // Its help opens over it and closes again, leaving the card as it was.
    await card.locator('#Help').click();
    const help = page.locator('.cv-window', {has: page.locator('#HelpBody')});
    await help.locator('#HelpBody h1').filter({hasText: 'The Lineup Card'}).waitFor();
    await shot(page, 'card-help');
    await help.locator('#CloseBox').click();
    await help.waitFor({state: 'detached'});
    // The other club's card and back: the title names the club shown.
    const title = card.locator('.cv-titlebar');
    assert.equal(await title.innerText(), `Lineup Card - ${homeClub}`);
    await card.locator('#OtherTeam').click();
    await title.filter({hasText: `Lineup Card - ${visClub}`}).waitFor({timeout: 5000});
    await card.locator('#OtherTeam').click();
    await title.filter({hasText: `Lineup Card - ${homeClub}`}).waitFor({timeout: 5000});
    await card.locator('#OKSelect').click();
    await card.waitFor({state: 'detached'});
    // Escape leaves the pop-up open; Enter closes it.
    await page.keyboard.press('Escape');
    assert.equal(await pregame.isVisible(), true);
    await page.keyboard.press('Enter');
    await pregame.waitFor({state: 'detached'});

    // One plate appearance, then the card from the strategy bar.
    const bar = page.locator('#keyMessage');
    await bar.filter({hasText: '[ENTER]'}).waitFor({timeout: 30000});
    await page.keyboard.press('Enter');
    await page.locator('#StatusMsgHistory').filter({hasText: /\S/}).waitFor({timeout: 30000});
    await bar.filter({hasText: '[ENTER]'}).waitFor({timeout: 30000});
    assert.equal(await bar.locator('#LineupCard').count(), 1, 'the bar offers the card');
    await page.keyboard.press('l');
    await rowsOf(card, 'LineupGrid').first().waitFor();
    assert.match(await card.locator('#PitchCount').innerText(), /^Pitch Count: \d+$/);
    const lineup = rowsOf(card, 'LineupGrid');
    const withDH = (await lineup.count()) === 10;
    // Row 1 bats next: the club has not batted yet.
    assert.match(await lineup.first().getAttribute('style'), /background-color:\s*yellow/i);
    await shot(page, 'card-in-game');

    // A pitching change: the pitcher's row, then a fresh pitcher.
    let pitcherRow = lineup.nth(9);
    if (!withDH) {
      const positions = await lineup.evaluateAll((rows) => rows.map((r) => r.cells[1].textContent.trim()));
      pitcherRow = lineup.nth(positions.indexOf('P'));
    }
    const oldPitcher = await pitcherRow.getAttribute('PlayerID');
    await pitcherRow.click();
    if (!withDH) await card.locator('#showPitchers').click();
    await card.locator('#PlayersToConsiderP').waitFor();
    const relievers = card.locator('#PitchersOfferedBody tr[PlayerID]:not([noSel])');
    // The pitchers' roles read whole ("R(2)", never "R...").
    await relievers.first().waitFor();
    const cutRoles = await card.locator('#PitchersOfferedBody tr[PlayerID] td:nth-child(2)').evaluateAll((cells) =>
      cells.filter((c) => [c, ...c.querySelectorAll('*')].some((e) => e.scrollWidth > e.clientWidth + 0.5))
        .map((c) => c.textContent));
    assert.deepEqual(cutRoles, []);
    await shot(page, 'pitchers-offered');
    const reliever = relievers.filter({hasNot: page.locator(`[PlayerID="${oldPitcher}"]`)}).last();
    const newPitcher = await reliever.getAttribute('PlayerID');
    assert.notEqual(newPitcher, oldPitcher);
    await reliever.click();
    // He is in the lineup now and struck in the pitchers' grid; the bench shows again.
    await card.locator(`#LineupGridBody tr[PlayerID="${newPitcher}"]`).waitFor();
    await card.locator(`#PitchersOfferedBody tr[PlayerID="${newPitcher}"][noSel]`).waitFor({state: 'attached'});
    assert.equal(await card.locator('#PlayersToConsiderH').isVisible(), true);
    await shot(page, 'pitching-change');

    // A pinch hitter for the batter due up first.
    await lineup.first().click();
    await card.locator('#Status').filter({hasText: 'click below to replace player'}).waitFor();
    // The field offers the other positions, except to the designated hitter.
    const firstPos = await lineup.first().evaluate((r) => r.cells[1].textContent.trim());
    assert.equal((await card.locator('#def_3').innerText()).startsWith('Change to '), firstPos !== 'DH');
    const bench = card.locator('#HittersOfferedBody tr[PlayerID]:not([noSel])');
    const hitter = bench.first();
    const pinchHitter = await hitter.getAttribute('PlayerID');
    await hitter.click();
    await card.locator(`#LineupGridBody tr[PlayerID="${pinchHitter}"]`).waitFor();
    await shot(page, 'pinch-hitter');
    await card.locator('#OKSelect').click();
    await card.waitFor({state: 'detached'});

    // The computer finishes the game; the box score has both newcomers.
    await page.click('#Auto');
    const auto = page.locator('.cv-window', {has: page.locator('#cmbPlayUntil')});
    await auto.waitFor();
    await auto.locator('#cmdOK').click();
    const standIn = page.locator('#ScheduleStandIn');
    await standIn.waitFor({timeout: 120000});
    const box = await page.locator('#BoxPlayers').innerText();
    await shot(page, 'after-game');
    assert.ok(box.includes(`P ${newPitcher};`), box);
    assert.ok(box.includes(`P ${oldPitcher};`), box);
    assert.match(box, new RegExp(`B ${pinchHitter} `));
    assert.deepEqual(problems, []);
  });
