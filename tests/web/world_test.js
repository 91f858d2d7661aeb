// The world table as a player meets it, against the real service
// (vordix-server on SQLite, started here on a free port) with the site served
// beside it on one origin, as nginx serves both:
//
// - the page: "World game" for the all-time board, a game played with the
//   keyboard to its end, "Zoë" typed with an accented letter; the answer in
//   words, and the row on the page's board marked as this player's;
// - "Watch" of that row: the run replays in the page (pause, 4x, no keys
//   taken from the player) to the same last screen as the native replay of
//   the table's recording (--keys FILE --blank-table);
// - the window: --world daily under a virtual display, the same name, the
//   same words, the row on the daily board;
// - the service cut off: the run is kept in the browser and sent on the next
//   visit; a token that cannot be had leaves an ordinary game;
// - bad addresses (?world=, ?replay=) and names that look like HTML.
//
//   node world_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const kit = require('./kit');

const args = kit.testArguments();
const { step, isNameEntry, isHallOfFame } = kit;
const shot = kit.shooter(args.shotsDir);
const waitFor = (page, what, test, timeoutMs) => kit.waitFor(page, what, test, timeoutMs, shot);
const NAME = 'Zoë';
const ANSWER = /^On the all-time board at rank \d+ with \d+ points\.$/;

// ---- The service and the site ---------------------------------------------------

function startService() {
  const server = path.join(path.dirname(args.vordix), 'vordix-server');
  if (!fs.existsSync(server)) {
    console.log(`no vordix-server beside ${args.vordix}: skipped`);
    process.exit(77);
  }
  const data = path.join(args.workDir, 'service');
  fs.mkdirSync(data);
  const child = childProcess.spawn(server, ['--data', data, '--port', '0', '--game', args.vordix,
                                            '--pictures', args.dataDir, '--posts-per-minute', '0'],
                                   { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  child.stderr.on('data', (d) => { said += d; });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the service did not start: ' + said)), 20000);
    child.on('exit', (code) => reject(new Error(`the service ended with ${code}: ${said}`)));
    child.stdout.on('data', (d) => {
      said += d;
      const found = /listening on (http:\/\/[^/\s]+)\//.exec(said);
      if (found) {
        clearTimeout(timer);
        resolve({ url: found[1], stop: () => child.kill('SIGTERM'), child });
      }
    });
  });
}

// The site's server hands /api/ to the service, as nginx does; `cut` set
// answers every POST to /api/v1/runs as a lost connection would.
function proxyTo(serviceUrl, state) {
  const target = new URL(serviceUrl);
  return (request, response) => {
    if (!request.url.startsWith('/api/')) return false;
    if (state.cut && request.method === 'POST' && request.url.startsWith('/api/v1/runs')) {
      request.socket.destroy();
      return true;
    }
    const forward = http.request({ host: target.hostname, port: target.port, path: request.url,
                                   method: request.method, headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    forward.on('error', () => { response.writeHead(502); response.end(); });
    request.pipe(forward);
    return true;
  };
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (d) => { body += d; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    }).on('error', reject);
  });
}

// ---- The game's screens ----------------------------------------------------------

// Types one character the US keyboard of the test has no key for.
async function typeCharacter(page, character) {
  const input = await page.context().newCDPSession(page);
  for (const type of ['keyDown', 'keyUp']) {
    await input.send('Input.dispatchKeyEvent', { type, key: character, text: type === 'keyDown' ? character : undefined });
  }
  await input.detach();
}

const answerText = (page) => page.evaluate(() => {
  const line = document.getElementById('world-answer');
  return line && !line.hidden ? line.textContent : '';
});

// ---- The parts -------------------------------------------------------------------

// A world game played in the page with the keyboard; returns the run's id.
async function playInThePage(browser, url) {
  const page = await kit.newPage(browser, { width: 1280, height: 800 });
  await page.goto(url);
  await page.click('#world-game');
  await page.waitForURL(/\?world=daily/);
  // The all-time board, from the panel's button.
  await page.click('#world-table');
  await page.click('#world .tabs button[data-board="open"]');
  await page.click('#world .play');
  await page.waitForURL(/\?world=open/);
  // Faster than a person plays, the same game.
  await page.goto(page.url() + '&speed=5000&nosound');
  await kit.gameStarted(page);
  assert.match(await page.textContent('#status'), /World game for the all-time board/);
  await page.keyboard.press('Enter');
  for (let i = 0; i < 25; ++i) await page.keyboard.press('ArrowUp');
  await waitFor(page, 'the name entry', async () => {
    const screen = await kit.screenOf(page);
    if (isNameEntry(screen)) return true;
    await page.keyboard.press('Space');
    return false;
  }, 150000);
  await page.waitForTimeout(200);
  await page.keyboard.type('Zo');
  await typeCharacter(page, 'ë');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the hall of fame', async () => isHallOfFame(await kit.screenOf(page)), 5000);
  await page.keyboard.press('Enter');  // leaves the table: the run is sent
  await waitFor(page, 'the answer', async () => ANSWER.test(await answerText(page)), 40000);
  const answer = await answerText(page);
  step(`the page's answer: ${answer}`);
  await waitFor(page, 'the row on the board', async () => (await page.$$('#world-board tr.mine')).length > 0, 10000);
  const row = await page.$eval('#world-board tr.just', (tr) => ({
    name: tr.querySelector('td.name').firstChild.textContent,
    you: tr.querySelector('.you') !== null,
    watch: tr.querySelector('td.watch a').getAttribute('href'),
    points: tr.querySelector('td.points').textContent,
  }));
  assert.strictEqual(row.name, NAME, 'the name on the board');
  assert.ok(row.you, 'the row is marked as this player\'s');
  assert.ok(answer.includes(`with ${row.points} points`), 'the answer names the points on the board');
  await shot(page, 'world-answer');
  await shot(page, 'world-board-desktop');
  assert.deepStrictEqual(page.errors, [], 'script errors');
  await page.context().close();
  return new URLSearchParams(row.watch.slice(1)).get('replay');
}

// The run replayed natively from the table's recording; its last screen.
async function nativeReplay(serviceUrl, run) {
  const recording = await getJson(`${serviceUrl}/api/v1/runs/${run}/recording`);
  assert.strictEqual(recording.status, 200, 'the recording is there');
  const folder = path.join(args.workDir, 'native-' + run);
  fs.mkdirSync(folder);
  for (const file of ['vordix1.dat', 'vordix2.dat']) fs.copyFileSync(path.join(args.dataDir, file), path.join(folder, file));
  fs.writeFileSync(path.join(folder, 'run.keys'), recording.body);
  const replay = childProcess.spawnSync(args.vordix, ['--headless', '--keys', 'run.keys', '--blank-table',
                                                      '--screenshot', 'screen.png'], { cwd: folder, encoding: 'utf8' });
  assert.strictEqual(replay.status, 0, replay.stderr);
  assert.ok(!fs.existsSync(path.join(folder, 'highscor.dat')), 'the native replay leaves no table behind');
  return kit.readScreenPng(path.join(folder, 'screen.png')).screen;
}

async function watch(browser, url, run, expected) {
  const page = await kit.newPage(browser, { width: 1280, height: 800 });
  await page.goto(`${url}?replay=${run}&speed=500&nosound`);
  await kit.gameStarted(page);
  assert.match(await page.textContent('#watch .who'), new RegExp(NAME));
  // No key of the player's reaches the game: Esc does not end it.
  await page.keyboard.press('Escape');
  await page.keyboard.press('Enter');
  // Pause holds it.
  await page.click('#watch .pause');
  const held = await kit.passesOf(page);
  await page.waitForTimeout(400);
  assert.strictEqual(await kit.passesOf(page), held, 'no pass runs while paused');
  await shot(page, 'world-watch');
  await page.click('#watch .pause');
  // 4x runs the game's clock four times as fast (at a pace of 500 passes a
  // second, so that 2000 a second is within reach of a busy machine).
  // Measured in play, after the legend (whose wait has no passes).
  await waitFor(page, 'play', async () => (await kit.passesOf(page)) > held + 500, 20000);
  const rate = async () => {
    const before = await kit.passesOf(page);
    await page.waitForTimeout(1500);
    return (await kit.passesOf(page)) - before;
  };
  const normal = await rate();
  await page.click('#watch .rate[data-rate="4"]');
  const faster = await rate();
  step(`passes a second when watched: ${normal} at 1x, ${faster} at 4x`);
  assert.ok(faster > normal * 1.8, `4x is faster (${normal} at 1x, ${faster} at 4x)`);
  assert.strictEqual(await page.evaluate(() => window.vordix.ended), false, 'Esc did not end the watched run');
  // A busy machine runs the watched game's passes slower than its pace.
  await waitFor(page, 'the end of the run', () => page.evaluate(() => window.vordix.ended), 240000);
  kit.sameScreen(await kit.screenOf(page), expected, 'the watched run\'s last screen');
  assert.match(await page.textContent('#ended-text'), /The run is over/);
  await shot(page, 'world-watch-over');
  assert.deepStrictEqual(page.errors, [], 'script errors');
  await page.context().close();
}

// The window: --world daily with the keys of a player from a script, under a
// virtual display.
function playInTheWindow(serviceUrl) {
  const folder = path.join(args.workDir, 'window');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'game.keys'), `Enter\nUp 25\nSpace 3000\nwait 60000\ntype ${NAME}\nEnter\nEnter\n`);
  const run = childProcess.spawnSync('bash', [path.join(__dirname, 'world_window.sh'), args.vordix, args.dataDir,
                                              serviceUrl, folder], { encoding: 'utf8', timeout: 180000 });
  if (run.status === 77) {
    step('no virtual display: the window is not tried');
    return null;
  }
  assert.strictEqual(run.status, 0, `the window: ${run.stdout}${run.stderr}`);
  const words = run.stdout.trim().split('\n').pop();
  assert.match(words, /^On the board of \d{4}-\d\d-\d\d at rank \d+ with \d+ points\.$/, 'the window\'s answer');
  if (args.shotsDir) fs.copyFileSync(path.join(folder, 'answer.png'), path.join(args.shotsDir, 'window-world-answer.png'));
  step(`the window's answer: ${words}`);
  return words;
}

async function phoneBoard(browser, url) {
  const page = await kit.newPage(browser, { width: 390, height: 844 }, { touch: true });
  await page.goto(url + '?nosound');
  await kit.gameStarted(page);
  await page.tap('#world-table');
  await waitFor(page, 'the daily board', async () => (await page.$$('#world-board tbody tr')).length > 0, 10000);
  const names = await page.$$eval('#world-board tbody td.name', (cells) => cells.map((c) => c.firstChild.textContent));
  assert.ok(names.includes(NAME), `the window's run is on the daily board: ${names}`);
  const fits = await page.evaluate(() => document.getElementById('world').scrollWidth <= window.innerWidth);
  assert.ok(fits, 'the board fits the phone\'s width');
  await shot(page, 'world-board-phone');
  await page.context().close();
}

// The service out of reach: the run is kept, then sent on the next visit.
async function keptForLater(browser, url, state) {
  const page = await kit.newPage(browser, { width: 1280, height: 720 });
  state.cut = true;
  await page.goto(`${url}?world=open&keys=bot.keys&speed=100000&nosound`);
  await waitFor(page, 'the kept run', async () => /kept in this browser and will be sent/.test(await answerText(page)),
                60000);
  step(`cut off: ${await answerText(page)}`);
  await shot(page, 'world-kept');
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('vordix-world-kept')));
  assert.strictEqual(kept.length, 1, 'one run kept');
  assert.strictEqual(kept[0].name, 'Bot');
  state.cut = false;
  await page.goto(url + '?nosound');
  await waitFor(page, 'the kept run sent', async () => {
    const text = await answerText(page);
    if (/refused|error/.test(text)) throw new Error(`the kept run: ${text}`);
    return /kept in this browser was sent\. On the all-time board/.test(text);
  }, 40000).catch(async (error) => {
    throw new Error(`${error.message}; the page says: ${await answerText(page)} / ${await page.textContent('#status')}`);
  });
  step(`the next visit: ${await answerText(page)}`);
  assert.strictEqual(await page.evaluate(() => localStorage.getItem('vordix-world-kept')), '[]', 'nothing kept');
  await waitFor(page, 'the sent run on the board', async () => (await page.$$eval('#world-board tr.mine td.name',
      (cells) => cells.map((c) => c.firstChild.textContent))).includes('Bot'), 10000);
  assert.deepStrictEqual(page.errors, [], 'script errors');
  await page.context().close();
}

// Addresses and answers from outside.
async function badInputs(browser, url) {
  const page = await kit.newPage(browser, { width: 1280, height: 720 });
  const cases = [
    ['?world=weekly', /\?world= takes daily or open/],
    ['?replay=../../etc', /names a run of the world table/],
    ['?replay=nosuchrun', /cannot be watched: there is no such run/],
  ];
  for (const [query, said] of cases) {
    await page.goto(url + query);
    await waitFor(page, `the message for ${query}`, async () => said.test(await page.textContent('#status')), 10000);
    await page.waitForTimeout(300);
    assert.strictEqual(await kit.passesOf(page), 0, `${query}: the game does not start`);
  }
  // No token: an ordinary game, and the page says why.
  await page.route('**/api/v1/tokens', (route) => route.abort('connectionrefused'));
  await page.goto(url + '?world=daily&nosound');
  await kit.gameStarted(page);
  await waitFor(page, 'the unreachable table', async () =>
    /^The world table cannot be reached: .* This game is an ordinary one/.test(await page.textContent('#status')), 10000);
  await page.unroute('**/api/v1/tokens');
  // Names from the table are shown as text, never as markup.
  const trick = '<img src=x onerror="window.hacked=1">';
  await page.route('**/api/v1/boards/**', (route) => route.fulfill({
    contentType: 'application/json',
    body: JSON.stringify({ board: 'daily', day: '2026-12-17', season: 1,
                           entries: [{ rank: 1, run: 'abc', name: trick, points: 5, level: 1, date: '2026-12-17T00:00:00Z' }] }),
  }));
  await page.click('#world-table');
  await waitFor(page, 'the board', async () => (await page.$$('#world-board tbody tr')).length === 1, 5000);
  assert.strictEqual(await page.$eval('#world-board td.name', (c) => c.textContent), trick);
  assert.strictEqual(await page.$$eval('#world img', (images) => images.length), 0, 'no element made from a name');
  assert.strictEqual(await page.evaluate(() => window.hacked), undefined);
  await page.context().close();
}

async function main() {
  const service = await startService();
  step(`the service on ${service.url}`);
  const state = { cut: false };
  const root = kit.copySite(args.siteDir, args.workDir, { 'bot.keys': 'Enter\nwait 60000\ntype Bot\nEnter\nEnter\n' });
  const site = await kit.startServer(root, { handle: proxyTo(service.url, state) });
  const browser = await kit.launchBrowser();
  try {
    const only = process.env.WORLD_TEST_ONLY;
    if (only === 'kept') return await keptForLater(browser, site.url, state);
    if (only === 'bad') return await badInputs(browser, site.url);
    const run = await playInThePage(browser, site.url);
    step(`"${NAME}" is on the page's board (run ${run})`);
    await watch(browser, site.url, run, await nativeReplay(service.url, run));
    step('the watched run ends on the native replay\'s screen');
    if (playInTheWindow(service.url)) await phoneBoard(browser, site.url);
    await keptForLater(browser, site.url, state);
    await badInputs(browser, site.url);
  } finally {
    await browser.close();
    await site.close();
    service.stop();
  }
}

kit.runTest('world', main);
