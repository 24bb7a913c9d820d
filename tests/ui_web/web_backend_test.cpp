// What the web backend decides itself, without a page: which text names an
// edit, how a description is written for the page, and the icon's pixels.

#include <gtest/gtest.h>

#include <string>

#include "resources/ids.h"
#include "resources/resources.h"
#include "ui/web/web_dialog.h"
#include "ui/web/web_json.h"
#include "ui/web/web_picture.h"
#include "ui/win1251.h"

namespace {

using namespace ui;
using namespace ui::literals;

TEST(WebLabels, EachEditOfTheNumerologyDialogIsNamedByTheTextOnItsLine) {
  UseResources(res::ProgramResources);
  const TDialogTemplate* dialog = FindDialogTemplate(res::dlg_Kabbalah);
  ASSERT_NE(dialog, nullptr);
  const struct {
    int Edit;
    const char* Label;
  } cases[] = {{res::id_Surname, "Ф:"}, {res::id_FirstName, "И:"}, {res::id_BirthYear, "Год:"}};
  for (const auto& c : cases) {
    // LabelFor takes the edit's position in Items, not its id. An id that isn't there leaves edit
    // equal to size(), which the assertion below catches before anything is indexed.
    std::size_t edit = 0;
    while (edit < dialog->Items.size() && dialog->Items[edit].Id != c.Edit) ++edit;
    ASSERT_LT(edit, dialog->Items.size());
    const int label = web::LabelFor(dialog->Items, edit);
    // A result of -1 must stop the test here: cast to std::size_t it would index far outside
    // Items.
    ASSERT_GE(label, 0) << c.Label;
    EXPECT_EQ(Win1251ToUtf8(dialog->Items[static_cast<std::size_t>(label)].Text), c.Label);
  }
}

TEST(WebLabels, ATextOnAnotherLineOrToTheRightNamesNothing) {
  // The edit spans 40 to 90 across and 20 to 32 down. "below" starts at 40 down and "right" at 95
  // across, so neither can name it.
  const TDialogItem items[] = {
      {TControlClass::Edit, 10, 40, 20, 50, 12, 0, ""},
      {TControlClass::Static, -1, 5, 40, 30, 8, 0, "below"},    // another line
      {TControlClass::Static, -1, 95, 22, 30, 8, 0, "right"},   // after the edit
      {TControlClass::Static, -1, 5, 22, 30, 8, 0x07, nullptr},  // a black frame is no text
  };
  EXPECT_EQ(web::LabelFor(items, 0), -1);
  // Both texts stand on the edit's line and to its left. "far" ends at 12 and "near" at 35, so the
  // one closer to the edit's start at 40 wins.
  const TDialogItem nearer[] = {
      {TControlClass::Edit, 10, 40, 20, 50, 12, 0, ""},
      {TControlClass::Static, -1, 2, 22, 10, 8, 0, "far"},
      {TControlClass::Static, -1, 15, 22, 20, 8, 0, "near"},
  };
  EXPECT_EQ(web::LabelFor(nearer, 0), 2);
}

TEST(WebJson, TextsArriveAsUnicodeWithQuotesAndLineBreaksEscaped) {
  web::TJson json;
  json.Open('{').Key("caption").String(" Выход"_cp1251).Key("text").String("a \"b\"\r\nc\\"_cp1251);
  // No commas are passed in: the writer has to place them between keys and between array elements.
  json.Key("n").Open('[').Number(0).Number(-32768).Number(24340).Close(']').Key("on").Bool(true).Close('}');
  EXPECT_EQ(json.Str(),
            "{\"caption\":\" Выход\",\"text\":\"a \\\"b\\\"\\u000d\\u000ac\\\\\",\"n\":[0,-32768,24340],\"on\":true}");
}

TEST(WebPicture, EachPixelGoesToTheCanvasAsRedGreenBlueAlpha) {
  // Each pixel is one number with alpha in the top byte, so 0x80FFFE01 must come out as FF FE 01
  // 80, its colours not scaled by alpha.
  static const std::uint32_t pixels[] = {0xFF102030, 0x00000000, 0x80FFFE01};
  const TIconResource icon{7, 3, 1, pixels};
  const std::vector<std::uint8_t> expected = {0x10, 0x20, 0x30, 0xFF, 0, 0, 0, 0, 0xFF, 0xFE, 0x01, 0x80};
  EXPECT_EQ(web::RgbaBytes(icon), expected);
}

TEST(WebPicture, TheProgramIconIs32By32AndOpaque) {
  UseResources(res::ProgramResources);
  const TIconResource* icon = FindIcon(res::ProgramIcon);
  ASSERT_NE(icon, nullptr);
  const std::vector<std::uint8_t> bytes = web::RgbaBytes(*icon);
  ASSERT_EQ(bytes.size(), 32u * 32u * 4u);
  // Alpha is every fourth byte, starting at 3; i / 4 in the message is the number of the pixel.
  for (std::size_t i = 3; i < bytes.size(); i += 4) ASSERT_EQ(bytes[i], 255) << i / 4;
}

}  // namespace
