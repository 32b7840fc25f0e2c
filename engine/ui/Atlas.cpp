/*
 * Turns an atlas record in JSON into an Atlas with checked sprite rectangles, then tries to add
 * its picture. Load reads the text, hands it to Parse and looks for the image in the record's own
 * folder. A malformed size, rectangle or border makes Parse return null, while a missing or
 * wrongly sized picture is only logged and the atlas is still returned.
 */
#include "engine/ui/Atlas.h"

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/assets/AssetFolder.h"

namespace engine::ui {
namespace {

// Bounds each number read here, so sums such as x + width reach at most 32768 and cannot overflow
// an int.
constexpr int kMaxPixels = 16384;

// An absent key succeeds and leaves the outputs as they were, so borders and padding keep their
// zero defaults. A key that is present must hold exactly four integers in the order left, bottom,
// right, top.
bool ReadBox(const nlohmann::json& j, const char* key, int& l, int& b, int& r, int& t) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 4) return false;
  int* out[] = {&l, &b, &r, &t};
  for (size_t i = 0; i < 4; ++i) {
    const auto& v = (*it)[i];
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kMaxPixels) return false;
    *out[i] = static_cast<int>(v.get<long long>());
  }
  return true;
}

// Unlike ReadBox, a missing key is a failure. Zero passes, so a caller that needs a positive size
// has to test for it.
bool ReadPixels(const nlohmann::json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > kMaxPixels)
    return false;
  out = static_cast<int>(it->get<long long>());
  return true;
}

}  // namespace

// The pointer leads into the sprites vector: a later AddSprite may overwrite the entry or move the
// storage, so don't keep it across one.
const SpriteData* Atlas::GetSprite(std::string_view spriteName) const {
  for (const SpriteData& s : sprites)
    if (s.name == spriteName) return &s;
  return nullptr;
}

// Keeps names unique: a sprite with a known name replaces the old one in its place, so the last
// duplicate in a file wins.
void Atlas::AddSprite(SpriteData sprite) {
  for (SpriteData& s : sprites)
    if (s.name == sprite.name) {
      s = std::move(sprite);
      return;
    }
  sprites.push_back(std::move(sprite));
}

std::shared_ptr<Atlas> Atlas::Parse(std::string_view json, std::string_view origin) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Atlas> {
    Log::Error("UI: bad atlas " + std::string(origin) + ": " + why);
    return nullptr;
  };
  std::string why;
  std::optional<nlohmann::json> parsed = ParseJson(json, &why);
  if (!parsed) return fail(why);
  const nlohmann::json& j = *parsed;
  if (!j.is_object()) return fail("not a JSON object");
  auto atlas = std::make_shared<Atlas>();
  if (auto it = j.find("name"); it != j.end() && it->is_string()) atlas->name = it->get<std::string>();
  if (auto it = j.find("pixelSize"); it != j.end()) {
    if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 100) return fail("pixelSize");
    atlas->pixelSize = it->get<float>();
  }
  auto tex = j.find("texture");
  if (tex == j.end() || !tex->is_object()) return fail("no texture");
  int tw = 0, th = 0;
  if (!ReadPixels(*tex, "width", tw) || !ReadPixels(*tex, "height", th) || tw == 0 || th == 0)
    return fail("texture size");
  std::string texName = tex->contains("name") && (*tex)["name"].is_string() ? (*tex)["name"].get<std::string>() : "";
  atlas->texture = std::make_shared<Texture>(texName, tw, th);
  atlas->material = std::make_shared<Material>("Unlit/Transparent Colored");
  atlas->material->set_name(atlas->name);
  atlas->material->mainTexture = atlas->texture;

  auto list = j.find("sprites");
  if (list == j.end() || !list->is_array()) return fail("no sprite list");
  for (const auto& s : *list) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return fail("sprite without a name");
    SpriteData d;
    d.name = s["name"].get<std::string>();
    if (!ReadPixels(s, "x", d.x) || !ReadPixels(s, "y", d.y) || !ReadPixels(s, "width", d.width) ||
        !ReadPixels(s, "height", d.height))
      return fail("rectangle of sprite " + d.name);
    // The far edge may touch the texture's edge but not pass it: with tw = 128, x = 100 and width
    // = 28 is accepted, width = 29 is refused.
    if (d.x + d.width > tw || d.y + d.height > th) return fail("sprite " + d.name + " lies outside the texture");
    if (!ReadBox(s, "border", d.borderLeft, d.borderBottom, d.borderRight, d.borderTop) ||
        d.borderLeft + d.borderRight > d.width || d.borderBottom + d.borderTop > d.height)
      return fail("border of sprite " + d.name);
    if (!ReadBox(s, "padding", d.paddingLeft, d.paddingBottom, d.paddingRight, d.paddingTop))
      return fail("padding of sprite " + d.name);
    atlas->AddSprite(std::move(d));
  }
  return atlas;
}

std::shared_ptr<Atlas> Atlas::Load(std::string_view relativePath) {
  auto text = AssetFolder::ReadText(relativePath);
  auto atlas = text ? Parse(*text, relativePath) : nullptr;
  if (!atlas || atlas->texture->name().empty()) return atlas;
  // The picture lies beside the record; without it the sprites draw as plain tinted quads.
  const std::string folder(relativePath.substr(0, relativePath.rfind('/') + 1));
  // For "ui/main.json" the folder is "ui/". Without a slash rfind gives npos, which wraps to 0
  // when 1 is added, so the folder is empty.
  const std::string picture = folder + atlas->texture->name();
  // Saved before LoadImage, because afterwards the texture reports the size of the picture.
  const int width = atlas->texture->width(), height = atlas->texture->height();
  auto bytes = AssetFolder::IsSafeName(picture) ? AssetFolder::ReadBytes(picture) : std::nullopt;
  if (!bytes || !atlas->texture->LoadImage(*bytes)) {
    Log::Warning("ui: the atlas " + atlas->name + " has no picture " + picture);
  } else if (atlas->texture->width() != width || atlas->texture->height() != height) {
    Log::Error("ui: the picture " + picture + " is not the size its atlas says; its sprites draw plain");
    // A fresh texture of the declared size keeps the sprite rectangles valid. The material holds
    // its own pointer and must be switched as well, or it would go on using the wrong picture.
    atlas->texture = std::make_shared<Texture>(atlas->texture->name(), width, height);
    atlas->material->mainTexture = atlas->texture;
  }
  return atlas;
}

}  // namespace engine::ui
