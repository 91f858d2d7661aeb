// The page on the devices a player holds, used as a person uses them: a
// phone held upright and sideways (touch emulation), a desktop at two sizes.
// On every one the picture and the controls keep clear of each other, every
// touch button is at least 44 by 44 CSS pixels and no text is cut. On a
// phone a name with an accented letter, typed through the browser's text
// path (the system keyboard's insertions and an input method's
// composition), ends in the kept table. F1 and "?" show the controls card,
// which holds the game until it is closed. With only a game pad, a name is
// picked on the letter picker the page draws over the game.
//
//   node devices_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const {
  testArguments, runTest, step, copySite, startServer, launchBrowser, screenOf, passesOf, gameStarted, installTestPad,
  setPadButton, newPage, isNameEntry, isHallOfFame, keptTable, shooter, waitFor: kitWaitFor,
} = require('./kit');

const { siteDir, workDir, shotsDir } = testArguments();
// A table any game gets into: ten names at 0 points.
const OPEN_TABLE = Array.from({ length: 10 }, (_, i) => `Slot ${i + 1}\r\n`).join('') + ' 0 \r\n'.repeat(10);

const shot = shooter(shotsDir);
const waitFor = (page, what, test, timeoutMs) => kitWaitFor(page, what, test, timeoutMs, shot);

// What is wrong with the page's layout as laid out now: controls over the
// picture, touch buttons under 44 px, anything out of the window, text cut.
function layoutProblems(page, touch) {
  return page.evaluate((touch) => {
    const problems = [];
    const shown = (e) => {
      const r = e.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
    };
    const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    const canvas = document.getElementById('screen').getBoundingClientRect();
    if (canvas.width < 200) problems.push(`the picture is ${canvas.width} px wide`);
    if (!inside(canvas)) problems.push('the picture is not all in the window');
    if (Math.abs(canvas.width * 3 - canvas.height * 4) > 4) problems.push(`the picture is not 4:3: ${canvas.width}x${canvas.height}`);
    for (const button of document.querySelectorAll('button')) {
      if (!shown(button) || button.closest('[hidden]')) continue;
      const r = button.getBoundingClientRect();
      const name = button.getAttribute('aria-label') || button.textContent.trim();
      if (button.closest('#controls-card, #ended')) continue;  // over the game on purpose
      if (overlap(r, canvas)) problems.push(`${name} is over the picture`);
      if (!inside(r)) problems.push(`${name} is out of the window`);
      if (touch && (r.width < 44 || r.height < 44)) problems.push(`${name} is ${r.width}x${r.height}`);
    }
    for (const e of document.querySelectorAll('#bar, #bar *')) {
      if (!shown(e)) continue;
      if (e.scrollWidth > e.clientWidth + 1) problems.push(`${e.id || e.className || e.tagName} is cut`);
      if (!inside(e.getBoundingClientRect())) problems.push(`${e.id || e.className || e.tagName} is out of the window`);
    }
    return problems;
  }, touch);
}

async function checkLayout(page, what, touch) {
  // The longest message the page gives after a game.
  await page.evaluate(() => Module.vordixStatus('High scores saved in this browser.', false));
  await page.waitForTimeout(100);
  const problems = await layoutProblems(page, touch);
  await shot(page, what);
  assert.deepStrictEqual(problems, [], `the layout at ${what}`);
}

async function started(page, url) {
  await page.goto(url);
  await gameStarted(page);
}

// On a phone held upright: the layout; then a game played into the table
// and the name typed as a phone's keyboard types it.
async function phoneName(browser, url) {
  const page = await newPage(browser, { width: 390, height: 844 }, { touch: true });
  await started(page, url + '?seed=3&speed=100000');
  await checkLayout(page, 'phone-portrait', true);
  step('a phone held upright: the picture above the controls, nothing cut');

  await page.tap('[data-key=enter]');
  await waitFor(page, 'the name entry', async () => isNameEntry(await screenOf(page)), 30000);
  await waitFor(page, 'the name field', () => page.isVisible('#name-field'), 5000);
  for (const key of ['fire', 'pause', 'up', 'left']) {
    assert.ok(await page.isHidden(`[data-key=${key}]`), `the ${key} button is put away while a name is typed`);
  }
  await page.tap('#name-field');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.insertText', { text: 'Zo' });
  // ë composed by an input method: e, then ë, then committed.
  await cdp.send('Input.imeSetComposition', { text: 'e', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: 'ë', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text: 'ë' });
  // A character the PC cannot show is left out; a slip deleted.
  await cdp.send('Input.insertText', { text: 'ł' });
  await cdp.send('Input.insertText', { text: 'x' });
  await page.waitForTimeout(100);
  assert.strictEqual(await page.inputValue('#name-field'), 'Zoëx');
  await page.focus('#name-field');
  await page.keyboard.press('Backspace');
  await checkLayout(page, 'phone-name-entry', true);
  await page.tap('[data-key=enter]');
  await waitFor(page, 'the hall of fame', async () => isHallOfFame(await screenOf(page)), 10000);
  const name = Buffer.from([0x5A, 0x6F, 0x89, 0x0D]);  // "Zoë" in the PC's characters, then the line's end
  await waitFor(page, 'the name in the kept table', async () => {
    const kept = await keptTable(page);
    return kept !== null && Buffer.from(kept).indexOf(name) === 0;
  }, 5000);
  await shot(page, 'phone-hall-of-fame');
  assert.ok(await page.isVisible('[data-key=fire]'), 'the buttons come back after the name');
  assert.deepStrictEqual(page.errors, [], 'no script errors');
  step('a name typed on a phone keyboard, "Zoë", is in the kept table');
  await page.context().close();
}

async function phoneSideways(browser, url) {
  const page = await newPage(browser, { width: 844, height: 390 }, { touch: true });
  await started(page, url + '?seed=3');
  await checkLayout(page, 'phone-landscape', true);
  await page.context().close();
  step('a phone held sideways: the controls beside the picture');
}

// On a desktop: the layout at two sizes, the help line, the controls card.
async function desktop(browser, url) {
  const page = await newPage(browser, { width: 1280, height: 800 });
  await started(page, url + '?seed=3&speed=100000');
  await checkLayout(page, 'desktop-1280x800', false);
  assert.match(await page.textContent('#help'), /P pause · Enter resume/);
  assert.match(await page.textContent('#help'), /F1 controls/);

  // On the title screen, whose polls count as passes: F1 holds them; Esc
  // closes the card and does not end the game.
  await page.keyboard.press('F1');
  await waitFor(page, 'the controls card', () => page.isVisible('#controls-card'), 2000);
  await page.keyboard.press('Enter');  // the card's, not the game's
  await waitFor(page, 'the card to close', () => page.isHidden('#controls-card'), 2000);
  // The game goes on until F1 is back: the passes held are counted once the
  // card is up again.
  await page.keyboard.press('F1');
  await waitFor(page, 'the controls card', () => page.isVisible('#controls-card'), 2000);
  await page.waitForTimeout(200);
  const held = await passesOf(page);
  await page.keyboard.press('Space');
  await page.waitForTimeout(1000);
  assert.strictEqual(await passesOf(page), held, 'no pass runs while the card is open');
  await shot(page, 'desktop-controls-card');
  await page.keyboard.press('Escape');
  await waitFor(page, 'the card to close', () => page.isHidden('#controls-card'), 2000);
  await waitFor(page, 'the game to go on', async () => (await passesOf(page)) > held, 3000);
  assert.strictEqual(await page.evaluate(() => window.vordix.ended), false, 'Esc closed the card, not the game');
  assert.ok(!isNameEntry(await screenOf(page)), 'Enter closed the card and started no game');
  await page.click('#controls');
  await waitFor(page, 'the card from the "?" button', () => page.isVisible('#controls-card'), 2000);
  await page.click('#controls-close');
  await waitFor(page, 'the card to close', () => page.isHidden('#controls-card'), 2000);
  step('F1 and "?" show the controls card; the game holds meanwhile');

  await page.keyboard.press('Enter');
  // A name composed by an input method on a desktop reaches the game too.
  await waitFor(page, 'the name entry', async () => isNameEntry(await screenOf(page)), 30000);
  const field = await page.evaluate(() => {
    const box = document.getElementById('name-form').getBoundingClientRect();
    return { width: box.width, opacity: getComputedStyle(document.getElementById('name-form')).opacity,
             focused: document.activeElement.id };
  });
  assert.deepStrictEqual(field, { width: 1, opacity: '0', focused: 'name-field' }, 'the field is out of sight, and takes the keys');
  const cdp = await page.context().newCDPSession(page);
  await page.keyboard.type('Zo');
  await cdp.send('Input.imeSetComposition', { text: 'ë', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text: 'ë' });
  await page.keyboard.press('Enter');
  await waitFor(page, 'the hall of fame', async () => isHallOfFame(await screenOf(page)), 10000);
  const kept = Buffer.from(await keptTable(page));
  assert.strictEqual(kept.indexOf(Buffer.from([0x5A, 0x6F, 0x89, 0x0D])), 0, 'the composed name is kept');
  assert.deepStrictEqual(page.errors, [], 'no script errors');
  step('a name composed on a desktop is kept');
  await page.context().close();

  const large = await newPage(browser, { width: 1920, height: 1080 });
  await started(large, url + '?seed=3');
  await checkLayout(large, 'desktop-1920x1080', false);
  await large.context().close();
}

// With only a game pad: the letter picker over the name entry, driven by the
// pad's d-pad, A and Start, types "Zoë" into the table.
async function padName(browser, url) {
  const page = await newPage(browser, { width: 1280, height: 800 });
  await installTestPad(page);
  await started(page, url + '?seed=3&speed=100000');
  const press = async (button) => {
    await setPadButton(page, button, true);
    await page.waitForTimeout(60);
    await setPadButton(page, button, false);
    await page.waitForTimeout(60);
  };
  const [A, START, UP, DOWN, LEFT, RIGHT] = [0, 9, 12, 13, 14, 15];
  await press(START);
  await waitFor(page, 'the name entry', async () => isNameEntry(await screenOf(page)), 30000);
  await waitFor(page, 'the letter picker', () => page.isVisible('#overlay'), 5000);
  // Z (row 2, last column), o (row 4, column 2), ë (row 6, column 6).
  for (const button of [DOWN, LEFT, A, DOWN, DOWN, RIGHT, RIGHT, A, DOWN, DOWN, RIGHT, RIGHT, RIGHT, RIGHT]) {
    await press(button);
  }
  await shot(page, 'pad-letter-picker');
  await press(A);
  await press(UP);  // a step the picker takes, not the game
  await press(START);
  await waitFor(page, 'the hall of fame', async () => isHallOfFame(await screenOf(page)), 10000);
  await waitFor(page, 'the picker to go', () => page.isHidden('#overlay'), 2000);
  await waitFor(page, 'the picked name in the kept table', async () => {
    const kept = await keptTable(page);
    return kept !== null && Buffer.from(kept).indexOf(Buffer.from([0x5A, 0x6F, 0x89, 0x0D])) === 0;
  }, 5000);
  assert.deepStrictEqual(page.errors, [], 'no script errors');
  step('a name picked with a game pad, "Zoë", is in the kept table');
  await page.context().close();
}

async function main() {
  const root = copySite(siteDir, workDir, { 'highscor.dat': OPEN_TABLE });
  const server = await startServer(root);
  const browser = await launchBrowser();
  try {
    await phoneName(browser, server.url);
    await phoneSideways(browser, server.url);
    await desktop(browser, server.url);
    await padName(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
}

runTest('devices test', main);
