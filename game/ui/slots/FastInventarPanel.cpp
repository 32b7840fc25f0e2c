/*
 * Shows a set of quick items and weapons as a row of slots, lets an editable panel rearrange the
 * profile's set, and lets battle bars pick from it. Update calls Invalidate, which copies the set
 * into the slots, so changes made elsewhere appear without a message. For editing, _SelectSlot
 * holds an item and the next onSlotClick places and saves it. For battle, BindTaps sends taps
 * through TakeSlot and FastSlotOf, which must map a slot to the same entry the redraw put there.
 */
#include "game/ui/slots/FastInventarPanel.h"

#include <charconv>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// Null outside a battle or before the battle has a player, so callers check it.
PlayerScript* LocalPlayer() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? bcs->ps.get() : nullptr;
}

std::span<const FastInventar> ProfileSet() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return {};
  return gps->fastInventar();
}

// The player's own set comes first in a battle; the profile's set is the fallback, and is empty
// without a profile.
std::span<const FastInventar> BattleOrProfileSet() {
  if (PlayerScript* ps = LocalPlayer()) return ps->fastInventar();
  return ProfileSet();
}

}  // namespace

engine::SceneObject& FastInventarPanel::Root(engine::SceneObject& parent, std::string name) {
  return engine::ui::Tools::AddChild(parent, std::move(name));
}

void FastInventarPanel::AddSlots(int count) {
  for (int i = 0; i < count; ++i)
    slots.emplace_back(&SlotItem::Build(gameObject(), std::to_string(i), 100.0f * static_cast<float>(i), 0));
}

std::span<const FastInventar> FastInventarPanel::fastInventar() { return ProfileSet(); }

void FastInventarPanel::Start() {
  currentItem = FastInventar::NONE;
  Invalidate();
  NameSlots();
}

void FastInventarPanel::OnEnable() {
  if (arrows) arrows->SetActive(false);
}

void FastInventarPanel::Update() { Invalidate(); }

void FastInventarPanel::NameSlots() {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) continue;
    const int index = static_cast<int>(i);
    // The index is captured by value, since the loop variable is gone when the click arrives.
    // Labels count from 1 and include the offset: index 0 with offset 5 reads 6.
    if (editable) slots[i]->onClick = [this, index] { onSlotClick(index); };
    if (slots[i]->id) slots[i]->id->set_text(std::to_string(index + 1 + slotOffset));
  }
}

void FastInventarPanel::Invalidate() {
  const auto shown = fastInventar();
  for (size_t i = 0; i < slots.size(); ++i) {
    // With offset 5, slot 2 shows entry 7. A slot beyond the end of the set is cleared, so no old
    // item stays in it.
    const size_t at = static_cast<size_t>(slotOffset) + i;
    if (slots[i]) slots[i]->set_invItem(at < shown.size() ? shown[at] : FastInventar::NONE);
  }
}

void FastInventarPanel::_SelectSlot(FastInventar fi) {
  if (arrows) {
    arrows->SetActive(true);
    if (auto* anim = arrows->GetComponent<engine::Animation>()) anim->Play();
  }
  // The held item decides what the next slot click does: it is placed there, while with NONE held
  // the click empties the slot.
  currentItem = fi;
}

void FastInventarPanel::_Stop() {
  currentItem = FastInventar::NONE;
  if (arrows) arrows->SetActive(false);
}

void FastInventarPanel::CurrentSlot(int number) {
  const int index = FindSlotIndex(number);
  // A number without a slot becomes -1, which removes the highlight. An unchanged result returns
  // early, without recoloring or redrawing.
  const int now = index >= 0 && static_cast<size_t>(index) < slots.size() ? index : -1;
  if (now == highlighted_) return;
  const auto sprite = [&](int i) -> engine::ui::Sprite* {
    if (i < 0 || !slots[static_cast<size_t>(i)]) return nullptr;
    return slots[static_cast<size_t>(i)]->frame.get();
  };
  if (engine::ui::Sprite* old = sprite(highlighted_)) old->set_color({0, 0, 0, 1});
  highlighted_ = now;
  _current = sprite(now);
  if (_current) _current->set_color({1, 0, 0, 1});
  Invalidate();
}

// Works on the profile's set itself, so the change and the save concern the same data.
void FastInventarPanel::onSlotClick(int a) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || a < 0 || static_cast<size_t>(a) >= slots.size()) return;
  std::span<FastInventar> set = gps->fastInventar();
  const size_t s = static_cast<size_t>(slotOffset + a);
  // The signed sum is tested as well, because a negative one would already have wrapped around in
  // the unsigned s.
  if (slotOffset + a < 0 || s >= set.size()) {
    engine::Log::Error("FastInventarPanel: slot " + std::to_string(slotOffset + a) + " is outside the set");
    return;
  }
  if (currentItem.Type == InventarType::none) {
    set[s] = FastInventar::NONE;
    if (slots[static_cast<size_t>(a)]) slots[static_cast<size_t>(a)]->set_invItem(FastInventar::NONE);
    gps->SaveFastInventory();
    return;
  }
  // Earlier places of the item are cleared before the new one is written; done afterwards, the
  // search would meet the entry just placed.
  const bool moved = InventoryScript::clearDublicate(currentItem, set);
  set[s] = currentItem;
  if (slots[static_cast<size_t>(a)]) slots[static_cast<size_t>(a)]->set_invItem(currentItem);
  if (arrows) arrows->SetActive(false);
  // The held item is used up, so a second click on the same slot empties it again.
  currentItem = FastInventar::NONE;
  gps->SaveFastInventory();
  // Another slot has changed too, so the whole row is redrawn, not just the clicked slot.
  if (moved) Invalidate();
}

// Compares names as numbers, so "9" comes before "10", which a text comparison would reverse. A
// name that does not start with a number counts as 0.
int FastInventarPanel::SortByName(const engine::SceneObject& a, const engine::SceneObject& b) {
  const auto number = [](const std::string& name) {
    int v = 0;
    std::from_chars(name.data(), name.data() + name.size(), v);
    return v;
  };
  return number(a.name()) - number(b.name());
}

// --- The HUD's bars ---

void BattleBar::BindTaps() {
  // Keeps NameSlots, which Start calls, from replacing these tap handlers with the editing ones.
  editable = false;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]) slots[i]->onClick = [this, index = static_cast<int>(i)] { TakeSlot(index); };
}

void BattleBar::TakeSlot(int index) {
  PlayerScript* ps = LocalPlayer();
  // The range is checked first because FastItemPanel::FastSlotOf indexes the slots without
  // checking.
  const int slot = index >= 0 && static_cast<size_t>(index) < slots.size() ? FastSlotOf(index) : -1;
  if (ps != nullptr && slot >= 0) ps->ChoseFastInventar(slot);
}

int FastItemPanel::FastSlotOf(int index) {
  const SlotItem* slot = slots[static_cast<size_t>(index)].get();
  // Same sum as in the redraw below: offset 0, index 2 and an itemOffset of 1 give entry 3.
  const int at = slotOffset + index + (slot != nullptr ? slot->itemOffset : 0);
  return at >= 0 && static_cast<size_t>(at) < fastInventar().size() ? at : -1;
}

std::span<const FastInventar> FastItemPanel::fastInventar() { return BattleOrProfileSet(); }

void FastItemPanel::Invalidate() {
  PlayerScript* ps = LocalPlayer();
  // Counts and usability come from the player, so without one the slots stay as they are.
  if (ps == nullptr) return;
  if (_slots.size() != slots.size()) _slots = slots;
  const auto shown = fastInventar();
  for (size_t i = 0; i < _slots.size(); ++i) {
    SlotItem* slot = _slots[i].get();
    if (slot == nullptr) continue;
    const int index = slotOffset + static_cast<int>(i) + slot->itemOffset;
    const FastInventar fi = index >= 0 && static_cast<size_t>(index) < shown.size() ? shown[static_cast<size_t>(index)]
                                                                                     : FastInventar::NONE;
    // Entries other than items count as 0, so their slots are hidden along with those of used-up
    // items. The slot returns at a later redraw once the count is above 0.
    const int count = fi.Type == InventarType::items ? ps->itemCnt(fi.Num) : 0;
    slot->set_invItem(fi);
    slot->set_cntvalue(count);
    slot->gameObject().SetActive(count > 0);
    slot->SetAlpha(ps->canUse(fi) ? 1.0f : 0.5f);
  }
}

std::span<const FastInventar> FastWeaponPanel::fastInventar() { return BattleOrProfileSet(); }

// The slot of the index-th weapon of the set, as the redraw lays them out.
int FastWeaponPanel::FastSlotOf(int index) {
  // Counts weapons alone: in a set of weapon, item, weapon, index 1 skips the item and gives entry
  // 2. Too few weapons give -1, which TakeSlot ignores.
  const auto shown = fastInventar();
  int seen = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i].Type == InventarType::weapons && seen++ == index) return static_cast<int>(i);
  return -1;
}

void FastWeaponPanel::NameSlots() {
  FastInventarPanel::NameSlots();
  // Runs after the base version, which would otherwise write the number over the Q.
  if (slots.size() > 3 && slots[3] && slots[3]->id) slots[3]->id->set_text("Q");
}

void FastWeaponPanel::Invalidate() {
  size_t next = 0;
  for (const FastInventar& fi : fastInventar()) {
    if (next >= slots.size()) break;
    if (fi.Type != InventarType::weapons) continue;
    if (slots[next]) slots[next]->set_invItem(fi);
    // An empty slot reference still uses up its weapon, so positions stay in step with FastSlotOf.
    ++next;
  }
}

}  // namespace vexel
