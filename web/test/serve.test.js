// The local server of the web page: what lies below its folder is served,
// nothing else, and no request can stop it.
//
//   NODE_PATH=/usr/share/nodejs node --test web/test/serve.test.js
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const os = require("os");
const path = require("path");
const { Worker } = require("worker_threads");

const { serve } = require("../serve.js");

// The status and body of a GET of this raw path (sent as it is, not
// normalised by a URL parser on the way). Given a time limit in
// milliseconds, a request not answered by then gives the status "timeout".
function get(port, rawPath, limit) {
  return new Promise(function (resolve, reject) {
    const request = http.get({ host: "127.0.0.1", port, path: rawPath }, function (response) {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => resolve({ status: response.statusCode, body, type: response.headers["content-type"] }));
      response.on("error", reject);
    });
    request.on("error", reject);
    if (limit) {
      request.setTimeout(limit, function () {
        resolve({ status: "timeout", body: "" });
        request.destroy();
      });
    }
  });
}

test("the server gives the files below its folder and refuses the rest", async function (t) {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "lkw-serve-"));
  t.after(() => fs.rmSync(top, { recursive: true, force: true }));
  const site = path.join(top, "site");
  fs.mkdirSync(path.join(site, "sub"), { recursive: true });
  fs.writeFileSync(path.join(site, "index.html"), "the page");
  fs.writeFileSync(path.join(site, "sub", "a.js"), "a script");
  fs.writeFileSync(path.join(top, "secret.txt"), "outside");
  fs.symlinkSync(path.join(top, "secret.txt"), path.join(site, "out.txt"));
  fs.symlinkSync(top, path.join(site, "up"));
  fs.symlinkSync("sub/a.js", path.join(site, "in.js"));

  const server = await serve(site, 0);
  t.after(() => server.close());
  const address = server.address();
  assert.equal(address.address, "127.0.0.1", "listens on this machine only");

  const cases = [
    ["/", 200, "the page"],
    ["/index.html", 200, "the page"],
    ["/sub/a.js", 200, "a script"],
    ["/in.js", 200, "a script"], // a link that stays below the folder
    ["/missing.txt", 404],
    ["/sub", 404], // a folder is no file
    ["/../secret.txt", 404], // climbing out stays inside: there is no such file inside
    ["/%2e%2e/secret.txt", 404],
    ["/sub/..%2f..%2fsecret.txt", 404],
    ["/out.txt", 403], // a link that leads out of the folder
    ["/up/secret.txt", 403],
    ["/a%00b", 400], // a name no file can have
    ["/%E0%A4%A", 400], // not a name at all
  ];
  for (const [rawPath, status, body] of cases) {
    const answer = await get(address.port, rawPath);
    assert.equal(answer.status, status, rawPath);
    if (body !== undefined) assert.equal(answer.body, body, rawPath);
    assert.ok(!answer.body.includes("outside"), rawPath + " gives nothing from outside the folder");
  }
  assert.equal((await get(address.port, "/sub/a.js")).type, "text/javascript; charset=utf-8");
  // Still serving after every refusal.
  assert.equal((await get(address.port, "/")).status, 200);
});

// Names inside the site that another program swaps, as fast as it can: a
// file's, between a regular file, a link to a file outside the site and a
// pipe, and a folder's, between the folder and a link to a folder outside.
// Whatever the names are when a request opens its file, nothing from
// outside is served and no request is left waiting. Bounded: 3,000
// requests or 20 seconds, each given 3 seconds.
const swapTest = "names swapped while they are served never give a file from outside nor hang";
test(swapTest, { timeout: 120000 }, async function (t) {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "lkw-serve-"));
  const site = path.join(top, "site");
  fs.mkdirSync(path.join(site, "dir"), { recursive: true });
  fs.mkdirSync(path.join(top, "out"));
  fs.writeFileSync(path.join(site, "index.html"), "the page");
  fs.writeFileSync(path.join(site, "inside.txt"), "inside");
  fs.writeFileSync(path.join(site, "dir", "inside.txt"), "inside");
  fs.writeFileSync(path.join(top, "secret.txt"), "outside");
  fs.writeFileSync(path.join(top, "out", "inside.txt"), "outside");
  const fifo = path.join(top, "pipe");
  execFileSync("mkfifo", [fifo]);

  const swapper = new Worker(
    `const { workerData: w } = require("worker_threads");
     const fs = require("fs");
     const states = [
       () => fs.linkSync(w.regular, w.tmp), () => fs.symlinkSync(w.secret, w.tmp), () => fs.linkSync(w.fifo, w.tmp),
     ];
     const attempt = (step) => { try { step(); } catch (e) {} };
     for (let i = 0; ; i++) {
       attempt(() => { fs.rmSync(w.tmp, { force: true }); states[i % 3](); fs.renameSync(w.tmp, w.name); });
       if (i % 2 === 0) {
         attempt(() => fs.renameSync(w.folder, w.held));
         attempt(() => fs.symlinkSync(w.outside, w.folder));
       } else {
         attempt(() => fs.unlinkSync(w.folder));
         attempt(() => fs.renameSync(w.held, w.folder));
       }
     }`,
    {
      eval: true,
      workerData: {
        regular: path.join(site, "inside.txt"),
        secret: path.join(top, "secret.txt"),
        fifo,
        tmp: path.join(top, "swap.tmp"),
        name: path.join(site, "swap.txt"),
        folder: path.join(site, "dir"),
        held: path.join(top, "held"),
        outside: path.join(top, "out"),
      },
    }
  );
  const server = await serve(site, 0);
  t.after(async function () {
    await swapper.terminate();
    server.closeAllConnections();
    server.close();
    // Should a reader still wait at the pipe, a writer lets it go.
    try {
      fs.closeSync(fs.openSync(fifo, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK));
    } catch (e) {}
    fs.rmSync(top, { recursive: true, force: true });
  });
  const port = server.address().port;

  const seen = { inside: 0, refused: 0 };
  const deadline = Date.now() + 20000;
  let requests = 0;
  while (requests < 3000 && Date.now() < deadline) {
    const batch = [];
    for (let i = 0; i < 10; i++, requests++) batch.push(get(port, i % 2 ? "/swap.txt" : "/dir/inside.txt", 3000));
    for (const answer of await Promise.all(batch)) {
      assert.notEqual(answer.status, "timeout", "a request was left waiting");
      assert.ok(!answer.body.includes("outside"), "served from outside the site: " + answer.status);
      if (answer.status === 200) {
        assert.equal(answer.body, "inside");
        seen.inside++;
      } else {
        assert.ok(answer.status === 403 || answer.status === 404, "status " + answer.status);
        seen.refused++;
      }
    }
  }
  t.diagnostic(requests + " requests: " + JSON.stringify(seen));
  assert.ok(seen.inside > 0 && seen.refused > 0, "the names were seen in more than one state: " + JSON.stringify(seen));
  assert.equal((await get(port, "/", 3000)).body, "the page");
});

// A client that starts a request and never ends it is cut off at the time
// limit, and the server goes on serving.
test("a request that is never finished is ended at the time limit", { timeout: 30000 }, async function (t) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "lkw-serve-"));
  t.after(() => fs.rmSync(site, { recursive: true, force: true }));
  fs.writeFileSync(path.join(site, "index.html"), "the page");
  const server = await serve(site, 0, { timeLimit: 500 });
  t.after(() => server.close());
  const port = server.address().port;
  const started = Date.now();
  const ended = await new Promise(function (resolve) {
    const socket = net.connect(port, "127.0.0.1", () => socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    const giveUp = setTimeout(() => resolve(false), 5000);
    socket.on("data", () => {});
    socket.on("error", () => {});
    socket.on("close", function () {
      clearTimeout(giveUp);
      resolve(true);
    });
  });
  assert.ok(ended, "the unfinished request still held its connection after 5 seconds");
  t.diagnostic("ended after " + (Date.now() - started) + " ms");
  assert.equal((await get(port, "/", 3000)).body, "the page");
});

test("a folder that is not there is refused at once", async function () {
  await assert.rejects(serve(path.join(os.tmpdir(), "lkw-serve-no-such-folder-" + process.pid), 0));
});
