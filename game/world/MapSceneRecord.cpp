/*
 * Turns a map's scene objects into bytes and back, refusing input that breaks a rule of the
 * format. Decode works in stages: the header fixes the object count and proves the length, each
 * object is then read and checked against what came before it, and a last pass checks the
 * activators, which refer to later records. Every stage reports failure by returning false with a
 * reason in the shared error string, and the first failure ends the decoding. The byte reads have
 * no bounds checks of their own and depend on the header stage having run.
 */
#include "game/world/MapSceneRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <set>

namespace vexel {

namespace {

constexpr std::array<uint8_t, 4> kMagic{'V', 'X', 'M', 'S'};

// Low byte first whatever the machine's own order: 300 is 0x012C and goes out as 2C 01.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutFloat(std::vector<uint8_t>& out, float f) {
  // Copies the bit pattern, so a value survives the round trip exactly; 1.0 is 0x3F800000 and is
  // written 00 00 80 3F.
  const uint32_t v = std::bit_cast<uint32_t>(f);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t GetU16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

float GetFloat(std::span<const uint8_t> b, size_t at) {
  uint32_t v = 0;
  // Each byte is widened to 32 unsigned bits before the shift, since a top byte of 0x80 or more
  // shifted by 24 would not fit a signed int.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
  return std::bit_cast<float>(v);
}

// The limit itself passes, so 4096 and -4096 are both valid. Angles go through the same test as
// coordinates.
bool Bounded(float v) { return std::isfinite(v) && std::fabs(v) <= MapSceneRecord::kMaxCoordinate; }

}  // namespace

std::string_view MapSceneRecord::Tag(MapSceneKind kind) {
  // There is no default, so a compiler that warns about unhandled enumerators can point out a
  // newly added kind. The return after the switch covers values outside the enum.
  switch (kind) {
    case MapSceneKind::respawn:
      return "Respawn";
    case MapSceneKind::respawnRed:
      return "RespawnRed";
    case MapSceneKind::respawnBlue:
      return "RespawnBlue";
    case MapSceneKind::respawnGreen:
      return "RespawnGreen";
    case MapSceneKind::respawnYellow:
      return "RespawnYellow";
    case MapSceneKind::bombPlant:
      return "BombPlant";
    case MapSceneKind::flag:
      return "Flag";
    case MapSceneKind::dominatingPoint:
      return "DominatingPoint";
    case MapSceneKind::loot:
      return "Loot";
    case MapSceneKind::ammoCar:
      return "AmmoCar";
    case MapSceneKind::waypoint:
    case MapSceneKind::battleCamera:
    case MapSceneKind::bombSite:
    case MapSceneKind::cameraPlace:
    case MapSceneKind::vehicleSpawn:
    case MapSceneKind::monsterSpawn:
    case MapSceneKind::exitTrigger:
    case MapSceneKind::zone:
    case MapSceneKind::zoneCentre:
    case MapSceneKind::missionActivator:
    case MapSceneKind::target:
    case MapSceneKind::trainingDummy:
      return "";
  }
  return "";
}

bool MapSceneRecord::ValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return false;
  // The characters are taken as unsigned because isalnum is undefined for negative values other
  // than EOF. Dots and slashes fail the test, so a name cannot hold a path.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-') return false;
  return true;
}

// Checks nothing itself: the record must already keep Decode's limits, because the name length is
// narrowed to one byte and the object count to two. The order of writes is the order DecodeHeader
// and DecodeObject read in.
std::vector<uint8_t> MapSceneRecord::Encode() const {
  std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
  out.push_back(kVersion);
  out.push_back(static_cast<uint8_t>(sceneName.size()));
  out.insert(out.end(), sceneName.begin(), sceneName.end());
  PutU16(out, static_cast<uint16_t>(objects.size()));
  for (const MapSceneObject& o : objects) {
    out.push_back(static_cast<uint8_t>(o.kind));
    PutU16(out, o.id);
    // Six floats of 4 bytes after 1 byte of kind and 2 of id make the 27 of kObjectBytes; a change
    // here has to change that constant and DecodeObject too.
    for (float f : {o.position.x, o.position.y, o.position.z, o.euler.x, o.euler.y, o.euler.z}) PutFloat(out, f);
  }
  return out;
}

namespace {

// What the objects read so far hold once each.
struct OnceSeen {
  std::set<uint16_t> sceneViews;
  bool camera = false, zone = false, car = false;
};

// The magic, version and scene name; the object count and the offset of the
// first object in `at`. False (with `error`) when the header does not hold.
bool DecodeHeader(std::span<const uint8_t> b, MapSceneRecord& record, size_t& count, size_t& at, std::string& error) {
  // The length test comes first: six bytes must be there before the magic, the version at 4 and
  // the name length at 5 can be read.
  if (b.size() < kMagic.size() + 2 || !std::equal(kMagic.begin(), kMagic.end(), b.begin())) {
    error = "not a map scene record";
    return false;
  }
  if (b[4] != MapSceneRecord::kVersion) {
    error = "version " + std::to_string(b[4]) + " is not " + std::to_string(MapSceneRecord::kVersion);
    return false;
  }
  const size_t nameLength = b[5];
  // Room for the name and the two count bytes. A name of 2 needs 10 bytes in all, and its objects
  // start at offset 10.
  if (b.size() < 6 + nameLength + 2) {
    error = "cut short in its header";
    return false;
  }
  record.sceneName.assign(reinterpret_cast<const char*>(b.data() + 6), nameLength);
  if (!MapSceneRecord::ValidName(record.sceneName)) {
    error = "bad scene name";
    return false;
  }
  at = 6 + nameLength;
  count = GetU16(b, at);
  at += 2;
  // Comes before the length test, so an excessive count is reported as such, and it bounds what
  // Decode later reserves.
  if (count > MapSceneRecord::kMaxObjects) {
    error = std::to_string(count) + " objects, more than " + std::to_string(MapSceneRecord::kMaxObjects);
    return false;
  }
  // The subtraction cannot wrap, as the header check above put `at` within the input. Requiring
  // equality keeps every object read in bounds and also refuses trailing bytes.
  if (b.size() - at != count * MapSceneRecord::kObjectBytes) {
    error = "holds " + std::to_string(b.size() - at) + " bytes for " + std::to_string(count) + " objects";
    return false;
  }
  return true;
}

// One object's kind, id, place and angles; false when the kind is unknown or a
// number is out of bounds.
bool DecodeObject(std::span<const uint8_t> b, size_t at, const std::string& which, MapSceneObject& o,
                  std::string& error) {
  // Tested on the raw byte before the cast; this relies on the kinds being numbered from 0 without
  // gaps.
  if (b[at] >= kMapSceneKinds) {
    error = which + "unknown kind " + std::to_string(b[at]);
    return false;
  }
  o.kind = static_cast<MapSceneKind>(b[at]);
  o.id = GetU16(b, at + 1);
  float f[6];
  for (size_t k = 0; k < 6; ++k) {
    // The floats sit at offsets 3, 7, 11, 15, 19 and 23 of the object, the last ending at 27.
    f[k] = GetFloat(b, at + 3 + 4 * k);
    if (!Bounded(f[k])) {
      error =
          which + "a coordinate or angle is not a number within " + std::to_string(int(MapSceneRecord::kMaxCoordinate));
      return false;
    }
  }
  o.position = engine::Vector3(f[0], f[1], f[2]);
  o.euler = engine::Vector3(f[3], f[4], f[5]);
  return true;
}

// A scene view id of its own, 1-999.
bool OwnSceneView(const MapSceneObject& o, OnceSeen& seen) {
  // A successful call claims the id, so call it once per object; a second call for the same object
  // would fail. An id out of range is never inserted.
  return o.id >= 1 && o.id <= 999 && seen.sceneViews.insert(o.id).second;
}

// The rules of an object's kind on its id and on how many a map holds.
bool CheckObject(const MapSceneObject& o, OnceSeen& seen, const std::string& which, std::string& error) {
  if (o.kind == MapSceneKind::loot && !OwnSceneView(o, seen)) {
    error = which + "a loot point needs its own scene view id 1-999";
    return false;
  }
  if (o.kind == MapSceneKind::target && !OwnSceneView(o, seen)) {
    error = which + "a target needs its own scene view id 1-999";
    return false;
  }
  if (o.kind == MapSceneKind::ammoCar) {
    // Tested before the view id, so a second car is reported as such even if its id is also bad.
    if (seen.car) {
      error = which + "a second supply car";
      return false;
    }
    seen.car = true;
    if (!OwnSceneView(o, seen)) {
      error = which + "a supply car needs its own scene view id 1-999";
      return false;
    }
  }
  if (o.kind == MapSceneKind::battleCamera) {
    if (seen.camera) {
      error = which + "a second battle camera place";
      return false;
    }
    seen.camera = true;
  }
  if (o.kind == MapSceneKind::exitTrigger && (o.id < 1 || o.id > MapSceneRecord::kMaxExitSide)) {
    error = which + "an exit trigger's side is 1-" + std::to_string(MapSceneRecord::kMaxExitSide) + " cells";
    return false;
  }
  if (o.kind == MapSceneKind::zone) {
    if (o.id < 1 || o.id > MapSceneRecord::kMaxZoneRadius) {
      error = which + "a zone's radius is 1-" + std::to_string(MapSceneRecord::kMaxZoneRadius) + " cells";
      return false;
    }
    if (seen.zone) {
      error = which + "a second zone";
      return false;
    }
    seen.zone = true;
  }
  // Only the low byte is tested: 0x0102 is mission 2 turning on one record, and a high byte of 0
  // is accepted.
  if (o.kind == MapSceneKind::missionActivator && (o.id & 0xFF) == 0) {
    error = which + "a mission activator's mission is 1-255";
    return false;
  }
  return true;
}

// What an activator turns on follows it and is no switch or scene view of its own.
bool CheckActivators(const std::vector<MapSceneObject>& objects, std::string& error) {
  for (size_t i = 0; i < objects.size(); ++i) {
    const MapSceneObject& o = objects[i];
    if (o.kind != MapSceneKind::missionActivator) continue;
    const size_t enables = o.id >> 8;
    // The last record turned on is i + enables. Of two objects, an activator at 0 may turn on one,
    // but at 1 it would reach index 2 and is refused.
    if (i + enables >= objects.size()) {
      error = "object " + std::to_string(i) + ": a mission activator turns on records past the last";
      return false;
    }
    for (size_t k = i + 1; k <= i + enables; ++k) {
      const MapSceneKind kind = objects[k].kind;
      if (kind == MapSceneKind::missionActivator || kind == MapSceneKind::loot || kind == MapSceneKind::ammoCar ||
          kind == MapSceneKind::target) {
        // Names the record that may not be turned on, not the activator.
        error = "object " + std::to_string(k) + ": a mission activator cannot turn on this kind";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<MapSceneRecord> MapSceneRecord::Decode(std::span<const uint8_t> b, std::string& error) {
  MapSceneRecord record;
  size_t count = 0, at = 0;
  if (!DecodeHeader(b, record, count, at, error)) return std::nullopt;
  OnceSeen seen;
  record.objects.reserve(count);
  for (size_t i = 0; i < count; ++i, at += kObjectBytes) {
    const std::string which = "object " + std::to_string(i) + ": ";
    MapSceneObject o;
    // The order matters: CheckObject reads the fields DecodeObject has just filled. On failure the
    // partly built record is dropped, and `error` is written only then.
    if (!DecodeObject(b, at, which, o, error) || !CheckObject(o, seen, which, error)) return std::nullopt;
    record.objects.push_back(o);
  }
  if (!CheckActivators(record.objects, error)) return std::nullopt;
  return record;
}

}  // namespace vexel
