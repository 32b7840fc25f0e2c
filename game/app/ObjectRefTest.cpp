/*
 * Checks that a reference finds its asset by the bare file name and keeps it, that truth and
 * equality depend on the id alone, and that the prefab loader keeps what its callback returns
 * unless that is null. The reference tests set up a testing world first, because the lookup finds
 * what is registered there. The loader test needs no world: it counts how often the callback runs.
 */
#include "game/app/ObjectRef.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/core/World.h"
#include "game/app/PrefabLoader.h"

namespace vexel {
namespace {

TEST(ObjectRef, ResolvesByFileNameOnFirstUseAndRetriesAFailedLookup) {
  engine::testing::World world;
  AudioClipRef step{"Assets/Sounds/step.wav", "g1"};
  EXPECT_EQ(step.name(), "step");
  EXPECT_EQ(step.obj(), nullptr);
  // The miss above was not kept, so registering the clip now is enough for the same reference to
  // find it.
  auto clip = std::make_shared<engine::AudioClip>("step", 0.3f);
  engine::World::Get().RegisterResource("step", clip);
  EXPECT_EQ(step.obj(), clip);
  std::shared_ptr<engine::AudioClip> asClip = step;
  EXPECT_EQ(asClip, clip);
  // Another kind under that name is none.
  MaterialRef wrongKind{"Assets/step.mat", "g2"};
  EXPECT_EQ(wrongKind.obj(), nullptr);

  AudioClipRef empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.obj(), nullptr);
  EXPECT_EQ(empty.name(), "");
}

TEST(ObjectRef, TruthAndEqualityGoByTheId) {
  engine::testing::World world;
  auto texture = std::make_shared<engine::Texture>("icon", 4, 4);
  TexureRef made(texture);
  EXPECT_EQ(made.obj(), texture);
  EXPECT_FALSE(made);
  GORef a{"Assets/a.prefab", "same"}, b{"Assets/other/b.prefab", "same"}, c{"Assets/a.prefab", "other"};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  GORef none1, none2;
  EXPECT_FALSE(none1 == none2);
  // Without an id a reference differs even from itself, so a search by equality never finds one.
  EXPECT_FALSE(none1 == none1);
  EXPECT_TRUE(none1 != none2);
}

TEST(PrefabLoader, CachesFoundAssetsAndAsksAgainForMissingOnes) {
  int calls = 0;
  auto tex = std::make_shared<engine::Texture>("t", 1, 1);
  PrefabLoader<engine::Texture> loader([&](int i) -> std::shared_ptr<engine::Texture> {
    ++calls;
    return i == 7 ? nullptr : tex;
  });
  EXPECT_EQ(PrefabLoader<engine::Texture>::Length, 300);
  EXPECT_EQ(loader[3], tex);
  EXPECT_EQ(loader[3], tex);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loader[7], nullptr);
  EXPECT_EQ(loader[7], nullptr);
  // One run for index 3, which was then cached, and two for index 7: a null result is not stored,
  // so each read asks again.
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(loader.Contains(7));

  std::vector<std::string> errors;
  int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  loader.Precache(7);
  // The listener holds the local errors by reference and must not outlive it.
  engine::Log::RemoveListener(id);
  EXPECT_EQ(errors, std::vector<std::string>{"Cant Precache: 7"});

  loader.Preset(7, nullptr);
  // A null set through Preset() counts as an entry, unlike a null from the callback, so reading 7
  // no longer runs it.
  EXPECT_TRUE(loader.Contains(7));
  calls = 0;
  EXPECT_EQ(loader[7], nullptr);
  EXPECT_EQ(calls, 0);
  // The list form fills from index 0 but, unlike the single form, a null element makes no entry.
  loader.Preset({nullptr, tex});
  EXPECT_FALSE(loader.Contains(0));
  EXPECT_TRUE(loader.Contains(1));
  loader.Clear();
  EXPECT_FALSE(loader.Contains(7));
  EXPECT_EQ(loader[7], nullptr);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vexel
