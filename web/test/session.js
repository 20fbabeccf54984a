// Following the program in the page: the backend counts its key reads in
// Module.lkwWaits and says in Module.lkwWaiting what it waits for, so a
// driver knows which screen is up after which keys.
"use strict";

// Key codes as bytes (as the headless program takes them) to key names.
function keysOf(bytes) {
  return Array.from(bytes, (c) => (c === "\r" ? "Enter" : c));
}

function programState(page) {
  return page.evaluate(
    '({ waits: Module.lkwWaits || 0, waiting: Module.lkwWaiting || "", ended: !document.getElementById("ended").hidden })'
  );
}

// Types each key and waits until the program has taken it and waits for the
// next (or has ended), so every screen is known by the keys before it.
async function type(page, keys) {
  for (const key of keys) {
    const before = (await programState(page)).waits;
    await page.press(key);
    await page.waitFor(
      `(Module.lkwWaits > ${before} && Module.lkwWaiting === "key") || !document.getElementById("ended").hidden`,
      "the key read after " + JSON.stringify(key)
    );
  }
}

async function waitForKeyRead(page, n, what) {
  await page.waitFor(`Module.lkwWaits === ${n} && Module.lkwWaiting === "key"`, what);
}

module.exports = { keysOf, programState, type, waitForKeyRead };
