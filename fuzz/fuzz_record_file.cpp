// Arbitrary bytes as the record file "lkw_data.dat": list, load by several
// names, store, delete and compact over them, and check after each step
// that the file holds exactly what a simple model of it says. No operation
// may end the program, whatever the contents.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/engine_record.h"
#include "records/record_deletion.h"
#include "records/record_file_state.h"
#include "records/record_file.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "platform/program_end.h"

namespace {

constexpr const char* data_name = "lkw_data.dat";
constexpr const char* temp_name = "temp.dat";

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "record file broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) broken(what);
}

std::string read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the file should hold: its whole records, and a trailing fragment
// that no operation may take for a record.
struct Model {
  std::vector<std::string> records;
  std::string fragment;

  std::string bytes() const {
    std::string all;
    for (const std::string& r : records) all += r;
    return all + fragment;
  }
  static std::string name_of(const std::string& r) {
    const size_t end = std::min<size_t>(r.find('\0'), engine_name_size - 1);
    return r.substr(0, end);
  }
  long find_exact(const std::string& name) const {
    for (size_t i = 0; i < records.size(); ++i)
      if (name_of(records[i]) == name) return static_cast<long>(i);
    return -1;
  }
  // What loading a typed name takes: the stored name equal to it, else the
  // first that agrees in four characters.
  long find_for_loading(const std::string& name) const {
    const long exact = find_exact(name.substr(0, engine_name_size - 1));
    return exact >= 0 ? exact : find_prefix(name);
  }
  long find_prefix(const std::string& name) const {
    for (size_t i = 0; i < records.size(); ++i)
      if (std::strncmp(name_of(records[i]).c_str(), name.c_str(), 4) == 0) return static_cast<long>(i);
    return -1;
  }
};

std::string bytes_of(const EngineRecord& r) {
  const RecordBytes b = encode_record(r);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// What one input's operations work on: the record file's state and the
// engine loaded into and stored, fresh for every input.
struct Session {
  RecordFileState file;
  EngineRecord engine;

  RecordCount op(const std::string& name, char code, const char* temp = "") {
    return record_file_op(file, engine, name.c_str(), code, data_name, temp);
  }
};

void check_listing(const Session& session, const Model& model, RecordCount count) {
  check(session.file.record_names.size() == model.records.size(), "listing misses or invents records");
  check(count == static_cast<RecordCount>(model.records.size()), "count");
  std::vector<std::string> expected;
  for (const std::string& r : model.records) expected.push_back(Model::name_of(r));
  std::vector<std::string> listed = session.file.record_names;
  check(std::is_sorted(listed.begin(), listed.end(),
                       [](const std::string& a, const std::string& b) { return compare_names(a.c_str(), b.c_str()) < 0; }),
        "listing not sorted");
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  check(listed == expected, "listing names");
}

void check_file(const Model& model, const char* what) { check(read_all(data_name) == model.bytes(), what); }

void load(Session& session, Model& model, const std::string& name) {
  const long match = model.find_for_loading(name);
  const RecordCount count = session.op(name, 'L');
  if (match >= 0) {
    check(bytes_of(session.engine) == model.records[static_cast<size_t>(match)], "loaded record");
  } else {
    EngineRecord created = empty_record;
    set_record_name(created, name.c_str());
    check(bytes_of(session.engine) == bytes_of(created), "created record");
    model.records.push_back(bytes_of(created));
    model.fragment.clear();  // the new record takes the fragment's place
  }
  check_listing(session, model, count);
  check_file(model, "file after load");
}

void store(Session& session, Model& model, const std::string& name) {
  EngineRecord& engine = session.engine;
  set_record_name(engine, name.c_str());
  engine.gear.spare += 1;
  const long match = model.find_exact(record_name(engine));
  const RecordCount count = session.op(name, 'S');
  if (match >= 0) {
    model.records[static_cast<size_t>(match)] = bytes_of(engine);
  } else {
    model.records.push_back(bytes_of(engine));
    model.fragment.clear();
  }
  check_listing(session, model, count);
  check_file(model, "file after store");
}

void delete_named(Session& session, Model& model, const std::string& name) {
  const long match = model.find_exact(name.substr(0, engine_name_size - 1));
  std::filesystem::remove(temp_name);
  const RecordCount count = session.op(name, 'D', temp_name);
  if (match >= 0) {
    std::string marked = model.records[static_cast<size_t>(match)];
    std::memcpy(marked.data(), deleted_marker, std::strlen(deleted_marker) + 1);
    Model copy = model;
    copy.records[static_cast<size_t>(match)] = marked;
    copy.fragment.clear();
    check(read_all(temp_name) == copy.bytes(), "scratch copy");
    model.records.erase(model.records.begin() + match);
    model.fragment.clear();
  } else {
    check(!std::filesystem::exists(temp_name), "scratch file without a deletion");
  }
  check_listing(session, model, count);
  check_file(model, "file after delete");
}

// A name of up to six characters in the range the entry field allows,
// taken from the end of the input so it sometimes matches a stored one.
std::string name_from(const uint8_t* data, size_t size) {
  std::string name;
  const size_t length = size == 0 ? 0 : data[size - 1] % 7;
  for (size_t i = 0; i < length && i + 2 <= size; ++i) name += static_cast<char>('0' + data[size - 2 - i] % 75);
  return name;
}

// The fuzzer's own working folder, removed when the run ends normally; a
// run stopped by a finding leaves it with the file as it was.
std::filesystem::path& working_folder() {
  static std::filesystem::path folder;
  return folder;
}

void remove_working_folder() {
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(working_folder(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Work in a folder of our own, in memory where there is one: every store
  // and deletion is synced to the disk. The fuzzer reads its corpus folders
  // after this, so they must be named by absolute paths.
  std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                   : std::filesystem::temp_directory_path();
  std::string pattern = (base / "lw_fuzz_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) broken("no working folder");
  working_folder() = pattern;
  std::atexit(remove_working_folder);
  std::filesystem::current_path(pattern);
  // The program's console messages would drown the fuzzer's own report.
  std::fflush(stdout);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) broken("no /dev/null");
  use_headless(HeadlessOptions{});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(data_name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Model model;
  for (size_t at = 0; at + record_size <= size; at += record_size)
    model.records.emplace_back(reinterpret_cast<const char*>(data) + at, record_size);
  model.fragment.assign(reinterpret_cast<const char*>(data) + model.records.size() * record_size,
                        size % record_size);

  Session session;
  console_reset_transcript();
  try {
    check(session.op("", 'I') == 0, "open");
    check_listing(session, model, session.op("", 'V'));
    check_file(model, "file after listing");

    const std::string first = model.records.empty() ? "" : Model::name_of(model.records.front());
    load(session, model, first);
    load(session, model, first.substr(0, 4) + "#");
    load(session, model, name_from(data, size));
    store(session, model, record_name(session.engine));
    store(session, model, name_from(data, size / 2));
    const std::string middle = Model::name_of(model.records[model.records.size() / 2]);
    delete_named(session, model, middle);
    delete_named(session, model, deleted_marker);
    delete_named(session, model, name_from(data, size / 3));
    session.op("", 'X');
    check(!session.file.record_file.is_open(), "close");
  } catch (const ProgramEnd&) {
    broken("an operation ended the program");
  }
  console_reset_transcript();
  return 0;
}
