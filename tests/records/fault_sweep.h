// Running one change of the record file with a fault at every operation it
// makes, in the manner of SQLite's I/O fault tests: for N = 1, 2, ... the
// N-th file operation fails (once, with EIO), or fails with ENOSPC from then
// on as a full disk would (counting writes only), or is a crash point where
// all work stops as if the process had been killed; until an N is reached
// that the change never comes to. After every run the record file must hold
// exactly the records of before or of after, a whole number of them, each
// of which loads; a run that reported success must have left "after".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "records/record_test_support.h"
#include "platform/file_faults.h"

namespace record_test {

// What a change of the record file alone works on: the file's state and
// the engine it loads into or stores.
struct RecordWork {
  RecordFileState file;
  EngineRecord engine;
};

// State: what the change works on. Every run starts from a fresh one, made
// by prepare, and it is gone (the file closed) before the file is looked at.
template <class State = RecordWork>
struct FaultSweep {
  std::string what;                  // for the failure messages
  std::vector<EngineRecord> before;  // the record file when the change starts
  std::vector<EngineRecord> after;   // and when it is done
  // The scratch file when the change is done (a deletion); it may not
  // stand in any other state than absent or this.
  std::optional<std::vector<EngineRecord>> scratch_after;
  std::function<void(State&)> prepare;  // without faults: keys, opening, the engine
  std::function<void(State&)> change;   // the change, under the fault
  int success_status = -1;              // what run_to_end gives when the change succeeds
};

struct SweepMode {
  const char* name;
  file_access::Fault fault;  // `at` is set by the sweep
};

inline std::vector<SweepMode> sweep_modes() {
  using file_access::Fault;
  using file_access::FaultKind;
  using file_access::Operation;
  return {
      {"failure", Fault{1, FaultKind::fail, EIO, false, std::nullopt}},
      {"full disk", Fault{1, FaultKind::fail, ENOSPC, true, Operation::write}},
      {"crash", Fault{1, FaultKind::crash, EIO, false, std::nullopt}},
  };
}

// Everything in the current folder but the record file, its scratch file
// and the lock file of its changes (which stays, holding nothing, for the
// next change): new files given up must not be left behind.
inline std::vector<std::string> strays() {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != data_name && name != temp_name && name != std::string(data_name) + ".lock") found.push_back(name);
  }
  return found;
}

inline void clear_folder() {
  // Only ever a test's own temporary folder.
  if (!std::filesystem::current_path().filename().string().starts_with("lw_test_")) std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry);
}

// Each record of the list loads from the file as stored, by its name.
inline void expect_all_load(const std::vector<EngineRecord>& records, const std::string& context) {
  RecordFileState file;
  EngineRecord engine;
  record_file_op(file, engine, "", 'I', data_name, "");
  EXPECT_EQ(record_file_op(file, engine, "", 'V', data_name, ""), static_cast<RecordCount>(records.size()))
      << context;
  for (const EngineRecord& r : records) {
    EXPECT_FALSE(load_record(file, record_name(r).c_str(), engine)) << context << ": " << record_name(r);
    EXPECT_EQ(bytes_of(engine), bytes_of(r)) << context << ": " << record_name(r);
  }
}

// Runs the sweep; returns how many faulted runs were made.
template <class State = RecordWork>
int run_fault_sweep(const FaultSweep<State>& sweep) {
  const std::string before = file_of(sweep.before);
  const std::string after = file_of(sweep.after);
  int runs = 0;
  for (const SweepMode& mode : sweep_modes()) {
    for (long n = 1;; ++n) {
      const std::string context = sweep.what + ", " + mode.name + " at operation " + std::to_string(n);
      clear_folder();
      write_file(data_name, before);
      auto state = std::make_unique<State>();
      sweep.prepare(*state);

      file_access::Fault fault = mode.fault;
      fault.at = n;
      file_access::arm_fault(fault);
      bool crashed = false;
      int status = -1;
      try {
        status = run_to_end([&] { sweep.change(*state); });
      } catch (const file_access::SimulatedCrash&) {
        crashed = true;
      }
      const bool reached = file_access::fault_triggered();
      file_access::disarm_faults();
      state.reset();
      ++runs;

      const std::string now = read_file(data_name);
      EXPECT_EQ(now.size() % record_size, 0u) << context;
      const bool is_before = now == before;
      const bool is_after = now == after;
      EXPECT_TRUE(is_before || is_after) << context << ": the file holds " << names_in(now).size()
                                         << " records, neither the state before nor after";
      if (sweep.scratch_after && std::filesystem::exists(temp_name)) {
        EXPECT_EQ(read_file(temp_name), file_of(*sweep.scratch_after)) << context << ": temp.dat";
      }

      if (!reached) {
        // The change made fewer operations than n: it ran as without faults.
        EXPECT_EQ(status, sweep.success_status) << context;
        EXPECT_TRUE(is_after) << context;
        EXPECT_GT(n, 1) << context << ": the change made no operation that this mode counts";
        break;
      }
      if (!crashed) {
        if (status == sweep.success_status) {
          EXPECT_TRUE(is_after) << context << ": success reported";
        } else {
          EXPECT_EQ(status, 1) << context;
        }
        EXPECT_EQ(strays(), std::vector<std::string>{}) << context;
      }
      expect_all_load(is_after ? sweep.after : sweep.before, context);

      if (crashed && is_before) {
        // Started again, the change goes through: whatever the crash left
        // behind does not stand in its way.
        State again;
        sweep.prepare(again);
        EXPECT_EQ(run_to_end([&] { sweep.change(again); }), sweep.success_status) << context << ", run again";
        EXPECT_EQ(read_file(data_name), after) << context << ", run again";
      }
      if (::testing::Test::HasFailure()) return runs;  // one report is enough
    }
  }
  return runs;
}

}  // namespace record_test
