// libFuzzer target for a loot point's view updates as the master's bytes reach
// another client (built by scripts/fuzz). The first byte says how many values
// each update holds (1 to 4); the rest is a run of framed values of the room
// protocol, cut into updates of that size, each read by the point through a
// PhotonStream. After every update the point must hold content in range with
// its one model, or nothing and no model; replaced models are gone a frame later.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/net/PhotonStream.h"
#include "game/world/RespLootPoint.h"
#include "sdk/realtime/wire/ValueCodec.h"

namespace {

constexpr int kItems = 20, kWeapons = 10;
constexpr size_t kMaxValues = 64;  // one input stays a handful of updates

struct Fixture {
  engine::testing::World world;
  vexel::RespLootPoint* point = nullptr;
  size_t baseObjects = 0;

  Fixture() {
    engine::Log::SetEcho(false);
    auto model = std::make_shared<engine::Template>("model", [](engine::SceneObject& root) {
      auto& renderer = root.AddComponent<engine::MeshRenderer>();
      renderer.set_sharedMaterial(std::make_shared<engine::Material>("Standard"));
      auto& grip = engine::SceneObject::Create("grip", &root.transform());
      grip.AddComponent<engine::BoxCollider>();
      grip.SetActive(false);
    });
    auto outline = std::make_shared<engine::Material>("Outline");
    auto& links = vexel::RespLootPoint::links();
    links.itemCount = [] { return kItems; };
    links.weaponCount = [] { return kWeapons; };
    links.itemModel = [model](int) { return model; };
    links.weaponModel = [model](int) { return model; };
    links.pickupAmount = [](int) { return 10; };
    links.outlineMaterial = [outline] { return outline; };
    point = &world.Spawn("loot").AddComponent<vexel::RespLootPoint>();
    world.Step();
    baseObjects = world.world().objectCount();
  }

  // Content and model agree, and the content may index the catalogue.
  void Check() const {
    const auto type = static_cast<int32_t>(point->fi().Type);
    const bool holds = type == vexel::RespLootPoint::kItemType || type == vexel::RespLootPoint::kWeaponType;
    if (!vexel::RespLootPoint::ValidContent(type, point->fi().Num)) std::abort();
    if (holds != (point->lootGO() != nullptr)) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  if (size < 1) return 0;
  const size_t perUpdate = 1 + data[0] % 4;

  using namespace sdk::realtime;
  StreamBuffer in(std::span<const uint8_t>(data + 1, size - 1));
  ValueReader reader(TypeRegistry::Global());
  engine::ValueArray values;
  while (values.size() < kMaxValues && in.Remaining() > 0) {
    std::optional<engine::Value> v = reader.Read(in);
    if (!v) break;
    values.push_back(std::move(*v));
  }

  f.point->DropFI(vexel::FastInventar::NONE);
  for (size_t at = 0; at < values.size(); at += perUpdate) {
    engine::ValueArray update(values.begin() + static_cast<ptrdiff_t>(at),
                              values.begin() + static_cast<ptrdiff_t>(std::min(at + perUpdate, values.size())));
    vexel::PhotonStream stream(false, std::move(update));
    f.point->OnPhotonSerializeView(stream, vexel::PhotonMessageInfo());
    f.Check();
  }
  f.point->DropFI(vexel::FastInventar::NONE);
  f.world.Step();
  if (f.world.world().objectCount() != f.baseObjects) std::abort();  // every model went with its content
  return 0;
}
