// Faults and a trace for tests of the file operations of file_access.h.
//
// A test arms one fault: the N-th operation from then on fails with a chosen
// error (optionally that one and every one after it, as a full disk would),
// or is a crash point: there the program's work stops as if the process had
// been killed. SimulatedCrash is thrown at the crash point, and every later
// operation throws it as well without touching the disk, so nothing more is
// written however the program unwinds; the disk is left as it was at that
// point. disarm_faults() ends the crash so that the test can look at the
// disk and start the program afresh. SimulatedCrash is not a std::exception,
// so no handler of the program takes it for a failure of its own.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace file_access {

// set_owner and set_mode: a new file given the owner and the permission
// bits of the file it replaces; lock: the lock of a file's changes taken.
enum class Operation { open, read, write, stat, sync, sync_folder, rename, unlink, close, set_owner, set_mode, lock };
const char* operation_name(Operation op);

struct SimulatedCrash {};

enum class FaultKind { fail, crash };

struct Fault {
  long at = 1;  // the at-th counted operation from arming (1: the next)
  FaultKind kind = FaultKind::fail;
  int error = EIO;                // for fail: the errno the operation reports
  bool persistent = false;        // for fail: the at-th and every later one fail
  std::optional<Operation> only;  // count only operations of this kind
};

void arm_fault(const Fault& fault);
void disarm_faults();       // no fault, no crash, the count back to 0
bool fault_triggered();     // the armed fault has been reached
long operations_counted();  // since the last arm or disarm (only those of `only`, if given)

struct TracedOperation {
  Operation op;
  std::string path;     // the file (or folder) it was done to, as named when opened
  std::string to;       // for rename: the new name
  bool failed = false;  // reported a failure (injected or real)
};
// Every operation from now on is kept, in order, until stop_trace().
void start_trace();
void stop_trace();
const std::vector<TracedOperation>& traced_operations();

}  // namespace file_access
