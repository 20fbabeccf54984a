// persist_files (see persist.h): nothing on the desktop; in the browser a
// copy of the working folder into its storage, awaited through Asyncify.
#include "platform/persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's script (web/pre.js) mounts the browser's storage and keeps the
// outcome for the page to show.
EM_ASYNC_JS(void, web_persist_files, (), { await Module.persistFiles(); });

void persist_files() { web_persist_files(); }
#else
void persist_files() {}
#endif
