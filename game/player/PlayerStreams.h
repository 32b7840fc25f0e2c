#pragma once
// The character's two streams as values: the state a view sends four times a
// second, and the inventory a rejoining client gets back. Readers take exact
// kinds only; a wrong-typed, missing or non-finite value drops the record.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "game/data/FastInventar.h"

namespace vexel {

class PhotonStream;

struct CharacterState {
  static constexpr uint8_t kDead = 1, kCrouch = 2;
  static constexpr size_t kMaxSetupLength = 64;

  uint8_t flags = 0;
  engine::Vector3 position;
  engine::Vector3 moveDir;
  int16_t yaw = 0;
  uint8_t pitch = 90;  // degrees + 90
  int16_t health = 0;
  std::string setup = "-";
  std::optional<float> keepAlive;
};

// Whole degrees, half to even, kept to the low bits; infinite gives 0.
int16_t EncodeYaw(float yaw);
uint8_t EncodePitch(float pitch);

// A setup code's shape: at most 64 characters and eight fields, each closed
// by ";" (the last one may stay open).
bool SetupShapeOk(std::string_view setup);

void WriteCharacterState(PhotonStream& stream, const CharacterState& state);
// Null when the record is short, mistyped, non-finite or its setup text too long.
std::optional<CharacterState> ReadCharacterState(PhotonStream& stream);

// A received velocity of a copy, limited: a copy that stood still (0.1 or less
// on the ground plane) may start at half its walking speed, a moving one at
// its sprint speed.
engine::Vector3 LimitCopySpeed(const engine::Vector3& received, const engine::Vector3& previous, float runSpeed,
                               float sprintSpeed, float weaponWeight);

// The rejoin stream: slots 0..6 go on the wire; the reader restores ten entries.
struct RejoinSlot {
  FastInventar item = FastInventar::NONE;
  std::string setup;    // weapons
  int32_t bullets = 0;  // weapons
  int32_t clips = 0;    // weapons
  int16_t count = 0;    // consumables
};

struct RejoinState {
  static constexpr int kWireSlots = 7, kSlots = 10;
  std::array<RejoinSlot, kSlots> slots;
  int16_t chosen = -1;
  std::string weaponExp;
};

void WriteRejoin(PhotonStream& stream, const RejoinState& state);
std::optional<RejoinState> ReadRejoin(PhotonStream& stream);

// "id;exp;" pairs; a field that is no id is logged and skipped.
std::map<int, int> ParseWeaponExp(const std::string& text);
std::string FormatWeaponExp(const std::map<int, int>& exp);

}  // namespace vexel
