#pragma once
// The calls into the page's script (page.js, the object VedanorPage). Texts
// cross as UTF-8; descriptions as JSON. The waits suspend the program until
// the person answers.

namespace ui::web {

// What the page hands back from a wait.
enum TPageEvent {
  ev_None = 0,      // the wait was ended by the program's end
  ev_Command = 1,   // a menu item: EventId() is its id
  ev_Close = 2,     // the main window's close box
  ev_Press = 3,     // a dialog's push button: EventId()
  ev_Key = 4,       // Enter, Esc: EventId() a TDialogKey
  ev_Edit = 5,      // an edit's text changed: EventId() its index

  ev_CloseBox = 6,  // a dialog's close box
};

}  // namespace ui::web

extern "C" {
int VedanorPageMeasure(const char* fontJson);
void VedanorPageCreateMain(const char* json);
void VedanorPagePaint(const char* json);
void VedanorPageIcon(int id, const unsigned char* rgba, int width, int height);
int VedanorPageNextEvent();
int VedanorPageEventId();
// The dialog's control (its index) that had the focus when the event came, or -1.
int VedanorPageEventFocus();
int VedanorPageMessageBox(const char* json);
void VedanorPageOpenDialog(const char* json);
int VedanorPageDialogEvent();
void VedanorPageCloseDialog();
// A dialog's controls go by their index in the template.
// The caret after the text's first `caret` characters, or where it was when -1.
void VedanorPageSetEdit(int index, const char* utf8, int caret);
// An edit's change in UTF-16 as the page has it: part 0 the text before the
// caret's new place, 1 what a paste puts there (not yet in the field), 2 the
// text after; part 3 is not empty while a paste waits for the program.
int VedanorPageChangeLength(int index, int part);
void VedanorPageGetChange(int index, int part, char16_t* buffer);
// A piece of UTF-16 composed (NFC) into out, at most room units; its length.
int VedanorPageCompose(const char16_t* piece, int units, char16_t* out, int room);
// The length in bytes of what VedanorPageGetEdit gives.
int VedanorPageEditLength(int index);
// The edit's text as UTF-8, composed (NFC), into buffer; its length in bytes.
int VedanorPageGetEdit(int index, char* buffer, int size);
// One character's canonical decomposition (NFD) as UTF-8, into buffer; its length in bytes.
int VedanorPageDecompose(int codePoint, char* buffer, int size);
void VedanorPageSetList(int index, const char* json, int selection);
int VedanorPageGetList(int index);
// Focuses the control, at once or, while the dialog is not yet shown, as it shows.
void VedanorPageFocus(int index);
void VedanorPageEnable(int enable);
// Hands the page VedanorPlaceModal, which it calls to place each box and dialog.
void VedanorPagePlaceBy();
void VedanorPageQuit();
void VedanorPageEnded(int code);

// The page's one call into the program (web_screen.cpp): where a modal
// width x height CSS px goes in a viewport, at (left, top) where it asks a
// place, else centred; kept inside with margin px free all round, from its
// start where it is larger. left << 16 | top: a viewport's numbers fit 16 bits.
int VedanorPlaceModal(int asked, int left, int top, int width, int height, int viewWidth, int viewHeight, int margin);
}
