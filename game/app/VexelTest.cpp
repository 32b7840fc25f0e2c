/*
 * Tests the game-wide helpers for broadcasting messages, loading assets, tracking the current
 * holder of a global slot and playing sounds. Components enter their slots when they are spawned
 * or registered, and the helpers look them up there, so each test spawns the root, server or sound
 * bundle it needs before calling. The sound tests build small templates with distinct values,
 * which lets a result show whether it came from the template or from an argument.
 */
#include "game/backend/BackendLinks.h"
#include "game/app/Vexel.h"

#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/AssetBundle4.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/backend/ServerScript.h"
#include "game/combat/AutoDestroyScript.h"

namespace vexel {
namespace {

using engine::SceneObject;
using engine::Value;

// Records each delivery as text. The macro names the handlers that messages can reach.
struct Receiver : engine::Behaviour {
  std::vector<std::string> got;
  void ItemsCubesUpdate() { got.push_back("none"); }
  void Take(const Value& v) { got.push_back(v.ToString()); }
  ENGINE_MESSAGES_INLINE(Receiver, ItemsCubesUpdate, Take)
};

struct Broadcasts : ::testing::Test {
  engine::testing::World world;
};

TEST_F(Broadcasts, EachObjectOnceEveryComponentRuns) {
  SceneObject& o = world.Spawn("o");
  auto& a = o.AddComponent<Receiver>();
  auto& b = o.AddComponent<Receiver>();
  auto& c = o.AddComponent<Receiver>();
  // A disabled component on an active object still receives the message.
  c.set_enabled(false);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  // Three deliveries in all. Sending once per component to the whole object would give nine.
  EXPECT_EQ(a.got.size() + b.got.size() + c.got.size(), 3u);
  EXPECT_EQ(a.got.size(), 1u);
}

TEST_F(Broadcasts, ArgumentIsTheElementOrTheList) {
  auto& r = world.Spawn("o").AddComponent<Receiver>();
  Vexel::SendMonoMessage("Take", {Value(5)});
  Vexel::SendMonoMessage("Take", {Value(1), Value("x")});
  Vexel::SendMonoMessage("Take");
  // A single argument is passed on unwrapped even when it is a list itself, so the handler sees
  // [1, 2] and not a list inside a list. Two arguments arrive as one list, and no argument as an
  // empty one.
  Vexel::SendMonoMessage("Take", {Value(engine::ValueArray{Value(1), Value(2)})});
  EXPECT_EQ(r.got, (std::vector<std::string>{"5", "[1, \"x\"]", "[]", "[1, 2]"}));
}

TEST_F(Broadcasts, InactiveObjectsReceiveNothing) {
  SceneObject& o = world.Spawn("o");
  auto& r = o.AddComponent<Receiver>();
  // Unlike a disabled component, an inactive object is skipped altogether.
  o.SetActive(false);
  Vexel::SendMonoMessage("ItemsCubesUpdate");
  EXPECT_TRUE(r.got.empty());
}

// Stands in for the server's asset packs: it knows the one path and ignores the requested type.
struct Packs : ServerScript {
  std::shared_ptr<engine::Object> asset;
  std::shared_ptr<engine::Object> loadResource(std::string_view path, const std::type_info&) override {
    return path == "Rocket" ? asset : nullptr;
  }
};

TEST(VexelLoad, NetworkedTemplateFirstThenPacksThenBuiltIn) {
  engine::testing::World world;
  InstallBackendLinks();
  auto& root = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  auto& packs = world.Spawn("server").AddComponent<Packs>();
  // Registered as its base type; the lookup reaches the override above through the virtual call.
  Vexel::Register(Vexel::SS, static_cast<ServerScript*>(&packs));
  packs.asset = std::make_shared<engine::AudioClip>("Rocket", 1.0f);
  // Registered under a folder but requested as plain "Rocket", so the match is on the last part of
  // the name.
  auto networked = engine::Templates::Register("Net/Rocket", nullptr);
  root.photonObjects.push_back(networked);
  engine::Templates::Register("Builtin", nullptr);

  EXPECT_EQ(Vexel::Load("Rocket", engine::AssetKind::Of<engine::AudioClip>()), networked) << "whatever kind was asked";
  // With the first source emptied, the same request falls through to the packs.
  root.photonObjects.clear();
  EXPECT_EQ(Vexel::Load("Rocket", engine::AssetKind::Of<engine::AudioClip>()), packs.asset);
  EXPECT_NE(Vexel::Load<engine::Template>("Builtin"), nullptr);
  // The built-in lookup does check the kind: the name exists, but as a template and not as a clip.
  EXPECT_EQ(Vexel::Load<engine::AudioClip>("Builtin"), nullptr);
  // Folder and extension are dropped, so the full path comes down to "Builtin" and gives the same
  // template.
  EXPECT_EQ(Vexel::LoadAssetAtPath("Assets/Sounds/Builtin.prefab", engine::AssetKind::Of<engine::Template>()),
            Vexel::Load<engine::Template>("Builtin"));
  EXPECT_EQ(Vexel::Load("Nothing", engine::AssetKind::Of<engine::Object>()), nullptr);
}

// Empty types that exist only to give the lookup a base and a derived class.
struct Texture : engine::Object {};
struct RenderTexture : Texture {};

TEST(VexelLoad, BuiltInAssetOfADerivedTypeIsFoundAsItsBase) {
  engine::testing::World world;
  world.Spawn("root").AddComponent<ObjectsHolderScript>();
  auto target = std::make_shared<RenderTexture>();
  world.world().RegisterResource("Mirror", target);
  EXPECT_EQ(Vexel::Load<Texture>("Mirror"), target);
  EXPECT_EQ(Vexel::Load<RenderTexture>("Mirror"), target);
  EXPECT_EQ(Vexel::Load<engine::Object>("Mirror"), target);
  // An unrelated type gets null and not a wrongly typed pointer.
  EXPECT_EQ(Vexel::Load<engine::AudioClip>("Mirror"), nullptr);
}

TEST(VexelRegistry, FieldIsClearedOnlyByItsHolder) {
  engine::testing::World world;
  auto& first = world.Spawn("a").AddComponent<ObjectsHolderScript>();
  auto& second = world.Spawn("b").AddComponent<ObjectsHolderScript>();
  // The later spawn takes the slot over from the first.
  EXPECT_EQ(Vexel::OH.get(), &second);
  // Removing the earlier holder must not clear the slot, which by now points to the second. The
  // step lets the destruction go through before the slot is read.
  engine::Object::Destroy(&first.gameObject());
  world.Step();
  EXPECT_EQ(Vexel::OH.get(), &second) << "a later holder keeps its place";
  engine::Object::Destroy(&second.gameObject());
  world.Step();
  EXPECT_FALSE(Vexel::OH);
  // Still available with no holder left, so it does not depend on the root component.
  EXPECT_NE(Vexel::RM, nullptr);
}

struct Sounds : ::testing::Test {
  engine::testing::World world;
  ObjectsHolderScript& root = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  AssetBundle4& bundle = world.Spawn("Assets4").AddComponent<AssetBundle4>();
  // The clip lasts 0.5 seconds, which the removal and overlap checks below depend on.
  std::shared_ptr<engine::AudioClip> clip = std::make_shared<engine::AudioClip>("hit", 0.5f);
  engine::AnimationCurve ownCurve = engine::AnimationCurve::Linear(0, 1, 10, 0);

  void SetUp() override {
    // The builder reads `ownCurve` through the fixture, so it must not be run after the fixture is
    // gone.
    bundle.soundPrefab = engine::Templates::Register("Sound3D", [this](SceneObject& o) {
      auto& s = o.AddComponent<engine::AudioSource>();
      // Distance 40 and volume 0.7 differ from the flat template's values, so a test can tell
      // which template was copied.
      s.maxDistance = 40;
      s.volume = 0.7f;
      s.customRolloff = ownCurve;
      o.AddComponent<AutoDestroyScript>();
    });
    bundle.soundPrefab2D = engine::Templates::Register("Sound2D", [](SceneObject& o) {
      o.AddComponent<engine::AudioSource>().volume = 0.3f;
    });
  }
  // Filters on playing sources, because a finished copy goes back to the pool and is not to be
  // counted.
  std::vector<engine::AudioSource*> Playing() {
    std::vector<engine::AudioSource*> out;
    for (auto* s : world.world().FindObjectsOfType<engine::AudioSource>())
      if (s->isPlaying()) out.push_back(s);
    return out;
  }
};

TEST_F(Sounds, PlayClipUsesTheFlatTemplateAndIgnoresVolume) {
  engine::AudioSource* s = Vexel::PlayClip(clip, 0.1f, 1.5f);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clip, clip);
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  // The 0.1 passed in has no effect; 0.3 is the flat template's volume. The pitch, by contrast, is
  // applied.
  EXPECT_FLOAT_EQ(s->volume, 0.3f);
}

TEST_F(Sounds, AtPointTakesTemplateValuesUnlessGiven) {
  Vexel::PlayClipAtPoint(clip, engine::Vector3{1, 2, 3}, 1, 1, 0);
  ASSERT_EQ(Playing().size(), 1u);
  engine::AudioSource* s = Playing()[0];
  EXPECT_FLOAT_EQ(s->maxDistance, 0) << "0 is a distance, only -1 means the template's";
  EXPECT_EQ(s->transform().position(), (engine::Vector3{1, 2, 3}));
  // The copy's lifetime is set to the clip's length, 0.5 seconds.
  EXPECT_FLOAT_EQ(s->GetComponent<AutoDestroyScript>()->timeToDestroy, 0.5f);

  world.StepSeconds(0.6);  // removed after the clip's length, back to the pool
  EXPECT_TRUE(Playing().empty());
  engine::AnimationCurve other = engine::AnimationCurve::Constant(0, 1, 0.5f);
  // Given its own distance and curve, this copy must not pass them on to the next one.
  Vexel::PlayClipAtPoint(clip, engine::Vector3{}, 1, 1, 25, &other);
  Vexel::PlayClipAtPoint(clip, engine::Vector3{}, 1, 1);
  auto playing = Playing();
  ASSERT_EQ(playing.size(), 2u);
  // The order of the found sources is not relied on, so the distances are summed: 25 as given plus
  // the template's 40.
  EXPECT_FLOAT_EQ(playing[0]->maxDistance + playing[1]->maxDistance, 65);
  bool sawOwn = playing[0]->customRolloff == ownCurve || playing[1]->customRolloff == ownCurve;
  EXPECT_TRUE(sawOwn) << "the reused copy gets the template's curve back";
}

TEST_F(Sounds, AtPointOnceStartsOneSoundPerFrame) {
  Vexel::PlayClipAtPointOnce(clip, engine::Vector3{}, 1, 1);
  // The same clip again in the same frame is dropped.
  Vexel::PlayClipAtPointOnce(clip, engine::Vector3{}, 1, 1);
  EXPECT_EQ(Playing().size(), 1u);
  world.Step();
  Vexel::PlayClipAtPointOnce(clip, engine::Vector3{}, 1, 1);
  // The step emptied the list, so a new sound starts while the first, 0.5 seconds long, is still
  // playing.
  EXPECT_EQ(Playing().size(), 2u);
}

TEST_F(Sounds, AtPointOnceStillOncePerFrameAfterTheRootWasDeactivated) {
  world.Step();
  // Switching the root off and on must not end the emptying of the list. If it did, the second
  // call below would be dropped and one sound would play instead of two.
  root.gameObject().SetActive(false);
  root.gameObject().SetActive(true);
  Vexel::PlayClipAtPointOnce(clip, engine::Vector3{}, 1, 1);
  world.Step();
  Vexel::PlayClipAtPointOnce(clip, engine::Vector3{}, 1, 1);
  EXPECT_EQ(Playing().size(), 2u) << "the list is still emptied at the end of each frame";
}

TEST_F(Sounds, AtObjectFollowsTheObject) {
  SceneObject& gun = world.Spawn("gun");
  gun.transform().set_position(engine::Vector3{5, 0, 0});
  Vexel::PlayClipAtObject(clip, gun.transform(), 1, 1);
  ASSERT_EQ(Playing().size(), 1u);
  // The source is parented to the object, so it moves along with no update of its own.
  EXPECT_EQ(Playing()[0]->transform().parent(), &gun.transform());
  gun.transform().set_position(engine::Vector3{9, 0, 0});
  EXPECT_EQ(Playing()[0]->transform().position(), (engine::Vector3{9, 0, 0}));
}

TEST_F(Sounds, NothingPlaysWithoutTheSoundPack) {
  // The templates belong to the bundle, so without it there is nothing to copy: PlayClip returns
  // null, which callers have to expect, and the positional form starts nothing.
  engine::Object::Destroy(&bundle.gameObject());
  world.Step();
  EXPECT_EQ(Vexel::PlayClip(clip, 1, 1), nullptr);
  Vexel::PlayClipAtPoint(clip, engine::Vector3{}, 1, 1);
  EXPECT_TRUE(Playing().empty());
}

}  // namespace
}  // namespace vexel
