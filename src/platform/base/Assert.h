// Project assertion: on in debug and sanitizer builds (NDEBUG unset), one error log line
// in release builds. Use for set-up errors that must be caught when the scene is built.
#pragma once
#include "platform/base/Log.h"
#ifndef NDEBUG
#include <cassert>
#define RS_ASSERT(cond, msg) ((cond) ? (void)0 : (::rs::Log::Error(msg), assert(false && (msg))))
#else
#define RS_ASSERT(cond, msg) ((cond) ? (void)0 : ::rs::Log::Error(msg))
#endif
