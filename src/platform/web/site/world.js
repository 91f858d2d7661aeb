// The world table in the page: a game played for a board (?world=daily or
// ?world=open, or the "World game" button), sent with the name typed at its
// end and answered in words; the boards as a table under the game; any run
// on them watched (?replay=RUN). A run that cannot be sent is kept in this
// browser and sent when the table answers again. The table's address is this
// site's own (/api/v1/), or the one a <meta name="vordix-world-server">
// of index.html names (docs/world-play.md).
'use strict';

(function() {
  var API = '/api/v1/';
  var KEPT = 'vordix-world-kept';  // runs waiting to be sent
  var MINE = 'vordix-world-mine';  // ids of the runs sent from this browser
  var MOST_MINE = 200;
  var POLL_MS = 500;
  var WAIT_MS = 30000;
  var RETRY_MS = 30000;
  var BOARD_ROWS = 20;
  var BOARDS = {daily: 'Today', open: 'All time'};

  var Module = window.Module;
  var params = new URLSearchParams(location.search);
  var playBoard = params.get('world');
  var replayId = params.get('replay');
  var token = null;  // the run token of this page's world game
  var refusedUrl = null;  // an address the page's security policy blocked
  // The game's own words need the game's runtime.
  var runtimeReady;
  var ready = new Promise(function(resolve) { runtimeReady = resolve; });

  // ---- The table's address and its answers ----------------------------------

  function apiBase() {
    var meta = document.querySelector('meta[name="vordix-world-server"]');
    var configured = meta ? meta.content.trim() : '';
    if (!configured) return location.origin + API;
    var url;
    try {
      url = new URL(configured, location.href);
    } catch (e) {
      return null;
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
    return url.origin + url.pathname.replace(/\/+$/, '') + API;
  }
  var base = apiBase();

  // A fetch the page's Content-Security-Policy blocks fails like a lost
  // connection; this names the real cause.
  document.addEventListener('securitypolicyviolation', function(event) {
    if (event.blockedURI && base && event.blockedURI.indexOf(new URL(base).origin) === 0) refusedUrl = event.blockedURI;
  });

  function Failure(kind, message, retry) {
    this.kind = kind;
    this.message = message;
    this.retry = retry;
  }

  function unreachable(error) {
    if (base === null) return new Failure('unreachable', 'the address in vordix-world-server is not an http(s) address', false);
    if (refusedUrl) {
      return new Failure('unreachable', 'this page\'s Content-Security-Policy does not allow ' + new URL(base).origin +
                         ' (add it to connect-src in index.html)', false);
    }
    return new Failure('unreachable', navigator.onLine === false ? 'this browser is offline' :
                       'no answer from ' + new URL(base).origin + (error && error.message ? ' (' + error.message + ')' : ''), true);
  }

  // One request; resolves to the answer's JSON, rejects with a Failure.
  function call(path, init) {
    if (base === null) return Promise.reject(unreachable(null));
    return fetch(base + path, init).then(function(response) {
      return response.text().then(function(text) {
        var body = null;
        try {
          body = text ? JSON.parse(text) : null;
        } catch (e) {
          body = null;
        }
        if (response.ok) {
          if (body === null || typeof body !== 'object') throw new Failure('error', 'its answer could not be read', false);
          return body;
        }
        var error = body && body.error && typeof body.error === 'object' ? body.error : {};
        var message = typeof error.message === 'string' && error.message ? error.message : 'HTTP status ' + response.status;
        if (response.status === 503) throw new Failure('unreachable', message, true);
        if (response.status === 409 && error.code === 'token_used') throw new Failure('already_sent', message, false);
        if (response.status === 429) throw new Failure('error', message, true);
        throw new Failure('error', message, false);
      });
    }, function(error) {
      throw unreachable(error);
    });
  }

  function postJson(path, object) {
    var text = JSON.stringify(object);
    var plain = {method: 'POST', headers: {'Content-Type': 'application/json'}, body: text};
    if (text.length < 1024 || typeof CompressionStream === 'undefined') return call(path, plain);
    var gzipped = new Blob([text]).stream().pipeThrough(new CompressionStream('gzip'));
    return new Response(gzipped).arrayBuffer().then(function(bytes) {
      return call(path, {method: 'POST', headers: {'Content-Type': 'application/json', 'Content-Encoding': 'gzip'},
                         body: bytes});
    }, function() {
      return call(path, plain);
    });
  }

  // The words for an answer, from the game itself (the window says the
  // same). Called straight, not through ccall: the game may be in the
  // middle of a wait, and making the words never waits.
  function words(kind, answer) {
    answer = answer || {};
    if (!Module.calledRun || !Module._vordix_world_words) return answer.message || kind;
    var texts = [kind, String(answer.board || ''), String(answer.day || ''), String(answer.message || '')];
    var pointers = texts.map(function(text) {
      var size = Module.lengthBytesUTF8(text) + 1;
      var pointer = Module._malloc(size);
      Module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    var rank = typeof answer.rank === 'number' ? answer.rank : 0;
    var points = typeof answer.points === 'number' ? answer.points : 0;
    var said = Module.UTF8ToString(
        Module._vordix_world_words(pointers[0], rank, points, pointers[1], pointers[2], pointers[3]));
    pointers.forEach(function(pointer) { Module._free(pointer); });
    return said;
  }

  // ---- What this browser keeps -------------------------------------------------

  function readList(key) {
    try {
      var list = JSON.parse(localStorage.getItem(key) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }
  function writeList(key, list) {
    try {
      localStorage.setItem(key, JSON.stringify(list));
      return true;
    } catch (e) {
      return false;
    }
  }
  function keep(run) {
    var kept = readList(KEPT).filter(function(r) { return r.token !== run.token; });
    kept.push(run);
    return writeList(KEPT, kept);
  }
  function drop(run) {
    writeList(KEPT, readList(KEPT).filter(function(r) { return r.token !== run.token; }));
  }
  function remember(id) {
    var mine = readList(MINE).filter(function(r) { return r !== id; });
    mine.push(id);
    writeList(MINE, mine.slice(-MOST_MINE));
  }
  function isMine(id) {
    return readList(MINE).indexOf(id) !== -1;
  }

  // ---- Sending a run -------------------------------------------------------------

  function later(ms) {
    return new Promise(function(resolve) { setTimeout(resolve, ms); });
  }

  // Polls the run until it is checked; resolves to [kind, answer].
  function waitFor(id, run, until) {
    return call('runs/' + encodeURIComponent(id)).then(function(answer) {
      answer.board = answer.board || run.board;
      answer.day = answer.day || run.day;
      if (answer.state === 'accepted') return [typeof answer.rank === 'number' ? 'on_board' : 'below_board', answer];
      if (answer.state === 'rejected') {
        var reason = answer.reason && typeof answer.reason === 'object' ? answer.reason : {};
        return ['refused', {board: run.board, message: reason.message || reason.code || 'no reason was given'}];
      }
      if (Date.now() > until) return ['pending', answer];
      return later(POLL_MS).then(function() { return waitFor(id, run, until); });
    }, function(failure) {
      return ['pending', {board: run.board, day: run.day}];
    });
  }

  // Sends a kept run; resolves to [kind, answer, run id or null]. A run the
  // table did not get stays kept.
  function send(run) {
    return postJson('runs', {token: run.token, name: run.name, points: run.points, recording: run.recording})
        .then(function(answer) {
          var id = typeof answer.run === 'string' ? answer.run : null;
          drop(run);
          if (!id) return ['error', {message: 'its answer could not be read'}, null];
          remember(id);
          return waitFor(id, run, Date.now() + WAIT_MS).then(function(result) { return result.concat([id]); });
        }, function(failure) {
          if (!(failure instanceof Failure)) failure = new Failure('error', String(failure), false);
          if (failure.retry) {
            if (!keep(run)) failure.kept = false;
            return [failure.kind, {message: failure.message, board: run.board}, null, true];
          }
          drop(run);
          // What the table turns away before it replays is a refusal of the run.
          var kind = failure.kind === 'error' ? 'refused' : failure.kind;
          return [kind, {message: failure.message, board: run.board, day: run.day}, null];
        });
  }

  var retryTimer = null;
  function sendKept(quiet) {
    clearTimeout(retryTimer);
    var kept = readList(KEPT);
    var now = Date.now();
    var chain = Promise.resolve();
    var waiting = 0;
    kept.forEach(function(run) {
      if (run.expires && Date.parse(run.expires) < now) {
        drop(run);
        say('A world run kept in this browser could not be sent before its token expired.', true);
        return;
      }
      chain = chain.then(function() {
        return send(run).then(function(result) {
          if (result[3]) {
            ++waiting;
            if (!quiet) say(words(result[0], result[1]) + ' The run is still kept in this browser.', true);
            return;
          }
          say('A world run kept in this browser was sent. ' + words(result[0], result[1]), result[0] === 'refused');
          if (result[2]) showBoards(run.board, run.day, result[2]);
        });
      });
    });
    chain.then(function() {
      if (waiting > 0) retryTimer = setTimeout(function() { sendKept(true); }, RETRY_MS);
    });
  }
  window.addEventListener('online', function() { sendKept(true); });

  // ---- The page around it ------------------------------------------------------

  function element(tag, className, text) {
    var node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  var panel = element('aside', 'world');
  panel.id = 'world';
  panel.hidden = true;
  panel.setAttribute('aria-label', 'World table');
  var head = element('header');
  head.appendChild(element('h2', '', 'World table'));
  var close = element('button', 'close', '×');
  close.type = 'button';
  close.setAttribute('aria-label', 'Close the world table');
  head.appendChild(close);
  panel.appendChild(head);
  var answerLine = element('p', 'answer');
  answerLine.id = 'world-answer';
  answerLine.setAttribute('role', 'status');
  answerLine.hidden = true;
  panel.appendChild(answerLine);
  var tabs = element('div', 'tabs');
  tabs.setAttribute('role', 'tablist');
  Object.keys(BOARDS).forEach(function(name) {
    var tab = element('button', '', BOARDS[name]);
    tab.type = 'button';
    tab.dataset.board = name;
    tab.setAttribute('role', 'tab');
    tab.addEventListener('click', function() { showBoards(name); });
    tabs.appendChild(tab);
  });
  panel.appendChild(tabs);
  var boardNote = element('p', 'note');
  panel.appendChild(boardNote);
  var table = element('table');
  table.id = 'world-board';
  var headRow = element('tr');
  ['#', 'Name', 'Points', 'Level', 'Date', ''].forEach(function(title, i) {
    var cell = element('th', ['rank', 'name', 'points', 'level', 'date', 'watch'][i], title);
    cell.scope = 'col';
    headRow.appendChild(cell);
  });
  table.appendChild(element('thead')).appendChild(headRow);
  var rows = element('tbody');
  table.appendChild(rows);
  panel.appendChild(table);
  var play = element('button', 'play', 'Play for this board');
  play.type = 'button';
  panel.appendChild(play);
  document.body.appendChild(panel);

  var shownBoard = 'daily';
  play.addEventListener('click', function() { startWorldGame(shownBoard); });
  close.addEventListener('click', function() { panel.hidden = true; });

  function say(text, isError) {
    answerLine.textContent = text;
    answerLine.hidden = false;
    answerLine.classList.toggle('error', !!isError);
    if (Module.vordixStatus) Module.vordixStatus(text, !!isError);
  }

  function dateText(iso) {
    var date = new Date(iso);
    return isNaN(date) ? '' : date.toISOString().slice(0, 10);
  }

  // Shows a board (the daily one of `day`, else today's); `markId` is a run
  // to point out.
  function showBoards(board, day, markId) {
    shownBoard = board;
    panel.hidden = false;
    play.textContent = board === 'daily' ? 'Play for today\'s board' : 'Play for the all-time board';
    tabs.querySelectorAll('button').forEach(function(tab) {
      tab.setAttribute('aria-selected', tab.dataset.board === board ? 'true' : 'false');
    });
    boardNote.textContent = 'Loading…';
    var query = '?limit=' + BOARD_ROWS + (board === 'daily' && day ? '&day=' + encodeURIComponent(day) : '');
    call('boards/' + board + query).then(function(answer) {
      if (shownBoard !== board) return;
      var entries = Array.isArray(answer.entries) ? answer.entries : [];
      boardNote.textContent = (board === 'daily' ? 'The board of ' + (answer.day || day || 'today') : 'All-time board') +
                              (answer.season ? ', season ' + answer.season : '') +
                              (entries.length ? '' : ': no runs yet.');
      rows.textContent = '';
      entries.forEach(function(entry) {
        var row = element('tr');
        var id = typeof entry.run === 'string' ? entry.run : '';
        var mine = id && (id === markId || isMine(id));
        if (mine) row.className = 'mine';
        if (id && id === markId) row.classList.add('just');
        row.appendChild(element('td', 'rank', String(entry.rank)));
        var name = element('td', 'name', typeof entry.name === 'string' ? entry.name : '');
        if (mine) name.appendChild(element('span', 'you', 'you'));
        row.appendChild(name);
        row.appendChild(element('td', 'points', String(entry.points)));
        row.appendChild(element('td', 'level', String(entry.level)));
        row.appendChild(element('td', 'date', dateText(entry.date)));
        var watchCell = element('td', 'watch');
        if (id) {
          var link = element('a', '', 'Watch');
          var address = new URLSearchParams();
          address.set('replay', id);
          link.href = '?' + address.toString();
          watchCell.appendChild(link);
        }
        row.appendChild(watchCell);
        rows.appendChild(row);
      });
    }, function(failure) {
      if (shownBoard !== board) return;
      rows.textContent = '';
      boardNote.textContent = words(failure.kind, failure);
    });
  }

  function startWorldGame(board) {
    var address = new URLSearchParams();
    address.set('world', board);
    location.href = location.pathname + '?' + address.toString();
  }

  // The bar's buttons, beside the page's own.
  var buttons = document.querySelector('#bar .buttons');
  function barButton(text, title, action) {
    var button = element('button', '', text);
    button.type = 'button';
    button.title = title;
    button.addEventListener('click', action);
    button.addEventListener('mouseup', function() { button.blur(); });
    buttons.insertBefore(button, buttons.firstChild);
    return button;
  }
  barButton('World table', 'The world boards: today\'s and all-time', function() {
    if (panel.hidden) showBoards(shownBoard); else panel.hidden = true;
  }).id = 'world-table';
  barButton('World game', 'Play one game for today\'s world board', function() { startWorldGame('daily'); })
      .id = 'world-game';

  // The game's messages name its command line; a bad world option is the
  // address's, and the game does not start.
  function refuse(text) {
    Module.vordixStatus(text, true);
    document.getElementById('loading').textContent = text;
    Module.addRunDependency('vordix-world');  // never removed: the game does not start
  }

  function dropOption(name) {
    var at = Module.arguments.indexOf(name);
    if (at !== -1) Module.arguments.splice(at, 2);
  }

  // ---- A game for a board ------------------------------------------------------

  function prepareWorldGame() {
    if (!(playBoard in BOARDS)) {
      refuse('?world= takes daily or open, not "' + playBoard.slice(0, 40) + '".');
      return;
    }
    Module.addRunDependency('vordix-world');
    postJson('tokens', {board: playBoard}).then(function(answer) {
      var seed = answer.seed;
      if (typeof answer.token !== 'string' || !Number.isInteger(seed) || seed < 0 || seed > 65535) {
        throw new Failure('error', 'its answer could not be read', false);
      }
      token = {token: answer.token, board: answer.board || playBoard, day: answer.day || '', seed: seed,
               expires: answer.expires || ''};
      dropOption('--seed');
      Module.arguments.push('--world', token.board, '--seed', String(seed));
      say('World game for ' + (token.board === 'daily' ? 'today\'s board' : 'the all-time board') +
          ': press Enter to play one game, then type your name in the hall of fame.', false);
      Module.removeRunDependency('vordix-world');
    }, function(failure) {
      // The game plays as always, for this browser's table.
      playBoard = null;
      Module.removeRunDependency('vordix-world');
      ready.then(function() {
        say(words(failure.kind, failure) + ' This game is an ordinary one; its score stays in this browser.', true);
      });
    });
  }

  function worldGameEnded() {
    if (!Module._vordix_world_finished()) {
      say('No game was finished; nothing was sent to the world table.', false);
      return;
    }
    var run = {token: token.token, board: token.board, day: token.day, seed: token.seed, expires: token.expires,
               name: Module.UTF8ToString(Module._vordix_world_name()), points: Module._vordix_world_points(),
               recording: Module.UTF8ToString(Module._vordix_world_recording())};
    keep(run);
    say('Sending your run to the world table…', false);
    panel.hidden = false;
    send(run).then(function(result) {
      var text = words(result[0], result[1]);
      if (result[3]) {
        text += readList(KEPT).some(function(r) { return r.token === run.token; }) ?
            ' The run is kept in this browser and will be sent when the world table answers.' :
            ' This browser cannot keep the run to send it later.';
        retryTimer = setTimeout(function() { sendKept(true); }, RETRY_MS);
      }
      say(text, result[0] !== 'on_board' && result[0] !== 'below_board' && result[0] !== 'pending');
      showBoards(run.board, run.day, result[2]);
    });
  }

  // ---- Watching a run ------------------------------------------------------------

  var watchBar = null;
  function prepareReplay() {
    if (!/^[A-Za-z0-9_-]{1,100}$/.test(replayId)) {
      refuse('?replay= names a run of the world table; "' + replayId.slice(0, 40) + '" is not one.');
      return;
    }
    Module.vordixWatching = true;
    if (Module.vordixWeb) Module.vordixWeb.watching = true;
    // The run types its own name: no field for the player's.
    Module.vordixLine = function() {};
    Module.vordixTyping = function() { return false; };
    Module.addRunDependency('vordix-world');
    var id = encodeURIComponent(replayId);
    Promise.all([call('runs/' + id), fetchRecording(id)]).then(function(both) {
      var run = both[0];
      Module.FS.mkdir('/world');
      Module.FS.writeFile('/world/run.keys', both[1]);
      ['--seed', '--keys'].forEach(dropOption);
      Module.arguments.push('--keys', '/world/run.keys', '--blank-table');
      showWatchBar(run);
      Module.removeRunDependency('vordix-world');
    }, function(failure) {
      var text = failure instanceof Failure ? failure.message : String(failure);
      Module.vordixStatus('The run ' + replayId + ' cannot be watched: ' + text + '.', true);
      document.getElementById('loading').textContent = 'The run cannot be watched.';
    });
  }

  function fetchRecording(id) {
    if (base === null) return Promise.reject(unreachable(null));
    return fetch(base + 'runs/' + id + '/recording').then(function(response) {
      if (response.status === 404) throw new Failure('error', 'there is no such run on the world table', false);
      if (!response.ok) throw new Failure('error', 'HTTP status ' + response.status, false);
      return response.text();
    }, function(error) {
      throw unreachable(error);
    });
  }

  function showWatchBar(run) {
    watchBar = element('div', 'watchbar');
    watchBar.id = 'watch';
    var who = element('span', 'who');
    who.appendChild(element('strong', '', typeof run.name === 'string' ? run.name : ''));
    who.appendChild(document.createTextNode(' · ' + run.points + ' points · level ' + run.level + ' · ' +
                                            (run.board === 'daily' ? 'board of ' + run.day : 'all-time board') +
                                            (typeof run.rank === 'number' ? ', rank ' + run.rank : '')));
    watchBar.appendChild(who);
    var pause = element('button', 'pause', 'Pause');
    pause.type = 'button';
    pause.addEventListener('click', function() {
      var web = Module.vordixWeb;
      web.held = !web.held;
      pause.textContent = web.held ? 'Play' : 'Pause';
      pause.setAttribute('aria-pressed', web.held ? 'true' : 'false');
    });
    watchBar.appendChild(pause);
    [1, 2, 4].forEach(function(rate) {
      var button = element('button', 'rate', rate + '×');
      button.type = 'button';
      button.dataset.rate = String(rate);
      button.setAttribute('aria-pressed', rate === 1 ? 'true' : 'false');
      button.addEventListener('click', function() {
        Module.vordixWeb.rate = rate;
        watchBar.querySelectorAll('.rate').forEach(function(b) {
          b.setAttribute('aria-pressed', b === button ? 'true' : 'false');
        });
      });
      watchBar.appendChild(button);
    });
    var restart = element('button', 'restart', 'Restart');
    restart.type = 'button';
    restart.addEventListener('click', function() { location.reload(); });
    watchBar.appendChild(restart);
    watchBar.querySelectorAll('button').forEach(function(button) {
      button.addEventListener('mouseup', function() { button.blur(); });
    });
    document.getElementById('stage').appendChild(watchBar);
    document.getElementById('help').textContent = 'Watching a run of the world table: your keys are not read';
    document.getElementById('touch').hidden = true;
  }

  // ---- Start ---------------------------------------------------------------------

  var ended = Module.vordixEnded;
  Module.vordixEnded = function(status, message) {
    ended(status, message);
    if (Module.vordixWatching) {
      if (status === 0) document.getElementById('ended-text').textContent = 'The run is over.';
      document.getElementById('again').textContent = 'Watch again';
    } else if (token) {
      worldGameEnded();
    }
  };
  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function() {
    if (initialized) initialized();
    runtimeReady();
    if (readList(KEPT).length) sendKept(false);
  };
  Module.preRun.push(function() {
    if (replayId !== null) {
      prepareReplay();
    } else if (playBoard !== null) {
      prepareWorldGame();
    }
  });
})();
