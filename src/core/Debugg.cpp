/*
 * Hands each message to the engine log with a fixed severity. The build type is not tested here,
 * since the macros do that.
 */
#include "core/Debugg.h"

#include "platform/base/Log.h"

namespace rs {

void Debugg::Log(std::string_view inMessage) { rs::Log::Write(Severity::Info, inMessage); }
void Debugg::LogWarning(std::string_view inMessage) { rs::Log::Write(Severity::Warning, inMessage); }
void Debugg::LogError(std::string_view inMessage) { rs::Log::Write(Severity::Error, inMessage); }
void Debugg::LogException(const std::exception& inException) {
  rs::Log::Write(Severity::Exception, inException.what());
}

}  // namespace rs
