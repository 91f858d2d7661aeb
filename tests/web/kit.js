// The kit of every test of the web page: a local web server for the site, the
// system's Chromium (never a downloaded browser) launched headless with the
// same flags everywhere, the native game as the reference, and the helpers
// that set up and read a page. A test is tests/web/<what>_test.js; ctest runs
// it through page_test.sh as
//
//   node <what>_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
//
// and it reads those with testArguments() and ends with runTest(main).
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.VORDIX_CHROMIUM || '/usr/bin/chromium';
// No sandbox (tests may run as root), no GPU, and nothing that talks to the
// network on its own; `headless: true` adds --headless, and playwright gives
// each browser a fresh --user-data-dir unless a profile is named.
const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                        '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const GAME_FILES = ['vordix1.dat', 'vordix2.dat', 'highscor.dat'];

// ---- The test's own arguments and end ------------------------------------------

function testArguments() {
  const [siteDir, vordix, dataDir, workDir, shotsDir] = process.argv.slice(2);
  fs.mkdirSync(workDir, { recursive: true });
  return { siteDir, vordix, dataDir, workDir, shotsDir: shotsDir || '' };
}

// Runs the test's main; a failure ends the program with status 1.
function runTest(name, main) {
  main().then(() => console.log(`${name}: passed`), (error) => {
    console.error(`${name}: FAILED:`, error && error.stack ? error.stack : error);
    process.exit(1);
  });
}

function step(text) {
  console.log(`[${(process.uptime()).toFixed(1)} s] ${text}`);
}

// ---- The web server --------------------------------------------------------------

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
  '.keys': 'text/plain; charset=utf-8', '.webmanifest': 'application/manifest+json',
};

// Copies the built site to WORK_DIR/site with extra files ({name: text}) and
// returns the copy's folder.
function copySite(siteDir, workDir, extraFiles = {}) {
  const root = path.join(workDir, 'site');
  fs.cpSync(siteDir, root, { recursive: true });
  for (const [name, text] of Object.entries(extraFiles)) fs.writeFileSync(path.join(root, name), text);
  return root;
}

// A static server for ROOT on 127.0.0.1 at a free port. `handle(request,
// response)`, when given, sees each request first and returns true when it
// has answered it (a slow, failing or odd answer a test needs). Resolves to
// { url, requests, close() }; `requests` lists the paths asked for.
function startServer(root, { handle, headers = {} } = {}) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const address = new URL(request.url, 'http://127.0.0.1');
    requests.push(address.pathname);
    if (handle && handle(request, response)) return;
    let name = decodeURIComponent(address.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
        return;
      }
      const modified = stat.mtime.toUTCString();
      const since = request.headers['if-modified-since'];
      if (since && Date.parse(since) >= Math.floor(stat.mtimeMs / 1000) * 1000) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': CONTENT_TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size, 'Last-Modified': modified, ...headers,
      });
      fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      resolve({ url, requests, close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }) });
    });
  });
}

// ---- The browser -----------------------------------------------------------------

// A browser with a fresh profile of its own (playwright gives it a new
// --user-data-dir); each newContext() of it starts with an empty store.
function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
}

// A browser whose profile is the fresh folder PROFILE_DIR (kept across
// reloads and pages, as a player's is); options as newContext's.
function launchPersistent(profileDir, options = {}) {
  return chromium.launchPersistentContext(profileDir, { executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS,
                                                        ...options });
}

// ---- Set-up of a page (call before the page loads) -------------------------------

// Every note the page gives the browser's audio, by its frequency, in
// window.notesHeard.
function recordNotes(page) {
  return page.addInitScript(() => {
    window.notesHeard = [];
    const create = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function() {
      const oscillator = create.call(this);
      const start = oscillator.start.bind(oscillator);
      oscillator.start = (...a) => { window.notesHeard.push(oscillator.frequency.value); return start(...a); };
      return oscillator;
    };
  });
}
const notesHeard = (page) => page.evaluate(() => window.notesHeard);

// One game pad with the standard layout in window.testPad; setPadButton()
// presses and releases its buttons.
function installTestPad(page) {
  return page.addInitScript(() => {
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                       buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    navigator.getGamepads = () => [window.testPad];
  });
}
function setPadButton(page, button, pressed) {
  return page.evaluate(([b, down]) => { window.testPad.buttons[b] = { pressed: down, value: down ? 1 : 0 }; },
                       [button, pressed]);
}

// Script errors of the page, gathered in the returned list.
function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return errors;
}

// A new page of CONTEXT whose script errors gather in page.errors.
async function pageWithErrors(context) {
  const page = await context.newPage();
  page.errors = collectErrors(page);
  return page;
}

// A page in a new context of BROWSER (a store of its own) with the window
// VIEWPORT ({ width, height }); `touch` makes it a phone's or a tablet's
// touch screen; other newContext options go with it. Script errors gather in
// page.errors; page.context().close() ends it.
async function newPage(browser, viewport, { touch = false, ...options } = {}) {
  const context = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch, deviceScaleFactor: 1,
                                             ...options });
  return pageWithErrors(context);
}

// ---- Reading a page --------------------------------------------------------------

// The page's message line: its text, and whether it says something is wrong.
const statusOf = (page) => page.evaluate(() => {
  const line = document.getElementById('status');
  return { text: line.textContent, error: line.classList.contains('error') };
});

const screenOf = (page) => page.evaluate(() => Array.from(window.vordix.screen()));
// The name entry on the screen, told by its pixels.
function isNameEntry(screen) {
  // A cleared screen with the box of the name entry (colour 15) on text row 8.
  for (let i = 0; i < 56 * 320; ++i) if (screen[i] !== 0) return false;
  for (let i = 56 * 320; i < 64 * 320; ++i) if (screen[i] === 15) return true;
  return false;
}
// The hall of fame on the screen, told by its pixels: "Hall Of Fame.." in
// colour 12 on text row 1, names and scores in 14 below.
function isHallOfFame(screen) {
  let title = false;
  for (let i = 0; i < 8 * 320 && !title; ++i) title = screen[i] === 12;
  let rows = false;
  for (let i = 16 * 320; i < 24 * 320 && !rows; ++i) rows = screen[i] === 14;
  return title && rows;
}
const passesOf = (page) => page.evaluate(() => window.vordix.passes());
const gameStarted = (page, timeout = 20000) =>
  page.waitForFunction(() => window.vordix && window.vordix.passes() > 0, null, { timeout });

// The table the page keeps, straight from the browser's storage: its bytes
// as an array of numbers, or null when none is kept.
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

// shooter(SHOTS_DIR): shot(page, name) saves web-NAME.png there (nothing when
// no folder was given).
function shooter(shotsDir) {
  return async (page, name) => {
    if (shotsDir) await page.screenshot({ path: path.join(shotsDir, `web-${name}.png`) });
  };
}

// Polls TEST every 50 ms until it is true; after TIMEOUT_MS a screenshot
// ("failure") and an error that names WHAT.
async function waitFor(page, what, test, timeoutMs, shot) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) {
      if (shot) await shot(page, 'failure');
      throw new Error(`timed out waiting for ${what}`);
    }
    await page.waitForTimeout(50);
  }
}

function sameScreen(actual, expected, what) {
  let differ = 0;
  for (let i = 0; i < 64000; ++i) if (actual[i] !== expected[i]) ++differ;
  assert.strictEqual(differ, 0, `${what}: ${differ} pixels differ from the native game's`);
}

// ---- The native game -------------------------------------------------------------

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

// Runs the native game headless on a key script in WORK_DIR/native-NAME, a
// folder of its own holding the game's files (and `table` as highscor.dat
// when given); its last screen, palette and table.
function runNative({ vordix, dataDir, workDir }, name, keysText, table) {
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

module.exports = {
  CHROMIUM, CHROMIUM_FLAGS, GAME_FILES,
  testArguments, runTest, step,
  copySite, startServer,
  launchBrowser, launchPersistent,
  recordNotes, notesHeard, installTestPad, setPadButton, collectErrors, pageWithErrors, newPage,
  screenOf, isNameEntry, isHallOfFame, passesOf, gameStarted, statusOf, keptTable, shooter, waitFor, sameScreen,
  readScreenPng, runNative,
};
