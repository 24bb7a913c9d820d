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

TEST(WebJson, TextsArriveAsUnicodeWithQuotesAndLineBreaksEscaped) {
  web::TJson json;
  json.Open('{').Key("caption").String(" Выход"_cp1251).Key("text").String("a \"b\"\r\nc\\"_cp1251);
  json.Key("n").Open('[').Number(0).Number(-32768).Number(24340).Close(']').Key("on").Bool(true).Close('}');
  EXPECT_EQ(json.Str(),
            "{\"caption\":\" Выход\",\"text\":\"a \\\"b\\\"\\u000d\\u000ac\\\\\",\"n\":[0,-32768,24340],\"on\":true}");
}

TEST(WebPicture, EachPixelGoesToTheCanvasAsRedGreenBlueAlpha) {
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
  for (std::size_t i = 3; i < bytes.size(); i += 4) ASSERT_EQ(bytes[i], 255) << i / 4;
}

}  // namespace
