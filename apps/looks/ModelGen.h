#pragma once
// Block-built weapon models, made rather than modelled: a few boxes (body,
// barrel, grip, magazine) sized by the weapon's group, merged into one mesh per
// weapon so a model costs one draw call. Deterministic text, so the shipped
// ".mesh" files can be checked against it.
#include <string>
#include <vector>

namespace vexel::looks {

struct ModelBox {
  float centre[3];
  float size[3];
};

struct WeaponModel {
  std::string weapon;  // the folder under weapons/ and the catalogue's name
  int weaponGroup = 0;
};

// The catalogue's weapons with their `weaponGroup`.
const std::vector<WeaponModel>& ShippedWeapons();
// The boxes of a weapon of that group, along +z with the grip at the origin.
std::vector<ModelBox> WeaponBoxes(int weaponGroup);
// The pack's JSON mesh of boxes: outward normals, front faces wound as the drawing wants.
std::string BoxesMesh(const std::vector<ModelBox>& boxes);
// The pack path of a weapon's model mesh (under Assets6), without ".mesh".
std::string WeaponModelPath(const std::string& weapon);

}  // namespace vexel::looks
