/*
 * Checks dressing from the string down to the pieces on the model. The fixture fills a small
 * catalogue through DressWorld; its cases build a character, dress it with a string and look at
 * the pieces on their places, the armour slots, the common set, the body mesh and the material.
 * Two plain tests follow without the fixture: one reads strings through DressString alone, the
 * other records which assets Precache asks for. The expected values rest on the dress ids and skin
 * defaults set up in the fixture's constructor, so changing those means reworking the tables.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/ui/arsenal/dressing/DressString.h"
#include "game/ui/arsenal/dressing/DressTesting.h"

namespace vexel {
namespace {

using testing::DressWorld;

// The skin shared by the cases: head, hand and body armour of Set2 by default,
// blue material. Places: 0 head, 1 right hand, 2 left hand, 7 spine.
struct Dressing : ::testing::Test {
  DressWorld w;
  Dressing() {
    auto armour = [&](int id, DressGroup group, int place, SetKind kind) {
      w.AddDress<ArmorDescObj>(id, group, {{place}}).setKind = kind;
    };
    armour(0, DressGroup::head, 0, SetKind::Set2);
    armour(1, DressGroup::hand, 1, SetKind::Set2);
    armour(2, DressGroup::body, 7, SetKind::Set2);
    // Its kind differs from the Set2 of the other three, so wearing it together with them leaves
    // no common set.
    armour(3, DressGroup::hand, 2, SetKind::Set3);
    // A plain clothes item, not armour: worn on the body it leaves the third armour slot empty,
    // and with that the set is gone.
    w.AddDress(4, DressGroup::body, {{7}});
    w.AddDress(5, DressGroup::foot, {{0}});        // shares the head's place
    w.AddDress(6, DressGroup::head, {{40}, {2}});  // a place outside the model's 32
    w.AddDress(7, DressGroup::head, {{0}}, false);  // no template
    w.AddSkin(2, {"Bip001 Head"}, false);
    // The defaults are looked up while the skin is added, and AddDress puts a new object into its
    // slot, so items 0 to 2 must be in the table before this line.
    w.AddSkin(3, {"Bip001 Spine3", "Bip001 Head", "nope"}, true, {0, 1, 2});
  }
  static std::string Piece(const DressScript& d, int place) {
    // A place that is unfilled, or whose piece was destroyed, gives an empty name.
    const auto& slot = d.clothesTypeGO[static_cast<size_t>(place)];
    return slot ? slot->name() : "";
  }
};

TEST_F(Dressing, DressStringCases) {
  struct Case {
    const char* dress;
    std::vector<std::pair<int, std::string>> pieces;  // place, piece; every other place empty
    std::array<int, 3> armour;                         // dress ids in ado, -1 none
    SetKind set;
    std::string bodyMaterial;
  };
  // In a piece's name the first number is the dress id and the second the index within that item,
  // so "dress6_1" is the second piece of item 6. A field of -1 asks for the skin's default, but a
  // missing field asks for nothing: "3;0" leaves skin 3 without even its defaults 0, 1 and 2.
  const Case cases[] = {
      {"3;0;-1;-1;-1;-1;-1;-1;-1;-1",
       {{0, "dress0_0(Clone)"}, {1, "dress1_0(Clone)"}, {7, "dress2_0(Clone)"}}, {0, 1, 2}, SetKind::Set2, "body3"},
      {"3;0", {}, {-1, -1, -1}, SetKind::None, "body3"},
      // A hand item in the head field: dressed, in the hand armour slot.
      {"3;0;3", {{2, "dress3_0(Clone)"}}, {-1, 3, -1}, SetKind::None, "body3"},
      {"3;1;0;3;-1", {{0, "dress0_0(Clone)"}, {2, "dress3_0(Clone)"}, {7, "dress2_0(Clone)"}}, {0, 3, 2},
       SetKind::None, "bodyBlue3"},
      {"3;0;-1;-1;4", {{0, "dress0_0(Clone)"}, {1, "dress1_0(Clone)"}, {7, "dress4_0(Clone)"}}, {0, 1, -1},
       SetKind::None, "body3"},
      // The foot type comes later and takes the head's place.
      {"3;0;-1;-1;-1;5", {{0, "dress5_0(Clone)"}, {1, "dress1_0(Clone)"}, {7, "dress2_0(Clone)"}}, {0, 1, 2},
       SetKind::Set2, "body3"},
      // Empty, negative, unreadable or template-less fields take the default; decimals truncate.
      {"3;0;;x;2.9;7", {{0, "dress0_0(Clone)"}, {1, "dress1_0(Clone)"}, {7, "dress2_0(Clone)"}}, {0, 1, 2},
       SetKind::Set2, "body3"},
      {"2;1", {}, {-1, -1, -1}, SetKind::None, "body2"},  // no blue material
      {"3;-1", {}, {-1, -1, -1}, SetKind::None, "body3"},
      // From another player: unreadable skin and team, clothes outside the table, a bad place.
      {"x;y;99;-1;6", {{2, "dress6_1(Clone)"}}, {-1, -1, -1}, SetKind::None, "body0"},
  };
  // The last case falls back to skin 0, which the fixture leaves as a bare placeholder; this
  // presets the material "body0" that the case expects.
  w.AddSkin(0, {}, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dress);
    DressScript& d = w.Character();
    d.DressSkin(c.dress);
    // Goes over all 32 places, so a piece on a place the case does not list fails as well.
    for (int place = 0; place < DressScript::kPlaces; ++place) {
      std::string want;
      for (const auto& [p, name] : c.pieces)
        if (p == place) want = name;
      EXPECT_EQ(Piece(d, place), want) << "place " << place;
    }
    for (size_t a = 0; a < 3; ++a)
      EXPECT_EQ(d.ado[a] ? d.ado[a]->id : -1, c.armour[a]) << "armour slot " << a;
    EXPECT_EQ(d.setKind, c.set);
    // Asserted, not just expected, because the next line dereferences the material.
    ASSERT_NE(testing::Body(d).sharedMaterial(), nullptr);
    EXPECT_EQ(testing::Body(d).sharedMaterial()->shader, c.bodyMaterial);
    w.world.Step();
  }
}

TEST_F(Dressing, PiecesSitOnTheirBonesInTheTeamColour) {
  DressScript& blue = w.Character("blue");
  blue.DressSkin("3;1;0;-1");
  DressScript& none = w.Character("none");
  // Team -1 has no entry in the piece's red and blue pair, so the piece is expected to keep its
  // own plain material.
  none.DressSkin("3;-1;0");
  engine::Transform* piece = blue.clothesTypeGO[0]->transform().parent();
  EXPECT_EQ(piece, blue.transform().Find("Armature/Bip001 Spine3/Bip001 Head"));
  EXPECT_EQ(blue.clothesTypeGO[0]->transform().localPosition(), engine::Vector3::zero);
  EXPECT_EQ(blue.clothesTypeGO[0]->GetComponent<engine::MeshRenderer>()->sharedMaterial(), w.blue);
  EXPECT_EQ(none.clothesTypeGO[0]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->shader, "plain");

  blue.SetView(false);
  EXPECT_FALSE(blue.clothesTypeGO[0]->activeSelf());
  // The view goes back on first, so that the hidden head piece below can be put down to SetHead
  // while the hand piece stays visible.
  blue.SetView(true);
  blue.SetHead(false);
  EXPECT_FALSE(blue.clothesTypeGO[0]->activeSelf());
  EXPECT_TRUE(blue.clothesTypeGO[1]->activeSelf());
}

TEST_F(Dressing, SkinMeshIsRebound) {
  DressScript& d = w.Character();
  d.DressSkin("3;0");
  auto& body = testing::Body(d);
  EXPECT_EQ(body.sharedMesh->name(), "skin3");
  // Skin 3 names three bones and the model has four: the list keeps the model's length and the
  // surplus entry is empty. Asserted because the lines below index it.
  ASSERT_EQ(body.bones.size(), 4u);
  EXPECT_EQ(body.bones[0].get(), d.transform().Find("Armature/Bip001 Spine3"));
  EXPECT_EQ(body.bones[1].get(), d.transform().Find("Armature/Bip001 Spine3/Bip001 Head"));
  EXPECT_FALSE(body.bones[2]);  // no bone of that name
  EXPECT_FALSE(body.bones[3]);

  // The same string again changes nothing, even after the pieces went.
  d.DressSkin("3;0;0");
  engine::Object::Destroy(d.clothesTypeGO[0].get());
  // The step lets the destruction take effect, so an empty place afterwards shows that the
  // repeated string built no new piece.
  w.world.Step();
  d.DressSkin("3;0;0");
  EXPECT_FALSE(d.clothesTypeGO[0]);

  // A skin mesh with more bones than the model keeps the model's mesh.
  w.AddSkin(1, {"a", "b", "c", "d", "e"}, false);
  // Five bones do not fit the model's four, so the mesh of skin 3 stays, yet the material still
  // moves on to skin 1.
  d.DressSkin("1;0");
  EXPECT_EQ(body.sharedMesh->name(), "skin3");
  EXPECT_EQ(body.sharedMaterial()->shader, "body1");
}

TEST_F(Dressing, RagdollBodiesSleepAndNamedCallDresses) {
  DressScript& d = w.Character();
  d.isRagdol = true;
  // Added before the message is sent, because its state is read right after the call with no step
  // in between.
  auto& rb = d.transform().Find("Armature")->gameObject().AddComponent<engine::Rigidbody>();
  d.gameObject().SendMessage("DressSkin", engine::Value(std::string("3;0;0")));
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_EQ(Piece(d, 0), "dress0_0(Clone)");
}

TEST(DressString, ReadsBoundedFields) {
  struct Case {
    const char* text;
    int skin, team;
    std::vector<int> clothes;
  };
  // Ten fields are read at most, so 9 and 10 in the first text are dropped. An empty text still
  // has one empty field, the skin. The team has no upper bound here: 7 comes through as it is.
  const Case cases[] = {
      {"3;0;1;2;3;4;5;6;7;8;9;10", 3, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"3", 3, 0, {}},
      {"", 0, 0, {}},
      {"9;1", 0, 1, {}},
      {"-2;7", 0, 7, {}},
      {"1.7;-1;;-5;20;abc;2.5", 1, -1, {-1, -1, -1, -1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // With 5 skins and 20 items the highest ids accepted are 4 and 19, which is why 9 reads as
    // skin 0 and 20 as -1.
    DressString d = DressString::Read(c.text, 5, 20);
    EXPECT_EQ(d.skin, c.skin);
    EXPECT_EQ(d.team, c.team);
    EXPECT_EQ(d.clothes, c.clothes);
  }
}

// Records what the resource manager asks the catalogue for.
struct AskedCatalogue : ResourceCatalogue {
  std::vector<std::pair<Ref, int>> asked;
  std::string AssetPath(Ref ref, int index) const override {
    // The override has to be const, so the cast is what lets it record; the test declares its
    // catalogue non-const, which keeps the write well defined.
    const_cast<AskedCatalogue*>(this)->asked.emplace_back(ref, index);
    return "";
  }
  int Count(Array) const override { return 0; }
  bool UseUserTexture(int) const override { return false; }
  int EquippedSkin(int) const override { return -1; }
  int RankIntForRating(int, int) const override { return 0; }
  bool IsStattrackSkin(int) const override { return false; }
  int GetBaseSkinid(int skin) const override { return skin; }
  std::string ItemText(int, int) const override { return ""; }
};

TEST(DressPrecache, LoadsTheDressTemplatesAndTheTeamMaterial) {
  using Ref = ResourceCatalogue::Ref;
  struct Case {
    int skin, team;
    const char* clothes;
    std::vector<std::pair<Ref, int>> asked;
  };
  // The clothes text here starts at the first clothes field, without skin and team. Team 2 asks
  // for no material, -1 asks for nothing, an unreadable field asks for item 0, and fields after
  // the eighth are dropped.
  const Case cases[] = {
      {5, 2, "1;2", {{Ref::DressModel, 1}, {Ref::DressModel, 2}}},
      {5, 1, "-1;x", {{Ref::SkinMaterialBlue, 5}, {Ref::DressModel, 0}}},
      {5, 0, "1;2;3;4;5;6;7;8;9;10", {{Ref::SkinMaterial, 5}, {Ref::DressModel, 1}, {Ref::DressModel, 2},
                                        {Ref::DressModel, 3}, {Ref::DressModel, 4}, {Ref::DressModel, 5},
                                        {Ref::DressModel, 6}, {Ref::DressModel, 7}, {Ref::DressModel, 8}}},
      {-1, 0, "-1", {}},
  };
  engine::testing::World world;
  ResourceManager& rm = *Vexel::RM;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clothes);
    // The caches outlive a case: the first one asks for items 1 and 2, and the third expects to
    // see them asked for again.
    DressWorld::Reset();
    AskedCatalogue catalogue;
    rm.catalogue = &catalogue;
    DressScript::Precache(c.skin, c.team, c.clothes);
    // The catalogue is a local of this loop pass, so the manager must let go of it before the pass
    // ends.
    rm.catalogue = nullptr;
    EXPECT_EQ(catalogue.asked, c.asked);
  }
}

}  // namespace
}  // namespace vexel
