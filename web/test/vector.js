// The page's SVG of a screen held against the desktop's PNG of the same
// screen, as the native tests hold the program's vector output against its
// framebuffer (tests/support/vector_match.h, the same tolerance): the SVG
// rasterised by rsvg-convert (Debian librsvg2-bin) three times finer than
// the screen, anti-aliased; in each screen pixel the palette colours of its
// sub-pixels count (a sub-pixel inside an area of its colour, for the
// colours the picture shows), and a pixel fails when the screen's colour is
// not shown within one pixel of it, or it shows a colour the screen has not
// within one pixel of it. At most tolerated_percent of the pixels may fail.
"use strict";

const { spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");

const { decodePng } = require("./png.js");

const tolerated_percent = 0.02;
const oversampling = 3;

// The palette index of an RGB colour, or -1: each channel of a palette
// colour is 0, 0x55, 0xAA or 0xFF.
const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];
const indexOf = new Map(palette.map((c, i) => [(c[0] << 16) | (c[1] << 8) | c[2], i]));
function paletteIndex(rgba, k) {
  const i = indexOf.get((rgba[4 * k] << 16) | (rgba[4 * k + 1] << 8) | rgba[4 * k + 2]);
  return i === undefined ? -1 : i;
}

function rasterise(svgBytes, width, height, folder) {
  const svg = path.join(folder, "screen.svg");
  const png = path.join(folder, "screen.svg.png");
  fs.writeFileSync(svg, svgBytes);
  const run = spawnSync("rsvg-convert", ["-w", String(width * oversampling), "-h", String(height * oversampling), "-o", png, svg]);
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error("rsvg-convert failed: " + run.stderr);
  return decodePng(fs.readFileSync(png));
}

// How many of the screen's pixels fail, and of how many.
function vectorMatch(svgBytes, screen, folder) {
  const { width, height } = screen;
  const fine = rasterise(svgBytes, width, height, folder);
  if (fine.width !== width * oversampling || fine.height !== height * oversampling) {
    return { differing: width * height, pixels: width * height };
  }
  const fw = fine.width;
  const colour = new Int8Array(fine.width * fine.height);
  for (let k = 0; k < colour.length; ++k) colour[k] = paletteIndex(fine.rgba, k);
  const inside = (x, y) => {
    const c = colour[y * fw + x];
    let same = 0;
    if (x > 0 && colour[y * fw + x - 1] === c) ++same;
    if (x + 1 < fw && colour[y * fw + x + 1] === c) ++same;
    if (y > 0 && colour[(y - 1) * fw + x] === c) ++same;
    if (y + 1 < fine.height && colour[(y + 1) * fw + x] === c) ++same;
    return same >= 1;
  };
  const shown = new Uint16Array(width * height);
  const solid = new Uint16Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      let bits = 0;
      let solidBits = 0;
      for (let fy = y * oversampling; fy < (y + 1) * oversampling; ++fy) {
        for (let fx = x * oversampling; fx < (x + 1) * oversampling; ++fx) {
          const c = colour[fy * fw + fx];
          if (c < 0) continue;
          bits |= 1 << c;
          if (inside(fx, fy)) solidBits |= 1 << c;
        }
      }
      shown[y * width + x] = bits;
      solid[y * width + x] = solidBits;
    }
  }
  const screenBits = new Uint16Array(width * height);
  for (let k = 0; k < screenBits.length; ++k) {
    const c = paletteIndex(screen.rgba, k);
    screenBits[k] = c < 0 ? 0 : 1 << c;
  }
  const around = (bits, x, y) => {
    let all = 0;
    for (let j = Math.max(0, y - 1); j <= Math.min(height - 1, y + 1); ++j)
      for (let i = Math.max(0, x - 1); i <= Math.min(width - 1, x + 1); ++i) all |= bits[j * width + i];
    return all;
  };
  let differing = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const k = y * width + x;
      if (shown[k] === screenBits[k]) continue;
      const found = (around(shown, x, y) & screenBits[k]) !== 0;
      const belongs = (solid[k] & ~around(screenBits, x, y)) === 0;
      if (!found || !belongs) ++differing;
    }
  }
  return { differing, pixels: width * height };
}

module.exports = { vectorMatch, tolerated_percent };
