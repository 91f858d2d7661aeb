// The page's address and its security policy: a key script named by
// ?keys= that is no file, or far larger than any key script, gives the
// page's own message at once (no uncaught error, no "Loading…" for ever, no
// frozen page); and the page's Content-Security-Policy lets the whole game
// run with no violation, served with the headers docs/web.md gives servers
// (nosniff, and the policy again as a header).
//
//   node page_address_test.js SITE_DIR VORDIX DATA_DIR WORK_DIR [SHOTS_DIR]
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const kit = require('./kit');

const { siteDir, workDir, shotsDir } = kit.testArguments();
const shot = kit.shooter(shotsDir);

const BAD_KEYS = [
  ['?keys=..', /names a folder, not a key script: "\.\."/],
  ['?keys=.', /names a folder, not a key script: "\."/],
  ['?keys=', /names a folder, not a key script: ""/],
  ['?keys=runs/', /names a folder, not a key script: "runs\/"/],
  ['?keys=huge.keys', /larger than a key script can be/],
  ['?keys=missing.keys', /missing\.keys cannot be loaded: 404/],
  ['?keys=//192.0.2.1/x.keys', /file of this site/],
];

async function badKeys(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  try {
    for (const [address, message] of BAD_KEYS) {
      const page = await kit.pageWithErrors(context);
      const start = Date.now();
      await page.goto(url + address);
      await kit.waitFor(page, `a message for ${address}`, async () => (await kit.statusOf(page)).error, 10000, shot);
      const { text } = await kit.statusOf(page);
      assert.match(text, message, `the message for ${address}: ${text}`);
      const loading = (await page.isVisible('#loading')) && (await page.textContent('#loading')) === 'Loading…';
      assert.ok(!loading, `${address}: no "Loading…" left`);
      assert.deepStrictEqual(page.errors, [], `${address}: no uncaught error`);
      // The page still answers at once.
      const answer = Date.now();
      await page.evaluate(() => 1);
      assert.ok(Date.now() - answer < 1000, `${address}: the page answers`);
      if (address === '?keys=huge.keys') await shot(page, 'keys-too-large');
      kit.step(`${address}: ${text} (${Date.now() - start} ms)`);
      await page.close();
    }
  } finally {
    await context.close();
  }
}

// Every feature of the page used once under its policy: no violation is
// reported, neither as an event nor on the console.
async function policy(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 700 }, acceptDownloads: true });
  try {
    await context.addInitScript(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation',
                                (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
    const page = await kit.pageWithErrors(context);
    const messages = [];
    page.on('console', (m) => { if (/Content.Security.Policy|Refused to/i.test(m.text())) messages.push(m.text()); });
    const answer = await page.goto(url + '?seed=3&speed=5000');
    assert.strictEqual(answer.headers()['x-content-type-options'], 'nosniff', 'served as docs/web.md says');
    const csp = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
    assert.match(csp, /default-src 'self'/);
    assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
    await page.waitForFunction(() => window.vordix.passes() > 0, null, { timeout: 20000 });
    await page.keyboard.press('Enter');
    const started = await kit.passesOf(page);
    await kit.waitFor(page, 'play', async () => (await kit.passesOf(page)) > started + 200, 15000, shot);
    await page.keyboard.press('Space');
    await page.keyboard.press('F10');
    await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    await Promise.all([page.waitForEvent('download'), page.click('#recording')]);
    await page.keyboard.press('p');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
    assert.deepStrictEqual(await page.evaluate(() => window.violations), [], 'no policy violation');
    assert.deepStrictEqual(messages, [], 'no policy message on the console');
    assert.deepStrictEqual(page.errors, [], 'no uncaught error');
    kit.step(`the game runs under "${csp}"`);
  } finally {
    await context.close();
  }
}

// The headers of the server settings in docs/web.md ({ name: value }), as a
// server following them sends them.
function documentedHeaders() {
  const docs = fs.readFileSync(path.join(__dirname, '..', '..', 'docs', 'web.md'), 'utf8');
  const headers = {};
  for (const [, name, value] of docs.matchAll(/add_header (\S+) "(.*)" always;/g)) headers[name] = value;
  assert.strictEqual(headers['X-Content-Type-Options'], 'nosniff', 'docs/web.md: the server sends nosniff');
  assert.ok(headers['Content-Security-Policy'], 'docs/web.md: the server sends the policy');
  return headers;
}

async function main() {
  const root = kit.copySite(siteDir, workDir);
  const site = await kit.startServer(root, { headers: documentedHeaders() });
  // A key script file of 300 MB (sparse: it takes no room on the disk).
  fs.closeSync(fs.openSync(path.join(root, 'huge.keys'), 'w'));
  fs.truncateSync(path.join(root, 'huge.keys'), 300 << 20);
  const browser = await kit.launchBrowser();
  try {
    await policy(browser, site.url);
    await badKeys(browser, site.url);
  } finally {
    await browser.close();
    await site.close();
  }
}

kit.runTest('page address test', main);
