// The page's own controls, as a player uses them: F9, F10 and F11 and the
// volume and sound controls change the loudness of the game's notes, show a
// short note beside the controls (never over the picture) and are kept by
// the browser for the next visit, while ?volume= holds for its visit only;
// F12 says the picture was downloaded; after Esc ends the program its last
// picture is dimmed, and Enter starts the game again.
//
//   node page_controls_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const kit = require('./kit');

const { siteDir, workDir, shotsDir } = kit.testArguments();
const shot = kit.shooter(shotsDir);

// The loudness of a note at a volume, as the page's gain reaches it (the
// loudest, at volume 100, is 0.25), to three places.
const at = (volume) => Math.round(0.25 * volume * 10) / 1000;

const controlsOf = (page) => page.evaluate(() => ({
  volume: Number(document.getElementById('volume').value),
  mute: document.getElementById('mute').getAttribute('aria-pressed') === 'true',
  note: document.getElementById('note').textContent,
}));

// The loudness of the notes heard since the last call.
async function loudnessHeard(page) {
  return page.evaluate(() => window.loudness.splice(0));
}

// A shot's note at the page's loudness now: [] when none sounds.
async function fireAndListen(page) {
  await loudnessHeard(page);
  await page.keyboard.press('Space');
  await page.waitForTimeout(400);
  return [...new Set(await loudnessHeard(page))];
}

function boxesOverlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

async function startPlay(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
  await page.keyboard.press('Enter');
  const started = await kit.passesOf(page);
  await kit.waitFor(page, 'play', async () => (await kit.passesOf(page)) > started + 200, 15000, shot);
}

async function sound(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 700 }, acceptDownloads: true });
  try {
    // The loudness each note is given, as the page sets its gain.
    await context.addInitScript(() => {
      window.loudness = [];
      const ramp = AudioParam.prototype.linearRampToValueAtTime;
      AudioParam.prototype.linearRampToValueAtTime = function(value, time) {
        if (value > 0) window.loudness.push(Math.round(value * 1000) / 1000);
        return ramp.call(this, value, time);
      };
    });
    const page = await kit.pageWithErrors(context);
    await startPlay(page, url + '?seed=3&speed=5000');
    assert.deepStrictEqual(await controlsOf(page), { volume: 50, mute: false, note: '' }, 'the defaults');
    assert.deepStrictEqual(await fireAndListen(page), [at(50)], 'a note at volume 50');

    // F9 twice, then F10: 40 in steps of 10, the window's.
    await page.keyboard.press('F9');
    await page.keyboard.press('F9');
    await page.keyboard.press('F10');
    let controls = await controlsOf(page);
    assert.deepStrictEqual(controls, { volume: 40, mute: false, note: 'Volume 40' }, 'F9 F9 F10');
    assert.deepStrictEqual(await fireAndListen(page), [at(40)], 'a note at volume 40');
    // The note sits beside the controls, clear of the picture.
    const noteBox = await page.locator('#note').boundingBox();
    const screenBox = await page.locator('#screen').boundingBox();
    assert.ok(noteBox && !boxesOverlap(noteBox, screenBox), 'the note is not over the picture');
    await shot(page, 'volume-note');

    // F11: no sound, then the page's own button turns it on again.
    await page.keyboard.press('F11');
    controls = await controlsOf(page);
    assert.deepStrictEqual(controls, { volume: 40, mute: true, note: 'Sound off (F11)' }, 'F11');
    assert.deepStrictEqual(await fireAndListen(page), [], 'no note while the sound is off');
    await page.click('#mute');
    assert.strictEqual((await controlsOf(page)).mute, false, 'the button turns the sound on');
    await page.keyboard.press('F11');  // and off again, to be kept

    // The volume control, set with the mouse, turns the sound on at its level.
    await page.locator('#volume').fill('70');
    assert.deepStrictEqual(await controlsOf(page), { volume: 70, mute: false, note: 'Volume 70' }, 'the slider');
    assert.deepStrictEqual(await fireAndListen(page), [at(70)], 'a note at volume 70');
    await page.keyboard.press('F11');

    // F12: the picture is downloaded, and the page says so.
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    await kit.waitFor(page, 'the screenshot note', async () => /^Screenshot downloaded: vordix-/.test((await controlsOf(page)).note),
                      3000, shot);
    assert.ok((await controlsOf(page)).note.endsWith(download.suggestedFilename()), 'the note names the file');
    await shot(page, 'screenshot-note');

    // The next visit finds volume 70 and the sound off; ?volume= holds for
    // its visit only.
    await startPlay(page, url + '?seed=3&speed=5000');
    assert.deepStrictEqual(await controlsOf(page), { volume: 70, mute: true, note: '' }, 'kept for the next visit');
    await page.keyboard.press('F11');
    await startPlay(page, url + '?seed=3&speed=5000&volume=20');
    assert.strictEqual((await controlsOf(page)).volume, 20, '?volume= for this visit');
    assert.deepStrictEqual(await fireAndListen(page), [at(20)], 'a note at ?volume=20');
    await startPlay(page, url + '?seed=3&speed=5000');
    assert.strictEqual((await controlsOf(page)).volume, 70, '?volume= is not kept');
    // A kept value that is no volume is passed over.
    await page.evaluate(() => localStorage.setItem('vordix.volume', '1e9'));
    await startPlay(page, url + '?seed=3&speed=5000');
    assert.strictEqual((await controlsOf(page)).volume, 50, 'a bad kept volume gives the default');
    assert.deepStrictEqual(page.errors, [], 'no script errors');
    kit.step('volume, sound off and on, kept; the screenshot note');
  } finally {
    await context.close();
  }
}

// Esc ends the program: the picture dims, and Enter starts the game again.
async function playAgain(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 700 } });
  try {
    const page = await kit.pageWithErrors(context);
    await page.goto(url + '?seed=3&speed=5000');
    await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
    await page.keyboard.press('Escape');
    await kit.waitFor(page, 'the end of the program', () => page.evaluate(() => window.vordix.ended), 5000, shot);
    assert.ok(await page.isVisible('#again'), 'Play again is offered');
    const filter = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).filter);
    assert.match(filter, /brightness\(0\.\d+\)/, 'the last picture is dimmed');
    await shot(page, 'ended');
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await page.waitForFunction(() => window.vordix && !window.vordix.ended && window.vordix.passes() > 0, null,
                               { timeout: 20000 });
    assert.ok(await page.isHidden('#ended'), 'the game runs again');
    await page.keyboard.press('Enter');
    const started = await kit.passesOf(page);
    await kit.waitFor(page, 'a game after Play again', async () => (await kit.passesOf(page)) > started + 200, 15000,
                      shotsDir);
    assert.deepStrictEqual(page.errors, [], 'no script errors');
    kit.step('Esc, then Enter plays again');
  } finally {
    await context.close();
  }
}

async function main() {
  const root = kit.copySite(siteDir, workDir);
  const site = await kit.startServer(root);
  const browser = await kit.launchBrowser();
  try {
    await sound(browser, site.url);
    await playAgain(browser, site.url);
  } finally {
    await browser.close();
    await site.close();
  }
}

kit.runTest('page controls test', main);
