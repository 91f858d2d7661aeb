// The web page in the system's Chromium, played as a person plays it: the
// title screen is the native game's, pixel for pixel; Enter starts a game,
// Space fires with its note, P pauses and Enter resumes; the game is played
// to its end, a name is typed into the hall of fame, Esc ends the program,
// and the page's recording replays in the native game to the same screen
// and table. After a reload, a replayed game shows the name still in the
// hall of fame, as the native game shows that table.
//
//   run by run_page_test.sh (kit.js tells how)
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const kit = require('./kit');
const { step, screenOf, passesOf, sameScreen, isHallOfFame, keptTable } = kit;

const args = kit.testArguments();
const shot = kit.shooter(args.shotsDir);
const waitFor = (page, what, test, timeoutMs) => kit.waitFor(page, what, test, timeoutMs, shot);
const runNative = (name, keysText, table) => kit.runNative(args, name, keysText, table);
const NAME = 'Ace Çelik';
const NAME_BYTES = Buffer.from([...'Ace ', 0x80, ...'elik'].map((c) => (typeof c === 'string' ? c.charCodeAt(0) : c)));

// Pixels that differ outside text row 10 (where banners stand).
function changesOutsideBanner(a, b) {
  let count = 0;
  for (let i = 0; i < 64000; ++i) {
    const y = Math.floor(i / 320);
    if ((y < 72 || y > 79) && a[i] !== b[i]) ++count;
  }
  return count;
}

// On a touch screen, with a game pad: the touch buttons start a game and
// fire; the pad's A fires and its d-pad, held, repeats its direction, as the
// recording of the session shows.
async function touchAndPad(url) {
  const browser = await kit.launchBrowser();
  try {
    const page = await kit.newPage(browser, { width: 844, height: 390 }, { touch: true, acceptDownloads: true });
    await kit.recordNotes(page);
    await kit.installTestPad(page);
    await page.goto(url + '?seed=3&speed=5000');
    await kit.gameStarted(page);
    assert.ok(await page.isVisible('[data-key=fire]'), 'touch buttons on a touch screen');
    await page.tap('[data-key=enter]');
    await page.waitForTimeout(300);
    const beforePlay = await passesOf(page);
    await waitFor(page, 'play after the touch Enter', async () => (await passesOf(page)) > beforePlay + 200, 15000);
    const heard = () => page.evaluate(() => window.notesHeard.filter((f) => f === 131).length);
    await page.tap('[data-key=fire]');
    await waitFor(page, 'the note of a touch shot', async () => (await heard()) >= 1, 3000);
    const setButton = (b, pressed) => kit.setPadButton(page, b, pressed);
    const shots = await heard();
    await setButton(0, true);
    await page.waitForTimeout(100);
    await setButton(0, false);
    await waitFor(page, 'the note of a pad shot', async () => (await heard()) > shots, 3000);
    await setButton(14, true);  // d-pad left, held: one key, then repeats
    await page.waitForTimeout(700);
    await setButton(14, false);
    await shot(page, 'touch');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
    const recording = fs.readFileSync(await download.path(), 'utf8');
    const lefts = recording.split('\n').filter((line) => /^Left( \d+)?$/.test(line)).length;
    assert.ok(lefts >= 4, `the held d-pad gave ${lefts} keys (recording: ${JSON.stringify(recording.slice(0, 300))})`);
    assert.match(recording, /^Space( \d+)?$/m, 'the shots are in the recording');
    step(`touch buttons and a game pad play (${lefts} lefts from the held d-pad)`);
  } finally {
    await browser.close();
  }
}

async function main() {
  // The site as built, with the key script that the reloaded page replays.
  const hallKeys = '# A game left alone until its fuel is gone; the run ends on the table.\nseed 3\nEnter\nwait 60000\n';
  const root = kit.copySite(args.siteDir, args.workDir, { 'hall.keys': hallKeys, 'bad.keys': 'Enter\nJump\n' });
  const server = await kit.startServer(root);
  const { url } = server;
  const context = await kit.launchPersistent(path.join(args.workDir, 'profile'), {
    acceptDownloads: true,
    viewport: { width: 960, height: 760 },
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = kit.collectErrors(page);
    await kit.recordNotes(page);

    // The title, as the native game shows it.
    const loadStart = Date.now();
    await page.goto(url + '?seed=94&speed=5000');
    const title = runNative('title', '');
    await waitFor(page, 'the title screen', async () => {
      const screen = await screenOf(page);
      return screen.every((v, i) => v === title.screen[i]);
    }, 20000);
    step(`title screen after ${Date.now() - loadStart} ms`);
    sameScreen(await screenOf(page), title.screen, 'the title screen');
    assert.deepStrictEqual(await page.evaluate(() => window.vordix.palette()), title.palette, 'the palette');
    // The canvas shows those colours, pixel for pixel.
    await waitFor(page, 'the title on the canvas', async () => {
      const drawn = await page.evaluate(() =>
        Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data));
      for (let i = 0; i < 64000; ++i) {
        const rgb = title.palette[title.screen[i]];
        if (drawn[i * 4] !== rgb[0] || drawn[i * 4 + 1] !== rgb[1] || drawn[i * 4 + 2] !== rgb[2]) return false;
      }
      return true;
    }, 5000);
    assert.strictEqual(await page.evaluate(() => window.vordix.ended), false);
    assert.strictEqual(await keptTable(page), null, 'a first visit keeps no table yet');
    assert.ok(await page.isHidden('[data-key=fire]'), 'no touch buttons without a touch screen');

    // Enter starts a game: the legend shows (no polls), then play runs.
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
    const beforePlay = await passesOf(page);
    await waitFor(page, 'the first passes of play', async () => (await passesOf(page)) > beforePlay + 200, 15000);
    step('playing');

    // Space fires: the shot's note (L24O1C, 131 Hz) reaches the audio.
    assert.deepStrictEqual(await page.evaluate(() => window.notesHeard), [], 'no note before the first shot');
    await page.keyboard.press('Space');
    await waitFor(page, 'the note of a shot', async () =>
      (await page.evaluate(() => window.notesHeard)).includes(131), 3000);
    step('a shot was heard');

    // P pauses: the pause polls the keyboard for Enter, but no pass of the
    // main loop runs and nothing outside the banner moves; Enter goes on with
    // the game.
    let a = await screenOf(page);
    await page.waitForTimeout(400);
    assert.ok(changesOutsideBanner(a, await screenOf(page)) > 0, 'the game moves while it is played');
    await page.keyboard.press('p');
    await page.waitForTimeout(300);
    a = await screenOf(page);
    const passesPaused = await passesOf(page);
    await page.waitForTimeout(2000);
    const b = await screenOf(page);
    assert.strictEqual(changesOutsideBanner(a, b), 0, 'nothing moves while paused');
    assert.strictEqual(await passesOf(page), passesPaused, 'no pass runs while paused');
    // A second after its last note the page's sound stops running.
    assert.strictEqual(await page.evaluate(() => Module.vordixWeb.audio.state), 'suspended', 'the sound rests');
    await shot(page, 'paused');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the game to go on', async () => changesOutsideBanner(b, await screenOf(page)) > 0, 5000);
    // The next shot's note starts it again.
    const heard = (await page.evaluate(() => window.notesHeard)).length;
    await page.keyboard.press('Space');
    await waitFor(page, 'the sound to run again for a note', () => page.evaluate((before) =>
      window.notesHeard.length > before && Module.vordixWeb.audio.state === 'running', heard), 3000);
    step('paused and resumed');

    // The game to its end: at the top of the ship's range, firing, until the
    // fuel is gone; then a name for the hall of fame. How long that takes in
    // real time depends on how fast the browser runs the game (a slow
    // machine runs fewer passes a second), so the wait is generous: the
    // pace itself is the benchmarks' business.
    for (let i = 0; i < 25; ++i) await page.keyboard.press('ArrowUp');
    let shown = 0;
    await waitFor(page, 'the name entry', async () => {
      const screen = await screenOf(page);
      if (isHallOfFame(screen)) throw new Error('the game ended without a place in the hall of fame');
      if (kit.isNameEntry(screen)) return true;
      await page.keyboard.press('Space');
      if (++shown === 30) await shot(page, 'play');
      return false;
    }, 150000);
    step('the game ended with a place in the hall of fame');
    await page.waitForTimeout(200);
    await page.keyboard.type('Ace ');
    // Ç as a Turkish keyboard gives it (playwright knows only the US keys).
    const input = await context.newCDPSession(page);
    for (const type of ['keyDown', 'keyUp']) {
      await input.send('Input.dispatchKeyEvent', { type, key: 'Ç', code: 'Comma', text: type === 'keyDown' ? 'Ç' : undefined });
    }
    await page.keyboard.type('elik');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the hall of fame', async () => isHallOfFame(await screenOf(page)), 5000);
    await shot(page, 'hall-of-fame');
    await waitFor(page, 'the table kept in the browser', async () => {
      const kept = await keptTable(page);
      return kept !== null && Buffer.from(kept).includes(NAME_BYTES);
    }, 5000);
    step(`"${NAME}" is kept in the browser`);
    const afterGame = Buffer.from(await keptTable(page));

    // Enter leaves the table for the title; Esc there ends the program.
    await page.keyboard.press('Enter');
    await waitFor(page, 'the title again', async () => (await screenOf(page)).every((v, i) => v === title.screen[i]),
                  5000);
    await page.keyboard.press('Escape');
    await waitFor(page, 'the end of the program', () => page.evaluate(() => window.vordix.ended), 5000);
    const lastScreen = await screenOf(page);

    // The recording replays in the native game: same last screen, same table.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
    const recording = fs.readFileSync(await download.path(), 'utf8');
    const replay = runNative('recording', recording);
    sameScreen(lastScreen, replay.screen, 'the recording replayed');
    assert.ok(replay.table.equals(afterGame), 'the replayed table is the one kept in the browser');
    step('the recording replays in the native game');

    // After a reload the title comes back and the table is still there; a
    // replayed game ends on it, as the native game shows it.
    await page.reload();
    await waitFor(page, 'the title after a reload', async () =>
      (await screenOf(page)).every((v, i) => v === title.screen[i]), 20000);
    // A hidden tab stops the game's clock: no passes meanwhile, and none
    // made up afterwards.
    await page.evaluate(() => Object.defineProperty(document, 'hidden', { configurable: true, get: () => true }));
    await page.waitForTimeout(300);
    const hiddenFrom = await passesOf(page);
    await page.waitForTimeout(1500);
    assert.strictEqual(await passesOf(page), hiddenFrom, 'no passes while the tab is hidden');
    await page.evaluate(() => delete document.hidden);
    await page.waitForTimeout(1000);
    const afterHidden = (await passesOf(page)) - hiddenFrom;
    // (5,000 passes a second, as the address says; the 1.5 s hidden would
    // add 7,500.)
    assert.ok(afterHidden > 1000 && afterHidden < 7000, `${afterHidden} passes in the second after the tab came back`);
    step('a hidden tab holds the game');

    await page.goto(url + '?keys=hall.keys&speed=100000');
    await waitFor(page, 'the replayed game to end', () => page.evaluate(() => window.vordix.ended), 30000);
    const hall = await screenOf(page);
    assert.ok(isHallOfFame(hall), 'the replayed game ends on the hall of fame');
    sameScreen(hall, runNative('hall', hallKeys, afterGame).screen, 'the hall of fame after a reload');
    const shipped = runNative('shipped-hall', hallKeys).screen;
    assert.ok(hall.some((v, i) => v !== shipped[i]), 'the hall of fame differs from the shipped one');
    await shot(page, 'hall-of-fame-after-reload');
    step('the name is still in the hall of fame after a reload');

    // Bad options in the address: a message on the page, no game.
    const badOptions = [
      ['?seed=abc', /"abc" for \?seed=/],
      ['?speed=0', /"0" for \?speed=/],
      ['?volume=101', /"101" for \?volume=/],
      ['?keys=bad.keys', /^vordix: bad\.keys:2: "Jump"/],
      ['?keys=missing.keys', /missing\.keys cannot be loaded/],
      ['?keys=http://192.0.2.1/x.keys', /file of this site/],
    ];
    for (const [options, message] of badOptions) {
      await page.goto(url + options);
      await waitFor(page, `a message for ${options}`, async () =>
        page.evaluate(() => document.getElementById('status').classList.contains('error')), 10000);
      const text = await page.textContent('#status');
      assert.match(text, message, `the message for ${options}`);
      assert.strictEqual(await passesOf(page), 0, `no game with ${options}`);
      console.log(`  ${options}: ${text}`);
    }
    step('bad options in the address give a message');

    // ?nosound is the NOSOUND tail: shots fire without a note.
    await page.goto(url + '?nosound&seed=94&speed=5000');
    await kit.gameStarted(page);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
    const quietFrom = await passesOf(page);
    await waitFor(page, 'play without sound', async () => (await passesOf(page)) > quietFrom + 200, 15000);
    const quiet = await screenOf(page);
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Space');
      await page.waitForTimeout(100);
    }
    assert.ok(changesOutsideBanner(quiet, await screenOf(page)) > 0, 'the game plays');
    assert.deepStrictEqual(await page.evaluate(() => window.notesHeard), [], 'no note with ?nosound');
    step('?nosound plays without a note');

    assert.deepStrictEqual(errors, [], 'no script errors on the page');
    await touchAndPad(url);
  } finally {
    await context.close();
    await server.close();
  }
}

kit.runTest('web page test', main);
