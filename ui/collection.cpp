#include "ui/collection.h"

#include "ui/strings.h"

namespace ui {

TStrCollection::TStrCollection(int limit, int delta) : LimitValue(limit), DeltaValue(delta) {
  Items.reserve(static_cast<unsigned>(limit > 0 ? limit : 0));
}

int TStrCollection::Compare(const char* key1, const char* key2) const { return StrComp(key1, key2); }

bool TStrCollection::Search(const char* key, int& index) const {
  int low = 0;
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = Compare(Items[static_cast<unsigned>(middle)], key);
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (c == 0) {
        found = true;
        if (!Duplicates) low = middle;
      }
    }
  }
  index = low;
  return found;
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
