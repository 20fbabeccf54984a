// Listing and loading from a record file of 10,000 records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/records/engine_record.h"
#include "engine/records/record_file.h"

namespace {

constexpr int file_records = 10000;
constexpr const char* data_name = "lkw_data.dat";

// A folder of its own holding the file, open as the selection leaves it.
// Each name begins with four digits, so four characters pick any record.
class RecordFolder {
 public:
  RecordFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lw_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    std::ofstream out(data_name, std::ios::binary);
    for (int i = 0; i < file_records; ++i) {
      EngineRecord r;
      char name[32];
      std::snprintf(name, sizeof name, "%04dEngine", i);
      set_record_name(r, name);
      r.gear.conrod_length = i;
      const RecordBytes b = encode_record(r);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out.close();
    record_file_op("", 'I', data_name, "");
  }
  ~RecordFolder() {
    reset_record_state();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path path_, previous_;
};

void BM_ListRecords(benchmark::State& state) {
  RecordFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(record_file_op("", 'V', data_name, ""));
  if (record_state.record_count != file_records) state.SkipWithError("wrong count");
  state.SetItemsProcessed(state.iterations() * file_records);
}
BENCHMARK(BM_ListRecords)->Unit(benchmark::kMillisecond);

// The load on its own (no listing after it): the first record, and the
// last, which makes the search read the whole file.
void BM_LoadRecord(benchmark::State& state) {
  RecordFolder folder;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%04d", static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(load_record(prefix));
  if (current_record.gear.conrod_length != static_cast<double>(state.range(0)))
    state.SkipWithError("wrong record loaded");
}
BENCHMARK(BM_LoadRecord)->Arg(0)->Arg(file_records - 1)->Unit(benchmark::kMillisecond);

// What the selection does: load by four characters, then list again.
void BM_LoadOperation(benchmark::State& state) {
  RecordFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(record_file_op("9999", 'L', data_name, ""));
  if (current_record.gear.conrod_length != file_records - 1) state.SkipWithError("wrong record loaded");
}
BENCHMARK(BM_LoadOperation)->Unit(benchmark::kMillisecond);

}  // namespace
