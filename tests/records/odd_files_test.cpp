// Links and odd files under the fixed names: the files written anew replace
// the name itself, never a link's target and never the record file; a
// record file reached through a link stays a link; what is not a regular
// file is refused; an existing file is never created anew. Every file that
// must not change is compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "model/motion_sweep.h"
#include "model/pass_solution.h"
#include "platform/console.h"
#include "platform/file_faults.h"
#include "record_test_support.h"

namespace {

using namespace record_test;
namespace fs = std::filesystem;
using file_access::Fault;
using file_access::FaultKind;
using file_access::Operation;

class OddFiles : public RecordFileTest {
 protected:
  void SetUp() override {
    RecordFileTest::SetUp();
    records = {make_record("Alpha", 1), make_record("Bravo", 2), make_record("Charlie", 3)};
  }
  void TearDown() override {
    file_access::disarm_faults();
    RecordFileTest::TearDown();
  }
  std::vector<EngineRecord> without(size_t index) const {
    std::vector<EngineRecord> r = records;
    r.erase(r.begin() + static_cast<long>(index));
    return r;
  }
  std::vector<EngineRecord> marked(size_t index) const {
    std::vector<EngineRecord> r = records;
    std::memcpy(r[index].name.data(), "zzzzzz", 7);
    return r;
  }
  void open_file() {
    record_file_op(file_state, engine, "", 'I', data_name, "");
    record_file_op(file_state, engine, "", 'V', data_name, "");
  }
  std::vector<EngineRecord> records;
};

// --- the scratch name ---------------------------------------------------------

enum class ScratchKind { link_to_other_file, link_to_record_file, hard_link_to_record_file };

class ScratchName : public OddFiles, public ::testing::WithParamInterface<ScratchKind> {};

TEST_P(ScratchName, IsReplacedItselfAndNothingIsWrittenThroughIt) {
  write_file(data_name, file_of(records));
  const std::string other = "precious text that is no engine file\n";
  write_file("other.txt", other);
  switch (GetParam()) {
    case ScratchKind::link_to_other_file: fs::create_symlink("other.txt", temp_name); break;
    case ScratchKind::link_to_record_file: fs::create_symlink(data_name, temp_name); break;
    case ScratchKind::hard_link_to_record_file: fs::create_hard_link(data_name, temp_name); break;
  }
  open_file();
  EXPECT_EQ(op("Bravo", 'D'), 2);

  EXPECT_EQ(read_file(data_name), file_of(without(1)));
  EXPECT_EQ(read_file("other.txt"), other);
  EXPECT_FALSE(fs::is_symlink(temp_name));
  EXPECT_EQ(read_file(temp_name), file_of(marked(1)));
  EXPECT_FALSE(fs::equivalent(temp_name, data_name));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScratchName,
                         ::testing::Values(ScratchKind::link_to_other_file, ScratchKind::link_to_record_file,
                                           ScratchKind::hard_link_to_record_file));

// A scratch name that cannot be replaced (a folder, a pipe): the deletion
// ends with the message, and the record file is as it was, no marker in it.
TEST_F(OddFiles, AScratchNameThatIsNoFileStopsTheDeletionBeforeAnyChange) {
  const std::string bytes = file_of(records);
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "pipe");
    write_file(data_name, bytes);
    fs::remove_all(temp_name);
    if (folder) {
      fs::create_directory(temp_name);
    } else {
      ASSERT_EQ(mkfifo(temp_name, 0644), 0);
    }
    file_state = RecordFileState{};
    test_support::start_headless();
    open_file();
    EXPECT_EQ(run_to_end([this] { op("Bravo", 'D'); }), 1);
    EXPECT_EQ(console_transcript(), "Failed to open 'Temp' file\n");
    EXPECT_EQ(read_file(data_name), bytes);
    EXPECT_EQ(folder ? fs::is_directory(temp_name) : fs::is_fifo(temp_name), true);
    // The record file, the scratch name and the lock file of the changes.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 3);
  }
}

// --- the record file through a link ---------------------------------------------

struct LinkCase {
  const char* what;
  bool absolute;  // the link names its target with an absolute path
  bool chain;     // through a second link
};

class RecordFileLink : public OddFiles, public ::testing::WithParamInterface<LinkCase> {
 protected:
  void SetUp() override {
    OddFiles::SetUp();
    const LinkCase c = GetParam();
    fs::create_directory("store");
    write_file("store/real.dat", file_of(records));
    target_text = c.absolute ? (fs::current_path() / "store/real.dat").string() : "store/real.dat";
    if (c.chain) {
      fs::create_symlink(target_text, "middle.dat");
      target_text = "middle.dat";
    }
    fs::create_symlink(target_text, data_name);
    open_file();
  }
  void expect_still_the_link(const std::vector<EngineRecord>& expected) {
    EXPECT_TRUE(fs::is_symlink(data_name));
    EXPECT_EQ(fs::read_symlink(data_name).string(), target_text);
    EXPECT_EQ(read_file("store/real.dat"), file_of(expected));
    // Nothing left beside the target but the lock file of its changes,
    // there rather than beside the link, so every name for the file shares
    // one lock.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator("store")) beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"real.dat", "real.dat.lock"}));
    EXPECT_FALSE(fs::exists(std::string(data_name) + ".lock"));
  }
  std::string target_text;
};

TEST_P(RecordFileLink, StaysALinkThroughStoresAndADeletion) {
  engine = make_record("Bravo", 20);
  EXPECT_EQ(op("Bravo", 'S'), 3);
  std::vector<EngineRecord> expected = {records[0], engine, records[2]};
  expect_still_the_link(expected);

  engine = make_record("Delta", 40);
  EXPECT_EQ(op("Delta", 'S'), 4);
  expected.push_back(engine);
  expect_still_the_link(expected);

  EXPECT_EQ(op("Alpha", 'D'), 3);
  expected.erase(expected.begin());
  expect_still_the_link(expected);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp_name)));

  // Still open on the file the link leads to.
  EXPECT_EQ(op("Char", 'L'), 3);
  EXPECT_EQ(bytes_of(engine), bytes_of(records[2]));
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordFileLink,
                         ::testing::Values(LinkCase{"relative", false, false},
                                           LinkCase{"absolute", true, false}, LinkCase{"chain", false, true}),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

// A record name leading to the scratch name: writing the scratch copy
// would replace the record file, so the deletion is refused before it.
TEST_F(OddFiles, ARecordFileReachedThroughTheScratchNameIsNeverReplacedByTheCopy) {
  const std::string bytes = file_of(records);
  write_file(temp_name, bytes);
  fs::create_symlink(temp_name, data_name);
  open_file();
  EXPECT_EQ(run_to_end([this] { op("Bravo", 'D'); }), 1);
  EXPECT_EQ(console_transcript(), "Failed to open 'Temp' file\n");
  EXPECT_EQ(read_file(temp_name), bytes);
  EXPECT_TRUE(fs::is_symlink(data_name));
}

// --- the results file ---------------------------------------------------------

enum class ResultsKind { link_to_record_file, link_to_other_file, record_file_links_to_it, pipe };

class ResultsName : public OddFiles, public ::testing::WithParamInterface<ResultsKind> {};

TEST_P(ResultsName, NeverWritesThroughALinkNorOverTheRecordFile) {
  const ResultsKind kind = GetParam();
  const std::string bytes = file_of(records);
  const std::string other = "another file\n";
  write_file("other.txt", other);
  if (kind == ResultsKind::record_file_links_to_it) {
    write_file(results_file_name, bytes);
    fs::create_symlink(results_file_name, data_name);
  } else {
    write_file(data_name, bytes);
  }
  if (kind == ResultsKind::link_to_record_file) fs::create_symlink(data_name, results_file_name);
  if (kind == ResultsKind::link_to_other_file) fs::create_symlink("other.txt", results_file_name);
  if (kind == ResultsKind::pipe) {
    ASSERT_EQ(mkfifo(results_file_name, 0644), 0);
  }
  open_file();

  PassSolution solution;
  const int status = run_to_end([&] { write_results_file(solution, "Alpha"); });
  EXPECT_EQ(read_file(data_name), bytes);
  EXPECT_EQ(read_file("other.txt"), other);
  if (kind == ResultsKind::link_to_record_file || kind == ResultsKind::link_to_other_file) {
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(fs::is_symlink(results_file_name));
    EXPECT_EQ(read_file(results_file_name).rfind("  Alpha: Lifting arm at   0.0 deg.\n\n", 0), 0u);
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console_transcript(), "Cannot open Results file\n");
  }
  if (kind == ResultsKind::pipe) {
    EXPECT_TRUE(fs::is_fifo(results_file_name));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResultsName,
                         ::testing::Values(ResultsKind::link_to_record_file, ResultsKind::link_to_other_file,
                                           ResultsKind::record_file_links_to_it, ResultsKind::pipe));

// --- what is not a regular file -----------------------------------------------

enum class NotAFile { folder, pipe, link_to_dev_zero, link_to_folder };

class NotARegularFile : public OddFiles, public ::testing::WithParamInterface<NotAFile> {};

// Refused at once with what it is, without a question and without reading
// from it (a pipe would wait for ever, /dev/zero never ends).
TEST_P(NotARegularFile, IsRefusedAtOnceWithStatusOne) {
  const char* kind = "";
  switch (GetParam()) {
    case NotAFile::folder:
      fs::create_directory(data_name);
      kind = "a folder";
      break;
    case NotAFile::pipe:
      ASSERT_EQ(mkfifo(data_name, 0644), 0);
      kind = "a pipe";
      break;
    case NotAFile::link_to_dev_zero:
      if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
      fs::create_symlink("/dev/zero", data_name);
      kind = "a device";
      break;
    case NotAFile::link_to_folder:
      fs::create_directory("engines");
      fs::create_symlink("engines", data_name);
      kind = "a folder";
      break;
  }
  test_support::start_headless("Y");
  EXPECT_EQ(run_to_end([this] { record_file_op(file_state, engine, "", 'I', data_name, ""); }), 1);
  EXPECT_EQ(console_transcript(), std::string("The 'Data' file lkw_data.dat is ") + kind +
                                      ", not a regular file: it cannot hold engine records\n");
  EXPECT_FALSE(file_state.record_file.is_open());
  // Nothing made, nothing changed.
  EXPECT_TRUE(fs::exists(data_name));
  if (GetParam() == NotAFile::folder) {
    EXPECT_TRUE(fs::is_empty(data_name));
  }
  if (GetParam() == NotAFile::link_to_folder) {
    EXPECT_TRUE(fs::is_empty("engines"));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         ::testing::Values(NotAFile::folder, NotAFile::pipe, NotAFile::link_to_dev_zero,
                                           NotAFile::link_to_folder));

// --- "Create empty file ?" where something stands under the name --------------

// A file that exists but cannot be opened for update (write-only here) is
// never truncated by the answer Y: the reason is reported and the program
// ends with status 1. Any user, root included, is refused the opening
// (through the file layer, where the permission bits would not stop root).
TEST_F(OddFiles, CreatingIsRefusedWhereAFileThatCannotBeOpenedStands) {
  const std::string bytes = file_of(records);
  write_file(data_name, bytes);
  fs::permissions(data_name, fs::perms::owner_write);
  test_support::start_headless("Y");
  file_access::arm_fault(Fault{1, FaultKind::fail, EACCES, false, Operation::open});
  EXPECT_EQ(run_to_end([this] { record_file_op(file_state, engine, "", 'I', data_name, ""); }), 1);
  file_access::disarm_faults();
  EXPECT_EQ(console_transcript(),
            "Failed to open 'Data' file:: Permission denied\n"
            "Create empty file ?"
            "Failed to create empty file: File exists\n");
  fs::permissions(data_name, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file(data_name), bytes);
}

// A link that leads nowhere stands under the name as well: nothing is
// created, neither the link's target nor anything in its place.
TEST_F(OddFiles, CreatingIsRefusedWhereALinkLeadingNowhereStands) {
  fs::create_symlink("missing.dat", data_name);
  test_support::start_headless("Y");
  EXPECT_EQ(run_to_end([this] { record_file_op(file_state, engine, "", 'I', data_name, ""); }), 1);
  EXPECT_NE(console_transcript().find("Create empty file ?Failed to create empty file: File exists\n"),
            std::string::npos)
      << console_transcript();
  EXPECT_TRUE(fs::is_symlink(data_name));
  EXPECT_FALSE(fs::exists("missing.dat"));
}

// A record file keeps its permission bits through a change, and its owner
// where the system lets the program give a file away (as root: a file of
// another user stays that user's).
TEST_F(OddFiles, AChangeKeepsTheFilesPermissionBitsAndOwner) {
  write_file(data_name, file_of(records));
  fs::permissions(data_name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(data_name, 12345, 23456), 0);
  }
  struct stat before{};
  ASSERT_EQ(stat(data_name, &before), 0);
  open_file();
  engine = make_record("Bravo", 22);
  op("Bravo", 'S');
  struct stat after{};
  ASSERT_EQ(stat(data_name, &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the name
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// --- the largest record file --------------------------------------------------

// A file of exactly the most records the program takes (here a sparse one,
// every record empty) is listed and takes changes in place, but no new
// record, which would make a file the program then refuses; one byte more
// and the file is refused at once.
TEST_F(OddFiles, AFileOfTheMostRecordsTakesNoNewRecordAndALargerOneIsRefused) {
  write_file(data_name, "");
  fs::resize_file(data_name, static_cast<uintmax_t>(max_record_file_bytes));
  open_file();
  EXPECT_EQ(file_state.record_count, max_record_count);
  engine = make_record("New", 1);
  console_reset_transcript();
  EXPECT_EQ(op("New", 'S'), max_record_count);
  EXPECT_EQ(console_transcript(), "Record not stored - the 'Data' file holds 1000000 records, the most it may hold\n");
  EXPECT_EQ(fs::file_size(data_name), static_cast<uintmax_t>(max_record_file_bytes));

  close_record(file_state);
  fs::resize_file(data_name, static_cast<uintmax_t>(max_record_file_bytes) + 1);
  console_reset_transcript();
  EXPECT_EQ(run_to_end([this] { record_file_op(file_state, engine, "", 'I', data_name, ""); }), 1);
  EXPECT_EQ(console_transcript(),
            "The 'Data' file lkw_data.dat is 178000001 bytes long, more than the 178000000 bytes (1000000 records) "
            "the program takes: it is left as it is\n");
  EXPECT_EQ(fs::file_size(data_name), static_cast<uintmax_t>(max_record_file_bytes) + 1);
}

}  // namespace
