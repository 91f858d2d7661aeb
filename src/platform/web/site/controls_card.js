// The controls card: F1 or the page's "?" button shows every control over
// the game, which holds while the card is open; F1, Esc, Enter or the card's
// button close it. Keys pressed meanwhile are the card's, not the game's.
'use strict';

(function() {
  var card = document.getElementById('controls-card');
  var open = document.getElementById('controls');
  var close = document.getElementById('controls-close');

  function show(on) {
    card.hidden = !on;
    document.body.classList.toggle('card', on);
    if (on) close.focus({preventScroll: true});
    else close.blur();
    // A sleeping game is held at once, not when its sleep ends.
    if (on && Module.vordixWeb) Module.vordixWeb.stir();
  }

  Module.vordixHeld = function() { return !card.hidden; };

  window.addEventListener('keydown', function(event) {
    if (card.hidden) {
      if (event.key !== 'F1') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) show(true);
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.key === 'F1' || event.key === 'Escape' || event.key === 'Enter') show(false);
  }, true);
  open.addEventListener('click', function() {
    show(card.hidden);
  });
  close.addEventListener('click', function() { show(false); });
})();
