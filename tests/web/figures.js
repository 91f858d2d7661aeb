// The web page's figures: the time from the start of the page's load to the
// title screen, and the processor time of the browser (all its processes)
// over 20 s on the title screen and in play, at the default speed, in the
// system's Chromium, headless, without a GPU.
//
//   node figures.js SITE_DIR WORK_DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const kit = require('./kit');

const [siteDir, workDir] = process.argv.slice(2);
const TICKS = Number(childProcess.execSync('getconf CLK_TCK'));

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

// utime + stime of each process, in clock ticks, with its kind.
function cpuTicks(pids) {
  const result = {};
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const kind = (/--type=([a-z-]+)/.exec(command) || [null, 'browser'])[1];
      result[pid] = { kind, ticks: Number(fields[11]) + Number(fields[12]) };
    } catch (e) { /* gone meanwhile */ }
  }
  return result;
}

async function measure(browser, url, name, settle) {
  const page = await browser.newPage({ viewport: { width: 960, height: 760 } });
  await page.goto(url);
  await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 30000 });
  await page.waitForTimeout(settle * 1000);
  // The browser is a child of this program.
  const pids = family(process.pid).filter((pid) => {
    try { return /chrom/.test(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8')); } catch (e) { return false; }
  });
  const before = cpuTicks(pids);
  const passesBefore = await page.evaluate(() => window.vordix.passes());
  await page.waitForTimeout(20000);
  const after = cpuTicks(pids);
  const passes = (await page.evaluate(() => window.vordix.passes())) - passesBefore;
  const byKind = {};
  let total = 0;
  for (const pid of Object.keys(after)) {
    if (!before[pid]) continue;
    const used = after[pid].ticks - before[pid].ticks;
    byKind[after[pid].kind] = (byKind[after[pid].kind] || 0) + used;
    total += used;
  }
  const share = (t) => (100 * t / TICKS / 20).toFixed(1) + '%';
  const parts = Object.entries(byKind).map(([k, t]) => `${k} ${share(t)}`).join(', ');
  console.log(`${name.padEnd(6)} ${share(total)} of one core in all (${parts}); ${(passes / 20).toFixed(0)} passes a second`);
  await page.close();
}

async function main() {
  let play = 'seed 5\nEnter\n';
  for (let i = 0; i < 400; ++i) play += 'wait 40\nRight\nwait 40\nSpace\nwait 40\nLeft\nwait 40\nSpace\n';
  const root = kit.copySite(siteDir, workDir, { 'title.keys': 'wait 200000\n', 'play.keys': play });
  const server = await kit.startServer(root);
  const { url } = server;
  const browser = await kit.launchBrowser();
  try {
    // Load to title, five times over, each in a fresh context (an empty
    // cache of its own). Then, read from the page's timeline once the
    // title is up (so as not to slow it), when its steps were done.
    const times = [];
    const steps = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 30000, polling: 'raf' });
      times.push(await page.evaluate(() => performance.now()));
      steps.push(await page.evaluate(() => {
        const navigation = performance.getEntriesByType('navigation')[0];
        const files = performance.getEntriesByType('resource');
        const paint = performance.getEntriesByName('first-paint')[0];
        return { page: navigation.responseEnd, files: Math.max(...files.map((f) => f.responseEnd)),
                 wasm: Math.max(...files.filter((f) => /\.wasm$/.test(f.name)).map((f) => f.responseEnd)),
                 paint: paint ? paint.startTime : NaN, scripts: navigation.domContentLoadedEventEnd,
                 loaded: navigation.loadEventEnd };
      }));
      await context.close();
    }
    console.log(`load to title: ${times.map((t) => t.toFixed(0)).join(', ')} ms (each with an empty cache)`);
    const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)].toFixed(0);
    const step = (name) => median(steps.map((s) => s[name]));
    console.log(`  by step (median ms from the start): page ${step('page')}, its files all in ${step('files')} ` +
                `(the wasm ${step('wasm')}), first paint ${step('paint')}, its scripts run ${step('scripts')}, ` +
                `loaded ${step('loaded')}, title ${median(times)}`);
    await measure(browser, url + '?keys=title.keys', 'title', 2);
    await measure(browser, url + '?keys=play.keys', 'play', 6);
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
