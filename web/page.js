// The page around Linkwright's screen: sizes the canvas before the program
// starts, keeps the keyboard on it, offers the files outside it, and says
// when the program has ended. The program itself is linkwright.js; this
// sets up its Module first.
"use strict";

const canvas = document.getElementById("screen");
const stage = document.getElementById("stage");
const statusLine = document.getElementById("status");
const workFolder = "/work";
const recordFile = "lkw_data.dat";
const resultsFile = "results.txt";
const recordSize = 178;
// The screens are laid out for at least 640 x 480; a smaller page shows
// such a screen scaled down.
const smallestScreen = { width: 640, height: 480 };

function say(text) {
  statusLine.textContent = text;
}

// The largest 4:3 box that fits the space between the help line and the
// buttons, in CSS pixels.
function fittedBox() {
  const width = Math.max(1, stage.clientWidth);
  const height = Math.max(1, stage.clientHeight);
  const w = Math.min(width, (height * 4) / 3);
  return { width: w, height: (w * 3) / 4 };
}

// The program draws at the canvas's pixel size, so the screen is drawn for
// the device's pixels and shown without scaling: crisp at any zoom. The
// width is a multiple of 4 so the height is whole at 4:3.
function screenSizeFor(box) {
  const ratio = window.devicePixelRatio || 1;
  let width = Math.floor((box.width * ratio) / 4) * 4;
  width = Math.max(width, smallestScreen.width);
  return { width: width, height: (width / 4) * 3 };
}

// The canvas takes the fitted box; once the program has started its pixel
// size stays, and a resized page scales the screen with its shape kept.
function placeCanvas() {
  const box = fittedBox();
  const ratio = window.devicePixelRatio || 1;
  const fits = box.width * ratio >= canvas.width;
  const width = fits && Math.abs(box.width * ratio - canvas.width) < 4 ? canvas.width / ratio : box.width;
  canvas.style.width = width + "px";
  canvas.style.height = (width * 3) / 4 + "px";
}

const initialSize = screenSizeFor(fittedBox());
canvas.width = initialSize.width;
canvas.height = initialSize.height;
placeCanvas();
window.addEventListener("resize", placeCanvas);

// The keyboard belongs to the program's screen: at once, after a click on
// it, and after every button of the page.
function focusScreen() {
  canvas.focus({ preventScroll: true });
}
canvas.addEventListener("mousedown", focusScreen);
canvas.addEventListener("blur", function () {
  // The word that this tab only reads stays up.
  if (!programEnded && !readOnly) say("Click the screen to type into Linkwright.");
});
canvas.addEventListener("focus", function () {
  if (statusLine.textContent === "Click the screen to type into Linkwright.") say("");
});

let programEnded = false;
let storageWarned = false;
let readOnly = false;

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type: type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () {
    URL.revokeObjectURL(url);
  }, 10000);
}

function readWorkFile(name) {
  try {
    return Module.FS.readFile(workFolder + "/" + name);
  } catch (e) {
    return null;
  }
}

function saveScreen() {
  canvas.toBlob(function (png) {
    if (png) download("linkwright-screen.png", png, "image/png");
    else say("The browser could not make a PNG of the screen.");
  }, "image/png");
}

// The program hands over the SVG of its screen (F11 or the button).
function saveSvg(bytes) {
  download("linkwright-screen.svg", bytes, "image/svg+xml");
}

var Module = {
  canvas: canvas,
  print: function (text) {
    console.log(text);
  },
  printErr: function (text) {
    console.warn(text);
  },
  saveScreen: saveScreen,
  saveSvg: saveSvg,
  // Another tab of this browser keeps the engines (pre.js): this one shows
  // them but changes nothing, and cannot load a record file in their place.
  storageHeldElsewhere: function () {
    readOnly = true;
    document.getElementById("load-records").disabled = true;
    say(
      "Linkwright is open in another tab of this browser, which keeps the engines: this tab only reads them " +
        "(nothing is stored or deleted here). Close the other tab and reload this one to make changes."
    );
  },
  storageProblem: function (error) {
    if (storageWarned) return;
    storageWarned = true;
    say(
      "This browser does not keep Linkwright's files (" + error +
        "): save the record file to your computer before you leave the page."
    );
  },
  programEnded: function (status) {
    programEnded = true;
    document.getElementById("ended-text").textContent =
      status === 0 ? "Linkwright has ended." : "Linkwright has ended (status " + status + ").";
    document.getElementById("ended").hidden = false;
    document.getElementById("restart").focus();
  },
  onRuntimeInitialized: function () {
    focusScreen();
  },
};

document.getElementById("restart").addEventListener("click", function () {
  location.reload();
});

document.getElementById("save-screen").addEventListener("click", function () {
  saveScreen();
  focusScreen();
});

document.getElementById("save-svg").addEventListener("click", function () {
  if (Module._lkw_save_screen_svg) Module._lkw_save_screen_svg();
  else say("The screen is not drawn yet.");
  focusScreen();
});

document.getElementById("save-records").addEventListener("click", function () {
  const bytes = readWorkFile(recordFile);
  if (bytes) download(recordFile, bytes, "application/octet-stream");
  else say("There is no record file yet.");
  focusScreen();
});

document.getElementById("save-results").addEventListener("click", function () {
  const bytes = readWorkFile(resultsFile);
  if (bytes) download(resultsFile, bytes, "text/plain");
  else say("There are no results yet: results.txt is written after the first sweep.");
  focusScreen();
});

// A record file from the computer takes the place of the engines kept here;
// Linkwright then starts again on it, so no dialog works on a file that
// changed under it. A file that cannot be a record file changes nothing.
const recordInput = document.getElementById("record-file");
document.getElementById("load-records").addEventListener("click", function () {
  if (readOnly) return;
  recordInput.value = "";
  recordInput.click();
});
recordInput.addEventListener("change", async function () {
  const file = recordInput.files[0];
  focusScreen();
  if (!file || readOnly) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (bytes.length % recordSize !== 0) {
    say(
      file.name + " is not a record file: its " + bytes.length + " bytes are not a whole number of " +
        recordSize + "-byte records. The engines stay as they were."
    );
    return;
  }
  const kept = readWorkFile(recordFile);
  const keptCount = kept ? kept.length / recordSize : 0;
  const question =
    "Load the " + bytes.length / recordSize + " engines of " + file.name + " in place of the " +
    Math.floor(keptCount) + " kept in this browser, and start Linkwright again?";
  if (!window.confirm(question)) return;
  Module.FS.writeFile(workFolder + "/" + recordFile, bytes);
  await Module.persistFiles();
  location.reload();
});
