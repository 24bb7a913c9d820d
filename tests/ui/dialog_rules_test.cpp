// The rules a backend leaves to the platform layer: dialog units to pixels,
// the dialog manager's keys, and what a message box of a style holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/box_layout.h"
#include "ui/dialog_manager.h"
#include "ui/win1251.h"
#include "ui/windows.h"

namespace {

TEST(DialogUnits, RectanglesMapEdgeByEdge) {
  const ui::TBaseUnits units{7, 14};
  EXPECT_EQ(ui::DialogUnitsToPixels(0, 0, 179, 119, units), (ui::TPixelRect{0, 0, 313, 208}));
  // Mapped by position and size separately, 9 + 114 would come out 15 + 199.
  EXPECT_EQ(ui::DialogUnitsToPixels(9, 28, 114, 78, units), (ui::TPixelRect{15, 49, 200, 136}));
  EXPECT_EQ(ui::DialogUnitsToPixels(1, 1, 1, 1, units), (ui::TPixelRect{1, 1, 2, 2}));
}

TEST(DialogUnits, BaseUnitsAreHalfTheAverageLetterRoundedUp) {
  // 52 letters 364 px wide: 364 / 26 = 14, (14 + 1) / 2 = 7.
  EXPECT_EQ(ui::BaseUnitsFromMetrics(364, 16).X, 7);
  EXPECT_EQ(ui::BaseUnitsFromMetrics(364, 16).Y, 16);
  // 390 px: 15, (15 + 1) / 2 = 8.
  EXPECT_EQ(ui::BaseUnitsFromMetrics(390, 13).X, 8);
  EXPECT_EQ(ui::BaseUnitsFromMetrics(389, 13).X, 7);
}

TEST(DialogKeys, EnterPressesTheFocusedButtonOrMeansOkEscAndTheCloseBoxCancel) {
  struct TCase {
    ui::TDialogKey Key;
    bool OnButton;
    ui::TKeyAction Action;
  };
  const TCase cases[] = {
      {ui::TDialogKey::Enter, true, {true, 0}},
      {ui::TDialogKey::Enter, false, {false, 1}},
      {ui::TDialogKey::Escape, true, {false, 2}},
      {ui::TDialogKey::Escape, false, {false, 2}},
      {ui::TDialogKey::CloseBox, true, {false, 2}},
      {ui::TDialogKey::CloseBox, false, {false, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Key) * 2 + c.OnButton);
    EXPECT_EQ(ui::DialogKeyAction(c.Key, c.OnButton), c.Action);
  }
}

TEST(DialogKeys, ADialogEndedWithTheProgramIsCancelled) { EXPECT_EQ(ui::DialogCodeWithoutButton(), 2); }

std::vector<std::string> Buttons(const ui::TBoxLayout& layout) {
  std::vector<std::string> buttons;
  for (const ui::TBoxButton& button : layout.Buttons)
    buttons.push_back(ui::Win1251ToUtf8(button.Label) + " " + std::to_string(button.Answer));
  return buttons;
}

TEST(BoxLayout, YesNoAsksOkTellsAndEachKnowsItsKeys) {
  const ui::TBoxLayout question = ui::BoxLayoutFor(0x0004 | 0x0020);  // MB_YESNO | MB_ICONQUESTION
  EXPECT_EQ(question.Icon, ui::TBoxIcon::Question);
  EXPECT_EQ(Buttons(question), (std::vector<std::string>{"Да 6", "Нет 7"}));
  EXPECT_EQ(question.DefaultAnswer, 6);
  EXPECT_EQ(question.EscapeAnswer, 7);
  EXPECT_EQ(question.AnswerWithoutButton, 7);

  for (unsigned style : {0x0000u, 0x0001u, 0x0003u}) {  // OK, OK/Cancel and Yes/No/Cancel show OK alone
    const ui::TBoxLayout box = ui::BoxLayoutFor(style | 0x0040);
    EXPECT_EQ(Buttons(box), (std::vector<std::string>{"OK 1"})) << style;
    EXPECT_EQ(box.DefaultAnswer, 1);
    EXPECT_EQ(box.EscapeAnswer, 1);
    EXPECT_EQ(box.AnswerWithoutButton, 1);
  }
}

TEST(BoxLayout, TheIconFollowsTheStyle) {
  EXPECT_EQ(ui::BoxLayoutFor(0x0010).Icon, ui::TBoxIcon::Hand);
  EXPECT_EQ(ui::BoxLayoutFor(0x0020).Icon, ui::TBoxIcon::Question);
  EXPECT_EQ(ui::BoxLayoutFor(0x0030).Icon, ui::TBoxIcon::Exclamation);
  EXPECT_EQ(ui::BoxLayoutFor(0x0040).Icon, ui::TBoxIcon::Information);
  EXPECT_EQ(ui::BoxLayoutFor(0x0000).Icon, ui::TBoxIcon::None);
}

}  // namespace
