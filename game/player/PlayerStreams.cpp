/*
 * Turns a character's state and a rejoining player's inventory into sequences of typed values and
 * back. The records carry no field names or counts, so a writer and its reader must keep the same
 * order and kinds. The readers pull one value at a time through Take and return null at the first
 * that does not fit, so a caller gets a whole record or none. Weapon experience travels inside the
 * rejoin record as one text.
 */
#include "game/player/PlayerStreams.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "game/net/PhotonStream.h"

namespace vexel {

using engine::Value;
using engine::Vector3;

namespace {

// Half to even, then the low `bits` bits of the integer.
int64_t LowBits(float value, int bits) {
  // Infinity and NaN have no integer value to take bits from.
  if (!std::isfinite(value)) return 0;
  const double modulus = std::ldexp(1.0, bits);
  // fmod brings the number below 2^bits before the cast, so a huge float cannot overflow int64. It
  // keeps the sign, and the mask then wraps negatives: -2 with 16 bits becomes 65534, which
  // EncodeYaw turns back into -2.
  const double r = std::fmod(std::nearbyint(static_cast<double>(value)), modulus);
  return static_cast<int64_t>(r) & (static_cast<int64_t>(modulus) - 1);
}

// On failure out stays as it was, but the value is already consumed, so callers give up the whole
// record.
template <class T>
bool Take(PhotonStream& stream, T& out) {
  const Value v = stream.ReceiveNext();
  const T* p = v.TryGet<T>();
  if (p == nullptr) return false;
  out = *p;
  return true;
}

bool TakeVector(PhotonStream& stream, Vector3& out) { return Take(stream, out) && Vector3::IsFinite(out); }

}  // namespace

bool SetupShapeOk(std::string_view setup) {
  if (setup.size() > CharacterState::kMaxSetupLength) return false;
  // Counts the semicolons, plus one for an open last field: "c;5;-1" gives 1 + 2 = 3. Empty text
  // has no fields and passes.
  size_t fields = setup.empty() || setup.back() == ';' ? 0 : 1;
  for (char c : setup) fields += c == ';' ? 1 : 0;
  return fields <= 8;
}

int16_t EncodeYaw(float yaw) { return static_cast<int16_t>(static_cast<uint16_t>(LowBits(yaw, 16))); }
// The offset moves -90..90 to 0..180, which fits a byte.
uint8_t EncodePitch(float pitch) { return static_cast<uint8_t>(LowBits(pitch + 90.0f, 8)); }

void WriteCharacterState(PhotonStream& stream, const CharacterState& s) {
  stream.SendNext(Value(s.flags));
  stream.SendNext(Value(s.position));
  stream.SendNext(Value(s.moveDir));
  stream.SendNext(Value(s.yaw));
  stream.SendNext(Value(s.pitch));
  stream.SendNext(Value(s.health));
  stream.SendNext(Value(s.setup));
  if (s.keepAlive) stream.SendNext(Value(*s.keepAlive));
}

std::optional<CharacterState> ReadCharacterState(PhotonStream& stream) {
  CharacterState s;
  if (!Take(stream, s.flags) || !TakeVector(stream, s.position) || !TakeVector(stream, s.moveDir) ||
      !Take(stream, s.yaw) || !Take(stream, s.pitch) || !Take(stream, s.health) || !Take(stream, s.setup))
    return std::nullopt;
  if (!SetupShapeOk(s.setup)) return std::nullopt;
  // The keep-alive time is optional and never read; a value of another kind there is not ours.
  if (stream.PeekNext().type() != engine::ValueType::Null) {
    float alive = 0;
    if (!Take(stream, alive)) return std::nullopt;
  }
  return s;
}

Vector3 LimitCopySpeed(const Vector3& received, const Vector3& previous, float runSpeed, float sprintSpeed,
                       float weaponWeight) {
  // Height is left out, so a copy falling straight down counts as standing.
  const float planar = std::sqrt(previous.x * previous.x + previous.z * previous.z);
  const float limit = planar > 0.1f ? sprintSpeed + weaponWeight : (runSpeed + weaponWeight) * 0.5f;
  const float length = received.magnitude();
  if (length <= limit || length <= 0.0f) return received;
  return received * (limit / length);
}

void WriteRejoin(PhotonStream& stream, const RejoinState& state) {
  for (int i = 0; i < RejoinState::kWireSlots; ++i) {
    const RejoinSlot& slot = state.slots[static_cast<size_t>(i)];
    stream.SendNext(Value(static_cast<uint8_t>(static_cast<int32_t>(slot.item.Type) & 0xFF)));
    stream.SendNext(Value(static_cast<int16_t>(slot.item.Num)));
    // The type just sent decides what follows: five values in all for a weapon, three for an item,
    // two for anything else. ReadRejoin has to branch the same way.
    if (slot.item.Type == InventarType::weapons) {
      stream.SendNext(Value(slot.setup));
      stream.SendNext(Value(slot.bullets));
      stream.SendNext(Value(slot.clips));
    } else if (slot.item.Type == InventarType::items) {
      stream.SendNext(Value(slot.count));
    }
  }
  stream.SendNext(Value(state.chosen));
  stream.SendNext(Value(state.weaponExp));
}

std::optional<RejoinState> ReadRejoin(PhotonStream& stream) {
  RejoinState state;
  for (int i = 0; i < RejoinState::kWireSlots; ++i) {
    RejoinSlot& slot = state.slots[static_cast<size_t>(i)];
    uint8_t type = 0;
    int16_t num = 0;
    // The number is read for an empty slot too, because the writer sends it for each slot.
    if (!Take(stream, type) || !Take(stream, num)) return std::nullopt;
    // An empty slot's -1 travels as its low byte.
    slot.item = type == 0xFF ? FastInventar::NONE : FastInventar(static_cast<int32_t>(type), num);
    if (slot.item.Type == InventarType::weapons) {
      if (!Take(stream, slot.setup) || !Take(stream, slot.bullets) || !Take(stream, slot.clips)) return std::nullopt;
      if (!SetupShapeOk(slot.setup) || slot.bullets < 0 || slot.clips < 0) return std::nullopt;
    } else if (slot.item.Type == InventarType::items) {
      if (!Take(stream, slot.count) || slot.count < 0) return std::nullopt;
    }
  }
  if (!Take(stream, state.chosen) || !Take(stream, state.weaponExp)) return std::nullopt;
  if (state.weaponExp.size() > 4096) return std::nullopt;
  return state;
}

std::map<int, int> ParseWeaponExp(const std::string& text) {
  std::vector<std::string_view> fields;
  std::string_view rest = text;
  while (true) {
    const size_t cut = rest.find(';');
    fields.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  // The whole field must be a number: "5x", an empty field or one too big for an int gives def.
  auto toInt = [](std::string_view f, int def) {
    int v = def;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    return ec == std::errc() && end == f.data() + f.size() ? v : def;
  };
  std::map<int, int> exp;
  for (size_t i = 0; i + 1 < fields.size();) {
    const int id = toInt(fields[i], -1);
    // Steps over one field, not a pair, so reading falls back into step after a stray one. A field
    // that reads -1 is skipped as well.
    if (id == -1) {
      engine::Log::Warning("Incorrect input data for weapon exp");
      ++i;
      continue;
    }
    // A repeated id keeps its last value, and an unreadable experience counts as 0.
    exp[id] = toInt(fields[i + 1], 0);
    i += 2;
  }
  return exp;
}

std::string FormatWeaponExp(const std::map<int, int>& exp) {
  std::string out;
  for (const auto& [id, value] : exp) out += std::to_string(id) + ";" + std::to_string(value) + ";";
  return out;
}

}  // namespace vexel
