// The page's figures, side by side in one run: the processor time of the
// browser (all its processes, from /proc) on an empty page, on the game's
// title, in a pause and in play with keys held, and running a DOS emulator in
// WebAssembly (js-dos from npm) with our own busy-polling mode-13h program as
// a yardstick; load to title with an empty cache; the site's gzipped size;
// key to picture in play. Everything is served from 127.0.0.1: a request to
// anywhere else fails the run.
//
//   node bench.js SITE_DIR ANCHOR_DIR WORK_DIR        (scripts/web-bench.sh runs it)
// Settings: BENCH_SECONDS (20), BENCH_PRESSES (40), BENCH_SHOTS (a folder for
// screenshots of each state).
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const [siteDir, anchorDir, workDir] = process.argv.slice(2);
const SECONDS = Number(process.env.BENCH_SECONDS || 20);
const PRESSES = Number(process.env.BENCH_PRESSES || 40);
const SHOTS = process.env.BENCH_SHOTS || '';
// BENCH_ONLY=title,play: the empty page and those states alone, for a quick
// look while trying something (no anchor, load or key figures); `floor` is a
// bare canvas put 60 times a second, floor-NAME its variant NAME
// (anchor/floor.js), `pads` an empty page listening for game pads.
// BENCH_ONLY=load: the load figures alone.
const ONLY = (process.env.BENCH_ONLY || '').split(',').filter(Boolean);
const TICKS = Number(childProcess.execSync('getconf CLK_TCK'));
const VIEWPORT = { width: 960, height: 756 };  // the picture 960x720 above the page's bar

// ---- What leaves the machine ---------------------------------------------
// Every address the browser asked for that is not 127.0.0.1.
const strayRequests = [];
function noteRequest(url) {
  if (/^(data|blob|about|chrome-error):/.test(url)) return;
  let host;
  try { host = new URL(url).hostname; } catch (e) { host = url; }
  if (host !== '127.0.0.1') strayRequests.push(url);
}
// The browser's proxy: whatever does not go to 127.0.0.1 straight (workers'
// and the network service's requests included) comes here and is refused,
// so nothing leaves the machine. What the pages asked for fails the run; the
// browser's own background requests (its updater) are refused and listed.
const refused = [];
function startGuard() {
  return new Promise((resolve) => {
    const guard = net.createServer((socket) => {
      socket.once('data', (chunk) => {
        refused.push(chunk.toString('latin1').split('\r\n')[0].replace(/\?.*? HTTP/, ' HTTP'));
        socket.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n');
      });
      socket.on('error', () => {});
    });
    guard.listen(0, '127.0.0.1', () => resolve(guard));
  });
}

// ---- The server ----------------------------------------------------------------
const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.woff': 'font/woff',
};
// Static files of ROOT; nothing is cached between browsers (each has its own
// profile), and within one the server says nothing about caching.
function startServer(root) {
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      let file = path.join(root, path.normalize(name));
      if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
      if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
      fs.readFile(file, (error, data) => {
        if (error) { response.writeHead(404).end(); return; }
        response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
        response.end(data);
      });
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ---- Processor time ----------------------------------------------------------------
// The process and every process below it.
function family(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (e) { /* gone meanwhile */ }
  }
  const all = [pid];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}

// utime + stime of each of the browser's processes, in clock ticks, by kind.
function browserTicks() {
  const result = {};
  for (const pid of family(process.pid)) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!/chrom/.test(command)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = (/--type=([a-z-]+)/.exec(command) || [null, 'browser'])[1];
      result[pid] = { kind, ticks: Number(fields[11]) + Number(fields[12]) };
    } catch (e) { /* gone meanwhile */ }
  }
  return result;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Counts the page's draws to canvases, and (for the key-to-picture figure)
// when the keys were pressed, taken by the game and shown. Runs in the page
// before its own scripts.
function pageProbe() {
  const probe = window.benchProbe = { puts: 0, draws: 0, pressed: [], taken: [], shown: [] };
  let inFrame = false;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    inFrame = true;
    try { callback(time); } finally { inFrame = false; }
  });
  // A picture drawn now is on the screen at the next paint: at the end of
  // this frame's callbacks when drawn in one, else after the next frame's.
  const drawn = () => {
    const waiting = probe.taken.filter((t) => t.shownAt === undefined && window.vordix.passes() > t.passes);
    if (waiting.length === 0) return;
    waiting.forEach((t) => { t.shownAt = null; });
    const show = () => waiting.forEach((t) => { t.shownAt = performance.now(); });
    if (inFrame) show(); else request(show);
  };
  // When the page put its first picture (the title's) on a canvas; said on
  // the console when asked for (benchTellPicture), so that the harness need
  // not look into the page while it loads.
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...a) {
    if (probe.firstPicture === undefined) {
      probe.firstPicture = performance.now();
      if (window.benchTellPicture) console.log('vordix-bench: first picture');
    }
    probe.puts++;
    put.apply(this, a);
    drawn();
  };

  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function(...a) { probe.draws++; draw.apply(this, a); drawn(); };
  window.addEventListener('keydown', (e) => { if (probe.recording) probe.pressed.push(e.timeStamp); }, true);
  // The game takes the page's input (keys pressed and let go) from its
  // queue one at a time; a press is what counts here.
  probe.watchKeys = () => {
    const web = window.Module && window.Module.vordixWeb;
    const input = web.input;
    const shift = input.shift;
    input.shift = function() {
      if (probe.recording && this.length > 0 && (this[0] & web.KEY_UP) === 0) {
        probe.taken.push({ at: performance.now(), passes: window.vordix.passes() });
      }
      return shift.call(this);
    };
  };
}

async function launch(guardPort) {
  return chromium.launch({
    executablePath: process.env.VORDIX_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
           `--proxy-server=http://127.0.0.1:${guardPort}`],
  });
}

async function newPage(browser) {
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.on('request', (r) => noteRequest(r.url()));
  page.on('crash', () => console.error('web-bench: the page crashed'));
  page.on('pageerror', (e) => console.error(`web-bench: the page's error: ${e.message}`));
  page.on('websocket', (w) => noteRequest(w.url()));
  page.on('worker', (w) => noteRequest(w.url()));
  await page.addInitScript(pageProbe);
  return page;
}

// A player holding keys: a direction held for a second (the keyboard
// repeats it 30 times a second), then the other, with Space pressed and
// released every 100 ms meanwhile.
function holdKeys(page) {
  let stop = false;
  const done = (async () => {
    for (let tick = 0; !stop; ++tick) {
      const direction = Math.floor(tick / 30) % 2 === 0 ? 'ArrowRight' : 'ArrowLeft';
      if (tick % 30 === 0) await page.keyboard.up(direction === 'ArrowRight' ? 'ArrowLeft' : 'ArrowRight');
      await page.keyboard.down(direction);
      if (tick % 3 === 0) await page.keyboard.press('Space');
      await sleep(33);
    }
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.up('ArrowRight');
  })();
  return async () => { stop = true; await done; };
}

const passesOf = (page) => page.evaluate(() => (window.vordix ? window.vordix.passes() : 0));

// One state in a browser of its own: reached by `reach`, then SECONDS measured.
async function measure(guardPort, name, reach) {
  const browser = await launch(guardPort);
  try {
    const page = await newPage(browser);
    const release = await reach(page);
    const before = browserTicks();
    const start = await page.evaluate(() => ({ passes: window.vordix ? window.vordix.passes() : 0,
                                              puts: window.benchProbe.puts, draws: window.benchProbe.draws }));
    const t0 = Date.now();
    await sleep(SECONDS * 1000);
    const after = browserTicks();
    const seconds = (Date.now() - t0) / 1000;
    const end = await page.evaluate(() => ({ passes: window.vordix ? window.vordix.passes() : 0,
                                            puts: window.benchProbe.puts, draws: window.benchProbe.draws }));
    if (release) await release();
    if (SHOTS) await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
    const byKind = {};
    let total = 0;
    for (const pid of Object.keys(after)) {
      const used = after[pid].ticks - (before[pid] ? before[pid].ticks : 0);
      byKind[after[pid].kind] = (byKind[after[pid].kind] || 0) + used;
      total += used;
    }
    const share = (t) => 100 * t / TICKS / seconds;
    return {
      name, cpu: share(total),
      parts: Object.entries(byKind).filter(([, t]) => t > 0).map(([k, t]) => `${k} ${share(t).toFixed(1)}`).join(', '),
      passes: (end.passes - start.passes) / seconds,
      puts: (end.puts - start.puts) / seconds,
      draws: (end.draws - start.draws) / seconds,
    };
  } finally {
    await browser.close();
  }
}

async function toTitle(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.vordix && window.vordix.passes() > 0, null, { timeout: 30000 });
}

async function toPlay(page, url) {
  await toTitle(page, url);
  await page.keyboard.press('Enter');
  // The legend, then play.
  const passes = await passesOf(page);
  await page.waitForFunction((p) => window.vordix.passes() > p + 500, passes, { timeout: 30000 });
}

// Load to title: each time in a browser of its own (an empty cache), from the
// start of the navigation to the first pass of the title as the harness
// sees it (its wait for it included); beside it, the title's first picture
// by the page's own clock.
async function loadTimes(guardPort, url) {
  const times = [];
  const pictures = [];  // the title's first picture, by the page's own clock
  for (let i = 0; i < 5; ++i) {
    const browser = await launch(guardPort);
    try {
      const page = await newPage(browser);
      await page.goto(url);
      await page.waitForFunction(() => window.vordix && window.vordix.passes() > 0, null,
                                 { timeout: 30000, polling: 'raf' });
      times.push(await page.evaluate(() => performance.now()));
      pictures.push(await page.evaluate(() => window.benchProbe.firstPicture));
    } finally {
      await browser.close();
    }
  }
  return { times, pictures };
}

// Load to title as a player opens the page in a browser that is already
// running: one browser, warmed by a first load that is not counted, then
// each load in a fresh context of its own (an empty cache, no storage),
// from the start of the navigation to the title's first picture on the
// canvas, as the page's own clock has it (the game counts its first pass
// right after that picture).
async function warmLoadTimes(guardPort, url) {
  const browser = await launch(guardPort);
  const times = [];
  try {
    for (let i = 0; i <= 5; ++i) {
      const context = await browser.newContext({ viewport: VIEWPORT });
      try {
        const page = await context.newPage();
        page.on('request', (r) => noteRequest(r.url()));
        page.on('pageerror', (e) => console.error(`web-bench: the page's error: ${e.message}`));
        await page.addInitScript(() => { window.benchTellPicture = true; });
        await page.addInitScript(pageProbe);
        // Nothing of the harness runs in the page until the picture is
        // there (Playwright's own script for waitForFunction would compete
        // with the game's start on the page's thread).
        const told = page.waitForEvent('console', { predicate: (m) => m.text() === 'vordix-bench: first picture',
                                                    timeout: 30000 });
        await page.goto(url);
        await told;
        const picture = await page.evaluate(() => window.benchProbe.firstPicture);
        if (i > 0) times.push(picture);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
  return times;
}

// Key to picture in play: presses of the arrows at random gaps, each from the
// press to the paint of the first picture drawn after a pass that followed
// the game's taking of the key.
async function keyToPicture(guardPort, url) {
  const browser = await launch(guardPort);
  try {
    const page = await newPage(browser);
    await toPlay(page, url);
    await page.evaluate(() => { window.benchProbe.watchKeys(); window.benchProbe.recording = true; });
    for (let i = 0; i < PRESSES; ++i) {
      await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowRight');
      await sleep(200 + Math.random() * 200);
    }
    await sleep(300);
    return await page.evaluate(() => {
      const p = window.benchProbe;
      // Each press is matched with the next key taken.
      const result = [];
      let k = 0;
      for (const pressedAt of p.pressed) {
        while (k < p.taken.length && p.taken[k].at < pressedAt) ++k;
        if (k < p.taken.length && typeof p.taken[k].shownAt === 'number') result.push(p.taken[k].shownAt - pressedAt);
        ++k;
      }
      return result;
    });
  } finally {
    await browser.close();
  }
}

function siteSize() {
  const rows = [];
  let total = 0;
  for (const name of fs.readdirSync(siteDir).sort()) {
    const file = path.join(siteDir, name);
    if (!fs.statSync(file).isFile()) continue;
    const gz = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    total += gz;
    rows.push(`${name} ${(gz / 1024).toFixed(1)}`);
  }
  return { total, rows };
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

function printLoads(cold, warm) {
  const list = (times) => `${times.map((t) => t.toFixed(0)).join(', ')} ms (median ${percentile(times, 0.5).toFixed(0)})`;
  console.log(`load to title, empty cache, 5 fresh browsers: ${list(cold.times)}`);
  console.log(`  the same loads to the title's first picture, by the page's own clock: ${list(cold.pictures)}`);
  console.log(`load to the title's first picture in a running browser, 5 fresh contexts (empty cache): ${list(warm)}`);
}

async function main() {
  const root = path.join(workDir, 'root');
  fs.mkdirSync(root, { recursive: true });
  fs.cpSync(siteDir, path.join(root, 'game'), { recursive: true });
  fs.cpSync(anchorDir, path.join(root, 'anchor'), { recursive: true });
  if (SHOTS) fs.mkdirSync(SHOTS, { recursive: true });
  const guard = await startGuard();
  const server = await startServer(root);
  const guardPort = guard.address().port;
  const base = `http://127.0.0.1:${server.address().port}`;
  const game = `${base}/game/`;
  try {
    if (ONLY.length > 0) {
      const reach = {
        title: async (page) => { await toTitle(page, game); await sleep(3000); },
        pause: async (page) => { await toPlay(page, game); await page.keyboard.press('p'); await sleep(3000); },
        play: async (page) => { await toPlay(page, game + '?nosound'); const r = holdKeys(page); await sleep(3000); return r; },
        floor: async (page) => { await page.goto(`${base}/anchor/floor.html`); await sleep(3000); },
        pads: async (page) => { await page.goto(`${base}/anchor/pads.html`); await sleep(3000); },
      };
      if (ONLY.length === 1 && ONLY[0] === 'load') {
        printLoads(await loadTimes(guardPort, game), await warmLoadTimes(guardPort, game));
        return;
      }
      const idle = await measure(guardPort, 'idle', async (page) => { await page.goto(`${base}/anchor/blank.html`); await sleep(3000); });
      console.log(`idle ${idle.cpu.toFixed(1)} %`);
      for (const name of ONLY) {
        // floor-NAME: the floor page's variant NAME (anchor/floor.js).
        const variant = /^floor-(.+)$/.exec(name);
        const s = await measure(guardPort, name, variant
          ? async (page) => { await page.goto(`${base}/anchor/floor.html?variant=${variant[1]}`); await sleep(3000); }
          : reach[name]);
        console.log(`${name} ${s.cpu.toFixed(1)} % (above idle ${(s.cpu - idle.cpu).toFixed(1)}), passes/s ${s.passes.toFixed(0)}, ` +
                    `presents/s ${s.puts.toFixed(1)}: ${s.parts}`);
      }
      return;
    }
    const states = [];
    states.push(await measure(guardPort, 'idle', async (page) => { await page.goto(`${base}/anchor/blank.html`); await sleep(3000); }));
    states.push(await measure(guardPort, 'title', async (page) => { await toTitle(page, game); await sleep(3000); }));
    states.push(await measure(guardPort, 'pause', async (page) => {
      await toPlay(page, game);
      await page.keyboard.press('p');
      await sleep(3000);
    }));
    states.push(await measure(guardPort, 'play', async (page) => {
      await toPlay(page, game + '?nosound');
      const release = holdKeys(page);
      await sleep(3000);
      return release;
    }));
    states.push(await measure(guardPort, 'floor', async (page) => { await page.goto(`${base}/anchor/floor.html`); await sleep(3000); }));
    states.push(await measure(guardPort, 'anchor', async (page) => {
      await page.goto(`${base}/anchor/`);
      // The emulator loads, starts DOS and the program.
      await page.waitForFunction(() => window.anchorStarted === true, null, { timeout: 60000 });
      await sleep(6000);
      await page.mouse.click(480, 360);
      const release = holdKeys(page);
      await sleep(2000);
      return release;
    }));
    const loads = await loadTimes(guardPort, game);
    const warmLoads = await warmLoadTimes(guardPort, game);
    const latency = await keyToPicture(guardPort, game + '?nosound');
    const size = siteSize();

    const idle = states[0].cpu;
    const row = (s, what) => `| ${what} | ${s.cpu.toFixed(1)} % | ${s.name === 'idle' ? '–' : (s.cpu - idle).toFixed(1) + ' %'} | ` +
      (s.name === 'idle' || s.name === 'anchor' || s.name === 'floor' ? '–' : `${s.passes.toFixed(0)} | ${s.puts.toFixed(1)}`) + ` | ${s.parts} |`;
    console.log(`\nThe page in headless Chromium without a GPU, the picture 960x720, ${SECONDS} s a state, ` +
                `CPU of all the browser's processes (% of one core; load average before: ${require('os').loadavg()[0].toFixed(2)}):\n`);
    console.log('| state | browser CPU | above an idle browser | passes/s | presents/s | by process |');
    console.log('|---|---|---|---|---|---|');
    console.log(row(states[0], 'idle browser (empty page)'));
    console.log(row(states[1], 'title'));
    console.log(row(states[2], 'pause'));
    console.log(row(states[3], 'play, keys held, ?nosound'));
    console.log(row(states[4], 'floor: a bare 320x200 canvas put 60 times a second, scaled as the game\'s (anchor/floor.html)'));
    console.log(row(states[5], 'anchor: DOS emulator in WebAssembly (js-dos), busy-polling mode-13h program, keys held'));
    console.log(`\nplay above an idle browser against the anchor above it: ${((states[3].cpu - idle) / (states[5].cpu - idle)).toFixed(2)}x`);
    printLoads(loads, warmLoads);
    if (latency.length > 0) {
      console.log(`key to picture in play, ${latency.length} of ${PRESSES} presses: median ${percentile(latency, 0.5).toFixed(1)} ms, ` +
                  `p90 ${percentile(latency, 0.9).toFixed(1)} ms, most ${Math.max(...latency).toFixed(1)} ms (a frame is 16.7 ms)`);
    } else {
      console.log('key to picture: no press was matched with a picture');
    }
    console.log(`site, gzip -9: ${(size.total / 1024).toFixed(1)} KB (${size.rows.join(', ')})`);
  } finally {
    server.close();
    guard.close();
  }
  if (refused.length > 0) {
    console.log(`refused at the browser's proxy (nothing left the machine): ${[...new Set(refused)].join('; ')}`);
  }
  if (strayRequests.length > 0) {
    console.error(`FAIL: requests that would have left 127.0.0.1:\n  ${[...new Set(strayRequests)].join('\n  ')}`);
    process.exit(1);
  }
  console.log('every request of the pages went to 127.0.0.1');
}

main().catch((e) => { console.error(e); process.exit(1); });
