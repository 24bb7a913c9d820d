// Writes the installer's Russian texts into an MSI that wixl made: wixl
// (msitools 0.101) drops every non-ASCII string of a table, so its tables
// get them here through Windows Installer's own calls, run under Wine at
// package time. A build tool, not part of the program.
//
//   msi_texts.exe FILE.msi TABLE KEYCOLUMN KEY COLUMN VALUE [...]   (five a change)

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what, UINT code) {
  std::fprintf(stderr, "msi_texts: %s failed (%u)\n", what, code);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  MSIHANDLE database = 0;
  if (const UINT code = MsiOpenDatabaseW(argv[1], MSIDBOPEN_TRANSACT, &database)) return Fail("open", code);
  // The tables' strings in Windows-1251, which every Windows Installer reads
  // as Cyrillic whatever the language of Windows.
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring idt = std::wstring(folder) + L"_ForceCodepage.idt";
  if (FILE* file = _wfopen(idt.c_str(), L"wb")) {
    std::fputs("\r\n\r\n1251\t_ForceCodepage\r\n", file);
    std::fclose(file);
  }
  if (const UINT code = MsiDatabaseImportW(database, folder, L"_ForceCodepage.idt")) return Fail("codepage", code);
  DeleteFileW(idt.c_str());
  int i = 2;
  for (; i + 4 < argc; i += 5) {
    const std::wstring query = std::wstring(L"UPDATE `") + argv[i] + L"` SET `" + argv[i + 3] + L"` = ? WHERE `" +
                               argv[i + 1] + L"` = '" + argv[i + 2] + L"'";
    MSIHANDLE view = 0;
    if (const UINT code = MsiDatabaseOpenViewW(database, query.c_str(), &view)) return Fail("query", code);
    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 1, argv[i + 4]);
    if (const UINT code = MsiViewExecute(view, record)) return Fail("update", code);
    MsiCloseHandle(record);
    MsiViewClose(view);
    MsiCloseHandle(view);
  }
  if (const UINT code = MsiDatabaseCommit(database)) return Fail("commit", code);
  MsiCloseHandle(database);
  return 0;
}
