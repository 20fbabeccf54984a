// Linkwright's working folder in the browser: "/work", kept in the browser's
// own storage (IndexedDB), so the engines stay from one visit to the next.
// Runs inside the program's script before the program starts; the page
// (page.js) is told through Module.storageProblem when the browser keeps no
// files, and through Module.storageHeldElsewhere when another tab keeps them.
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

// One tab at a time keeps the engines. The folder is copied whole between
// the page's memory and the storage, so a second tab's copy, read before
// the first tab's changes, would take their place when it was copied back.
// The first tab holds a lock of the browser's (the Web Locks API) for as
// long as it is open; a tab that finds it held only reads: the program
// stores and deletes nothing there (Module.filesReadOnly, asked by the
// file seam) and nothing is copied into the storage. A browser without
// Web Locks keeps the files as before, every tab alike.
Module.filesReadOnly = false;
Module.preRun.push(function () {
  // Every copy into the storage passes here: persistFiles below, and the
  // system's own for each fsync of a file in the folder (Emscripten's
  // fsync copies the whole mount under Asyncify).
  const copyFolder = IDBFS.syncfs;
  IDBFS.syncfs = function (mount, populate, callback) {
    if (!populate && Module.filesReadOnly) {
      callback(null);
      return;
    }
    copyFolder.apply(this, arguments);
  };
  if (!(typeof navigator !== "undefined" && navigator.locks && navigator.locks.request)) return;
  addRunDependency("lkw-tab");
  navigator.locks.request("linkwright-storage", { ifAvailable: true }, function (lock) {
    Module.filesReadOnly = lock === null;
    if (Module.filesReadOnly && Module.storageHeldElsewhere) Module.storageHeldElsewhere();
    removeRunDependency("lkw-tab");
    // Held until the tab is closed or loaded again.
    return lock === null ? undefined : new Promise(function () {});
  });
});

// Copies the folder into the browser's storage; the promise settles when
// the browser has it (the program waits for it after every store). A tab
// that only reads copies nothing.
Module.persistFiles = function () {
  if (Module.filesReadOnly) return Promise.resolve();
  return new Promise(function (resolve) {
    FS.syncfs(false, function (error) {
      if (error && Module.storageProblem) Module.storageProblem(error);
      resolve();
    });
  });
};
