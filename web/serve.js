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
// Only regular files that really lie below the folder are served: a name
// that climbs out of it, a link that leads out of it, a folder or a name
// the system cannot take (a NUL byte) is refused, never followed.
function serve(folder, port) {
  let root;
  try {
    root = fs.realpathSync(path.resolve(folder));
  } catch (error) {
    return Promise.reject(error);
  }
  const below = (file) => file === root || file.startsWith(root + path.sep);
  const server = http.createServer(function (request, response) {
    const notFound = () => response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.includes("\0")) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    if (!below(file)) {
      response.writeHead(403).end();
      return;
    }
    fs.realpath(file, function (error, real) {
      if (error) return notFound();
      if (!below(real)) return response.writeHead(403).end();
      fs.stat(real, function (error, info) {
        if (error || !info.isFile()) return notFound();
        fs.readFile(real, function (error, data) {
          if (error) return notFound();
          response.writeHead(200, {
            "Content-Type": types[path.extname(real)] || "application/octet-stream",
            "Cache-Control": "no-store",
          });
          response.end(data);
        });
      });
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
