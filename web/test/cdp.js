// A small client of the Chrome DevTools protocol for the browser test: starts
// Debian's chromium headless with a new empty profile, opens one page and
// sends it commands over the protocol's WebSocket (the "ws" package).
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const WebSocket = require("ws");

// The flags for a browser that talks to nothing but the page under test.
function chromiumFlags(profile, width, height) {
  const flags = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--force-device-scale-factor=1",
    "--window-size=" + width + "," + height,
    "--user-data-dir=" + profile,
    "--remote-debugging-port=0",
  ];
  // Chromium refuses its sandbox to root; as any other user it keeps it.
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  flags.push("about:blank");
  return flags;
}

class Browser {
  // Starts the browser and connects to it; the page is browser.page.
  static async launch({ executable = "chromium", width = 1000, height = 800, timeoutMs = 30000 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lkw-chromium-"));
    const child = spawn(executable, chromiumFlags(profile, width, height), { stdio: ["ignore", "ignore", "pipe"] });
    let log = "";
    const endpoint = await new Promise(function (resolve, reject) {
      const timer = setTimeout(function () {
        reject(new Error("chromium did not open its DevTools endpoint in time:\n" + log));
      }, timeoutMs);
      child.stderr.on("data", function (chunk) {
        log += chunk.toString();
        const found = /DevTools listening on (ws:\/\/\S+)/.exec(log);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
      child.once("exit", function (code) {
        clearTimeout(timer);
        reject(new Error("chromium ended (" + code + ") before it could be driven:\n" + log));
      });
    });
    const browser = new Browser(child, profile, new WebSocket(endpoint, { perMessageDeflate: false }));
    await new Promise(function (resolve, reject) {
      browser.socket.once("open", resolve);
      browser.socket.once("error", reject);
    });
    browser.page = await browser.newPage();
    return browser;
  }

  // A new tab on about:blank, driven as the first one is.
  async newPage() {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  constructor(child, profile, socket) {
    this.child = child;
    this.profile = profile;
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.on("message", (data) => this.receive(JSON.parse(data.toString())));
    socket.on("close", () => {
      for (const { reject } of this.pending.values()) reject(new Error("the browser closed the connection"));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(waiting.method + ": " + message.error.message));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners.slice()) listener(message);
  }

  // A command's result; a command the browser leaves unanswered (a page
  // promise that never settles) fails after timeoutMs instead of hanging.
  send(method, params = {}, sessionId = undefined, timeoutMs = 60000) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error("no answer to " + method + " within " + timeoutMs + " ms"));
      }, timeoutMs);
      const settle = (f) => (value) => {
        clearTimeout(timer);
        f(value);
      };
      this.pending.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      this.socket.send(JSON.stringify(message));
    });
  }

  // Resolves with the params of the next event of that name (and session).
  waitForEvent(method, sessionId = undefined, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const listener = (message) => {
        if (message.method !== method || (sessionId && message.sessionId !== sessionId)) return;
        clearTimeout(timer);
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      const timer = setTimeout(() => {
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        reject(new Error("no " + method + " within " + timeoutMs + " ms"));
      }, timeoutMs);
      this.listeners.push(listener);
    });
  }

  onEvent(listener) {
    this.listeners.push(listener);
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 5000))]);
    } catch (e) {
      // Closing a browser that is already gone is no failure.
    }
    if (this.child.exitCode === null) {
      await new Promise((resolve) => {
        const timer = setTimeout(() => {
          this.child.kill("SIGKILL");
          resolve();
        }, 5000);
        this.child.once("exit", () => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    this.socket.terminate();
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }

  // Closes the tab, as a user closes it (its page is unloaded).
  async close() {
    await this.browser.send("Target.closeTarget", { targetId: this.targetId });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitForEvent(method, timeoutMs = 30000) {
    return this.browser.waitForEvent(method, this.sessionId, timeoutMs);
  }

  // The value of a page expression (awaited when it is a promise); an
  // exception in the page is thrown here with its text.
  async evaluate(expression) {
    const reply = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (reply.exceptionDetails) {
      const d = reply.exceptionDetails;
      throw new Error("in the page: " + ((d.exception && d.exception.description) || d.text));
    }
    return reply.result.value;
  }

  // Polls a page expression until it is true.
  async waitFor(expression, what, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (await this.evaluate(expression)) return;
      if (Date.now() > end) throw new Error("the page did not get to " + what + " within " + timeoutMs + " ms");
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  async navigate(url) {
    const loaded = this.waitForEvent("Page.loadEventFired");
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async reload() {
    const loaded = this.waitForEvent("Page.loadEventFired");
    await this.send("Page.reload", { ignoreCache: true });
    await loaded;
  }

  // One key press as the keyboard sends it: down (with its text) and up.
  async press(key) {
    const k = keyDescription(key);
    await this.send("Input.dispatchKeyEvent", { type: k.text ? "keyDown" : "rawKeyDown", ...k });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", key: k.key, code: k.code,
      windowsVirtualKeyCode: k.windowsVirtualKeyCode });
  }
}

// What a US keyboard sends for a character or a named key.
function keyDescription(key) {
  const named = {
    Enter: { code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
    Backspace: { code: "Backspace", windowsVirtualKeyCode: 8 },
    F11: { code: "F11", windowsVirtualKeyCode: 122 },
    F12: { code: "F12", windowsVirtualKeyCode: 123 },
    PageDown: { code: "PageDown", windowsVirtualKeyCode: 34 },
    PageUp: { code: "PageUp", windowsVirtualKeyCode: 33 },
    ArrowRight: { code: "ArrowRight", windowsVirtualKeyCode: 39 },
  };
  if (named[key]) return { key, ...named[key] };
  if (key.length !== 1) throw new Error("no key description for " + key);
  const upper = key.toUpperCase();
  let code;
  let vk;
  if (/[A-Za-z]/.test(key)) {
    code = "Key" + upper;
    vk = upper.charCodeAt(0);
  } else if (/[0-9]/.test(key)) {
    code = "Digit" + key;
    vk = key.charCodeAt(0);
  } else if (key === " ") {
    code = "Space";
    vk = 32;
  } else if (key === "-") {
    code = "Minus";
    vk = 189;
  } else if (key === ".") {
    code = "Period";
    vk = 190;
  } else {
    throw new Error("no key description for " + JSON.stringify(key));
  }
  return { key, code, windowsVirtualKeyCode: vk, text: key };
}

module.exports = { Browser };
