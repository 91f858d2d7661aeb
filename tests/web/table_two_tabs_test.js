// Two tabs of the site end their games into one high-score table: tab B
// starts a game and pauses; tab A plays a whole game into the table; B then
// ends its game. Both names must be in the table the browser keeps, with the
// browser's locks across tabs and, in a second round, without them (where
// the storage's own transaction keeps the tabs apart).
//
//   node table_two_tabs_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const kit = require('./kit');
const store = require('./stored_table');

const { siteDir, workDir, shotsDir } = kit.testArguments();
const shot = kit.shooter(shotsDir);

// A table every game enters (every score is at least 0).
const LOW_TABLE = store.tableText(Array.from({ length: 10 }, () => ['Nobody', 0]));
// Tab A's game, replayed: left alone until its fuel is gone, then a name.
const A_KEYS = 'seed 3\nEnter\nwait 60000\ntype Vega\nEnter\nwait 100\n';

async function round(browser, url, withLocks) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  try {
    if (!withLocks) {
      await context.addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', { value: undefined }));
    }
    const setup = await kit.pageWithErrors(context);
    await setup.goto(url + 'blank.html');
    await store.storeValue(setup, 'highscor.dat', { bytes: LOW_TABLE });
    await setup.close();

    // Tab B: a person starts a game and pauses it.
    const b = await kit.pageWithErrors(context);
    await b.goto(url + '?seed=5&speed=20000');
    await b.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
    assert.strictEqual(await b.evaluate(() => !!navigator.locks), withLocks, 'Web Locks as the round needs');
    await b.keyboard.press('Enter');
    const started = await kit.passesOf(b);
    await kit.waitFor(b, 'play in tab B', async () => (await kit.passesOf(b)) > started + 200, 15000, shot);
    await b.keyboard.press('p');

    // Tab A: a whole game into the table.
    const a = await kit.pageWithErrors(context);
    await a.goto(url + '?keys=a.keys&speed=100000');
    await kit.waitFor(a, 'the end of tab A\'s game', () => a.evaluate(() => window.vordix.ended), 30000, shot);
    await kit.waitFor(a, 'Vega in the kept table', async () => (await store.keptNames(a)).includes('Vega'), 5000, shot);
    assert.match((await kit.statusOf(a)).text, /High scores saved/);

    // Tab B goes on to the end of its game and a name.
    await b.bringToFront();
    await b.keyboard.press('Enter');
    await kit.waitFor(b, 'the name entry in tab B', async () => kit.isNameEntry(await kit.screenOf(b)), 30000, shot);
    await b.waitForTimeout(200);
    await b.keyboard.type('Lyra');
    await b.keyboard.press('Enter');
    await kit.waitFor(b, 'Lyra in the kept table', async () => (await store.keptNames(b)).includes('Lyra'), 5000, shot);
    const names = await store.keptNames(b);
    assert.ok(names.includes('Vega') && names.includes('Lyra'), `both names kept: ${JSON.stringify(names)}`);
    assert.match((await kit.statusOf(b)).text, /High scores saved/);
    // Tab B's hall of fame shows both, as the game read the table afresh.
    await shot(b, `two-tabs-${withLocks ? 'locks' : 'no-locks'}`);
    assert.deepStrictEqual([...a.errors, ...b.errors], [], 'no script errors');
    kit.step(`two tabs, ${withLocks ? 'with' : 'without'} Web Locks: ${JSON.stringify(names.slice(0, 3))}`);
  } finally {
    await context.close();
  }
}

async function main() {
  const root = kit.copySite(siteDir, workDir, { ...store.BLANK_PAGE, 'a.keys': A_KEYS });
  const site = await kit.startServer(root);
  const browser = await kit.launchBrowser();
  try {
    await round(browser, site.url, true);
    await round(browser, site.url, false);
  } finally {
    await browser.close();
    await site.close();
  }
}

kit.runTest('two tabs test', main);
