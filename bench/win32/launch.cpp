// Runs the bare window and vedanor.exe in turn inside Wine, the order
// alternating, and prints each start-up (from just before CreateProcess to
// the end of the main window's first paint) with the medians and the
// ratio of each pair.
//
//   launch.exe RUNS BARE.exe VEDANOR.exe

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One start: the child's own figure, or a negative number when it gave none.
double StartOnce(const wchar_t* program) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = std::wstring(L"\"") + program + L"\"";
  LARGE_INTEGER start{};
  QueryPerformanceCounter(&start);
  SetEnvironmentVariableW(L"VEDANOR_PROBE_START_QPC", std::to_wstring(start.QuadPart).c_str());
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  CloseHandle(writeEnd);
  std::string output;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  CloseHandle(readEnd);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const auto at = output.find("first-paint-ms=");
  return at == std::string::npos ? -1 : std::atof(output.c_str() + at + 15);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const int runs = std::max(1, _wtoi(argv[1]));
  // A first start of each fills the caches.
  StartOnce(argv[2]);
  StartOnce(argv[3]);
  std::vector<double> bare, program, ratios;
  for (int i = 0; i < runs; ++i) {
    double a = 0, b = 0;
    if (i % 2 == 0) {
      a = StartOnce(argv[2]);
      b = StartOnce(argv[3]);
    } else {
      b = StartOnce(argv[3]);
      a = StartOnce(argv[2]);
    }
    if (a <= 0 || b <= 0) {
      std::fprintf(stderr, "launch: run %d gave no figure (bare %.3f, vedanor %.3f)\n", i, a, b);
      return 1;
    }
    bare.push_back(a);
    program.push_back(b);
    ratios.push_back(b / a);
  }
  const auto [minRatio, maxRatio] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("%-22s %9.2f ms (%.2f-%.2f)\n", "bare Win32 window", Median(bare), *std::min_element(bare.begin(), bare.end()),
              *std::max_element(bare.begin(), bare.end()));
  std::printf("%-22s %9.2f ms (%.2f-%.2f)\n", "vedanor.exe", Median(program),
              *std::min_element(program.begin(), program.end()), *std::max_element(program.begin(), program.end()));
  std::printf("%-22s %9.3f    (%.2f-%.2f)   goal <= 1.05\n", "ratio, pair by pair", Median(ratios), *minRatio, *maxRatio);
  return 0;
}
