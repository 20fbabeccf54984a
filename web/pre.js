// Linkwright's working folder in the browser: "/work", kept in the browser's
// own storage (IndexedDB), so the engines stay from one visit to the next.
// Runs inside the program's script before the program starts; the page
// (page.js) is told through Module.storageProblem when the browser keeps no
// files.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/work");
  FS.mount(IDBFS, {}, "/work");
  FS.chdir("/work");
  // The program starts only when the stored files are back in the folder.
  addRunDependency("lkw-storage");
  FS.syncfs(true, function (error) {
    if (error && Module.storageProblem) Module.storageProblem(error);
    removeRunDependency("lkw-storage");
  });
});

// Copies the folder into the browser's storage; the promise settles when
// the browser has it (the program waits for it after every store).
Module.persistFiles = function () {
  return new Promise(function (resolve) {
    FS.syncfs(false, function (error) {
      if (error && Module.storageProblem) Module.storageProblem(error);
      resolve();
    });
  });
};
