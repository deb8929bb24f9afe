#include "platform/base/Screen.h"

#include <algorithm>

#include "platform/base/Context.h"

namespace rs {

void Screen::SetSize(int inWidth, int inHeight) {
  width_ = std::max(1, inWidth);
  height_ = std::max(1, inHeight);
}

Screen& Screen::Get() { return Context::Current().screen(); }

}  // namespace rs
