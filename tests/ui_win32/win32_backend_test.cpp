// The Win32 backend for what only it does, with real windows under Wine (or
// Windows): templates to dialogs, keys, message boxes and their copy, the
// main window's frame, class and menu, the banner's pixels, the edits'
// filter, the close and session questions. A modal is answered from a timer
// that fires inside the modal's own loop, as a user would act on it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/oracle_app.h"
#include "app/oracle_window.h"
#include "dreambook/dream_dialog.h"
#include "hexagram/casting.h"
#include "hexagram/readings.h"
#include "numerology/kabbalah.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "ui/box_layout.h"
#include "ui/collection.h"
#include "ui/dialog_manager.h"
#include "ui/win1251.h"
#include "ui/win32/win32_screen.h"
#include "ui/win32/win32_text.h"
#include "ui/win32/win32_internal.h"

#include <oleacc.h>

using namespace ui::literals;
using ui::win32::ToWide;

namespace {

// What the test does once a modal is up: called with the modal, from the
// modal's own loop, until it returns true.
std::function<bool(HWND)> WhenUp;

HWND TopModal() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (IsWindowVisible(window) && std::wstring_view(name) == L"#32770" && IsWindowEnabled(window)) {
          *reinterpret_cast<HWND*>(data) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const HWND modal = TopModal();
  if (modal == nullptr || !WhenUp) return;
  auto action = WhenUp;
  if (action(modal)) {
    KillTimer(nullptr, id);
    if (WhenUp) WhenUp = nullptr;
  }
}

UINT_PTR Watching = 0;

// Arms the timer and the action for the next modal.
void OnNextModal(std::function<bool(HWND)> action) {
  WhenUp = std::move(action);
  Watching = SetTimer(nullptr, 0, 20, &OnTimer);
}

// Ends an action that never says it is done (one for every modal of a command).
void StopWatching() {
  KillTimer(nullptr, Watching);
  WhenUp = nullptr;
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[2048] = {};
  GetWindowTextW(window, buffer, 2048);
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return name;
}

std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// Posts a key to the focused control, where the dialog manager reads it.
void PostKey(HWND modal, WPARAM key) {
  HWND target = GetFocus();
  if (target == nullptr || (target != modal && !IsChild(modal, target))) target = modal;
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

class Win32Test : public testing::Test {
 protected:
  Win32Test() { ui::SetScreen(&screen); }
  ~Win32Test() override {
    WhenUp = nullptr;
    ui::SetScreen(nullptr);
  }
  void SetUp() override { ui::UseResources(res::ProgramResources); }

  ui::win32::TWin32Screen screen;
};

// A main window of the program for the dialogs and boxes to be owned by.
class ProgramTest : public Win32Test {
 protected:
  ProgramTest() {
    program.Init("MouseMsg");
    window = static_cast<app::TOracleWindow*>(program.MainWindow.get());
    main = static_cast<HWND>(screen.MainHandle());
  }
  app::TOracleApp program;
  app::TOracleWindow* window = nullptr;
  HWND main = nullptr;
};

// Templates to dialogs ----------------------------------------------------

struct TTemplateCase {
  int Id;
  // The template's items in the dialog's order of controls (its tab order):
  // the template's own, but for the text that names a field, just before it.
  std::vector<std::size_t> Items;
  std::vector<std::wstring> Classes;  // in that order
};

TEST_F(ProgramTest, EveryTemplateBecomesADialogOfItsControlsInOrderAtTheirPlaces) {
  const TTemplateCase cases[] = {
      {res::dlg_About, {0, 1, 2, 3, 4}, {L"Button", L"Static", L"Static", L"Static", L"Static"}},
      {res::dlg_Help, {0}, {L"Static"}},
      {res::dlg_Casting, {0, 1}, {L"Static", L"Button"}},
      {res::dlg_Kabbalah, {2, 0, 3, 1, 4, 5, 6, 7}, {L"Static", L"Edit", L"Static", L"Edit", L"Static", L"Edit", L"Button", L"Button"}},
      {res::dlg_DreamBook, {1, 0, 2, 3}, {L"Static", L"ListBox", L"Button", L"Button"}},
  };
  for (const TTemplateCase& testCase : cases) {
    SCOPED_TRACE(testCase.Id);
    const ui::TDialogTemplate& dialogTemplate = *ui::FindDialogTemplate(testCase.Id);
    bool seen = false;
    OnNextModal([&](HWND dialog) {
      seen = true;
      EXPECT_EQ(TextOf(dialog), ToWide(dialogTemplate.Caption));
      EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
      const auto children = Children(dialog);
      EXPECT_EQ(children.size(), testCase.Classes.size());
      for (std::size_t i = 0; i < children.size() && i < testCase.Items.size(); ++i) {
        const ui::TDialogItem& item = dialogTemplate.Items[testCase.Items[i]];
        EXPECT_EQ(_wcsicmp(ClassOf(children[i]).c_str(), testCase.Classes[i].c_str()), 0) << i;
        EXPECT_EQ(static_cast<short>(GetDlgCtrlID(children[i])), item.Id) << i;
        if (item.Class != ui::TControlClass::Edit && item.Class != ui::TControlClass::ListBox) {
          EXPECT_EQ(TextOf(children[i]), ToWide(item.Text != nullptr ? item.Text : "")) << i;
        }
        // Tab stops on every field, list and button; the dialog's font on
        // everything with a text (a frame keeps none).
        const auto style = static_cast<std::uint32_t>(GetWindowLongW(children[i], GWL_STYLE));
        EXPECT_EQ((style & ui::WS_TABSTOP) != 0, item.Class != ui::TControlClass::Static) << i;
        if ((item.Style & ui::SS_TYPEMASK) != ui::SS_BLACKFRAME || item.Class != ui::TControlClass::Static) {
          EXPECT_EQ(SendMessageW(children[i], WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0)) << i;
        }
        // Where the system's own conversion of the dialog's units puts it:
        // MapDialogRect converts each of the four numbers on its own.
        RECT expected{item.X, item.Y, item.Cx, item.Cy};
        MapDialogRect(dialog, &expected);
        RECT actual{};
        GetWindowRect(children[i], &actual);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left) << i;
        EXPECT_EQ(actual.top, expected.top) << i;
        EXPECT_EQ(actual.right - actual.left, expected.right) << i;
        if (item.Class == ui::TControlClass::ListBox) {
          // A list box shows whole rows only, as Windows' lists do.
          const auto row = static_cast<int>(SendMessageW(children[i], LB_GETITEMHEIGHT, 0, 0));
          EXPECT_LE(actual.bottom - actual.top, expected.bottom) << i;
          EXPECT_GT(actual.bottom - actual.top, expected.bottom - row) << i;
        } else {
          EXPECT_EQ(actual.bottom - actual.top, expected.bottom) << i;
        }
      }
      // The template's place is the client area's, relative to the owner's.
      RECT at{dialogTemplate.X, dialogTemplate.Y, dialogTemplate.Cx, dialogTemplate.Cy};
      MapDialogRect(dialog, &at);
      POINT origin{0, 0}, client{0, 0};
      ClientToScreen(main, &origin);
      ClientToScreen(dialog, &client);
      EXPECT_EQ(client.x, origin.x + at.left);
      EXPECT_EQ(client.y, origin.y + at.top);
      RECT size{};
      GetClientRect(dialog, &size);
      EXPECT_EQ(size.right, at.right);
      EXPECT_EQ(size.bottom, at.bottom);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      return true;
    });
    ui::TDialog dialog(window, testCase.Id);
    EXPECT_EQ(screen.RunDialog(dialog), ui::IDCANCEL);
    EXPECT_TRUE(seen);
  }
}

TEST_F(ProgramTest, ADialogShowsItsCyrillicInTheFaceItNamesOrAStandInThatHasIt) {
  // "Technical" is gone from today's Windows; the stand-in must hold Cyrillic.
  for (const int id : {res::dlg_About, res::dlg_Help}) {
    const auto [face, points] = ui::win32::DialogFont(*ui::FindDialogTemplate(id));
    EXPECT_TRUE(ui::win32::HasCyrillicFace(face)) << id;
    EXPECT_GT(points, 0);
  }
  EXPECT_EQ(ui::win32::DialogFont(*ui::FindDialogTemplate(res::dlg_About)).second, 8);
}

TEST_F(ProgramTest, TheRecordGoesIntoTheControlsAndBackOnlyWithOk) {
  numerology::TKabbalahTransfer record{};
  std::strcpy(record.Surname, "Иванов"_cp1251);
  std::strcpy(record.FirstName, "Иван"_cp1251);
  std::strcpy(record.YearText, "1970");
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    OnNextModal([&](HWND dialog) {
      EXPECT_EQ(TextOf(GetDlgItem(dialog, res::id_Surname)), L"Иванов");
      EXPECT_EQ(TextOf(GetDlgItem(dialog, res::id_FirstName)), L"Иван");
      EXPECT_EQ(TextOf(GetDlgItem(dialog, res::id_BirthYear)), L"1970");
      EXPECT_EQ(SendDlgItemMessageW(dialog, res::id_Surname, EM_GETLIMITTEXT, 0, 0), 20);
      EXPECT_EQ(SendDlgItemMessageW(dialog, res::id_BirthYear, EM_GETLIMITTEXT, 0, 0), 4);
      SetDlgItemTextW(dialog, res::id_Surname, L"Петров");
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ok ? ui::IDOK : ui::IDCANCEL, BN_CLICKED), 0);
      return true;
    });
    numerology::TKabbalahDialog dialog(window, res::dlg_Kabbalah);
    dialog.TransferBuffer = &record;
    EXPECT_EQ(screen.RunDialog(dialog), ok ? ui::IDOK : ui::IDCANCEL);
    EXPECT_STREQ(record.Surname, ok ? "Петров"_cp1251 : "Иванов"_cp1251);
  }
}

// What a screen reader is told of a window's client object, through Windows'
// own accessibility layer (loaded as a reader's helper would be).
struct TReaderView {
  std::wstring Name, Description;
  long Role = 0;
};

TReaderView ReaderView(HWND control) {
  using TFromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  using TFree = void(WINAPI*)(BSTR);
  const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
  const HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
  const auto fromWindow = reinterpret_cast<TFromWindow>(
      reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
  const auto freeString = reinterpret_cast<TFree>(reinterpret_cast<void*>(GetProcAddress(oleaut, "SysFreeString")));
  IAccessible* accessible = nullptr;
  if (fromWindow == nullptr || freeString == nullptr ||
      FAILED(fromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&accessible))))
    return {L"(no accessible object)", L"", -1};
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  TReaderView view;
  BSTR text = nullptr;
  if (SUCCEEDED(accessible->get_accName(self, &text)) && text != nullptr) view.Name = text;
  freeString(text);
  text = nullptr;
  if (SUCCEEDED(accessible->get_accDescription(self, &text)) && text != nullptr) view.Description = text;
  freeString(text);
  VARIANT role{};
  if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) view.Role = role.lVal;
  accessible->Release();
  return view;
}

std::wstring ReaderName(HWND control) { return ReaderView(control).Name; }

struct TNameCase {
  int Dialog;
  int Control;
  std::wstring Name;
};

TEST_F(ProgramTest, AReaderNamesEachFieldByTheTextBeforeIt) {
  const TNameCase cases[] = {
      {res::dlg_Kabbalah, res::id_Surname, L"Ф:"},
      {res::dlg_Kabbalah, res::id_FirstName, L"И:"},
      {res::dlg_Kabbalah, res::id_BirthYear, L"Год:"},
  };
  // Wine's accessibility layer names only edits so; the list's text stands
  // before it too (EveryTemplateBecomesADialog...), where Windows reads it.
  for (const TNameCase& testCase : cases) {
    SCOPED_TRACE(testCase.Control);
    OnNextModal([&](HWND dialog) {
      EXPECT_EQ(ReaderName(GetDlgItem(dialog, testCase.Control)), testCase.Name);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      return true;
    });
    ui::TDialog dialog(window, testCase.Dialog);
    screen.RunDialog(dialog);
  }
}

TEST_F(ProgramTest, TheListShowsTheCollectionSelectsTheIndexAndGivesBackTheChoice) {
  dreambook::TDreamTransfer record{};
  auto keywords = dreambook::InitDreamKeywords(record);
  record.SelectedIndex = 2;
  OnNextModal([&](HWND dialog) {
    const HWND list = GetDlgItem(dialog, res::id_Keywords);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), keywords->Count());
    wchar_t item[64] = {};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::wstring(item), ToWide(keywords->At(0)));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    // The list takes the focus first, so the arrows move in it at once.
    EXPECT_EQ(GetFocus(), list);
    SendMessageW(list, LB_SETCURSEL, 5, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ui::IDOK, BN_CLICKED), 0);
    return true;
  });
  dreambook::TDreamDialog dialog(window, res::dlg_DreamBook);
  dialog.TransferBuffer = &record;
  EXPECT_EQ(screen.RunDialog(dialog), ui::IDOK);
  EXPECT_EQ(record.SelectedIndex, 5);
}

// Keys --------------------------------------------------------------------

struct TKeyCase {
  const char* Name;
  int Focus;  // the control id that has the focus
  WPARAM Key;
  ui::TDialogKey Rule;
};

TEST_F(ProgramTest, EnterEscAndTheCloseBoxEndADialogAsTheLayersRuleSays) {
  const TKeyCase cases[] = {
      {"Enter in an edit", res::id_Surname, VK_RETURN, ui::TDialogKey::Enter},
      {"Enter on Cancel", ui::IDCANCEL, VK_RETURN, ui::TDialogKey::Enter},
      {"Enter on Ok", ui::IDOK, VK_RETURN, ui::TDialogKey::Enter},
      {"Esc in an edit", res::id_FirstName, VK_ESCAPE, ui::TDialogKey::Escape},
      {"the close box", res::id_Surname, 0, ui::TDialogKey::CloseBox},
  };
  for (const TKeyCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const bool onButton = testCase.Focus == ui::IDOK || testCase.Focus == ui::IDCANCEL;
    const ui::TKeyAction rule = ui::DialogKeyAction(testCase.Rule, onButton);
    const int expected = rule.PressFocusedButton ? testCase.Focus : rule.ButtonId;
    OnNextModal([&](HWND dialog) {
      // As Tab or a click moves it: the dialog manager's own focus change.
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, testCase.Focus)), TRUE);
      if (testCase.Key == 0)
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      else
        PostKey(dialog, testCase.Key);
      return true;
    });
    numerology::TKabbalahTransfer record{};
    numerology::TKabbalahDialog dialog(window, res::dlg_Kabbalah);
    dialog.TransferBuffer = &record;
    // The numerology dialog's OK needs a year to pass its own check.
    std::strcpy(record.YearText, "1970");
    EXPECT_EQ(screen.RunDialog(dialog), expected);
  }
}

// Message boxes -----------------------------------------------------------

struct TBoxCase {
  unsigned Style;
  std::vector<std::pair<int, std::wstring>> Buttons;  // id and label, as Windows shows them
  int IconId;                                          // the system icon the box shows
};

TEST_F(ProgramTest, BoxesHaveRussianLabelsTheSystemsIconAndCopyThemselvesWhole) {
  const TBoxCase cases[] = {
      {ui::MB_YESNO | ui::MB_ICONQUESTION, {{ui::IDYES, L"&Да"}, {ui::IDNO, L"&Нет"}}, 32514},
      {ui::MB_OK | ui::MB_ICONINFORMATION, {{ui::IDOK, L"OK"}}, 32516},
      {ui::MB_OK | ui::MB_ICONEXCLAMATION, {{ui::IDOK, L"OK"}}, 32515},
      {ui::MB_OK | ui::MB_ICONHAND, {{ui::IDOK, L"OK"}}, 32513},
  };
  for (const TBoxCase& testCase : cases) {
    SCOPED_TRACE(testCase.Style);
    OnNextModal([&](HWND box) {
      EXPECT_EQ(TextOf(box), L" Кабалистика");
      EXPECT_FALSE(IsWindowEnabled(main));
      for (const auto& [id, label] : testCase.Buttons) EXPECT_EQ(TextOf(GetDlgItem(box, id)), label) << id;
      // The icon Windows draws for the style, the very same handle.
      const auto shown = reinterpret_cast<HICON>(SendDlgItemMessageW(box, 0x0440, STM_GETICON, 0, 0));
      EXPECT_NE(shown, nullptr);
      EXPECT_EQ(shown, LoadIconW(nullptr, MAKEINTRESOURCEW(testCase.IconId)));
      SendMessageW(box, WM_COPY, 0, 0);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(testCase.Buttons.back().first, BN_CLICKED), 0);
      return true;
    });
    EXPECT_EQ(screen.ShowMessageBox(window, "Похвала.\r\nВторая строка."_cp1251, " Кабалистика"_cp1251, testCase.Style),
              testCase.Buttons.back().first);
    std::wstring labels;
    for (const auto& [id, label] : testCase.Buttons) labels += label.substr(label[0] == L'&' ? 1 : 0) + L"   ";
    std::wstring copied;
    ASSERT_TRUE(OpenClipboard(nullptr));
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      copied = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    const std::wstring dashes = L"---------------------------\r\n";
    EXPECT_EQ(copied, dashes + L" Кабалистика\r\n" + dashes + L"Похвала.\r\nВторая строка.\r\n" + dashes + labels +
                          L"\r\n" + dashes);
  }
  EXPECT_TRUE(IsWindowEnabled(main));
}

struct TBoxAnswerCase {
  const char* Name;
  unsigned Style;
  UINT Message;
  WPARAM Key;
  int Expected;
};

TEST_F(ProgramTest, EscAndTheCloseBoxAnswerABoxAsTheLayerSays) {
  const TBoxAnswerCase cases[] = {
      {"Esc in Yes/No", ui::MB_YESNO | ui::MB_ICONQUESTION, WM_KEYDOWN, VK_ESCAPE, ui::IDNO},
      {"closed Yes/No", ui::MB_YESNO | ui::MB_ICONQUESTION, WM_CLOSE, 0, ui::IDNO},
      {"Enter in Yes/No", ui::MB_YESNO | ui::MB_ICONQUESTION, WM_KEYDOWN, VK_RETURN, ui::IDYES},
      {"Esc in OK", ui::MB_OK | ui::MB_ICONHAND, WM_KEYDOWN, VK_ESCAPE, ui::IDOK},
      {"closed OK", ui::MB_OK | ui::MB_ICONINFORMATION, WM_CLOSE, 0, ui::IDOK},
  };
  for (const TBoxAnswerCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    OnNextModal([&](HWND box) {
      if (testCase.Message == WM_CLOSE)
        PostMessageW(box, WM_CLOSE, 0, 0);
      else
        PostKey(box, testCase.Key);
      return true;
    });
    EXPECT_EQ(screen.ShowMessageBox(window, "Выйти из программы?"_cp1251, " Выход"_cp1251, testCase.Style),
              testCase.Expected);
  }
}

// Where Windows' own boxes keep their text, and so do ours.
constexpr int BoxText = 0xFFFF;

// The window wholly inside its monitor's work area.
void ExpectOnItsScreen(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_GE(frame.left, monitor.rcWork.left);
  EXPECT_GE(frame.top, monitor.rcWork.top);
  EXPECT_LE(frame.right, monitor.rcWork.right);
  EXPECT_LE(frame.bottom, monitor.rcWork.bottom);
}

// The box shows the text in its own lines: the very text, not re-wrapped,
// as tall as its line count in the control's font, every line as wide as it
// measures or narrower, with no scroll bar, and the box on the screen.
void ExpectOwnLines(HWND box, const std::wstring& text) {
  const HWND control = GetDlgItem(box, BoxText);
  ASSERT_NE(control, nullptr);
  wchar_t shown[1024] = {};
  GetWindowTextW(control, shown, 1024);
  EXPECT_EQ(shown, text);
  EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & (ui::WS_VSCROLL | ui::WS_HSCROLL), 0);
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT client{};
  GetClientRect(control, &client);
  int lines = 0;
  for (std::size_t start = 0;; ++lines) {
    const std::size_t end = std::min(text.find(L"\r\n", start), text.size());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(end - start), &size);
    EXPECT_LE(size.cx, client.right) << "line " << lines;
    if (end == text.size()) {
      ++lines;
      break;
    }
    start = end + 2;
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  EXPECT_EQ(client.bottom, lines * metrics.tmHeight) << lines << " lines";
  ExpectOnItsScreen(box);
}

TEST_F(ProgramTest, EveryReadingShowsInItsOwnLines) {
  for (std::int16_t number = 1; number <= 64; ++number) {
    SCOPED_TRACE(number);
    hexagram::BuildHexagramReading(number);
    const std::wstring reading = ToWide(hexagram::ReadingBuffer);
    OnNextModal([&](HWND box) {
      ExpectOwnLines(box, reading);
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(ui::IDOK, BN_CLICKED), 0);
      return true;
    });
    EXPECT_EQ(screen.ShowMessageBox(window, hexagram::ReadingBuffer, " Гексаграммы"_cp1251,
                                    ui::MB_OK | ui::MB_ICONINFORMATION),
              ui::IDOK);
  }
}

TEST_F(ProgramTest, EveryBoxOfACastingShowsInItsOwnLinesThePictureDescribedToAReader) {
  // The whole command: its introduction, the prompt, six throws, the
  // picture, the reading and perhaps a warning, each answered with Enter's button.
  std::vector<std::wstring> texts;
  std::set<HWND> answered;
  OnNextModal([&](HWND modal) {
    if (!answered.insert(modal).second) return false;
    // A box, not a throw's dialog: its icon and its text where Windows' boxes keep them.
    if (const HWND text = GetDlgItem(modal, BoxText); text != nullptr && GetDlgItem(modal, 0x0440) != nullptr) {
      texts.push_back(TextOf(text));
      ExpectOwnLines(modal, texts.back());
      // The picture's lines mean nothing read aloud: a reader hears which hexagram it is.
      const TReaderView heard = ReaderView(text);
      if (texts.size() == 3) {
        EXPECT_FALSE(heard.Description.empty());
      }
    }
    PostMessageW(modal, WM_COMMAND, MAKEWPARAM(ui::IDOK, BN_CLICKED), 0);
    return false;
  });
  hexagram::CMHexagrams(*window);
  StopWatching();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].substr(0, 9), L"  \"Сеанс\"");
  EXPECT_EQ(texts[0].find(L"имити-\r\nрует"), texts[0].find(L"имити-"));
}

struct TReaderCase {
  unsigned Style;
  long Role;  // ROLE_SYSTEM_DIALOG or ROLE_SYSTEM_ALERT
};

TEST_F(ProgramTest, AReaderHearsABoxAsADialogOrAnAlertAndItsBrokenWordsWhole) {
  // As the desktop edition says them: an error or a warning is an alert.
  const TReaderCase cases[] = {
      {ui::MB_OK | ui::MB_ICONINFORMATION, ROLE_SYSTEM_DIALOG},
      {ui::MB_YESNO | ui::MB_ICONQUESTION, ROLE_SYSTEM_DIALOG},
      {ui::MB_OK | ui::MB_ICONEXCLAMATION, ROLE_SYSTEM_ALERT},
      {ui::MB_OK | ui::MB_ICONHAND, ROLE_SYSTEM_ALERT},
  };
  const char* text = "Компьютер 6 раз имити-\r\nрует подбрасывание монет."_cp1251;
  for (const TReaderCase& testCase : cases) {
    SCOPED_TRACE(testCase.Style);
    OnNextModal([&](HWND box) {
      EXPECT_EQ(ReaderView(box).Role, testCase.Role);
      EXPECT_EQ(ReaderView(box).Name, L" Гексаграммы");
      EXPECT_EQ(ReaderName(GetDlgItem(box, BoxText)), ToWide(ui::ReaderText(text)));
      PostMessageW(box, WM_CLOSE, 0, 0);
      return true;
    });
    screen.ShowMessageBox(window, text, " Гексаграммы"_cp1251, testCase.Style);
  }
  OnNextModal([&](HWND box) {
    EXPECT_EQ(ReaderView(GetDlgItem(box, BoxText)).Description, L"Гексаграмма 1");
    EXPECT_EQ(ReaderView(box).Description, L"Гексаграмма 1");
    PostMessageW(box, WM_CLOSE, 0, 0);
    return true;
  });
  screen.ShowDescribedBox(window, "---\r\n- -"_cp1251, " Гексаграммы"_cp1251, ui::MB_OK | ui::MB_ICONINFORMATION,
                          "Гексаграмма 1"_cp1251);
}

struct TScrollCase {
  const char* Name;
  std::string Text;
  LONG Bar;       // the scroll bar the text gets
  WPARAM Key;     // a key that scrolls it
  int ScrollBar;  // SB_VERT or SB_HORZ
};

TEST_F(ProgramTest, ATextTooLargeForTheScreenScrollsInsideABoxThatStaysOnIt) {
  std::string tall, wide(2000, 'w');
  for (int i = 0; i < 80; ++i) tall += "Строка " + std::to_string(i) + "\r\n";
  const TScrollCase cases[] = {
      {"taller", ui::Utf8ToWin1251(tall).value(), ui::WS_VSCROLL, VK_DOWN, SB_VERT},
      {"wider", wide, ui::WS_HSCROLL, VK_RIGHT, SB_HORZ},
  };
  for (const TScrollCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    OnNextModal([&](HWND box) {
      const HWND text = GetDlgItem(box, BoxText);
      EXPECT_EQ(TextOf(text), ToWide(testCase.Text));
      EXPECT_NE(GetWindowLongW(text, GWL_STYLE) & testCase.Bar, 0);
      ExpectOnItsScreen(box);
      // The key scrolls the text wherever the focus is; the button keeps it.
      if (GetScrollPos(text, testCase.ScrollBar) == 0) {
        PostKey(box, testCase.Key);
        return false;
      }
      EXPECT_EQ(GetFocus(), GetDlgItem(box, ui::IDOK));
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(ui::IDOK, BN_CLICKED), 0);
      return true;
    });
    EXPECT_EQ(screen.ShowMessageBox(window, testCase.Text.c_str(), " Сонник"_cp1251, ui::MB_OK | ui::MB_ICONINFORMATION),
              ui::IDOK);
  }
}

TEST_F(ProgramTest, ABoxWithoutAnOwnerKeepsTheProgramsWindowsFromInputWhileItIsUp) {
  // A dialog that cannot be made: the layer's «Application Error» question, owned by nobody.
  bool asked = false;
  OnNextModal([&](HWND box) {
    asked = TextOf(box) == L"Application Error";
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_EQ(ReaderView(box).Role, ROLE_SYSTEM_ALERT);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(ui::IDYES, BN_CLICKED), 0);
    return true;
  });
  EXPECT_EQ(program.ExecDialog(new ui::TDialog(window, 4321)), ui::IDCANCEL);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(ProgramTest, ABoxTheProgramsEndTakesAwayAnswersAsWithoutAButton) {
  OnNextModal([&](HWND) {
    ui::PostQuitMessage(0);
    return true;
  });
  EXPECT_EQ(screen.ShowMessageBox(window, "Выйти из программы?"_cp1251, " Выход"_cp1251,
                                  ui::MB_YESNO | ui::MB_ICONQUESTION),
            ui::IDNO);
  EXPECT_EQ(TopModal(), nullptr);
  // The quit stays posted for the loop around; this test has none.
  MSG quit{};
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// The main window ---------------------------------------------------------

TEST_F(ProgramTest, TheMainWindowHasItsOuterFrameClassAndTitle) {
  RECT frame{};
  GetWindowRect(main, &frame);
  const UINT dpi = ui::win32::DpiOf(main);
  EXPECT_EQ(frame.left, ui::win32::Scaled(175, dpi));
  EXPECT_EQ(frame.top, ui::win32::Scaled(180, dpi));
  EXPECT_EQ(frame.right - frame.left, ui::win32::Scaled(450, dpi));
  EXPECT_EQ(frame.bottom - frame.top, ui::win32::Scaled(250, dpi));
  const auto style = static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE));
  EXPECT_EQ(style & (0x00C00000 | 0x00080000 | 0x00040000 | 0x00020000 | 0x00010000),
            0x00C00000u | 0x00080000u | 0x00040000u | 0x00020000u);  // caption, sysmenu, frame, min, no max
  EXPECT_EQ(GetClassLongPtrW(main, GCL_STYLE), 0x000B);
  EXPECT_NE(GetClassLongPtrW(main, GCLP_HICON), 0);
  EXPECT_EQ(TextOf(main), L" Веданор for Windows");
  EXPECT_EQ(GetClassLongPtrW(main, GCLP_HBRBACKGROUND), 5 + 1);
}

TEST_F(ProgramTest, TheMenuIsMenu100WithItsMnemonicsIdsAndSeparators) {
  const HMENU bar = GetMenu(main);
  ASSERT_NE(bar, nullptr);
  struct TItem {
    std::wstring Text;
    UINT Id;
  };
  const std::vector<std::pair<std::wstring, std::vector<TItem>>> expected = {
      {L"&Выбор", {{L"&Гексаграммы", 101}, {L"&Кабалистика", 102}, {L"&Сонник", 103}, {L"", 0}, {L"&Выход", 24340}}},
      {L"&Помощь", {{L"&Справка", 104}, {L"", 0}, {L"&О программе", 999}}},
  };
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  for (int p = 0; p < 2; ++p) {
    wchar_t text[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(p), text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), expected[static_cast<std::size_t>(p)].first);
    const HMENU popup = GetSubMenu(bar, p);
    const auto& items = expected[static_cast<std::size_t>(p)].second;
    ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
      wchar_t itemText[64] = {};
      info.dwTypeData = itemText;
      info.cch = 64;
      GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info);
      EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, items[i].Id == 0) << i;
      EXPECT_EQ(info.wID, items[i].Id) << i;
      EXPECT_EQ(std::wstring(itemText), items[i].Text) << i;
    }
  }
}

struct TFitCase {
  const char* Name;
  RECT Frame;
  RECT Expected;
};

// The layer's rule on Win32's rectangles, right and bottom edges exclusive.
TEST(KeptInside, AFramePartlyOffTheWorkAreaMovesInsideAndNoLargerThanIt) {
  const RECT area{0, 0, 1024, 738};
  const TFitCase cases[] = {
      {"inside stays", {175, 180, 625, 430}, {175, 180, 625, 430}},
      {"off the right", {900, 180, 1350, 430}, {574, 180, 1024, 430}},
      {"off the bottom", {175, 600, 625, 850}, {175, 488, 625, 738}},
      {"off the left and top", {-50, -20, 400, 230}, {0, 0, 450, 250}},
      {"larger than the area is cut to it", {100, 100, 1300, 900}, {0, 0, 1024, 738}},
  };
  for (const TFitCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const RECT fitted = ui::win32::KeptInside(testCase.Frame, area);
    EXPECT_EQ(fitted.left, testCase.Expected.left);
    EXPECT_EQ(fitted.top, testCase.Expected.top);
    EXPECT_EQ(fitted.right, testCase.Expected.right);
    EXPECT_EQ(fitted.bottom, testCase.Expected.bottom);
  }
}

// The banner --------------------------------------------------------------

// The icon's pixels as the resources hold them, 0xAARRGGBB, as COLORREFs.
std::vector<COLORREF> IconPixels() {
  const ui::TIconResource& icon = *ui::FindIcon(res::ProgramIcon);
  std::vector<COLORREF> pixels;
  for (int i = 0; i < icon.Width * icon.Height; ++i) {
    const std::uint32_t argb = icon.Pixels[i];
    pixels.push_back(ui::RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
  }
  return pixels;
}

struct TBannerCase {
  UINT Dpi;
};

TEST_F(ProgramTest, TheBannerIsTheWordInItsColourAndTheIconAtBothCornersAtAnyDpi) {
  const std::vector<COLORREF> icon = IconPixels();
  ASSERT_EQ(icon.size(), 32u * 32u);
  for (const UINT dpi : {96u, 192u}) {
    SCOPED_TRACE(dpi);
    const int scale = static_cast<int>(dpi / 96);
    const int width = 450 * scale, height = 250 * scale;
    const HDC screenDc = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screenDc);
    const HBITMAP bitmap = CreateCompatibleBitmap(screenDc, width, height);
    ReleaseDC(nullptr, screenDc);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
      ui::win32::TWin32DC context(dc, dpi, GetModuleHandleW(nullptr));
      ui::PAINTSTRUCT paint{&context, true, {0, 0, width, height}};
      window->Paint(&context, paint);
    }
    EXPECT_EQ(ui::LiveGdiObjects(), 0);
    for (const int left : {3, 407})
      for (int y = 0; y < 32 * scale; ++y)
        for (int x = 0; x < 32 * scale; ++x)
          ASSERT_EQ(GetPixel(dc, left * scale + x, 3 * scale + y), icon[static_cast<std::size_t>(y / scale * 32 + x / scale)])
              << "icon at " << left << ": " << x << ", " << y;
    // The word: pixels of the banner colour from (130, 45) on, none above it
    // or left of it, and a word about as wide as seven letters of 45 pixels.
    int count = 0, minX = width, maxX = 0, minY = height;
    for (int y = 0; y < height; ++y)
      for (int x = 40 * scale; x < 400 * scale; ++x)
        if (GetPixel(dc, x, y) == ui::RGB(150, 155, 0)) {
          ++count;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
        }
    EXPECT_GT(count, 300 * scale * scale);
    EXPECT_GE(minX, 130 * scale);
    EXPECT_GE(minY, 45 * scale);
    EXPECT_LT(minY, 45 * scale + 20 * scale);
    EXPECT_GT(maxX - minX, 120 * scale);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

// Edits -------------------------------------------------------------------

struct TFitEditCase {
  const wchar_t* Name;
  std::wstring Text;
  int Limit;
  std::wstring Kept;
};

TEST(FitToEdit, KeepsWhatWindows1251HoldsComposedAndCutToTheLimit) {
  const TFitEditCase cases[] = {
      {L"an emoji dropped", L"Иванов \U0001F600", 20, L"Иванов "},
      {L"decomposed ё composed", L"Ое\u0308", 20, L"Оё"},
      {L"é by its base letter", L"Jos\u00e9", 20, L"Jose"},
      {L"decomposed é by its base letter", L"Jose\u0301", 20, L"Jose"},
      {L"control characters dropped", L"Ив\tан\r\n", 20, L"Иван"},
      {L"cut to the limit", L"19701", 4, L"1970"},
      {L"Chinese dropped", L"Ли\u674e", 20, L"Ли"},
      {L"a zero-width space and an emoji dropped before the limit", L"19\u200b70\U0001F600123", 4, L"1970"},
  };
  for (const TFitEditCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(ui::win32::FitToEdit(testCase.Text, testCase.Limit), testCase.Kept);
  }
}

TEST_F(ProgramTest, AnEditFiltersWhatIsTypedPastedOrSetFromOutside) {
  numerology::TKabbalahTransfer record{};
  OnNextModal([&](HWND dialog) {
    const HWND surname = GetDlgItem(dialog, res::id_Surname);
    for (const wchar_t c : std::wstring(L"Ив\u00e9\U0001F600")) SendMessageW(surname, WM_CHAR, c, 1);
    EXPECT_EQ(TextOf(surname), L"Ивe");  // a Latin e
    SendMessageW(surname, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Петров\U0001F600 и сыновья, торговый дом"));
    EXPECT_EQ(TextOf(surname), L"Петров и сыновья, то");
    const HWND year = GetDlgItem(dialog, res::id_BirthYear);
    const std::wstring clip = L"19\u200b70\U0001F600123";
    if (OpenClipboard(dialog)) {
      EmptyClipboard();
      const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
      std::wmemcpy(static_cast<wchar_t*>(GlobalLock(data)), clip.c_str(), clip.size() + 1);
      GlobalUnlock(data);
      SetClipboardData(CF_UNICODETEXT, data);
      CloseClipboard();
    }
    SendMessageW(year, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1970"));
    EXPECT_EQ(TextOf(year), L"1970") << "replace";
    SetWindowTextW(year, L"");
    SendMessageW(year, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(year), L"1970");
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ui::IDCANCEL, BN_CLICKED), 0);
    return true;
  });
  numerology::TKabbalahDialog dialog(window, res::dlg_Kabbalah);
  dialog.TransferBuffer = &record;
  screen.RunDialog(dialog);
}

void PutOnClipboard(HWND owner, std::wstring_view text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(data));
  std::wmemcpy(chars, text.data(), text.size());
  chars[text.size()] = 0;
  GlobalUnlock(data);
  SetClipboardData(CF_UNICODETEXT, data);
  CloseClipboard();
}

// The edit's context menu, open in its own loop: its Paste item chosen by
// the item's own mnemonic, whatever language the menu speaks.
void CALLBACK ChoosePaste(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND popup = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        if (ClassOf(window) != L"#32768" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&popup));
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  wchar_t label[64] = {};
  GetMenuStringW(menu, WM_PASTE, label, 64, MF_BYCOMMAND);
  const wchar_t* amp = std::wcschr(label, L'&');
  if (amp != nullptr && amp[1] != 0) PostMessageW(popup, WM_CHAR, amp[1], 0);
  else PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

enum class TWay { ShiftInsert, CtrlV, ContextMenu, Paste, UniChar, Char, ReplaceSel, SetText };

struct TWayName {
  TWay Way;
  const char* Name;
  bool Typed;  // a character a message: a megabyte would be a megabyte of keys
};

constexpr TWayName Ways[] = {
    {TWay::ShiftInsert, "Shift+Insert", false}, {TWay::CtrlV, "Ctrl+V", false},
    {TWay::ContextMenu, "the context menu's Paste", false}, {TWay::Paste, "WM_PASTE", false},
    {TWay::UniChar, "WM_UNICHAR", true}, {TWay::Char, "WM_CHAR", true},
    {TWay::ReplaceSel, "EM_REPLACESEL", false}, {TWay::SetText, "WM_SETTEXT", false},
};

void Put(HWND edit, TWay way, const std::wstring& text) {
  switch (way) {
    case TWay::ShiftInsert: {
      PutOnClipboard(edit, text);
      BYTE keys[256] = {}, shifted[256] = {};
      GetKeyboardState(keys);
      std::memcpy(shifted, keys, sizeof keys);
      shifted[VK_SHIFT] = shifted[VK_LSHIFT] = 0x80;
      SetKeyboardState(shifted);
      SendMessageW(edit, WM_KEYDOWN, VK_INSERT, 0x01520001);
      SendMessageW(edit, WM_KEYUP, VK_INSERT, 0xC1520001);
      SetKeyboardState(keys);
      return;
    }
    case TWay::CtrlV:
      PutOnClipboard(edit, text);
      SendMessageW(edit, WM_CHAR, 0x16, 0x002F0001);
      return;
    case TWay::ContextMenu: {
      PutOnClipboard(edit, text);
      SetTimer(nullptr, 0, 100, &ChoosePaste);
      ::RECT at{};
      GetWindowRect(edit, &at);
      SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(at.left + 4, at.top + 4));
      return;
    }
    case TWay::Paste:
      PutOnClipboard(edit, text);
      SendMessageW(edit, WM_PASTE, 0, 0);
      return;
    case TWay::UniChar: {
      // Code points as another process sends them; a lone surrogate as it is.
      for (std::size_t i = 0; i < text.size(); ++i) {
        UINT c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
          c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        SendMessageW(edit, WM_UNICHAR, c, 1);
      }
      return;
    }
    case TWay::Char:
      for (const wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
      return;
    case TWay::ReplaceSel: SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str())); return;
    case TWay::SetText: SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); return;
  }
}

std::wstring Repeated(std::wstring_view text, std::size_t times) {
  std::wstring out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// The edit's picture as it paints itself, without the caret.
std::vector<COLORREF> Picture(HWND edit) {
  ::RECT client{};
  GetClientRect(edit, &client);
  const HDC screenDc = GetDC(edit);
  const HDC dc = CreateCompatibleDC(screenDc);
  const HBITMAP bitmap = CreateCompatibleBitmap(screenDc, client.right, client.bottom);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(edit, screenDc);
  return pixels;
}

// Whichever way a text comes in, the field holds, shows and has its caret
// where the layer keeps it.
TEST_F(ProgramTest, EveryWayIntoAnEditKeepsWhatTheLayerKeeps) {
  struct TCase {
    const char* Name;
    std::wstring Text;
    std::wstring Kept;
    std::size_t Caret;
  };
  const TCase cases[] = {
      {"CJK, half an emoji and a control", L"Ив中\xD83D\u0001ан", L"Иван", 4},
      {"a lone low surrogate, DEL, C1 and a tab", L"\xDC00И\x7Fв\x85а\tн", L"Иван", 4},
      {"a decomposed ё and a run of marks", L"Пе\u0308тр\u0301\u0301\u0301\u0308", L"Пётр", 4},
      {"letters without a byte", L"Jos\u00e9 \u674e\u00df", L"Jose ", 5},
      {"300 emoji and a name", Repeated(L"\U0001F600", 300) + L"Иванов", L"Иванов", 6},
      {"a megabyte after a name", L"Иванов" + Repeated(L"x", 512 * 1024), L"Ивановxxxxxxxxxxxxxx", 20},
      {"a megabyte of emoji before a name", Repeated(L"\U0001F600", 256 * 1024) + L"Иван", L"Иван", 4},
  };
  numerology::TKabbalahTransfer record{};
  OnNextModal([&](HWND dialog) {
    // The context menu's loop would call this again.
    StopWatching();
    const HWND surname = GetDlgItem(dialog, res::id_Surname);
    for (const TWayName& way : Ways)
      for (const TCase& c : cases) {
        if (way.Typed && c.Text.size() > 10000) continue;
        SCOPED_TRACE(std::string(way.Name) + ": " + c.Name);
        SetWindowTextW(surname, L"");
        SetFocus(surname);
        Put(surname, way.Way, c.Text);
        EXPECT_EQ(TextOf(surname), c.Kept);
        DWORD start = 0, end = 0;
        SendMessageW(surname, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (way.Way != TWay::SetText) {
          EXPECT_EQ(start, c.Caret);
          EXPECT_EQ(end, c.Caret);
        }
      }
    // On the screen too: the field looks like one that was only ever given «Иван».
    const HWND year = GetDlgItem(dialog, res::id_BirthYear);
    SetWindowTextW(surname, L"Иван");
    SendMessageW(surname, EM_SETSEL, 0, 0);
    const std::vector<COLORREF> plain = Picture(surname);
    for (const TWayName& way : Ways) {
      SCOPED_TRACE(way.Name);
      SetWindowTextW(surname, L"");
      SetFocus(surname);
      Put(surname, way.Way, L"Ив中\xD83D\u0001ан");
      SetFocus(year);
      SendMessageW(surname, EM_SETSEL, 0, 0);
      EXPECT_TRUE(Picture(surname) == plain);
    }
    // A change in the middle: the caret after what is kept of what stands before it.
    SetWindowTextW(surname, L"Пётр ов");
    SendMessageW(surname, EM_SETSEL, 5, 5);
    Put(surname, TWay::CtrlV, L"Ив\U0001F600ан");
    EXPECT_EQ(TextOf(surname), L"Пётр Иванов");
    DWORD start = 0, end = 0;
    SendMessageW(surname, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, 9u);
    // The record gets what the field shows.
    SetWindowTextW(year, L"1970");
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ui::IDOK, BN_CLICKED), 0);
    return true;
  });
  numerology::TKabbalahDialog dialog(window, res::dlg_Kabbalah);
  dialog.TransferBuffer = &record;
  EXPECT_EQ(screen.RunDialog(dialog), ui::IDOK);
  EXPECT_STREQ(record.Surname, "Пётр Иванов"_cp1251);
}

// Not a test of speed: the figures of a megabyte's paste, for the notes.
TEST_F(ProgramTest, AMegabytePasteFigures) {
  OnNextModal([&](HWND dialog) {
    const HWND surname = GetDlgItem(dialog, res::id_Surname);
    for (const std::wstring& text : {L"Иванов" + Repeated(L"x", 512 * 1024), Repeated(L"\U0001F600", 256 * 1024)}) {
      LARGE_INTEGER frequency{}, t0{}, t1{}, t2{}, t3{};
      QueryPerformanceFrequency(&frequency);
      const auto ms = [&](LARGE_INTEGER a, LARGE_INTEGER b) {
        return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(frequency.QuadPart);
      };
      QueryPerformanceCounter(&t0);
      PutOnClipboard(surname, text);
      QueryPerformanceCounter(&t1);
      std::size_t read = 0;
      if (OpenClipboard(surname)) {
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
          read = GlobalSize(data);
          GlobalUnlock(GlobalLock(data));
        }
        CloseClipboard();
      }
      QueryPerformanceCounter(&t2);
      SetWindowTextW(surname, L"");
      SendMessageW(surname, WM_PASTE, 0, 0);
      QueryPerformanceCounter(&t3);
      std::printf("1 MB paste (%s): Wine sets the clipboard %.1f ms, hands it over %.1f ms (%zu bytes); "
                  "the program's paste %.1f ms\n",
                  text[0] == L'И' ? "a name and x" : "emoji", ms(t0, t1), ms(t1, t2), read, ms(t2, t3));
      EXPECT_FALSE(TextOf(surname).empty() && text[0] == L'И');
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ui::IDCANCEL, BN_CLICKED), 0);
    return true;
  });
  numerology::TKabbalahTransfer record{};
  numerology::TKabbalahDialog dialog(window, res::dlg_Kabbalah);
  dialog.TransferBuffer = &record;
  screen.RunDialog(dialog);
}

// Closing -----------------------------------------------------------------

TEST_F(ProgramTest, CloseAndTheSessionsEndAskTheQuestionAndNoKeepsTheProgram) {
  for (const UINT message : {UINT{WM_CLOSE}, UINT{WM_QUERYENDSESSION}}) {
    SCOPED_TRACE(message);
    bool asked = false;
    OnNextModal([&](HWND box) {
      asked = TextOf(box) == L" Выход";
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(ui::IDNO, BN_CLICKED), 0);
      return true;
    });
    const LRESULT answer = SendMessageW(main, message, 0, 0);
    EXPECT_TRUE(asked);
    if (message == WM_QUERYENDSESSION) {
      EXPECT_EQ(answer, FALSE);
    }
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(ui::QuitPosted());
  }
  OnNextModal([&](HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(ui::IDYES, BN_CLICKED), 0);
    return true;
  });
  EXPECT_EQ(SendMessageW(main, WM_QUERYENDSESSION, 0, 0), TRUE);
}

TEST_F(ProgramTest, NothingStartsWhileABoxIsUpWhateverPathTheCommandTakes) {
  int boxes = 0;
  OnNextModal([&](HWND box) {
    ++boxes;
    // A posted menu command and a close, as another program could send them.
    SendMessageW(main, WM_COMMAND, 101, 0);
    SendMessageW(main, WM_CLOSE, 0, 0);
    SendMessageW(main, WM_COMMAND, 24340, 0);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(ui::IDOK, BN_CLICKED), 0);
    return true;
  });
  ui::MessageBox(window, "Похвала."_cp1251, " Кабалистика"_cp1251, ui::MB_OK | ui::MB_ICONINFORMATION);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(TopModal(), nullptr);
  EXPECT_TRUE(IsWindow(main));
}

}  // namespace
