// What the web backend decides itself, without a page: how a description
// is written for the page, what each control is to it, where a modal goes
// in the viewport, and the icon's pixels.

#include <gtest/gtest.h>

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "resources/resources.h"
#include "ui/dialog_run.h"
#include "ui/web/web_dialog.h"
#include "ui/web/web_json.h"
#include "ui/web/web_page.h"
#include "ui/web/web_picture.h"
#include "ui/win1251.h"

namespace {

using namespace ui;
using namespace ui::literals;

TEST(WebJson, TextsArriveAsUnicodeWithQuotesAndLineBreaksEscaped) {
  web::TJson json;
  json.Open('{').Key("caption").String(" Выход"_cp1251).Key("text").String("a \"b\"\r\nc\\"_cp1251);
  // No commas are passed in: the writer has to place them between keys and between array elements.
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
  const std::vector<TControlInfo> infos = DescribeControls(*dialogTemplate, dialog, units);
  for (std::size_t i = 0; i < infos.size(); ++i) native.MakeControl(i, infos[i]);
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

// A page of one edit, in node: the browser's normalization is node's own.
EM_JS(void, StandInEdit, (const char16_t* before, const char16_t* inserted, const char16_t* after, int waiting), {
  function text(at) {
    var out = "";
    for (var i = at >> 1; HEAPU16[i] !== 0; ++i) out += String.fromCharCode(HEAPU16[i]);
    return out;
  }
  globalThis.VedanorPage = {
    change: [text(before), text(inserted), text(after)],
    waiting: waiting !== 0,
    value: null,
    caret: -2,
    editChange: function (index, part) { return part === 3 ? (this.waiting ? "waiting" : "") : this.change[part]; },
    setEdit: function (index, value, caret) { this.value = value; this.caret = caret; this.waiting = false; },
  };
});
EM_JS(int, StandInCaret, (), { return VedanorPage.caret; });
EM_JS(int, StandInValue, (char* buffer, int size),
      { return VedanorPage.value === null ? -1 : stringToUTF8(VedanorPage.value, buffer, size); });

std::u16string Repeated(std::u16string_view text, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i) out.append(text);
  return out;
}

// The surname's field of the numerology dialog, told of a change.
std::size_t surnameLimit = 0;
std::pair<std::string, int> Fitted(const std::u16string& before, const std::u16string& inserted,
                                   const std::u16string& after, bool waiting) {
  UseResources(res::ProgramResources);
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(res::dlg_Kabbalah);
  TDialog dialog(nullptr, res::dlg_Kabbalah);
  new TEdit(&dialog, res::id_Surname, 21);  // the record's 20 characters and the end
  const std::vector<TControlInfo> infos = DescribeControls(*dialogTemplate, dialog, {6, 13});
  web::TWebDialog native;
  std::size_t surname = 0;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    native.MakeControl(i, infos[i]);
    if (infos[i].Id == res::id_Surname) surname = i;
  }
  surnameLimit = infos[surname].MaxChars;
  StandInEdit(before.c_str(), inserted.c_str(), after.c_str(), waiting ? 1 : 0);
  native.FitEdit(surname);
  char value[256] = {};
  const int length = StandInValue(value, sizeof value);
  return {length < 0 ? std::string("(left)") : std::string(value, static_cast<std::size_t>(length)), StandInCaret()};
}

// Whatever the page hands over, a paste waiting in its beforeinput or a field
// already changed, the field gets what the layer keeps and the caret its place.
TEST(WebDialog, AnEditKeepsWhatTheLayerKeepsOfHostileText) {
  struct TCase {
    const char* Name;
    std::u16string Before, Inserted, After;
    bool Waiting;
    std::string Kept;
    int Caret;
  };
  const TCase cases[] = {
      {"a paste of CJK, half an emoji and a control", u"", u"Ив中\xD83D\u0001ан", u"", true, "Иван", 4},
      {"the same already in the field", u"Ив中\xD83D\u0001ан", u"", u"", false, "Иван", 4},
      {"lone surrogates, DEL, C1 and a tab", u"\xDC00И\x7Fв\x85", u"", u"а\tн\xD800", false, "Иван", 2},
      {"letters without a byte keep their base", u"Jos\u00e9 ", u"\u674e\u00df", u"", true, "Jose ", 5},
      {"a decomposed ё and a run of marks", u"Пе", u"\u0308тр\u0301\u0301\u0301\u0308", u"", true, "Пётр", 4},
      {"300 emoji and a name", u"", Repeated(u"😀", 300) + u"Иванов", u"", true, "Иванов", 6},
      {"a paste between two parts", u"Пётр ", u"Ив😀ан", u"ов", true, "Пётр Иванов", 9},
      {"a megabyte of emoji before a name", u"", Repeated(u"😀", 256 * 1024) + u"Иван", u"", true, "Иван", 4},
      {"a field already right is left alone", u"Иван", u"", u"", false, "(left)", -2},
      {"a clean paste still goes in", u"Ив", u"ан", u"", true, "Иван", 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto [kept, caret] = Fitted(c.Before, c.Inserted, c.After, c.Waiting);
    EXPECT_EQ(kept, c.Kept);
    EXPECT_EQ(caret, c.Caret);
  }
  // A megabyte after a name: the field full to its limit, whatever the limit.
  const auto [kept, caret] = Fitted(u"", u"Иванов" + Repeated(u"x", 512 * 1024), u"", true);
  EXPECT_EQ(kept, "Иванов" + std::string(surnameLimit - 6, 'x'));
  EXPECT_EQ(caret, static_cast<int>(surnameLimit));
}

// Not a test of speed: the figure of a megabyte's paste under node, for the notes.
TEST(WebDialog, AMegabytePasteFigure) {
  for (const std::u16string& paste : {u"Иванов" + Repeated(u"x", 512 * 1024), Repeated(u"😀", 256 * 1024)}) {
    const auto start = std::chrono::steady_clock::now();
    const auto [kept, caret] = Fitted(u"", paste, u"", true);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::printf("1 MB paste under node (%s): %.1f ms, %d characters kept\n", paste[0] == u'И' ? "a name and x" : "emoji",
                spent.count(), caret);
    EXPECT_GE(caret, 0);
  }
}

// The page's call for a modal's place, as page.js makes it and reads the
// answer: what the page measured in, the layer's place out.
TEST(WebScreen, AModalGoesWhereTheLayerPutsItInTheViewport) {
  struct TCase {
    const char* Name;
    bool Asked;
    int Left, Top, Width, Height, ViewWidth, ViewHeight;
    int X, Y;
  };
  const TCase cases[] = {
      {"at its place in the client area", true, 451, 356, 200, 100, 1280, 800, 451, 356},
      {"with no place: centred", false, 0, 0, 200, 100, 1280, 800, 540, 350},
      {"a viewport too narrow: kept 4 px in", true, 46, 56, 192, 96, 200, 640, 4, 56},
      {"past the bottom: pulled up", true, 451, 386, 200, 100, 1280, 400, 451, 296},
      {"left of the viewport: pulled in", true, -40, 20, 200, 100, 1280, 800, 4, 20},
      {"wider than the viewport: at its left", false, 0, 0, 400, 100, 320, 640, 4, 270},
      {"taller than the viewport: from its top", true, 29, 225, 300, 900, 320, 640, 16, 4},
  };
  for (const TCase& c : cases) {
    const int place = VedanorPlaceModal(c.Asked ? 1 : 0, c.Left, c.Top, c.Width, c.Height, c.ViewWidth, c.ViewHeight, 4);
    EXPECT_EQ(place >> 16, c.X) << c.Name;
    EXPECT_EQ(static_cast<std::int16_t>(place & 0xFFFF), c.Y) << c.Name;
  }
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
