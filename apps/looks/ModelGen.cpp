/*
 * Builds models out of axis-aligned boxes and turns them into JSON mesh text. The Shipped lists,
 * WeaponBoxes and CharacterBoxes supply the boxes, BoxesMesh writes a list of them as one mesh,
 * and the path functions turn a model's name into its asset path. CharacterBoxes, CharacterBones
 * and CharacterBonesField share one bone order, which must change in all of them together. The
 * Shipped lists and the bones are function statics, built on the first call and returned by
 * reference. Heights run along y, and fronts face +z.
 */
#include "apps/looks/ModelGen.h"

#include <array>
#include <cstdio>

namespace vexel::looks {

// The numbers are the groups WeaponBoxes takes: -1 for the bomb, 0 for melee and 1 to 7 for the
// guns. Weapons of one group get the same boxes, so P9 and Revolver differ in name alone.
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
      // The charge reaches up to y = 0.12, where the 0.02 thick keypad begins.
      return {{{0, 0.06f, 0.1f}, {0.2f, 0.12f, 0.25f}}, {{0, 0.13f, 0.1f}, {0.1f, 0.02f, 0.08f}}};
    case 0:  // melee: a handle and a blade
      // The three boxes meet end to end along z: the handle from -0.08 to 0.08, the guard on to
      // 0.12 and the blade on to 0.52. Lengthening one means moving the next.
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
  // A group outside 1 to 7 falls back to the rifle, which also keeps the index inside the array.
  const Shape s = kShapes[weaponGroup >= 1 && weaponGroup <= 7 ? weaponGroup : 7];
  // The grip at the origin, the body ahead and above it, the barrel beyond the body.
  const float bodyFront = s.length * 0.7f, bodyBack = bodyFront - s.length;
  // The body's underside is at y = 0.02 whatever its thickness, because half the thickness is
  // added to its centre; the grip's top is at the same height. For a rifle the body runs from z =
  // -0.15 to 0.35 and the barrel on to 0.57.
  std::vector<ModelBox> boxes = {
      {{0, s.thick * 0.5f + 0.02f, (bodyFront + bodyBack) * 0.5f}, {s.thick * 0.6f, s.thick, s.length}},
      {{0, s.thick * 0.6f + 0.02f, bodyFront + s.barrel * 0.5f}, {s.bore, s.bore, s.barrel}},
      {{0, -0.04f, 0}, {s.thick * 0.45f, 0.12f, 0.05f}}};
  // The pistol and the launcher have a height of 0 and get no such box, which would otherwise be a
  // flat sheet. The magazine hangs down from the body's underside: a rifle's spans y = -0.14 to
  // 0.02.
  if (s.magazine > 0)
    boxes.push_back({{0, 0.02f - s.magazine * 0.5f, bodyFront * 0.45f}, {s.thick * 0.4f, s.magazine, 0.06f}});
  return boxes;
}

namespace {

std::string Number(float v) {
  char text[32];
  // Adding 0.0 turns a negative zero into a plain one, so that negating a zero bone position below
  // does not print "-0". Four significant digits are kept: 1.045 stays whole, while 0.12345 loses
  // its last digit. The longest such text fits easily in the buffer.
  std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v) + 0.0);
  return std::string(text);
}

// An empty list means that no item has been added yet, so the separator goes before every item but
// the first and none trails at the end, which JSON would reject.
void Add(std::string& list, const std::string& item) {
  if (!list.empty()) list += ", ";
  list += item;
}

}  // namespace

// Each box becomes 24 vertices and 36 triangle indices. Corners are not shared between faces,
// because a corner has a different normal and texture coordinate on each of the three faces it
// belongs to. The bones are used for the bind poses alone; a box refers to one by its index in
// that list.
std::string BoxesMesh(const std::vector<ModelBox>& boxes, const std::vector<ModelBone>& bones) {
  std::string vertices, normals, uv, triangles, boneIndices, colours;
  // Number of the first vertex of the current face. It moves on by four per face, so the second
  // face uses 4 to 7.
  int next = 0;
  for (const ModelBox& box : boxes)
    for (int axis = 0; axis < 3; ++axis)
      for (const float side : {1.0f, -1.0f}) {
        // Corners walked so that (c1 - c0) x (c2 - c0) points out of the face.
        const int b = (axis + 1) % 3, d = (axis + 2) % 3;
        const float steps[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
          // The negative side walks the corners as 0, 3, 2, 1. Keeping the order 0 to 3 there
          // would turn the winding round, and the face would point into the box.
          const int corner = side > 0 ? k : (4 - k) % 4;
          float p[3];
          // With axis = 1 and side = 1, a box centred at y = 0.5 with height 1 puts all four
          // corners at y = 1; the other two coordinates come from the steps.
          p[axis] = box.centre[axis] + side * box.size[axis] * 0.5f;
          p[b] = box.centre[b] + steps[corner][0] * box.size[b] * 0.5f;
          p[d] = box.centre[d] + steps[corner][1] * box.size[d] * 0.5f;
          float n[3] = {0, 0, 0};
          n[axis] = side;
          Add(vertices, "[" + Number(p[0]) + ", " + Number(p[1]) + ", " + Number(p[2]) + "]");
          Add(normals, "[" + Number(n[0]) + ", " + Number(n[1]) + ", " + Number(n[2]) + "]");
          Add(uv, "[" + Number(steps[corner][0] > 0 ? 1.0f : 0.0f) + ", " + Number(steps[corner][1] > 0 ? 1.0f : 0.0f) +
                      "]");
          // One entry is written per vertex, with no filler for boxes lacking a bone. Within one
          // mesh, therefore, either every box has a bone or none does; otherwise the entries no
          // longer line up with the vertices.
          if (box.bone >= 0) Add(boneIndices, std::to_string(box.bone));
          // Alpha 0 means that the box has no colour of its own. The rule for bones holds here
          // too: all the boxes of a mesh are coloured or none is.
          if (box.colour[3] > 0) {
            std::string c;
            for (const unsigned char channel : box.colour) Add(c, std::to_string(channel));
            Add(colours, "[" + c + "]");
          }
        }
        // Two triangles share the diagonal from corner 0 to corner 2, and both keep the winding of
        // the walk above.
        for (const int i : {0, 1, 2, 0, 2, 3}) Add(triangles, std::to_string(next + i));
        next += 4;
      }
  std::string mesh = "{\"vertices\": [" + vertices + "], \"normals\": [" + normals + "], \"uv\": [" + uv +
                     "], \"triangles\": [" + triangles + "]";
  // Left out altogether when no box gave an entry, so that a plain mesh has no empty lists.
  if (!boneIndices.empty()) mesh += ", \"boneIndices\": [" + boneIndices + "]";
  if (!colours.empty()) mesh += ", \"colors\": [" + colours + "]";
  if (!bones.empty()) {
    // Each bone's bind pose takes the mesh's space to the bone's: a move by minus its position.
    std::string poses;
    for (const ModelBone& bone : bones)
      Add(poses, "[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, " + Number(-bone.position[0]) + ", " +
                     Number(-bone.position[1]) + ", " + Number(-bone.position[2]) + ", 1]");
    mesh += ", \"bindposes\": [" + poses + "]";
  }
  return mesh + "}\n";
}

// Positions are in the mesh's space, not relative to the parent: the right forearm is at height
// 1.17, not 0.28 below its upper arm. BoxesMesh relies on this when it negates them for the bind
// poses. The place in the list is the bone's index, so inserting a bone in the middle shifts the
// numbers in CharacterBoxes.
const std::vector<ModelBone>& CharacterBones() {
  static const std::vector<ModelBone> bones = {
      {"Bones/Hips", {0, 0.95f, 0}},
      {"Bones/Hips/Spine", {0, 1.1f, 0}},
      {"Bones/Hips/Spine/Chest", {0, 1.3f, 0}},
      {"Bones/Hips/Spine/Chest/Neck", {0, 1.5f, 0}},
      {"Bones/Hips/Spine/Chest/Neck/Head", {0, 1.6f, 0}},
      {"Bones/Hips/Spine/Chest/Bip001 R UpperArm", {0.25f, 1.45f, 0}},
      {"Bones/Hips/Spine/Chest/Bip001 R UpperArm/Bip001 R Forearm", {0.25f, 1.17f, 0}},
      {"Bones/Hips/Spine/Chest/Bip001 R UpperArm/Bip001 R Forearm/Bip001 R Hand", {0.25f, 0.92f, 0}},
      {"Bones/Hips/Spine/Chest/Bip001 L UpperArm", {-0.25f, 1.45f, 0}},
      {"Bones/Hips/Spine/Chest/Bip001 L UpperArm/Bip001 L Forearm", {-0.25f, 1.17f, 0}},
      {"Bones/Hips/Spine/Chest/Bip001 L UpperArm/Bip001 L Forearm/Bip001 L Hand", {-0.25f, 0.92f, 0}},
      {"Bones/Hips/Bip001 R Thigh", {0.1f, 0.9f, 0}},
      {"Bones/Hips/Bip001 R Thigh/Bip001 R Calf", {0.1f, 0.5f, 0}},
      {"Bones/Hips/Bip001 R Thigh/Bip001 R Calf/Bip001 R Foot", {0.1f, 0.1f, 0}},
      {"Bones/Hips/Bip001 L Thigh", {-0.1f, 0.9f, 0}},
      {"Bones/Hips/Bip001 L Thigh/Bip001 L Calf", {-0.1f, 0.5f, 0}},
      {"Bones/Hips/Bip001 L Thigh/Bip001 L Calf/Bip001 L Foot", {-0.1f, 0.1f, 0}}};
  return bones;
}

std::vector<ModelBox> CharacterBoxes() {
  // These are static because the constexpr table below stores their addresses, which must be
  // constants.
  static constexpr unsigned char kSkin[4] = {224, 172, 138, 255}, kShirt[4] = {70, 96, 64, 255},
                                 kTrousers[4] = {58, 58, 66, 255}, kBoots[4] = {40, 32, 26, 255};
  // `bone` is an index into CharacterBones, from 0 for the hips to 16 for the left foot. Limb
  // boxes end at the joints: the right upper arm spans y = 1.17 to 1.45, exactly from the
  // forearm's bone to its own, so a turning bone swings its box about the end. The soles are at y
  // = 0.
  struct Part {
    int bone;
    float centre[3], size[3];
    const unsigned char* colour;
  };
  static constexpr Part kParts[] = {{0, {0, 0.92f, 0}, {0.34f, 0.16f, 0.2f}, kTrousers},
                                    {1, {0, 1.12f, 0}, {0.32f, 0.24f, 0.2f}, kShirt},
                                    {2, {0, 1.37f, 0}, {0.4f, 0.26f, 0.22f}, kShirt},
                                    {3, {0, 1.54f, 0}, {0.1f, 0.08f, 0.1f}, kSkin},
                                    {4, {0, 1.71f, 0}, {0.24f, 0.26f, 0.24f}, kSkin},
                                    {5, {0.25f, 1.31f, 0}, {0.1f, 0.28f, 0.1f}, kShirt},
                                    {6, {0.25f, 1.045f, 0}, {0.09f, 0.25f, 0.09f}, kSkin},
                                    {7, {0.25f, 0.87f, 0}, {0.08f, 0.1f, 0.08f}, kSkin},
                                    {8, {-0.25f, 1.31f, 0}, {0.1f, 0.28f, 0.1f}, kShirt},
                                    {9, {-0.25f, 1.045f, 0}, {0.09f, 0.25f, 0.09f}, kSkin},
                                    {10, {-0.25f, 0.87f, 0}, {0.08f, 0.1f, 0.08f}, kSkin},
                                    {11, {0.1f, 0.7f, 0}, {0.14f, 0.4f, 0.14f}, kTrousers},
                                    {12, {0.1f, 0.3f, 0}, {0.12f, 0.4f, 0.12f}, kTrousers},
                                    {13, {0.1f, 0.04f, 0.04f}, {0.12f, 0.08f, 0.22f}, kBoots},
                                    {14, {-0.1f, 0.7f, 0}, {0.14f, 0.4f, 0.14f}, kTrousers},
                                    {15, {-0.1f, 0.3f, 0}, {0.12f, 0.4f, 0.12f}, kTrousers},
                                    {16, {-0.1f, 0.04f, 0.04f}, {0.12f, 0.08f, 0.22f}, kBoots}};
  std::vector<ModelBox> boxes;
  for (const Part& part : kParts) {
    ModelBox box{
        {part.centre[0], part.centre[1], part.centre[2]}, {part.size[0], part.size[1], part.size[2]}, part.bone};
    // Built-in arrays cannot be assigned whole, hence the copy channel by channel. Every part has
    // a bone and an opaque colour, so the mesh gets full lists of both.
    for (int c = 0; c < 4; ++c) box.colour[c] = part.colour[c];
    boxes.push_back(box);
  }
  return boxes;
}

// A fragment of a JSON object, without braces, to be set among other fields. Its order is the one
// the bone indices and bind poses count by. Paths go in unescaped, so they must hold no quotes or
// backslashes.
std::string CharacterBonesField() {
  std::string paths;
  for (const ModelBone& bone : CharacterBones()) Add(paths, std::string("\"") + bone.path + "\"");
  return "\"bones\": [" + paths + "]";
}

namespace {

using Colour = std::array<unsigned char, 4>;

// The first three numbers are the centre and the next three the full size, not half of it. To rest
// on the ground a box therefore needs y = h / 2.
ModelBox Box(float x, float y, float z, float w, float h, float d, const Colour& c) {
  ModelBox box{{x, y, z}, {w, h, d}};
  for (int k = 0; k < 4; ++k) box.colour[k] = c[k];
  return box;
}

// A standing body `scale` times a man's size: legs, torso, head and arms held forward.
std::vector<ModelBox> Humanoid(float scale, const Colour& skin, const Colour& top, const Colour& legs) {
  // Places and sizes are scaled alike, so the feet stay at y = 0 and the parts keep touching. At
  // scale 1 the legs end at 0.9, the torso at 1.5 and the head at 1.8; at 1.25 the head ends at
  // 2.25.
  const float s = scale;
  return {Box(0.1f * s, 0.45f * s, 0, 0.15f * s, 0.9f * s, 0.16f * s, legs),
          Box(-0.1f * s, 0.45f * s, 0, 0.15f * s, 0.9f * s, 0.16f * s, legs),
          Box(0, 1.2f * s, 0, 0.42f * s, 0.6f * s, 0.24f * s, top),
          Box(0, 1.66f * s, 0, 0.26f * s, 0.28f * s, 0.26f * s, skin),
          Box(0.27f * s, 1.36f * s, 0.22f * s, 0.11f * s, 0.11f * s, 0.5f * s, skin),
          Box(-0.27f * s, 1.36f * s, 0.22f * s, 0.11f * s, 0.11f * s, 0.5f * s, skin)};
}

// The first list is taken by value, so it can be extended without changing the caller's, and its
// boxes stay in front.
std::vector<ModelBox> Plus(std::vector<ModelBox> boxes, const std::vector<ModelBox>& more) {
  boxes.insert(boxes.end(), more.begin(), more.end());
  return boxes;
}

}  // namespace

// Boxes passed to Plus are not scaled with the body and must be given at their final place. The
// demon's horns span y = 2.2 to 2.4, so that they start inside a head which at scale 1.25 ends at
// 2.25; changing that scale means moving them. The ghost's boxes are measured from its "Body": the
// sheet's lower edge at 0.3 is 0.5 above the feet.
const std::vector<TemplateModel>& ShippedMonsters() {
  static const Colour kRotten{118, 150, 92, 255}, kRags{92, 78, 60, 255}, kDark{50, 50, 56, 255},
      kSteel{110, 116, 124, 255}, kRed{170, 40, 32, 255}, kHorn{230, 220, 200, 255}, kAcid{150, 200, 60, 255},
      kFur{120, 90, 60, 255}, kBarrel{200, 60, 30, 255}, kPale{225, 230, 240, 255}, kEyes{20, 20, 30, 255};
  static const std::vector<TemplateModel> monsters = {
      {"Zombie", "", Humanoid(1, kRotten, kRags, kDark)},
      {"Gunner", "", Plus(Humanoid(1, kSteel, kDark, kDark), {Box(0.4f, 1.2f, 0.35f, 0.1f, 0.14f, 0.6f, kDark)})},
      {"Demon", "",
       Plus(Humanoid(1.25f, kRed, kRed, kDark),
            {Box(0.12f, 2.3f, 0, 0.06f, 0.2f, 0.06f, kHorn), Box(-0.12f, 2.3f, 0, 0.06f, 0.2f, 0.06f, kHorn)})},
      {"Spitter", "", Plus(Humanoid(1, kAcid, kRags, kDark), {Box(0, 1.58f, 0.16f, 0.2f, 0.12f, 0.08f, kEyes)})},
      {"Kamikaze", "", Plus(Humanoid(0.82f, kRotten, kRags, kDark), {Box(0, 1.0f, 0.2f, 0.3f, 0.4f, 0.2f, kBarrel)})},
      {"Dog",
       "",
       {Box(0, 0.55f, 0, 0.3f, 0.3f, 0.8f, kFur), Box(0, 0.75f, 0.48f, 0.22f, 0.22f, 0.3f, kFur),
        Box(0.1f, 0.2f, 0.28f, 0.08f, 0.4f, 0.08f, kFur), Box(-0.1f, 0.2f, 0.28f, 0.08f, 0.4f, 0.08f, kFur),
        Box(0.1f, 0.2f, -0.28f, 0.08f, 0.4f, 0.08f, kFur), Box(-0.1f, 0.2f, -0.28f, 0.08f, 0.4f, 0.08f, kFur),
        Box(0, 0.62f, -0.46f, 0.05f, 0.05f, 0.2f, kFur)}},
      // The ghost's sheet hangs from its waving "Body", which sits 0.2 above the feet.
      {"Ghost",
       "Body",
       {Box(0, 0.9f, 0, 0.6f, 1.2f, 0.4f, kPale), Box(0, 1.5f, 0, 0.34f, 0.34f, 0.34f, kPale),
        Box(0.08f, 1.54f, 0.17f, 0.06f, 0.08f, 0.02f, kEyes), Box(-0.08f, 1.54f, 0.17f, 0.06f, 0.08f, 0.02f, kEyes)}}};
  return monsters;
}

// "Dog" becomes "Monsters/DogModel", so renaming an entry above also moves its asset.
std::string MonsterModelPath(const std::string& monster) { return "Monsters/" + monster + "Model"; }

const std::vector<TemplateModel>& ShippedItems() {
  static const Colour kOlive{96, 104, 60, 255}, kSteel{110, 116, 124, 255}, kDark{44, 46, 50, 255},
      kWhite{230, 230, 226, 255}, kRed{190, 36, 30, 255}, kGreen{70, 160, 80, 255}, kBrown{120, 80, 40, 255},
      kYellow{220, 190, 40, 255}, kBlue{80, 110, 150, 255}, kRust{130, 90, 60, 255};
  // A white box with a red cross on its front and top.
  const auto kit = [&](float w, float h, float d) {
    // The box stands on y = 0, and the cross follows its measures. For the medkit, 0.3 x 0.2 x
    // 0.2, the front bars are 0.15 x 0.032 and 0.048 x 0.1. They are centred on the face and 0.01
    // thick, so they stand out by 0.005; flush with it, they would flicker against the white.
    return std::vector<ModelBox>{
        Box(0, h / 2, 0, w, h, d, kWhite), Box(0, h / 2, d / 2, w * 0.5f, h * 0.16f, 0.01f, kRed),
        Box(0, h / 2, d / 2, w * 0.16f, h * 0.5f, 0.01f, kRed), Box(0, h, 0, w * 0.5f, 0.01f, d * 0.16f, kRed),
        Box(0, h, 0, w * 0.16f, 0.01f, d * 0.5f, kRed)};
  };
  const auto crate = [&](float w, float h, float d) {
    // The dark band is 2 percent wider and deeper than the crate, which keeps its sides clear of
    // the crate's own: on a 0.6 wide crate it juts out 0.006 on each side. The yellow label is
    // half sunk in the front face.
    return std::vector<ModelBox>{Box(0, h / 2, 0, w, h, d, kOlive),
                                 Box(0, h * 0.8f, 0, w * 1.02f, h * 0.1f, d * 1.02f, kDark),
                                 Box(0, h / 2, d / 2, w * 0.3f, h * 0.2f, 0.01f, kYellow)};
  };
  // Most of these stand on or just above y = 0. The AutoCanon is measured from its "Head" instead,
  // so its base lies below the origin, down to -0.55, and the post joins it to the gun.
  static const std::vector<TemplateModel> items = {
      {"AmmoBoxLoot", "Model", crate(0.6f, 0.4f, 0.4f)},
      {"AmmoKit", "Model", crate(0.4f, 0.26f, 0.3f)},
      {"AmmoPack", "Model", crate(0.3f, 0.2f, 0.2f)},
      {"ArmorPlate",
       "Model",
       {Box(0, 0.25f, 0, 0.4f, 0.5f, 0.06f, kDark), Box(0, 0.3f, 0.035f, 0.3f, 0.3f, 0.01f, kSteel)}},
      {"AutoCanon",
       "Head",
       {Box(0, -0.5f, 0, 0.5f, 0.1f, 0.5f, kDark), Box(0, -0.25f, 0, 0.12f, 0.5f, 0.12f, kSteel),
        Box(0, 0.05f, 0, 0.4f, 0.25f, 0.45f, kSteel), Box(0, 0.08f, 0.45f, 0.07f, 0.07f, 0.5f, kDark)}},
      {"BarbedWire",
       "Model",
       {Box(-0.9f, 0.4f, 0, 0.06f, 0.8f, 0.06f, kBrown), Box(0.9f, 0.4f, 0, 0.06f, 0.8f, 0.06f, kBrown),
        Box(0, 0.25f, 0, 1.8f, 0.02f, 0.02f, kRust), Box(0, 0.5f, 0, 1.8f, 0.02f, 0.02f, kRust),
        Box(0, 0.72f, 0, 1.8f, 0.02f, 0.02f, kRust)}},
      {"Flashbang",
       "Model",
       {Box(0, 0.06f, 0, 0.07f, 0.12f, 0.07f, kSteel), Box(0, 0.13f, 0, 0.03f, 0.02f, 0.03f, kDark)}},
      {"FragGrenade",
       "Model",
       {Box(0, 0.045f, 0, 0.08f, 0.09f, 0.08f, kOlive), Box(0, 0.1f, 0, 0.03f, 0.03f, 0.03f, kSteel)}},
      {"HealZone",
       "Model",
       {Box(0, 0.02f, 0, 2, 0.04f, 2, kGreen), Box(0, 0.045f, 0, 1.2f, 0.01f, 0.3f, kWhite),
        Box(0, 0.045f, 0, 0.3f, 0.01f, 1.2f, kWhite)}},
      {"HealthPackLoot", "Model", kit(0.5f, 0.3f, 0.5f)},
      {"LandMine",
       "Model",
       {Box(0, 0.03f, 0, 0.3f, 0.06f, 0.3f, kOlive), Box(0, 0.07f, 0, 0.08f, 0.02f, 0.08f, kDark)}},
      {"LaserMine",
       "Model",
       {Box(0, 0.3f, 0, 0.12f, 0.12f, 0.06f, kDark), Box(0, 0.3f, 0.035f, 0.03f, 0.03f, 0.01f, kRed)}},
      {"Medkit", "Model", kit(0.3f, 0.2f, 0.2f)},
      {"Mine", "Model", {Box(0, 0.04f, 0, 0.32f, 0.08f, 0.32f, kDark), Box(0, 0.09f, 0, 0.06f, 0.02f, 0.06f, kRed)}},
      {"Molotov",
       "Model",
       {Box(0, 0.08f, 0, 0.08f, 0.16f, 0.08f, kBrown), Box(0, 0.19f, 0, 0.03f, 0.06f, 0.03f, kBrown),
        Box(0, 0.23f, 0, 0.02f, 0.03f, 0.02f, kWhite)}},
      {"Shield", "Model", {Box(0, 1, 0, 1.4f, 2, 0.1f, kBlue), Box(0, 1.5f, 0.055f, 0.5f, 0.12f, 0.01f, kDark)}},
      {"TNT",
       "Model",
       {Box(-0.05f, 0.03f, 0, 0.05f, 0.05f, 0.2f, kRed), Box(0, 0.03f, 0, 0.05f, 0.05f, 0.2f, kRed),
        Box(0.05f, 0.03f, 0, 0.05f, 0.05f, 0.2f, kRed), Box(0, 0.03f, 0, 0.16f, 0.06f, 0.03f, kDark)}},
      {"Trap",
       "Model",
       {Box(0, 0.02f, 0, 0.5f, 0.04f, 0.5f, kRust), Box(0, 0.07f, 0.2f, 0.45f, 0.08f, 0.02f, kSteel),
        Box(0, 0.07f, -0.2f, 0.45f, 0.08f, 0.02f, kSteel)}}};
  return items;
}

// "Medkit" becomes "Items/MedkitModel".
std::string ItemModelPath(const std::string& item) { return "Items/" + item + "Model"; }

const std::vector<VehiclePart>& ShippedVehicleParts() {
  static const Colour kPaint{150, 40, 36, 255}, kGlass{40, 52, 64, 255}, kTyre{28, 28, 30, 255},
      kRim{150, 150, 156, 255}, kSteel{100, 106, 112, 255}, kDark{44, 46, 50, 255};
  // The rim is 0.02 wider than the tyre and so shows by 0.01 on either side; a narrower one would
  // be hidden inside it. Both are centred on the origin, so the wheel can turn about its own
  // middle.
  const std::vector<ModelBox> wheel = {Box(0, 0, 0, 0.26f, 0.7f, 0.7f, kTyre), Box(0, 0, 0, 0.28f, 0.3f, 0.3f, kRim)};
  // The four wheels have the same mesh name and so the same path from VehicleModelPath; their
  // boxes must stay identical, and just the place they hang from differs. The car's origin is the
  // middle of its lower body, not the ground. The windscreen starts at z = 0.6, where the cabin
  // ends. The turret's head and barrels are measured from their own places, which lets each turn
  // apart from the base.
  static const std::vector<VehiclePart> parts = {
      {{"Car",
        "",
        {Box(0, 0, 0, 1.9f, 0.5f, 4, kPaint), Box(0, 0.5f, -0.3f, 1.7f, 0.5f, 1.8f, kPaint),
         Box(0, 0.52f, 0.61f, 1.5f, 0.4f, 0.02f, kGlass), Box(0.86f, 0.52f, -0.3f, 0.02f, 0.36f, 1.5f, kGlass),
         Box(-0.86f, 0.52f, -0.3f, 0.02f, 0.36f, 1.5f, kGlass), Box(-0.45f, 0.6f, 0.7f, 0.36f, 0.36f, 0.04f, kDark)}},
       "Car"},
      {{"CarWheel", "ModelFL", wheel}, "Car"},
      {{"CarWheel", "ModelFR", wheel}, "Car"},
      {{"CarWheel", "ModelRL", wheel}, "Car"},
      {{"CarWheel", "ModelRR", wheel}, "Car"},
      {{"Turret", "", {Box(0, 0.15f, 0, 1.2f, 0.3f, 1.2f, kDark), Box(0, 0.7f, 0, 0.3f, 0.8f, 0.3f, kSteel)}},
       "Turret"},
      {{"TurretHead",
        "Platform",
        {Box(0, 0, 0, 0.8f, 0.35f, 0.8f, kSteel), Box(0, 0.1f, 0.45f, 0.5f, 0.25f, 0.2f, kDark)}},
       "Turret"},
      {{"TurretBarrels",
        "Platform/Barrel",
        {Box(-0.15f, 0, 0.4f, 0.08f, 0.08f, 0.8f, kDark), Box(0.15f, 0, 0.4f, 0.08f, 0.08f, 0.8f, kDark)}},
       "Turret"}};
  return parts;
}

// Pieces must be a little larger than the body boxes they cover, or the two surfaces would
// coincide. The head's bone is at 1.6 and its box ends at 1.84, which is 0.24 from the bone; the
// cap's crown spans 0.205 to 0.265 and is 0.27 wide over a head of 0.24. A change in
// CharacterBoxes or CharacterBones therefore has to be carried over to these numbers.
const std::vector<TemplateModel>& ShippedClothes() {
  static const Colour kCap{170, 44, 40, 255}, kBeret{60, 84, 52, 255}, kGold{236, 200, 70, 255},
      kLeather{46, 36, 30, 255}, kBlack{30, 30, 34, 255}, kOlive{96, 104, 60, 255}, kCanvas{120, 96, 64, 255},
      kBuckle{150, 150, 156, 255};
  // Its alpha is 0, so BoxesMesh writes no colour list for the jacket.
  constexpr Colour kNone{};  // the jacket's colour is its team material's
  // In the space of each piece's attachment bone at the bind pose: the head's bone sits at the
  // head's bottom, the hands' and feet's at their top, the upper arms' at the shoulder, and
  // the chest's at its middle.
  static const std::vector<TemplateModel> clothes = {
      {"Cap", "Piece", {Box(0, 0.235f, 0, 0.27f, 0.06f, 0.27f, kCap), Box(0, 0.21f, 0.16f, 0.22f, 0.02f, 0.1f, kCap)}},
      {"Beret", "Piece", {Box(0.02f, 0.25f, -0.01f, 0.3f, 0.05f, 0.29f, kBeret)}},
      {"Halo",
       "Piece",
       {Box(0, 0.36f, 0.12f, 0.26f, 0.02f, 0.02f, kGold), Box(0, 0.36f, -0.12f, 0.26f, 0.02f, 0.02f, kGold),
        Box(0.12f, 0.36f, 0, 0.02f, 0.02f, 0.22f, kGold), Box(-0.12f, 0.36f, 0, 0.02f, 0.02f, 0.22f, kGold)}},
      {"TacGloves", "Piece", {Box(0, -0.05f, 0, 0.095f, 0.115f, 0.095f, kBlack)}},
      {"FingerlessGloves", "Piece", {Box(0, -0.03f, 0, 0.095f, 0.07f, 0.095f, kLeather)}},
      {"Pads", "Piece", {Box(0, -0.05f, 0, 0.13f, 0.12f, 0.13f, kOlive)}},
      {"Boots",
       "Piece",
       {Box(0, -0.05f, 0.04f, 0.14f, 0.11f, 0.24f, kLeather), Box(0, 0.05f, 0, 0.14f, 0.12f, 0.14f, kLeather)}},
      {"Jacket", "Piece", {Box(0, -0.05f, 0, 0.44f, 0.52f, 0.25f, kNone)}},
      {"Vest",
       "Piece",
       {Box(0, 0.03f, 0, 0.43f, 0.32f, 0.245f, kOlive), Box(0.1f, -0.03f, 0.125f, 0.1f, 0.08f, 0.02f, kCanvas),
        Box(-0.1f, -0.03f, 0.125f, 0.1f, 0.08f, 0.02f, kCanvas)}},
      {"Backpack",
       "Piece",
       {Box(0, -0.02f, -0.19f, 0.3f, 0.36f, 0.14f, kCanvas), Box(0, 0.06f, -0.265f, 0.2f, 0.04f, 0.02f, kBuckle)}}};
  return clothes;
}

// "Cap" becomes "clothes/pieces/CapModel".
std::string ClothesModelPath(const std::string& piece) { return "clothes/pieces/" + piece + "Model"; }

// Each plate of the target starts where the one behind it ends: the board's front is at z = 0.03,
// and the rings reach 0.04, 0.05 and 0.06. Every smaller ring thus lies over the larger one; at
// equal depth they would flicker. The dummy's head is an entry of its own, measured from its
// centre, so that it can vanish while the body stays.
const std::vector<TemplateModel>& ShippedRangeModels() {
  static const Colour kWood{140, 100, 60, 255}, kWhite{235, 232, 224, 255}, kRed{196, 40, 34, 255},
      kBlack{36, 36, 40, 255}, kStraw{200, 170, 96, 255}, kSack{170, 140, 90, 255};
  // The board faces +z over a post; its rings are thin plates in front, the bull's eye at head height.
  static const std::vector<TemplateModel> models = {
      {"Target",
       "Model",
       {Box(0, 0.5f, 0, 0.1f, 1, 0.1f, kWood), Box(0, 1.4f, 0, 0.8f, 0.8f, 0.06f, kWhite),
        Box(0, 1.4f, 0.035f, 0.56f, 0.56f, 0.01f, kBlack), Box(0, 1.4f, 0.045f, 0.36f, 0.36f, 0.01f, kWhite),
        Box(0, 1.4f, 0.055f, 0.16f, 0.16f, 0.01f, kRed)}},
      {"Dummy",
       "Model",
       {Box(0, 0.3f, 0, 0.12f, 0.6f, 0.12f, kWood), Box(0, 0.3f, 0, 0.5f, 0.06f, 0.3f, kWood),
        Box(0, 1.05f, 0, 0.5f, 0.9f, 0.3f, kSack), Box(0, 1.35f, 0, 1.1f, 0.12f, 0.12f, kStraw)}},
      // Centred on the dummy's "Head", which hides after a killing head shot.
      {"DummyHead",
       "Head",
       {Box(0, 0, 0, 0.32f, 0.32f, 0.32f, kSack), Box(0, 0.02f, 0.165f, 0.2f, 0.04f, 0.01f, kBlack)}}};
  return models;
}

std::string RangeModelPath(const std::string& model) { return "Range/" + model + "Model"; }

// Skin, fingers and gloves are separate models laid over one another, so that a glove can be put
// on, or the fingers left out, without touching the rest.
const std::vector<TemplateModel>& ShippedHands() {
  static const Colour kSkin{224, 172, 140, 255}, kSleeve{84, 90, 74, 255}, kBlack{30, 30, 34, 255},
      kLeather{46, 36, 30, 255};
  // The right hand closes on the grip (its front at the origin, 0.12 tall) with the forearm back
  // and down toward the camera; the left hand holds the body from below ahead of the grip.
  const auto palms = [](float grow, const Colour& c) {
    // `grow` is added to the full size around a fixed centre, so each face moves out by half of
    // it. A glove made with 0.01 lies 0.005 outside the skin; with 0 the two would share their
    // faces. Using the same lambda for both keeps gloves fitting when a palm is moved.
    return std::vector<ModelBox>{Box(0, -0.07f, -0.015f, 0.075f + grow, 0.1f + grow, 0.08f + grow, c),
                                 Box(-0.005f, -0.02f, 0.13f, 0.08f + grow, 0.05f + grow, 0.09f + grow, c)};
  };
  const auto fingers = [](float grow, const Colour& c) {
    return std::vector<ModelBox>{Box(0, -0.06f, 0.035f, 0.07f + grow, 0.08f + grow, 0.022f + grow, c),
                                 Box(-0.04f, 0, 0, 0.02f + grow, 0.02f + grow, 0.06f + grow, c),
                                 Box(-0.005f, 0, 0.19f, 0.075f + grow, 0.03f + grow, 0.035f + grow, c)};
  };
  // The forearms belong to "Hands" and stay in view whichever gloves are worn. Both kinds of
  // gloves hang from the same place, so they are alternatives to each other.
  static const std::vector<TemplateModel> hands = {
      {"Hands", "weapon/Body/Hands",
       Plus(palms(0, kSkin), {Box(0.03f, -0.15f, -0.2f, 0.085f, 0.085f, 0.3f, kSleeve),
                              Box(-0.09f, -0.07f, -0.02f, 0.085f, 0.085f, 0.22f, kSleeve)})},
      {"Fingers", "weapon/Body/Fingers", fingers(0, kSkin)},
      // Gloves that hide the fingers cover them; fingerless ones only the palms.
      {"TacGlovesHands", "weapon/Body/Gloves", Plus(palms(0.01f, kBlack), fingers(0.008f, kBlack))},
      {"FingerlessGlovesHands", "weapon/Body/Gloves", palms(0.01f, kLeather)}};
  return hands;
}

// Unlike the other paths, this one adds no "Model": "Fingers" becomes "Players/Hands/Fingers".
std::string HandsModelPath(const std::string& name) { return "Players/Hands/" + name; }

// Takes the mesh's name, not the vehicle's: "TurretHead" becomes "Vehicles/TurretHeadModel".
std::string VehicleModelPath(const std::string& mesh) { return "Vehicles/" + mesh + "Model"; }

// Each weapon has a folder of its own, as in "weapons/AR7/Model".
std::string WeaponModelPath(const std::string& weapon) { return "weapons/" + weapon + "/Model"; }

}  // namespace vexel::looks
