// The menus in the browser, on a test page of the real framework (the menus
// host: a multiplayer association, the user owning the Anglers): the
// standard menu bar with the items of the host's pages and its greyed
// items, team list, add-in list and login line; a right click on a player
// name shows the user menu for the user's own player and the non-user menu
// for another club's, with items enabled as the rules say; a pick reaches
// the program's service; Escape dismisses; a shortcut switches the page and
// the bar switches back.
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';
import {launchBrowser, screenshots, startProgram, watchProblems} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
let home;
let app;
let browser;

before(async () => {
  home = await fs.mkdtemp(path.join(os.tmpdir(), 'corvane-menus-'));
  app = await startProgram(process.env.CORVANE_MENUS_HOST,
      ['--app', process.env.CORVANE_APP_DIR, '--home', home, '--page', path.join(here, 'pages', 'menus_page.html'),
        '--port', '0']);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.stop();
  if (home) await fs.rm(home, {recursive: true, force: true});
});

// Resolves once the host has printed the line.
async function printed(line) {
  const end = Date.now() + 5000;
  while (!app.output().split('\n').includes(line)) {
    if (Date.now() > end) throw new Error('the host did not print "' + line + '":\n' + app.output());
    await new Promise((r) => setTimeout(r, 25));
  }
}

// The menu as shown: "caption" for an enabled item, "(caption)" for a greyed one.
async function shownMenu(page) {
  return page.locator('#PopupMenu').evaluate((menu) => Array.from(menu.querySelectorAll('.PopupMenuItem, .PopupMenuSeparator'),
    (el) => el.classList.contains('PopupMenuSeparator') ? '-'
      : el.hasAttribute('data-menu-disabled') ? '(' + el.textContent + ')' : el.textContent));
}

test('menus: the bar, the player menus, a pick, a shortcut', async () => {
  const shot = screenshots('menus');
  const context = await browser.newContext({viewport: {width: 1024, height: 768}});
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(app.url);
  await page.locator('#PageTitle').filter({hasText: 'Anglers Home'}).waitFor();

  // The bar: the items of the host's pages and the tools, no item of a page
  // not built; the season allows every item but Transactions (none yet).
  await page.locator('#StdMenuInject').waitFor();
  assert.deepEqual(await page.locator('#StdMenuInject [standardmenu]').evaluateAll((els) => els.map((el) => el.id)),
      ['MainMenu', 'Schedule', 'Transactions', 'PrintPage', 'CloseChildren']);
  const disabled = await page.locator('#StdMenuInject [standardmenu]').evaluateAll((els) =>
    els.filter((el) => el.getAttribute('disabled') === '1').map((el) => el.id));
  assert.deepEqual(disabled, ['Transactions']);
  assert.match(await page.locator('#Transactions').evaluate((el) => getComputedStyle(el).filter), /grayscale/);
  // The column: custom items, the team list (user's club starred), add-ins, the login line.
  const teams = await page.locator('#teamsCombo option').allTextContents();
  assert.deepEqual(teams.map((t) => t.trim()), ['( Click to Select a team )', 'Anglers*', 'Bears']);
  assert.equal(await page.locator('#AddinCombo option').count(), 3);
  await page.locator('#LOGIN').filter({hasText: 'Logged in as: Anglers.'}).waitFor();
  await page.locator('#SimDay').waitFor();
  await shot(page, 'menu-bar');

  // The user's own player in the majors: demote, not promote.
  const own = page.locator('#Roster span[playerid="1"]').first();
  await own.click({button: 'right'});
  await page.locator('#PopupMenu').waitFor();
  assert.deepEqual(await shownMenu(page), ['Open Player Card...', 'Player Usage Settings...', 'Demote Player',
    '(Promote Player)', 'Release Player', 'Shop Player...', '-', 'Game Log...', 'Season Graph...', 'Defense Chart...',
    'Ratings History...', 'Stats History...', 'Edit Player...']);
  // The browser's own menu never opened: the page would have lost the pointer.
  await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Demote Player'}).hover();
  await shot(page, 'user-menu');
  await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Demote Player'}).click();
  await printed('service demote 1');
  await page.locator('#PopupMenu').waitFor({state: 'detached'});
  // The demotion changed the roster: the page was loaded again.
  await page.locator('#PageTitle').filter({hasText: 'Anglers Home'}).waitFor();

  // A greyed item cannot be picked: the menu stays.
  await page.locator('#Roster span[playerid="1"]').first().click({button: 'right'});
  await page.locator('#PopupMenu .PopupMenuItem', {hasText: 'Promote Player'}).click();
  assert.ok(await page.locator('#PopupMenu').isVisible());
  assert.ok(!app.output().includes('service promote'));
  await page.keyboard.press('Escape');
  await page.locator('#PopupMenu').waitFor({state: 'detached'});

  // Another club's player on the user's short list: the non-user menu.
  await page.locator('#Roster span[playerid="5"]').first().click({button: 'right'});
  await page.locator('#PopupMenu .PopupMenuSide img').waitFor();
  assert.deepEqual(await shownMenu(page), ['Open Player Card', '(Add to short list)', '-', 'Game Log...',
    'Season Graph...', 'Defense Chart...', 'Ratings History...', 'Stats History...', 'Edit Player...']);
  await shot(page, 'non-user-menu');
  // The keyboard: the arrows move over the enabled items, Enter picks; an
  // access key picks at once.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await printed('service game_log 5');
  await page.locator('#PopupMenu').waitFor({state: 'detached'});
  await page.locator('#Roster span[playerid="5"]').first().click({button: 'right'});
  await page.locator('#PopupMenu').waitFor();
  await page.keyboard.press('o');
  await printed('service open_card 5');
  await page.locator('#PopupMenu').waitFor({state: 'detached'});
  // A click elsewhere dismisses a menu.
  await page.locator('#Roster span[playerid="4"]').first().click({button: 'right'});
  await page.locator('#PopupMenu').waitFor();
  assert.deepEqual((await shownMenu(page)).slice(0, 2), ['Open Player Card', 'Add to short list']);
  await page.mouse.click(900, 700);
  await page.locator('#PopupMenu').waitFor({state: 'detached'});

  // Ctrl+G: the schedule page; the bar's Home goes back.
  await page.keyboard.press('Control+G');
  await page.locator('#PageTitle').filter({hasText: 'Today\'s Games'}).waitFor();
  await page.locator('#StdMenuInject').waitFor();
  await shot(page, 'after-ctrl-g');
  await page.click('#MainMenu');
  await page.locator('#PageTitle').filter({hasText: 'Anglers Home'}).waitFor();
  assert.deepEqual(problems, []);
  await context.close();
});
