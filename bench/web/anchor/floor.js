// The least a page can spend showing a changing 320x200 picture at 60 frames
// a second: one ImageData kept, one row changed and the whole put each frame,
// the canvas scaled by the browser as the game's is. No game, no WebAssembly.
'use strict';
const context = document.getElementById('c').getContext('2d', { alpha: false });
const image = new ImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
pixels.fill(0xFF000000);
let row = 0;
function frame() {
  pixels.fill(0xFF000000, row * 320, row * 320 + 320);
  row = (row + 1) % 200;
  pixels.fill(0xFFFFFFFF, row * 320, row * 320 + 320);
  context.putImageData(image, 0, 0);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
