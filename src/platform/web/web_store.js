// The high-score table kept in the browser (IndexedDB), shared by every tab
// of the site. The game reads, changes and writes its table under a lock
// (FileLock); in the page that lock is the browser's, across tabs (Web
// Locks), and under it the file in the game's folder is first brought up to
// date from the storage and then kept there again. Where a browser has no
// Web Locks (a page not served over https or from this machine), the read
// and the write are one storage transaction, which the browser never mixes
// with another tab's. What the storage holds is checked with the game's own
// reader before the game sees it; what could not be read is never written
// over.

var LibraryVordixStore = {
  $VordixStore__deps: ['$FS', '$PATH_FS'],
  $VordixStore__postset: "Module['vordixStore'] = VordixStore;",
  $VordixStore: {
    DATABASE: 'vordix',
    STORE: 'files',
    KEY: 'highscor.dat',
    FILE: '/vordix/highscor.dat',
    LOCK: 'vordix highscor.dat',
    // Where the game's reader looks at what the storage holds.
    CHECK_FOLDER: '/kept',
    // The storage answers within this time, or is taken as not answering.
    ANSWER_MS: 5000,
    // A wait for another tab's hold on the table is said after this long.
    BUSY_NOTE_MS: 1000,

    database: null,  // a promise of the open database
    depth: 0,        // the game's locks held (an inner one is the outer's)
    held: null,      // the game's hold: {release, transaction, state, found, before}
    damaged: '',     // why the table kept is damaged, while it is

    status: function(text, isError) {
      if (Module['vordixStatus']) Module['vordixStatus'](text, isError);
      else if (isError) err(text);
    },
    // Tells the page whether to offer a fresh table.
    setDamaged: function(reason) {
      VordixStore.damaged = reason;
      if (Module['vordixTableDamaged']) Module['vordixTableDamaged'](!!reason);
    },
    reasonOf: function(error) {
      if (error && error.message) return error.message;
      return error ? String(error) : 'no reason given';
    },

    openDatabase: function() {
      if (VordixStore.database) return VordixStore.database;
      var opening = new Promise(function(resolve, reject) {
        if (typeof indexedDB === 'undefined') throw new Error('this browser has no IndexedDB');
        var request = indexedDB.open(VordixStore.DATABASE, 1);
        request.onupgradeneeded = function() { request.result.createObjectStore(VordixStore.STORE); };
        request.onsuccess = function() { resolve(request.result); };
        request.onerror = function() { reject(request.error || new Error('it cannot be opened')); };
        request.onblocked = function() { reject(new Error('an older page of this site holds it')); };
      });
      // A failed open is tried again at the next read.
      opening.catch(function() { if (VordixStore.database === opening) VordixStore.database = null; });
      VordixStore.database = opening;
      return opening;
    },

    // ---- What the storage holds ----------------------------------------------
    bytesOf: function(value) {
      if (value instanceof ArrayBuffer) return new Uint8Array(value);
      if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
      return null;
    },
    describe: function(value) {
      if (value === null) return 'null';
      if (Array.isArray(value)) return 'a list of ' + value.length + ' items';
      if (typeof value === 'object') return 'an object (' + Object.prototype.toString.call(value).slice(8, -1) + ')';
      return 'a ' + typeof value;
    },
    // Why the game could not read `value` as its table; '' when it can.
    fault: function(value) {
      var bytes = VordixStore.bytesOf(value);
      if (!bytes) return 'it holds ' + VordixStore.describe(value) + ', not the bytes of a table';
      var largest = Module['_vordix_largest_table']();
      if (bytes.length > largest) return 'it holds ' + bytes.length + ' bytes, more than a table can have (' + largest + ')';
      var check = VordixStore.CHECK_FOLDER;
      try {
        FS.mkdir(check);
      } catch (e) {
        // there already
      }
      FS.writeFile(check + '/' + VordixStore.KEY, bytes);
      var stack = stackSave();
      try {
        return UTF8ToString(Module['_vordix_table_fault'](allocateUTF8OnStack(check)));
      } finally {
        stackRestore(stack);
        FS.unlink(check + '/' + VordixStore.KEY);
      }
    },
    fileBytes: function() {
      try {
        return FS.readFile(VordixStore.FILE);
      } catch (e) {
        return null;
      }
    },
    sameBytes: function(a, b) {
      if (a === null || b === null) return a === b;
      if (a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    },

    // Reads the table kept, within a read-write transaction that stays open
    // for as long as `done` runs: `done(state, reason, transaction, found)`
    // with state 'kept' (it is now the game's file), 'none' (nothing kept
    // yet), 'damaged' or 'unreadable'. `found` is the stored value.
    read: function(done) {
      var finished = false;
      function finish(state, reason, transaction, found) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        done(state, reason || '', transaction || null, found);
      }
      var timer = setTimeout(function() {
        finish('unreadable', 'the browser\'s storage does not answer');
      }, VordixStore.ANSWER_MS);
      VordixStore.openDatabase().then(function(db) {
        if (finished) return;
        var transaction = db.transaction(VordixStore.STORE, 'readwrite');
        var request = transaction.objectStore(VordixStore.STORE).get(VordixStore.KEY);
        request.onsuccess = function() {
          var value = request.result;
          var fault;
          try {
            if (value === undefined) return finish('none', '', transaction, value);
            fault = VordixStore.fault(value);
            if (!fault) FS.writeFile(VordixStore.FILE, VordixStore.bytesOf(value));
          } catch (e) {
            return finish('unreadable', VordixStore.reasonOf(e));
          }
          finish(fault ? 'damaged' : 'kept', fault, transaction, value);
        };
        request.onerror = function() { finish('unreadable', VordixStore.reasonOf(request.error)); };
      }).catch(function(error) {
        finish('unreadable', VordixStore.reasonOf(error));
      });
    },
    // Says what a read found, when it is news.
    tell: function(state, reason) {
      if (state === 'damaged') {
        if (VordixStore.damaged !== reason) {
          VordixStore.status('The high scores kept in this browser are damaged; new scores are not kept ' +
                             'until you start a fresh table (' + reason + ').', true);
        }
        VordixStore.setDamaged(reason);
      } else {
        if (VordixStore.damaged) VordixStore.setDamaged('');
        if (state === 'unreadable') {
          VordixStore.status('The high scores kept in this browser cannot be read; this game\'s score ' +
                             'will not be kept there (' + reason + ').', true);
        }
      }
    },

    // The browser's lock across the site's tabs; `granted(release)` once it is
    // held. Without Web Locks, the storage's transaction keeps tabs apart.
    acquire: function(granted) {
      var locks = typeof navigator !== 'undefined' && navigator.locks;
      if (!locks || !locks.request) return granted(function() {});
      var busy = setTimeout(function() {
        VordixStore.status('The high-score table is in use in another tab of this site; waiting for it…', false);
      }, VordixStore.BUSY_NOTE_MS);
      var given = false;
      locks.request(VordixStore.LOCK, function() {
        clearTimeout(busy);
        given = true;
        return new Promise(function(release) { granted(release); });
      }).catch(function() {
        clearTimeout(busy);
        if (!given) granted(function() {});
      });
    },

    // ---- The game's lock (FileLock) ------------------------------------------
    lock: function(path, wakeUp) {
      if (PATH_FS.resolve(path) !== VordixStore.FILE) return wakeUp(0);
      if (VordixStore.depth++ > 0) return wakeUp(1);
      var hold = {release: null, transaction: null, state: 'none', found: undefined, before: null};
      VordixStore.held = hold;
      VordixStore.acquire(function(release) {
        hold.release = release;
        VordixStore.read(function(state, reason, transaction, found) {
          hold.state = state;
          hold.transaction = transaction;
          hold.found = found;
          hold.before = VordixStore.fileBytes();
          VordixStore.tell(state, reason);
          // The game goes on at once, while the transaction is open: it
          // reads the file, changes it and writes it without waiting.
          wakeUp(1);
        });
      });
    },
    unlock: function() {
      if (--VordixStore.depth > 0) return;
      var hold = VordixStore.held;
      VordixStore.held = null;
      var after = VordixStore.fileBytes();
      if (after === null || VordixStore.sameBytes(hold.before, after)) return hold.release();
      if (hold.state === 'damaged' || hold.state === 'unreadable') {
        hold.release();
        var why = hold.state === 'damaged' ? 'the table kept there is damaged' : 'the table kept there could not be read';
        return VordixStore.status('This game\'s score is not kept in this browser: ' + why + '.', true);
      }
      var bytes = after.slice().buffer;
      try {
        hold.transaction.objectStore(VordixStore.STORE).put(bytes, VordixStore.KEY);
        VordixStore.finishWrite(hold.transaction, hold.release);
      } catch (e) {
        // The game waited under the lock and the transaction ended meanwhile:
        // the table is written only if the storage still holds what was read.
        VordixStore.writeIfUnchanged(hold.found, bytes, hold.release);
      }
    },
    // Lets go of the lock once the write is done or failed, and says which;
    // `saved` is what to say when it is done.
    finishWrite: function(transaction, release, saved) {
      var finished = false;
      function finish(error) {
        if (finished) return;
        finished = true;
        clearTimeout(timer);
        release();
        if (error === null) VordixStore.status(saved || 'High scores saved in this browser.', false);
        else VordixStore.status('The high scores could not be saved in this browser: ' + error, true);
      }
      var timer = setTimeout(function() { finish('the browser\'s storage does not answer'); }, VordixStore.ANSWER_MS);
      transaction.oncomplete = function() { finish(null); };
      transaction.onerror = transaction.onabort = function() {
        finish(VordixStore.reasonOf(transaction.error || 'the write was not completed'));
      };
    },
    writeIfUnchanged: function(found, bytes, release) {
      VordixStore.read(function(state, reason, transaction, now) {
        var same = state === 'none' ? found === undefined :
                   state === 'kept' && VordixStore.sameBytes(VordixStore.bytesOf(found), VordixStore.bytesOf(now));
        if (!same) {
          release();
          return VordixStore.status('This game\'s score is not kept in this browser: the table kept there ' +
                                    (reason ? 'cannot be read (' + reason + ').' : 'changed meanwhile.'), true);
        }
        transaction.objectStore(VordixStore.STORE).put(bytes, VordixStore.KEY);
        VordixStore.finishWrite(transaction, release);
      });
    },

    // ---- The page's own reads and writes --------------------------------------
    // A first look when the game starts, to say early what is wrong.
    look: function() {
      VordixStore.read(function(state, reason) { VordixStore.tell(state, reason); });
    },
    // The player's answer to a damaged table: what is kept goes aside under
    // a key of its own, and the table the game shows now is kept instead.
    startFresh: function() {
      VordixStore.acquire(function(release) {
        VordixStore.read(function(state, reason, transaction, found) {
          if (state !== 'damaged') {
            release();
            return VordixStore.tell(state, reason);
          }
          var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
          var aside = VordixStore.KEY + ' damaged ' + stamp;
          var store = transaction.objectStore(VordixStore.STORE);
          store.put(found, aside);
          store.put(VordixStore.fileBytes().slice().buffer, VordixStore.KEY);
          VordixStore.setDamaged('');
          VordixStore.finishWrite(transaction, release, 'A fresh high-score table is kept in this browser; ' +
                                  'the damaged one is kept aside as "' + aside + '".');
        });
      });
    }
  },

  vordix_web_lock_file__deps: ['$VordixStore'],
  vordix_web_lock_file: function(path) {
    var name = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) { VordixStore.lock(name, wakeUp); });
  },
  vordix_web_unlock_file__deps: ['$VordixStore'],
  vordix_web_unlock_file: function() { VordixStore.unlock(); }
};

mergeInto(LibraryManager.library, LibraryVordixStore);
