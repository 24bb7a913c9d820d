#include "ui/resources.h"

namespace ui {
namespace {

// The program's table; empty until it hands one over.
TResourceTable Table;

template <typename T>
const T* FindById(std::span<const T> resources, int id) {
  for (const T& resource : resources)
    if (resource.Id == id) return &resource;
  return nullptr;
}

}  // namespace

void UseResources(const TResourceTable& table) { Table = table; }

const TDialogTemplate* FindDialogTemplate(int id) { return FindById(Table.Dialogs, id); }
const TMenuResource* FindMenu(int id) { return FindById(Table.Menus, id); }
const TIconResource* FindIcon(int id) { return FindById(Table.Icons, id); }

}  // namespace ui
