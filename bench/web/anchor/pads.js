'use strict';
window.addEventListener('gamepadconnected', function() {});
