#include "ui/web/web_screen.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <emscripten.h>

#include "ui/box_layout.h"
#include "ui/dialog_manager.h"
#include "ui/dialog_run.h"
#include "ui/placement.h"
#include "ui/resources.h"
#include "ui/web/web_dialog.h"
#include "ui/web/web_json.h"
#include "ui/web/web_page.h"
#include "ui/web/web_picture.h"
#include "ui/win1251.h"

namespace ui::web {

namespace {

const char* IconName(TBoxIcon icon) {
  switch (icon) {
    case TBoxIcon::Hand: return "hand";
    case TBoxIcon::Question: return "question";
    case TBoxIcon::Exclamation: return "exclamation";
    case TBoxIcon::Information: return "information";
    case TBoxIcon::None: break;
  }
  return "none";
}

std::string Hex(COLORREF color) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string text = "#";
  for (const int shift : {0, 8, 16}) {
    text += Digits[(color >> (shift + 4)) & 0xF];
    text += Digits[(color >> shift) & 0xF];
  }
  return text;
}

// Records a paint as a list the page draws, and draws again by itself when
// the window is scaled, without asking the program to paint.
class TWebDC : public TDeviceContext {
 public:
  TWebDC() { Json.Open('['); }
  void DrawText(int x, int y, std::string_view text, const LOGFONT& font, COLORREF textColor,
                COLORREF backColor) override {
    Json.Open('{').Key("t").String("text").Key("x").Number(x).Key("y").Number(y).Key("s").String(text);
    Json.Key("face").String(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
    Json.Key("h").Number(font.lfHeight).Key("weight").Number(font.lfWeight).Key("italic").Bool(font.lfItalic != 0);
    Json.Key("family").Number(font.lfPitchAndFamily & 0xF0);
    Json.Key("color").String(Hex(textColor)).Key("back").String(Hex(backColor)).Close('}');
  }
  void DrawIcon(int x, int y, const TIconResource& icon) override {
    SendIcon(icon);
    Json.Open('{').Key("t").String("icon").Key("x").Number(x).Key("y").Number(y).Key("id").Number(icon.Id).Close('}');
  }
  std::string Finish() {
    Json.Close(']');
    return Json.Str();
  }

  // The page keeps each picture once.
  static void SendIcon(const TIconResource& icon) {
    static std::set<int> sent;
    if (!sent.insert(icon.Id).second) return;
    const std::vector<std::uint8_t> rgba = RgbaBytes(icon);
    if (!rgba.empty()) VedanorPageIcon(icon.Id, rgba.data(), icon.Width, icon.Height);
  }

 private:
  TJson Json;
};

}  // namespace

int TWebScreen::ShowMessageBox(TWindow* owner, const char* text, const char* caption, unsigned style) {
  return ShowDescribedBox(owner, text, caption, style, nullptr);
}

int TWebScreen::ShowDescribedBox(TWindow*, const char* text, const char* caption, unsigned style,
                                 const char* description) {
  if (Quitting) return 0;
  const TBoxLayout layout = BoxLayoutFor(style);
  TJson json;
  json.Open('{').Key("caption").String(caption != nullptr ? caption : "");
  json.Key("text").String(text != nullptr ? text : "").Key("icon").String(IconName(layout.Icon));
  json.Key("alert").Bool(layout.IsAlert());
  json.Key("buttons").Open('[');
  for (const TBoxButton& button : layout.Buttons)
    json.Open('{').Key("label").String(button.Label).Key("answer").Number(button.Answer).Close('}');
  json.Close(']').Key("def").Number(layout.DefaultAnswer).Key("esc").Number(layout.EscapeAnswer);
  json.Key("copy").String(BoxAsText(caption, text, style, "\n"));
  // What a screen reader hears: the words for a picture, else the text with its broken words whole.
  json.Key("reader").String(description != nullptr ? std::string(description) : ReaderText(text));
  // Where the screen is too narrow for its lines a box's prose flows by the
  // layer's rule; a picture never does.
  if (description == nullptr) {
    json.Key("flow").Open('[');
    for (const std::vector<std::string>& paragraph : FlowingText(text)) {
      json.Open('[');
      for (const std::string& piece : paragraph) json.String(piece);
      json.Close(']');
    }
    json.Close(']');
  }
  json.Close('}');
  const int answer = VedanorPageMessageBox(json.Str().c_str());
  return answer != 0 ? answer : layout.AnswerWithoutButton;
}

int TWebScreen::RunDialog(TDialog& dialog) {
  const TDialogTemplate* dialogTemplate = FindDialogTemplate(dialog.ResourceId);
  if (dialogTemplate == nullptr) return em_InvalidWindow;
  if (Quitting) return DialogCodeWithoutButton();
  TWebDialog native;
  TDialogRun run(dialog, *dialogTemplate);
  return run.Run(native);
}

void TWebScreen::Invalidate(TWindow& window, bool) {
  if (&window == MainWindow) PaintMain();
}

void TWebScreen::PaintMain() {
  TWebDC dc;
  PAINTSTRUCT paintInfo{&dc, true, {0, 0, MainWindow->Attr.W, MainWindow->Attr.H}};
  MainWindow->Paint(&dc, paintInfo);
  VedanorPagePaint(dc.Finish().c_str());
}

bool TWebScreen::CreateMainWindow(TWindow& window) {
  WNDCLASS windowClass{};
  window.GetWindowClass(windowClass);
  MainWindow = &window;
  TJson json;
  json.Open('{').Key("title").String(window.Attr.Title);
  json.Key("w").Number(window.Attr.W == CW_USEDEFAULT ? 640 : window.Attr.W);
  json.Key("h").Number(window.Attr.W == CW_USEDEFAULT ? 480 : window.Attr.H);
  json.Key("sysmenu").Bool((window.Attr.Style & WS_SYSMENU) != 0);
  json.Key("minimize").Bool((window.Attr.Style & WS_MINIMIZEBOX) != 0);
  json.Key("maximize").Bool((window.Attr.Style & WS_MAXIMIZEBOX) != 0);
  json.Key("icon").Number(windowClass.hIcon);
  json.Key("menu").Open('[');
  if (const TMenuResource* menu = window.Attr.Menu != 0 ? FindMenu(window.Attr.Menu) : nullptr)
    for (const TMenuPopup& popup : menu->Popups) {
      json.Open('{').Key("text").String(popup.Text).Key("items").Open('[');
      for (const TMenuItem& item : popup.Items) {
        json.Open('{');
        if (item.Text != nullptr) json.Key("text").String(item.Text).Key("id").Number(item.Id);
        json.Close('}');
      }
      json.Close(']').Close('}');
    }
  json.Close(']').Close('}');
  if (const TIconResource* icon = FindIcon(windowClass.hIcon)) TWebDC::SendIcon(*icon);
  VedanorPagePlaceBy();
  VedanorPageCreateMain(json.Str().c_str());
  PaintMain();
  return true;
}

int TWebScreen::RunMessageLoop() {
  while (!Quitting) {
    const int event = VedanorPageNextEvent();
    if (Quitting || MainWindow == nullptr) break;
    if (event == ev_Command)
      MainWindow->Command(VedanorPageEventId());
    else if (event == ev_Close)
      MainWindow->CloseWindow();
  }
  VedanorPageEnded(ExitCode);
  return ExitCode;
}

void TWebScreen::DestroyWindow(TWindow& window) {
  if (&window == MainWindow) MainWindow = nullptr;
}

void TWebScreen::PostQuit(int exitCode) {
  if (!Quitting) ExitCode = exitCode;
  Quitting = true;
  // Every wait of the page ends: the boxes and the dialog go without an answer.
  VedanorPageQuit();
}

void TWebScreen::EnableWindow(TWindow& window, bool enable) {
  if (&window == MainWindow) VedanorPageEnable(enable ? 1 : 0);
}

void TWebScreen::EndProgram(int code) {
  VedanorPageEnded(code);
  emscripten_force_exit(code);
}

}  // namespace ui::web

// Called by the page while the program waits under a modal too: it only
// computes, and never waits itself.
extern "C" EMSCRIPTEN_KEEPALIVE int VedanorPlaceModal(int asked, int left, int top, int width, int height,
                                                      int viewWidth, int viewHeight, int margin) {
  const ui::TPixelRect view{0, 0, viewWidth, viewHeight};
  const ui::TPixelRect frame = asked != 0 ? ui::TPixelRect{left, top, width, height} : ui::CentredOn(width, height, view);
  const ui::TPixelRect kept = ui::KeepInside(frame, view, margin);
  return static_cast<int>((static_cast<unsigned>(kept.Left) << 16) | (static_cast<unsigned>(kept.Top) & 0xFFFFu));
}
