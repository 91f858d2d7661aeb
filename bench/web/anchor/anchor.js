// The yardstick: js-dos from npm, all from this folder (pathPrefix), running
// poll.com from the bundle poll.jsdos, started at once without its menus.
'use strict';
window.anchorStarted = false;
window.Dos(document.getElementById('dos'), {
  url: 'poll.jsdos',
  pathPrefix: 'js-dos/emulators/',
  autoStart: true,
  kiosk: true,
  noCloud: true,
  onEvent: function(event) {
    if (event === 'ci-ready') window.anchorStarted = true;
  },
});
