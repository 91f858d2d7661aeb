// The browser side of the game in a tab: the canvas, the keyboard, game pads
// and touch buttons, the speaker, the game's files,
// and the read-only window.vordix for tests. Linked in with --js-library;
// the game calls the vordix_web_* functions (web_page.h), the page calls
// Module.vordixWeb (index.js).

var LibraryVordixWeb = {
  $VordixWeb__postset: 'VordixWeb.init();',
  $VordixWeb: {
    // What the page reports to the game, one number each (web_keys.h): a
    // key pressed (a Unicode character, or a control key's code | CONTROL,
    // or an extended key's scan code | EXTENDED), with REPEAT for the
    // browser's repeat of a held key and KEY_UP when it is let go; a touch
    // button's place in TOUCH_BUTTONS | TOUCH, with KEY_UP when let go. What
    // a held key, a pad or a touch button gives the game is decided there.
    CONTROL: 0x20000000,
    EXTENDED: 0x10000000,
    REPEAT: 0x08000000,
    KEY_UP: 0x04000000,
    TOUCH: 0x02000000,
    // Marks a key of the name field's text: it waits in the page while the
    // game's key buffer is full instead of being dropped (never passed on).
    TEXT: 0x40000000,
    SCAN_CODES: {ArrowUp: 0x48, ArrowDown: 0x50, ArrowLeft: 0x4B, ArrowRight: 0x4D},
    CONTROL_CODES: {Enter: 13, Escape: 27, Backspace: 8, Tab: 9},
    TOUCH_BUTTONS: ['up', 'down', 'left', 'right', 'fire', 'pause', 'enter'],
    // A pad of the standard layout, as the game reads it: buttons 0..16, the
    // left stick's two axes.
    PAD_BUTTONS: 17,
    // The loudest a note gets at volume 100, and its fade in and out.
    LOUDEST: 0.25,
    FADE_S: 0.0015,
    // More sound than this waiting means the page runs behind; it is dropped.
    MOST_QUEUED_S: 0.25,
    // The sound stops running this long after its last note (a running
    // AudioContext keeps the browser busy even in silence), and starts
    // again with the next.
    QUIET_S: 1,
    quietTimer: 0,
    audioRan: false,  // the browser has let the sound run: it may be started again
    // Where the browser keeps the player's volume and mute (localStorage).
    VOLUME_KEY: 'vordix.volume',
    MUTE_KEY: 'vordix.mute',
    FOLDER: '/vordix',
    FILES: ['vordix1.dat', 'vordix2.dat', 'highscor.dat'],

    input: [],
    // Ends the game's sleep early, while it sleeps (vordix_web_sleep).
    wake: null,
    pads: [],      // by slot: {buttons: bits of the buttons down, axes: [x, y]}, or null
    // Pads are read only while one may be there: from the start until a
    // read finds none, and again from the browser's word that one came.
    padsWatched: true,
    screen: 0,
    palette: 0,
    polls: 0,
    ended: false,
    picture: null,  // the picture's pixels in the game's memory, as an ImageData
    context: null,
    audio: null,
    audioEnd: 0,
    volume: 50,
    mute: false,
    volumeStep: 10,
    // A watched run (the page's world table): the player's keys are not
    // taken, the game can be held and run faster.
    watching: false,
    held: false,
    rate: 1,
    reading: false,  // the game reads a line (a name)

    init: function() {
      Module['vordixWeb'] = VordixWeb;
      var hook = Object.freeze({
        screen: function() { return VordixWeb.screenBytes(); },
        palette: function() { return VordixWeb.paletteTriples(); },
        passes: function() { return VordixWeb.polls ? HEAPF64[VordixWeb.polls >> 3] : 0; },
        get ended() { return VordixWeb.ended; }
      });
      if (typeof window !== 'undefined') {
        Object.defineProperty(window, 'vordix', {value: hook, writable: false, configurable: false});
        window.addEventListener('keydown', VordixWeb.onKeyDown);
        window.addEventListener('keyup', VordixWeb.onKeyUp);
        document.addEventListener('visibilitychange', VordixWeb.stir);
        window.addEventListener('gamepadconnected', function() {
          VordixWeb.padsWatched = true;
          VordixWeb.stir();
        });
        ['pointerdown', 'touchstart'].forEach(function(name) {
          window.addEventListener(name, VordixWeb.unlockAudio, {passive: true});
        });
      }
      VordixWeb.startLoading();
      addOnPreRun(VordixWeb.loadFiles);
    },

    // ---- Screen -----------------------------------------------------------
    screenBytes: function() {
      if (!VordixWeb.screen) return new Uint8Array(64000);
      return HEAPU8.slice(VordixWeb.screen, VordixWeb.screen + 64000);
    },
    // The 6-bit palette as 8-bit values, rounded as EightBitLevel
    // (platform/palette_levels.h) rounds them for the window and screenshots.
    paletteTriples: function() {
      var triples = [];
      for (var i = 0; i < 256; ++i) {
        var rgb = [0, 0, 0];
        for (var c = 0; c < 3; ++c) {
          var v = VordixWeb.palette ? HEAPU8[VordixWeb.palette + i * 3 + c] & 63 : 0;
          rgb[c] = Math.floor((v * 255 + 31) / 63);
        }
        triples.push(rgb);
      }
      return triples;
    },
    // The screen through the palette as an ImageData.
    image: function() {
      var colours = new Uint32Array(256);
      var triples = VordixWeb.paletteTriples();
      for (var i = 0; i < 256; ++i) {
        var t = triples[i];
        colours[i] = (0xFF000000 | (t[2] << 16) | (t[1] << 8) | t[0]) >>> 0;  // little-endian RGBA
      }
      var image = new ImageData(320, 200);
      var pixels = new Uint32Array(image.data.buffer);
      var screen = VordixWeb.screen;
      if (screen) {
        for (var p = 0; p < 64000; ++p) pixels[p] = colours[HEAPU8[screen + p]];
      }
      return image;
    },
    // Rows [first, end) of the game's picture onto the canvas, through one
    // view of the game's memory (made again only when that memory grows).
    present: function(pixels, first, end) {
      var canvas = Module['canvas'];
      if (!canvas) return;
      var picture = VordixWeb.picture;
      if (!picture || picture.data.buffer !== HEAPU8.buffer || picture.data.byteOffset !== pixels) {
        picture = VordixWeb.picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 320 * 200 * 4), 320, 200);
        // Opaque: the browser need not blend the picture over the page.
        VordixWeb.context = canvas.getContext('2d', {alpha: false});
      }
      VordixWeb.context.putImageData(picture, 0, 0, 0, first, 320, end - first);
    },
    // What the page shows over the game's picture (the pad's letter
    // picker): 320x200 ARGB pixels, or none.
    overlay: function(pixels) {
      var layer = typeof document !== 'undefined' && document.getElementById('overlay');
      if (!layer) return;
      layer.hidden = !pixels;
      if (!pixels) return;
      var image = new ImageData(320, 200);
      var rgba = new Uint32Array(image.data.buffer);
      for (var p = 0; p < 64000; ++p) {
        var argb = HEAPU32[(pixels >> 2) + p];
        // ARGB to the little-endian RGBA of ImageData.
        rgba[p] = ((argb & 0xFF000000) | ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF)) >>> 0;
      }
      layer.getContext('2d').putImageData(image, 0, 0);
    },
    // The screen as a 320x200 PNG download.
    screenshot: function() {
      var canvas = document.createElement('canvas');
      canvas.width = 320;
      canvas.height = 200;
      canvas.getContext('2d').putImageData(VordixWeb.image(), 0, 0);
      var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      var name = 'vordix-' + stamp + '.png';
      canvas.toBlob(function(blob) {
        VordixWeb.download(blob, name);
        VordixWeb.tell('Screenshot downloaded: ' + name);
      }, 'image/png');
    },
    download: function(blob, name) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    },

    // ---- Keys ---------------------------------------------------------------
    // The key number of a key press, or -1 when it gives the game no key.
    keyNumber: function(event) {
      if (VordixWeb.SCAN_CODES.hasOwnProperty(event.key)) return VordixWeb.EXTENDED | VordixWeb.SCAN_CODES[event.key];
      if (VordixWeb.CONTROL_CODES.hasOwnProperty(event.key)) return VordixWeb.CONTROL | VordixWeb.CONTROL_CODES[event.key];
      // Shortcuts of the browser are left to it; AltGr gives characters.
      if (event.ctrlKey || event.metaKey || (event.altKey && !event.getModifierState('AltGraph'))) return -1;
      return VordixWeb.characterNumber(event);
    },
    characterNumber: function(event) {
      var characters = Array.from(event.key);
      return characters.length === 1 ? characters[0].codePointAt(0) : -1;
    },
    onKeyDown: function(event) {
      if (VordixWeb.watching) return;
      VordixWeb.unlockAudio();
      // While a line is read, the page's name field takes what is typed
      // (index.js): dead keys, input methods and phone keyboards compose
      // there.
      if (Module['vordixTyping'] && Module['vordixTyping'](event)) return;
      if (event.key === 'F12') {
        event.preventDefault();
        if (!event.repeat) VordixWeb.screenshot();
        return;
      }
      var sound = {F9: 'down', F10: 'up', F11: 'mute'}[event.key];
      if (sound) {
        event.preventDefault();
        if (sound !== 'mute' || !event.repeat) VordixWeb.changeSound(sound);
        return;
      }
      if (event.key === 'Enter' && event.altKey) {
        event.preventDefault();
        if (!event.repeat && Module['vordixFullscreen']) Module['vordixFullscreen']();
        return;
      }
      var number = VordixWeb.keyNumber(event);
      if (number === -1) return;
      event.preventDefault();
      VordixWeb.queue(number | (event.repeat ? VordixWeb.REPEAT : 0));
    },
    // Every key let go is reported, whatever the modifiers, so that no key
    // stays held.
    onKeyUp: function(event) {
      var number = VordixWeb.SCAN_CODES.hasOwnProperty(event.key) || VordixWeb.CONTROL_CODES.hasOwnProperty(event.key)
        ? VordixWeb.keyNumber(event) : VordixWeb.characterNumber(event);
      if (number !== -1) VordixWeb.queue(number | VordixWeb.KEY_UP);
    },
    // The player's input for the game: it wakes the game if it sleeps.
    queue: function(number) {
      VordixWeb.input.push(number);
      VordixWeb.stir();
    },
    stir: function() {
      // The game runs after the event's handler, not inside it.
      if (VordixWeb.wake) Promise.resolve().then(VordixWeb.wake);
    },
    // Keys typed through the page's name field (a line being read).
    typeText: function(numbers) {
      numbers.forEach(function(number) { VordixWeb.queue(number | VordixWeb.TEXT); });
    },
    // The PC's code of a Unicode character, -1 when it has none (the game's
    // own table, platform/code_page).
    codeOf: function(character) { return Module['_vordix_web_code_of'](character); },
    // The touch buttons (TOUCH_BUTTONS) going down and up.
    touch: function(name, down) {
      if (VordixWeb.watching) return;
      VordixWeb.unlockAudio();
      var button = VordixWeb.TOUCH_BUTTONS.indexOf(name);
      if (button !== -1) VordixWeb.queue(VordixWeb.TOUCH | button | (down ? 0 : VordixWeb.KEY_UP));
    },
    // The pads of the standard layout as they are now.
    readPads: function() {
      VordixWeb.pads = [];
      if (!VordixWeb.padsWatched) return;
      if (VordixWeb.watching || typeof navigator === 'undefined' || !navigator.getGamepads) return;
      var pads = navigator.getGamepads();
      var any = false;
      for (var i = 0; i < pads.length; ++i) {
        var pad = pads[i];
        any = any || !!(pad && pad.connected);
        if (!pad || !pad.connected || pad.mapping !== 'standard') {
          VordixWeb.pads.push(null);
          continue;
        }
        var buttons = 0;
        for (var b = 0; b < VordixWeb.PAD_BUTTONS && b < pad.buttons.length; ++b) {
          if (pad.buttons[b].pressed) buttons |= 1 << b;
        }
        VordixWeb.pads.push({buttons: buttons, axes: [pad.axes[0] || 0, pad.axes[1] || 0]});
      }
      // The last pad gone: nothing more is read until the browser says one came.
      if (!any) VordixWeb.padsWatched = false;
    },

    // ---- Sound ----------------------------------------------------------------
    // Browsers let a page sound only after the player has touched it.
    // A silent game (?nosound) never opens the audio: a running AudioContext
    // costs the browser even when nothing sounds.
    unlockAudio: function() {
      if (Module['vordixSilent']) return;
      var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
      if (!Context) return;
      if (!VordixWeb.audio) {
        try { VordixWeb.audio = new Context(); } catch (e) { return; }
        VordixWeb.audio.addEventListener('statechange', function() {
          if (VordixWeb.audio.state === 'running') VordixWeb.audioRan = true;
        });
      }
      if (VordixWeb.audio.state === 'suspended') VordixWeb.audio.resume();
      VordixWeb.hushAfter(0);
    },
    hushAfter: function(seconds) {
      clearTimeout(VordixWeb.quietTimer);
      VordixWeb.quietTimer = setTimeout(function() {
        if (VordixWeb.audio && VordixWeb.audio.state === 'running') VordixWeb.audio.suspend();
      }, (seconds + VordixWeb.QUIET_S) * 1000);
    },
    // The player's volume and mute as kept by the browser, unless the
    // address gave the volume for this visit: kept values are checked, and
    // a value that is none is passed over.
    startSound: function(volume, step) {
      VordixWeb.volumeStep = step;
      VordixWeb.volume = volume;
      var kept = VordixWeb.kept(VordixWeb.VOLUME_KEY);
      var level = Number(kept);
      if (!Module['vordixVolumeGiven'] && kept !== null && Number.isInteger(level) && level >= 0 && level <= 100) {
        VordixWeb.volume = level;
      }
      VordixWeb.mute = VordixWeb.kept(VordixWeb.MUTE_KEY) === 'yes';
      VordixWeb.soundChanged();
    },
    kept: function(key) {
      try {
        return localStorage.getItem(key);
      } catch (e) {
        return null;
      }
    },
    keep: function(key, value) {
      try {
        localStorage.setItem(key, value);
      } catch (e) {
        VordixWeb.status('The sound settings cannot be kept in this browser: ' + e.message, true);
      }
    },
    // F9, F10 and F11 (and the page's controls): 'down', 'up', 'mute', or a
    // volume. A change of volume turns the sound on, as in the window.
    changeSound: function(change) {
      if (change === 'mute') {
        VordixWeb.mute = !VordixWeb.mute;
        VordixWeb.keep(VordixWeb.MUTE_KEY, VordixWeb.mute ? 'yes' : 'no');
        VordixWeb.tell(VordixWeb.mute ? 'Sound off (F11)' : 'Sound on');
      } else {
        var step = change === 'up' ? VordixWeb.volumeStep : change === 'down' ? -VordixWeb.volumeStep : 0;
        var level = typeof change === 'number' ? change : VordixWeb.volume + step;
        VordixWeb.volume = Math.max(0, Math.min(100, Math.round(level)));
        VordixWeb.keep(VordixWeb.VOLUME_KEY, String(VordixWeb.volume));
        if (VordixWeb.mute) {
          VordixWeb.mute = false;
          VordixWeb.keep(VordixWeb.MUTE_KEY, 'no');
        }
        VordixWeb.tell('Volume ' + VordixWeb.volume);
      }
      VordixWeb.soundChanged();
    },
    soundChanged: function() {
      if (Module['vordixSoundChanged']) Module['vordixSoundChanged'](VordixWeb.volume, VordixWeb.mute);
    },
    // A short note of the page's own ("Volume 60"), shown beside its
    // controls, clear of the game's picture.
    tell: function(text) {
      if (Module['vordixNote']) Module['vordixNote'](text);
    },
    note: function(frequency, toneMs) {
      var audio = VordixWeb.audio;
      var volume = VordixWeb.mute ? 0 : VordixWeb.volume;
      if (!audio || volume <= 0) return;
      if (audio.state === 'suspended' && VordixWeb.audioRan) {
        // Resting: the note is laid out at once and sounds as the sound
        // starts again.
        audio.resume();
      } else if (audio.state !== 'running') {
        return;
      }
      var now = audio.currentTime;
      var start = VordixWeb.audioEnd > now + VordixWeb.MOST_QUEUED_S ? now : Math.max(now, VordixWeb.audioEnd);
      var length = toneMs / 1000;
      var end = start + length;
      var loudness = VordixWeb.LOUDEST * volume / 100;
      var fade = Math.min(VordixWeb.FADE_S, length / 2);
      var oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      var gain = audio.createGain();
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(loudness, start + fade);
      gain.gain.setValueAtTime(loudness, end - fade);
      gain.gain.linearRampToValueAtTime(0, end);
      oscillator.connect(gain);
      gain.connect(audio.destination);
      oscillator.start(start);
      oscillator.stop(end);
      VordixWeb.audioEnd = end;
      VordixWeb.hushAfter(end - now);
    },

    // ---- Files ----------------------------------------------------------------
    // The game's files are asked for as soon as this script runs, beside the
    // game's code (index.html asks for them even before, so that this finds
    // them on the way), not once the code has started.
    loading: null,
    startLoading: function() {
      if (typeof fetch === 'undefined') return;
      VordixWeb.loading = Promise.all(VordixWeb.FILES.map(function(name) {
        return fetch(name).then(function(response) {
          if (!response.ok) throw new Error('cannot load ' + name + ' (' + response.status + ')');
          return response.arrayBuffer();
        });
      }));
      // Seen when the game starts; until then a failure is not unhandled.
      VordixWeb.loading.catch(function() {});
    },
    // Before the game starts: its files into its folder. The high-score
    // table kept from earlier visits replaces the site's each time the game
    // reads it (web_store.js).
    loadFiles: function() {
      addRunDependency('vordix-files');
      FS.mkdir(VordixWeb.FOLDER);
      if (!VordixWeb.loading) VordixWeb.startLoading();
      VordixWeb.loading.then(function(contents) {
        VordixWeb.FILES.forEach(function(name, i) {
          FS.writeFile(VordixWeb.FOLDER + '/' + name, new Uint8Array(contents[i]));
        });
        FS.chdir(VordixWeb.FOLDER);
        removeRunDependency('vordix-files');
      }).catch(function(error) {
        VordixWeb.status('The game cannot start: ' + error.message, true);
      });
    },
    status: function(text, isError) {
      if (Module['vordixStatus']) Module['vordixStatus'](text, isError);
      else if (isError) err(text);
    }
  },

  vordix_web_attach__deps: ['$VordixStore'],
  vordix_web_attach: function(screen, palette, passes) {
    VordixWeb.screen = screen;
    VordixWeb.palette = palette;
    VordixWeb.polls = passes;
    VordixStore.look();
  },
  vordix_web_present: function(pixels, first, end) { VordixWeb.present(pixels, first, end); },
  vordix_web_overlay: function(pixels) { VordixWeb.overlay(pixels); },
  vordix_web_sleep: function(ms) {
    // (Called again as the game resumes, to hand it the sleep's answer: that
    // is the sleep's own business.)
    if (Asyncify.state === Asyncify.State.Normal && VordixWeb.input.length > 0) return 1;
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var timer = 0;
      var end = function(stirred) {
        if (done) return;
        done = true;
        if (VordixWeb.wake === stir) VordixWeb.wake = null;
        clearTimeout(timer);
        wakeUp(stirred);
      };
      var stir = function() { end(1); };
      VordixWeb.wake = stir;
      timer = setTimeout(function() { end(0); }, ms);
    });
  },
  vordix_web_pump: function() {
    VordixWeb.readPads();
  },
  vordix_web_take_input: function(room) {
    if (VordixWeb.input.length === 0) return -1;
    var number = VordixWeb.input[0];
    if (number & VordixWeb.TEXT) {
      if (!room) return -1;
      number &= ~VordixWeb.TEXT;
    }
    VordixWeb.input.shift();
    return number;
  },
  vordix_web_pad_slots: function() { return VordixWeb.pads.length; },
  vordix_web_pad_buttons: function(slot) {
    var pad = VordixWeb.pads[slot];
    return pad ? pad.buttons : -1;
  },
  vordix_web_pad_axis: function(slot, axis) {
    var pad = VordixWeb.pads[slot];
    return pad ? pad.axes[axis] : 0;
  },
  vordix_web_line: function(reading) {
    if (VordixWeb.reading === !!reading) return;
    VordixWeb.reading = !!reading;
    if (Module['vordixLine']) Module['vordixLine'](VordixWeb.reading);
  },
  vordix_web_sound: function(volume, step) { VordixWeb.startSound(volume, step); },
  vordix_web_note: function(frequency, toneMs) { VordixWeb.note(frequency, toneMs); },
  // The game's clock stands still while the tab is hidden or the page holds
  // the game (its controls card is open, or the browser's window has lost
  // the focus).
  vordix_web_hidden: function() {
    if (typeof document === 'undefined') return VordixWeb.held ? 1 : 0;
    return VordixWeb.held || document.hidden || (Module['vordixHeld'] && Module['vordixHeld']()) ||
        (Module['vordixAway'] && Module['vordixAway']()) ? 1 : 0;
  },
  vordix_web_rate: function() { return VordixWeb.rate > 0 ? VordixWeb.rate : 1; },
  vordix_web_ended: function(status, message) {
    VordixWeb.ended = true;
    if (Module['vordixEnded']) Module['vordixEnded'](status, UTF8ToString(message));
  }
};

autoAddDeps(LibraryVordixWeb, '$VordixWeb');
mergeInto(LibraryManager.library, LibraryVordixWeb);
