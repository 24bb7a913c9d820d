#pragma once
// The Windows start-up probe: called after the main window's first paint, it
// prints how long the process took from its start to there and ends it. The
// start is the performance counter the launcher read just before it created
// the process (VEDANOR_PROBE_START_QPC), so Wine's and the loader's part count.

#include <cstdio>
#include <cstdlib>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace bench {

inline void NoteFirstPaint() {
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  char start[32] = {};
  GetEnvironmentVariableA("VEDANOR_PROBE_START_QPC", start, sizeof start);
  const double ms = static_cast<double>(now.QuadPart - std::strtoll(start, nullptr, 10)) * 1e3 /
                    static_cast<double>(frequency.QuadPart);
  std::printf("first-paint-ms=%.3f\n", ms);
  std::fflush(stdout);
  ExitProcess(0);
}

}  // namespace bench
