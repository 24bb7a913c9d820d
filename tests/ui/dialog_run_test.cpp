// The dialog run every backend shares: what it asks a backend to make, and
// how buttons, keys and the end of the wait end it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/dialog_run.h"
#include "ui/win1251.h"
#include "ui/windows.h"

using namespace ui::literals;

namespace {

// A backend with nothing behind it: the controls as plain values, and what
// the user does while the dialog waits.
class TPlainDialog : public ui::TNativeDialog {
 public:
  struct TControl {
    ui::TControlInfo Info;
    std::string Text;
    std::vector<std::string> Items;
    int Selection = -1;
  };

  void MakeControl(std::size_t index, const ui::TControlInfo& info) override {
    EXPECT_EQ(index, Controls.size());
    Controls.push_back({info, info.Text, {}, -1});
  }
  void ControlsMade() override { MadeBeforeFilled = Filled == 0; }
  void SetEditText(std::size_t index, std::string_view text) override {
    ++Filled;
    Controls[index].Text = text;
  }
  std::string EditText(std::size_t index, std::size_t maxChars) override {
    return Controls[index].Text.substr(0, maxChars);
  }
  void SetListItems(std::size_t index, std::span<const char* const> items, int selection) override {
    ++Filled;
    Controls[index].Items.assign(items.begin(), items.end());
    Controls[index].Selection = selection;
  }
  int ListSelection(std::size_t index) override { return Controls[index].Selection; }
  void Focus(std::size_t index) override { Focused = static_cast<int>(index); }
  int FocusedControl() override { return Focused; }
  int Wait(ui::TDialogRun& run) override {
    if (Fails) return -1;
    run.Open(*this, {8, 16});
    if (User) User(run, *this);
    return 0;
  }
  void End(int code) override { Ends.push_back(code); }

  int IndexOfText(const char* utf8) const {
    for (std::size_t i = 0; i < Controls.size(); ++i)
      if (ui::Win1251ToUtf8(Controls[i].Info.Text) == utf8) return static_cast<int>(i);
    return -1;
  }
  int IndexOfId(int id) const {
    for (std::size_t i = 0; i < Controls.size(); ++i)
      if (Controls[i].Info.Id == id) return static_cast<int>(i);
    return -1;
  }

  std::vector<TControl> Controls;
  std::function<void(ui::TDialogRun&, TPlainDialog&)> User;
  std::vector<int> Ends;
  int Focused = -1;
  int Filled = 0;
  bool MadeBeforeFilled = false;
  bool Fails = false;
};

// A form as the program lays one out: fields before the texts that name
// them, each text on its field's row, then the buttons.
constexpr int id_Surname = 101, id_FirstName = 102, id_Year = 103, id_List = 104;
constexpr std::uint32_t Shown = ui::WS_CHILD | ui::WS_VISIBLE;
constexpr std::uint32_t Field = Shown | ui::WS_BORDER | ui::WS_TABSTOP;
constexpr ui::TDialogItem FormItems[] = {
    {ui::TControlClass::Edit, id_Surname, 24, 13, 75, 12, Field, ""},
    {ui::TControlClass::Edit, id_FirstName, 24, 36, 75, 12, Field, ""},
    {ui::TControlClass::Static, -1, 6, 15, 18, 8, Shown, "Ф:"_cp1251},
    {ui::TControlClass::Static, -1, 6, 37, 16, 8, Shown, "И:"_cp1251},
    {ui::TControlClass::Static, -1, 6, 61, 16, 8, Shown, "Год:"_cp1251},
    {ui::TControlClass::Edit, id_Year, 24, 60, 21, 12, Field, ""},
    {ui::TControlClass::Button, ui::IDOK, 123, 15, 38, 14, Shown | ui::WS_TABSTOP, "Ok"},
    {ui::TControlClass::Button, ui::IDCANCEL, 123, 54, 38, 14, Shown | ui::WS_TABSTOP, "Отмена"_cp1251},
};
// A list without a tab stop, the text above it, a frame and a field no record stands behind.
constexpr ui::TDialogItem ListItems[] = {
    {ui::TControlClass::ListBox, id_List, 9, 28, 114, 78, Shown | ui::WS_BORDER | ui::WS_VSCROLL, nullptr},
    {ui::TControlClass::Static, -1, 15, 8, 90, 8, Shown | ui::SS_CENTER, "Что:"_cp1251},
    {ui::TControlClass::Static, -1, 5, 110, 120, 20, Shown | ui::SS_BLACKFRAME, nullptr},
    {ui::TControlClass::Edit, id_Surname, 130, 28, 40, 12, Field, ""},
};
constexpr ui::TDialogTemplate Forms[] = {
    {900, 0, 0, 0, 172, 86, "Form", nullptr, 0, FormItems},
    {901, 0, 0, 0, 179, 140, "List", nullptr, 0, ListItems},
};

struct TNameRecord {
  char Surname[21];
  char FirstName[21];
  char Year[5];
};

class TNameDialog : public ui::TDialog {
 public:
  explicit TNameDialog(TNameRecord& record) : TDialog(nullptr, 900) {
    new ui::TEdit(this, id_Surname, 21);
    new ui::TEdit(this, id_FirstName, 21);
    new ui::TEdit(this, id_Year, 5);
    TransferBuffer = &record;
  }
};

class DialogRunTest : public testing::Test {
 protected:
  DialogRunTest() { std::strcpy(Record.Surname, "Иванов"_cp1251); }
  int Run() {
    TNameDialog dialog(Record);
    ui::TDialogRun run(dialog, Forms[0]);
    return run.Run(Native);
  }

  TNameRecord Record{};
  TPlainDialog Native;
};

TEST_F(DialogRunTest, MakesEveryControlWhereTheFontPutsItNamedByItsTextAndFilledFromTheRecord) {
  Native.User = [](ui::TDialogRun&, TPlainDialog&) {};
  Run();
  const auto& c = Native.Controls;
  ASSERT_EQ(c.size(), 8u);
  // Items in the template's order, which is the tab order.
  EXPECT_EQ(c[0].Info.Id, id_Surname);
  EXPECT_EQ(c[5].Info.Id, id_Year);
  // 24, 13, 75, 12 in units of 8 x 16 pixels.
  EXPECT_EQ(c[0].Info.Rect, (ui::TPixelRect{48, 26, 150, 24}));
  EXPECT_EQ(c[0].Info.NamedBy, Native.IndexOfText("Ф:"));
  EXPECT_EQ(c[1].Info.NamedBy, Native.IndexOfText("И:"));
  EXPECT_EQ(c[5].Info.NamedBy, Native.IndexOfText("Год:"));
  EXPECT_EQ(c[6].Info.NamedBy, -1);
  // Each edit holds its field less the zero.
  EXPECT_EQ(c[0].Info.MaxChars, 20u);
  EXPECT_EQ(c[5].Info.MaxChars, 4u);
  EXPECT_TRUE(c[0].Info.TabStop);
  EXPECT_FALSE(c[2].Info.TabStop);
  EXPECT_TRUE(Native.MadeBeforeFilled);
  EXPECT_EQ(ui::Win1251ToUtf8(c[0].Text), "Иванов");
  // The surname is kept: the dialog opens in the first name.
  EXPECT_EQ(Native.Focused, 1);
}

TEST(DialogSpecs, AListAlwaysTakesATabStopAFrameIsNoTextAndAnEditWithoutARecordHoldsAPlatformsWorth) {
  ui::TDialog dialog(nullptr, 901);
  const auto infos = ui::DescribeControls(Forms[1], dialog, {8, 16});
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(infos[0].Class, ui::TControlClass::ListBox);
  EXPECT_TRUE(infos[0].TabStop);
  EXPECT_EQ(infos[0].NamedBy, 1);
  EXPECT_TRUE(infos[2].Frame);
  EXPECT_FALSE(infos[1].Frame);
  EXPECT_STREQ(infos[2].Text, "");
  EXPECT_EQ(infos[3].MaxChars, 32767u);
}

TEST_F(DialogRunTest, ButtonsAndKeysEndItByTheDialogManagersRule) {
  struct TCase {
    const char* Name;
    std::function<void(ui::TDialogRun&, TPlainDialog&)> User;
    int Code;
    const char* StoredFirstName;
  };
  const std::vector<TCase> cases = {
      {"Ok pressed", [](ui::TDialogRun& run, TPlainDialog&) { run.Press(ui::IDOK); }, ui::IDOK, "Иван"},
      {"Enter in an edit",
       [](ui::TDialogRun& run, TPlainDialog&) { run.Key(ui::TDialogKey::Enter); }, ui::IDOK, "Иван"},
      {"Enter on the focused Cancel",
       [](ui::TDialogRun& run, TPlainDialog& n) {
         n.Focused = n.IndexOfId(ui::IDCANCEL);
         run.Key(ui::TDialogKey::Enter);
       },
       ui::IDCANCEL, ""},
      {"Escape on the focused Ok",
       [](ui::TDialogRun& run, TPlainDialog& n) {
         n.Focused = n.IndexOfId(ui::IDOK);
         run.Key(ui::TDialogKey::Escape);
       },
       ui::IDCANCEL, ""},
      {"the close box", [](ui::TDialogRun& run, TPlainDialog&) { run.Key(ui::TDialogKey::CloseBox); }, ui::IDCANCEL, ""},
      // An id the template has no button of is no button, and a dialog ends once.
      {"no such button, then Cancel, then Ok",
       [](ui::TDialogRun& run, TPlainDialog&) {
         run.Press(-1);
         run.Press(id_Surname);
         run.Press(ui::IDCANCEL);
         run.Press(ui::IDOK);
       },
       ui::IDCANCEL, ""},
      // The loop ended with the program's: no button was pressed.
      {"the program ends", [](ui::TDialogRun&, TPlainDialog&) {}, ui::IDCANCEL, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Record = {};
    Native = {};
    Native.User = [&c](ui::TDialogRun& run, TPlainDialog& native) {
      native.Controls[1].Text = "Иван"_cp1251;
      c.User(run, native);
    };
    EXPECT_EQ(Run(), c.Code);
    EXPECT_EQ(ui::Win1251ToUtf8(Record.FirstName), c.StoredFirstName);
    EXPECT_LE(Native.Ends.size(), 1u);
  }
}

TEST_F(DialogRunTest, ADialogTheBackendCannotShowIsAFailure) {
  Native.Fails = true;
  EXPECT_EQ(Run(), ui::em_InvalidWindow);
}

}  // namespace
