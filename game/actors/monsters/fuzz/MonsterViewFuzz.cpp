// libFuzzer target for a monster's view stream reader: a record of random
// values as a remote copy receives it. A record the reader refuses must leave
// the copy exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "game/actors/monsters/MonsterScript.h"
#include "game/net/PhotonStream.h"

namespace {

using engine::Value;
using engine::Vector3;

// Turns the fuzzer's bytes into typed values. Reads past the end give 0 instead of failing, so
// even an empty input can be decoded.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t U32() { return U8() | U8() << 8 | U8() << 16 | static_cast<uint32_t>(U8()) << 24; }
  // Copies the raw bits, so NaN and the infinities can come up as well as ordinary numbers.
  float F32() {
    const uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  Value Next() {
    switch (U8() % 8) {
      case 0: return Value(static_cast<int32_t>(U32()));
      // A small number from 0 to 5, which random 32-bit values would hardly ever hit.
      case 1: return Value(static_cast<int32_t>(U8() % 6));
      case 2: return Value(Vector3(F32(), F32(), F32()));
      case 3: return Value(engine::Quaternion(F32(), F32(), F32(), F32()));
      case 4: return Value(engine::Quaternion::identity);
      case 5: return Value(F32());
      case 6: return Value(static_cast<int16_t>(U32()));
      default: return Value();
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for the later ones, so the fields compared below must be
  // reset on each run.
  static vexel::MonsterScript& m = [] () -> vexel::MonsterScript& {
    engine::Log::SetEcho(false);
    static engine::testing::World world;
    return engine::SceneObject::Create("monster").AddComponent<vexel::MonsterScript>();
  }();
  m.correctPlayerPos = Vector3(1, 2, 3);
  m.monsterBhv = 1;
  m.isHitting = 0;
  Bytes in(data, size);
  engine::ValueArray record;
  // From 0 to 7 values, so records of differing lengths are tried too.
  const size_t count = in.U8() % 8;
  for (size_t i = 0; i < count; ++i) record.push_back(in.Next());
  const Vector3 before = m.correctPlayerPos;
  const int32_t bhv = m.monsterBhv, hitting = m.isHitting;
  vexel::PhotonStream stream(false, {});
  stream.SetReadStream(std::move(record));
  // A refused record must not have changed any of the three fields, not even by a partial read. An
  // accepted one may change them, but the position must be finite.
  if (!m.ReadView(stream)) {
    if (!(m.correctPlayerPos == before) || m.monsterBhv != bhv || m.isHitting != hitting) std::abort();
  } else if (!std::isfinite(m.correctPlayerPos.x) || !std::isfinite(m.correctPlayerPos.y) ||
             !std::isfinite(m.correctPlayerPos.z)) {
    std::abort();
  }
  return 0;
}
