// The page around the game: its address's options, the canvas's size, the
// buttons, the touch controls and the messages. The game itself is
// vordix-web.js and vordix-web.wasm.
'use strict';

(function() {
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var statusLine = document.getElementById('status');
  var loading = document.getElementById('loading');

  function showStatus(text, isError) {
    statusLine.textContent = text;
    statusLine.title = text;
    statusLine.classList.toggle('error', !!isError);
  }

  // The address's options as the game's command line: ?seed=S ?speed=N
  // ?volume=V ?keys=FILE and ?nosound (the NOSOUND tail). Other names are
  // left to whoever added them to the address.
  var options = new URLSearchParams(location.search);
  var args = [];
  ['seed', 'speed', 'volume'].forEach(function(name) {
    if (options.has(name)) args.push('--' + name, options.get(name));
  });
  var keysName = options.get('keys');
  var keysPath = null;
  if (keysName !== null) {
    keysPath = '/keys/' + (keysName.split('/').pop() || 'keys');
    args.push('--keys', keysPath);
  }
  if (options.has('nosound')) args.push('NOSOUND');

  // A key script comes from this site only.
  function loadKeys() {
    if (keysName === null) return;
    var url;
    try {
      url = new URL(keysName, location.href);
    } catch (e) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      showStatus('?keys= names a file of this site: ' + keysName, true);
      loading.textContent = 'The key script cannot be used.';
      Module.addRunDependency('vordix-keys');  // never removed: the game does not start
      return;
    }
    Module.addRunDependency('vordix-keys');
    fetch(url).then(function(response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function(bytes) {
      Module.FS.mkdir('/keys');
      Module.FS.writeFile(keysPath, new Uint8Array(bytes));
      Module.removeRunDependency('vordix-keys');
    }, function(error) {
      showStatus('The key script ' + keysName + ' cannot be loaded: ' + error.message, true);
      loading.textContent = 'The key script cannot be loaded.';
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
  document.getElementById('again').addEventListener('click', function() { location.reload(); });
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
    vordixEnded: function(status, message) {
      // The program's messages name its command line; here that is the
      // address.
      var text = message.trim().replace(/--(seed|speed|volume|keys)\b/g, '?$1=').split(keysPath || '\0').join(keysName);
      document.getElementById('ended-text').textContent =
          status === 0 ? 'Thanks for playing.' : (text || 'The game stopped.');
      if (status !== 0 && text) showStatus(text, true);
      document.getElementById('ended').hidden = false;
    }
  };
})();
