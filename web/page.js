// The page around Linkwright's screen: sizes the canvas before the program
// starts, keeps the keyboard on it, offers the files outside it, and says
// when the program has ended. The program itself is linkwright.js; this
// sets up its Module first.
"use strict";

const canvas = document.getElementById("screen");
const statusLine = document.getElementById("status");
const workFolder = "/work";
const recordFile = "lkw_data.dat";
const resultsFile = "results.txt";
const recordSize = 178;
// The screens are laid out for at least 640 x 480 pixels, and the page
// never shows one smaller than 640 x 480 of its own pixels either: a
// smaller window scrolls.
const smallestScreen = { width: 640, height: 480 };

// The keys of every screen, as the screens' own key panels name them: one
// entry a screen, each key with what it does. A screen that takes new keys
// adds them to its entry here, and the page's list of keys shows them.
const screenKeys = [
  {
    screen: "Fields and questions",
    keys: [
      ["Y N", "answer"],
      ["Enter", "end a field (alone: keep the value)"],
      ["Backspace", "correct"],
      ["PgDn PgUp", "more engines, at \u201cIs this OK ?\u201d"],
    ],
  },
  {
    screen: "Menu",
    keys: [
      ["1", "animation"],
      ["2", "summary of results"],
      ["3", "adjust lifting arm"],
      ["4", "save or delete record"],
      ["5", "modify this, or another engine"],
      ["6", "quit"],
      ["7", "notching table"],
    ],
  },
  {
    screen: "Save or delete (4)",
    keys: [
      ["S", "save"],
      ["D", "delete (D again: go ahead, A: abort)"],
      ["C", "cancel"],
    ],
  },
  {
    screen: "Summary",
    keys: [
      ["any key", "back to the menu"],
    ],
  },
  {
    screen: "Animation",
    keys: [
      ["any key", "one step (hold Space to run)"],
      ["M", "back to the menu"],
    ],
  },
  {
    screen: "Notching table (7)",
    keys: [
      ["F f  T t", "first / last setting +1 / \u22121 deg"],
      ["S s", "step larger / smaller"],
      ["PgUp PgDn", "scroll the rows"],
      ["B", "basis: by setting / by cut-off"],
      ["W", "what if: change a dimension"],
      ["C", "compare with a stored engine"],
      ["V", "valve diagrams of a few settings"],
      ["M Esc", "back to the menu"],
    ],
  },
  {
    screen: "Valve diagrams (V)",
    keys: [
      ["Up Dn", "pick a setting"],
      ["Lt Rt", "move it along the table"],
      ["+ −", "add or take away a setting"],
      ["H", "the harmonic circles"],
      ["Esc M", "back to the notching table"],
    ],
  },
  {
    screen: "Compare (C)",
    keys: [
      ["Up Dn PgUp PgDn", "pick the other engine"],
      ["Enter", "compare"],
      ["B", "basis: by setting / by cut-off"],
      ["P", "the plots or the rows"],
      ["PgUp PgDn", "scroll the rows"],
      ["< >", "scroll the columns"],
      ["C", "pick another engine"],
      ["Esc M", "back to the notching table"],
    ],
  },
  {
    screen: "What if (W)",
    keys: [
      ["Up Dn", "pick a dimension"],
      ["0-18 Enter", "pick by its number"],
      ["Lt Rt", "one step down / up"],
      ["* /", "step \u00d710 / \u00d70.1"],
      ["Enter", "type a new value"],
      ["U A", "undo last / every change"],
      ["K", "keep: make it the engine"],
      ["O", "optimise: search for a gear"],
      ["PgUp PgDn", "scroll the rows"],
      ["< >", "scroll the columns"],
      ["Esc M", "back, nothing kept"],
    ],
  },
  {
    screen: "Optimiser (O)",
    keys: [
      ["Up Dn", "pick a dimension"],
      ["0-18 Enter, Space", "vary it or not"],
      ["B R", "type its bounds / the rule\u2019s"],
      ["S", "die slip: own / none / typed"],
      ["L", "lead band: typed / none"],
      ["F", "full-gear cut-off / none"],
      ["G", "start the search"],
      ["Esc M", "back to the what-if"],
      ["any key", "while it searches: stop, the best so far the result"],
      ["A", "accept the result: one change on the what-if"],
      ["D Esc", "discard it"],
      ["PgUp PgDn", "scroll the result\u2019s tables"],
    ],
  },
  {
    screen: "The page",
    keys: [
      ["F12", "save the screen as a PNG"],
      ["F11", "save it as an SVG"],
    ],
  },
];

// The list under the help line, hidden until the button shows it.
function showScreenKeys() {
  const list = document.getElementById("keys");
  for (const entry of screenKeys) {
    const name = document.createElement("dt");
    name.textContent = entry.screen;
    const keys = document.createElement("dd");
    entry.keys.forEach(function ([key, what], k) {
      if (k > 0) keys.append("; ");
      const kbd = document.createElement("kbd");
      kbd.textContent = key;
      keys.append(kbd, " " + what);
    });
    list.append(name, keys);
  }
  const toggle = document.getElementById("keys-toggle");
  toggle.addEventListener("click", function () {
    list.hidden = !list.hidden;
    toggle.setAttribute("aria-expanded", String(!list.hidden));
    placeCanvas();
    focusScreen();
  });
}
showScreenKeys();

function say(text) {
  statusLine.textContent = text;
}

// The largest 4:3 box between the help line and the buttons, in CSS
// pixels, and never smaller than the smallest screen.
function fittedBox() {
  const header = document.querySelector("header");
  const footer = document.querySelector("footer");
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight - header.offsetHeight - footer.offsetHeight;
  const w = Math.max(smallestScreen.width, Math.min(width, (height * 4) / 3));
  return { width: w, height: (w * 3) / 4 };
}

// The program draws at the canvas's pixel size, as the desktop draws at
// the size it is given, so the screen is drawn for the device's pixels and
// shown one canvas pixel on one device pixel: crisp at any zoom. The width
// is a multiple of 4 so the height is whole at 4:3.
function screenSizeFor(box) {
  const ratio = window.devicePixelRatio || 1;
  let width = Math.floor((box.width * ratio) / 4) * 4;
  width = Math.max(width, smallestScreen.width);
  return { width: width, height: (width / 4) * 3 };
}

// Once the program has started its pixel size stays. The screen is shown
// at a whole number of device pixels a canvas pixel, so it stays crisp:
// as many as fit the window (one when drawn, as the window was then), and
// as many as it takes to keep it 640 x 480 of the page's pixels, when the
// page is zoomed or made smaller (the page then scrolls).
function placeCanvas() {
  const box = fittedBox();
  const ratio = window.devicePixelRatio || 1;
  const fitting = Math.floor((box.width * ratio) / canvas.width + 1e-9);
  const least = Math.ceil((smallestScreen.width * ratio) / canvas.width - 1e-9);
  const times = Math.max(1, fitting, least);
  canvas.style.width = (times * canvas.width) / ratio + "px";
  canvas.style.height = (times * canvas.height) / ratio + "px";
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
