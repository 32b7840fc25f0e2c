/*
 * Creates the skin record class named by a catalogue's "$type" and looks up a skin's description
 * text.
 */
#include "game/data/WSkinDescObj.h"

#include "game/app/Localize.h"

namespace vexel {
namespace {

// Returns the base pointer for each T, so all instances share one function type and fit in one
// braced list.
template <class T>
std::shared_ptr<WSkinDescObj> MakeIf(std::string_view type) {
  return type == T::kRecordType ? std::make_shared<T>() : nullptr;
}

}  // namespace

std::shared_ptr<WSkinDescObj> WSkinDescObj::CreateRecord(std::string_view type) {
  for (auto make : {MakeIf<WSkinDescObj>, MakeIf<PricelUpgObj>, MakeIf<DuloUpgObj>, MakeIf<LightUpgObj>,
                    MakeIf<AmmoUpgObj>, MakeIf<DecUpgObj>, MakeIf<StatUpgObj>, MakeIf<GlovesSkinDescObj>}) {
    if (auto made = make(type)) return made;
  }
  // An unknown type name gives null, which callers must handle.
  return nullptr;
}

// An id outside the locale's table gives an empty text.
std::string WSkinDescObj::getShopDesc() const {
  if (baseObj) return baseObj->getShopDesc();
  const auto& table = Localize::weaponSkinDesc;
  if (table && id >= 0 && id < static_cast<int>(table->size())) return (*table)[static_cast<size_t>(id)];
  return {};
}

}  // namespace vexel
