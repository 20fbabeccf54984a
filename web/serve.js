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

// Every request is answered within this many milliseconds, or its
// connection is closed: a client that never finishes its request, or a
// file that cannot be read, holds nothing for longer.
const defaultTimeLimit = 10000;

const openFlags = fs.constants.O_RDONLY | (fs.constants.O_NOFOLLOW || 0) | (fs.constants.O_NONBLOCK || 0);

// Resolves with the listening server; server.address().port is its port.
// Only regular files that really lie below the folder are served: a name
// that climbs out of it, a link that leads out of it, a folder, a pipe or
// a name the system cannot take (a NUL byte) is refused, never followed.
// What is checked is the file opened, not its name, so a name swapped for
// a link or a pipe between the look and the reading changes nothing: the
// file is opened without following a link at its end and without waiting
// (a pipe opens at once, to be refused), then found to be a regular file
// that lies below the folder, and served from that same descriptor.
// options.timeLimit: the time limit of a request, in milliseconds.
function serve(folder, port, options) {
  const timeLimit = (options && options.timeLimit) || defaultTimeLimit;
  let root;
  try {
    root = fs.realpathSync(path.resolve(folder));
  } catch (error) {
    return Promise.reject(error);
  }
  const below = (file) => file === root || file.startsWith(root + path.sep);

  // Whether the open file lies below the folder: where the system names
  // the file a descriptor holds, by that name; otherwise the file must
  // still be the one under its real name, below the folder.
  function openedBelow(fd, real, info, callback) {
    fs.readlink("/proc/self/fd/" + fd, function (error, target) {
      if (!error) return callback(below(target));
      fs.realpath(real, function (error, again) {
        if (error || !below(again)) return callback(false);
        fs.lstat(again, (error, named) => callback(!error && named.dev === info.dev && named.ino === info.ino));
      });
    });
  }

  const server = http.createServer(
    {
      requestTimeout: timeLimit,
      headersTimeout: timeLimit,
      connectionsCheckingInterval: Math.max(100, Math.min(1000, timeLimit / 2)),
    },
    function (request, response) {
      const limit = setTimeout(function () {
        if (!response.headersSent) response.writeHead(503, { "Content-Type": "text/plain" }).end("too slow\n");
        else response.destroy();
      }, timeLimit);
      response.on("close", () => clearTimeout(limit));
      // A request already answered (by the time limit) is answered no more.
      const reply = function (status, headers, body) {
        if (response.headersSent || response.destroyed) return;
        response.writeHead(status, headers).end(body);
      };
      const notFound = () => reply(404, { "Content-Type": "text/plain" }, "not found\n");
      let name;
      try {
        name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
      } catch (e) {
        return reply(400);
      }
      if (name.includes("\0")) return reply(400);
      if (name.endsWith("/")) name += "index.html";
      const file = path.join(root, path.normalize(name));
      if (!below(file)) return reply(403);
      fs.realpath(file, function (error, real) {
        if (error) return notFound();
        if (!below(real)) return reply(403);
        fs.open(real, openFlags, function (error, fd) {
          if (error) return notFound();  // a link now stands there, or nothing
          const done = function (answer) {
            fs.close(fd, () => {});
            answer();
          };
          fs.fstat(fd, function (error, info) {
            if (error || !info.isFile()) return done(notFound);
            openedBelow(fd, real, info, function (inside) {
              if (!inside) return done(() => reply(403));
              fs.readFile(fd, function (error, data) {
                if (error) return done(notFound);
                done(() =>
                  reply(
                    200,
                    {
                      "Content-Type": types[path.extname(real)] || "application/octet-stream",
                      "Cache-Control": "no-store",
                    },
                    data
                  )
                );
              });
            });
          });
        });
      });
    }
  );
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
