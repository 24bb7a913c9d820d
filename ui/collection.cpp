#include "ui/collection.h"

#include <algorithm>

#include "ui/strings.h"

namespace ui {

TStrCollection::TStrCollection(int limit, int delta) : LimitValue(limit), DeltaValue(delta) {
  Items.reserve(static_cast<unsigned>(limit > 0 ? limit : 0));
}

int TStrCollection::Compare(const char* key1, const char* key2) const { return StrComp(key1, key2); }

bool TStrCollection::Search(const char* key, int& index) const {
  // The first item not ordered before the key: where an equal one stands or the key would go.
  const auto at = std::lower_bound(Items.begin(), Items.end(), key,
                                   [this](const char* item, const char* k) { return Compare(item, k) < 0; });
  index = static_cast<int>(at - Items.begin());
  return at != Items.end() && Compare(*at, key) == 0;
}

void TStrCollection::Insert(const char* item) {
  int index = 0;
  if (Search(item, index) && !Duplicates) return;
  // Grow by the collection's own step, as the platform did, not by doubling.
  if (Count() == LimitValue && DeltaValue > 0) {
    LimitValue += DeltaValue;
    Items.reserve(static_cast<unsigned>(LimitValue));
  }
  Items.insert(Items.begin() + index, item);
}

}  // namespace ui
