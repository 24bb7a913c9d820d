#include "hexagram/generator.h"

#include <chrono>
#include <ctime>

namespace hexagram {

std::uint32_t Seed = 0;

namespace {
TClock Clock = &LocalTimeOfDay;
}

TTimeOfDay LocalTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(hundredths)};
}

void SetClock(TClock clock) { Clock = clock != nullptr ? clock : &LocalTimeOfDay; }

void Randomize() {
  const TTimeOfDay t = Clock();
  const auto high = static_cast<std::uint32_t>(t.Second * 256 + t.Hundredths);
  const auto low = static_cast<std::uint32_t>(t.Hour * 256 + t.Minute);
  Seed = (high << 16) + low;
}

std::uint16_t Random(std::uint16_t range) {
  Seed = Seed * 134775813u + 1u;
  return static_cast<std::uint16_t>((std::uint64_t{Seed} * range) >> 32);
}

}  // namespace hexagram
