// Linked with every object of the model core and nothing else but the
// standard library: the build stops here if the core calls out of itself.
#include "model/core/model_core.h"

int main() {
  SweepInput input;
  static SweepResult result;
  return sweep(input, result) ? 0 : 1;
}
