// The market's screens and dialogs on their own: prices, orders, ratings,
// filters and the dialogs' buttons, with the shipped catalogue.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/CaseBox.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/market/ItemSellDialog.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/shop/market/CraftMenu.h"
#include "game/ui/shop/market/InventoryPage.h"
#include "game/ui/shop/market/MarketGroupViewMenu.h"
#include "game/ui/shop/market/MarketPage.h"
#include "game/ui/shop/market/MarketTesting.h"
#include "game/ui/shop/market/MarketplaceMenu.h"
#include "game/ui/shop/market/UIPopupInventory.h"
#include "game/ui/shop/widgets/CaseButtonIcon.h"

namespace vexel {
namespace {

// Catalogue entries (the shipped catalogue's).
constexpr int kUrban = 0;          // P9's skin, standard, collection 3
constexpr int kP9Gold = 1;         // P9's skin, epic, no collection
constexpr int kRevolverGold = 7;   // legendary
constexpr int kBreacherGold = 13;  // mythic
constexpr int kViper = 18;         // Viper's skin, epic, collection 3
constexpr int kTriadGold = 45;     // a rifle's skin, legendary
constexpr int kKnife = 83;         // a knife's skin, standard, collection 3
constexpr int kSkull = 99;         // a charm, rare
constexpr int kDice = 100;         // a charm, epic
constexpr int kDuck = 101;         // a charm, legendary
constexpr int kFingerless = 105;   // gloves, epic
constexpr int kP9 = 0;

// Joins the gtest fixture to the market world, so the links are registered before the UI root is
// built and each test gets a fresh one. The localized texts are static and outlive a test, so the
// destructor resets them; without that, one test's names would show up in the next.
struct Screens : ::testing::Test, testing::MarketWorld {
  ~Screens() override { Localize::Reset(); }
  // Makes a cell, binds it to the skin and draws it, with no market page behind it. It hangs under
  // the world's cell holder unless a parent is given. The name comes from the skin id, so two
  // calls with the same skin leave two objects of the same name.
  MarketItem& Cell(int skin, engine::SceneObject* parent = nullptr) {
    MarketItem& c = MarketItem::Make(parent ? *parent : *w.cells, "cell" + std::to_string(skin));
    c.Bind(skin, nullptr);
    c.Show();
    return c;
  }
};

// Types prices into the sell dialog and compares three results: the parsed price, the text left in
// the input, and the final amount. In every row the final amount is 80% of the price at two
// decimals: 5.00 gives 4.00, and 0.02 gives 0.016, shown as 0.02.
TEST_F(Screens, SellDialogReadsPricesAndRefusesWhatIsNone) {
  Localize::ui_noSellMarketItem = "no sale";
  auto* d = Plex2UI::FindAndOpenDialog<ItemSellDialog>(ItemSellDialog::kName);
  ASSERT_NE(d, nullptr);
  w.world.Step();
  d->SetMarketItem(kUrban);
  // Before a price is typed, the dialog shows a bare 0 and keeps the sell button off. The first
  // typed value turns it on.
  EXPECT_EQ(d->finalPrice->text(), "0");
  EXPECT_FALSE(d->sellButton->isEnabled());
  const struct {
    const char* typed;
    bool integers, submit;
    float price;
    const char* text;
    const char* final;
  } cases[] = {
      {"-5", false, false, 5.0f, "5.00", "4.00"},    // a negative price turns positive
      {"abc", false, false, 1.0f, "abc", "0.80"},    // no number reads as 1
      {"nan", false, false, 1.0f, "nan", "0.80"},    // nor does a non-finite one
      {"0.01", false, true, 0.02f, "0.02", "0.02"},  // the lowest price on submit
      {"2.3", true, false, 3.0f, "2.3", "2.40"},     // integers round up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d->inputPrice->validation = c.integers ? engine::ui::Input::Validation::Integer : engine::ui::Input::Validation::None;
    // Emptying the input first makes each case start from the same state, whatever text the
    // previous case left behind.
    d->inputPrice->set_value("");
    d->inputPrice->set_value(c.typed);
    // The minimum price is applied on submit, so the 0.01 case has to submit to see its text and
    // price raised to 0.02. The other rows show what typing alone does.
    if (c.submit) d->inputPrice->Submit();
    EXPECT_FLOAT_EQ(d->price, c.price);
    EXPECT_EQ(d->inputPrice->value(), c.text);
    EXPECT_EQ(d->finalPrice->text(), c.final);
    EXPECT_TRUE(d->sellButton->isEnabled());
  }
  // An empty input sells nothing: the message, and the dialog stays.
  d->inputPrice->validation = engine::ui::Input::Validation::None;
  // The button was left enabled by the last case, so the handler itself has to refuse the empty
  // text. It does so by clearing canSell, keeping the dialog open and showing the message set at
  // the top of the test.
  d->inputPrice->set_value("");
  d->onSellButton();
  EXPECT_FALSE(d->canSell);
  EXPECT_TRUE(d->gameObject().activeSelf());
  // Nothing may reach the server script's queue, since a refused sale must not turn into a
  // request.
  EXPECT_EQ(ss->queuedCount(), 0u);
  EXPECT_EQ(Plex2UI::FindObject("dialog_message")->GetComponent<MessageBox>()->label->text(), "no sale");
}

// A row scrolls sideways inside a page that scrolls up and down, and a drag on a cell has to move
// just one of them. The test fills a row beyond its visible width, drags once along each axis, and
// checks both positions after each drag.
TEST_F(Screens, ADragOnARowCellMovesTheRowOrThePageByItsFirstDirection) {
  Plex2Menu::instance()->OpenTab(MarketplaceMenu::kName, true);
  w.world.Step();
  MarketPage* page = Plex2UI::FindObject(MarketplaceMenu::kName)->GetComponentInChildren<MarketPage>(true);
  ASSERT_NE(page, nullptr);
  MarketItemGroup& row = *page->_groups.at(0);
  std::vector<MarketItemData> many;
  MarketItemData item;  // copied, not braced in place: GCC 12 at -O2 misreads the braced temporary's string
  item.Count = 1;
  item.Price = 1.0f;
  item.Time = std::string("2025-01-01 00:00:00");
  // The row is filled to its limit, so there is enough to scroll and cells near the end start
  // outside the visible part.
  for (int id = 0; id < MarketItemGroup::MAX_GROUP_ITEMS_CNT; ++id) {
    item.Id = id;
    many.push_back(item);
  }
  row.Fill(many);
  w.world.Step();
  // A cell's own object is not what gets switched off when it is scrolled away; its first child
  // is. The check therefore reads that child's active flag.
  const auto drawn = [&](int id) {
    return engine::ui::testing::FindByName(row.gameObject(), "item" + std::to_string(id))->transform().GetChild(0)->gameObject().activeSelf();
  };
  EXPECT_TRUE(drawn(0));
  EXPECT_FALSE(drawn(29)) << "scrolled out of the row: nothing drawn";
  engine::Transform& strip = row._scrollView->transform();
  engine::Transform& rows = page->_scrollView->transform();
  // Both starting positions are taken before the first drag, because each later check is a
  // distance from them.
  const float stripX = strip.localPosition().x, rowsY = rows.localPosition().y;
  ASSERT_TRUE(engine::ui::testing::Drag(w.world, row.gameObject(), "item1", {-300, 10}));
  // Waiting here matters for the second drag too: movedX is read next, and a strip still gliding
  // would fail the check that a vertical drag leaves it in place.
  w.world.StepSeconds(2.0f);  // the row's momentum runs out
  EXPECT_LT(strip.localPosition().x, stripX - 50) << "sideways: the row";
  EXPECT_NEAR(rows.localPosition().y, rowsY, 0.01f);
  const float movedX = strip.localPosition().x;
  // Ten units sideways against 200 upwards makes this a page drag. The distance is compared
  // without its sign, and the strip may differ by one unit at most.
  ASSERT_TRUE(engine::ui::testing::Drag(w.world, row.gameObject(), "item5", {10, 200}));
  EXPECT_GT(std::abs(rows.localPosition().y - rowsY), 50.0f) << "up or down: the page";
  EXPECT_NEAR(strip.localPosition().x, movedX, 1.0f);
  // Filling with the very same items must still rewind the strip, so the reset depends on the fill
  // and not on a change of content.
  row.Fill(many);
  EXPECT_NEAR(strip.localPosition().x, stripX, 0.01f) << "a new fill starts at the row's start";
}

// Checks the comparison used to order the inventory, where -1 puts x first, 1 puts y first and 0
// is a tie. Rarity decides first, then StatTrak before plain; within one rarity gloves precede
// weapon skins, which precede charms. Several pairs appear in both directions, because a sort
// needs the two answers to mirror each other.
TEST_F(Screens, InventoryOrderIsAStrictWeakOrder) {
  // The StatTrak variant has a skin id of its own, looked up from the plain skin. A negative id
  // would mean there is none, and the cases below would have nothing to compare.
  const int stattrak = WeaponSkins::GetStattrackSkinId(kTriadGold);
  ASSERT_GE(stattrak, 0);
  engine::Transform& mythic = Cell(kBreacherGold).transform();
  engine::Transform& plain = Cell(kTriadGold).transform();
  engine::Transform& marked = Cell(stattrak).transform();
  engine::Transform& charm = Cell(kDuck).transform();
  engine::Transform& revolver = Cell(kRevolverGold).transform();
  engine::Transform& gloves = Cell(kFingerless).transform();
  engine::Transform& epicSkin = Cell(kViper).transform();
  engine::Transform& epicCharm = Cell(kDice).transform();
  // An object without a market cell must still be comparable: it goes after every real cell and
  // ties with itself, as a null pointer also goes last.
  engine::Transform& bare = engine::ui::Tools::AddChild(*w.cells, "no cell").transform();
  const struct {
    engine::Transform *x, *y;
    int order;
  } cases[] = {
      {&mythic, &marked, -1},   {&marked, &plain, -1},    {&plain, &marked, 1},      {&mythic, &plain, -1},
      {&plain, &charm, -1},     {&plain, &revolver, 0},   {&gloves, &epicSkin, -1},  {&epicSkin, &epicCharm, -1},
      {&epicCharm, &gloves, 1}, {&bare, &plain, 1},       {&plain, &bare, -1},       {&bare, &bare, 0},
      {&plain, nullptr, -1},    {nullptr, &plain, 1},
  };
  // Two legendary weapon skins, ids 45 and 7, are expected to tie, so the id must not be used as a
  // hidden tie-breaker.
  for (const auto& c : cases) EXPECT_EQ(InventoryPage::Compare(c.x, c.y), c.order) << (c.x ? c.x->gameObject().name() : "null");
}

// Presents the inventory page twice, first with nothing owned and then with two skins, since the
// page has to rebuild its grid and hide the empty label on the second pass.
TEST_F(Screens, InventoryPageListsWhatIsOwnedAndMarksWhatIsWorn) {
  auto* page = Plex2UI::Find<InventoryPage>(MarketplaceMenu::kName);
  ASSERT_NE(page, nullptr);
  page->Present();
  EXPECT_TRUE(page->emptyInventoryLabel->gameObject().activeSelf());
  w.gps->WeaponsSkinsCount.Set(kUrban, 3);
  w.gps->WeaponsSkinsCount.Set(kSkull, 1);
  // The skin is equipped after its copies are counted and before the page is presented, because
  // the worn mark is read while the cells are drawn.
  ASSERT_TRUE(w.gps->SetSetup(kP9, 0, kUrban));
  page->Present();
  w.world.Step();
  EXPECT_FALSE(page->emptyInventoryLabel->gameObject().activeSelf());
  std::vector<std::string> shown;
  // The grid's child list gives the order on screen. The rare charm, skin99, comes before the
  // standard skin0 although its id is higher and fewer copies are owned.
  for (engine::Transform* t : page->grid->GetChildList()) shown.push_back(t->gameObject().name());
  EXPECT_EQ(shown, (std::vector<std::string>{"skin99", "skin0"}));
  auto* urban = engine::ui::testing::FindByName(page->gameObject(), "skin0")->GetComponent<MarketItem>();
  EXPECT_EQ(urban->countLabel->text(), "x3");
  EXPECT_TRUE(urban->IsEquipedSprite->activeSelf());
}

// Follows the owned counts and last prices through to the rating, the two labels and the fill bar.
// Rating points count once per kind of skin, while the value counts every copy.
TEST_F(Screens, RatingAndValueOfTheInventory) {
  auto* screen = Plex2UI::Find<MarketplaceMenu>(MarketplaceMenu::kName);
  ASSERT_NE(screen, nullptr);
  screen->CountInventoryValues();
  EXPECT_EQ(screen->_invApproxPriceLabel->text(), "~0.00");  // no last prices at all
  const int stattrak = WeaponSkins::GetStattrackSkinId(kViper);
  w.gps->WeaponsSkinsCount.Set(stattrak, 1);     // epic StatTrak: 4 × 2
  w.gps->WeaponsSkinsCount.Set(kFingerless, 1);  // epic gloves: 8
  w.gps->WeaponsSkinsCount.Set(kDice, 2);        // epic charm: 4
  MarketPage::LastPrices()[kDice] = 25000.0f;    // counts as 10000 a copy
  MarketPage::LastPrices()[kFingerless] = 1.5f;
  // The rating is 8 + 8 + 4 = 20, with the charm's two copies counted once. The value is 2 × 10000
  // + 1 × 1.50 = 20001.50, and the StatTrak skin adds nothing because it has no last price.
  screen->CountInventoryValues();
  EXPECT_EQ(screen->rating, 20);
  EXPECT_EQ(screen->_invRatingLabel->text(), "20");
  EXPECT_EQ(screen->_invApproxPriceLabel->text(), "~20001.50");
  screen->_maxRating = 40;
  // Half of the scale, 20 of 40, must fill half of the bar.
  screen->SetInventoryRating(20);
  EXPECT_FLOAT_EQ(screen->_invFillSprite->fillAmount(), 0.5f);
  screen->_maxRating = 0;  // an empty fill, never NaN
  screen->SetInventoryRating(20);
  EXPECT_FLOAT_EQ(screen->_invFillSprite->fillAmount(), 0.0f);
}

// Redraws one cell several times, because a cell is reused: what each Show keeps, replaces or
// clears matters as much as the first drawing.
TEST_F(Screens, SkinCellShowsItsSkinAndClearsForAnUnknownId) {
  // One entry in each table is enough, since skin 0 belongs to weapon 0 and both names are read at
  // index 0.
  Localize::weaponNames = std::vector<std::string>{"P9"};
  Localize::weaponSkinNames = std::vector<std::string>{"Urban"};
  MarketItem& c = Cell(kUrban);
  EXPECT_EQ(c.nameLabel->text(), "P9 \"Urban\"");
  c.price = 2.5f;
  c.cnt = 3;
  c.Show();
  EXPECT_EQ(c.priceLabel->text(), "2.50");
  EXPECT_EQ(c.countLabel->text(), "x3");
  // A zero price leaves the old price text alone, whereas a count of one clears the count text.
  // The two labels follow different rules, so both are checked after the same Show.
  c.price = 0;  // keeps the price it showed
  c.cnt = 1;
  c.Show();
  EXPECT_EQ(c.priceLabel->text(), "2.50");
  EXPECT_EQ(c.countLabel->text(), "");
  // An id past the end of the catalogue must wipe what the previous skin left: no name, no texture
  // and the lowest rarity colour.
  c.Bind(WeaponSkins::Length() + 5, nullptr);
  c.Show();
  EXPECT_EQ(c.nameLabel->text(), "");
  EXPECT_EQ(c.rareSprite->spriteName(), "rare_color_001");
  EXPECT_EQ(c.ico->mainTexture(), nullptr);
}

// Runs one dialog over a table of skins and checks which buttons it offers. Crafting needs a
// weapon skin below legendary that has a collection; a listing on sale offers just the cancel
// button. The label takes the place of the use button, either for a skin already worn or for a
// charm.
TEST_F(Screens, SkinDialogOffersWhatTheSkinAllows) {
  // The texts are loaded as a small table with a header row, so the label can be compared with
  // known words.
  LocalizeUtils::load("key;en\nui_skinalreadyuse;in use\nui_breloqueuse;a charm\n");
  ASSERT_TRUE(w.gps->SetSetup(kP9, 0, kUrban));
  struct Case {
    const char* what;
    int skin, flags;
    bool craft, sell, revert, use, label;
    const char* labelText;
  };
  const Case cases[] = {
      {"an equipped skin", kUrban, MarketItemInteractionDialog::INVENTORY, true, true, false, false, true, "in use"},
      {"a knife skin", kKnife, MarketItemInteractionDialog::INVENTORY, true, true, false, true, false, ""},
      {"a skin without collection", kP9Gold, MarketItemInteractionDialog::INVENTORY, false, true, false, false, true, "in use"},
      {"a legendary skin", kRevolverGold, MarketItemInteractionDialog::INVENTORY, false, true, false, true, false, ""},
      {"a charm", kSkull, MarketItemInteractionDialog::INVENTORY, false, true, false, false, true, "a charm"},
      {"gloves", kFingerless, MarketItemInteractionDialog::INVENTORY, false, true, false, true, false, ""},
      {"a listing on sale", kUrban, MarketItemInteractionDialog::REVERT, false, false, true, false, true, "in use"},
  };
  auto* dialog = Plex2UI::FindAndOpenDialog<MarketItemInteractionDialog>(MarketItemInteractionDialog::kName);
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two P9 skins are equipped just before they are shown, which is why their rows expect the
    // in-use label. The other rows leave the P9 as it is, so the revolver, knife and gloves still
    // offer the use button.
    if (c.skin == kP9Gold || c.skin == kUrban) {
      ASSERT_TRUE(w.gps->SetSetup(kP9, 0, c.skin));
    }
    dialog->Show(Cell(c.skin), c.flags);
    EXPECT_EQ(dialog->_craftButton->activeSelf(), c.craft);
    EXPECT_EQ(dialog->_sellButton->activeSelf(), c.sell);
    EXPECT_EQ(dialog->_cancelSellingButton->activeSelf(), c.revert);
    EXPECT_EQ(dialog->_useButton->activeSelf(), c.use);
    EXPECT_EQ(dialog->_skinInUseLabel->gameObject().activeSelf(), c.label);
    // The label's text is compared just where the label is visible; a hidden one may still hold
    // the words of the previous case.
    if (c.label) {
      EXPECT_EQ(dialog->_skinInUseLabel->text(), c.labelText);
    }
  }
}

// The find-in-case button wears the icon of the case that drops the skin, at a
// case's or a box's width, even while the button is hidden (the shipped
// collection's first case opens with keys only); a skin that no case holds
// leaves the icon as it was.
TEST_F(Screens, SkinDialogsCaseButtonWearsTheCaseThatDropsTheSkin) {
  auto* dialog = Plex2UI::FindAndOpenDialog<MarketItemInteractionDialog>(MarketItemInteractionDialog::kName);
  ASSERT_NE(dialog, nullptr);
  auto* icon = dialog->_findInCaseButton->GetComponent<CaseButtonIcon>();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->caseIco);
  // Remembers the width as built, so the caseless skin can be shown to leave it untouched.
  const int before = icon->caseIco->width();
  dialog->Show(Cell(kP9Gold), MarketItemInteractionDialog::INVENTORY);
  EXPECT_FALSE(dialog->_findInCaseButton->activeSelf());
  EXPECT_EQ(icon->caseIco->width(), before) << "no case, no icon";

  // Asks the case lookup directly which case drops the skin, so the expected icon follows the
  // shipped catalogue instead of a fixed number. A negative Num would mean no case was found.
  const FastInventar found = data::CaseBox::FindForFI(FastInventar(InventarType::weaponSkin, kUrban));
  ASSERT_GE(found.Num, 0);
  // Boxes and cases have different icon widths, and the item's descriptor type decides which one
  // is expected.
  const bool box = dynamic_cast<const BoxDescObj*>(w.is->Item(found.Num)) != nullptr;
  const int width = engine::Mathf::RoundToInt(box ? icon->boxWidth : icon->caseWidth);
  // If the built width already matched the expected one, the final width check would pass even
  // when the icon was not updated.
  ASSERT_NE(before, width);
  dialog->Show(Cell(kUrban), MarketItemInteractionDialog::INVENTORY);
  EXPECT_EQ(icon->caseIco->width(), width);
  EXPECT_EQ(icon->caseIco->mainTexture(), Vexel::RM->gameItemsTex[found.Num]);
}

// Checks the pop-up's buttons for each kind of skin, then its toggling, and then where two of its
// buttons lead. The view button is offered in all the cases, including a listing on sale.
TEST_F(Screens, InventoryPopupOffersCraftBelowLegendaryAndNoCharmAndASecondClickCloses) {
  struct Case {
    const char* what;
    int skin, flags;
    bool craft, sell, revert;
  } cases[] = {
      {"an epic weapon skin", kViper, UIPopupInventory::INVENTORY, true, true, false},
      {"a legendary weapon skin", kTriadGold, UIPopupInventory::INVENTORY, false, true, false},
      {"an epic charm", kDice, UIPopupInventory::INVENTORY, false, true, false},
      {"a listing on sale", kViper, UIPopupInventory::HISTORY, false, false, true},
  };
  auto* popup = Plex2UI::Find<UIPopupInventory>(UIPopupInventory::kName);
  ASSERT_NE(popup, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarketItem& cell = Cell(c.skin);
    UIPopupInventory::Show(cell, c.flags);
    ASSERT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->craftButton->activeSelf(), c.craft);
    EXPECT_EQ(popup->sellButton->activeSelf(), c.sell);
    EXPECT_EQ(popup->revertSellButton->activeSelf(), c.revert);
    EXPECT_TRUE(popup->viewButton->activeSelf());
    // The same cell is passed again on purpose: a repeated Show on the cell that opened the pop-up
    // acts as a close, which also leaves it shut for the next case.
    UIPopupInventory::Show(cell, c.flags);
    EXPECT_FALSE(popup->gameObject().activeSelf()) << "a second click closes it";
    w.world.Step();
  }
  // Sell opens the sell dialog on the skin and closes the pop-up.
  UIPopupInventory::Show(Cell(kViper), UIPopupInventory::INVENTORY);
  ASSERT_TRUE(Click(popup->gameObject(), "sell"));
  EXPECT_FALSE(popup->gameObject().activeSelf());
  auto* sell = Plex2UI::FindDialog<ItemSellDialog>(ItemSellDialog::kName);
  ASSERT_NE(sell, nullptr);
  EXPECT_TRUE(sell->gameObject().activeSelf());
  // The sell dialog is put away by hand, so the view button is tried without it on screen.
  sell->gameObject().SetActive(false);
  w.world.Step();
  // View opens the skin's view.
  UIPopupInventory::Show(Cell(kViper), UIPopupInventory::INVENTORY);
  ASSERT_TRUE(Click(popup->gameObject(), "view"));
  auto* view = Plex2UI::Find<ViewWeaponMenu>(ViewWeaponMenu::kName);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->gameObject().activeSelf());
}

// Starts crafts and feeds the answers in by hand. The ten copies leave the inventory as soon as
// the button is pressed, so each unusable answer has to put them back and leave the money alone.
TEST_F(Screens, CraftGivesTheCopiesBackWhenTheAnswerNamesNoSkin) {
  auto* craft = Plex2UI::Find<CraftMenu>(CraftMenu::kName);
  ASSERT_NE(craft, nullptr);
  craft->gameObject().SetActive(true);
  w.gps->WeaponsSkinsCount.Set(kUrban, 14);
  w.gps->WeaponsSkinsCount.Set(kKnife, 2);  // same rarity and collection
  w.gps->WeaponsSkinsCount.Set(kP9Gold, 3);  // no collection: never a craft cell
  w.gps->playerMoney = 1000;
  craft->Show(kUrban);
  w.world.Step();
  // Each skin contributes at most ten cells, the number one craft takes: 10 of 14 Urban plus 2
  // knives make 12. The P9 skin without a collection adds none.
  ASSERT_EQ(craft->grid->transform().children().size(), 12u);  // 10 of 14, and both knives
  const auto cells = craft->grid->gameObject().GetComponentsInChildren<CraftItem>();
  // Checks the first ten cells, all Urban, as the later drop from 14 to 4 shows. The eleventh and
  // twelfth then lose their colliders until one of the ten is released.
  for (size_t i = 0; i < 10; ++i) cells[i]->checkmark->set_value(true);
  EXPECT_FALSE(cells[11]->GetComponent<engine::ui::BoxCollider>()->enabled());  // ten chosen: the rest wait
  cells[0]->checkmark->set_value(false);
  EXPECT_TRUE(cells[11]->GetComponent<engine::ui::BoxCollider>()->enabled());
  cells[0]->checkmark->set_value(true);
  craft->onCraftButton();
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 4);
  // The answers cover a missing id, an empty one, one that is no number and a value that is no
  // object. The third also names money, which must be ignored together with the rest.
  for (const char* answer : {"{}", R"({"sid":""})", R"({"sid":"ZZZZ","m1":5})", "[]"}) {
    SCOPED_TRACE(answer);
    craft->onCrafted(nlohmann::json::parse(answer));
    EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 14);
    EXPECT_EQ(w.gps->playerMoney, 1000);
    // Crafting again gives the next answer a pending craft to act on. After the last pass one is
    // still pending, and the valid answer below needs it.
    craft->onCraftButton();  // the same ten again
    EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 4);
  }
  // A valid answer adds the new skin and the money it names.
  craft->onCrafted(nlohmann::json::parse(R"({"sid":"30","m1":750})"));
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 4);
  EXPECT_EQ(w.gps->WeaponsSkinsCount[30], 1);
  // The money named in the answer becomes the balance: 1000 turns into 750, not 1750.
  EXPECT_EQ(w.gps->playerMoney, 750);
}

// Covers the side effect of taking copies away: a weapon wearing the skin loses it when none is
// left, and a failed craft must restore that as well as the count.
TEST_F(Screens, AFailedCraftPutsBackTheSetupItsCopiesEmptied) {
  auto* craft = Plex2UI::Find<CraftMenu>(CraftMenu::kName);
  ASSERT_NE(craft, nullptr);
  craft->gameObject().SetActive(true);
  const WSkinDescObj* urban = WeaponSkins::Get(kUrban);
  ASSERT_TRUE(urban && urban->weaponParams);
  const int weapon = urban->weaponParams->id;
  // Exactly ten copies are owned, so the craft takes the last one. With 14, four would remain and
  // the setup would not have to be emptied.
  w.gps->WeaponsSkinsCount.Set(kUrban, 10);
  w.gps->SetSetup(weapon, 0, kUrban);
  w.gps->playerMoney = 1000;
  craft->Show(kUrban);
  w.world.Step();
  const auto cells = craft->grid->gameObject().GetComponentsInChildren<CraftItem>();
  ASSERT_GE(cells.size(), 10u);
  for (size_t i = 0; i < 10; ++i) cells[i]->checkmark->set_value(true);
  craft->onCraftButton();
  EXPECT_EQ(w.gps->Setup(weapon, 0), -1) << "no copy left to wear while the craft waits";
  craft->onCrafted(nlohmann::json::parse("{}"));
  EXPECT_EQ(w.gps->WeaponsSkinsCount[kUrban], 10);
  EXPECT_EQ(w.gps->Setup(weapon, 0), kUrban) << "the refused craft gives the skin back on its weapon";
}

// The showcase of one row: three skins with listings, one without.
struct Showcase : Screens {
  MarketGroupViewMenu* view = nullptr;
  FiltersMarketMenu* filters = nullptr;
  // Opens the showcase, fills it and opens the filter screen from it, stepping the world in
  // between so each screen is ready for the next action. The knife has no listings and the latest
  // time, so it would lead the list if empty entries were shown. The click uses EXPECT because
  // gtest's fatal assertions cannot be used in a constructor.
  Showcase() {
    view = Plex2Menu::instance()->OpenTab<MarketGroupViewMenu>(MarketGroupViewMenu::kName, true);
    w.world.Step();
    view->Fill({{kViper, 2, 5.0f, "2025-01-03 00:00:00"},
                {kUrban, 1, 1.0f, "2025-01-01 00:00:00"},
                {kFingerless, 3, 9.0f, "2025-01-02 00:00:00"},
                {kKnife, 0, 0.0f, "2025-01-04 00:00:00"}},
               "row");
    w.world.Step();
    EXPECT_TRUE(Click(view->gameObject(), "filter"));
    filters = Plex2UI::Find<FiltersMarketMenu>(FiltersMarketMenu::kName);
    w.world.Step();
  }
  // Presents the view again before reading, so the result reflects the filters and sort direction
  // in force now. The ids come back in grid order.
  std::vector<int> Shown() {
    view->Present();
    std::vector<int> out;
    for (engine::Transform* t : view->_grid->GetChildList()) out.push_back(t->gameObject().GetComponent<MarketItem>()->skinId());
    return out;
  }
  // The result is used without a check, so the name must belong to an existing entry of the filter
  // screen.
  FilterItem& Entry(const std::string& name) {
    return *engine::ui::testing::FindByName(filters->gameObject(), name)->GetComponent<FilterItem>();
  }
  // The filter screen opened from the showcase, the entries chosen, applied.
  void Apply(std::initializer_list<const char*> names) {
    // The reset between opening and choosing keeps the choices of an earlier call from adding to
    // these.
    view->onFilterClick();
    w.world.Step();
    filters->onResetClick();
    for (const char* n : names) filters->OnSelect(Entry(n));
    filters->onApplyClick();
    w.world.Step();
  }
};

// Presses the sort buttons in turn and reads the list after each. Pressing the active sort turns
// its direction around, while moving to another one uses the direction that sort last had.
TEST_F(Showcase, SortsByEachButtonInBothDirections) {
  filters->onApplyClick();  // nothing chosen: every skin with listings
  w.world.Step();
  EXPECT_EQ(Shown(), (std::vector<int>{kViper, kFingerless, kUrban}));  // newest first
  // Time is already the active sort, so even this first press reverses it, from 3, 2, 1 January to
  // 1, 2, 3 January.
  view->OnButtonClick(0);
  EXPECT_EQ(Shown(), (std::vector<int>{kUrban, kFingerless, kViper}));  // pressed again: oldest first
  ASSERT_NE(view->Arrow(0), nullptr) << "the button's link names its arrow";
  EXPECT_FLOAT_EQ(view->Arrow(0)->transform().localRotation().eulerAngles().z, 180.0f);
  view->OnButtonClick(1);
  EXPECT_EQ(Shown(), (std::vector<int>{kUrban, kViper, kFingerless}));  // cheapest first
  view->OnButtonClick(1);
  EXPECT_EQ(Shown(), (std::vector<int>{kFingerless, kViper, kUrban}));
  // Standard comes before epic, and the two epic skins appear as Viper, then gloves, as they were
  // filled. The price order shown just before had the gloves first and must not carry over.
  view->OnButtonClick(2);
  EXPECT_EQ(Shown(), (std::vector<int>{kUrban, kViper, kFingerless}));  // epic ties keep their place
  view->OnButtonClick(0);
  EXPECT_EQ(Shown(), (std::vector<int>{kUrban, kFingerless, kViper}));  // time keeps its own last direction
}

TEST_F(Showcase, TheListFitsItsViewAndEverySortReturnsItToTheTop) {
  // Five cells of 195, spacing included, take 975 of the 1000 units, and a sixth would not fit.
  EXPECT_EQ(view->_grid->maxPerLine, 5) << "1000 wide, cells of 190 and 5 apart";
  engine::Transform& list = view->_scrollView->transform();
  // One sort first brings the list to its top position, which then serves as the reference for the
  // checks below.
  view->OnButtonClick(0);
  const engine::Vector3 top = list.localPosition();
  view->_scrollView->MoveRelative({0, 300, 0});
  // Without proof that the list really moved, the next check would pass even if sorting did not
  // scroll it back.
  ASSERT_GT(std::abs(list.localPosition().y - top.y), 1.0f);
  view->OnButtonClick(1);
  EXPECT_NEAR(list.localPosition().y, top.y, 0.01f);
  view->_scrollView->MoveRelative({0, 300, 0});
  view->Present();
  EXPECT_NEAR(list.localPosition().y, top.y, 0.01f) << "a new choice of filters starts at the top too";
  // A narrower view holds fewer cells a line.
  engine::SceneObject& other = engine::ui::Tools::AddChild(Plex2Menu::instance()->gameObject(), "narrow");
  // The view is built under an inactive object so that its clip region can be narrowed before it
  // first becomes active. At 400 wide, two cells of 195 take 390, hence two a line.
  other.SetActive(false);
  MarketGroupViewMenu& narrow = MarketGroupViewMenu::Build(other);
  narrow._scrollView->GetComponent<engine::ui::Panel>()->baseClipRegion = {0, 0, 400, 440};
  other.SetActive(true);
  w.world.Step();
  w.world.Step();
  EXPECT_EQ(narrow._grid->maxPerLine, 2);
}

// Choices of the same kind widen the result and choices of different kinds narrow it. With weapon0
// and rarity3 nothing is left: Urban is standard, and the epic gloves have no weapon, so they must
// not count as weapon 0.
TEST_F(Showcase, FiltersByKindAndNeverMatchesGlovesToAWeapon) {
  const struct {
    std::initializer_list<const char*> applied;
    std::vector<int> shown;
  } cases[] = {
      {{}, {kViper, kFingerless, kUrban}},
      {{"weapon0", "weapon3"}, {kViper, kUrban}},  // either weapon
      {{"weapon0", "weapon3", "rarity3"}, {kViper}},  // and the rarity too
      {{"rarity3"}, {kViper, kFingerless}},
      {{"weapon0", "rarity3"}, {}},
      {{"collection3"}, {kViper, kUrban}},
  };
  for (const auto& c : cases) {
    Apply(c.applied);
    EXPECT_EQ(Shown(), c.shown);
  }
  // Deleting the weapon chip keeps the collection filter none.
  Apply({"collection0", "weapon0"});
  // The gloves are the one skin listed without a collection, and the weapon filter rules them out,
  // so the two filters together show nothing.
  EXPECT_EQ(Shown(), (std::vector<int>{}));
  ASSERT_TRUE(view->gameObject().activeInHierarchy());
  std::vector<FilterItem*> chips = view->_filterGrid->gameObject().GetComponentsInChildren<FilterItem>();
  // The chips stand in the order chosen, collection first and weapon second. The size check also
  // guards the index used next.
  ASSERT_EQ(chips.size(), 2u);
  view->DeleteFilter(*chips[1]);
  ASSERT_EQ(filters->filters.size(), 1u);
  EXPECT_EQ(filters->filters[0]->filterType, FilterItem::FilterType::colection);
  EXPECT_EQ(Shown(), (std::vector<int>{kFingerless}));
  // A new fill drops every filter; a reset applies nothing.
  view->Fill({{kUrban, 1, 1.0f, "2025-01-01 00:00:00"}}, "other");
  // Urban has a collection, so it would stay hidden if the collection filter survived the new
  // fill.
  EXPECT_TRUE(filters->filters.empty());
  EXPECT_EQ(Shown(), (std::vector<int>{kUrban}));
}

}  // namespace
}  // namespace vexel
