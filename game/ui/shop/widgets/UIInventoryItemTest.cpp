/*
 * Builds a shop cell by hand in a CellWorld, changes the item descriptions and the profile under
 * it, and checks what it draws. The tests write the data first, then activate the cell or call
 * Invalidate, because the cell reads both at redraw. They cover the choice between price and open
 * button, a cell with no item set, the key count of a case, and an icon that waits for its asset
 * pack.
 */
#include <gtest/gtest.h>

#include "game/data/ItemDescObj.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/shop/widgets/UIInventoryItem.h"

namespace vexel {
namespace {

// Replaces the empty purchase hook with a counter, so a test can tell that a click on the price
// button reached the cell.
class CountingItem : public UIInventoryItem {
 public:
  int buys = 0;
  void OnBuyClick() override { ++buys; }
};

class InventoryCell : public ::testing::Test {
 protected:
  // Returns the cell before activation, so its references are in place when Awake, OnEnable and
  // Start run. The loading reference is left unset, though the icon test reads it later, so the
  // cell has to supply it.
  CountingItem& Cell(bool withKey = false) {
    engine::SceneObject& o = w.Hidden("item");
    auto& cell = o.AddComponent<CountingItem>();
    cell.tx = &w.Picture(o, "tx");
    // The height of 50 is the base for the width expected in the icon test.
    cell.tx->SetDimensions(80, 50);
    cell.title = &w.Label(o, "title");
    cell.cnt = &w.Label(o, "cnt");
    cell.rangLock = &engine::ui::Tools::AddChild(o, "rangLock");
    engine::ui::Button& price = w.Button(o, "buy", -100, 0);
    auto& pb = price.gameObject().AddComponent<PriceButton>();
    pb.text = &w.Label(price.gameObject(), "text");
    cell.btn = engine::Ref<BasePriceButton>(&pb);
    cell.openBtn = &w.Button(o, "open", 100, 0);
    // The key button is optional in a cell, so the reference stays null unless a test asks for it.
    if (withKey) {
      engine::ui::Button& key = w.Button(o, "key", 0, -100);
      auto& kb = key.gameObject().AddComponent<KeyButton>();
      kb.costKeysLabel = &w.Label(key.gameObject(), "keys");
      cell.keyBtn = &kb;
    }
    return cell;
  }
  ItemDescObj& Desc(int n) { return *w.is->itemDesc.at(static_cast<size_t>(n)); }
  static bool Shown(const engine::Ref<engine::ui::Button>& b) { return b->gameObject().activeSelf(); }

  testing::CellWorld w;
};

TEST_F(InventoryCell, PriceOrOpenButtonByOwnershipKindAndVisibility) {
  struct Case {
    const char* what;
    ShopItemType kind;
    bool hidden;
    PriceValue price;
    int owned;
    bool buyShown, openShown;
  };
  // Ownership matters for cases but not for plain items: a case with count 1 swaps the price for
  // the open button, while a health item with count 3 keeps its price. A price of 0 shows neither
  // button. A hidden item keeps the price button when the price flag is true and loses it when the
  // flag is false.
  const Case cases[] = {
      {"item for silver", ShopItemType::health, false, PriceValue(100, false), 0, true, false},
      {"owned item keeps its price", ShopItemType::health, false, PriceValue(100, false), 3, true, false},
      {"free item", ShopItemType::health, false, PriceValue(0, false), 0, false, false},
      {"owned case opens", ShopItemType::cases, false, PriceValue(50, true), 1, false, true},
      {"case not owned", ShopItemType::cases, false, PriceValue(50, true), 0, true, false},
      {"hidden in-game item", ShopItemType::health, true, PriceValue(100, false), 0, false, false},
      {"hidden gold item", ShopItemType::health, true, PriceValue(100, true), 0, true, false},
  };
  // One cell goes through the whole table, so a row also checks that the row before it is undone:
  // the open button shown for the owned case must be gone again when the count drops to 0.
  CountingItem& cell = Cell();
  cell.gameObject().SetActive(true);
  const int n = 2;
  for (const Case& c : cases) {
    Desc(n).itemType = c.kind;
    Desc(n).Hidden = c.hidden;
    w.gps->inventarItemPrice1.at(n) = c.price;
    w.gps->inventarItems.at(n) = c.owned;
    cell.set_itemId(n);
    cell.Invalidate();
    EXPECT_EQ(cell.btn->gameObject().activeSelf(), c.buyShown) << c.what;
    EXPECT_EQ(Shown(cell.openBtn), c.openShown) << c.what;
    EXPECT_EQ(cell.cnt->text(), std::to_string(c.owned)) << c.what;
  }
  // The price button shows the in-game price and buys through the cell.
  Desc(n).itemType = ShopItemType::health;
  // The last row left the item hidden, which would affect the price button checked next.
  Desc(n).Hidden = false;
  w.gps->inventarItemPrice1.at(n) = PriceValue(75, false);
  cell.Invalidate();
  EXPECT_EQ(cell.btn->textLabel()->text(), "75");
  EXPECT_TRUE(cell.btn->isGold());
  EXPECT_TRUE(w.Click("buy"));
  EXPECT_EQ(cell.buys, 1);
  // The owned count follows the profile every frame.
  w.gps->inventarItems.at(n) = 9;
  // There is no Invalidate here, so the new count has to come from the cell's own Update.
  w.world.Step();
  EXPECT_EQ(cell.cnt->text(), "9");
}

// A cell without an item holds FastInventar::NONE, and its redraw must leave the title and open
// button alone and start no loading indicator. The second half covers a cell that has a key
// button.
TEST_F(InventoryCell, NoneStaysAsConfiguredAndKeyButtonsShowTheKeyCount) {
  CountingItem& cell = Cell();
  cell.title->set_text("as built");
  cell.gameObject().SetActive(true);
  w.world.Step();
  EXPECT_EQ(cell.title->text(), "as built");
  EXPECT_TRUE(Shown(cell.openBtn));
  EXPECT_EQ(testing::CellWorld::Indicators(cell.gameObject()), 0);

  CountingItem& keyed = Cell(true);
  keyed.gameObject().SetActive(true);
  // No step has run since activation, so activation itself must have hidden the price button.
  EXPECT_FALSE(engine::ui::testing::FindByName(keyed.gameObject(), "buy")->activeSelf());
  // Looks up the first case among the descriptions instead of relying on a fixed index; the cast
  // gives null for other kinds. The key count is written before the redraw that reads it.
  int box = -1;
  for (size_t i = 0; i < w.is->itemDesc.size() && box < 0; ++i)
    if (auto* c = dynamic_cast<CaseDescObj*>(w.is->itemDesc[i].get())) {
      c->needKeyCount = 4;
      box = static_cast<int>(i);
    }
  // Stops here if no case was found, since -1 is no item id.
  ASSERT_GE(box, 0);
  keyed.set_itemId(box);
  keyed.Invalidate();
  EXPECT_EQ(keyed.keyBtn->costKeysLabel->text(), "4");
}

TEST_F(InventoryCell, IconComesWithThePackAndKeepsItsAspect) {
  auto picture = testing::CellWorld::Texture("medkit", 128, 64);
  // The picture is ready before the cell asks for it, so the null texture checked below shows that
  // the cell waits for the pack and not for the picture.
  Vexel::RM->gameItemsTex.Preset(2, picture);
  CountingItem& cell = Cell();
  cell.set_itemId(2);
  cell.gameObject().SetActive(true);
  w.world.Step();
  EXPECT_EQ(w.required, std::vector<std::string>{"Assets2"});
  EXPECT_EQ(cell.tx->mainTexture(), nullptr);
  // While the pack is awaited the cell shows one loading indicator; once the icon is set, its
  // loading object must be off.
  EXPECT_EQ(testing::CellWorld::Indicators(cell.gameObject()), 1);
  w.LoadAssets();
  w.world.StepSeconds(2.05);
  EXPECT_EQ(cell.tx->mainTexture(), picture);
  EXPECT_EQ(cell.tx->width(), 100);  // 128 / 64 × 50
  EXPECT_TRUE(cell.loaded);
  EXPECT_FALSE(cell.loading->activeSelf());
}

}  // namespace
}  // namespace vexel
