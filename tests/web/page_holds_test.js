// What the page holds, used as a person uses it: fire (Space) held down
// through the end of a game types nothing into the name, neither by the
// game's repeat of held keys nor by the browser's own repeats into the name
// field; a game pad's direction held as the name entry begins does not run
// the letter picker; and the page holds the game while the browser's window
// has lost the focus, dimmed under "Click to continue", until a click or a
// key on the page (which the game does not get). With ?soundholds=off the
// notes play while the game goes on; a value that is neither on nor off is
// refused in words that name the address's option.
//
//   node page_holds_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const kit = require('./kit');

const { siteDir, workDir, shotsDir } = kit.testArguments();
const shot = kit.shooter(shotsDir);
// A table any game gets into: ten names at 0 points.
const OPEN_TABLE = Array.from({ length: 10 }, (_, i) => `Slot ${i + 1}\r\n`).join('') + ' 0 \r\n'.repeat(10);
const [PAD_A, PAD_START, PAD_RIGHT] = [0, 9, 15];

// The colours of the text cell at (row, column), 1-based, above its two
// bottom rows (where the line's cursor shows).
function cellColours(screen, row, column) {
  const colours = new Set();
  for (let y = (row - 1) * 8; y < row * 8 - 2; ++y) {
    for (let x = (column - 1) * 8; x < column * 8; ++x) colours.add(screen[y * 320 + x]);
  }
  return colours;
}

// The first name of the table the page keeps, or null.
async function keptFirstName(page) {
  const kept = await kit.keptTable(page);
  return kept === null ? null : Buffer.from(kept).toString('latin1').split('\r\n')[0];
}

async function nameEntry(page) {
  await kit.waitFor(page, 'the name entry', async () => kit.isNameEntry(await kit.screenOf(page)), 30000, shot);
}

// Space down as the game starts, and still down through its end and two
// seconds of the name entry, where the browser repeats it; then "A".
async function fireHeldThroughTheEnd(browser, url) {
  const page = await kit.newPage(browser, { width: 1024, height: 700 });
  await page.goto(url + '?seed=3&speed=100000&nosound');
  await kit.gameStarted(page);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  await page.keyboard.down(' ');
  await nameEntry(page);
  for (let i = 0; i < 4; ++i) {
    await page.waitForTimeout(500);
    await page.keyboard.down(' ');  // held: the browser's repeat
  }
  await page.keyboard.up(' ');
  await page.keyboard.press('A');
  await kit.waitFor(page, '"A" on the name row', async () => {
    const screen = await kit.screenOf(page);
    for (let column = 11; column <= 35; ++column) if (cellColours(screen, 11, column).has(14)) return true;
    return false;
  }, 5000, shot);
  await shot(page, 'held-fire-name');
  const screen = await kit.screenOf(page);
  assert.ok(cellColours(screen, 11, 11).has(14), 'the name starts where the prompt ends, at column 11');
  for (let column = 12; column <= 35; ++column) {
    assert.ok(!cellColours(screen, 11, column).has(14), `nothing typed at column ${column}`);
  }
  await page.keyboard.press('Enter');
  await kit.waitFor(page, 'the name in the kept table', async () => (await keptFirstName(page)) === 'A', 10000, shot);
  assert.deepStrictEqual(page.errors, [], 'no script errors');
  kit.step('fire held through the end of a game types nothing into the name');
  await page.context().close();
}

// The pad's right held from play into the name entry: the picker stays on
// its first letter until a direction is pressed anew.
async function padHeldIntoThePicker(browser, url) {
  const page = await kit.newPage(browser, { width: 1024, height: 700 });
  await kit.installTestPad(page);
  await page.goto(url + '?seed=3&speed=100000&nosound');
  await kit.gameStarted(page);
  await kit.setPadButton(page, PAD_START, true);
  await page.waitForTimeout(60);
  await kit.setPadButton(page, PAD_START, false);
  await page.waitForTimeout(500);
  await kit.setPadButton(page, PAD_RIGHT, true);
  await nameEntry(page);
  await kit.waitFor(page, 'the letter picker', () => page.isVisible('#overlay'), 5000, shot);
  await page.waitForTimeout(1500);
  await shot(page, 'pad-held-picker');
  await kit.setPadButton(page, PAD_RIGHT, false);
  for (const button of [PAD_A, PAD_START]) {
    await kit.setPadButton(page, button, true);
    await page.waitForTimeout(60);
    await kit.setPadButton(page, button, false);
    await page.waitForTimeout(60);
  }
  await kit.waitFor(page, 'the name in the kept table', async () => (await keptFirstName(page)) !== 'Slot 1', 10000,
                    shot);
  assert.strictEqual(await keptFirstName(page), 'A', 'the picker stayed on its first letter');
  assert.deepStrictEqual(page.errors, [], 'no script errors');
  kit.step('a pad direction held into the name entry does not run the letter picker');
  await page.context().close();
}

// On the title screen, whose polls count as passes.
async function heldWhileAway(browser, url) {
  const page = await kit.newPage(browser, { width: 1024, height: 700 });
  await page.goto(url + '?seed=3');
  await kit.gameStarted(page);
  for (const comeBack of ['click', 'key']) {
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await kit.waitFor(page, '"Click to continue"', () => page.isVisible('#away'), 2000, shot);
    await page.waitForTimeout(200);
    const held = await kit.passesOf(page);
    await page.waitForTimeout(1000);
    assert.strictEqual(await kit.passesOf(page), held, 'no pass runs while the page is away');
    assert.strictEqual(await page.textContent('#away'), 'Click to continue');
    if (comeBack === 'click') {
      await shot(page, 'away-held');
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      await page.click('#screen');
    } else {
      await page.keyboard.press('Escape');  // goes on; Esc is not the game's
    }
    await kit.waitFor(page, 'the note to go', () => page.isHidden('#away'), 2000, shot);
    await kit.waitFor(page, 'the game to go on', async () => (await kit.passesOf(page)) > held + 100, 3000, shot);
    assert.strictEqual(await page.evaluate(() => window.vordix.ended), false, 'the key that came back ended nothing');
    kit.step(`the page holds while away and goes on at a ${comeBack}`);
  }
  assert.deepStrictEqual(page.errors, [], 'no script errors');
  await page.context().close();
}

// Fire held for two seconds of play with sound holding (the default) and
// without: the notes are heard both ways; the passes run are printed (a
// figure, not a test: paces are measured in the benchmarks).
async function soundHolds(browser, url) {
  for (const holds of ['on', 'off']) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 700 } });
    await kit.recordNotes(context);
    const page = await kit.pageWithErrors(context);
    await page.goto(url + `?seed=3&soundholds=${holds}`);
    await kit.gameStarted(page);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(3500);  // the legend
    await page.keyboard.down(' ');
    const from = await kit.passesOf(page);
    await page.waitForTimeout(2000);
    const passes = await kit.passesOf(page) - from;
    await page.keyboard.up(' ');
    const notes = await kit.notesHeard(page);
    assert.ok(notes.filter((f) => f === 131).length >= 3, `shots heard with sound holds ${holds}: ${notes}`);
    assert.deepStrictEqual(page.errors, [], 'no script errors');
    kit.step(`?soundholds=${holds}: ${Math.round(passes / 2)} passes a second with fire held`);
    await context.close();
  }
  const page = await kit.pageWithErrors(await browser.newContext());
  await page.goto(url + '?soundholds=maybe');
  await kit.waitFor(page, 'the refusal', async () => (await kit.statusOf(page)).error, 20000, shot);
  const status = await kit.statusOf(page);
  assert.match(status.text, /\?soundholds=/, status.text);
  assert.match(status.text, /on or off/, status.text);
  await page.context().close();
  kit.step('?soundholds= takes on or off');
}

async function main() {
  const root = kit.copySite(siteDir, workDir, { 'highscor.dat': OPEN_TABLE });
  const server = await kit.startServer(root);
  const browser = await kit.launchBrowser();
  try {
    await heldWhileAway(browser, server.url);
    await fireHeldThroughTheEnd(browser, server.url);
    await padHeldIntoThePicker(browser, server.url);
    await soundHolds(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
}

kit.runTest('page holds test', main);
