// The backend in use. Until the command line installs one, a headless
// backend with no keys stands in, so a library used on its own (a test, a
// benchmark) draws into the framebuffer and never waits for anyone.
#include "platform/backend.h"

#include "platform/headless.h"

namespace {
std::unique_ptr<Backend>& installed() {
  static std::unique_ptr<Backend> b;
  return b;
}
}  // namespace

Backend& backend() {
  if (!installed()) installed() = std::make_unique<HeadlessBackend>(HeadlessOptions{});
  return *installed();
}

void install_backend(std::unique_ptr<Backend> b) { installed() = std::move(b); }
