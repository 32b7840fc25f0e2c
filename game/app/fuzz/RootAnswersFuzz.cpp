// libFuzzer target for the back-end answers the app root reads: the first
// byte picks the reader (friend ids, friend profiles, money, mission end, task
// end), the rest is the answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "game/app/ObjectsHolderScript.h"

namespace {

vexel::ObjectsHolderScript* Root() {
  static engine::testing::World* world = new engine::testing::World();
  static vexel::ObjectsHolderScript* root = [] {
    auto* r = &world->Spawn("root").AddComponent<vexel::ObjectsHolderScript>();
    world->Step();
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vexel::ObjectsHolderScript* root = Root();
  std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0: root->onFriendsIds905(answer); break;
    case 1: root->cbLoadProfiles906(answer); break;
    case 2: root->GetPlayerMoneyDone(answer); break;
    case 3: root->MissionEnd(answer); break;
    default: root->TaskEnd(answer); break;
  }
  root->StopAllRoutines();  // no profile requests pile up between inputs
  if (root->friends && root->friends->size() > 1000) root->friends->clear();
  return 0;
}
