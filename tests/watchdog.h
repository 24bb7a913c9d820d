#pragma once
// A loop that never lets go, one that runs without ever waiting for an
// event, would hang the suite; this turns it into a failure with a message.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testing_aids {

class TWatchdog {
 public:
  explicit TWatchdog(const char* what, int seconds = 10)
      : Thread([this, what, seconds] {
          std::unique_lock lock(Mutex);
          if (!Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return Finished; })) {
            std::fprintf(stderr, "stuck for %d s: %s\n", seconds, what);
            std::abort();
          }
        }) {}
  ~TWatchdog() {
    {
      std::lock_guard lock(Mutex);
      Finished = true;
    }
    Done.notify_one();
    Thread.join();
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

 private:
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
  std::thread Thread;
};

}  // namespace testing_aids
