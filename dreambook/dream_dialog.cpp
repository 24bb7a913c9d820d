#include "dreambook/dream_dialog.h"

#include "dreambook/readings.h"
#include "resources/ids.h"
#include "ui/win1251.h"

namespace dreambook {

using namespace ui;

TDreamDialog::TDreamDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId) {
  // The list box registers itself with the dialog, which owns and frees it.
  new TListBox(this, res::id_Keywords);
}

void CMDreamBook(TWindow& window, TDreamTransfer& transfer) {
  auto* dialog = new TDreamDialog(&window, res::dlg_DreamBook);
  dialog->TransferBuffer = &transfer;
  if (Application->ExecDialog(dialog) != IDOK) return;
  InvalidateRect(&window, nullptr, true);
  // OK with nothing selected has no reading to show.
  if (const char* reading = DreamReading(transfer.SelectedIndex))
    MessageBox(&window, reading, " Сонник"_cp1251, MB_OK | MB_ICONINFORMATION);
}

}  // namespace dreambook
