#!/usr/bin/env node
// Draws the Velto mark and writes every icon the start page, the manifest and the desktop
// bundles need. The mark is geometry (a rounded square, a "V" of two rounded strokes and a
// small spark), rasterised here with supersampling so the PNGs need no image tool to rebuild:
//   node assets/render-icons.mjs
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";

const here = new URL(".", import.meta.url);

const BACKGROUND_TOP = [0x2a, 0x2a, 0x27];
const BACKGROUND_BOTTOM = [0x0e, 0x0e, 0x0d];
const MARK = [0xf5, 0xf5, 0xf3];
const SPARK = [0xff, 0x7a, 0x3d];

// Unit square, origin top-left. The V's arms end in round caps; the spark sits off its right arm.
const CORNER = 0.225;
const STROKE = 0.072;
const LEFT_ARM = [[0.3, 0.3], [0.5, 0.71]];
const RIGHT_ARM = [[0.5, 0.71], [0.7, 0.3]];
const SPARK_CENTRE = [0.785, 0.185];
const SPARK_RADIUS = 0.048;

function roundedSquareDistance(x, y, corner) {
  const qx = Math.abs(x - 0.5) - (0.5 - corner);
  const qy = Math.abs(y - 0.5) - (0.5 - corner);
  const outside = Math.hypot(Math.max(qx, 0), Math.max(qy, 0));
  return outside + Math.min(Math.max(qx, qy), 0) - corner;
}

function segmentDistance(x, y, [[ax, ay], [bx, by]]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - (ax + t * dx), y - (ay + t * dy));
}

/** Colour and coverage of one sample point, or null outside the icon. */
function sample(x, y, square) {
  if (!square && roundedSquareDistance(x, y, CORNER) > 0) return null;
  if (segmentDistance(x, y, LEFT_ARM) < STROKE || segmentDistance(x, y, RIGHT_ARM) < STROKE) return MARK;
  if (Math.hypot(x - SPARK_CENTRE[0], y - SPARK_CENTRE[1]) < SPARK_RADIUS) return SPARK;
  return BACKGROUND_TOP.map((top, i) => top + (BACKGROUND_BOTTOM[i] - top) * y);
}

function render(size, { square = false } = {}) {
  const grid = size <= 64 ? 8 : 4;
  const pixels = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0, covered = 0;
      for (let sy = 0; sy < grid; sy++) {
        for (let sx = 0; sx < grid; sx++) {
          const colour = sample((px + (sx + 0.5) / grid) / size, (py + (sy + 0.5) / grid) / size, square);
          if (!colour) continue;
          r += colour[0]; g += colour[1]; b += colour[2]; covered++;
        }
      }
      const at = (py * size + px) * 4;
      if (covered) {
        pixels[at] = Math.round(r / covered);
        pixels[at + 1] = Math.round(g / covered);
        pixels[at + 2] = Math.round(b / covered);
      }
      pixels[at + 3] = Math.round((covered / (grid * grid)) * 255);
    }
  }
  return encodePng(size, pixels);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function encodePng(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

/** Windows icon holding PNG images (supported since Vista). */
function encodeIco(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const entry = 6 + 16 * i;
    header[entry] = size >= 256 ? 0 : size;
    header[entry + 1] = size >= 256 ? 0 : size;
    header.writeUInt16LE(1, entry + 4);
    header.writeUInt16LE(32, entry + 6);
    header.writeUInt32LE(png.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((image) => image.png)]);
}

/** Apple icon family holding PNG images of the types that take them. */
function encodeIcns(images) {
  const entries = images.map(({ type, png }) => {
    const head = Buffer.alloc(8);
    head.write(type, 0, "ascii");
    head.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([head, png]);
  });
  const head = Buffer.alloc(8);
  head.write("icns", 0, "ascii");
  head.writeUInt32BE(8 + entries.reduce((n, e) => n + e.length, 0), 4);
  return Buffer.concat([head, ...entries]);
}

const sizes = new Map();
const png = (size) => {
  if (!sizes.has(size)) sizes.set(size, render(size));
  return sizes.get(size);
};
const write = (path, bytes) => {
  writeFileSync(new URL(path, here), bytes);
  console.log(`${path} (${bytes.length} bytes)`);
};

write("public/favicon.png", png(64));
write("public/icon-192.png", png(192));
write("public/icon-512.png", png(512));
// Home-screen icons are masked to the system's own shape, so they are drawn edge to edge.
write("public/apple-touch-icon.png", render(180, { square: true }));
write("icons/32x32.png", png(32));
write("icons/128x128.png", png(128));
write("icons/128x128@2x.png", png(256));
write("icons/icon.png", png(1024));
write("icons/icon.ico", encodeIco([16, 24, 32, 48, 64, 256].map((size) => ({ size, png: png(size) }))));
write(
  "icons/icon.icns",
  encodeIcns([
    { type: "ic07", png: png(128) },
    { type: "ic08", png: png(256) },
    { type: "ic09", png: png(512) },
    { type: "ic10", png: png(1024) },
  ]),
);
