// The page around the game: its address's options, the canvas's size, the
// buttons, the touch controls and the messages. The game itself is
// vordix-web.js and vordix-web.wasm.
'use strict';

(function() {
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var statusLine = document.getElementById('status');
  var loading = document.getElementById('loading');

  // A message that something is wrong takes a line of its own above the
  // page's buttons (the picture makes room for it); others share the bar.
  function showStatus(text, isError) {
    statusLine.textContent = text;
    statusLine.title = text;
    statusLine.classList.toggle('error', !!isError);
    var wide = !!isError && text !== '';
    if (document.body.classList.contains('message') !== wide) {
      document.body.classList.toggle('message', wide);
      fit();
    }
  }

  // The address's options as the game's command line: ?seed=S ?speed=N
  // ?volume=V ?soundholds=on|off ?keys=FILE and ?nosound (the NOSOUND
  // tail). Other names are left to whoever added them to the address.
  var options = new URLSearchParams(location.search);
  var args = [];
  ['seed', 'speed', 'volume'].forEach(function(name) {
    if (options.has(name)) args.push('--' + name, options.get(name));
  });
  if (options.has('soundholds')) args.push('--sound-holds', options.get('soundholds'));
  var keysName = options.get('keys');
  var keysPath = null;
  if (keysName !== null) {
    // The script's own name in the game's folder for scripts; a name that
    // is no file's ("..", "." or nothing) becomes "keys".
    var base = keysName.split(/[/\\?#]/).filter(Boolean).pop() || '';
    keysPath = '/keys/' + (/^[\w.-]+$/.test(base) && !/^\.+$/.test(base) ? base : 'keys');
    args.push('--keys', keysPath);
  }
  if (options.has('nosound')) args.push('NOSOUND');

  // A key script that cannot be used: the message, and no game.
  function keysFailed(text) {
    showStatus(text, true);
    loading.textContent = 'The key script cannot be used.';
  }

  // The body of a response, stopped as soon as it holds more than `largest`
  // bytes (null then): a key script the size of a disk is never read whole.
  function readAtMost(response, largest) {
    var length = Number(response.headers.get('Content-Length'));
    if (length > largest) return Promise.resolve(null);
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function(b) { return b.byteLength > largest ? null : new Uint8Array(b); });
    }
    var reader = response.body.getReader();
    var parts = [];
    var size = 0;
    function next() {
      return reader.read().then(function(chunk) {
        if (chunk.done) {
          var bytes = new Uint8Array(size);
          var at = 0;
          parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
          return bytes;
        }
        size += chunk.value.length;
        if (size > largest) {
          reader.cancel();
          return null;
        }
        parts.push(chunk.value);
        return next();
      });
    }
    return next();
  }

  // A key script comes from this site only, and is no larger than the
  // longest the game reads.
  function loadKeys() {
    if (keysName === null) return;
    Module.addRunDependency('vordix-keys');  // removed only when the script is in place
    var last = keysName.split(/[?#]/)[0].split('/').pop();
    if (last === '' || last === '.' || last === '..') {
      keysFailed('?keys= names a folder, not a key script: "' + keysName + '"');
      return;
    }
    var url;
    try {
      url = new URL(keysName, location.href);
    } catch (e) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      keysFailed('?keys= names a file of this site: ' + keysName);
      return;
    }
    var largest = Module._vordix_largest_key_script();
    fetch(url).then(function(response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return readAtMost(response, largest);
    }).then(function(bytes) {
      if (bytes === null) throw new Error('it is larger than a key script can be (' + largest + ' bytes)');
      try {
        Module.FS.mkdir('/keys');
      } catch (e) {
        // there already
      }
      Module.FS.writeFile(keysPath, bytes);
      Module.removeRunDependency('vordix-keys');
    }).catch(function(error) {
      keysFailed('The key script ' + keysName + ' cannot be loaded: ' + (error && error.message || error));
    });
  }

  // The largest 4:3 picture that fits its box (the stage, less the touch
  // controls beside or below it), as the game's screen was shown on a
  // monitor; pixels stay sharp at any size.
  var screenBox = document.getElementById('screen-box');
  function fit() {
    var width = screenBox.clientWidth;
    var height = screenBox.clientHeight;
    var w = Math.min(width, height * 4 / 3);
    [canvas, document.getElementById('overlay')].forEach(function(c) {
      c.style.width = Math.floor(w) + 'px';
      c.style.height = Math.floor(w * 3 / 4) + 'px';
    });
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(screenBox);

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function(e) { showStatus('No full screen: ' + e.message, true); });
    }
  }

  function download(text, name) {
    Module.vordixWeb.download(new Blob([text], {type: 'text/plain'}), name);
  }

  document.getElementById('full').addEventListener('click', toggleFullscreen);
  document.getElementById('shot').addEventListener('click', function() { Module.vordixWeb.screenshot(); });
  document.getElementById('recording').addEventListener('click', function() {
    if (!Module.calledRun) return;
    // Called straight, not through ccall: the game may be in the middle of
    // a wait, and reading the recording never waits.
    download(Module.UTF8ToString(Module._vordix_recording()), 'vordix-recording.txt');
  });
  // The sound's controls, and the page's short notes beside them ("Volume
  // 60", a screenshot downloaded), clear of the game's picture.
  var volumeInput = document.getElementById('volume');
  var muteButton = document.getElementById('mute');
  var note = document.getElementById('note');
  var noteTimer = 0;
  volumeInput.addEventListener('input', function() { Module.vordixWeb.changeSound(Number(volumeInput.value)); });
  volumeInput.addEventListener('change', function() { volumeInput.blur(); });
  muteButton.addEventListener('click', function() { Module.vordixWeb.changeSound('mute'); });
  function showSound(volume, mute) {
    volumeInput.value = volume;
    muteButton.setAttribute('aria-pressed', mute ? 'true' : 'false');
  }
  function showNote(text) {
    note.textContent = text;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function() { note.textContent = ''; }, 2500);
  }

  // After the program has ended its last picture stays, dimmed; Enter or
  // "Play again" starts it again.
  var ended = false;
  function playAgain() { location.reload(); }
  window.addEventListener('keydown', function(event) {
    if (ended && event.key === 'Enter' && !event.repeat && !event.altKey) playAgain();
  });

  var fresh = document.getElementById('fresh');
  fresh.addEventListener('click', function() { Module.vordixStore.startFresh(); });
  document.getElementById('again').addEventListener('click', playAgain);
  // Buttons must not keep the keyboard: Space and Enter belong to the game.
  document.querySelectorAll('#bar button').forEach(function(button) {
    button.addEventListener('mouseup', function() { button.blur(); });
  });

  // Touch controls, on touch screens only.
  var touch = document.getElementById('touch');
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) {
    touch.hidden = false;
    document.body.classList.add('touch');
  }
  fit();
  touch.querySelectorAll('button').forEach(function(button) {
    var key = button.dataset.key;
    function press(down, event) {
      event.preventDefault();
      if (button.classList.contains('held') === down) return;
      button.classList.toggle('held', down);
      if (Module.vordixWeb) Module.vordixWeb.touch(key, down);
    }
    button.addEventListener('pointerdown', function(e) {
      // Held while the finger stays down, even when it slides off.
      try {
        button.setPointerCapture(e.pointerId);
      } catch (error) {
        // a pointer the browser no longer knows: nothing to follow
      }
      press(true, e);
    });
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(name) {
      button.addEventListener(name, function(e) { press(false, e); });
    });
    button.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  });

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [loadKeys],
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onRuntimeInitialized: function() { loading.hidden = true; },
    vordixStatus: showStatus,
    vordixFullscreen: toggleFullscreen,
    vordixTableDamaged: function(damaged) { fresh.hidden = !damaged; },
    vordixVolumeGiven: options.has('volume'),
    vordixSilent: options.has('nosound'),
    vordixSoundChanged: showSound,
    vordixNote: showNote,
    vordixEnded: function(status, message) {
      // The program's messages name its command line; here that is the
      // address.
      var text = message.trim().replace(/--(seed|speed|volume|keys)\b/g, '?$1=').replace(/--sound-holds\b/g, '?soundholds=')
          .split(keysPath || '\0').join(keysName);
      document.getElementById('ended-text').textContent =
          status === 0 ? 'Thanks for playing.' : (text || 'The game stopped.');
      if (status !== 0 && text) showStatus(text, true);
      document.getElementById('ended').hidden = false;
      stage.classList.add('ended');
      ended = true;
    }
  };
})();
