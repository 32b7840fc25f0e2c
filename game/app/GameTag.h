/*
 * Sorts scene objects in two independent ways, by exact tag text and by layer number, and joins
 * layers into integer masks. A layer number n and its mask 1 << n are different values and cannot
 * stand in for each other: Cubes is layer 8, its mask is 0x100. The masks are written as literals,
 * not computed from the layer numbers, so changing a number also means moving its bit in the masks
 * that hold it.
 */
#pragma once
// The fixed tag texts, layer numbers and layer masks every battle query uses.
#include <cstdint>
#include <string_view>

namespace vexel {

struct GameTag {
  static constexpr std::string_view ThisPlayerItem = "ThisPlayerItem";
  static constexpr std::string_view PlayerItem = "PlayerItem";
  static constexpr std::string_view Player = "Player";
  static constexpr std::string_view Transport = "Transport";
  // Views compare as whole texts, so Respawn does not match RespawnRed or the other colours.
  static constexpr std::string_view Respawn = "Respawn";
  static constexpr std::string_view RespawnRed = "RespawnRed";
  static constexpr std::string_view RespawnBlue = "RespawnBlue";
  static constexpr std::string_view RespawnGreen = "RespawnGreen";
  static constexpr std::string_view RespawnYellow = "RespawnYellow";
  static constexpr std::string_view Monster = "Monster";
  static constexpr std::string_view PlayerRIP = "PlayerRIP";
  static constexpr std::string_view Flag = "Flag";
  static constexpr std::string_view DominatingPoint = "DominatingPoint";
  static constexpr std::string_view Loot = "Loot";
  static constexpr std::string_view AmmoCar = "AmmoCar";
  static constexpr std::string_view BombPlant = "BombPlant";
  static constexpr std::string_view Ground = "Ground";
};

struct GameLayer {
  static constexpr int Default = 0;
  static constexpr int Water = 4;
  static constexpr int Cubes = 8;
  static constexpr int ThisPlayer = 9;
  static constexpr int Player = 10;
  static constexpr int Monster = 12;
  static constexpr int Item = 13;
  static constexpr int Editor = 14;
  static constexpr int Bones = 17;
  static constexpr int Spectator = 18;
  static constexpr int IgnoreBullets = 20;
  static constexpr int FPSWeapon = 21;
  static constexpr int shootable = 23;
  static constexpr int LowDetail = 24;
  static constexpr int HighDetail = 25;
  static constexpr int MeduimDetail = 26;
  static constexpr int WeaponDrop = 27;
};

// Bit n set: layer n included. Layer 15 has no name but belongs to three masks.
struct GameLayerMask {
  static constexpr int32_t solid = 0x101;
  // Bits 0, 10, 12, 13 and 15: Default, Player, Monster, Item and the unnamed layer, without
  // Cubes.
  static constexpr int32_t other_objects = 0xB401;
  static constexpr int32_t this_player = 0x200;
  static constexpr int32_t player = 0x400;
  static constexpr int32_t cubes = 0x100;
  static constexpr int32_t monster = 0x1000;
  static constexpr int32_t bones = 0x20000;
  static constexpr int32_t itemsAndSoid = 0x2101;
  static constexpr int32_t shootable = 0x800000;
  static constexpr int32_t other_objects_and_bones = 0x2B401;
  // Equals other_objects_and_bones plus Cubes (0x100) and shootable (0x800000). Despite the name,
  // ThisPlayer and WeaponDrop are among the layers left out.
  static constexpr int32_t all = 0x82B501;
  static constexpr int32_t weaponDrop = 0x8000000;
};

}  // namespace vexel
