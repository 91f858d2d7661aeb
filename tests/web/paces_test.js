// Paces no game can keep, asked for in the address (?speed=1e16 and beyond):
// the page answers at once with the game's own message and runs no game,
// where it used to stand still with no answer at all. The ends of the range
// the game takes still play.
//
//   run by run_page_test.sh (kit.js tells how)
'use strict';

const assert = require('assert');
const kit = require('./kit');
const { step, passesOf } = kit;

const args = kit.testArguments();
const shot = kit.shooter(args.shotsDir);
const waitFor = (page, what, test, timeoutMs) => kit.waitFor(page, what, test, timeoutMs, shot);

const isError = (page) => page.evaluate(() => document.getElementById('status').classList.contains('error'));

async function main() {
  const root = kit.copySite(args.siteDir, args.workDir);
  const server = await kit.startServer(root);
  const browser = await kit.launchBrowser();
  try {
    const page = await (await browser.newContext()).newPage();
    const errors = kit.collectErrors(page);
    for (const speed of ['1e16', '1e17', '1e20', '1e300', '1000001', '0.5']) {
      const asked = Date.now();
      await page.goto(`${server.url}?seed=5&speed=${speed}`);
      await waitFor(page, `a message for ?speed=${speed}`, () => isError(page), 8000);
      const text = await page.textContent('#status');
      assert.match(text, new RegExp(`"${speed}" for \\?speed=: a number from 1 to 1000000`), `the message for ${speed}`);
      assert.strictEqual(await passesOf(page), 0, `no game with ?speed=${speed}`);
      step(`?speed=${speed}: "${text}" after ${Date.now() - asked} ms`);
    }
    await shot(page, 'speed-refused');
    // The fastest and the slowest pace the game takes: the title is up and
    // the game plays.
    for (const speed of ['1000000', '1']) {
      await page.goto(`${server.url}?seed=5&speed=${speed}`);
      await kit.gameStarted(page);
      await page.keyboard.press('Enter');
      const from = await passesOf(page);
      await waitFor(page, `passes at ?speed=${speed}`, async () => (await passesOf(page)) > from, 10000);
      assert.ok(!(await isError(page)), `no message at ?speed=${speed}`);
      step(`?speed=${speed} plays`);
    }
    assert.deepStrictEqual(errors, [], 'no errors on the page');
  } finally {
    await browser.close();
    await server.close();
  }
}

kit.runTest('web paces test', main);
