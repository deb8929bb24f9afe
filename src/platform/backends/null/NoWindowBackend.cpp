// Builds without the window backend (RUNSTACK_WINDOW=OFF): there is no window to make.
#include "platform/engine/Backend.h"

namespace rs {

std::unique_ptr<Backend> Backend::MakeWindow() { return nullptr; }

}  // namespace rs
