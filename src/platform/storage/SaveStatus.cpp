/*
 * Keeps a list of failing files, one entry per file in the order they began to fail, which Failed
 * adds to, Saved removes from and PlainReason words from its front.
 */
#include "platform/storage/SaveStatus.h"

#include <algorithm>
#include <cerrno>

#include "platform/base/Context.h"

namespace rs {

SaveStatus& SaveStatus::Get() { return Context::Current().Own<SaveStatus>(); }

void SaveStatus::Failed(std::string_view inFile, int inErrno) {
  everFailed_ = true;
  for (Failure& f : failing_) {
    // A file that fails again keeps its place and only its error number changes, so PlainReason
    // goes on speaking of the oldest failure.
    if (f.file == inFile) {
      f.error = inErrno;
      return;
    }
  }
  failing_.push_back(Failure{std::string(inFile), inErrno});
}

void SaveStatus::Saved(std::string_view inFile) {
  std::erase_if(failing_, [&](const Failure& f) { return f.file == inFile; });
}

std::string_view SaveStatus::PlainReason() const {
  return failing_.empty() ? std::string_view() : PlainWords(failing_.front().error);
}

std::string_view SaveStatus::PlainWords(int inErrno) {
  switch (inErrno) {
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EROFS:
      return "read-only storage";
    case EACCES:
    case EPERM:
      return "no permission";
    default:
      return "write error";
  }
}

}  // namespace rs
