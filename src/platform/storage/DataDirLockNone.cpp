// The data folder lock of a platform without file locks (the browser: one page owns its
// storage): it always succeeds and holds nothing.
#include "platform/storage/DataDirLock.h"

namespace rs {

DataDirLock::~DataDirLock() { Release(); }

DataDirLock::Result DataDirLock::Acquire(const std::string&, std::string*) {
  fd_ = 0;
  return Result::Locked;
}

void DataDirLock::Release() { fd_ = -1; }

}  // namespace rs
