#pragma once
// What every fuzz target uses to report a broken invariant: a message and an
// abort, which libFuzzer turns into a crash with the input saved.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "==invariant broken== %s:%d: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_REQUIRE(condition) \
  do {                          \
    if (!(condition)) ::fuzz::Broken(#condition, __FILE__, __LINE__); \
  } while (false)
