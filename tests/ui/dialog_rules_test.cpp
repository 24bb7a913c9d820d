// The rules a backend leaves to the platform layer: dialog units to pixels,
// the dialog manager's keys, which text names a field and where a dialog
// opens, and what a message box of a style holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "resources/resources.h"
#include "ui/box_layout.h"
#include "ui/dialog_manager.h"
#include "ui/resources.h"
#include "ui/win1251.h"
#include "ui/windows.h"

namespace {

TEST(DialogUnits, EachNumberMapsOnItsOwnRoundedAsTheDialogManagerDid) {
  const ui::TBaseUnits units{7, 14};
  // 179 * 7 / 4 = 313.25, 119 * 14 / 8 = 208.25.
  EXPECT_EQ(ui::DialogUnitsToPixels(0, 0, 179, 119, units), (ui::TPixelRect{0, 0, 313, 208}));
  // 15.75, 49, 199.5 and 136.5: halves away from zero.
  EXPECT_EQ(ui::DialogUnitsToPixels(9, 28, 114, 78, units), (ui::TPixelRect{16, 49, 200, 137}));
  EXPECT_EQ(ui::DialogUnitsToPixels(1, 1, 1, 1, units), (ui::TPixelRect{2, 2, 2, 2}));
  // A position left of or above the owner rounds the same way.
  EXPECT_EQ(ui::DialogUnitsToPixels(-9, -1, 0, 0, units), (ui::TPixelRect{-16, -2, 0, 0}));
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

const ui::TDialogTemplate& ProgramDialog(int id) {
  ui::UseResources(res::ProgramResources);
  const ui::TDialogTemplate* dialog = ui::FindDialogTemplate(id);
  if (dialog == nullptr) throw std::runtime_error("no dialog " + std::to_string(id));
  return *dialog;
}

std::size_t IndexOf(const ui::TDialogTemplate& dialog, int id) {
  for (std::size_t i = 0; i < dialog.Items.size(); ++i)
    if (dialog.Items[i].Id == id) return i;
  throw std::runtime_error("no control " + std::to_string(id));
}

// Each control by its id, with the text that names it; nothing else named.
std::set<std::pair<int, std::string>> Names(const ui::TDialogTemplate& dialog) {
  std::set<std::pair<int, std::string>> names;
  const std::vector<int> texts = ui::NamingTexts(dialog);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i] >= 0) names.emplace(dialog.Items[i].Id, ui::Win1251ToUtf8(dialog.Items[static_cast<std::size_t>(texts[i])].Text));
  return names;
}

TEST(DialogNames, TheProgramsFieldsAndListAreNamedByTheirTexts) {
  const auto kabbalah = Names(ProgramDialog(res::dlg_Kabbalah));
  for (const auto& named : {std::pair<int, std::string>{res::id_Surname, "Ф:"}, {res::id_FirstName, "И:"},
                            {res::id_BirthYear, "Год:"}})
    EXPECT_EQ(kabbalah.count(named), 1u) << named.second;
  // The prompt above the list, not beside it.
  EXPECT_EQ(Names(ProgramDialog(res::dlg_DreamBook)).count({res::id_Keywords, "Что приснилось:"}), 1u);
  // Every field and list of every dialog is named, and nothing else: buttons
  // have names of their own, and a text under a button names nothing.
  for (const int id : {res::dlg_About, res::dlg_Help, res::dlg_Casting, res::dlg_Kabbalah, res::dlg_DreamBook}) {
    const ui::TDialogTemplate& dialog = ProgramDialog(id);
    const std::vector<int> texts = ui::NamingTexts(dialog);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const ui::TControlClass kind = dialog.Items[i].Class;
      EXPECT_EQ(texts[i] >= 0, kind == ui::TControlClass::Edit || kind == ui::TControlClass::ListBox)
          << "dialog " << id << ", item " << i;
    }
  }
}

TEST(DialogNames, TheNearestOnTheRowWinsOverBelowAndAControlKeepsItsFirstName) {
  using ui::TControlClass;
  const ui::TDialogItem items[] = {
      {TControlClass::Static, -1, 5, 2, 60, 8, 0, "above"},      // 0: over both edits
      {TControlClass::Edit, 10, 40, 0, 50, 12, 0, ""},           // 1: right of "above" on its row
      {TControlClass::Edit, 11, 5, 20, 50, 12, 0, ""},           // 2
      {TControlClass::Static, -1, 2, 22, 2, 8, 0, "far"},        // 3: on 2's row, left of it
      {TControlClass::Static, -1, 3, 22, 1, 8, 0, "near"},       // 4: nearer, but 2 is named
      {TControlClass::Static, -1, 95, 22, 30, 8, 0, "right"},    // 5: after every field
      {TControlClass::Static, -1, 5, 40, 30, 8, 0x07, nullptr},  // 6: a frame names nothing
      {TControlClass::Edit, 12, 5, 50, 50, 12, 0, ""},           // 7: under the frame only
  };
  const ui::TDialogTemplate dialog{1, 0, 0, 0, 200, 100, "", nullptr, 0, items};
  EXPECT_EQ(ui::NamingTexts(dialog), (std::vector<int>{-1, 0, 3, -1, -1, -1, -1, -1}));
}

TEST(DialogFocus, ADialogOpensInTheFieldLeftEmptyElseInItsFirstControl) {
  using ui::TControlClass;
  constexpr std::uint32_t shown = ui::WS_VISIBLE;
  // Three fields after their texts, as a form is laid out, and two buttons.
  const ui::TDialogItem items[] = {
      {TControlClass::Static, -1, 6, 15, 18, 8, shown, "A:"},  {TControlClass::Edit, 11, 24, 13, 75, 12, shown, ""},
      {TControlClass::Static, -1, 6, 37, 16, 8, shown, "B:"},  {TControlClass::Edit, 12, 24, 36, 75, 12, shown, ""},
      {TControlClass::Static, -1, 6, 61, 16, 8, shown, "C:"},  {TControlClass::Edit, 13, 24, 60, 21, 12, shown, ""},
      {TControlClass::Button, ui::IDOK, 123, 15, 38, 14, shown, "Ok"},
      {TControlClass::Button, ui::IDCANCEL, 123, 54, 38, 14, shown, "Cancel"},
  };
  const ui::TDialogTemplate form{1, 0, 0, 0, 170, 80, "", nullptr, 0, items};
  const struct {
    std::set<int> Filled;
    int Focus;
  } cases[] = {
      {{}, 11}, {{11}, 12}, {{11, 12}, 13}, {{12}, 11},
      // Nothing left empty: the first control that takes the keyboard.
      {{11, 12, 13}, 11},
  };
  for (const auto& c : cases) {
    const int focus = ui::FirstFocus(form, [&](std::size_t i) { return c.Filled.count(items[i].Id) == 0; });
    ASSERT_GE(focus, 0);
    EXPECT_EQ(items[static_cast<std::size_t>(focus)].Id, c.Focus) << c.Filled.size() << " filled";
  }
  // The program's list and its casting button, first of their dialogs.
  auto none = [](std::size_t) { return false; };
  const ui::TDialogTemplate& dream = ProgramDialog(res::dlg_DreamBook);
  EXPECT_EQ(ui::FirstFocus(dream, none), static_cast<int>(IndexOf(dream, res::id_Keywords)));
  const ui::TDialogTemplate& casting = ProgramDialog(res::dlg_Casting);
  EXPECT_EQ(ui::FirstFocus(casting, none), static_cast<int>(IndexOf(casting, ui::IDOK)));
}

TEST(DialogFocus, HiddenAndDisabledControlsAreSkipped) {
  using ui::TControlClass;
  const ui::TDialogItem items[] = {
      {TControlClass::Static, -1, 0, 0, 10, 8, ui::WS_VISIBLE, "text"},
      {TControlClass::Edit, 10, 0, 0, 10, 8, 0, ""},                                // hidden
      {TControlClass::Edit, 11, 0, 0, 10, 8, ui::WS_VISIBLE | ui::WS_DISABLED, ""},  // disabled
      {TControlClass::Button, 1, 0, 0, 10, 8, ui::WS_VISIBLE, "Ok"},
  };
  const ui::TDialogTemplate dialog{1, 0, 0, 0, 100, 100, "", nullptr, 0, items};
  EXPECT_EQ(ui::FirstFocus(dialog, [](std::size_t) { return true; }), 3);
  const ui::TDialogTemplate nothing{1, 0, 0, 0, 100, 100, "", nullptr, 0, std::span(items, 1)};
  EXPECT_EQ(ui::FirstFocus(nothing, [](std::size_t) { return true; }), -1);
}

std::vector<std::string> Buttons(const ui::TBoxLayout& layout) {
  std::vector<std::string> buttons;
  for (const ui::TBoxButton& button : layout.Buttons)
    buttons.push_back(ui::Win1251ToUtf8(button.Label) + " " + std::to_string(button.Answer));
  return buttons;
}

TEST(BoxLayout, ABoxCopiesAsCaptionTextAndButtonsBetweenDashesInThePlatformsLineEnds) {
  using namespace ui::literals;
  const std::string dashes(27, '-');
  const char* text = "Похвала.\r\nВторая строка."_cp1251;
  EXPECT_EQ(ui::Win1251ToUtf8(ui::BoxAsText(" Выход"_cp1251, text, ui::MB_YESNO | ui::MB_ICONQUESTION, "\n")),
            dashes + "\n Выход\n" + dashes + "\nПохвала.\nВторая строка.\n" + dashes + "\nДа   Нет   \n" + dashes + "\n");
  EXPECT_EQ(ui::Win1251ToUtf8(ui::BoxAsText(" Кабалистика"_cp1251, text, ui::MB_OK, "\r\n")),
            dashes + "\r\n Кабалистика\r\n" + dashes + "\r\nПохвала.\r\nВторая строка.\r\n" + dashes + "\r\nOK   \r\n" +
                dashes + "\r\n");
}

TEST(BoxLayout, AReaderHearsAWordBrokenAtALineEndWhole) {
  using namespace ui::literals;
  const struct {
    const char* Text;
    const char* Heard;
  } cases[] = {
      {"Это муж-\r\nская черта."_cp1251, "Это мужская черта."_cp1251},
      {"имити-\nрует"_cp1251, "имитирует"_cp1251},             // a line end of LF alone
      {"Мать-Землю"_cp1251, "Мать-Землю"_cp1251},               // a hyphen inside a line stays
      {"сила -\r\nвот"_cp1251, "сила -\r\nвот"_cp1251},         // a dash after a space is no break in a word
      {"1970-\r\nй год"_cp1251, "1970-\r\nй год"_cp1251},       // nor one after a digit
      {"слово-\r\n"_cp1251, "слово-\r\n"_cp1251},               // nothing after the break
      {"a-\r\nb c-\nd"_cp1251, "ab cd"_cp1251},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::Win1251ToUtf8(ui::ReaderText(c.Text)), ui::Win1251ToUtf8(c.Heard)) << ui::Win1251ToUtf8(c.Text);
}

// Pieces in UTF-8, "|" where a line may end, one string a paragraph.
std::vector<std::string> Flowed(const char* utf8) {
  std::vector<std::string> out;
  for (const auto& paragraph : ui::FlowingText(ui::Utf8ToWin1251(utf8).value().c_str())) {
    std::string joined;
    for (const auto& piece : paragraph) {
      if (!joined.empty()) joined += '|';
      joined += ui::Win1251ToUtf8(piece);
    }
    out.push_back(joined);
  }
  return out;
}

TEST(BoxLayout, ProseFlowsByWordsAndParagraphsAListOfYearsAfterItsCommas) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Paragraphs;
  } cases[] = {
      // Lines run on; a word broken at a line's end is whole.
      {"Это муж-\r\nская черта,\r\nдобрый знак.", {"Это |мужская |черта, |добрый |знак."}},
      // A line that starts with a space starts a paragraph; the spaces at its edges go.
      {"ответ. \r\n В течении дня", {"ответ.", "В |течении |дня"}},
      // A dash after a space stays a dash between words.
      {"Ваше дело -\r\nпомогать", {"Ваше |дело |- |помогать"}},
      // No space: a line may end after a comma only.
      {"\"Судьбоносные\" годы:\r\n 1978,1985,1990.", {"\"Судьбоносные\" |годы:", "1978,|1985,|1990."}},
      // An empty line parts paragraphs; a run of spaces is one place to end.
      {"а  б\n\nв", {"а  |б", "в"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Flowed(c.Text), c.Paragraphs) << c.Text;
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

TEST(BoxLayout, TheIconAndWhetherAReaderHearsAnAlertFollowTheStyle) {
  const struct {
    unsigned Style;
    ui::TBoxIcon Icon;
    bool Alert;
  } cases[] = {
      {0x0010, ui::TBoxIcon::Hand, true},         {0x0020, ui::TBoxIcon::Question, false},
      {0x0030, ui::TBoxIcon::Exclamation, true},  {0x0040, ui::TBoxIcon::Information, false},
      {0x0000, ui::TBoxIcon::None, false},        {0x0004 | 0x0030, ui::TBoxIcon::Exclamation, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::BoxLayoutFor(c.Style).Icon, c.Icon) << c.Style;
    EXPECT_EQ(ui::BoxLayoutFor(c.Style).IsAlert(), c.Alert) << c.Style;
  }
}

// Sizes of a box at 96 dpi, rounded: margins and gaps of 10, a 32-pixel
// icon, 75 x 23 buttons, 17-pixel scroll bars, a screen leaving 1000 x 700.
ui::TBoxSizes Sized(int textWidth, int textHeight, int icon, int buttons, int caption = 0, int roomWidth = 1000) {
  return {textWidth, textHeight, icon, 75, 23, buttons, caption, 10, 10, 17, roomWidth, 700};
}

TEST(BoxLayout, APlacedBoxKeepsItsTextsLinesBesideTheIconScrollingWhereTheScreenIsTooSmall) {
  struct TCase {
    const char* Name;
    ui::TBoxSizes Sizes;
    ui::TBoxPlaces Places;
  } cases[] = {
      // The text right of the icon (10 + 32 + 10), the button centred under both.
      {"beside the icon", Sized(200, 60, 32, 1),
       {262, 113, true, {10, 10, 32, 32}, {52, 10, 200, 60}, false, false, {{93, 80, 75, 23}}}},
      // One line stands at the icon's middle; two buttons set the width.
      {"shorter than the icon", Sized(100, 16, 32, 2),
       {180, 85, true, {10, 10, 32, 32}, {52, 18, 100, 16}, false, false, {{10, 52, 75, 23}, {95, 52, 75, 23}}}},
      {"no icon", Sized(200, 60, 0, 1),
       {220, 113, false, {}, {10, 10, 200, 60}, false, false, {{72, 80, 75, 23}}}},
      {"a long caption widens it", Sized(200, 60, 32, 1, 400),
       {400, 113, true, {10, 10, 32, 32}, {52, 10, 200, 60}, false, false, {{162, 80, 75, 23}}}},
      {"the caption gives way to the screen", Sized(200, 60, 32, 1, 5000),
       {1000, 113, true, {10, 10, 32, 32}, {52, 10, 200, 60}, false, false, {{462, 80, 75, 23}}}},
      // 700 less the margins and the buttons' row leave 647; the bar widens it.
      {"too tall scrolls down", Sized(200, 1000, 32, 1),
       {279, 700, true, {10, 10, 32, 32}, {52, 10, 217, 647}, false, true, {{102, 667, 75, 23}}}},
      // 1000 less the icon's column and a margin leave 938; the bar heightens it.
      {"too wide scrolls across", Sized(1200, 60, 32, 1),
       {1000, 130, true, {10, 10, 32, 32}, {52, 10, 938, 77}, true, false, {{462, 97, 75, 23}}}},
      // The icon's column would take more than half of 100: the text keeps it.
      {"a narrow screen drops the icon", Sized(200, 60, 32, 1, 0, 100),
       {100, 130, false, {}, {10, 10, 80, 77}, true, false, {{12, 97, 75, 23}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const ui::TBoxPlaces placed = ui::PlaceBox(c.Sizes);
    EXPECT_EQ(placed.Width, c.Places.Width);
    EXPECT_EQ(placed.Height, c.Places.Height);
    EXPECT_EQ(placed.IconShown, c.Places.IconShown);
    EXPECT_EQ(placed.Icon, c.Places.Icon);
    EXPECT_EQ(placed.Text, c.Places.Text);
    EXPECT_EQ(placed.ScrollsAcross, c.Places.ScrollsAcross);
    EXPECT_EQ(placed.ScrollsDown, c.Places.ScrollsDown);
    EXPECT_EQ(placed.Buttons, c.Places.Buttons);
  }
}

TEST(BoxLayout, APlacedBoxFitsItsRoomAndNothingOverlaps) {
  // Every size of text from one line to far more than a screen, either way.
  for (const int icon : {0, 32, 64})
    for (const int width : {1, 120, 700, 3000})
      for (const int height : {16, 300, 5000})
        for (const int buttons : {1, 2}) {
          SCOPED_TRACE(std::to_string(icon) + " " + std::to_string(width) + "x" + std::to_string(height));
          const ui::TBoxPlaces placed = ui::PlaceBox(Sized(width, height, icon, buttons));
          EXPECT_LE(placed.Width, 1000);
          EXPECT_LE(placed.Height, 700);
          // The text whole where it fits, else scrolled the way it does not.
          EXPECT_EQ(placed.ScrollsAcross, placed.Text.Width < width + (placed.ScrollsDown ? 17 : 0));
          EXPECT_EQ(placed.ScrollsDown, placed.Text.Height < height + (placed.ScrollsAcross ? 17 : 0));
          EXPECT_GE(placed.Text.Left, placed.IconShown ? placed.Icon.Left + placed.Icon.Width + 10 : 10);
          EXPECT_LE(placed.Text.Left + placed.Text.Width + 10, placed.Width);
          ASSERT_EQ(placed.Buttons.size(), static_cast<std::size_t>(buttons));
          for (const ui::TPixelRect& button : placed.Buttons) {
            EXPECT_GE(button.Top, placed.Text.Top + placed.Text.Height + 10);
            EXPECT_GE(button.Top, placed.Icon.Top + placed.Icon.Height + 10);
            EXPECT_EQ(button.Top + button.Height + 10, placed.Height);
          }
          // Centred: as much room left of the row as right of it, to a pixel.
          const ui::TPixelRect& last = placed.Buttons.back();
          EXPECT_LE(std::abs(placed.Buttons.front().Left - (placed.Width - last.Left - last.Width)), 1);
        }
}

}  // namespace
