#pragma once
// The dress string: "skin;team;c0;…;c7", written by every character's owner
// and read here. Other players send it, so every field is checked.
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

struct DressString {
  static constexpr int kClothesTypes = 8;
  int skin = 0;
  int team = 0;
  // One entry per clothes field present (at most eight); -1: the skin's default.
  std::vector<int> clothes;

  // `skinCount` and `dressCount` bound the ids: a skin or team that is no
  // number, or a skin outside the skins, reads as 0; a clothes id outside the
  // dress table reads as -1. Each is logged.
  static DressString Read(std::string_view text, int skinCount, int dressCount);
  // The fields of `text` split on ";", at most `limit` of them (the rest dropped).
  static std::vector<std::string_view> Split(std::string_view text, size_t limit);
};

}  // namespace vexel
