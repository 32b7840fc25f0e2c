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
  int bone = -1;                 // the skeleton's bone the box follows, -1 for none
  unsigned char colour[4] = {};  // vertex colour; all zero for none
};

// A bone of the characters' skeleton: its path under the prefab's root and its
// position there at the bind pose (no bone is turned at the bind pose).
struct ModelBone {
  const char* path;
  float position[3];
};

struct WeaponModel {
  std::string weapon;  // the folder under weapons/ and the catalogue's name
  int weaponGroup = 0;
};

// The catalogue's weapons with their `weaponGroup`.
const std::vector<WeaponModel>& ShippedWeapons();
// The boxes of a weapon of that group, along +z with the grip at the origin.
std::vector<ModelBox> WeaponBoxes(int weaponGroup);
// The pack's JSON mesh of boxes: outward normals, front faces wound as the drawing wants;
// with bone indices and vertex colours where the boxes have them, and a bind pose per bone.
std::string BoxesMesh(const std::vector<ModelBox>& boxes, const std::vector<ModelBone>& bones = {});

// The players' block-built body, a box or more per bone of the skeleton, in the
// prefab's space; its mesh, and the skinned renderer's "bones" field naming the
// skeleton in the mesh's bone order.
const std::vector<ModelBone>& CharacterBones();
std::vector<ModelBox> CharacterBoxes();
std::string CharacterBonesField();
inline constexpr const char* kCharacterMeshPath = "Players/Body";  // under Assets5, without ".mesh"

// A block-built model of a template: one rigid mesh in the space of the object
// at `parent` (feet at the origin, facing +z), which draws it.
struct TemplateModel {
  std::string name;    // the template's name in its folder
  std::string parent;  // the object drawing it: a "Model" child made for it under this path ("" the root), or
                       // for items the template's own drawing object
  std::vector<ModelBox> boxes;
};
// The monsters (Assets3/Monsters), each drawn by a "Model" child of `parent`.
const std::vector<TemplateModel>& ShippedMonsters();
std::string MonsterModelPath(const std::string& monster);  // under Assets3, without ".mesh"
// The battle items (Assets3/Items), each drawn by its object `parent` ("Model" or "Head").
const std::vector<TemplateModel>& ShippedItems();
std::string ItemModelPath(const std::string& item);  // under Assets3, without ".mesh"
// The vehicles (Assets3/Vehicles): `name` is the mesh's, drawn by a "Model" child of
// the object at `parent` of the template `vehicle` (a wheel's model turns with its wheel).
struct VehiclePart : TemplateModel {
  std::string vehicle;
};
const std::vector<VehiclePart>& ShippedVehicleParts();
std::string VehicleModelPath(const std::string& mesh);  // under Assets3, without ".mesh"
// The clothes' pieces (Assets5/clothes/pieces), each drawn by the piece's "Piece" child where the
// clothes put it on the character's bones.
const std::vector<TemplateModel>& ShippedClothes();
std::string ClothesModelPath(const std::string& piece);  // under Assets5, without ".mesh"
// The shooting range's target (its "Model" child folds it) and practice dummy (body and "Head"), made
// in code by the map scenes and the tutorial (Assets3/Range).
const std::vector<TemplateModel>& ShippedRangeModels();
std::string RangeModelPath(const std::string& model);  // under Assets3, without ".mesh"
// The first-person hands (Assets5/Players/Hands) in the space of a weapon's first-person model (the
// grip at the origin, +z ahead), drawn by its rig's renderer at `parent`: the skins' hands and
// fingers, and each pair of gloves' hands.
const std::vector<TemplateModel>& ShippedHands();
std::string HandsModelPath(const std::string& name);  // under Assets5, without ".mesh"
// The pack path of a weapon's model mesh (under Assets6), without ".mesh".
std::string WeaponModelPath(const std::string& weapon);

}  // namespace vexel::looks
