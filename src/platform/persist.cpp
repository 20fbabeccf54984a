// persist_files and files_read_only (see persist.h): nothing on the
// desktop; in the browser a copy of the working folder into its storage,
// awaited through Asyncify, and the page's word on whether this tab holds
// the storage.
#include "platform/persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script (web/pre.js) mounts the browser's storage and keeps the
// outcome for the page to show.
EM_ASYNC_JS(void, web_persist_files, (), { await Module.persistFiles(); });
EM_JS(int, web_files_read_only, (), { return Module.filesReadOnly ? 1 : 0; });

void persist_files() { web_persist_files(); }
bool files_read_only() { return web_files_read_only() != 0; }
#else
void persist_files() {}
bool files_read_only() { return false; }
#endif
