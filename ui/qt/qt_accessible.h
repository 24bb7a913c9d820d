#pragma once
// What a screen reader asks of the program's controls, answered by the
// program itself where the toolkit's own answer hangs or says too little:
// the edits' text (Qt 6.4 loops for ever on a word asked for at the end of
// a field), a box's text, which the toolkit gives no text at all, and a
// box's role.

#include <QAccessible>
#include <QString>
#include <vector>

#include "ui/text_items.h"

namespace ui::qt {

// Installs the program's accessible objects; once, whoever calls first.
void InstallAccessibleFactory();

// One item of a text by a boundary type: [Start, End), with its text.
struct TTextItem {
  int Start = -1;
  int End = -1;
  QString Text;
};
using ui::TItemPlace;
// The item at, before or after an offset, for every offset: one past the end
// names the last item (the word the caret stands after), anything outside
// the text gives nothing. A one-line text is its own line and paragraph.
TTextItem TextItem(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TItemPlace place);

// A box's text as it is read aloud: a word broken with a hyphen at a line's
// end is joined again («имити-» and «рует» read «имитирует»). Spoken[i] is
// where the spoken text's character i stands in the shown text.
struct TSpokenText {
  QString Text;
  std::vector<int> Shown;
};
TSpokenText SpokenText(const QString& shown);

}  // namespace ui::qt
