// The high-score table the page keeps in the browser (IndexedDB), read and
// set up by the page's tests.
'use strict';

// An empty page of the site (blank.html in the copy of the site), on which
// the site's storage is set up before the game's page loads.
const BLANK_PAGE = { 'blank.html': '<!doctype html><title>blank</title>' };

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
  return page.evaluate(([key, kind]) => new Promise((resolve, reject) => {
    const bytes = (text) => new TextEncoder().encode(text);
    const value = 'bytes' in kind ? bytes(kind.bytes).buffer :
      'number' in kind ? kind.number :
      'string' in kind ? kind.string :
      'blob' in kind ? new Blob([kind.blob]) :
      'list' in kind ? Array.from({ length: kind.list }, (_, i) => `item ${i}`) :
      bytes(kind.view);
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

// The names of the table kept, rank 1 first ([] when none is kept).
async function keptNames(page) {
  const kept = (await storedValues(page))['highscor.dat'];
  return kept && kept.bytes ? Buffer.from(kept.bytes).toString('latin1').split('\r\n').slice(0, 10) : [];
}

module.exports = { BLANK_PAGE, storedValues, storeValue, tableText, keptNames };
