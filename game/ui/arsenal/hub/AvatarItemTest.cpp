#include "game/ui/arsenal/hub/AvatarItem.h"

#include <gtest/gtest.h>

#include "game/data/ProfileItemDescObj.h"
#include "game/ui/arsenal/cells/CellTesting.h"

namespace vexel {
namespace {

struct Dialog : AvatarDialogView {
  // Stays null until a cell is selected, then points at the latest one.
  AvatarItem* selected = nullptr;
  Dialog() { Instance = this; }
  ~Dialog() override { Instance = nullptr; }
  void SelectItem(AvatarItem& cell) override { selected = &cell; }
};

struct Avatars : ::testing::Test {
  testing::CellWorld w;
  Dialog dialog;
  Avatars() {
    auto add = [&](bool owned, bool free, int skin) {
      auto a = std::make_shared<AvatarObj>();
      a->set_hasItem(owned);
      a->free = free;
      a->addictedSkin = skin;
      // The size before the push, so an avatar's index equals its place in the list and the id
      // given to Bind and canUse.
      a->index = static_cast<int>(w.is->avatars.size());
      w.is->avatars.push_back(a);
    };
    w.is->avatars.clear();
    w.is->DefaultAvaId = 0;
    add(false, false, -1);  // 0: the default
    add(true, false, -1);   // 1: owned
    add(false, true, -1);   // 2: free
    add(false, false, -1);  // 3: not available
    add(true, false, 5);    // 4: owned, tied to skin 5 not held
    add(false, false, 6);   // 5: tied to skin 6, held once
    // Zero for each of 64 skins leaves avatar 4 without its skin 5; the next line gives avatar 5
    // its skin 6.
    w.gps->playerHasSkins.assign(64, 0);
    w.gps->playerHasSkins[6] = 1;
  }
  AvatarItem& Cell(std::string name, int id) {
    engine::ui::Widget& box = w.ui.Box(*w.cells, std::move(name), 0, 0, 100, 100, 5);
    auto& cell = box.gameObject().AddComponent<AvatarItem>();
    // The sprites are assigned before Bind, because the tests read the picture name and the lock
    // right after it.
    cell.avatarSprite = &w.Sprite(box.gameObject(), "picture");
    cell.lockSprite = &w.Sprite(box.gameObject(), "lock");
    cell.Bind(id);
    return cell;
  }
};

TEST_F(Avatars, UsableWhenOwnedFreeDefaultOrItsSkinIsHeld) {
  // Entry 4 shows that owning an avatar is not enough when its skin is missing, entry 5 that
  // holding the skin is enough without owning the avatar.
  const bool usable[] = {true, true, true, false, false, true};
  for (int id = 0; id < 6; ++id) EXPECT_EQ(AvatarItem::canUse(id), usable[id]) << id;
  EXPECT_FALSE(AvatarItem::canUse(-1));
  EXPECT_FALSE(AvatarItem::canUse(6));
  AvatarItem& locked = Cell("locked", 3);
  EXPECT_EQ(locked.avatarSprite->spriteName(), "3");
  EXPECT_TRUE(locked.lockSprite->gameObject().activeSelf());
  EXPECT_FALSE(Cell("held", 5).lockSprite->gameObject().activeSelf());
}

TEST_F(Avatars, CurrentIsSelectedAndLockedClicksChangeNothing) {
  w.gps->curAvatar = 1;
  AvatarItem& current = Cell("current", 1);
  EXPECT_EQ(dialog.selected, &current);
  AvatarItem& locked = Cell("locked", 3);
  w.Click("locked");
  EXPECT_EQ(dialog.selected, &current);
  engine::ui::Widget& box = w.ui.Box(*w.cells, "free", 200, 0, 100, 100, 5);
  auto& free = box.gameObject().AddComponent<AvatarItem>();
  free.Bind(2);
  w.Click("free");
  EXPECT_EQ(dialog.selected, &free);

  // An id outside the avatars: logged, the cell keeps its avatar.
  locked.Bind(99);
  EXPECT_EQ(locked.avatarId, 3);
}

}  // namespace
}  // namespace vexel
