#pragma once
// The start-up probe of the benchmark build: called from every paint of a
// main window's client area, it prints one line on standard output with the
// paint's number, how long the process took to get there and its CPU time.
// settle_watch reads the lines while it watches the window's picture. Built
// only with VEDANOR_STARTUP_PROBE; the program for users never has it.
//
// The start is the clock reading settle_watch took just before it exec'ed the
// program (VEDANOR_PROBE_EXEC_NS), so loading and relocating the shared
// libraries count too.

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Taken while the program's static objects are made, just before main: what
// comes before it is the loader's and the libraries' own start-up.
inline const long long ProbeMainNs = MonotonicNs();

// User and system time of every thread so far; less disturbed by other work on
// the machine than the elapsed time.
inline double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

inline void NotePaint() {
  static int paints = 0;
  const long long now = MonotonicNs();
  const char* exec = std::getenv("VEDANOR_PROBE_EXEC_NS");
  const long long start = exec != nullptr ? std::strtoll(exec, nullptr, 10) : -1;
  const auto sinceStart = [start](long long at) { return start < 0 ? -1.0 : static_cast<double>(at - start) / 1e6; };
  std::printf("paint n=%d ms=%.3f to-main-ms=%.3f cpu-ms=%.3f\n", ++paints, sinceStart(now), sinceStart(ProbeMainNs),
              CpuMs());
  std::fflush(stdout);
}

}  // namespace bench
