/*
 * Registers resources in a test world and checks what ResourcesAPI finds by path, kind, folder and
 * name, then that an override receives the calls until it is cleared.
 */
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"

namespace engine {
namespace {

class Named : public Object {
 public:
  explicit Named(std::string n) { set_name(std::move(n)); }
};
// Differs from Named only in type, which gives the kind filter something to tell apart.
class Model : public Named {
 public:
  using Named::Named;
};

TEST(Resources, BuiltInLoadsByPathKindAndFolder) {
  testing::World world;
  auto icon = std::make_shared<Named>("icon");
  auto model = std::make_shared<Model>("model");
  world.world().RegisterResource("UI/icon", icon);
  world.world().RegisterResource("UI/Sub/model", model);
  // Shares the prefix UI without lying in that folder.
  world.world().RegisterResource("UIx", std::make_shared<Named>("not in UI"));
  world.world().RegisterResource("Standard", std::make_shared<Named>("Standard"));
  ResourcesAPI& api = ResourcesAPI::Active();
  EXPECT_EQ(api.Load("UI/icon", AssetKind::Of<Object>()), icon);
  EXPECT_EQ(api.Load("UI/icon", AssetKind::Of<Model>()), nullptr) << "of another kind";
  EXPECT_EQ(api.Load("UI/missing", AssetKind::Of<Object>()), nullptr);
  // The model comes first because a capital S sorts before a small i; it also shows that
  // subfolders are included.
  EXPECT_EQ(api.LoadAll("UI", AssetKind::Of<Object>()), (std::vector<std::shared_ptr<Object>>{model, icon}))
      << "in path order, without \"UIx\"";
  EXPECT_EQ(api.FindObjectsOfTypeAll(AssetKind::Of<Model>()), (std::vector<std::shared_ptr<Object>>{model}));
  EXPECT_EQ(api.FindShaderByName("Standard")->name(), "Standard");
  auto request = api.LoadAsync("UI/Sub/model", AssetKind::Of<Model>());
  EXPECT_TRUE(request->isDone);
  EXPECT_EQ(request->asset, model);
}

TEST(Resources, AnOverrideTakesEveryCallUntilCleared) {
  struct Counting : ResourcesAPI {
    int loads = 0;
    // Counts the call, then forwards to the built-in lookup.
    std::shared_ptr<Object> Load(std::string_view path, const AssetKind& kind) override {
      ++loads;
      return ResourcesAPI::Load(path, kind);
    }
  };
  testing::World world;
  auto counting = std::make_shared<Counting>();
  ResourcesAPI::SetOverride(counting);
  EXPECT_EQ(&ResourcesAPI::Active(), counting.get());
  // Nothing is registered under x, but the call is counted all the same.
  ResourcesAPI::Active().Load("x", AssetKind::Of<Object>());
  EXPECT_EQ(counting->loads, 1);
  // The override is shared by the whole process, so leaving it set would reach into later tests.
  ResourcesAPI::SetOverride(nullptr);
  ResourcesAPI::Active().Load("x", AssetKind::Of<Object>());
  EXPECT_EQ(counting->loads, 1);
}

}  // namespace
}  // namespace engine
