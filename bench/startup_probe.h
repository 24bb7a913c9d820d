#pragma once
// The start-up probe of the benchmark build: called from the first paint of a
// main window's client area, it prints how long the process took to get there
// and its peak resident memory, then ends the process. Built only with
// VEDANOR_STARTUP_PROBE; the program for users never has it.
//
// The start is the clock reading startup_launch took just before it exec'ed
// the program (VEDANOR_PROBE_EXEC_NS), so loading and relocating the shared
// libraries count too. Without the launcher it falls back to the kernel's
// start time in /proc/self/stat, which has only clock-tick (10 ms) resolution.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

inline long long MonotonicNs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Taken while the program's static objects are made, just before main: what
// comes before it is the loader's and the libraries' own start-up.
inline const long long ProbeMainNs = MonotonicNs();

// Start time since boot from /proc/self/stat (field 22), or -1.
inline long long KernelStartBootNs() {
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (file == nullptr) return -1;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* field = read ? std::strrchr(line, ')') : nullptr;  // the name may hold spaces
  if (field == nullptr) return -1;
  // After ")" come fields 3, 4, ...; the start time is field 22.
  for (int number = 2; number < 22 && field != nullptr; ++number) field = std::strchr(field + 1, ' ');
  if (field == nullptr) return -1;
  const long long ticks = std::strtoll(field + 1, nullptr, 10);
  return ticks * (1000000000LL / sysconf(_SC_CLK_TCK));
}

// VmHWM of /proc/self/status in KiB: this process image's own peak, without
// the launcher's (getrusage's ru_maxrss would carry that across exec).
inline long PeakResidentKiB() {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, file) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(file);
  return kib;
}

// User and system time of every thread so far; less disturbed by other work on
// the machine than the elapsed time.
inline double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

[[noreturn]] inline void ReportFirstPaint() {
  const long long now = MonotonicNs();
  double sinceStart = -1;
  double toMain = -1;  // known only with the launcher's reading
  const char* source = "exec";
  if (const char* exec = std::getenv("VEDANOR_PROBE_EXEC_NS")) {
    const long long start = std::strtoll(exec, nullptr, 10);
    sinceStart = static_cast<double>(now - start) / 1e6;
    toMain = static_cast<double>(ProbeMainNs - start) / 1e6;
  } else if (const long long start = KernelStartBootNs(); start >= 0) {
    source = "kernel";
    sinceStart = static_cast<double>(MonotonicNs(CLOCK_BOOTTIME) - start) / 1e6;
  }
  std::printf("first-paint ms=%.3f to-main-ms=%.3f main-to-paint-ms=%.3f cpu-ms=%.3f vmhwm-kib=%ld from=%s\n",
              sinceStart, toMain, static_cast<double>(now - ProbeMainNs) / 1e6, CpuMs(), PeakResidentKiB(), source);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace bench
