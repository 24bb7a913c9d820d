#pragma once
// The dream book's 119 keywords in a sorted collection, and the record the
// dream dialog transfers through. A reading belongs to a keyword by its
// position in that sorted list alone.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/collection.h"
#include "ui/objects.h"

namespace dreambook {

constexpr int KeywordCount = 119;

struct TDreamTransfer {
  ui::TStrCollection* KeywordList;
  std::int16_t SelectedIndex;
};
static_assert(offsetof(TDreamTransfer, SelectedIndex) == sizeof(ui::TStrCollection*));
// The dialog's list box transfers the list box's record: this is that record.
static_assert(offsetof(TDreamTransfer, SelectedIndex) == offsetof(ui::TListBoxData, Selection) &&
              sizeof(TDreamTransfer::SelectedIndex) == sizeof(ui::TListBoxData::Selection) &&
              ui::TListBox::TransferWidth <= sizeof(TDreamTransfer));

// Makes the collection (limit KeywordCount, delta 1), inserts the keywords one by one
// and selects the first. The caller keeps the collection for the whole run.
std::unique_ptr<ui::TStrCollection> InitDreamKeywords(TDreamTransfer& transfer);

}  // namespace dreambook
