// What the page's tests share: the site served on a free port of
// 127.0.0.1, the system's Chromium, and the page's own view of the game
// (window.vordix) and of its storage.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.VORDIX_CHROMIUM || '/usr/bin/chromium';

function step(text) {
  console.log(`[${process.uptime().toFixed(1)} s] ${text}`);
}

// A copy of the site in `workDir`/site with `extra` files ({name: text}) and
// an empty page, blank.html, for setting up the site's storage; served by
// python's static server on a free port.
async function serveSite(siteDir, workDir, extra = {}) {
  const root = path.join(workDir, 'site');
  fs.cpSync(siteDir, root, { recursive: true });
  fs.writeFileSync(path.join(root, 'blank.html'), '<!doctype html><title>blank</title>');
  for (const [name, text] of Object.entries(extra)) fs.writeFileSync(path.join(root, name), text);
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
  return { root, url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

function launchBrowser() {
  return chromium.launch({
    executablePath: CHROMIUM, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// A page that collects its uncaught errors in page.errors.
async function newPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

async function waitFor(page, what, test, timeoutMs, shotsDir) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) {
      if (shotsDir) await page.screenshot({ path: path.join(shotsDir, 'failure.png') });
      throw new Error(`timed out waiting for ${what}`);
    }
    await page.waitForTimeout(50);
  }
}

const passesOf = (page) => page.evaluate(() => window.vordix.passes());
const statusOf = (page) => page.evaluate(() => {
  const line = document.getElementById('status');
  return { text: line.textContent, error: line.classList.contains('error') };
});

// The game's storage as the page keeps it: every key of the store with its
// value (bytes as an array of numbers), read in the page.
function storedValues(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('vordix');
    open.onerror = () => reject(open.error);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const db = open.result;
      const out = {};
      const request = db.transaction('files').objectStore('files').openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) {
          db.close();
          return resolve(out);
        }
        const v = cursor.value;
        out[cursor.key] = v instanceof ArrayBuffer ? { bytes: Array.from(new Uint8Array(v)) } :
          v instanceof Blob ? { blob: v.size } : { value: v };
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    };
  }));
}

// Puts a value under `key` in the page's storage, as an earlier visit (or
// anything else) left it: `value` is {bytes: text}, {number}, {string},
// {blob: text}, {list: n} or {view: text} (a Uint8Array), built in the page.
function storeValue(page, key, value) {
  return page.evaluate(([key, spec]) => new Promise((resolve, reject) => {
    const bytes = (text) => new TextEncoder().encode(text);
    const value = 'bytes' in spec ? bytes(spec.bytes).buffer :
      'number' in spec ? spec.number :
      'string' in spec ? spec.string :
      'blob' in spec ? new Blob([spec.blob]) :
      'list' in spec ? Array.from({ length: spec.list }, (_, i) => `item ${i}`) :
      bytes(spec.view);
    const open = indexedDB.open('vordix', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('files', 'readwrite');
      transaction.objectStore('files').put(value, key);
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), [key, value]);
}

// A high-score table file: ten names, then ten scores, as the game writes it.
function tableText(rows) {
  return rows.map((r) => r[0]).concat(rows.map((r) => ` ${r[1]} `)).join('\r\n') + '\r\n';
}

module.exports = { step, serveSite, launchBrowser, newPage, waitFor, passesOf, statusOf, storedValues, storeValue,
                   tableText };
