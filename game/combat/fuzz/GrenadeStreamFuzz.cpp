// libFuzzer target for what other clients send about thrown and flying
// objects (built by scripts/fuzz): the input becomes typed values, one kind
// byte then its payload, read as a grenade stream record, a rocket stream
// record and grenade instantiation data. An accepted record must be finite,
// hold a unit rotation and a bounded speed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/NetObjectBounds.h"
#include "game/net/PhotonStream.h"
#include "game/net/fuzz/FuzzBytes.h"

namespace {

using engine::Value;

using Reader = vexel::fuzz::FuzzBytes;

Value Next(Reader& r) {
  switch (r.Byte() % 7) {
    case 0: return Value(r.Raw<int16_t>());
    case 1: return Value(r.Raw<int32_t>());
    case 2: return Value(r.Raw<float>());
    case 3: {
      const float x = r.Raw<float>(), y = r.Raw<float>(), z = r.Raw<float>();
      return Value(engine::Vector3{x, y, z});
    }
    case 4: {
      const float x = r.Raw<float>(), y = r.Raw<float>(), z = r.Raw<float>(), w = r.Raw<float>();
      return Value(engine::Quaternion{x, y, z, w});
    }
    case 5: return Value(engine::ValueArray{Value(r.Raw<int32_t>())});
    default: return Value();
  }
}

void CheckMotion(const engine::Vector3& pos, const engine::Quaternion& rot, const engine::Vector3& vel) {
  if (!engine::Vector3::IsFinite(pos) || !engine::Vector3::IsFinite(vel)) std::abort();
  const float norm = rot.x * rot.x + rot.y * rot.y + rot.z * rot.z + rot.w * rot.w;
  if (!(std::fabs(norm - 1.0f) <= 0.01f) || !(vel.magnitude() <= 200.0f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  Reader r{data, size};
  engine::ValueArray values;
  while (r.more() && values.size() < 16) values.push_back(Next(r));

  engine::Vector3 pos, vel;
  engine::Quaternion rot;
  vexel::PhotonStream grenade(false, values);
  if (vexel::ReadMotion(grenade, pos, rot, &vel)) CheckMotion(pos, rot, vel);
  vexel::PhotonStream rocket(false, values);
  if (vexel::ReadMotion(rocket, pos, rot, nullptr)) CheckMotion(pos, rot, engine::Vector3::zero);

  if (const auto d = vexel::NetGrenadeScript::ParseData(values)) {
    if (values.size() > 2 || d->thrower < 0 || (d->thrower != 0 && d->thrower < 1000)) std::abort();
  }
  return 0;
}
