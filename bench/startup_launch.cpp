// Runs a program with the moment of its exec in its environment, for the
// start-up probe: the figure then includes the loader and library start-up,
// which a clock read in main would miss.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/startup_probe.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: startup_launch PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  // Formatting the number after the clock costs a microsecond or two; setenv
  // before execv keeps the reading as late as it can be.
  const std::string now = std::to_string(bench::MonotonicNs());
  setenv("VEDANOR_PROBE_EXEC_NS", now.c_str(), 1);
  execv(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
