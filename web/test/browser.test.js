// The program in a real browser, end to end: Debian's chromium, headless,
// driven over the DevTools protocol, loads the page from a server on
// 127.0.0.1 and is typed at as a user would. What it shows and stores is
// held against the desktop program run headless on the same keys and at
// the same screen size:
// - the page's title, the keyboard focus on the screen, the title screen;
// - a whole pass with the sample engine Gauge5inch to the summary, whose
//   screen (saved through F12 as a PNG) matches the desktop's pixel for
//   pixel, and its SVG (F11, or the page's button) rasterised matches it
//   within the native tests' tolerance, with "results.txt" already in the
//   browser's storage; the
//   notching table of menu entry 7 matches the desktop's too;
// - an engine saved under a new name, then Quit; "results.txt" and the
//   record file read back from the browser's storage match the desktop's
//   byte for byte, and so do the page's "save to the computer" downloads;
// - after a reload (the page's "start again") the saved engine is listed
//   and loads again, with the same screens as the desktop on the desktop's
//   record file; deleted from the menu, the record file and "temp.dat" in
//   the storage are the desktop's;
// - a record file loaded from the computer replaces the engines kept in the
//   browser; one that is not a record file changes nothing;
// - a second tab on the same storage says that it only reads the engines:
//   its store, its deletion and its sweep change nothing in the storage,
//   while the first tab still stores; once the first tab is closed, the
//   second, loaded again, keeps the engines.
// - the compare screen (C on the notching table) is the desktop's, its rows
//   by setting and its plots by cut-off;
// - in an 800 x 600 window the screen is 640 x 480 and the page scrolls; in
//   a large window it is the largest 4:3 size that fits; at both it is the
//   desktop's screen at that size, and what the browser paints is the
//   canvas pixel for pixel (nothing smoothed); the help line's button
//   lists the keys of every screen.
//
// Run by scripts/test.sh; on its own:
//   LW_WEB_SITE=build/web/site LW_NATIVE=build/test/src/flow/linkwright \
//     NODE_PATH=/usr/share/nodejs node --test web/test/browser.test.js
// or scripts/web.sh test.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const { Browser } = require("./cdp.js");
const { decodePng } = require("./png.js");
const { vectorMatch, tolerated_percent } = require("./vector.js");
const { keysOf, programState, type, waitForKeyRead } = require("./session.js");
const { serve } = require("../serve.js");

const repo = path.resolve(__dirname, "..", "..");
const site = path.resolve(process.env.LW_WEB_SITE || path.join(repo, "build/web/site"));
const native = path.resolve(process.env.LW_NATIVE || path.join(repo, "build/test/src/flow/linkwright"));
const samples = path.join(repo, "examples/lkw_data.dat");
const outputDir = path.resolve(process.env.LW_WEB_TEST_OUTPUT || path.join(site, "..", "test-output"));

const recordSize = 178;

// The keys of the pass, as the headless program takes them (one byte one
// key code) and as the test types them.
const toSummary = "Gaug\rYNN15\r 2";
const saveAndQuit = " 4SYWebTest1\r6";

// Every scratch folder made goes when the test ends.
const scratchFolders = [];
function scratchFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lkw-web-" + name + "-"));
  scratchFolders.push(folder);
  return folder;
}

// The desktop program headless in a fresh folder with this record file and
// these keys; the folder holds its files afterwards and shots/ its screens.
function runNative(keys, size, recordFile = samples) {
  const dir = scratchFolder("native");
  fs.copyFileSync(recordFile, path.join(dir, "lkw_data.dat"));
  fs.writeFileSync(path.join(dir, "keys"), keys, "latin1");
  const run = spawnSync(
    native,
    ["--headless", "--keys", "keys", "--shots", "shots", "--size", size.width + "x" + size.height],
    { cwd: dir, encoding: "latin1" }
  );
  if (run.error) throw run.error;
  const shots = fs.readdirSync(path.join(dir, "shots")).filter((f) => f.endsWith(".png")).sort();
  const shot = (n) => {
    const png = fs.readFileSync(path.join(dir, "shots", shots[n - 1]));
    return { ...decodePng(png), png };
  };
  return {
    dir,
    status: run.status,
    stdout: run.stdout,
    shot,
    last: () => shot(shots.length),
    file: (name) => fs.readFileSync(path.join(dir, name)),
  };
}

// Pixel for pixel, colour by colour; on a difference the browser's picture
// and the desktop's are kept in the test output folder and the first
// difference named.
function assertSameScreen(actual, expected, name) {
  assert.equal(actual.width + "x" + actual.height, expected.width + "x" + expected.height, name + ": size");
  let differing = 0;
  let first = null;
  for (let k = 0; k < expected.width * expected.height; ++k) {
    const same =
      actual.rgba[4 * k] === expected.rgba[4 * k] &&
      actual.rgba[4 * k + 1] === expected.rgba[4 * k + 1] &&
      actual.rgba[4 * k + 2] === expected.rgba[4 * k + 2] &&
      actual.rgba[4 * k + 3] === 255;
    if (!same) {
      if (first === null) first = k;
      ++differing;
    }
  }
  if (differing > 0) {
    const x = first % expected.width;
    const y = Math.floor(first / expected.width);
    const colour = (img) => Array.from(img.rgba.subarray(4 * first, 4 * first + 4)).join(",");
    // The scratch folders go at the end, so the desktop's picture is kept too.
    fs.mkdirSync(outputDir, { recursive: true });
    if (actual.png) fs.writeFileSync(path.join(outputDir, name + ".png"), actual.png);
    if (expected.png) fs.writeFileSync(path.join(outputDir, name + ".desktop.png"), expected.png);
    assert.fail(
      name + ": " + differing + " pixels differ, the first at (" + x + ", " + y + "): browser " + colour(actual) +
        ", desktop " + colour(expected)
    );
  }
}

// The pixels of a panel placed at these fractions of the screen (y
// upwards, as the program places its panels).
function crop(img, x, y, width, height) {
  const left = Math.floor((img.width - 1) * x);
  const right = Math.floor((img.width - 1) * (x + width));
  const top = Math.floor((img.height - 1) * (1 - y - height));
  const bottom = Math.floor((img.height - 1) * (1 - y));
  const w = right - left + 1;
  const h = bottom - top + 1;
  const rgba = Buffer.alloc(w * h * 4);
  for (let row = 0; row < h; ++row) {
    img.rgba.copy(rgba, row * w * 4, ((top + row) * img.width + left) * 4, ((top + row) * img.width + right + 1) * 4);
  }
  return { width: w, height: h, rgba };
}

// What the canvas shows, as the page's PNG of it.
async function canvasScreen(page) {
  const url = await page.evaluate('document.getElementById("screen").toDataURL("image/png")');
  const png = Buffer.from(url.slice(url.indexOf(",") + 1), "base64");
  return { ...decodePng(png), png };
}

// A file as the browser's storage holds it (not the program's memory): the
// working folder's database, one entry per path. The stored contents may be
// any kind of byte array (a file first written from the program's memory is
// kept as signed bytes), so they are read as the bytes they hold.
function storedFile(page, name) {
  return page
    .evaluate(
      `new Promise(function (resolve, reject) {
        const opening = indexedDB.open("/work");
        opening.onerror = function () { reject(opening.error); };
        opening.onsuccess = function () {
          const get = opening.result.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA")
            .get("/work/${name}");
          get.onerror = function () { reject(get.error); };
          get.onsuccess = function () {
            opening.result.close();
            try {
              if (!get.result) { resolve(null); return; }
              const c = get.result.contents;
              const bytes = new Uint8Array(c.buffer, c.byteOffset, c.byteLength);
              let text = "";
              for (const byte of bytes) text += String.fromCharCode(byte);
              resolve(btoa(text));
            } catch (e) {
              reject(e);
            }
          };
        };
      })`
    )
    .then((b64) => (b64 === null ? null : Buffer.from(b64, "base64")));
}

// The page's downloads into a folder, in the order they begin; every event
// is taken as it comes, since the protocol may send a download's start and
// end together.
class Downloads {
  constructor(browser, folder) {
    this.folder = folder;
    this.begun = [];
    this.waiting = [];
    this.finished = new Map();
    browser.onEvent((message) => {
      if (message.method === "Browser.downloadWillBegin") {
        this.begun.push(message.params);
      } else if (message.method === "Browser.downloadProgress") {
        const { guid, state } = message.params;
        if (state === "completed" || state === "canceled") this.finished.set(guid, state);
      } else {
        return;
      }
      this.settle();
    });
  }

  settle() {
    while (this.waiting.length > 0 && this.begun.length > 0 && this.finished.has(this.begun[0].guid)) {
      const start = this.begun.shift();
      const { resolve, reject } = this.waiting.shift();
      if (this.finished.get(start.guid) === "canceled") {
        reject(new Error("the download of " + start.suggestedFilename + " was cancelled"));
      } else {
        // Saved under its id, so a name downloaded twice is never confused.
        const bytes = fs.readFileSync(path.join(this.folder, start.guid));
        resolve({ name: start.suggestedFilename, bytes });
      }
    }
  }

  // The next download's name and contents once it is complete.
  next(timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("no download within " + timeoutMs + " ms")), timeoutMs);
      this.waiting.push({
        resolve: (v) => (clearTimeout(timer), resolve(v)),
        reject: (e) => (clearTimeout(timer), reject(e)),
      });
      this.settle();
    });
  }
}

test("Linkwright in a browser, end to end", { timeout: 300000 }, async function (t) {
  for (const file of ["index.html", "page.js", "linkwright.js", "linkwright.wasm"]) {
    assert.ok(fs.existsSync(path.join(site, file)), "the web build has " + file + " in " + site);
  }
  assert.ok(fs.existsSync(native), "the desktop program is built at " + native);

  const server = await serve(site, 0);
  const url = "http://127.0.0.1:" + server.address().port + "/";
  const browser = await Browser.launch({ width: 1000, height: 800 });
  const page = browser.page;
  const downloadFolder = scratchFolder("downloads");
  const downloads = new Downloads(browser, downloadFolder);
  const problems = [];
  const printed = [];
  const printedInSecondTab = [];
  let secondTab = null;
  browser.onEvent(function (message) {
    if (message.method === "Runtime.exceptionThrown") {
      const d = message.params.exceptionDetails;
      problems.push((d.exception && d.exception.description) || d.text);
    } else if (message.method === "Runtime.consoleAPICalled" && message.params.type === "log") {
      const line = message.params.args.map((a) => a.value).join(" ");
      if (secondTab && message.sessionId === secondTab.sessionId) printedInSecondTab.push(line);
      else printed.push(line);
    }
  });
  t.after(async function () {
    await browser.close();
    server.close();
    for (const folder of scratchFolders) fs.rmSync(folder, { recursive: true, force: true });
  });
  await page.send("Page.enable");
  await page.send("Runtime.enable");
  await browser.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: downloadFolder, eventsEnabled: true });

  let size;
  let desktop;  // the desktop program after the same whole pass

  await t.test("the page opens on the title screen with the keyboard on the screen", async function () {
    await page.navigate(url);
    assert.equal(await page.evaluate("document.title"), "Linkwright Valvegear");
    await page.waitFor('Module.lkwWaiting === "delay"', "the title screen");
    assert.equal(await page.evaluate("document.activeElement && document.activeElement.id"), "screen");
    size = await page.evaluate('({ width: document.getElementById("screen").width, height: document.getElementById("screen").height })');
    // The screen fills the page's height at 4:3 and is drawn for its pixels.
    assert.equal(size.width * 3, size.height * 4, "a 4:3 screen");
    assert.ok(size.width > 640 && size.width <= 1000, "a screen fitted to the window: " + JSON.stringify(size));
    const css = await page.evaluate('document.getElementById("screen").getBoundingClientRect().width');
    assert.equal(css, size.width, "one screen pixel on one page pixel");
    assertSameScreen(await canvasScreen(page), runNative("", size).shot(1), "title");
  });

  await t.test("a whole pass to the summary shows the desktop's summary, saved through F12", async function () {
    await waitForKeyRead(page, 1, "the engine selection");
    await type(page, keysOf(toSummary));
    const expected = runNative(toSummary, size);
    assert.equal(expected.status, 3, "the desktop run stops at the summary's key read");
    assertSameScreen(await canvasScreen(page), expected.last(), "summary");
    // Kept as soon as the sweep wrote it, before anything else is stored.
    const results = await storedFile(page, "results.txt");
    assert.ok(results && results.equals(expected.file("results.txt")), "results.txt in the browser's storage");
    const saved = downloads.next();
    const before = (await programState(page)).waits;
    await page.press("F12");
    const png = await saved;
    assert.equal(png.name, "linkwright-screen.png");
    assertSameScreen({ ...decodePng(png.bytes), png: png.bytes }, expected.last(), "summary-f12");
    assert.deepEqual(await programState(page), { waits: before, waiting: "key", ended: false }, "F12 is no key for the program");
  });

  await t.test("F11 and the page's button save the summary as an SVG that looks as the desktop's screen", async function (st) {
    const expected = runNative(toSummary, size);
    const before = (await programState(page)).waits;
    const saved = downloads.next();
    await page.press("F11");
    const svg = await saved;
    assert.equal(svg.name, "linkwright-screen.svg");
    const text = svg.bytes.toString("utf8");
    assert.ok(text.startsWith("<?xml"), "an SVG file: " + text.slice(0, 40));
    assert.ok(text.includes(`width="${size.width}px" height="${size.height}px"`), "at the screen's size");
    const m = vectorMatch(svg.bytes, expected.last(), scratchFolder("svg"));
    st.diagnostic(m.differing + " of " + m.pixels + " pixels of the page's SVG differ from the desktop's summary");
    assert.ok(
      (100 * m.differing) / m.pixels <= tolerated_percent,
      m.differing + " of " + m.pixels + " pixels of the rasterised SVG differ from the desktop's summary"
    );
    assert.deepEqual(await programState(page), { waits: before, waiting: "key", ended: false }, "F11 is no key for the program");
    const fromButton = downloads.next();
    await page.evaluate('document.getElementById("save-svg").click()');
    const again = await fromButton;
    assert.equal(again.name, "linkwright-screen.svg");
    assert.ok(again.bytes.equals(svg.bytes), "the button saves what F11 saves");
  });

  await t.test("the notching table of menu entry 7 is the desktop's", async function () {
    // The table runs its settings on one thread here: the page has no
    // others, and it must still give the desktop's figures.
    const toTable = " 7";
    await type(page, keysOf(toTable));
    const expected = runNative(toSummary + toTable, size);
    assert.equal(expected.status, 3, "the desktop run stops at the table's key read");
    assertSameScreen(await canvasScreen(page), expected.last(), "notching");
    // Back to the menu and the summary, where the next test goes on.
    await type(page, keysOf("M2"));
  });

  await t.test("the compare screen of the notching table is the desktop's, by setting and by cut-off", async function () {
    // From the summary: the table, C, the first stored engine picked, then
    // its plots by cut-off.
    const toCompare = " 7C\r";
    await type(page, keysOf(toCompare));
    const rows = runNative(toSummary + toCompare, size);
    assert.equal(rows.status, 3, "the desktop run stops at the compare screen's key read");
    assertSameScreen(await canvasScreen(page), rows.last(), "compare-rows");
    await type(page, keysOf("PB"));
    const plots = runNative(toSummary + toCompare + "PB", size);
    assertSameScreen(await canvasScreen(page), plots.last(), "compare-plots-by-cut-off");
    // Back to the notching table, the menu and the summary.
    await type(page, keysOf("MM2"));
  });

  await t.test("the optimiser searches in the page, which stays responsive, and a key stops it", async function () {
    // From the summary: the table, the what-if screen, the optimiser's
    // set-up, and its search run to the end on the page's one thread.
    const toResult = " 7WOG";
    await type(page, keysOf(toResult));
    const expected = runNative(toSummary + toResult, size);
    assert.equal(expected.status, 3, "the desktop run stops at the result's key read");
    const full = await canvasScreen(page);
    // The start's table is the desktop's. The gear found is not compared:
    // WebAssembly's mathematical functions differ from the desktop's in
    // the last bits, and the search follows such differences elsewhere.
    const startTable = (img) => crop(img, 0.02, 0.11, 0.475, 0.33);
    assertSameScreen(startTable(full), startTable(expected.last()), "optimiser-before-table");

    // Again, and a key while it searches: the page answers meanwhile, and
    // the key ends the search early, with another result on the screen.
    await type(page, keysOf("DO"));
    const before = (await programState(page)).waits;
    await page.press("G");
    // G read, no key wait since: the search is under way, and the page
    // answers the test meanwhile.
    await page.waitFor(`Module.lkwWaits === ${before} && Module.lkwWaiting === ""`, "the search under way");
    assert.deepEqual(await programState(page), { waits: before, waiting: "", ended: false }, "the page answers while it searches");
    await page.press("x");
    await page.waitFor(`Module.lkwWaits > ${before} && Module.lkwWaiting === "key"`, "the stopped search's result");
    const stopped = await canvasScreen(page);
    assert.ok(!stopped.rgba.equals(full.rgba), "a search stopped early shows its own result");
    // Discarded, back to the summary, where the next test goes on.
    await type(page, keysOf("DMM2"));
  });

  await t.test("an engine saved under a new name and the results are in the browser's storage", async function () {
    await type(page, keysOf(saveAndQuit));
    desktop = runNative(toSummary + saveAndQuit, size);
    assert.equal(desktop.status, 0);
    assert.ok((await programState(page)).ended, "the page says the program has ended");
    assert.equal(await page.evaluate('document.getElementById("ended-text").textContent'), "Linkwright has ended.");
    assert.deepEqual(printed, desktop.stdout.split("\n").filter((line) => line !== ""), "the console text");

    const results = await storedFile(page, "results.txt");
    assert.ok(results, "results.txt is stored");
    assert.ok(results.equals(desktop.file("results.txt")), "results.txt as the desktop writes it");
    const records = await storedFile(page, "lkw_data.dat");
    assert.ok(records.equals(desktop.file("lkw_data.dat")), "the record file as the desktop writes it");
    assert.equal(records.length, 4 * recordSize, "the three samples and the new engine");

    for (const [button, name] of [["save-results", "results.txt"], ["save-records", "lkw_data.dat"]]) {
      const saved = downloads.next();
      await page.evaluate(`document.getElementById("${button}").click()`);
      const file = await saved;
      assert.equal(file.name, name);
      assert.ok(file.bytes.equals(desktop.file(name)), name + " saved to the computer as stored");
    }
  });

  let kept;  // the record file as the browser should now keep it
  let loadedFile;  // the record file loaded from the computer at last

  await t.test("after a reload the saved engine is listed, loads again and is deleted", async function () {
    // The page's own offer to start again reloads it.
    const reloaded = page.waitForEvent("Page.loadEventFired");
    await page.evaluate('document.getElementById("restart").click()');
    await reloaded;
    await waitForKeyRead(page, 1, "the engine selection after the reload");
    const desktopRecords = path.join(desktop.dir, "lkw_data.dat");
    assertSameScreen(await canvasScreen(page), runNative("", size, desktopRecords).last(), "selection-after-reload");
    await type(page, keysOf("WebT\rY"));
    assertSameScreen(await canvasScreen(page), runNative("WebT\rY", size, desktopRecords).last(), "saved-engine-review");

    // On to the menu at mid-gear, and the engine deleted from there: the
    // record file and the deletion's copy are kept before the menu is back.
    const toDeletion = "WebT\rYNN\r 4DD";
    await type(page, keysOf(toDeletion.slice("WebT\rY".length)));
    const deleted = runNative(toDeletion, size, desktopRecords);
    assert.equal(deleted.status, 3, "the desktop run stops at the menu after the deletion");
    assertSameScreen(await canvasScreen(page), deleted.last(), "menu-after-deletion");
    kept = deleted.file("lkw_data.dat");
    assert.equal(kept.length, 3 * recordSize, "the three samples are left");
    assert.ok((await storedFile(page, "lkw_data.dat")).equals(kept), "the record file after the deletion");
    assert.ok((await storedFile(page, "temp.dat")).equals(deleted.file("temp.dat")), "temp.dat after the deletion");
    // The file rewritten by the deletion saves to the computer byte for byte.
    const saved = downloads.next();
    await page.evaluate('document.getElementById("save-records").click()');
    assert.ok((await saved).bytes.equals(kept), "the record file saved to the computer after the deletion");
  });

  await t.test("a record file from the computer replaces the engines kept in the browser", async function () {
    const folder = scratchFolder("upload");
    const { root } = await page.send("DOM.getDocument");
    const { nodeId } = await page.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#record-file" });

    // Not a whole number of records: nothing changes, and the page says why.
    const damaged = path.join(folder, "damaged.dat");
    fs.writeFileSync(damaged, Buffer.alloc(recordSize + 1));
    await page.send("DOM.setFileInputFiles", { nodeId, files: [damaged] });
    await page.waitFor('document.getElementById("status").textContent.includes("not a record file")', "the refusal");
    assert.ok((await storedFile(page, "lkw_data.dat")).equals(kept), "the engines stay");

    // A whole record file, but the question that it replace the engines
    // kept here is declined: nothing changes.
    const two = path.join(folder, "two.dat");
    fs.writeFileSync(two, fs.readFileSync(samples).subarray(0, 2 * recordSize));
    const declined = page.waitForEvent("Page.javascriptDialogOpening");
    await page.send("DOM.setFileInputFiles", { nodeId, files: [two] });
    assert.equal((await declined).type, "confirm");
    await page.send("Page.handleJavaScriptDialog", { accept: false });
    assert.equal(
      await page.evaluate('Module.FS.readFile("/work/lkw_data.dat").length'),
      kept.length,
      "the engines stay in the program's folder when the question is declined"
    );
    assert.ok((await storedFile(page, "lkw_data.dat")).equals(kept), "and in the browser's storage");

    // One engine only: the sample file's second record. The page asks first,
    // then starts again on the new file.
    const one = path.join(folder, "one.dat");
    loadedFile = one;
    fs.writeFileSync(one, fs.readFileSync(samples).subarray(recordSize, 2 * recordSize));
    const asked = page.waitForEvent("Page.javascriptDialogOpening");
    const reloaded = page.waitForEvent("Page.loadEventFired");
    await page.send("DOM.setFileInputFiles", { nodeId, files: [one] });
    assert.equal((await asked).type, "confirm");
    await page.send("Page.handleJavaScriptDialog", { accept: true });
    await reloaded;
    await waitForKeyRead(page, 1, "the engine selection on the loaded file");
    assert.ok((await storedFile(page, "lkw_data.dat")).equals(fs.readFileSync(one)), "the loaded file is kept");
    assertSameScreen(await canvasScreen(page), runNative("", size, one).last(), "selection-of-loaded-file");
  });

  await t.test("a second tab on the same storage only reads the engines", async function () {
    const loaded = fs.readFileSync(loadedFile);
    const storedTemp = await storedFile(page, "temp.dat");
    const storedResults = await storedFile(page, "results.txt");
    secondTab = await browser.newPage();
    await secondTab.send("Page.enable");
    await secondTab.send("Runtime.enable");
    await secondTab.navigate(url);
    await waitForKeyRead(secondTab, 1, "the engine selection in the second tab");
    const status = await secondTab.evaluate('document.getElementById("status").textContent');
    assert.ok(status.includes("open in another tab of this browser") && status.includes("only reads them"), status);
    assert.equal(await secondTab.evaluate('document.getElementById("load-records").disabled'), true);
    // The first tab, open all along, is told nothing and keeps its buttons.
    assert.equal(await page.evaluate('document.getElementById("load-records").disabled'), false);

    // The engine saved at the review, swept, deleted from the menu, then
    // Quit: each change is refused with its reason, and the storage keeps
    // what the first tab left, the results of its last sweep included.
    await type(secondTab, keysOf("Expr\rYNYN\r 4DD6"));
    assert.ok((await programState(secondTab)).ended, "the second tab's program has ended");
    const refusal = " - another tab of this browser holds the engines: this one only reads them";
    assert.ok(printedInSecondTab.includes("Record not stored" + refusal), printedInSecondTab.join("\n"));
    assert.ok(printedInSecondTab.includes("No record deleted" + refusal), printedInSecondTab.join("\n"));
    assert.ok((await storedFile(page, "lkw_data.dat")).equals(loaded), "the record file in the storage");
    assert.ok((await storedFile(page, "temp.dat")).equals(storedTemp), "temp.dat in the storage");
    assert.ok((await storedFile(page, "results.txt")).equals(storedResults), "results.txt in the storage");

    // The first tab stores as before.
    await type(page, keysOf("Expr\rYNYYFirst1\r"));
    const records = await storedFile(page, "lkw_data.dat");
    assert.equal(records.length, 2 * recordSize, "the first tab's new engine is stored");
    assert.ok(records.subarray(0, recordSize).equals(loaded));

    // With the first tab closed, the second, loaded again, keeps the engines.
    await page.close();
    await secondTab.waitFor(
      "navigator.locks.query().then((q) => q.held.length === 0)",
      "the first tab's lock given up as it closes"
    );
    await secondTab.reload();
    await waitForKeyRead(secondTab, 1, "the engine selection in the second tab, loaded again");
    assert.equal(await secondTab.evaluate("Module.filesReadOnly"), false);
    assert.equal(await secondTab.evaluate('document.getElementById("load-records").disabled'), false);
    const reloadedStatus = await secondTab.evaluate('document.getElementById("status").textContent');
    assert.ok(!reloadedStatus.includes("only reads them"), reloadedStatus);
  });

  assert.deepEqual(problems, [], "no script errors in the page");
});

// The page in windows of two sizes (the browser's own bars take their part
// of the window's height, as in a desktop window): the screen is drawn at
// the size its canvas gets, as the desktop program draws at the size it is
// given, and shown one screen pixel on one page pixel; never smaller than
// 640 x 480, the page scrolling instead; in a large window the largest 4:3
// size that fits. The help line's button lists the keys of every screen.
test("The page's screen at the window's size, and the keys of every screen", { timeout: 120000 }, async function (t) {
  const server = await serve(site, 0);
  const url = "http://127.0.0.1:" + server.address().port + "/";
  t.after(function () {
    server.close();
    for (const folder of scratchFolders) fs.rmSync(folder, { recursive: true, force: true });
  });

  // The page's layout as the browser has it.
  const layout = (page) =>
    page.evaluate(`(function () {
      const c = document.getElementById("screen");
      const r = c.getBoundingClientRect();
      const room = document.documentElement.clientHeight - document.querySelector("header").offsetHeight -
        document.querySelector("footer").offsetHeight;
      return { width: c.width, height: c.height, left: r.left + scrollX, top: r.top + scrollY, cssWidth: r.width,
        cssHeight: r.height, room: { width: document.documentElement.clientWidth, height: room },
        view: { width: innerWidth, height: innerHeight },
        page: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight } };
    })()`);

  // What the page shows where the canvas is, as the browser paints it,
  // against the canvas's own pixels: the same, pixel for pixel, when one
  // screen pixel stands on one page pixel with no smoothing.
  async function assertCrisp(page, name) {
    const l = await layout(page);
    await page.evaluate(`window.scrollTo(${Math.floor(l.left)}, ${Math.floor(l.top)})`);
    const shot = await page.send("Page.captureScreenshot", {
      format: "png",
      clip: { x: Math.round(l.left), y: Math.round(l.top), width: l.cssWidth, height: l.cssHeight, scale: 1 },
    });
    const png = Buffer.from(shot.data, "base64");
    assertSameScreen({ ...decodePng(png), png }, await canvasScreen(page), name);
    await page.evaluate("window.scrollTo(0, 0)");
  }

  await t.test("an 800 x 600 window: a 640 x 480 screen, the page scrolling", async function () {
    const browser = await Browser.launch({ width: 800, height: 600 });
    try {
      const page = browser.page;
      await page.send("Page.enable");
      await page.navigate(url);
      await waitForKeyRead(page, 1, "the engine selection");
      const l = await layout(page);
      assert.ok(l.room.height < 480, "less than 480 pixels between the help line and the buttons: " + JSON.stringify(l));
      assert.deepEqual([l.width, l.height, l.cssWidth, l.cssHeight], [640, 480, 640, 480],
        "a 640 x 480 screen, shown at its size");
      assert.ok(l.page.height > l.view.height, "the page is taller than the window: " + JSON.stringify(l));
      assert.ok(l.top >= 0 && l.left >= 0, "nothing of the screen above or left of the page");
      // Scrolled down, the buttons under the screen are in the window.
      await page.evaluate("window.scrollTo(0, document.documentElement.scrollHeight)");
      const footer = await page.evaluate(`(function () {
        const r = document.querySelector("footer").getBoundingClientRect();
        return { top: r.top, bottom: r.bottom, scrolled: scrollY };
      })()`);
      assert.ok(footer.scrolled > 0 && footer.bottom <= l.view.height + 1 && footer.top >= 0,
        "the buttons scrolled into view: " + JSON.stringify(footer));
      await page.evaluate("window.scrollTo(0, 0)");
      await assertCrisp(page, "selection-800x600-shown");
      assertSameScreen(await canvasScreen(page), runNative("", l).last(), "selection-800x600");

      // The keys of every screen, under the help line when asked; the
      // keyboard stays with the screen, and the screen keeps its pixels.
      const toggle = 'document.getElementById("keys-toggle")';
      const list = 'document.getElementById("keys")';
      assert.equal(await page.evaluate(`${list}.hidden`), true, "the list is hidden at first");
      await page.evaluate(`${toggle}.click()`);
      assert.equal(await page.evaluate(`${list}.hidden`), false);
      assert.equal(await page.evaluate(`${toggle}.getAttribute("aria-expanded")`), "true");
      assert.equal(await page.evaluate("document.activeElement && document.activeElement.id"), "screen");
      // Each screen's name with the keys it lists, one by one.
      const entries = await page.evaluate(`Array.from(${list}.querySelectorAll("dt"), (dt) => [dt.textContent,
        Array.from(dt.nextElementSibling.querySelectorAll("kbd"), (k) => k.textContent).join(" ").split(/[ ,]+/)])`);
      const keysOf = (screen) => (entries.find(([name]) => name.startsWith(screen)) || [screen, []])[1];
      const expected = {
        Menu: ["1", "2", "3", "4", "5", "6", "7"],
        "Notching table": ["F", "f", "T", "t", "S", "s", "PgUp", "PgDn", "B", "W", "C", "V", "M", "Esc"],
        "What if": ["Up", "Dn", "Lt", "Rt", "*", "/", "Enter", "U", "A", "K", "O", "PgUp", "PgDn", "<", ">", "Esc", "M"],
        "Valve diagrams": ["Up", "Dn", "Lt", "Rt", "+", "H", "Esc", "M"],
        Compare: ["Up", "Dn", "PgUp", "PgDn", "Enter", "B", "P", "<", ">", "C", "Esc", "M"],
        Optimiser: ["Up", "Dn", "Space", "B", "R", "S", "L", "F", "G", "A", "D", "Esc", "M", "PgUp", "PgDn"],
        Animation: ["M"],
        "The page": ["F11", "F12"],
      };
      for (const [screen, keys] of Object.entries(expected)) {
        for (const key of keys)
          assert.ok(keysOf(screen).includes(key), screen + " lists the key " + key + ": " + keysOf(screen).join(" "));
      }
      const opened = await layout(page);
      assert.deepEqual([opened.width, opened.height, opened.cssWidth], [640, 480, 640],
        "the screen keeps its size with the keys shown");
      await assertCrisp(page, "selection-800x600-with-keys");
      await page.evaluate(`${toggle}.click()`);
      assert.equal(await page.evaluate(`${list}.hidden`), true, "the button hides the list again");
    } finally {
      await browser.close();
    }
  });

  await t.test("a large window: the largest screen that fits, drawn at its size", async function () {
    const browser = await Browser.launch({ width: 1600, height: 1200 });
    try {
      const page = browser.page;
      await page.send("Page.enable");
      await page.navigate(url);
      await waitForKeyRead(page, 1, "the engine selection");
      const l = await layout(page);
      assert.equal(l.width * 3, l.height * 4, "a 4:3 screen");
      assert.deepEqual([l.cssWidth, l.cssHeight], [l.width, l.height], "one screen pixel on one page pixel");
      assert.ok(l.width <= l.room.width && l.height <= l.room.height, "the screen fits: " + JSON.stringify(l));
      assert.ok(l.width + 4 > l.room.width || l.height + 3 > l.room.height,
        "the next size up would not fit: " + JSON.stringify(l));
      assert.ok(l.page.height <= l.view.height && l.page.width <= l.view.width, "no scrolling: " + JSON.stringify(l));
      await assertCrisp(page, "selection-large-shown");
      assertSameScreen(await canvasScreen(page), runNative("", l).last(), "selection-large");
    } finally {
      await browser.close();
    }
  });
});
