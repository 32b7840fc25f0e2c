#include "apps/looks/ModelGen.h"

#include <cstdio>

namespace vexel::looks {

const std::vector<WeaponModel>& ShippedWeapons() {
  static const std::vector<WeaponModel> weapons = {
      {"P9", 1},      {"Revolver", 1}, {"Breacher", 2},   {"Viper", 3},    {"Anvil", 4}, {"AR7", 7},
      {"Longbow", 5}, {"Triad", 7},    {"Hailstorm", 2},  {"Marksman", 5}, {"Wasp", 3},  {"Magnum", 1},
      {"Axe", 0},     {"Katana", 0},   {"Hammerhead", 6}, {"Scorch", 6},   {"Knife", 0}, {"Buzzsaw", 4},
      {"Thumper", 6}, {"Crossbow", 5}, {"Bomb", -1}};
  return weapons;
}

std::vector<ModelBox> WeaponBoxes(int weaponGroup) {
  // Body length and thickness, barrel length and thickness, magazine height by group.
  struct Shape {
    float length, thick, barrel, bore, magazine;
  };
  switch (weaponGroup) {
    case -1:  // the bomb: a charge with a keypad on top
      return {{{0, 0.06f, 0.1f}, {0.2f, 0.12f, 0.25f}}, {{0, 0.13f, 0.1f}, {0.1f, 0.02f, 0.08f}}};
    case 0:  // melee: a handle and a blade
      return {{{0, 0, 0}, {0.035f, 0.035f, 0.16f}},
              {{0, 0, 0.1f}, {0.08f, 0.03f, 0.04f}},
              {{0, 0, 0.32f}, {0.012f, 0.06f, 0.4f}}};
    default:
      break;
  }
  // By `weaponGroup`: melee (unused here), pistol (the grip holds the magazine),
  // shotgun (a pump under a thick barrel), submachine gun, machine gun (a box
  // magazine), sniper (long and thin), launcher (a thick tube), rifle.
  static constexpr Shape kShapes[8] = {{0.5f, 0.09f, 0.22f, 0.03f, 0.16f},   {0.2f, 0.07f, 0.06f, 0.025f, 0.0f},
                                       {0.55f, 0.09f, 0.28f, 0.045f, 0.08f}, {0.36f, 0.08f, 0.1f, 0.03f, 0.18f},
                                       {0.7f, 0.12f, 0.3f, 0.04f, 0.12f},    {0.8f, 0.08f, 0.4f, 0.025f, 0.08f},
                                       {0.7f, 0.14f, 0.15f, 0.1f, 0.0f},     {0.5f, 0.09f, 0.22f, 0.03f, 0.16f}};
  const Shape s = kShapes[weaponGroup >= 1 && weaponGroup <= 7 ? weaponGroup : 7];
  // The grip at the origin, the body ahead and above it, the barrel beyond the body.
  const float bodyFront = s.length * 0.7f, bodyBack = bodyFront - s.length;
  std::vector<ModelBox> boxes = {
      {{0, s.thick * 0.5f + 0.02f, (bodyFront + bodyBack) * 0.5f}, {s.thick * 0.6f, s.thick, s.length}},
      {{0, s.thick * 0.6f + 0.02f, bodyFront + s.barrel * 0.5f}, {s.bore, s.bore, s.barrel}},
      {{0, -0.04f, 0}, {s.thick * 0.45f, 0.12f, 0.05f}}};
  if (s.magazine > 0)
    boxes.push_back({{0, 0.02f - s.magazine * 0.5f, bodyFront * 0.45f}, {s.thick * 0.4f, s.magazine, 0.06f}});
  return boxes;
}

std::string BoxesMesh(const std::vector<ModelBox>& boxes) {
  std::string vertices, normals, uv, triangles;
  auto number = [](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v) + 0.0);
    return std::string(text);
  };
  auto add = [&](std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
  };
  int next = 0;
  for (const ModelBox& box : boxes)
    for (int axis = 0; axis < 3; ++axis)
      for (const float side : {1.0f, -1.0f}) {
        // Corners walked so that (c1 - c0) x (c2 - c0) points out of the face.
        const int b = (axis + 1) % 3, d = (axis + 2) % 3;
        const float steps[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
          const int corner = side > 0 ? k : (4 - k) % 4;
          float p[3];
          p[axis] = box.centre[axis] + side * box.size[axis] * 0.5f;
          p[b] = box.centre[b] + steps[corner][0] * box.size[b] * 0.5f;
          p[d] = box.centre[d] + steps[corner][1] * box.size[d] * 0.5f;
          float n[3] = {0, 0, 0};
          n[axis] = side;
          add(vertices, "[" + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + "]");
          add(normals, "[" + number(n[0]) + ", " + number(n[1]) + ", " + number(n[2]) + "]");
          add(uv, "[" + number(steps[corner][0] > 0 ? 1.0f : 0.0f) + ", " + number(steps[corner][1] > 0 ? 1.0f : 0.0f) +
                      "]");
        }
        for (const int i : {0, 1, 2, 0, 2, 3}) add(triangles, std::to_string(next + i));
        next += 4;
      }
  return "{\"vertices\": [" + vertices + "], \"normals\": [" + normals + "], \"uv\": [" + uv + "], \"triangles\": [" +
         triangles + "]}\n";
}

std::string WeaponModelPath(const std::string& weapon) { return "weapons/" + weapon + "/Model"; }

}  // namespace vexel::looks
