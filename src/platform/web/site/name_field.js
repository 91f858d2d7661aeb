// The name field: while the game reads a line (a name for the hall of fame)
// what is typed goes through a text field of the page, so that dead keys,
// input methods and the system's keyboard on a phone give the game their
// characters too. On a touch screen the field is shown under the picture
// (a tap on it brings up the keyboard) and the game's buttons that would
// type are put away; elsewhere it stays out of sight and only takes the
// keys. The field's text is kept equal to what it has given the game: each
// change is sent as Backspaces and characters, each through the game's own
// table of the PC's characters (those it cannot type are left out).
'use strict';

(function() {
  var form = document.getElementById('name-form');
  var field = document.getElementById('name-field');
  var CONTROL = 0x20000000;
  var ENTER = CONTROL | 13;
  var BACKSPACE = CONTROL | 8;
  var LONGEST = 255;  // the longest line the game reads
  var reading = false;
  var composing = false;
  var sent = [];  // the characters (code points) given to the game for this line
  var pressed = {};  // the keys (by their place) that went down while this line is read

  function game() { return Module.vordixWeb; }

  // The field's characters that the PC can type, at most a line's worth.
  function typable(text) {
    var characters = [];
    Array.from(text).forEach(function(c) {
      var point = c.codePointAt(0);
      if (characters.length < LONGEST && game().codeOf(point) >= 0) characters.push(point);
    });
    return characters;
  }

  function sync() {
    if (!reading || composing || !game()) return;
    var now = typable(field.value);
    var text = String.fromCodePoint.apply(null, now);
    if (field.value !== text) field.value = text;
    var same = 0;
    while (same < sent.length && same < now.length && sent[same] === now[same]) ++same;
    var keys = [];
    for (var i = sent.length; i > same; --i) keys.push(BACKSPACE);
    keys = keys.concat(now.slice(same));
    sent = now;
    if (keys.length > 0) game().typeText(keys);
  }

  function enter() {
    sync();
    game().typeText([ENTER]);
  }

  field.addEventListener('compositionstart', function() { composing = true; });
  field.addEventListener('compositionend', function() {
    composing = false;
    sync();
  });
  field.addEventListener('input', function(event) {
    if (!event.isComposing) sync();
  });
  // A phone keyboard's "done" may submit the form without a key press.
  form.addEventListener('submit', function(event) {
    event.preventDefault();
    if (reading) enter();
  });

  // Called by the game's page script for every key press: true when the
  // name field takes it.
  Module.vordixTyping = function(event) {
    if (!reading) return false;
    // The browser's repeats of a key held since before the line began (fire
    // held as the game ended) type nothing into it.
    if (event.repeat && !pressed[event.code]) {
      event.preventDefault();
      return true;
    }
    pressed[event.code] = true;
    if (event.isComposing || event.keyCode === 229) return true;
    if (event.ctrlKey || event.metaKey) return false;
    if (event.key === 'Enter') {
      event.preventDefault();
      if (!event.altKey) enter();
      return !event.altKey;
    }
    if (event.key === 'Backspace' || event.key === 'Dead' || Array.from(event.key).length === 1) {
      // Typed into the field, which passes it on when its text changes.
      if (document.activeElement !== field) field.focus({preventScroll: true});
      return true;
    }
    return false;
  };

  // The game starts (true) or ends (false) reading a line.
  Module.vordixLine = function(on) {
    reading = on;
    composing = false;
    sent = [];
    pressed = {};
    field.value = '';
    document.body.classList.toggle('typing', on);
    if (on) {
      field.focus({preventScroll: true});
    } else {
      field.blur();
    }
  };
})();
