/*
 * Checks the weapon panels from plain number conversion up to clicks and broadcast messages. The
 * fixture builds a WeaponInfo with its rows and skin button inside a CellWorld. Its tests edit the
 * weapon record at index 3 directly and then show it again, so an expectation depends on the edits
 * made before that call. The last test builds a separate comparison panel beside the fixture's
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/cells/WeaponInfo.h"
#include "game/ui/arsenal/cells/WeaponUpgradeInfo.h"

namespace vexel {
namespace {

TEST(WeaponInfoToScreen, ConvertsEachRawValueWithHalfEvenRounding) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int index;
    float raw;
    float shown;
  };
  const Case cases[] = {
      {0, 2.5f, 2.0f},   {0, 3.5f, 4.0f},     {0, 2.4999f, 2.0f},
      {1, 1.5f, 150.0f}, {1, 3.0f, 0.0f},     {1, 3.5f, -50.0f},
      {2, 0.1f, 10.0f},  {2, 0.15f, 6.7f},    {2, 0.125f, 8.0f},
      {3, 29.2f, 30.0f}, {3, 30.0f, 30.0f},   {4, 120.5f, 120.0f},
      {5, 0.35f, 3.5f},  {5, 0.125f, 1.2f},   {6, 2.0f, 10.0f},
      {6, -2.0f, 10.0f}, {6, 0.0f, inf},
  };
  for (const Case& c : cases) {
    // The other rows hold 1, which no conversion turns into a division by zero.
    std::vector<float> raw(7, 1.0f);
    raw[static_cast<size_t>(c.index)] = c.raw;
    const std::vector<float> shown = WeaponInfo::ToScreen(raw);
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[static_cast<size_t>(c.index)], c.shown) << "row " << c.index << " raw " << c.raw;
  }
  EXPECT_EQ(WeaponInfo::NumberText(6.7f), "6.7");
  EXPECT_EQ(WeaponInfo::NumberText(30.0f), "30");
}

class WeaponPanels : public ::testing::Test {
 protected:
  WeaponPanels() {
    engine::SceneObject& o = w.Hidden("weaponInfo");
    info = &o.AddComponent<WeaponInfo>();
    engine::SceneObject& grid = w.Hidden("grid", &o);
    grid.SetActive(true);
    info->_paramsGrid = &grid.AddComponent<engine::ui::Grid>();
    for (int i = 0; i < WeaponInfo::kRows; ++i) {
      engine::SceneObject& row = engine::ui::Tools::AddChild(grid, "row" + std::to_string(i));
      auto& p = row.AddComponent<WeaponParams>();
      p.label = &w.Label(row, "label");
      p.slider = &row.AddComponent<engine::ui::ProgressBar>();
      info->prms[static_cast<size_t>(i)] = &p;
    }
    engine::ui::Button& btn = w.Button(o, "skinBtn");
    // The marker must sit on the button's own object, which is where WeaponInfo::hot looks for it.
    btn.gameObject().AddComponent<HotMarker>();
    info->skinBtn = &btn;
    // Activated only after the references are wired, because Awake adds the click handler only
    // when skinBtn is already set.
    o.SetActive(true);
  }
  bool RowShown(int i) { return info->prms[static_cast<size_t>(i)]->gameObject().activeSelf(); }

  testing::CellWorld w;
  WeaponInfo* info = nullptr;
};

TEST_F(WeaponPanels, RowsFollowTheWeaponKind) {
  struct Case {
    const char* what;
    int usingBullets;
    float accuracy;
    engine::Vector3 recoil;
    float weight;
    std::array<bool, 7> shown;  // row 0 keeps what it had (shown)
  };
  // One panel runs through the cases in order, so a hidden row must also come back: recoil and
  // weight vanish for "melee" and return in the last case, where a weight of -2 still counts as
  // non-zero. The melee cases keep accuracy at 1.5 to show that row 1 needs bullets as well.
  const Case cases[] = {
      {"rifle", 1, 1.5f, {1, 1, 0}, 2.0f, {true, true, true, true, false, true, true}},
      {"no accuracy", 1, 0.0f, {1, 1, 0}, 2.0f, {true, false, true, true, false, true, true}},
      {"melee", 0, 1.5f, {0, 0, 0}, 0.0f, {true, false, false, false, false, false, false}},
      {"melee with recoil and weight", 0, 1.5f, {0, 0.5f, 0}, -2.0f, {true, false, false, false, false, true, true}},
  };
  // Held by reference, so each edit below changes the record that ShowWeapon reads next.
  WeaponParamsObj& weapon = *w.is->weaponParams.at(3);
  for (const Case& c : cases) {
    weapon.UsingBullets = c.usingBullets;
    weapon.AccuracyArray.assign(8, c.accuracy);
    weapon.recoil = c.recoil;
    weapon.Weight = c.weight;
    info->ShowWeapon(3, false);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(RowShown(i), c.shown[static_cast<size_t>(i)]) << c.what << " row " << i;
  }
  // The bars show the shown numbers against their maximum.
  weapon.Weight = 2.0f;
  // Weight 2 shows round(10 / 2) * 2 = 10, which fills half of a maximum of 20.
  info->prms[6]->maxValue = 20.0f;
  info->ShowWeapon(3, true);
  EXPECT_EQ(info->prms[6]->label->text(), "10");
  EXPECT_FLOAT_EQ(info->prms[6]->slider->value(), 0.5f);
  EXPECT_EQ(*info->hot()->prefix, "w003");
}

TEST_F(WeaponPanels, SkinButtonOnlyForWeaponsWithUpgradeRecords) {
  WeaponParamsObj& weapon = *w.is->weaponParams.at(3);
  ASSERT_FALSE(weapon.upgrades.empty());
  info->ShowWeapon(3, false);
  EXPECT_TRUE(info->skinBtn->gameObject().activeSelf());
  EXPECT_TRUE(w.Click("skinBtn"));
  EXPECT_TRUE(engine::ui::testing::FindByName(w.frame->gameObject(), "WSKINS_ZR")->activeSelf());
  weapon.upgrades.clear();
  // The message carries no weapon number, so the panel has to redraw the one it remembers, weapon
  // 3, whose upgrade records are now gone.
  Vexel::SendMonoMessage("WeaponsUpdate");
  EXPECT_FALSE(info->skinBtn->gameObject().activeSelf());
}

TEST_F(WeaponPanels, ComparisonShowsALoweredNumberInTheSecondColour) {
  engine::SceneObject& o = w.Hidden("upgradeInfo");
  auto& cmp = o.AddComponent<WeaponUpgradeInfo>();
  const engine::Color up(0, 0, 1, 1), down(1, 1, 0, 1);
  for (int i = 0; i < WeaponInfo::kRows; ++i) {
    engine::SceneObject& row = w.Hidden("cmp" + std::to_string(i), &o);
    auto& p = row.AddComponent<WeaponUpgradeParams>();
    p.slider = &w.Sprite(row, "bar");
    p.slider2 = &w.Sprite(row, "bar2");
    p.label = &w.Label(row, "label");
    // Order matters: the first entry colours an unchanged row, the second a lowered one.
    p._secondSliderColors = {up, down};
    row.SetActive(true);
    cmp.prms[static_cast<size_t>(i)] = &p;
  }
  o.SetActive(true);
  WeaponParamsObj& weapon = *w.is->weaponParams.at(3);
  weapon.Damage.assign(8, 50.0f);
  // The id comes from the weapon's own upgrade list, so the modification chosen is one that
  // belongs to weapon 3.
  const int mod = weapon.upgrades.at(0).obj->id;
  // The change is a percentage: 50 * 0.8 = 40, where subtracting 20 points would give 30.
  w.skin(mod).upgradeTypes = {{WeaponUpgradeType::damage, -20.0f}};
  const std::array<int, 7> setup{-1, -1, -1, -1, -1, -1, -1};
  cmp.onSelectWeapon(3, std::span<const int>(setup), 1, mod);

  WeaponUpgradeParams& damage = *cmp.prms[0];
  EXPECT_EQ(damage.value(), 50.0f);
  EXPECT_EQ(damage.value2(), 40.0f);
  EXPECT_EQ(damage.label->text(), "40");
  // The first bar ends at the new, lower number and the second at the old one, so the 0.1 between
  // them shows the loss.
  EXPECT_FLOAT_EQ(damage.slider->fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(damage.slider2->fillAmount(), 0.5f);
  EXPECT_EQ(damage.slider2->color(), down);
  EXPECT_EQ(damage.slider2->type(), engine::ui::SpriteType::Filled);
  // An unchanged row: first colour, both bars alike.
  WeaponUpgradeParams& clip = *cmp.prms[3];
  EXPECT_EQ(clip.slider2->color(), up);
  EXPECT_EQ(clip.slider->fillAmount(), clip.slider2->fillAmount());
  // Without two configured colours: green up, red down.
  damage._secondSliderColors.clear();
  // Redraws from the values the row already holds, without selecting the weapon again.
  damage.ForceUpdate();
  EXPECT_EQ(damage.slider2->color(), engine::Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace vexel
