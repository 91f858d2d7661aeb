// The page away: when the browser's window loses the focus, the game holds,
// as the game's window does, dimmed under "Click to continue"; a click or a
// key on the page goes on (that click or key is not the game's). A hidden
// tab holds as well, without a word (web_page.js).
'use strict';

(function() {
  var stage = document.getElementById('stage');
  var note = document.getElementById('away');
  var away = false;

  function hold(on) {
    away = on;
    note.hidden = !on;
    stage.classList.toggle('away', on);
    // A sleeping game is held at once, not when its sleep ends.
    if (on && Module.vordixWeb) Module.vordixWeb.stir();
  }

  Module.vordixAway = function() { return away; };

  window.addEventListener('blur', function() {
    if (!stage.classList.contains('ended')) hold(true);
  });
  function back(event) {
    if (!away) return;
    hold(false);
    event.preventDefault();
    event.stopImmediatePropagation();
  }
  window.addEventListener('pointerdown', back, true);
  window.addEventListener('keydown', back, true);
})();
