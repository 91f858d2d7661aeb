// The high-score table the browser keeps, when what it holds is not a table
// or cannot be read at all: the page says so, plays, never writes over what
// it could not read, and on the player's word keeps a fresh table with the
// damaged value put aside. A storage that never answers gives a message, not
// "Loading…" for ever.
//
//   node table_store_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const kit = require('./kit');
const store = require('./stored_table');

const { siteDir, workDir, shotsDir } = kit.testArguments();
const shot = kit.shooter(shotsDir);

const LOW_TABLE = store.tableText(Array.from({ length: 10 }, (_, i) => [`Keeper ${i + 1}`, 0]));
// A game left alone until its fuel is gone, a name, the table, the end.
const GAME_KEYS = 'seed 3\nEnter\nwait 60000\ntype Vega\nEnter\nwait 100\n';
const GAME = '?keys=game.keys&speed=100000';

// What earlier visits (or anything else) may have left under the table's key.
// The first two are played to the end of a game.
const DAMAGED = [
  ['bytes of 19 items', { bytes: LOW_TABLE.split('\r\n').slice(0, 19).join('\r\n') }],
  ['a negative number', { number: -1 }],
  ['a huge number', { number: 1e10 }],
  ['a string', { string: 'Captain Ilsa Varn' }],
  ['a Blob', { blob: LOW_TABLE }],
  ['a list of 19 items', { list: 19 }],
  ['one line of 4096 bytes', { bytes: 'x'.repeat(4096) }],
  ['no bytes', { bytes: '' }],
  ['bytes larger than a table', { bytes: LOW_TABLE + ' '.repeat((1 << 20) + 1) }],
];

async function freshContext(browser, init) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, acceptDownloads: true });
  if (init) await context.addInitScript(init);
  return context;
}

async function playToEnd(page, url) {
  await page.goto(url + GAME);
  await kit.waitFor(page, 'the end of the game', () => page.evaluate(() => window.vordix && window.vordix.ended),
                    30000, shot);
  return page.textContent('#ended-text');
}

// One damaged value: the page says so at once and offers a fresh table;
// with `play`, a whole game ends as usual and leaves the value as it was.
async function damagedValue(browser, url, name, kind, play) {
  const context = await freshContext(browser);
  try {
    const page = await kit.pageWithErrors(context);
    await page.goto(url + 'blank.html');
    await store.storeValue(page, 'highscor.dat', kind);
    const before = (await store.storedValues(page))['highscor.dat'];

    if (play) {
      const ended = await playToEnd(page, url);
      assert.strictEqual(ended, 'Thanks for playing.', `${name}: the game ends as usual`);
    } else {
      await page.goto(url + '?seed=3&speed=5000');
      await kit.waitFor(page, 'the damaged table said', async () => (await kit.statusOf(page)).error, 10000, shot);
      assert.ok((await kit.passesOf(page)) > 0, `${name}: the game runs`);
    }
    const status = await kit.statusOf(page);
    assert.ok(status.error && /damaged/.test(status.text), `${name}: the page says so (${status.text})`);
    assert.ok(await page.isVisible('#fresh'), `${name}: a fresh table is offered`);
    assert.deepStrictEqual((await store.storedValues(page))['highscor.dat'], before, `${name}: left as it was`);
    assert.deepStrictEqual(page.errors, [], `${name}: no script errors`);
    if (play) await shot(page, 'table-damaged');

    // The player starts a fresh table: the damaged value goes aside.
    await page.click('#fresh');
    await kit.waitFor(page, 'a fresh table', async () => /fresh high-score table is kept/.test((await kit.statusOf(page)).text),
                      5000, shot);
    const values = await store.storedValues(page);
    const aside = Object.keys(values).filter((k) => k.startsWith('highscor.dat damaged '));
    assert.strictEqual(aside.length, 1, `${name}: one copy aside (${Object.keys(values)})`);
    assert.deepStrictEqual(values[aside[0]], before, `${name}: the copy aside is the damaged value`);
    assert.ok(values['highscor.dat'].bytes, `${name}: a table kept`);
    assert.ok(await page.isHidden('#fresh'), `${name}: no more offer`);
    if (play) {
      // The next visit finds a table, and says nothing against it.
      await page.reload();
      await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
      await page.waitForTimeout(500);
      assert.ok(!(await kit.statusOf(page)).error, `${name}: no message after the fresh start`);
      assert.ok(await page.isHidden('#fresh'), `${name}: no offer after the fresh start`);
    }
    kit.step(`${name}: ${status.text}`);
  } finally {
    await context.close();
  }
}

// Every read of the table fails on this visit: what the earlier visit kept
// stays, and the page says this game's score is not kept.
async function failedRead(browser, url) {
  const context = await freshContext(browser);
  try {
    const page = await kit.pageWithErrors(context);
    await page.goto(url + 'blank.html');
    await store.storeValue(page, 'highscor.dat', { bytes: LOW_TABLE });
    const before = (await store.storedValues(page))['highscor.dat'];
    await page.addInitScript(() => {
      const get = IDBObjectStore.prototype.get;
      IDBObjectStore.prototype.get = function(key) {
        if (key !== 'highscor.dat') return get.call(this, key);
        const request = { error: new DOMException('the disk did not answer', 'UnknownError') };
        setTimeout(() => request.onerror && request.onerror({ target: request }), 10);
        return request;
      };
    });
    await playToEnd(page, url);
    await page.waitForTimeout(500);
    const status = await kit.statusOf(page);
    assert.ok(status.error && /not (be )?kept/.test(status.text), `a message: ${status.text}`);
    assert.deepStrictEqual((await store.storedValues(page))['highscor.dat'], before, 'the kept table is left as it was');
    assert.deepStrictEqual(page.errors, [], 'no script errors');
    kit.step(`a failed read: ${status.text}`);
  } finally {
    await context.close();
  }
}

// The storage never answers: the game still starts, and the page says why
// scores are not kept.
async function silentStorage(browser, url) {
  const context = await freshContext(browser, () => {
    indexedDB.open = () => ({});
  });
  try {
    const page = await kit.pageWithErrors(context);
    await page.goto(url + '?seed=3&speed=5000');
    await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
    assert.ok(await page.isHidden('#loading'), 'the game starts');
    await kit.waitFor(page, 'a message', async () => /does not answer/.test((await kit.statusOf(page)).text), 10000,
                      shot);
    await shot(page, 'storage-silent');
    assert.deepStrictEqual(page.errors, [], 'no script errors');
    kit.step(`storage that never answers: ${(await kit.statusOf(page)).text}`);
  } finally {
    await context.close();
  }
}

async function main() {
  const root = kit.copySite(siteDir, workDir, { ...store.BLANK_PAGE, 'game.keys': GAME_KEYS });
  const site = await kit.startServer(root);
  const browser = await kit.launchBrowser();
  try {
    await silentStorage(browser, site.url);
    await failedRead(browser, site.url);
    for (const [i, [name, kind]] of DAMAGED.entries()) await damagedValue(browser, site.url, name, kind, i < 2);
  } finally {
    await browser.close();
    await site.close();
  }
}

kit.runTest('table store test', main);
