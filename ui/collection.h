#pragma once
// A sorted collection of texts it refers to but does not own: ordered by
// Compare (StrComp), and with Duplicates false an equal text is not added again.

#include <vector>

namespace ui {

class TStrCollection {
 public:
  TStrCollection(int limit, int delta);
  virtual ~TStrCollection() = default;

  virtual int Compare(const char* key1, const char* key2) const;
  // Places the item at its sorted position.
  virtual void Insert(const char* item);
  // True when an equal item is present; index is where it is or would go.
  bool Search(const char* key, int& index) const;

  int Count() const { return static_cast<int>(Items.size()); }
  const char* At(int index) const { return Items.at(static_cast<unsigned>(index)); }
  int Limit() const { return LimitValue; }
  int Delta() const { return DeltaValue; }

  bool Duplicates = false;

 private:
  std::vector<const char*> Items;
  int LimitValue;
  int DeltaValue;
};

}  // namespace ui
