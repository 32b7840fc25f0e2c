// 32 characters dressed from a full dress string (skin body mesh rebound to
// the skeleton, eight clothes items on their bones, team colours) beside a
// bare loop that instantiates the same character, body and clothes templates
// with none of the dressing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Object.h"
#include "game/data/ItemEnums.h"
#include "game/ui/arsenal/dressing/DressTesting.h"

namespace {

using vexel::DressGroup;

constexpr int kCharacters = 32;
// The leading 3 is the id given to AddSkin in Wardrobe, and the last eight fields are the ids 0 to
// 7 given to AddDress. Change them together, or the string asks for items that were not
// registered.
constexpr const char* kFullDress = "3;1;0;1;2;3;4;5;6;7";

// Registers the clothes and the skin once, and keeps the very templates the dressing uses, so that
// the bare loop can instantiate the same ones.
struct Wardrobe {
  vexel::testing::DressWorld w;
  std::vector<std::shared_ptr<engine::Template>> pieces;  // every piece of the full dress
  std::shared_ptr<engine::Template> body;

  Wardrobe() {
    // The index in this table is the item id. The lists name eleven places, but place 3 stands
    // under both forearm and shoulder, so ten are distinct: the number the dressing benchmark
    // expects from Worn.
    const struct {
      DressGroup group;
      std::vector<int> places;
    } clothes[] = {{DressGroup::head, {0}},      {DressGroup::hand, {1, 2}}, {DressGroup::body, {7}},
                   {DressGroup::foot, {5, 6}},   {DressGroup::spine, {8}},   {DressGroup::forearm, {3, 4}},
                   {DressGroup::shoulder, {3}}, {DressGroup::nimb, {9}}};
    for (int id = 0; id < 8; ++id) {
      std::vector<vexel::testing::DressWorld::Piece> at;
      for (int p : clothes[id].places) at.push_back({p});
      w.AddDress(id, clothes[id].group, at);
      // The item is read back after AddDress has registered it, to collect its piece templates for
      // the bare loop.
      auto dress = vexel::Vexel::RM->playerDress.Item(id);
      for (const auto& piece : dress->Prototype().GetComponent<vexel::DressItemsScript>()->dressItemsPrefabs)
        pieces.push_back(piece);
    }
    w.AddSkin(3, {"Bip001 Spine3", "Bip001 Head", "Bip001 R Hand", "Bip001 L Hand"}, true, {0, 1, 2});
    // The cast is unchecked, so item 3 must be a CharSkinMeshRes, and AddSkin has to come first.
    body = std::static_pointer_cast<vexel::CharSkinMeshRes>(vexel::Vexel::RM->charSkinRes.Item(3))->source;
  }
  // The test character with the arm and foot bones as well, so every place of the dress exists.
  vexel::DressScript& Character() {
    vexel::DressScript& c = w.Character("char");
    engine::Transform* spine = c.transform().Find("Armature/Bip001 Spine3");
    for (const char* n : {"Bip001 R UpperArm", "Bip001 L UpperArm", "Bip001 R Foot", "Bip001 L Foot"})
      w.world.Spawn(n, spine);
    return c;
  }
  // The frame stepped after the destroys lets the engine finish with the old characters before the
  // next round makes new ones.
  void Clear(std::vector<engine::SceneObject*>& made) {
    for (engine::SceneObject* o : made) engine::Object::Destroy(o);
    made.clear();
    w.world.Step();
  }
};

// Attachment places holding a piece.
int Worn(const vexel::DressScript& c) {
  int n = 0;
  for (const auto& piece : c.clothesTypeGO) n += piece ? 1 : 0;
  return n;
}

// Built on the first call and then shared by both benchmarks, so each round must clear away the
// characters it made.
Wardrobe& TheWardrobe() {
  static Wardrobe wardrobe;
  return wardrobe;
}

void BM_Dress32CharactersInFullDress(benchmark::State& state) {
  Wardrobe& d = TheWardrobe();
  std::vector<engine::SceneObject*> made;
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      vexel::DressScript& c = d.Character();
      c.DressSkin(kFullDress);
      made.push_back(&c.gameObject());
    }
    // The check and the clearing run with the clock stopped, so only making and dressing the
    // characters is timed.
    state.PauseTiming();
    // Looks at the first character only, since all 32 get the same string. SkipWithError does not
    // leave the loop by itself, hence the break.
    if (Worn(*made.front()->GetComponent<vexel::DressScript>()) != 10) {
      state.SkipWithError("the full dress was not put on");
      break;
    }
    d.Clear(made);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_Dress32CharactersInFullDress)->Unit(benchmark::kMicrosecond);

void BM_Instantiate32CharactersBare(benchmark::State& state) {
  Wardrobe& d = TheWardrobe();
  std::vector<engine::SceneObject*> made;
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      // The character is made here just as in the dressing benchmark, so its cost is on both sides
      // and the difference between the two is the dressing.
      vexel::DressScript& c = d.Character();
      engine::Transform* root = &c.transform();
      engine::Instantiate(*d.body, engine::Vector3::zero, engine::Quaternion::identity, root);
      // The pieces hang from the character's root at the origin, with no search for bones.
      for (const auto& piece : d.pieces) engine::Instantiate(*piece, engine::Vector3::zero, engine::Quaternion::identity, root);
      made.push_back(&c.gameObject());
    }
    state.PauseTiming();
    d.Clear(made);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_Instantiate32CharactersBare)->Unit(benchmark::kMicrosecond);

}  // namespace
