#pragma once
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

// Shared by the fuzz targets: a quiet log (the readers log every fault they find,
// which would drown the fuzzer's own output) and a check that stops the run loudly.
namespace fuzz {

inline void QuietLog() {
    platform::log::SetLevel(platform::LogLevel::Off);
}

// A broken promise of a reader (not a sanitizer finding) still has to count as a crash.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
