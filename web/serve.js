// A small static file server for the web page, on 127.0.0.1 only: for a
// local try (scripts/web.sh) and for the browser test.
//
//   node web/serve.js FOLDER [PORT]    serves FOLDER; port 0 or none picks a free one
"use strict";

const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

// Resolves with the listening server; server.address().port is its port.
function serve(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer(function (request, response) {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, function (error, data) {
      if (error) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(data);
    });
  });
  return new Promise(function (resolve, reject) {
    server.once("error", reject);
    server.listen(port || 0, "127.0.0.1", function () {
      resolve(server);
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  if (!folder) {
    console.error("usage: node serve.js FOLDER [PORT]");
    process.exit(2);
  }
  serve(folder, Number(process.argv[3] || 0)).then(
    function (server) {
      console.log("Linkwright is served at http://127.0.0.1:" + server.address().port + "/ (Ctrl+C stops)");
    },
    function (error) {
      console.error("serve.js: " + error.message);
      process.exit(1);
    }
  );
}
