// Reads an MSI, and installs one, through Windows Installer's own calls, for
// the package test under Wine; everything it prints is UTF-8.
//
//   msi_probe.exe summary FILE.msi PID     the summary property, as Windows reads it
//   msi_probe.exe query FILE.msi SQL       each row, its fields split by tabs
//   msi_probe.exe install FILE.msi         installs it with the basic UI: the text
//                                          of every box it shows (each then
//                                          answered OK), then "exit N"

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

void Print(const std::wstring& text) {
  std::string out(text.size() * 4 + 1, '\0');
  out.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                 static_cast<int>(out.size()), nullptr, nullptr));
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
}

int Summary(const wchar_t* file, UINT pid) {
  MSIHANDLE summary = 0;
  if (MsiGetSummaryInformationW(0, file, 0, &summary)) return 1;
  UINT type = 0;
  INT number = 0;
  FILETIME time{};
  wchar_t text[1024];
  DWORD size = 1024;
  if (MsiSummaryInfoGetPropertyW(summary, pid, &type, &number, &time, text, &size)) return 1;
  MsiCloseHandle(summary);
  if (type == VT_LPSTR) {
    Print(text);
  } else if (type == VT_FILETIME) {
    const unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    Print(std::to_wstring(ticks / 10000000ULL - 11644473600ULL));
  } else {
    Print(std::to_wstring(number));
  }
  return 0;
}

int Query(const wchar_t* file, const wchar_t* sql) {
  MSIHANDLE database = 0, view = 0, record = 0;
  if (MsiOpenDatabaseW(file, MSIDBOPEN_READONLY, &database)) return 1;
  if (MsiDatabaseOpenViewW(database, sql, &view) || MsiViewExecute(view, 0)) return 1;
  while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
    std::wstring row;
    for (UINT field = 1; field <= MsiRecordGetFieldCount(record); ++field) {
      wchar_t value[1024];
      DWORD size = 1024;
      MsiRecordGetStringW(record, field, value, &size);
      row += (field > 1 ? L"\t" : L"") + std::wstring(value);
    }
    Print(row);
    MsiCloseHandle(record);
  }
  MsiViewClose(view);
  MsiCloseHandle(view);
  MsiCloseHandle(database);
  return 0;
}

// Each box Windows Installer shows in this process, read and answered OK.
void AnswerBoxes(const std::atomic<bool>& done) {
  while (!done) {
    EnumWindows(
        [](HWND window, LPARAM) -> BOOL {
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          wchar_t name[16] = L"";
          GetClassNameW(window, name, 16);
          if (process != GetCurrentProcessId() || !IsWindowVisible(window) || std::wstring(name) != L"#32770")
            return TRUE;
          wchar_t text[1024] = L"";
          GetDlgItemTextW(window, 0xFFFF, text, 1024);  // a message box's text
          Print(std::wstring(L"message ") + text);
          PostMessageW(window, WM_COMMAND, IDOK, 0);
          return TRUE;
        },
        0);
    Sleep(100);
  }
}

int Install(const wchar_t* file) {
  MsiSetInternalUI(INSTALLUILEVEL_BASIC, nullptr);
  std::atomic<bool> done = false;
  std::thread boxes(AnswerBoxes, std::cref(done));
  const UINT code = MsiInstallProductW(file, L"");
  done = true;
  boxes.join();
  Print(L"exit " + std::to_wstring(code));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  const std::wstring command = argc > 2 ? argv[1] : L"";
  int code = 2;
  if (command == L"summary" && argc == 4) code = Summary(argv[2], static_cast<UINT>(_wtoi(argv[3])));
  if (command == L"query" && argc == 4) code = Query(argv[2], argv[3]);
  if (command == L"install" && argc == 3) code = Install(argv[2]);
  std::fflush(stdout);
  return code;
}
