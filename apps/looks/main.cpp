// Writes the block world's looks and the UI atlases' pictures as PNG files, and
// the block-built model meshes of the weapons, players, monsters, battle items, vehicles and range targets into the
// packs: vexel-looks [log flags] [blocks folder [UI atlases folder [packs folder]]], by default assets/blocks,
// assets/ui/atlases and assets/packs of the source tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/looks/LookGen.h"
#include "apps/looks/ModelGen.h"
#include "apps/looks/UiLooks.h"
#include "engine/assets/AssetFolder.h"
#include "engine/base/LogOptions.h"
#include "engine/render/ScreenCapture.h"

namespace {

// Writes one picture as a PNG, making the folder if needed. A folder that already exists is no
// error; a failure to make it is held in `ec` and reported together with an empty encoding or a
// failed write.
bool Write(const std::filesystem::path& out, const vexel::looks::Picture& p) {
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::vector<uint8_t> png = engine::ScreenCapture::EncodePngRgba(p.width, p.height, p.rgba);
  const std::filesystem::path file = out / (p.name + ".png");
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (ec || png.empty() || !f) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s: %d x %d, %zu bytes\n", file.c_str(), p.width, p.height, png.size());
  return true;
}

// Makes no folders, unlike Write, so the mesh's folder must already exist in the pack. Binary mode
// keeps the text exactly as generated, which the byte comparison in the model tests relies on.
bool WriteMesh(const std::filesystem::path& file, const std::string& mesh) {
  std::ofstream f(file, std::ios::binary);
  f << mesh;
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A code other than zero ends the program here with that code as its result.
  if (const int code = engine::StartTool(args, 3, "vexel-looks", "[blocks folder [UI atlases folder [packs folder]]]"))
    return code;
  // The folders are told apart by position only, so naming the packs folder means giving the two
  // before it as well.
  const std::filesystem::path blocks = args.size() > 0 ? std::filesystem::path(args[0]) : VEXEL_BLOCKS_DIR;
  const std::filesystem::path atlases = args.size() > 1 ? std::filesystem::path(args[1]) : VEXEL_UI_ATLAS_DIR;
  const std::filesystem::path packs = args.size() > 2 ? std::filesystem::path(args[2]) : VEXEL_PACKS_DIR;
  for (const vexel::looks::Picture& p : vexel::looks::AllPictures())
    if (!Write(blocks, p)) return 1;
  for (const std::string& record : vexel::looks::UiAtlasRecords()) {
    // The record is read through the asset folder, not from `atlases`: the second argument only
    // moves the output. A record that cannot be read becomes an empty picture, so it fails by the
    // same width check as one that does not parse.
    const auto json = engine::AssetFolder::ReadText(record);
    const vexel::looks::Picture p = json ? vexel::looks::PaintAtlas(*json) : vexel::looks::Picture{};
    if (p.width == 0 || !Write(atlases, p)) {
      std::fprintf(stderr, "cannot paint %s\n", record.c_str());
      return 1;
    }
  }
  // The first failure ends the run with 1, and the files written before it stay in place.
  for (const vexel::looks::WeaponModel& w : vexel::looks::ShippedWeapons())
    if (!WriteMesh(packs / "Assets6" / (vexel::looks::WeaponModelPath(w.weapon) + ".mesh"),
                   vexel::looks::BoxesMesh(vexel::looks::WeaponBoxes(w.weaponGroup))))
      return 1;
  // The template models: each list, the pack it ships in, and its meshes' paths there.
  using Models = const std::vector<vexel::looks::TemplateModel>&;
  // The lists are held by reference, and each row pairs one with the function that names its
  // meshes. A row's pack must agree with the one its path function is relative to, or the meshes
  // land in the wrong pack.
  const struct {
    Models models;
    const char* pack;
    std::string (*path)(const std::string&);
  } kTemplateModels[] = {{vexel::looks::ShippedMonsters(), "Assets3", vexel::looks::MonsterModelPath},
                         {vexel::looks::ShippedItems(), "Assets3", vexel::looks::ItemModelPath},
                         {vexel::looks::ShippedClothes(), "Assets5", vexel::looks::ClothesModelPath},
                         {vexel::looks::ShippedRangeModels(), "Assets3", vexel::looks::RangeModelPath},
                         {vexel::looks::ShippedHands(), "Assets5", vexel::looks::HandsModelPath}};
  for (const auto& list : kTemplateModels)
    for (const vexel::looks::TemplateModel& m : list.models)
      if (!WriteMesh(packs / list.pack / (list.path(m.name) + ".mesh"), vexel::looks::BoxesMesh(m.boxes))) return 1;
  // The vehicles need a loop of their own, as a vector of VehiclePart is not a vector of
  // TemplateModel even though the element type derives from it.
  for (const vexel::looks::VehiclePart& m : vexel::looks::ShippedVehicleParts())
    if (!WriteMesh(packs / "Assets3" / (vexel::looks::VehicleModelPath(m.name) + ".mesh"),
                   vexel::looks::BoxesMesh(m.boxes)))
      return 1;
  // The one mesh built with bones: its boxes carry indices into CharacterBones, so the two must be
  // passed together. The other meshes are rigid and leave the bone list empty.
  const std::string body = vexel::looks::BoxesMesh(vexel::looks::CharacterBoxes(), vexel::looks::CharacterBones());
  return WriteMesh(packs / "Assets5" / (std::string(vexel::looks::kCharacterMeshPath) + ".mesh"), body) ? 0 : 1;
}
