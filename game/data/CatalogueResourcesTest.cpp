/*
 * Checks that each asset reference reads the right field of the right record, going through the
 * interface the catalogue installed on the resource manager. The test writes a distinct string
 * into each field, then walks a table of reference, index and expected path. Counts, the equipped
 * skin and item text follow, and last the behaviour once the catalogue is gone.
 */
#include "game/data/CatalogueResources.h"

#include <gtest/gtest.h>

#include "game/data/DataTesting.h"

namespace vexel {
namespace {

using Ref = ResourceCatalogue::Ref;

TEST(CatalogueResources, EachReferenceReadsItsOwnRecordField) {
  testing::Profile p;
  ASSERT_EQ(Vexel::RM->catalogue, &CatalogueResources::Instance()) << "the catalogue installs it";
  const ResourceCatalogue& c = *Vexel::RM->catalogue;
  ItemDescObj& item = *p.is->itemDesc.at(1);
  item.r = "item.r";
  item.go = "item.go";
  WeaponParamsObj& weapon = p.weapon(2);
  weapon.icon = "weapon.icon";
  weapon.ThirdPersonGO = "weapon.tp";
  weapon.FirstPersonGO = "weapon.fp";
  SkinDescObj& skin = *p.is->skins.at(1);
  skin.r = "skin.r";
  skin.MeshResources = "skin.meshes";
  skin.go = "skin.go";
  skin.goBlue = "skin.goBlue";
  DressDescObj& dress = *p.is->dressItems.at(1);
  dress.r = "dress.r";
  dress.go = "dress.go";
  // One record serves both the SkinList and the WeaponSkin references at index 3, so the table
  // expects the same icon and material strings from both.
  WSkinDescObj& listed = p.skin(3);
  listed.MeshesResources = "list.meshes";
  listed.icon = "list.icon";
  listed.material = "list.material";
  listed.go = "list.go";

  const struct {
    Ref ref;
    int index;
    const char* path;
  } cases[] = {
      {Ref::ItemIcon, 1, "item.r"},          {Ref::ItemModel, 1, "item.go"},
      {Ref::WeaponIcon, 2, "weapon.icon"},   {Ref::WeaponThirdPerson, 2, "weapon.tp"},
      {Ref::WeaponFirstPerson, 2, "weapon.fp"}, {Ref::SkinIcon, 1, "skin.r"},
      {Ref::SkinMeshes, 1, "skin.meshes"},   {Ref::SkinMaterial, 1, "skin.go"},
      {Ref::SkinMaterialBlue, 1, "skin.goBlue"}, {Ref::DressIcon, 1, "dress.r"},
      {Ref::DressModel, 1, "dress.go"},      {Ref::SkinListMeshes, 3, "list.meshes"},
      {Ref::SkinListIcon, 3, "list.icon"},   {Ref::SkinListMaterial, 3, "list.material"},
      {Ref::WeaponSkinIcon, 3, "list.icon"}, {Ref::WeaponSkinMaterial, 3, "list.material"},
      {Ref::WeaponSkinCharm, 3, "list.go"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.AssetPath(k.ref, k.index), k.path) << k.path;
    EXPECT_EQ(c.AssetPath(k.ref, -1), "") << k.path;
    // 1 << 20 is 1048576, far past the end of the lists, and pairs with -1 to cover both sides of
    // the range check.
    EXPECT_EQ(c.AssetPath(k.ref, 1 << 20), "") << k.path;
  }
  EXPECT_EQ(c.Count(ResourceCatalogue::Array::weaponParams), static_cast<int>(p.is->weaponParams.size()));
  EXPECT_EQ(c.EquippedSkin(2), -1);
  p.gps->weaponsCurrentSkin[2][0] = 3;
  EXPECT_EQ(c.EquippedSkin(2), 3);
  // WEAPON_ROWS is the first number past the last row, so this pins the upper bound.
  EXPECT_EQ(c.EquippedSkin(GameParamsScript::WEAPON_ROWS), -1);
  EXPECT_EQ(c.ItemText(4, 12), FastInventar(4, 12).ToString());

  // Kept for the end because the checks above read p.is and its records. The path is asked for
  // only after the world has stepped past the Destroy call.
  engine::Object::Destroy(p.is);
  p.world.Step();
  EXPECT_EQ(c.AssetPath(Ref::WeaponThirdPerson, 2), "") << "no catalogue, no paths";
}

}  // namespace
}  // namespace vexel
