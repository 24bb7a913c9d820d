#include "ui/web/web_dialog.h"

#include <optional>
#include <vector>

#include "ui/dialog_manager.h"
#include "ui/edit_text.h"
#include "ui/web/web_json.h"
#include "ui/web/web_page.h"
#include "ui/win1251.h"

namespace ui::web {

namespace {

const char* ClassName(const TDialogItem& item) {
  switch (item.Class) {
    case TControlClass::Button: return "button";
    case TControlClass::Edit: return "edit";
    case TControlClass::ListBox: return "list";
    case TControlClass::Static: return (item.Style & SS_TYPEMASK) == SS_BLACKFRAME ? "frame" : "static";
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

}  // namespace

std::string TWebDialog::Describe() const {
  const TBaseUnits units = UnitsOf(Template);
  TJson json;
  json.Open('{').Key("caption").String(Template.Caption != nullptr ? Template.Caption : "");
  json.Key("font");
  FontOf(json, Template);
  Rect(json, DialogUnitsToPixels(Template.X, Template.Y, Template.Cx, Template.Cy, units));
  json.Key("items").Open('[');
  const std::vector<int> names = NamingTexts(Template);
  for (std::size_t i = 0; i < Template.Items.size(); ++i) {
    const TDialogItem& item = Template.Items[i];
    json.Open('{').Key("cls").String(ClassName(item)).Key("id").Number(item.Id);
    Rect(json, DialogUnitsToPixels(item.X, item.Y, item.Cx, item.Cy, units));
    json.Key("text").String(item.Text != nullptr ? item.Text : "").Key("align").String(Alignment(item.Style));
    json.Key("visible").Bool((item.Style & WS_VISIBLE) != 0).Key("tab").Bool((item.Style & WS_TABSTOP) != 0);
    json.Key("border").Bool((item.Style & WS_BORDER) != 0).Key("vscroll").Bool((item.Style & WS_VSCROLL) != 0);
    json.Key("label").Number(names[i]);
    json.Close('}');
  }
  // Asked once the record is in the controls: the dialog opens in a field left empty.
  const int focus = FirstFocus(Template, [this](std::size_t i) {
    const auto* edit = dynamic_cast<const TEdit*>(Dialog.FindControl(Template.Items[i].Id));
    return edit != nullptr && edit->GetText().empty();
  });
  json.Close(']').Key("focus").Number(focus).Close('}');
  return json.Str();
}

void TWebDialog::PageFromControls() {
  for (const auto& control : Dialog.Controls()) {
    if (auto* edit = dynamic_cast<TEdit*>(control.get())) {
      VedanorPageSetEdit(edit->Id, Win1251ToUtf8(edit->GetText()).c_str());
    } else if (auto* list = dynamic_cast<TListBox*>(control.get())) {
      TJson items;
      items.Open('[');
      for (const char* item : list->Items) items.String(item);
      items.Close(']');
      VedanorPageSetList(list->Id, items.Str().c_str(), list->Selection);
    }
  }
}

namespace {

std::string EditText(int id) {
  std::vector<char> buffer(1024);
  const int length = VedanorPageGetEdit(id, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The browser's decomposition of one character (String.normalize), which
// the layer's rule for edits borrows.
std::u32string Decomposed(char32_t c) {
  char buffer[64];
  const int length = VedanorPageDecompose(static_cast<int>(c), buffer, sizeof buffer);
  return Utf8ToCodePoints(std::string_view(buffer, static_cast<std::size_t>(length)));
}

// The page hands the text composed (NFC).
std::string FitToEdit(const std::string& composedUtf8, std::size_t maxChars) {
  return ui::FitToEdit(Utf8ToCodePoints(composedUtf8), maxChars, &Decomposed);
}

}  // namespace

void TWebDialog::FitEdit(int id) {
  auto* edit = dynamic_cast<TEdit*>(Dialog.FindControl(id));
  if (edit == nullptr) return;
  const std::string typed = EditText(id);
  const std::string fitted = Win1251ToUtf8(FitToEdit(typed, edit->MaxChars()));
  if (fitted != typed) VedanorPageSetEdit(id, fitted.c_str());
}

void TWebDialog::ControlsFromPage() {
  for (const auto& control : Dialog.Controls()) {
    if (auto* edit = dynamic_cast<TEdit*>(control.get()))
      edit->SetText(FitToEdit(EditText(edit->Id), edit->MaxChars()));
    else if (auto* list = dynamic_cast<TListBox*>(control.get()))
      list->Selection = VedanorPageGetList(list->Id);
  }
}

int TWebDialog::Press(int id) {
  if (id == IDOK) ControlsFromPage();
  return Dialog.ButtonPressed(id);
}

int TWebDialog::Run() {
  Dialog.SetupWindow();
  VedanorPageOpenDialog(Describe().c_str());
  PageFromControls();
  int code = 0;
  while (code == 0) {
    const int event = VedanorPageDialogEvent();
    switch (event) {
      case ev_Press: code = Press(VedanorPageEventId()); break;
      case ev_Key: {
        const TKeyAction action =
            DialogKeyAction(static_cast<TDialogKey>(VedanorPageEventId()), VedanorPageEventFlag() != 0);
        code = Press(action.PressFocusedButton ? VedanorPageEventFocus() : action.ButtonId);
        break;
      }
      case ev_CloseBox: code = Press(DialogKeyAction(TDialogKey::CloseBox, false).ButtonId); break;
      case ev_Edit: FitEdit(VedanorPageEventId()); break;
      default: code = DialogCodeWithoutButton();  // the program is ending
    }
  }
  VedanorPageCloseDialog();
  return code;
}

}  // namespace ui::web
