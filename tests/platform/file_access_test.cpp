// The file layer: its faults (the N-th operation failing, a full disk, a
// crash point after which nothing more is done) and the replacement of a
// file all at once, whatever stands under the name.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_access.h"
#include "platform/file_faults.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace file_access;
using test_support::read_file;
using test_support::write_file;

class FileAccess : public ::testing::Test {
 protected:
  void TearDown() override {
    disarm_faults();
    stop_trace();
    protect_path("");
  }
  static long entries() { return std::distance(fs::directory_iterator("."), fs::directory_iterator{}); }
  test_support::TempDir dir;
};

// Writes "abc" to a new file one byte at a time: open, three writes, close.
int write_three_bytes(const char* name) {
  const int fd = open_file(name, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return -1;
  int failures = 0;
  for (const char c : std::string("abc"))
    if (write_some(fd, &c, 1) != 1) ++failures;
  close_file(fd);
  return failures;
}

TEST_F(FileAccess, TheNthOperationFailsOnceOrFromThenOn) {
  struct Case {
    Fault fault;
    int failed_writes;
    const char* contents;
  };
  const Case cases[] = {
      {Fault{3, FaultKind::fail, EIO, false, std::nullopt}, 1, "ac"},       // the second write
      {Fault{2, FaultKind::fail, ENOSPC, true, Operation::write}, 2, "a"},  // a full disk from the second
      {Fault{1, FaultKind::fail, EIO, false, Operation::sync}, 0, "abc"},   // no sync among them
  };
  for (const Case& c : cases) {
    arm_fault(c.fault);
    EXPECT_EQ(write_three_bytes("f.txt"), c.failed_writes);
    EXPECT_EQ(read_file("f.txt"), c.contents);
    EXPECT_EQ(fault_triggered(), c.failed_writes > 0);
  }
  // The error reported is the one chosen.
  arm_fault(Fault{1, FaultKind::fail, EROFS, false, Operation::open});
  EXPECT_EQ(open_file("g.txt", O_WRONLY | O_CREAT), -1);
  EXPECT_EQ(errno, EROFS);
  EXPECT_FALSE(fs::exists("g.txt"));
  disarm_faults();
  EXPECT_EQ(write_three_bytes("f.txt"), 0);
  EXPECT_EQ(operations_counted(), 0);
}

// A crash point stops everything: the operation there and every one after
// it throw without touching the disk, until the faults are disarmed.
TEST_F(FileAccess, ACrashStopsAllFurtherWork) {
  arm_fault(Fault{3, FaultKind::crash, EIO, false, std::nullopt});
  const int fd = open_file("f.txt", O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write_some(fd, "a", 1), 1);
  EXPECT_THROW(write_some(fd, "b", 1), SimulatedCrash);
  EXPECT_THROW(write_some(fd, "c", 1), SimulatedCrash);
  EXPECT_THROW(unlink_file("f.txt"), SimulatedCrash);
  EXPECT_THROW(sync_folder("."), SimulatedCrash);
  EXPECT_TRUE(fault_triggered());
  EXPECT_EQ(read_file("f.txt"), "a");
  disarm_faults();
  EXPECT_EQ(close_file(fd), 0);
}

TEST_F(FileAccess, TheTraceNamesEachOperationAndItsFile) {
  start_trace();
  write_three_bytes("f.txt");
  rename_file("f.txt", "g.txt");
  sync_folder(".");
  stop_trace();
  std::vector<std::string> seen;
  for (const TracedOperation& t : traced_operations())
    seen.push_back(std::string(operation_name(t.op)) + " " + t.path + (t.to.empty() ? "" : " " + t.to));
  EXPECT_EQ(seen, (std::vector<std::string>{"open f.txt", "write f.txt", "write f.txt", "write f.txt",
                                            "close f.txt", "rename f.txt g.txt", "sync_folder ."}));
}

// --- replacing a file ---------------------------------------------------------

TEST_F(FileAccess, ReplacingPutsTheNewContentsUnderTheName) {
  write_file("r.txt", "old");
  const std::string big(300000, 'x');  // written in several pieces
  EXPECT_TRUE(replace_file("r.txt", big).ok());
  EXPECT_EQ(read_file("r.txt"), big);
  EXPECT_EQ(entries(), 1);

  // Kept open, the handle reads the file now under the name.
  ReplaceOptions keep;
  keep.keep_open = true;
  ReplaceResult r = replace_file("r.txt", std::string_view("new"), keep);
  ASSERT_TRUE(r.ok());
  char through_handle[8] = {};
  EXPECT_EQ(read_at(r.file.fd(), through_handle, sizeof through_handle, 0), 3);
  EXPECT_EQ(std::string(through_handle), "new");
  EXPECT_EQ(read_file("r.txt"), "new");
}

// A failure at any step before the rename leaves the old file and no new
// file; a failure to flush the folder comes after the new contents stand.
// An owner that cannot be given is no failure: the result says so.
TEST_F(FileAccess, AFailureAtAnyStepLeavesTheOldFileAlone) {
  struct Case {
    Operation op;
    ReplaceStage stage;
    bool new_contents;
  };
  const Case cases[] = {
      {Operation::open, ReplaceStage::create, false},
      {Operation::set_mode, ReplaceStage::create, false},
      {Operation::write, ReplaceStage::write, false},
      {Operation::sync, ReplaceStage::write, false},
      {Operation::stat, ReplaceStage::check, false},
      {Operation::close, ReplaceStage::write, false},
      {Operation::rename, ReplaceStage::rename, false},
      {Operation::sync_folder, ReplaceStage::folder_sync, true},
      {Operation::set_owner, ReplaceStage::done, true},
  };
  ReplaceOptions mode;
  mode.set_mode = true;
  mode.mode = 0640;
  mode.owner = geteuid();
  mode.group = getegid();
  for (const Case& c : cases) {
    SCOPED_TRACE(operation_name(c.op));
    write_file("r.txt", "old");
    arm_fault(Fault{1, FaultKind::fail, EIO, false, c.op});
    const ReplaceResult r = replace_file("r.txt", std::string_view("new contents"), mode);
    EXPECT_TRUE(fault_triggered());
    disarm_faults();
    EXPECT_EQ(r.stage, c.stage);
    EXPECT_EQ(r.error, c.stage == ReplaceStage::done ? 0 : EIO);
    EXPECT_EQ(r.owner_error, c.op == Operation::set_owner ? EIO : 0);
    EXPECT_EQ(read_file("r.txt"), c.new_contents ? "new contents" : "old");
    EXPECT_EQ(entries(), 1);
  }
}

// The writer giving up (its own source failed) is a failure of its own kind.
TEST_F(FileAccess, AWriterThatGivesUpLeavesTheOldFile) {
  write_file("r.txt", "old");
  const ReplaceResult r = replace_file("r.txt", [](ContentSink& sink) {
    sink.write("partial", 7);
    errno = EBADMSG;
    return false;
  });
  EXPECT_EQ(r.stage, ReplaceStage::source);
  EXPECT_EQ(r.error, EBADMSG);
  EXPECT_EQ(read_file("r.txt"), "old");
  EXPECT_EQ(entries(), 1);
}

// A link under the name is replaced itself, its target untouched; a
// folder or a pipe under the name is left where it is and refused.
TEST_F(FileAccess, WhatStandsUnderTheNameDecidesWhatIsReplaced) {
  write_file("target.txt", "target");
  fs::create_symlink("target.txt", "link.txt");
  EXPECT_TRUE(replace_file("link.txt", std::string_view("new")).ok());
  EXPECT_FALSE(fs::is_symlink("link.txt"));
  EXPECT_EQ(read_file("link.txt"), "new");
  EXPECT_EQ(read_file("target.txt"), "target");

  fs::create_directory("folder");
  EXPECT_EQ(replace_file("folder", std::string_view("x")).stage, ReplaceStage::create);
  EXPECT_TRUE(fs::is_directory("folder"));
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  EXPECT_EQ(replace_file("pipe", std::string_view("x")).stage, ReplaceStage::create);
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_EQ(entries(), 4);  // no new file left beside them
}

// A device under the name is never replaced, nor written to; a link to one
// is replaced itself. The device is a node of the null device made in the
// test's own folder, so even a seam that went wrong could touch nothing
// outside it.
TEST_F(FileAccess, ADeviceUnderTheNameIsNeverReplaced) {
  if (mknod("device", S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
  fs::create_symlink("device", "link");
  const ReplaceResult r = replace_file("device", std::string_view("x"));
  EXPECT_EQ(r.stage, ReplaceStage::create);
  EXPECT_EQ(r.error, EEXIST);
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status("device")));

  EXPECT_TRUE(replace_file("link", std::string_view("new")).ok());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("link")));
  EXPECT_EQ(read_file("link"), "new");
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status("device")));
  EXPECT_EQ(entries(), 2);
}

// New files of our own naming that nobody writes any more are removed by
// the next change of the same file: regular files of this user only. Any
// other name, kind or owner, and a file still locked by its writer, stay;
// and no number of them stands in the way of the change.
TEST_F(FileAccess, NewFilesLeftBehindAreRemovedByTheNextChangeAndNothingElse) {
  write_file("r.txt", "old");
  write_file("target.txt", "target");
  std::vector<std::string> kept = {"r.txt", "target.txt", "r.txt.new"};
  write_file("r.txt.new", "left by an older program");
  for (int i = 1; i < 100; ++i) {  // every name an older program tried
    kept.push_back("r.txt.new" + std::to_string(i));
    write_file(kept.back(), "");
  }
  write_file("r.txt.new-0123456789ab", "stale");
  write_file("r.txt.new-fedcba987654", "stale");
  fs::create_symlink("target.txt", "r.txt.new-00000000000a");
  ASSERT_EQ(mkfifo("r.txt.new-00000000000b", 0600), 0);
  fs::create_directory("r.txt.new-00000000000c");
  write_file("r.txt.new-00000000000d", "being written");
  const int writer = ::open("r.txt.new-00000000000d", O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  for (const char* name : {"r.txt.new-0123456789AB", "r.txt.new-0123456789a", "r.txt.new-0123456789abc",
                           "s.txt.new-0123456789ab", "r.txt.new-01234567-9ab"})
    write_file(name, "not ours");
  kept.insert(kept.end(), {"r.txt.new-00000000000a", "r.txt.new-00000000000b", "r.txt.new-00000000000c",
                           "r.txt.new-00000000000d", "r.txt.new-0123456789AB", "r.txt.new-0123456789a",
                           "r.txt.new-0123456789abc", "s.txt.new-0123456789ab", "r.txt.new-01234567-9ab"});
  if (geteuid() == 0) {  // only root can give a file to another user
    write_file("r.txt.new-00000000000e", "another user's");
    ASSERT_EQ(chown("r.txt.new-00000000000e", 12345, 12345), 0);
    kept.push_back("r.txt.new-00000000000e");
  }

  start_trace();
  ASSERT_TRUE(replace_file("r.txt", std::string_view("new")).ok());
  stop_trace();
  ::close(writer);
  EXPECT_EQ(read_file("r.txt"), "new");
  EXPECT_EQ(read_file("target.txt"), "target");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
  // The removals go through the seam like every other change of the disk.
  long removals = 0;
  for (const TracedOperation& t : traced_operations()) removals += t.op == Operation::unlink;
  EXPECT_EQ(removals, 2);
}

// A new file left by a crash is of our own naming, and goes with the next
// change.
TEST_F(FileAccess, ANewFileLeftByACrashGoesWithTheNextReplacement) {
  write_file("r.txt", "old");
  arm_fault(Fault{1, FaultKind::crash, EIO, false, Operation::rename});
  EXPECT_THROW(replace_file("r.txt", std::string_view("first")), SimulatedCrash);
  disarm_faults();
  EXPECT_EQ(read_file("r.txt"), "old");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename().string());
  ASSERT_EQ(left.size(), 2u);
  const std::string leftover = left[0] == "r.txt" ? left[1] : left[0];
  EXPECT_TRUE(is_new_file_name(leftover, "r.txt")) << leftover;
  EXPECT_EQ(read_file(leftover), "first");
  EXPECT_TRUE(replace_file("r.txt", std::string_view("second")).ok());
  EXPECT_EQ(read_file("r.txt"), "second");
  EXPECT_EQ(entries(), 1);
}

// The protected file is replaced only as its own change, never under
// another name that leads to it.
TEST_F(FileAccess, AProtectedFileIsReplacedOnlyAsItself) {
  write_file("records.dat", "records");
  protect_path(absolute_name("records.dat"));
  EXPECT_EQ(replace_file("records.dat", std::string_view("text")).stage, ReplaceStage::create);
  ReplaceOptions own;
  own.replaces_protected = true;
  EXPECT_TRUE(replace_file("records.dat", std::string_view("more records"), own).ok());
  EXPECT_EQ(read_file("records.dat"), "more records");
}

// The bits asked for, whatever the umask took from the new file; the files
// written without them (the scratch copy, the results) are never more open
// than the record file, also after it is closed.
TEST_F(FileAccess, NewFilesAreNoMoreOpenThanTheRecordFile) {
  auto mode_of = [](const char* name) {
    struct stat info {};
    EXPECT_EQ(stat(name, &info), 0) << name;
    return info.st_mode & 07777;
  };
  const mode_t umask_before = umask(077);
  write_file("r.txt", "old");
  ReplaceOptions mode;
  mode.set_mode = true;
  mode.mode = 0640;
  mode.owner = geteuid();
  mode.group = getegid();
  EXPECT_TRUE(replace_file("r.txt", std::string_view("new"), mode).ok());
  EXPECT_EQ(mode_of("r.txt"), 0640u);
  umask(022);

  struct Case {
    mode_t record_mode;
    bool still_protected;
    mode_t expected;
  };
  const Case cases[] = {{0600, true, 0600}, {0600, false, 0600}, {0640, true, 0640}, {0666, false, 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record_mode);
    write_file("records.dat", "records");
    ASSERT_EQ(chmod("records.dat", c.record_mode), 0);
    protect_path(absolute_name("records.dat"));
    if (!c.still_protected) protect_path("");
    ASSERT_TRUE(replace_file("results.txt", std::string_view("results")).ok());
    EXPECT_EQ(mode_of("results.txt"), c.expected);
  }
  umask(umask_before);
}

TEST(FileNames, FoldersAndAbsoluteNames) {
  EXPECT_EQ(folder_of("lkw_data.dat"), ".");
  EXPECT_EQ(folder_of("a/b/c.dat"), "a/b");
  EXPECT_EQ(folder_of("/c.dat"), "/");
  test_support::TempDir dir;
  fs::create_directory("sub");
  fs::create_symlink("sub", "via");
  const std::string here = fs::canonical(".").string();
  EXPECT_EQ(absolute_name("via/x.dat"), here + "/sub/x.dat");
  fs::create_symlink("x.dat", "sub/link.dat");
  EXPECT_EQ(absolute_name("sub/link.dat"), here + "/sub/link.dat");  // the last part stays
  write_file("sub/x.dat", "");
  EXPECT_EQ(resolved_target("sub/link.dat"), here + "/sub/x.dat");
  EXPECT_EQ(absolute_name("missing/x.dat"), "");
}

}  // namespace

namespace {

// The lock of a file's changes: its file made once beside the guarded one,
// with the bits given whatever the umask; held, it keeps another holder out until it goes; a
// link or a pipe at its name is neither followed nor waited on, and stays.
TEST_F(FileAccess, TheLockOfAFilesChangesIsHeldOnAFileBesideIt) {
  write_file("data", "records");
  const std::string guarded = resolved_target("data");
  {
    const mode_t umask_before = umask(077);
    ChangeLock lock = lock_changes(guarded, 0660, geteuid(), getegid());
    umask(umask_before);
    ASSERT_TRUE(lock.held()) << std::strerror(lock.error);
    struct stat info {};
    ASSERT_EQ(lstat("data.lock", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    EXPECT_EQ(info.st_size, 0);
    const int other = open("data.lock", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "the lock keeps another holder out";
    close(other);
  }
  // Given up with its holder; the file stays, and is taken as it is.
  const int other = open("data.lock", O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  EXPECT_TRUE(lock_changes(guarded, 0600, geteuid(), getegid()).held());
  struct stat info {};
  ASSERT_EQ(stat("data.lock", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0660u);

  fs::remove("data.lock");
  write_file("elsewhere", "");
  fs::create_symlink("elsewhere", "data.lock");
  EXPECT_EQ(lock_changes(guarded, 0600, geteuid(), getegid()).stage, LockStage::failed);
  EXPECT_TRUE(fs::is_symlink("data.lock"));
  fs::remove("data.lock");
  ASSERT_EQ(mkfifo("data.lock", 0600), 0);
  EXPECT_EQ(lock_changes(guarded, 0600, geteuid(), getegid()).stage, LockStage::failed);
  EXPECT_TRUE(fs::is_fifo("data.lock"));
  EXPECT_EQ(read_file("data"), "records");
}

}  // namespace
