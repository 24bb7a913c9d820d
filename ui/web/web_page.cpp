// The bodies stay one call each: the page's script is plain JavaScript in
// page.js, where no optimiser of the wasm build rewrites it.

#include "ui/web/web_page.h"

#include <emscripten.h>

EM_JS(int, VedanorPageMeasure, (const char* fontJson), { return VedanorPage.measure(UTF8ToString(fontJson)); });
EM_JS(void, VedanorPageCreateMain, (const char* json), { VedanorPage.createMain(UTF8ToString(json)); });
EM_JS(void, VedanorPagePaint, (const char* json), { VedanorPage.paint(UTF8ToString(json)); });
EM_JS(void, VedanorPageIcon, (int id, const unsigned char* rgba, int width, int height),
      { VedanorPage.icon(id, HEAPU8.slice(rgba, rgba + width * height * 4), width, height); });
EM_ASYNC_JS(int, NextEventAsync, (), { return await VedanorPage.nextEvent(); });
EM_JS(int, VedanorPageEventId, (), { return VedanorPage.event.id; });
EM_JS(int, VedanorPageEventFocus, (), { return VedanorPage.event.focus; });
EM_ASYNC_JS(int, MessageBoxAsync, (const char* json), { return await VedanorPage.messageBox(UTF8ToString(json)); });
EM_JS(void, VedanorPageOpenDialog, (const char* json), { VedanorPage.openDialog(UTF8ToString(json)); });
EM_ASYNC_JS(int, DialogEventAsync, (), { return await VedanorPage.dialogEvent(); });
EM_JS(void, VedanorPageCloseDialog, (), { VedanorPage.closeDialog(); });
EM_JS(void, VedanorPageSetEdit, (int index, const char* utf8, int caret),
      { VedanorPage.setEdit(index, UTF8ToString(utf8), caret); });
EM_JS(int, VedanorPageChangeLength, (int index, int part), { return VedanorPage.editChange(index, part).length; });
EM_JS(void, VedanorPageGetChange, (int index, int part, char16_t* buffer), {
  var text = VedanorPage.editChange(index, part);
  for (var i = 0; i < text.length; ++i) HEAPU16[(buffer >> 1) + i] = text.charCodeAt(i);
});
EM_JS(int, VedanorPageCompose, (const char16_t* piece, int units, char16_t* out, int room), {
  var text = "";
  for (var i = 0; i < units; ++i) text += String.fromCharCode(HEAPU16[(piece >> 1) + i]);
  text = text.normalize('NFC');
  var length = Math.min(text.length, room);
  for (var j = 0; j < length; ++j) HEAPU16[(out >> 1) + j] = text.charCodeAt(j);
  return length;
});
EM_JS(int, VedanorPageEditLength, (int index), { return lengthBytesUTF8(VedanorPage.getEdit(index)); });
EM_JS(int, VedanorPageGetEdit, (int index, char* buffer, int size),
      { return stringToUTF8(VedanorPage.getEdit(index), buffer, size); });
EM_JS(int, VedanorPageDecompose, (int codePoint, char* buffer, int size),
      { return stringToUTF8(String.fromCodePoint(codePoint).normalize('NFD'), buffer, size); });
EM_JS(void, VedanorPageSetList, (int index, const char* json, int selection),
      { VedanorPage.setList(index, UTF8ToString(json), selection); });
EM_JS(int, VedanorPageGetList, (int index), { return VedanorPage.getList(index); });
EM_JS(void, VedanorPageFocus, (int index), { VedanorPage.focus(index); });
EM_JS(void, VedanorPageEnable, (int enable), { VedanorPage.enable(enable != 0); });
EM_JS(void, VedanorPagePlaceBy, (), { VedanorPage.placeBy(_VedanorPlaceModal); });
EM_JS(void, VedanorPageQuit, (), { VedanorPage.quit(); });
EM_JS(void, VedanorPageEnded, (int code), { VedanorPage.ended(code); });

// The waits are declared elsewhere without the mark that makes them
// asynchronous imports; the mark stays on these.
int VedanorPageNextEvent() { return NextEventAsync(); }
int VedanorPageMessageBox(const char* json) { return MessageBoxAsync(json); }
int VedanorPageDialogEvent() { return DialogEventAsync(); }
