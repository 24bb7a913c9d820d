#include "ui/web/web_dialog.h"

#include "ui/edit_text.h"
#include "ui/web/web_page.h"
#include "ui/win1251.h"
#include "ui/windows.h"

namespace ui::web {

namespace {

const char* ClassName(const TControlInfo& info) {
  switch (info.Class) {
    case TControlClass::Button: return "button";
    case TControlClass::Edit: return "edit";
    case TControlClass::ListBox: return "list";
    case TControlClass::Static: return info.Frame ? "frame" : "static";
  }
  return "static";
}

const char* Alignment(std::uint32_t style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return "center";
    case SS_RIGHT: return "right";
    default: return "left";
  }
}

void FontOf(TJson& json, const TDialogTemplate& dialogTemplate) {
  json.Open('{');
  if ((dialogTemplate.Style & DS_SETFONT) != 0 && dialogTemplate.FontName != nullptr)
    json.Key("face").String(dialogTemplate.FontName).Key("pt").Number(dialogTemplate.FontPointSize);
  json.Close('}');
}

TBaseUnits UnitsOf(const TDialogTemplate& dialogTemplate) {
  TJson font;
  FontOf(font, dialogTemplate);
  // The page measures the 52 letters and the height in one call.
  const int measured = VedanorPageMeasure(font.Str().c_str());
  return BaseUnitsFromMetrics(measured >> 12, measured & 0xFFF);
}

void Rect(TJson& json, const TPixelRect& rect) {
  json.Key("x").Number(rect.Left).Key("y").Number(rect.Top).Key("w").Number(rect.Width).Key("h").Number(rect.Height);
}

// The edit's text as the page holds it, composed (NFC), however long a paste made it.
std::string PageText(std::size_t index) {
  const int at = static_cast<int>(index);
  std::string text(static_cast<std::size_t>(VedanorPageEditLength(at)) + 1, '\0');
  text.resize(static_cast<std::size_t>(VedanorPageGetEdit(at, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The browser's decomposition of one character (String.normalize), which
// the layer's rule for edits borrows.
std::u32string Decomposed(char32_t c) {
  char buffer[64];
  const int length = VedanorPageDecompose(static_cast<int>(c), buffer, sizeof buffer);
  return Utf8ToCodePoints(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::u32string Composed(std::u16string_view piece) {
  // Composing never makes a text more than three times as long.
  std::u16string out(piece.size() * 3 + 4, u'\0');
  out.resize(static_cast<std::size_t>(
      VedanorPageCompose(piece.data(), static_cast<int>(piece.size()), out.data(), static_cast<int>(out.size()))));
  return Utf16ToCodePoints(out);
}

std::u16string ChangePart(std::size_t index, int part) {
  std::u16string text(static_cast<std::size_t>(VedanorPageChangeLength(static_cast<int>(index), part)), u'\0');
  if (!text.empty()) VedanorPageGetChange(static_cast<int>(index), part, text.data());
  return text;
}

std::string Fitted(const std::string& composedUtf8, std::size_t maxChars) {
  return FitToEdit(Utf8ToCodePoints(composedUtf8), maxChars, &Decomposed);
}

}  // namespace

void TWebDialog::Describe(const TDialogTemplate& dialogTemplate, TBaseUnits units) {
  Json.Open('{').Key("caption").String(dialogTemplate.Caption != nullptr ? dialogTemplate.Caption : "");
  Json.Key("font");
  FontOf(Json, dialogTemplate);
  Rect(Json, DialogUnitsToPixels(dialogTemplate.X, dialogTemplate.Y, dialogTemplate.Cx, dialogTemplate.Cy, units));
  Json.Key("items").Open('[');
}

void TWebDialog::MakeControl(std::size_t index, const TControlInfo& info) {
  Json.Open('{').Key("cls").String(ClassName(info)).Key("id").Number(info.Id);
  Rect(Json, info.Rect);
  Json.Key("text").String(info.Text).Key("align").String(Alignment(info.Style));
  Json.Key("visible").Bool(info.Visible).Key("tab").Bool(info.TabStop);
  Json.Key("border").Bool((info.Style & WS_BORDER) != 0).Key("vscroll").Bool((info.Style & WS_VSCROLL) != 0);
  Json.Key("label").Number(info.NamedBy).Close('}');
  if (MaxChars.size() <= index) MaxChars.resize(index + 1);
  MaxChars[index] = info.MaxChars;
}

void TWebDialog::ControlsMade() { VedanorPageOpenDialog(Description().c_str()); }

void TWebDialog::SetEditText(std::size_t index, std::string_view win1251) {
  VedanorPageSetEdit(static_cast<int>(index), Win1251ToUtf8(win1251).c_str(), -1);
}

std::string TWebDialog::EditText(std::size_t index, std::size_t maxChars) { return Fitted(PageText(index), maxChars); }

void TWebDialog::SetListItems(std::size_t index, std::span<const char* const> items, int selection) {
  TJson texts;
  texts.Open('[');
  for (const char* item : items) texts.String(item);
  texts.Close(']');
  VedanorPageSetList(static_cast<int>(index), texts.Str().c_str(), selection);
}

int TWebDialog::ListSelection(std::size_t index) { return VedanorPageGetList(static_cast<int>(index)); }

void TWebDialog::Focus(std::size_t index) { VedanorPageFocus(static_cast<int>(index)); }

int TWebDialog::FocusedControl() { return VedanorPageEventFocus(); }

// A paste arrives from the page's beforeinput as it came, before the field
// holds it; any other change (a key, an input method, a drop the page could
// not stop) after the field has it. Either way only as much is read as can
// be kept, and the caret goes where the layer says.
void TWebDialog::FitEdit(std::size_t index) {
  if (index >= MaxChars.size()) return;
  const std::u16string before = ChangePart(index, 0), inserted = ChangePart(index, 1), after = ChangePart(index, 2);
  const bool waiting = VedanorPageChangeLength(static_cast<int>(index), 3) > 0;
  const TFittedEdit fitted = FitEditChange({before, inserted, after}, MaxChars[index], &Composed, &Decomposed);
  std::u16string kept;
  for (const char c : fitted.Text) kept += static_cast<char16_t>(detail::DecodeWin1251(static_cast<unsigned char>(c)));
  if (!waiting && kept.size() == before.size() + after.size() && kept.compare(0, before.size(), before) == 0 &&
      kept.compare(before.size(), after.size(), after) == 0)
    return;
  VedanorPageSetEdit(static_cast<int>(index), Win1251ToUtf8(fitted.Text).c_str(), static_cast<int>(fitted.Caret));
}

int TWebDialog::Wait(TDialogRun& run) {
  const TBaseUnits units = UnitsOf(run.DialogTemplate());
  Describe(run.DialogTemplate(), units);
  run.Open(*this, units);
  while (!Ended) {
    switch (VedanorPageDialogEvent()) {
      case ev_Press: run.Press(VedanorPageEventId()); break;
      case ev_Key: run.Key(static_cast<TDialogKey>(VedanorPageEventId())); break;
      case ev_CloseBox: run.Key(TDialogKey::CloseBox); break;
      case ev_Edit: FitEdit(static_cast<std::size_t>(VedanorPageEventId())); break;
      default:  // the program is ending: no button was pressed
        VedanorPageCloseDialog();
        return 0;
    }
  }
  return Code;
}

void TWebDialog::End(int code) {
  Ended = true;
  Code = code;
  VedanorPageCloseDialog();
}

}  // namespace ui::web
