#pragma once
// The dream book's 119 keywords in a sorted collection, and the record the
// dream dialog transfers through. A reading belongs to a keyword by its
// position in that sorted list alone.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ui/collection.h"

namespace dreambook {

constexpr int KeywordCount = 119;

struct TDreamTransfer {
  ui::TStrCollection* KeywordList;
  std::int16_t SelectedIndex;
};
static_assert(offsetof(TDreamTransfer, SelectedIndex) == sizeof(ui::TStrCollection*));

// Makes the collection (limit 119, delta 1), inserts the keywords one by one
// and selects the first. The caller keeps the collection for the whole run.
std::unique_ptr<ui::TStrCollection> InitDreamKeywords(TDreamTransfer& transfer);

}  // namespace dreambook
