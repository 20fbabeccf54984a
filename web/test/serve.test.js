// The local server of the web page: what lies below its folder is served,
// nothing else, and no request can stop it.
//
//   NODE_PATH=/usr/share/nodejs node --test web/test/serve.test.js
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");

const { serve } = require("../serve.js");

// The status and body of a GET of this raw path (sent as it is, not
// normalised by a URL parser on the way).
function get(port, rawPath) {
  return new Promise(function (resolve, reject) {
    http
      .get({ host: "127.0.0.1", port, path: rawPath }, function (response) {
        let body = "";
        response.on("data", (chunk) => (body += chunk));
        response.on("end", () => resolve({ status: response.statusCode, body, type: response.headers["content-type"] }));
      })
      .on("error", reject);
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

test("a folder that is not there is refused at once", async function () {
  await assert.rejects(serve(path.join(os.tmpdir(), "lkw-serve-no-such-folder-" + process.pid), 0));
});
