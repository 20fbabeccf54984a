// Making the program's files outlive the session. On the desktop a flushed
// and synced file is kept by the system, and this does nothing more. In the
// web page the files live in memory and the browser's own storage keeps
// them only when they are copied there: persist_files copies every file of
// the working folder and waits until the browser has them.
//
// Called by the file seam each time it flushes a folder, which ends every
// store or deletion of a record, the results file and a new empty record
// file, before the program goes on.
#pragma once

// When the browser refuses them (no storage in a private window, a full
// disk) the page tells the user, who can still save the record file to the
// computer, and the program goes on.
void persist_files();

// Whether this program may only read its stored files: a page opened while
// another tab of the same browser holds the storage (web/pre.js). Such a
// page stores and deletes nothing, and copies nothing into the storage,
// where its older copy of the files would take the place of the other
// tab's. Never on the desktop, where two programs take turns through the
// lock of file_access.h.
bool files_read_only();
