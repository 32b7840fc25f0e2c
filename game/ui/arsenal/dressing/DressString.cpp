/*
 * Turns dress text into bounded numbers. Read has Split cut the text into at most ten fields,
 * converts them one by one and replaces what is unreadable or out of range, logging most
 * replacements, so a caller gets a usable result for whatever text comes in.
 */
#include "game/ui/arsenal/dressing/DressString.h"

#include <optional>

#include "engine/base/Log.h"
#include "game/app/TryConvert.h"

namespace vexel {

namespace {

// Stands for an unreadable field. It cannot be -1, because -1 is a team that must come through
// unchanged.
constexpr int kNoNumber = -0x7fffffff;

std::string Shown(std::string_view text) {
  constexpr size_t kShown = 64;  // the text comes from other players
  return std::string(text.substr(0, kShown));
}

}  // namespace

std::vector<std::string_view> DressString::Split(std::string_view text, size_t limit) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (fields.size() < limit) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) {
      // The rest is pushed even when empty, so "3;" gives "3" and "", and with a limit above zero
      // there is at least one field; Read relies on that for fields[0].
      fields.push_back(text.substr(start));
      break;
    }
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

DressString DressString::Read(std::string_view text, int skinCount, int dressCount) {
  DressString dress;
  const std::vector<std::string_view> fields = Split(text, 2 + kClothesTypes);
  const auto number = [](std::string_view field) { return data::TryConvert::ToInt32(field, kNoNumber); };

  const int skin = number(fields[0]);
  if (skin == kNoNumber || skin < 0 || skin >= skinCount) {
    engine::Log::Warning("Dress string: skin \"" + Shown(fields[0]) + "\" is no catalogue skin; 0 is dressed");
  } else {
    dress.skin = skin;
  }
  if (fields.size() > 1) {
    const int team = number(fields[1]);
    if (team == kNoNumber)
      engine::Log::Warning("Dress string: team \"" + Shown(fields[1]) + "\" is no number; 0 is used");
    else
      dress.team = team;
  } else {
    engine::Log::Warning("Dress string without a team: 0 is used");
  }
  for (size_t i = 2; i < fields.size(); ++i) {
    int id = number(fields[i]);
    if (id == kNoNumber || id < 0) {
      id = -1;
    } else if (id >= dressCount) {
      engine::Log::Warning("Dress string: clothes " + std::to_string(id) + " are outside the dress table");
      id = -1;
    }
    // Pushed for rejected ids too, since the position tells the clothes type.
    dress.clothes.push_back(id);
  }
  return dress;
}

}  // namespace vexel
