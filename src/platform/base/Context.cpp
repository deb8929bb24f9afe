#include "platform/base/Context.h"

#include <cstdlib>

namespace rs {

Context::Context() {
  RS_ASSERT(current_ == nullptr, "a second engine context while one is installed");
  if (current_ == nullptr) current_ = this;
}

Context::~Context() {
  // Registries the context made go in reverse order of making.
  for (size_t i = ownedCount_; i > 0; --i) owned_[i - 1].reset();
  if (current_ == this) current_ = nullptr;
}

size_t Context::NextSlot() {
  static size_t next = 0;
  RS_ASSERT(next < kSlots, "more kinds of engine facility than the context has slots");
  if (next >= kSlots) std::abort();
  return next++;
}

}  // namespace rs
