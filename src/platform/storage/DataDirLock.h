// Keeps a second copy of the game off a data folder that one is using: an exclusive
// advisory lock (flock) on `<dir>/runstack.lock`, held while the object lives.
//
// The kernel drops the lock with the descriptor, so an instance that is killed or crashes
// leaves nothing behind: the file stays, the lock does not. The lock file holds nothing;
// its presence means nothing on its own.
//
// The browser build has one page per storage and no flock: there the lock is a stand-in
// that always succeeds (the storage folder's CMake picks the implementation).
#pragma once

#include <string>

namespace rs {

class DataDirLock {
 public:
  static constexpr const char* kFileName = "runstack.lock";

  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  enum class Result { Locked, Busy, Failed };
  // Takes the lock of folder `inDir` without waiting. Busy: another process holds it;
  // Failed: the lock file cannot be opened (the reason in `outError`, when not null).
  Result Acquire(const std::string& inDir, std::string* outError);
  void Release();

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace rs
