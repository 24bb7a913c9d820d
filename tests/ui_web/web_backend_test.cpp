// What the web backend decides itself, without a page: how a description
// is written for the page, what each control is to it, and the icon's pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/ids.h"
#include "resources/resources.h"
#include "ui/dialog_run.h"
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

// Each item of a dialog's description, between one "cls" and the next.
std::vector<std::string> DescribedItems(int resourceId) {
  UseResources(res::ProgramResources);
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(resourceId);
  if (dialogTemplate == nullptr) return {};
  TDialog dialog(nullptr, resourceId);
  const TBaseUnits units{6, 13};
  web::TWebDialog native;
  native.Describe(*dialogTemplate, units);
  const std::vector<TControlSpec> specs = ControlSpecs(*dialogTemplate, dialog, units);
  for (std::size_t i = 0; i < specs.size(); ++i) native.MakeControl(i, specs[i]);
  const std::string description = native.Description();
  std::vector<std::string> items;
  for (std::size_t at = description.find("{\"cls\""); at != std::string::npos;) {
    const std::size_t next = description.find("{\"cls\"", at + 1);
    items.push_back(description.substr(at, next - at));
    at = next;
  }
  return items;
}

// The page builds each control from what the layer made of it: the list
// takes a Tab stop its template lacks, a black frame is no text, and a
// field is named by the text the layer chose.
TEST(WebDialog, EachControlIsDescribedAsTheLayerMadeIt) {
  struct TCase {
    int Dialog;
    std::size_t Item;
    std::vector<std::string> Has;
  };
  const TCase cases[] = {
      {res::dlg_DreamBook, 0, {"\"cls\":\"list\"", "\"tab\":true", "\"vscroll\":true", "\"border\":true", "\"label\":1"}},
      {res::dlg_DreamBook, 1, {"\"cls\":\"static\"", "\"text\":\"Что приснилось:\"", "\"align\":\"center\"", "\"label\":-1"}},
      {res::dlg_DreamBook, 3, {"\"cls\":\"button\"", "\"text\":\"Отмена\"", "\"tab\":true"}},
      {res::dlg_Kabbalah, 1, {"\"cls\":\"edit\"", "\"label\":3", "\"border\":true", "\"tab\":true"}},
      {res::dlg_Kabbalah, 5, {"\"cls\":\"edit\"", "\"label\":4"}},
      {res::dlg_About, 1, {"\"cls\":\"frame\"", "\"tab\":false", "\"visible\":true"}},
  };
  for (const TCase& c : cases) {
    const std::vector<std::string> items = DescribedItems(c.Dialog);
    ASSERT_LT(c.Item, items.size()) << c.Dialog;
    for (const std::string& has : c.Has)
      EXPECT_NE(items[c.Item].find(has), std::string::npos) << c.Dialog << " item " << c.Item << ": " << has << " in " << items[c.Item];
  }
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
