// The web page in the system's Chromium, played as a person plays it: the
// title screen is the native game's, pixel for pixel; Enter starts a game,
// Space fires with its note, P pauses and Enter resumes; the game is played
// to its end, a name is typed into the hall of fame, Esc ends the program,
// and the page's recording replays in the native game to the same screen
// and table. After a reload, a replayed game shows the name still in the
// hall of fame, as the native game shows that table.
//
//   node browser_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const [siteDir, vordix, dataDir, workDir, shotsDir] = process.argv.slice(2);
const CHROMIUM = process.env.VORDIX_CHROMIUM || '/usr/bin/chromium';
const GAME_FILES = ['vordix1.dat', 'vordix2.dat', 'highscor.dat'];
const NAME = 'Ace Çelik';
const NAME_BYTES = Buffer.from([...'Ace ', 0x80, ...'elik'].map((c) => (typeof c === 'string' ? c.charCodeAt(0) : c)));

function step(text) {
  console.log(`[${(process.uptime()).toFixed(1)} s] ${text}`);
}

// ---- The native game ---------------------------------------------------------

// A PNG of the native --screenshot: 8-bit palette indices, rows of filter 0.
function readScreenPng(file) {
  const png = fs.readFileSync(file);
  let at = 8;
  let palette = null;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'PLTE') palette = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const screen = new Uint8Array(64000);
  for (let y = 0; y < 200; ++y) {
    assert.strictEqual(raw[y * 321], 0, 'row filter');
    screen.set(raw.subarray(y * 321 + 1, y * 321 + 321), y * 320);
  }
  const triples = [];
  for (let i = 0; i < 256; ++i) triples.push([palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]]);
  return { screen, palette: triples };
}

// Runs the native game headless on a key script, in a folder of its own
// holding the game's files (and `table` as highscor.dat when given).
function runNative(name, keysText, table) {
  const folder = path.join(workDir, 'native-' + name);
  fs.mkdirSync(folder, { recursive: true });
  for (const file of GAME_FILES) fs.copyFileSync(path.join(dataDir, file), path.join(folder, file));
  if (table) fs.writeFileSync(path.join(folder, 'highscor.dat'), table);
  fs.writeFileSync(path.join(folder, 'run.keys'), keysText);
  const run = childProcess.spawnSync(vordix, ['--headless', '--keys', 'run.keys', '--screenshot', 'screen.png'],
                                     { cwd: folder, encoding: 'utf8' });
  assert.strictEqual(run.status, 0, `the native game on ${name}: ${run.stderr}`);
  return { ...readScreenPng(path.join(folder, 'screen.png')), table: fs.readFileSync(path.join(folder, 'highscor.dat')) };
}

// ---- The page ------------------------------------------------------------------

async function startServer(root) {
  const server = childProcess.spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
                                    { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = /port (\d+)/.exec(seen);
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', (code) => reject(new Error(`the web server stopped (${code})`)));
    setTimeout(() => reject(new Error('the web server did not start')), 10000);
  });
  return { server, url: `http://127.0.0.1:${port}/` };
}

const screenOf = (page) => page.evaluate(() => Array.from(window.vordix.screen()));
const passesOf = (page) => page.evaluate(() => window.vordix.passes());

// What is on the screen, told by its pixels.
function isNameEntry(screen) {
  // A cleared screen with the box of the name entry (colour 15) on text row 8.
  for (let i = 0; i < 56 * 320; ++i) if (screen[i] !== 0) return false;
  for (let i = 56 * 320; i < 64 * 320; ++i) if (screen[i] === 15) return true;
  return false;
}
function isHallOfFame(screen) {
  // "Hall Of Fame.." in colour 12 on text row 1, names and scores in 14 below.
  let title = false;
  for (let i = 0; i < 8 * 320 && !title; ++i) title = screen[i] === 12;
  let rows = false;
  for (let i = 16 * 320; i < 24 * 320 && !rows; ++i) rows = screen[i] === 14;
  return title && rows;
}
// Pixels that differ outside text row 10 (where banners stand).
function changesOutsideBanner(a, b) {
  let count = 0;
  for (let i = 0; i < 64000; ++i) {
    const y = Math.floor(i / 320);
    if ((y < 72 || y > 79) && a[i] !== b[i]) ++count;
  }
  return count;
}

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) {
      await shot(page, 'failure');
      throw new Error(`timed out waiting for ${what}`);
    }
    await page.waitForTimeout(50);
  }
}

async function shot(page, name) {
  if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `web-${name}.png`) });
}

function sameScreen(actual, expected, what) {
  let differ = 0;
  for (let i = 0; i < 64000; ++i) if (actual[i] !== expected[i]) ++differ;
  assert.strictEqual(differ, 0, `${what}: ${differ} pixels differ from the native game's`);
}

// The table the page keeps, straight from the browser's storage.
function keptTable(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('vordix');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('files')) return resolve(null);
      const get = db.transaction('files').objectStore('files').get('highscor.dat');
      get.onsuccess = () => resolve(get.result ? Array.from(new Uint8Array(get.result)) : null);
      get.onerror = () => reject(get.error);
    };
  }));
}

// On a touch screen, with a game pad: the touch buttons start a game and
// fire; the pad's A fires and its d-pad, held, repeats its direction, as the
// recording of the session shows.
async function touchAndPad(url) {
  const browser = await chromium.launch({
    executablePath: CHROMIUM, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true,
                                               acceptDownloads: true });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.notesHeard = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function() {
        const oscillator = create.call(this);
        const start = oscillator.start.bind(oscillator);
        oscillator.start = (...a) => { window.notesHeard.push(oscillator.frequency.value); return start(...a); };
        return oscillator;
      };
      // One pad with the standard layout, its buttons set by the test.
      window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                         buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
      navigator.getGamepads = () => [window.testPad];
    });
    await page.goto(url + '?seed=3&speed=5000');
    await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
    assert.ok(await page.isVisible('[data-key=fire]'), 'touch buttons on a touch screen');
    await page.tap('[data-key=enter]');
    await page.waitForTimeout(300);
    const beforePlay = await passesOf(page);
    await waitFor(page, 'play after the touch Enter', async () => (await passesOf(page)) > beforePlay + 200, 15000);
    const heard = () => page.evaluate(() => window.notesHeard.filter((f) => f === 131).length);
    await page.tap('[data-key=fire]');
    await waitFor(page, 'the note of a touch shot', async () => (await heard()) >= 1, 3000);
    const setButton = (b, pressed) => page.evaluate(([b, pressed]) => {
      window.testPad.buttons[b] = { pressed, value: pressed ? 1 : 0 };
    }, [b, pressed]);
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
  fs.mkdirSync(workDir, { recursive: true });
  // The site as built, with the key script that the reloaded page replays.
  const root = path.join(workDir, 'site');
  fs.cpSync(siteDir, root, { recursive: true });
  const hallKeys = '# A game left alone until its fuel is gone; the run ends on the table.\nseed 3\nEnter\nwait 60000\n';
  fs.writeFileSync(path.join(root, 'hall.keys'), hallKeys);
  fs.writeFileSync(path.join(root, 'bad.keys'), 'Enter\nJump\n');

  const { server, url } = await startServer(root);
  const context = await chromium.launchPersistentContext(path.join(workDir, 'profile'), {
    executablePath: CHROMIUM,
    headless: true,
    acceptDownloads: true,
    viewport: { width: 960, height: 760 },
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Every note the page gives the browser's audio, by its frequency.
    await page.addInitScript(() => {
      window.notesHeard = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function() {
        const oscillator = create.call(this);
        const start = oscillator.start.bind(oscillator);
        oscillator.start = (...a) => { window.notesHeard.push(oscillator.frequency.value); return start(...a); };
        return oscillator;
      };
    });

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
    await shot(page, 'paused');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the game to go on', async () => changesOutsideBanner(b, await screenOf(page)) > 0, 5000);
    step('paused and resumed');

    // The game to its end: at the top of the ship's range, firing, until the
    // fuel is gone; then a name for the hall of fame.
    for (let i = 0; i < 25; ++i) await page.keyboard.press('ArrowUp');
    let shown = 0;
    await waitFor(page, 'the name entry', async () => {
      const screen = await screenOf(page);
      if (isHallOfFame(screen)) throw new Error('the game ended without a place in the hall of fame');
      if (isNameEntry(screen)) return true;
      await page.keyboard.press('Space');
      if (++shown === 30) await shot(page, 'play');
      return false;
    }, 40000);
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

    // Paces no game can keep: the page answers with its message at once
    // instead of standing still.
    for (const speed of ['1e16', '1e17', '1e20', '1e300']) {
      const asked = Date.now();
      await page.goto(url + '?speed=' + speed);
      await waitFor(page, `a message for ?speed=${speed}`, async () =>
        page.evaluate(() => document.getElementById('status').classList.contains('error')), 5000);
      const text = await page.textContent('#status');
      assert.match(text, new RegExp(`"${speed}" for \\?speed=.*from 1 to 1000000`), `the message for ?speed=${speed}`);
      assert.strictEqual(await passesOf(page), 0, `no game with ?speed=${speed}`);
      console.log(`  ?speed=${speed}: ${text} (${Date.now() - asked} ms)`);
    }
    step('paces no game can keep give a message at once');

    // ?nosound is the NOSOUND tail: shots fire without a note.
    await page.goto(url + '?nosound&seed=94&speed=5000');
    await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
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
    server.kill();
  }
}

main().then(() => console.log('web page test: passed'), (error) => {
  console.error('web page test: FAILED:', error.message);
  process.exit(1);
});
