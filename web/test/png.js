// Reads a PNG file into RGBA pixels for the browser test: greyscale and
// indexed images of 1 to 8 bits, 8-bit RGB, grey with alpha and RGBA, all
// without interlacing (what the program and the browser write), every row
// filter.
"use strict";

const zlib = require("zlib");

const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function decodePng(buffer) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (buffer.length < 8 || !buffer.subarray(0, 8).equals(signature)) throw new Error("not a PNG file");
  let at = 8;
  let header = null;
  let palette = null;
  const data = [];
  while (at + 8 <= buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    at += 12 + length;
    if (type === "IHDR") {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colour: body[9],
        interlace: body[12],
      };
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
  }
  if (!header) throw new Error("PNG without a header");
  const { width, height, depth, colour, interlace } = header;
  const n = channels[colour];
  const packed = colour === 0 || colour === 3;
  if (!n || interlace !== 0 || !(depth === 8 || (packed && [1, 2, 4].includes(depth)))) {
    throw new Error("PNG kind not read here: depth " + depth + ", colour type " + colour + ", interlace " + interlace);
  }
  if (colour === 3 && !palette) throw new Error("indexed PNG without a palette");
  const raw = zlib.inflateSync(Buffer.concat(data));
  // Filters work on bytes: whole pixels of 8 bits, or packed rows whose
  // neighbour to the left is the byte before.
  const stride = depth === 8 ? width * n : Math.ceil((width * depth) / 8);
  const step = depth === 8 ? n : 1;
  if (raw.length !== (stride + 1) * height) throw new Error("PNG image data of the wrong size");
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= step ? rows[out + x - step] : 0;
      const b = y > 0 ? rows[out - stride + x] : 0;
      const c = x >= step && y > 0 ? rows[out - stride + x - step] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) v += paeth(a, b, c);
      else if (filter !== 0) throw new Error("unknown PNG row filter " + filter);
      rows[out + x] = v & 0xff;
    }
  }
  // One sample per pixel, its bits unpacked from the row's bytes.
  const sample = function (k) {
    if (depth === 8) return rows[k * n];
    const y = Math.floor(k / width);
    const bit = (k % width) * depth;
    const byte = rows[y * stride + (bit >> 3)];
    return (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
  };
  const rgba = Buffer.alloc(width * height * 4);
  for (let k = 0; k < width * height; ++k) {
    const p = k * n;
    let r, g, b, alpha = 255;
    if (colour === 3) {
      const i = sample(k) * 3;
      if (i + 2 >= palette.length) throw new Error("PNG pixel outside its palette");
      [r, g, b] = [palette[i], palette[i + 1], palette[i + 2]];
    } else if (colour === 0) {
      r = g = b = Math.round((sample(k) * 255) / ((1 << depth) - 1));
    } else if (colour === 4) {
      r = g = b = rows[p];
      alpha = rows[p + 1];
    } else {
      [r, g, b] = [rows[p], rows[p + 1], rows[p + 2]];
      if (colour === 6) alpha = rows[p + 3];
    }
    rgba[4 * k] = r;
    rgba[4 * k + 1] = g;
    rgba[4 * k + 2] = b;
    rgba[4 * k + 3] = alpha;
  }
  return { width, height, rgba };
}

module.exports = { decodePng };
