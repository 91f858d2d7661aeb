// The least a page can spend showing a changing 320x200 picture at 60 frames
// a second: one ImageData kept, one row changed and the whole put each frame,
// the canvas scaled by the browser as the game's is. No game, no WebAssembly.
//
// floor.html?variant=NAME tries another way of putting the same picture on
// the screen (the benchmark's BENCH_ONLY=floor-NAME), to find the cheapest:
//   put        the default above
//   rows       only the two rows that changed are put
//   dots       only a few dots change a frame (stars), each put alone
//   still      the frame callback runs, nothing is put
//   ticks      no frame callback: a timer wakes the page 60 times a second,
//              nothing is put
//   naps       the same timer four times a second
//   blink      what the pause must show and no more: eight rows of text put
//              for 1.5 s, then blanked for 0.2 s, with the naps' timer
//   dressed    the page around the game's canvas: a gradient, a shadow
//   dressed-layer  the same, the canvas on a layer of its own (will-change)
//   layer      the canvas on a layer of its own
//   alpha      a context with an alpha channel
//   desync     a low-latency ("desynchronized") context
//   readback   a context that keeps its pixels for reading (willReadFrequently)
//   unscaled   the canvas shown at 320x200, not scaled
//   smooth     scaled, smoothed rather than pixelated
//   transform  shown at 320x200, scaled three times by a CSS transform
//   draw       a 960x720 canvas, the picture put on a 320x200 one and drawn
//              scaled (no smoothing)
//   bitmap     an ImageBitmap of the picture handed to a bitmaprenderer canvas
//   worker     an OffscreenCanvas drawn by a worker at its own frames
//   webgl      the picture as a texture, one quad drawn
'use strict';
const variant = new URLSearchParams(location.search).get('variant') || 'put';
const canvas = document.getElementById('c');
const image = new ImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
pixels.fill(0xFF000000);
let row = 0;
// One row lit, moving down a row a frame; the rows that changed.
function step() {
  pixels.fill(0xFF000000, row * 320, row * 320 + 320);
  const was = row;
  row = (row + 1) % 200;
  pixels.fill(0xFFFFFFFF, row * 320, row * 320 + 320);
  return [was, row];
}
function loop(draw) {
  const frame = () => {
    draw();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
// A timer that wakes the page every MS and does nothing: what a game that
// waits on a timer costs with nothing to show.
function tick(ms) {
  const wake = () => setTimeout(wake, ms);
  wake();
}
function context2d(options) {
  const context = canvas.getContext('2d', options);
  return (full) => {
    const [a, b] = step();
    if (full) {
      context.putImageData(image, 0, 0);
    } else {
      context.putImageData(image, 0, 0, 0, a, 320, 1);
      context.putImageData(image, 0, 0, 0, b, 320, 1);
    }
  };
}

const variants = {
  put: () => { const put = context2d({ alpha: false }); loop(() => put(true)); },
  rows: () => { const put = context2d({ alpha: false }); loop(() => put(false)); },
  alpha: () => { const put = context2d({}); loop(() => put(true)); },
  desync: () => { const put = context2d({ alpha: false, desynchronized: true }); loop(() => put(true)); },
  readback: () => { const put = context2d({ alpha: false, willReadFrequently: true }); loop(() => put(true)); },
  unscaled: () => {
    canvas.style.width = '320px';
    canvas.style.height = '200px';
    variants.put();
  },
  smooth: () => {
    canvas.style.imageRendering = 'auto';
    variants.put();
  },
  transform: () => {
    canvas.style.width = '320px';
    canvas.style.height = '200px';
    canvas.style.transformOrigin = '0 0';
    canvas.style.transform = 'scale(3, 3.6)';
    variants.put();
  },
  // The page around the game's canvas: a gradient behind it, a shadow.
  dressed: () => {
    document.body.style.background = 'radial-gradient(ellipse at center, #10131a 0%, #050608 75%)';
    document.body.style.height = '100vh';
    canvas.style.boxShadow = '0 0 0 1px #000, 0 12px 48px rgba(0, 0, 0, 0.6)';
    variants.put();
  },
  'dressed-layer': () => {
    canvas.style.willChange = 'transform';
    variants.dressed();
  },
  layer: () => {
    canvas.style.willChange = 'transform';
    variants.put();
  },
  still: () => { canvas.getContext('2d', { alpha: false }); loop(() => {}); },
  ticks: () => { canvas.getContext('2d', { alpha: false }); tick(1000 / 60); },
  naps: () => { canvas.getContext('2d', { alpha: false }); tick(250); },
  blink: () => {
    const context = canvas.getContext('2d', { alpha: false });
    context.putImageData(image, 0, 0);
    tick(250);
    const banner = (colour) => {
      pixels.fill(colour, 72 * 320 + 136, 80 * 320 + 184);
      context.putImageData(image, 0, 0, 0, 72, 320, 8);
    };
    const on = () => { banner(0xFFFFFFFF); setTimeout(off, 1500); };
    const off = () => { banner(0xFF000000); setTimeout(on, 200); };
    on();
  },
  dots: () => {
    const context = canvas.getContext('2d', { alpha: false });
    context.putImageData(image, 0, 0);
    const stars = Array.from({ length: 40 }, (_, i) => ({ x: (i * 97) % 320, y: (i * 53) % 200 }));
    loop(() => {
      for (const s of stars) {
        pixels[s.y * 320 + s.x] = 0xFF000000;
        context.putImageData(image, 0, 0, s.x, s.y, 1, 1);
        s.y = (s.y + 1) % 200;
        pixels[s.y * 320 + s.x] = 0xFFFFFFFF;
        context.putImageData(image, 0, 0, s.x, s.y, 1, 1);
      }
    });
  },
  draw: () => {
    canvas.width = 960;
    canvas.height = 720;
    const context = canvas.getContext('2d', { alpha: false });
    context.imageSmoothingEnabled = false;
    const source = document.createElement('canvas');
    source.width = 320;
    source.height = 200;
    const put = source.getContext('2d', { alpha: false });
    loop(() => {
      step();
      put.putImageData(image, 0, 0);
      context.drawImage(source, 0, 0, 960, 720);
    });
  },
  bitmap: () => {
    const context = canvas.getContext('bitmaprenderer');
    let busy = false;
    loop(() => {
      if (busy) return;
      step();
      busy = true;
      createImageBitmap(image).then((bitmap) => {
        context.transferFromImageBitmap(bitmap);
        busy = false;
      });
    });
  },
  worker: () => {
    const offscreen = canvas.transferControlToOffscreen();
    const source = `
      let canvas, context, image, pixels, row = 0;
      onmessage = (e) => {
        canvas = e.data;
        context = canvas.getContext('2d', { alpha: false });
        image = new ImageData(320, 200);
        pixels = new Uint32Array(image.data.buffer);
        pixels.fill(0xFF000000);
        const frame = () => {
          pixels.fill(0xFF000000, row * 320, row * 320 + 320);
          row = (row + 1) % 200;
          pixels.fill(0xFFFFFFFF, row * 320, row * 320 + 320);
          context.putImageData(image, 0, 0);
          requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      };`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    worker.postMessage(offscreen, [offscreen]);
  },
  webgl: () => {
    const gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false, stencil: false });
    if (!gl) { document.title = 'no webgl'; return; }
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec2 p; varying vec2 t; void main() { t = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    const bytes = new Uint8Array(image.data.buffer);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 320, 200, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
    loop(() => {
      step();
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 320, 200, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    });
  },
};
(variants[variant] || variants.put)();
