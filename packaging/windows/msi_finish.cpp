// Finishes an MSI that wixl made, through Windows Installer's own calls, run
// under Wine at package time: wixl (msitools 0.101) drops every non-ASCII
// string of a table, writes no file's version, no upgrade of the same version,
// and stores the summary in UTF-8 whatever code page it declares. A build
// tool, not part of the program.
//
//   msi_finish.exe FILE.msi CHANGES
//
// CHANGES is UTF-8, one change a line, its fields split by tabs:
//   codepage N                 the tables' strings in code page N
//   sql QUERY [VALUE...]       QUERY run with each ? bound to a VALUE
//   version FILEKEY PATH       the File row's version and language, read from PATH
//   summary PID VALUE          a summary property: a string (in the code page
//                              property 1 gave before it), a number, or for
//                              the dates seconds since 1970

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

int Fail(const std::wstring& what, UINT code) {
  std::fwprintf(stderr, L"msi_finish: %ls failed (%u)\n", what.c_str(), code);
  return 1;
}

std::wstring Wide(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  out.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                 static_cast<int>(out.size())));
  return out;
}

std::vector<std::vector<std::wstring>> ReadChanges(const wchar_t* path) {
  std::vector<std::vector<std::wstring>> changes;
  FILE* file = _wfopen(path, L"rb");
  if (!file) return changes;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::wstring> fields;
    for (size_t field = start; field <= end;) {
      size_t tab = text.find('\t', field);
      if (tab == std::string::npos || tab > end) tab = end;
      fields.push_back(Wide(text.substr(field, tab - field)));
      field = tab + 1;
    }
    if (!fields.empty() && !fields[0].empty()) changes.push_back(fields);
    start = end + 1;
  }
  return changes;
}

UINT Run(MSIHANDLE database, const std::wstring& query, const std::vector<std::wstring>& values) {
  MSIHANDLE view = 0;
  if (const UINT code = MsiDatabaseOpenViewW(database, query.c_str(), &view)) return code;
  const MSIHANDLE record = MsiCreateRecord(static_cast<UINT>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) MsiRecordSetStringW(record, static_cast<UINT>(i + 1), values[i].c_str());
  const UINT code = MsiViewExecute(view, values.empty() ? 0 : record);
  MsiCloseHandle(record);
  MsiViewClose(view);
  MsiCloseHandle(view);
  return code;
}

// Windows Installer takes a table's code page only through an imported .idt.
UINT ForceCodepage(MSIHANDLE database, const std::wstring& codepage) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring idt = std::wstring(folder) + L"_ForceCodepage.idt";
  FILE* file = _wfopen(idt.c_str(), L"wb");
  if (!file) return ERROR_OPEN_FAILED;
  std::fprintf(file, "\r\n\r\n%d\t_ForceCodepage\r\n", _wtoi(codepage.c_str()));
  std::fclose(file);
  const UINT code = MsiDatabaseImportW(database, folder, L"_ForceCodepage.idt");
  DeleteFileW(idt.c_str());
  return code;
}

UINT FileVersion(MSIHANDLE database, const std::wstring& key, const std::wstring& path) {
  wchar_t version[64], language[64];
  DWORD version_size = 64, language_size = 64;
  if (const UINT code = MsiGetFileVersionW(path.c_str(), version, &version_size, language, &language_size)) return code;
  return Run(database, L"UPDATE `File` SET `Version` = ?, `Language` = ? WHERE `File` = ?", {version, language, key});
}

UINT SummaryProperty(MSIHANDLE summary, UINT codepage, UINT pid, const std::wstring& value) {
  switch (pid) {
    case PID_CODEPAGE:
      return MsiSummaryInfoSetPropertyW(summary, pid, VT_I2, _wtoi(value.c_str()), nullptr, nullptr);
    case PIDSI_PAGECOUNT:
    case PIDSI_WORDCOUNT:
    case PIDSI_CHARCOUNT:
    case PIDSI_DOC_SECURITY:
      return MsiSummaryInfoSetPropertyW(summary, pid, VT_I4, _wtoi(value.c_str()), nullptr, nullptr);
    case PIDSI_LASTPRINTED:
    case PIDSI_CREATE_DTM:
    case PIDSI_LASTSAVE_DTM: {
      // FILETIME counts 100 ns from 1601.
      const unsigned long long ticks = (_wcstoui64(value.c_str(), nullptr, 10) + 11644473600ULL) * 10000000ULL;
      FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
      return MsiSummaryInfoSetPropertyW(summary, pid, VT_FILETIME, 0, &time, nullptr);
    }
    default: {
      // Stored as given in the summary's own code page: the wide call would
      // convert through the code page of the process instead (Wine's does).
      std::string text(value.size() * 2 + 1, '\0');
      text.resize(WideCharToMultiByte(codepage, 0, value.c_str(), -1, text.data(), static_cast<int>(text.size()),
                                      nullptr, nullptr));
      return text.empty() ? ERROR_NO_UNICODE_TRANSLATION
                          : MsiSummaryInfoSetPropertyA(summary, pid, VT_LPSTR, 0, nullptr, text.c_str());
    }
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const auto changes = ReadChanges(argv[2]);
  if (changes.empty()) return Fail(L"reading the changes", ERROR_OPEN_FAILED);
  MSIHANDLE database = 0;
  if (const UINT code = MsiOpenDatabaseW(argv[1], MSIDBOPEN_TRANSACT, &database)) return Fail(L"open", code);
  MSIHANDLE summary = 0;
  UINT codepage = CP_ACP;
  for (const auto& change : changes) {
    const std::wstring& kind = change[0];
    UINT code = ERROR_INVALID_PARAMETER;
    if (kind == L"codepage" && change.size() == 2) {
      code = ForceCodepage(database, change[1]);
    } else if (kind == L"sql" && change.size() >= 2) {
      code = Run(database, change[1], std::vector<std::wstring>(change.begin() + 2, change.end()));
    } else if (kind == L"version" && change.size() == 3) {
      code = FileVersion(database, change[1], change[2]);
    } else if (kind == L"summary" && change.size() == 3) {
      code = summary ? ERROR_SUCCESS : MsiGetSummaryInformationW(database, nullptr, 20, &summary);
      const UINT pid = static_cast<UINT>(_wtoi(change[1].c_str()));
      if (pid == PID_CODEPAGE) codepage = static_cast<UINT>(_wtoi(change[2].c_str()));
      if (!code) code = SummaryProperty(summary, codepage, pid, change[2]);
    }
    if (code) return Fail(kind + L" " + (change.size() > 1 ? change[1] : L""), code);
  }
  if (summary) {
    if (const UINT code = MsiSummaryInfoPersist(summary)) return Fail(L"summary", code);
    MsiCloseHandle(summary);
  }
  if (const UINT code = MsiDatabaseCommit(database)) return Fail(L"commit", code);
  MsiCloseHandle(database);
  return 0;
}
