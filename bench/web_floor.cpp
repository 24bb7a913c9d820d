// The web edition's yardstick: a program built with the same compiler, flags,
// runtime and page as Веданор whose main only hands the page the same main
// window (its frame, title, menu bar and the banner with the icon twice) and
// waits. What the page costs to its first picture without the program's own
// start: its tables, its layer and its code to compile.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "resources/ids.h"
#include "ui/web/web_json.h"
#include "ui/web/web_page.h"
#include "ui/win1251.h"
#include "ui/xpm.h"

namespace {

using namespace ui::literals;

#include "resources/icon100.xpm"

// The page takes red, green, blue and alpha; the pixels are made while compiling, as the program's are.
constexpr auto IconRgba = [] {
  const auto argb = ui::XpmPixels<32, 32>(icon100_xpm);
  std::array<std::uint8_t, 32 * 32 * 4> rgba{};
  for (std::size_t i = 0; i < argb.size(); ++i)
    for (std::size_t b = 0; b < 4; ++b) rgba[i * 4 + b] = static_cast<std::uint8_t>(argb[i] >> (b < 3 ? 16 - 8 * b : 24));
  return rgba;
}();

void Popup(ui::web::TJson& json, const char* text, std::initializer_list<std::pair<const char*, int>> items) {
  json.Open('{').Key("text").String(text).Key("items").Open('[');
  for (const auto& [item, id] : items) {
    json.Open('{');
    if (item != nullptr) json.Key("text").String(item).Key("id").Number(id);
    json.Close('}');
  }
  json.Close(']').Close('}');
}

void Text(ui::web::TJson& json, int x, int y, const char* text) {
  json.Open('{').Key("t").String("text").Key("x").Number(x).Key("y").Number(y).Key("s").String(text);
  json.Key("face").String("Courier").Key("h").Number(45).Key("weight").Number(700).Key("italic").Bool(true);
  json.Key("family").Number(16).Key("color").String("#969b00").Key("back").String("#ffffff").Close('}');
}

void Icon(ui::web::TJson& json, int x, int y) {
  json.Open('{').Key("t").String("icon").Key("x").Number(x).Key("y").Number(y).Key("id").Number(res::ProgramIcon);
  json.Close('}');
}

}  // namespace

int main() {
  using namespace res;
  VedanorPageIcon(ProgramIcon, IconRgba.data(), 32, 32);
  ui::web::TJson window;
  window.Open('{').Key("title").String(" Веданор for Windows"_cp1251).Key("w").Number(450).Key("h").Number(250);
  window.Key("sysmenu").Bool(true).Key("minimize").Bool(true).Key("maximize").Bool(false);
  window.Key("icon").Number(ProgramIcon).Key("menu").Open('[');
  Popup(window, "&Выбор"_cp1251, {{"&Гексаграммы"_cp1251, cm_Hexagrams}, {"&Кабалистика"_cp1251, cm_Kabbalah},
                                  {"&Сонник"_cp1251, cm_DreamBook}, {nullptr, 0}, {"&Выход"_cp1251, ui::cm_Exit}});
  Popup(window, "&Помощь"_cp1251, {{"&Справка"_cp1251, cm_Help}, {nullptr, 0}, {"&О программе"_cp1251, cm_About}});
  window.Close(']').Close('}');
  VedanorPageCreateMain(window.Str().c_str());
  ui::web::TJson paint;
  paint.Open('[');
  Text(paint, 130, 45, "Веданор"_cp1251);
  Icon(paint, 3, 3);
  Icon(paint, 407, 3);
  paint.Close(']');
  VedanorPagePaint(paint.Str().c_str());
  // The page's commands go unanswered: the window only has to stay.
  for (;;) VedanorPageNextEvent();
}
