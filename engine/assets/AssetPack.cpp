/*
 * Finds entries of a pack by full or short name and turns them into shared asset objects.
 * LoadAsset() picks an entry whose extension has a loader of the wanted kind, returns the cached
 * object if there is one, and otherwise reads the bytes and runs the loader; music takes a
 * streaming path instead. A loader may call back into the pack, as materials do for their texture.
 * The loader table and the list of live packs are shared by all packs, while each pack has its own
 * cache.
 */
#include "engine/assets/AssetPack.h"

#include <array>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/PcmStream.h"
#include "engine/audio/WavDecoder.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

// Takes what BareName() leaves of the file name, so it starts at the first dot: "ui/icon.png"
// gives ".png", but "icon.v2.png" gives ".v2.png", which none of the built-in loaders match. A
// name without a dot gives an empty view.
std::string_view Extension(std::string_view path) {
  std::string_view file = AssetPack::BareName(path);
  size_t slash = path.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return last.substr(file.size());
}

// A RIFF/WAVE file's samples, decoded (and bounded) as outside input.
std::shared_ptr<Object> LoadWav(const AssetPack&, const std::string& path, std::vector<uint8_t> b) {
  std::string why;
  std::optional<PcmData> pcm = DecodeWav(b, &why);
  if (!pcm) {
    Log::Error("Sound \"" + path + "\" is no playable WAVE file: " + why);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::string(AssetPack::BareName(path)),
                                     std::make_shared<const PcmData>(std::move(*pcm)));
}

// Music tracks (".wav" entries in a "Music" folder) are long: they stream from
// the pack while they play, as an editor sets a music clip to stream.
bool StreamsFromPack(std::string_view path) {
  return Extension(path) == ".wav" && (path.starts_with("Music/") || path.find("/Music/") != std::string_view::npos);
}

// Lets the audio code read from a pack entry; it owns the entry reader, which lives as long as the
// sound reader does.
class PackSoundReader final : public SoundReader {
 public:
  explicit PackSoundReader(std::unique_ptr<PackArchive::EntryReader> entry) : entry_(std::move(entry)) {}
  int64_t Read(uint8_t* out, size_t size) override { return entry_->Read(out, size); }

 private:
  std::unique_ptr<PackArchive::EntryReader> entry_;
};

std::shared_ptr<Object> LoadStreamedWav(const PackArchive& archive, const std::string& path) {
  // Holds its own copies of the archive and path, so a call made after this function has returned
  // does not touch dangling references. Each call opens a new reader.
  auto open = [archive, path]() -> std::unique_ptr<SoundReader> {
    std::string error;
    auto entry = archive.OpenReader(path, &error);
    if (!entry) {
      Log::Error("Sound \"" + path + "\": " + error);
      return nullptr;
    }
    return std::make_unique<PackSoundReader>(std::move(entry));
  };
  std::string why;
  std::shared_ptr<const SoundStreamSource> source = SoundStreamSource::Of(open, &why);
  if (!source) {
    Log::Error("Sound \"" + path + "\" is no playable WAVE file: " + why);
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::string(AssetPack::BareName(path)), source);
}

// Decoded whole: a texture without its pixels draws as a white box.
std::shared_ptr<Object> LoadPng(const AssetPack&, const std::string& path, std::vector<uint8_t> bytes) {
  auto texture = std::make_shared<Texture>(std::string(AssetPack::BareName(path)), 1, 1);
  if (!texture->LoadImage(bytes)) {
    Log::Error("Texture \"" + path + "\" is no PNG image");
    return nullptr;
  }
  return texture;
}

// {"shader": "Standard", "color": [r, g, b, a], "mainTexture": "path in the pack",
//  "floats": {"_Name": v}, "vectors": {"_Name": [x, y, z, w]}}
std::shared_ptr<Object> LoadMaterial(const AssetPack& pack, const std::string& path, std::vector<uint8_t> bytes) {
  std::string why;
  std::optional<nlohmann::json> parsed =
      ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
  if (!parsed || !parsed->is_object()) {
    Log::Error("Material \"" + path + "\" is no JSON object" + (why.empty() ? "" : ": " + why));
    return nullptr;
  }
  const nlohmann::json& j = *parsed;
  auto shader = j.find("shader");
  auto material = std::make_shared<Material>(shader != j.end() && shader->is_string() ? shader->get<std::string>()
                                                                                      : std::string("Standard"));
  material->set_name(std::string(AssetPack::BareName(path)));
  // Anything but an array of exactly four leaves the material's own color in place. A single
  // element that is no number becomes 1, so [0.5, null, 0, 1] gives (0.5, 1, 0, 1).
  if (auto c = j.find("color"); c != j.end() && c->is_array() && c->size() == 4) {
    float v[4];
    for (size_t i = 0; i < 4; ++i) v[i] = (*c)[i].is_number() ? (*c)[i].get<float>() : 1.0f;
    material->color = Color(v[0], v[1], v[2], v[3]);
  }
  if (auto f = j.find("floats"); f != j.end() && f->is_object())
    for (const auto& [name, v] : f->items())
      if (v.is_number()) material->SetFloat(name, v.get<float>());
  if (auto vs = j.find("vectors"); vs != j.end() && vs->is_object())
    for (const auto& [name, v] : vs->items()) {
      if (!v.is_array() || v.size() != 4) continue;
      float e[4];
      // Unlike in the color above, an element that is no number becomes 0 here.
      for (size_t i = 0; i < 4; ++i) e[i] = v[i].is_number() ? v[i].get<float>() : 0.0f;
      material->SetVector(name, Vector4(e[0], e[1], e[2], e[3]));
    }
  if (auto t = j.find("mainTexture"); t != j.end() && t->is_string()) {
    // Loading through the pack puts the texture in its cache, so materials naming the same entry
    // share one object. A missing texture is logged but does not fail the material.
    material->mainTexture = pack.LoadAsset<Texture>(t->get<std::string>());
    if (!material->mainTexture) Log::Error("Material \"" + path + "\": no texture \"" + t->get<std::string>() + "\"");
  }
  return material;
}

std::shared_ptr<Object> LoadText(const AssetPack&, const std::string& path, std::vector<uint8_t> bytes) {
  return std::make_shared<TextAsset>(std::string(AssetPack::BareName(path)), std::move(bytes));
}

}  // namespace

// A static inside the function is built on first call, so RegisterLoader() also works from another
// file's static initializers. std::less<> allows lookup by string_view without making a string.
std::map<std::string, AssetPack::LoaderEntry, std::less<>>& AssetPack::Loaders() {
  static std::map<std::string, LoaderEntry, std::less<>> loaders = {
      {".png", {typeid(Texture), LoadPng}},     {".wav", {typeid(AudioClip), LoadWav}},
      {".mat", {typeid(Material), LoadMaterial}}, {".txt", {typeid(TextAsset), LoadText}},
      {".json", {typeid(TextAsset), LoadText}}, {".bytes", {typeid(TextAsset), LoadText}},
  };
  return loaders;
}

// An extension already present, built-in ones included, gets the new loader; assets already cached
// stay as they were made.
void AssetPack::RegisterLoader(std::string extension, std::type_index kind, AssetLoader loader) {
  Loaders().insert_or_assign(std::move(extension), LoaderEntry{kind, std::move(loader)});
}

const AssetPack::LoaderEntry* AssetPack::LoaderFor(std::string_view path) {
  auto& loaders = Loaders();
  auto it = loaders.find(Extension(path));
  return it == loaders.end() ? nullptr : &it->second;
}

// Returns a view into `path`, so it must not outlive that string. The cut is at the first dot:
// "fx/boom.loop.wav" gives "boom".
std::string_view AssetPack::BareName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = file.find('.');
  return dot == std::string_view::npos ? file : file.substr(0, dot);
}

namespace {
// Raw pointers that own nothing: the constructor adds a pack and the destructor removes it, and
// packs cannot be copied.
std::vector<AssetPack*>& LivePacks() {
  static std::vector<AssetPack*> packs;
  return packs;
}

// Besides its full path, an entry answers to its path without the extension
// (as resource paths are written) and to its bare file name.
std::array<std::string_view, 2> ShortForms(std::string_view entry) {
  // For "Music/theme.wav" these are "theme" and "Music/theme".
  return {AssetPack::BareName(entry), entry.substr(0, entry.size() - Extension(entry).size())};
}
}  // namespace

AssetPack::AssetPack(std::string name, PackArchive archive) : name_(std::move(name)), archive_(std::move(archive)) {
  LivePacks().push_back(this);
  for (const std::string& n : archive_.names())
    for (std::string_view form : ShortForms(n)) shortNames_.emplace(form);
}

AssetPack::~AssetPack() { std::erase(LivePacks(), this); }

size_t AssetPack::UnloadUnusedAssets() {
  size_t total = 0;
  // A count of 1 means only the cache holds the asset. Rounds repeat until one drops nothing,
  // because dropping an asset can free others. With "a.png" used only by "b.mat", round one keeps
  // the texture (count 2) and drops the material, round two drops the texture, round three drops
  // nothing, and the total is 2.
  for (size_t dropped = 1; dropped > 0; total += dropped) {
    dropped = 0;
    for (AssetPack* pack : LivePacks())
      dropped += std::erase_if(pack->loaded_, [](const auto& entry) { return entry.second.use_count() == 1; });
  }
  return total;
}

std::vector<std::string> AssetPack::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const auto& n : archive_.names())
    if (LoaderFor(n)) out.push_back(n);
  return out;
}

namespace {
// Uses the same ShortForms() that fill shortNames_, so Contains() and LoadAsset() agree on which
// short names exist.
bool AnswersShortly(std::string_view entry, std::string_view nameOrPath) {
  const auto forms = ShortForms(entry);
  return forms[0] == nameOrPath || forms[1] == nameOrPath;
}
}  // namespace

bool AssetPack::Contains(std::string_view nameOrPath) const {
  // Loaders are not consulted, so this can be true for an entry that LoadAsset() returns null for.
  return shortNames_.find(nameOrPath) != shortNames_.end() || archive_.Contains(nameOrPath);
}

std::shared_ptr<Object> AssetPack::LoadAsset(std::string_view nameOrPath, const std::type_info& kind) const {
  const std::type_index wanted(kind);
  const bool any = wanted == std::type_index(typeid(Object));
  auto fits = [&](const std::string& path) {
    const LoaderEntry* loader = LoaderFor(path);
    // Kinds must match exactly: asking for a base class other than Object does not find assets of
    // a derived type.
    return loader && (any || loader->kind == wanted) ? loader : nullptr;
  };
  const std::string* path = nullptr;
  const LoaderEntry* loader = nullptr;
  for (const auto& n : archive_.names()) {
    // Once a short match is held, only the exact full path can replace it. Entries that do not fit
    // are passed over: with "a/x.png" before "b/x.wav", asking for "x" as an AudioClip skips the
    // texture and picks the sound.
    if (n != nameOrPath && (path || !AnswersShortly(n, nameOrPath))) continue;
    if (const LoaderEntry* l = fits(n)) {
      path = &n;
      loader = l;
      if (n == nameOrPath) break;  // a full path wins over an earlier bare name
    }
  }
  if (!loader) return nullptr;
  // The cache key is the full path, so an entry asked for by short name and by path gives the same
  // object.
  if (auto it = loaded_.find(*path); it != loaded_.end()) return it->second;
  // Decided before archive_.Read(), so a long track is not first read whole into memory.
  if (StreamsFromPack(*path)) {
    std::shared_ptr<Object> clip = LoadStreamedWav(archive_, *path);
    if (clip) loaded_.emplace(*path, clip);
    return clip;
  }
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = archive_.Read(*path, &error);
  if (!bytes) {
    Log::Error("Pack " + name_ + ": " + error);
    return nullptr;
  }
  std::shared_ptr<Object> asset = loader->load(*this, *path, std::move(*bytes));
  // Failures are not cached, so the next request tries again and logs again.
  if (asset) loaded_.emplace(*path, asset);
  return asset;
}

}  // namespace engine
