#include "platform/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "platform/file_faults.h"
#include "platform/persist.h"

namespace file_access {

namespace {

constexpr size_t piece_size = 1 << 16;  // new contents are written in pieces of 64 KiB

// A new file's name: the old one, the infix and random hexadecimal digits.
// At 48 random bits a name already taken is all but impossible; the
// attempts are there for that case, not for names that run out.
constexpr const char* new_file_infix = ".new-";
constexpr size_t new_file_digits = 12;
constexpr int new_name_attempts = 16;

struct FaultState {
  std::optional<Fault> armed;
  long counted = 0;
  bool triggered = false;
  bool crashed = false;
  bool tracing = false;
  std::vector<TracedOperation> trace;
  std::map<int, std::string> names;  // the name each open descriptor was opened by
  std::string protected_path;
  std::string privacy_reference;  // the record file last protected: no new file is more open
};

// Never destroyed: a descriptor held by program-wide state is given up
// after the end of main, when a destroyed state could no longer be asked.
FaultState& state() {
  alignas(FaultState) static unsigned char storage[sizeof(FaultState)];
  static FaultState* s = ::new (storage) FaultState();
  return *s;
}

std::string name_of_fd(int fd) {
  const auto it = state().names.find(fd);
  return it != state().names.end() ? it->second : std::to_string(fd);
}

// Every operation passes here first. True: go on and do it. False: report
// the injected failure (errno is set). A crash point throws.
bool may_proceed(Operation op) {
  FaultState& s = state();
  if (s.crashed) throw SimulatedCrash{};
  if (!s.armed) return true;
  const Fault& f = *s.armed;
  if (f.only && *f.only != op) return true;
  ++s.counted;
  if (s.counted < f.at) return true;
  if (s.counted > f.at && !f.persistent) return true;
  s.triggered = true;
  if (f.kind == FaultKind::crash) {
    s.crashed = true;
    throw SimulatedCrash{};
  }
  errno = f.error;
  return false;
}

void trace(Operation op, const std::string& path, bool failed, const std::string& to = "") {
  FaultState& s = state();
  if (s.tracing) s.trace.push_back(TracedOperation{op, path, to, failed});
}

// Runs one operation: the fault check, the call, the trace entry.
template <typename Call>
auto counted(Operation op, const std::string& path, Call call) -> decltype(call()) {
  using Result = decltype(call());
  if (!may_proceed(op)) {
    const int saved = errno;
    trace(op, path, true);
    errno = saved;
    return static_cast<Result>(-1);
  }
  const Result result = call();
  const int saved = errno;
  trace(op, path, result < 0);
  errno = saved;
  return result;
}

std::string base_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// --- the faults ---------------------------------------------------------------

const char* operation_name(Operation op) {
  switch (op) {
    case Operation::open: return "open";
    case Operation::read: return "read";
    case Operation::write: return "write";
    case Operation::stat: return "stat";
    case Operation::sync: return "sync";
    case Operation::sync_folder: return "sync_folder";
    case Operation::rename: return "rename";
    case Operation::unlink: return "unlink";
    case Operation::close: return "close";
    case Operation::set_owner: return "set_owner";
    case Operation::set_mode: return "set_mode";
    case Operation::lock: return "lock";
  }
  return "?";
}

void arm_fault(const Fault& fault) {
  FaultState& s = state();
  s.armed = fault;
  s.counted = 0;
  s.triggered = false;
  s.crashed = false;
}

void disarm_faults() {
  FaultState& s = state();
  s.armed.reset();
  s.counted = 0;
  s.triggered = false;
  s.crashed = false;
}

bool fault_triggered() { return state().triggered; }
long operations_counted() { return state().counted; }

void start_trace() {
  state().trace.clear();
  state().tracing = true;
}
void stop_trace() { state().tracing = false; }
const std::vector<TracedOperation>& traced_operations() { return state().trace; }

// --- single operations --------------------------------------------------------

int open_file(const char* path, int flags, mode_t mode) {
  const int fd = counted(Operation::open, path, [&] {
    int r;
    do r = ::open(path, flags | O_CLOEXEC, mode);
    while (r < 0 && errno == EINTR);
    return r;
  });
  if (fd >= 0) state().names[fd] = path;
  return fd;
}

ssize_t read_at(int fd, void* buffer, size_t size, off_t offset) {
  return counted(Operation::read, name_of_fd(fd), [&] {
    ssize_t r;
    do r = ::pread(fd, buffer, size, offset);
    while (r < 0 && errno == EINTR);
    return r;
  });
}

ssize_t write_some(int fd, const void* buffer, size_t size) {
  return counted(Operation::write, name_of_fd(fd), [&] {
    ssize_t r;
    do r = ::write(fd, buffer, size);
    while (r < 0 && errno == EINTR);
    return r;
  });
}

int stat_file(int fd, struct stat& info) {
  return counted(Operation::stat, name_of_fd(fd), [&] { return ::fstat(fd, &info); });
}

int sync_file(int fd) {
  return counted(Operation::sync, name_of_fd(fd), [&] {
    const int r = ::fsync(fd);
    // A file system that cannot sync this kind of file has nothing more to
    // make durable.
    if (r < 0 && errno == EINVAL) return 0;
    return r;
  });
}

int sync_folder(const std::string& folder) {
  const int result = counted(Operation::sync_folder, folder, [&] {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r = ::fsync(fd);
    if (r < 0 && errno == EINVAL) r = 0;  // as for files
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return r;
  });
  // Every change of a file ends by flushing its folder; in the browser the
  // files then go to its storage before the program goes on.
  const int saved = errno;
  persist_files();
  errno = saved;
  return result;
}

int rename_file(const char* from, const char* to) {
  if (!may_proceed(Operation::rename)) {
    const int saved = errno;
    trace(Operation::rename, from, true, to);
    errno = saved;
    return -1;
  }
  const int r = ::rename(from, to);
  const int saved = errno;
  trace(Operation::rename, from, r < 0, to);
  errno = saved;
  return r;
}

int unlink_file(const char* path) {
  return counted(Operation::unlink, path, [&] { return ::unlink(path); });
}

int close_file(int fd) {
  const std::string name = name_of_fd(fd);
  state().names.erase(fd);
  // The descriptor is gone afterwards whatever is reported, as with the
  // system's close, an injected failure included, and at a crash point (the
  // system closes what a killed process held).
  bool proceed = false;
  try {
    proceed = may_proceed(Operation::close);
  } catch (const SimulatedCrash&) {
    ::close(fd);
    throw;
  }
  if (!proceed) {
    const int saved = errno;
    ::close(fd);
    trace(Operation::close, name, true);
    errno = saved;
    return -1;
  }
  const int r = ::close(fd);
  const int saved = errno;
  trace(Operation::close, name, r < 0);
  errno = saved;
  return r;
}

// --- the owned descriptor -------------------------------------------------------

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileHandle::close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  return close_file(fd);
}

int FileHandle::take() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileHandle::release() {
  if (fd_ < 0) return;
  state().names.erase(fd_);
  ::close(fd_);
  fd_ = -1;
}

// --- whole reads and writes -----------------------------------------------------

bool write_all(int fd, const void* buffer, size_t size) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t n = write_some(fd, bytes, size);
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;  // a device that takes nothing more
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ContentSink::write(const void* bytes, size_t size) {
  if (failed()) return false;
  pending_.append(static_cast<const char*>(bytes), size);
  written_ += size;
  if (pending_.size() >= piece_size) return flush();
  return true;
}

bool ContentSink::flush() {
  if (failed()) return false;
  if (!pending_.empty() && !write_all(fd_, pending_.data(), pending_.size())) {
    error_ = errno != 0 ? errno : EIO;
    return false;
  }
  pending_.clear();
  return true;
}

// --- replacing a file -------------------------------------------------------------

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string absolute_name(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(folder_of(path).c_str(), resolved) == nullptr) return "";
  std::string folder = resolved;
  if (folder.back() != '/') folder += '/';
  return folder + base_name_of(path);
}

std::string resolved_target(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return "";
  return resolved;
}

void protect_path(const std::string& absolute_path) {
  state().protected_path = absolute_path;
  if (!absolute_path.empty()) state().privacy_reference = absolute_path;
}

bool is_new_file_name(const std::string& name, const std::string& base) {
  const std::string prefix = base + new_file_infix;
  if (name.size() != prefix.size() + new_file_digits || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

namespace {

// Random hexadecimal digits for a new file's name. Without the system's
// randomness (never on Linux or in the browser) the clock, the process and
// a count still make a name that the retries can find free.
std::string random_digits() {
  unsigned char bytes[new_file_digits / 2];
  if (::getentropy(bytes, sizeof bytes) != 0) {
    static uint64_t count = 0;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                 (static_cast<uint64_t>(::getpid()) << 20) ^ (++count * 0x9e3779b97f4a7c15ULL);
    x = (x ^ (x >> 31)) * 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 29;
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(x);
      x >>= 8;
    }
  }
  static const char hex[] = "0123456789abcdef";
  std::string digits;
  for (const unsigned char b : bytes) {
    digits += hex[b >> 4];
    digits += hex[b & 15];
  }
  return digits;
}

// The permission bits a new file is made with. The record file's own new
// file starts with its owner's bits only: the group's and the others' come
// once it is in the old file's group. Every other file (the scratch copy,
// the results) is no more open than the record file.
mode_t creation_mode(const ReplaceOptions& options) {
  if (options.set_mode) return options.mode & S_IRWXU;
  const std::string& reference = state().privacy_reference;
  struct stat info {};
  if (!reference.empty() && ::stat(reference.c_str(), &info) == 0) return 0666 & info.st_mode;
  return 0666;
}

// New files of our own naming for path that a killed program left behind.
// Only a regular file of this user that no program holds locked (the
// writer of a new file holds it locked until it has its name) is removed;
// a link, a folder, a pipe or a device of that name is never opened nor
// removed, and a name swapped for another file between the look and the
// removal is left alone.
void remove_stale_new_files(const std::string& path) {
  const std::string folder = folder_of(path);
  const std::string base = base_name_of(path);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(listing))
    if (is_new_file_name(entry->d_name, base)) found.emplace_back(entry->d_name);
  const int at = ::dirfd(listing);
  for (const std::string& name : found) {
    struct stat named {};
    if (::fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
      continue;
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat again {};
    const bool stale = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       ::fstatat(at, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                       again.st_dev == opened.st_dev && again.st_ino == opened.st_ino;
    // Removed while the lock is held, so that no writer can take it up.
    if (stale) unlink_file((folder + "/" + name).c_str());
    ::close(fd);
  }
  ::closedir(listing);
}

// A name for the new file next to path that nothing else uses. The file
// is locked at once: while it is being written no other program takes it
// for one left behind.
FileHandle create_new_file(const std::string& path, mode_t mode, std::string& new_name) {
  for (int attempt = 0; attempt < new_name_attempts; ++attempt) {
    new_name = path + new_file_infix + random_digits();
    const int fd = open_file(new_name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);  // a file system without locks still holds the file
      return FileHandle(fd);
    }
    if (errno != EEXIST) return FileHandle();
  }
  errno = EEXIST;
  return FileHandle();
}

// The owner and group asked for; where the user may not give the file
// away, at least the group. The failure reported is the first refusal.
int set_owner(int fd, uid_t owner, gid_t group) {
  return counted(Operation::set_owner, name_of_fd(fd), [&] {
    if (::fchown(fd, owner, group) == 0) return 0;
    const int refusal = errno;
    ::fchown(fd, static_cast<uid_t>(-1), group);
    errno = refusal;
    return -1;
  });
}

int set_mode(int fd, mode_t mode) {
  return counted(Operation::set_mode, name_of_fd(fd), [&] { return ::fchmod(fd, mode); });
}

ReplaceResult failed_at(ReplaceStage stage, int error) {
  ReplaceResult r;
  r.stage = stage;
  r.error = error != 0 ? error : EIO;
  return r;
}

}  // namespace

ReplaceResult replace_file(const std::string& path, const ContentWriter& writer,
                           const ReplaceOptions& options) {
  const std::string& kept = state().protected_path;
  if (!options.replaces_protected && !kept.empty() && absolute_name(path) == kept)
    return failed_at(ReplaceStage::create, EPERM);

  // Only a file or a link is replaced: a folder, a device, a pipe or a
  // socket standing under the name stays where it is.
  struct stat standing {};
  if (::lstat(path.c_str(), &standing) == 0 && !S_ISREG(standing.st_mode) && !S_ISLNK(standing.st_mode))
    return failed_at(ReplaceStage::create, S_ISDIR(standing.st_mode) ? EISDIR : EEXIST);

  remove_stale_new_files(path);
  std::string new_name;
  FileHandle file = create_new_file(path, creation_mode(options), new_name);
  if (!file.is_open()) return failed_at(ReplaceStage::create, errno);

  // Gives up the new file: it goes, and the old name keeps what it had.
  auto give_up = [&](ReplaceStage stage, int error) {
    file.release();
    unlink_file(new_name.c_str());
    return failed_at(stage, error);
  };

  int owner_error = 0;
  if (options.set_mode) {
    if (set_owner(file.fd(), options.owner, options.group) != 0) owner_error = errno != 0 ? errno : EPERM;
    // Within the bits asked for: it only adds those the umask took.
    if (set_mode(file.fd(), options.mode) != 0) return give_up(ReplaceStage::create, errno);
  }

  ContentSink sink(file.fd());
  errno = 0;
  const bool written = writer(sink);
  if (sink.failed()) return give_up(ReplaceStage::write, sink.error());
  if (!written) return give_up(ReplaceStage::source, errno);
  if (!sink.flush()) return give_up(ReplaceStage::write, sink.error());
  if (sync_file(file.fd()) != 0) return give_up(ReplaceStage::write, errno);

  struct stat info {};
  if (stat_file(file.fd(), info) != 0) return give_up(ReplaceStage::check, errno);
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != sink.bytes_written())
    return give_up(ReplaceStage::check, EIO);

  // The lock outlives the counted close, on a second descriptor of the
  // same open file, until the file has its name.
  FileHandle lock(options.keep_open ? -1 : ::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0));
  if (!options.keep_open && file.close() != 0) return give_up(ReplaceStage::write, errno);
  if (rename_file(new_name.c_str(), path.c_str()) != 0) return give_up(ReplaceStage::rename, errno);
  lock.release();
  if (options.keep_open) ::flock(file.fd(), LOCK_UN);

  ReplaceResult result;
  result.owner_error = owner_error;
  if (sync_folder(folder_of(path)) != 0) {
    result.stage = ReplaceStage::folder_sync;
    result.error = errno != 0 ? errno : EIO;
  }
  if (options.keep_open) {
    const int fd = file.take();
    state().names[fd] = path;
    result.file = FileHandle(fd);
  }
  return result;
}

ReplaceResult replace_file(const std::string& path, std::string_view contents,
                           const ReplaceOptions& options) {
  return replace_file(
      path, [contents](ContentSink& sink) { return sink.write(contents.data(), contents.size()); }, options);
}

// --- the lock of a file's changes ---------------------------------------------------

std::string lock_file_name(const std::string& path) { return path + ".lock"; }

namespace {

// A file system that keeps no locks (some network mounts) leaves the
// changes as they were before there was a lock: each still all or nothing.
bool locks_unsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

int lock_file(int fd) {
  return counted(Operation::lock, name_of_fd(fd), [&] {
    int r;
    do r = ::flock(fd, LOCK_EX);
    while (r < 0 && errno == EINTR);
    return r;
  });
}

// The lock file, opened for reading only (all a lock needs, so any user who
// may read it can take it). Made when it is not there, with the guarded
// file's bits, owner and group, so that every user of the guarded file can
// take the lock after it; a name that is a link is never followed. Made by
// another program between the look and the making, it is opened as it is.
FileHandle open_lock_file(const std::string& name, mode_t mode, uid_t owner, gid_t group) {
  constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  struct stat standing {};
  if (::lstat(name.c_str(), &standing) != 0 && errno == ENOENT) {
    const int fd = open_file(name.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0) {
      FileHandle made(fd);
      // Neither refusal keeps this program from the lock; a user who then
      // cannot open the lock file is told so at a change of their own.
      set_owner(fd, owner, group);
      set_mode(fd, mode);
      return made;
    }
    if (errno != EEXIST) return FileHandle();
  }
  return FileHandle(open_file(name.c_str(), flags));
}

}  // namespace

ChangeLock lock_changes(const std::string& path, mode_t mode, uid_t owner, gid_t group) {
  ChangeLock lock;
  if (files_read_only()) {
    lock.stage = LockStage::read_only;
    lock.error = EROFS;
    return lock;
  }
  FileHandle file = open_lock_file(lock_file_name(path), mode & 0666, owner, group);
  if (!file.is_open()) {
    lock.error = errno != 0 ? errno : EIO;
    return lock;
  }
  struct stat info {};
  if (stat_file(file.fd(), info) != 0) {
    lock.error = errno != 0 ? errno : EIO;
    return lock;
  }
  // A pipe or a device under the name is no lock file, and is never waited on.
  if (!S_ISREG(info.st_mode)) {
    lock.error = EEXIST;
    return lock;
  }
  if (lock_file(file.fd()) != 0 && !locks_unsupported(errno)) {
    lock.error = errno != 0 ? errno : EIO;
    return lock;
  }
  lock.stage = LockStage::held;
  lock.file = std::move(file);
  return lock;
}

}  // namespace file_access
