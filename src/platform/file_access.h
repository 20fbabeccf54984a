// The program's own way to the files it keeps: the record file, its scratch
// copy and the results file. Every open, read, write, flush to disk, rename,
// close and removal of those files, and the lock of the record file's
// changes, passes through here, so that
//   - a file is only ever changed all at once (replace_file: the new
//     contents go to a new file in the same folder, are flushed to the disk
//     and checked, and only then take the old name, after which the folder
//     is flushed too),
//   - no file the program writes is ever, even for a moment, open to more
//     users than the record file is, and
//   - a test can make any one of these operations fail with a chosen error,
//     or stop all work at it as a killed process would, and can see the
//     order in which the work reached the disk (file_faults.h).
// The operations return what the system calls return: -1 with errno set on
// a failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace file_access {

// --- single operations (each one counts as one operation for the faults) --

int open_file(const char* path, int flags, mode_t mode = 0666);  // the new descriptor
ssize_t read_at(int fd, void* buffer, size_t size, off_t offset);
ssize_t write_some(int fd, const void* buffer, size_t size);
int stat_file(int fd, struct stat& info);
// The file's data to the disk. A file system that has nothing to flush for
// this kind of file (EINVAL) counts as done; every other error is a failure.
int sync_file(int fd);
int sync_folder(const std::string& folder);  // the folder's entries to the disk
int rename_file(const char* from, const char* to);
int unlink_file(const char* path);
int close_file(int fd);

// A descriptor owned by one place: it is closed when the owner goes, quietly
// (a descriptor being given up on the way out of a failure has nothing left
// to report). close() is the counted close of the normal way.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { release(); }
  FileHandle(FileHandle&& other) noexcept { *this = std::move(other); }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Counted; the descriptor is gone afterwards either way.
  int close();
  // Not counted, never fails.
  void release();
  // Hands the descriptor over to the caller.
  int take();

 private:
  int fd_ = -1;
};

// Writes all of size bytes, going on after partial writes; false with errno.
bool write_all(int fd, const void* buffer, size_t size);

// --- replacing a file all at once -------------------------------------------

// Takes the new contents of a file piece by piece, writing them out in large
// pieces. After the first failed write it takes nothing more.
class ContentSink {
 public:
  explicit ContentSink(int fd) : fd_(fd) {}
  bool write(const void* bytes, size_t size);
  bool flush();  // the rest still held here
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  uint64_t bytes_written() const { return written_; }  // handed over so far

 private:
  int fd_;
  std::string pending_;
  uint64_t written_ = 0;
  int error_ = 0;
};

// What the caller supplies: writes the whole new contents to the sink and
// returns true, or returns false (with errno set) when its own source fails
// or the contents are not what was intended; the replacement is then given
// up and the old file stays as it was.
using ContentWriter = std::function<bool(ContentSink&)>;

enum class ReplaceStage {
  done,         // the new contents stand under the name, on the disk
  create,       // the new file could not be made or given its permission bits (or the name is protected)
  source,       // the writer gave up (its source failed)
  write,        // writing or flushing the new contents to the disk failed
  check,        // the new file does not hold what was written
  rename,       // the new file could not take the name
  folder_sync,  // the new contents stand under the name, but the folder could not be flushed
};

struct ReplaceOptions {
  // The permission bits the new file gets, and its owner and group where
  // the system allows (a file changed by root keeps its user's). The file is
  // made with no more than these bits for its owner alone, and is given
  // the rest only once it has the owner and group it will keep; a failure
  // to give it the bits is a failure to create it. Without set_mode a new
  // file is no more open than the record file (see protect_path) nor than
  // the umask allows.
  bool set_mode = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  // Keep the new file open for reading and writing afterwards (in `file`).
  bool keep_open = false;
  // This is the protected file's own change (see protect_path).
  bool replaces_protected = false;
};

struct ReplaceResult {
  ReplaceStage stage = ReplaceStage::done;
  int error = 0;    // the errno of the failure
  FileHandle file;  // with keep_open, the file now standing under the name
  // With set_mode: 0 when the new file has the owner and group asked for,
  // else the errno of the refusal (a user cannot give a file away: the new
  // file is then the program's user's, in the group asked for if it may
  // be). Not a failure: the caller says so.
  int owner_error = 0;
  bool ok() const { return stage == ReplaceStage::done; }
};

// Replaces the file at path (the name itself: a link standing there is
// replaced, never followed) with the contents the writer gives. Anything
// else standing under the name (a folder, a device, a pipe) is left alone
// and reported as a failure to create. The new file is made next to it,
// named path + ".new-" and twelve random hexadecimal digits;
// a failure before the rename removes it again and leaves whatever stood at
// path untouched. New files of that naming for the same path that a killed
// program left behind are removed first (only regular files of the
// program's own user that no program is still writing; links, folders and
// anything else are left alone).
ReplaceResult replace_file(const std::string& path, const ContentWriter& writer,
                           const ReplaceOptions& options = {});
ReplaceResult replace_file(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options = {});

// --- the lock of a file's changes -------------------------------------------

// Two programs changing one file make their changes one after the other
// when each holds this lock from reading the file to the end of its
// replacement: the second then reads the file as the first left it. The
// lock is taken on a lock file beside the guarded one (its name and
// ".lock"), not on the guarded file itself, because a change replaces the
// guarded file and a lock on it would stay with the file replaced. The lock
// file holds nothing and is never removed; made once, with the mode, owner
// and group given (the guarded file's) where the system allows. The system
// gives the lock up when its holder ends, however it ends, so a killed
// program never leaves it behind. Waiting for it has no limit: a holder
// only holds it while it changes the file.
enum class LockStage {
  held,       // the lock is held (or the file system has no locks: the change goes on as before)
  read_only,  // this program may not change its files (the page's second tab, persist.h)
  failed,     // the lock file cannot be opened or made, or is not a regular file: error tells why
};

struct ChangeLock {
  LockStage stage = LockStage::failed;
  int error = 0;
  FileHandle file;  // the lock file; the lock goes with it
  bool held() const { return stage == LockStage::held; }
};

// Waits for and takes the lock of the changes of the file at path (the
// file itself, links already followed).
ChangeLock lock_changes(const std::string& path, mode_t mode, uid_t owner, gid_t group);
// The lock file's name for path.
std::string lock_file_name(const std::string& path);

// --- names ----------------------------------------------------------------

// The folder a name lies in ("." for a bare name).
std::string folder_of(const std::string& path);
// The name with its folder resolved to an absolute one, the last part left
// as it is (so a link there stays the link); empty when the folder cannot
// be resolved.
std::string absolute_name(const std::string& path);
// The file a name finally stands for, every link followed; empty (errno
// set) when it cannot be resolved.
std::string resolved_target(const std::string& path);

// Whether name (a name within a folder, no folder part) is one that
// replace_file gives a new file for a file named base in that folder.
bool is_new_file_name(const std::string& name, const std::string& base);

// The record file: replace_file never replaces it except as its own change
// (when the record name is a link to the name of a file that is written
// anew), and the files it writes without set_mode are never more open than
// it is. Empty: no file is protected any more, but the files written
// afterwards (results.txt, after the record file is closed) stay no more
// open than the record file last named here.
void protect_path(const std::string& absolute_path);

}  // namespace file_access
