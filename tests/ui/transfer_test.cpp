#include <gtest/gtest.h>

#include <cstring>

#include "tests/scripted/scripted_screen.h"
#include "ui/collection.h"
#include "ui/objects.h"
#include "ui/resources.h"
#include "ui/win1251.h"

using namespace ui::literals;
using scripted::TScriptedScreen;

namespace {

// Laid out without gaps, as the controls transfer it.
struct TRecord {
  char Name[5];
  char Year[3];
  ui::TStrCollection* List;
  std::int16_t Selection;
};

// A dialog with two edits and a list, and a way to see it was destroyed.
static_assert(offsetof(TRecord, List) == 8 && offsetof(TRecord, Selection) == 8 + sizeof(ui::TStrCollection*));

constexpr std::uint32_t ChildEdit = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
constexpr ui::TDialogItem ProbeItems[] = {
    {ui::TControlClass::Edit, 101, 4, 4, 60, 12, ChildEdit, ""},
    {ui::TControlClass::Edit, 102, 4, 20, 60, 12, ChildEdit, ""},
    {ui::TControlClass::ListBox, 103, 4, 36, 60, 40, ui::WS_CHILD | ui::WS_VISIBLE, nullptr},
    {ui::TControlClass::Button, ui::IDOK, 70, 4, 40, 14, ChildEdit, "OK"},
};
constexpr ui::TDialogTemplate ProbeTemplates[] = {{900, 0, 0, 0, 120, 80, "Probe", nullptr, 0, ProbeItems}};
constexpr ui::TResourceTable ProbeResources{{}, ProbeTemplates, {}};

class TProbeDialog : public ui::TDialog {
 public:
  TProbeDialog(ui::TWindow* parent, bool* destroyed) : TDialog(parent, 900), Destroyed(destroyed) {
    new ui::TEdit(this, 101, 5);
    new ui::TEdit(this, 102, 3);
    new ui::TListBox(this, 103);
  }
  ~TProbeDialog() override {
    if (Destroyed != nullptr) *Destroyed = true;
  }
  bool* Destroyed;
};

class TransferTest : public testing::Test {
 protected:
  TransferTest() : Strings(3, 1) {
    ui::UseResources(ProbeResources);
    screen.MainWindow = &window;
    for (const char* s : {"в", "а", "б"}) Strings.Insert(s);
    std::strcpy(Record.Name, "abc");
    std::strcpy(Record.Year, "05");
    Record.List = &Strings;
    Record.Selection = 1;
  }

  int Run(scripted::TDialogAnswer answer, bool* destroyed = nullptr) {
    screen.DialogAnswers.push_back(std::move(answer));
    auto* dialog = new TProbeDialog(&window, destroyed);
    dialog->TransferBuffer = &Record;
    return app.ExecDialog(dialog);
  }

  TScriptedScreen screen;
  ui::TApplication app;
  ui::TWindow window{nullptr, "main"};
  ui::TStrCollection Strings;
  TRecord Record{};
};

TEST_F(TransferTest, OpeningShowsTheRecordAndOkWritesTheControlsBack) {
  EXPECT_EQ(Run(scripted::Ok({{101, "Иванов"}, {102, "1970"}})), ui::IDOK);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{R"(dialog 900 "abc" "05" list 3 selected 1 -> 1)"}));
  // Each edit keeps its width less one for the zero: 4 and 2 characters.
  EXPECT_EQ(ui::Win1251ToUtf8(Record.Name), "Иван");
  EXPECT_EQ(std::string(Record.Year), "19");
  EXPECT_EQ(Record.Selection, 1);
  EXPECT_EQ(Record.List, &Strings);
}

TEST_F(TransferTest, ListSelectionAndNoSelectionAreStored) {
  Run(scripted::SelectOk(2));
  EXPECT_EQ(Record.Selection, 2);
  Run(scripted::SelectOk(-1));
  EXPECT_EQ(Record.Selection, -1);
  // Opening with no selection selects nothing.
  Run(scripted::Ok());
  EXPECT_EQ(screen.Transcript.back(), R"(dialog 900 "abc" "05" list 3 selected -1 -> 1)");
}

TEST_F(TransferTest, AnyOtherEndLeavesTheRecordUntouched) {
  const TRecord before = Record;
  EXPECT_EQ(Run(scripted::Cancel()), ui::IDCANCEL);
  EXPECT_EQ(Run(scripted::CloseBox()), ui::IDCANCEL);
  EXPECT_EQ(std::memcmp(&before, &Record, sizeof Record), 0);
}

TEST_F(TransferTest, TheDialogIsDestroyedBeforeExecDialogReturns) {
  bool destroyed = false;
  Run(scripted::Cancel(), &destroyed);
  EXPECT_TRUE(destroyed);
}

TEST_F(TransferTest, ADialogThatFailsAsksWhetherToContinue) {
  screen.BoxAnswers.push_back(ui::IDYES);
  bool destroyed = false;
  const TRecord before = Record;
  EXPECT_EQ(Run(scripted::Fail(ui::em_InvalidWindow), &destroyed), ui::IDCANCEL);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(std::memcmp(&before, &Record, sizeof Record), 0);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{
                                   "dialog 900 failed -1",
                                   R"(box none 0x14 "Application Error" "Error code = -1. Continue?")",
                               }));
}

TEST_F(TransferTest, AnsweringNoToTheErrorBoxEndsTheProgramWithItsCode) {
  screen.BoxAnswers.push_back(ui::IDNO);
  try {
    Run(scripted::Fail(ui::em_OutOfMemory));
    FAIL() << "the program went on";
  } catch (const scripted::TProgramEnded& ended) {
    EXPECT_EQ(ended.Code, ui::em_OutOfMemory);
  }
  EXPECT_EQ(screen.Transcript.back(), "end program -2");
}

TEST(ExecDialog, ATemplateThatDoesNotExistGoesThroughTheErrorBox) {
  // The backend reports it the same way; here the layer's own path for no dialog at all.
  TScriptedScreen screen;
  ui::TApplication app;
  screen.BoxAnswers.push_back(ui::IDYES);
  EXPECT_EQ(app.ExecDialog(nullptr), ui::IDCANCEL);
  EXPECT_EQ(screen.Transcript, (std::vector<std::string>{R"(box none 0x14 "Application Error" "Error code = -1. Continue?")"}));
}

TEST(TEdit, TextIsCutToItsLimitAndAtAZero) {
  ui::TDialog dialog(nullptr, 1);
  auto* edit = new ui::TEdit(&dialog, 101, 5);
  edit->SetText("12345678");
  EXPECT_EQ(edit->GetText(), "1234");
  edit->SetText(std::string_view("ab\0cd", 5));
  EXPECT_EQ(edit->GetText(), "ab");
  // A field without its zero reads no further than its width.
  char field[5] = {'w', 'x', 'y', 'z', 'q'};
  edit->Transfer(field, ui::TTransferDirection::SetData);
  EXPECT_EQ(edit->GetText(), "wxyz");
  edit->Transfer(field, ui::TTransferDirection::GetData);
  EXPECT_EQ(std::string(field), "wxyz");
}

}  // namespace
