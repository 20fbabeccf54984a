// Listing and loading from a record file of 10,000 records, and what a
// change costs now that every store and deletion writes the whole file anew
// and flushes it (and its folder) to the disk, at 10,000 and 100,000
// records. The folder is made in the system's temporary folder, so the
// figures are those of the disk behind it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "records/engine_record.h"
#include "records/record_deletion.h"
#include "records/record_file.h"

namespace {

constexpr int file_records = 10000;
constexpr const char* data_name = "lkw_data.dat";

// A folder of its own holding the file, open as the selection leaves it,
// with the file's state and the engine loaded into or stored.
// Each name begins with four digits, so four characters pick any record.
class RecordFolder {
 public:
  explicit RecordFolder(int records = file_records) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lw_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    std::ofstream out(data_name, std::ios::binary);
    for (int i = 0; i < records; ++i) {
      EngineRecord r;
      char name[32];
      std::snprintf(name, sizeof name, records > 10000 ? "%06dEngine" : "%04dEngine", i);
      set_record_name(r, name);
      r.gear.conrod_length = i;
      const RecordBytes b = encode_record(r);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out.close();
    record_file_op(file, engine, "", 'I', data_name, "");
  }
  ~RecordFolder() {
    close_record(file);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

  RecordFileState file;
  EngineRecord engine;

 private:
  std::filesystem::path path_, previous_;
};

void BM_ListRecords(benchmark::State& state) {
  RecordFolder folder;
  for (auto _ : state)
    benchmark::DoNotOptimize(record_file_op(folder.file, folder.engine, "", 'V', data_name, ""));
  if (folder.file.record_count != file_records) state.SkipWithError("wrong count");
  state.SetItemsProcessed(state.iterations() * file_records);
}
BENCHMARK(BM_ListRecords)->Unit(benchmark::kMillisecond);

// The load on its own (no listing after it): the first record, and the
// last, which makes the search read the whole file.
void BM_LoadRecord(benchmark::State& state) {
  RecordFolder folder;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%04d", static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(load_record(folder.file, prefix, folder.engine));
  if (folder.engine.gear.conrod_length != static_cast<double>(state.range(0)))
    state.SkipWithError("wrong record loaded");
}
BENCHMARK(BM_LoadRecord)->Arg(0)->Arg(file_records - 1)->Unit(benchmark::kMillisecond);

// What the selection does: load by four characters, then list again.
void BM_LoadOperation(benchmark::State& state) {
  RecordFolder folder;
  for (auto _ : state)
    benchmark::DoNotOptimize(record_file_op(folder.file, folder.engine, "9999", 'L', data_name, ""));
  if (folder.engine.gear.conrod_length != file_records - 1) state.SkipWithError("wrong record loaded");
}
BENCHMARK(BM_LoadOperation)->Unit(benchmark::kMillisecond);

// A store in place of the last record: the search reads the whole file,
// the new file is written, flushed, checked and renamed, the folder flushed.
void BM_StoreInPlace(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  RecordFolder folder(records);
  char name[32];
  std::snprintf(name, sizeof name, records > 10000 ? "%06dEngine" : "%04dEngine", records - 1);
  load_record(folder.file, name, folder.engine);
  for (auto _ : state) {
    folder.engine.gear.spare += 1;
    store_record(folder.file, folder.engine, name, data_name);
  }
  if (std::filesystem::file_size(data_name) != static_cast<uintmax_t>(records) * record_size)
    state.SkipWithError("wrong file size");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(records) * static_cast<int64_t>(record_size));
}
BENCHMARK(BM_StoreInPlace)->Arg(file_records)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the save from the menu does: the store, then the listing.
void BM_StoreOperation(benchmark::State& state) {
  RecordFolder folder(100000);
  load_record(folder.file, "099999Engine", folder.engine);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        record_file_op(folder.file, folder.engine, "099999Engine", 'S', data_name, ""));
  if (folder.file.record_count != 100000) state.SkipWithError("wrong count");
}
BENCHMARK(BM_StoreOperation)->Unit(benchmark::kMillisecond);

// A deletion: the scratch copy and the new record file, each flushed.
void BM_DeleteRecord(benchmark::State& state) {
  RecordFolder folder(100000);
  int next = 0;
  for (auto _ : state) {
    char name[32];
    std::snprintf(name, sizeof name, "%06dEngine", next++);
    delete_record(folder.file, name, data_name, "temp.dat");
  }
  if (std::filesystem::file_size(data_name) != static_cast<uintmax_t>(100000 - next) * record_size)
    state.SkipWithError("wrong file size");
}
BENCHMARK(BM_DeleteRecord)->Unit(benchmark::kMillisecond);

}  // namespace
