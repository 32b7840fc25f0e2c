#include "game/ui/settings/config/ControlsConfig.h"

#include <bit>
#include <cstring>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/app/AuxFunc.h"
#include "game/app/ZEval.h"

namespace vexel {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  bool Bytes(size_t n, std::string_view& out) {
    if (bytes_.size() - at_ < n) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  template <class T>
  bool Number(T& out) {
    std::string_view raw;
    if (!Bytes(sizeof(T), raw)) return false;
    uint8_t le[sizeof(T)];
    std::memcpy(le, raw.data(), sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(le, le + sizeof(T));
    std::memcpy(&out, le, sizeof(T));
    return true;
  }
  // Seven bits a byte, the lowest group first; at most five bytes.
  bool Varint(uint32_t& out) {
    out = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = 0;
      if (!Number(b)) return false;
      out |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

template <class T>
void Put(std::string& out, T value) {
  uint8_t le[sizeof(T)];
  std::memcpy(le, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(le, le + sizeof(T));
  out.append(reinterpret_cast<const char*>(le), sizeof(T));
}

std::string CurrentKey() { return ControlsConfig::Key(engine::Screen::width(), engine::Screen::height()); }

}  // namespace

std::string ControlsConfig::Key(int width, int height) {
  const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
  return engine::Format(CFGFORMAT, engine::Format("{0:G7}", aspect));
}

std::optional<std::vector<ControlsConfig::Entry>> ControlsConfig::Decode(std::string_view bytes, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<std::vector<Entry>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  Reader header(bytes);
  uint32_t first = 0;
  const bool current = header.Number(first) && first == HEADER;
  Reader in(current ? bytes.substr(4) : bytes);
  std::vector<Entry> entries;
  while (!in.done()) {
    if (entries.size() == kMaxEntries) return fail("too many controls");
    Entry e;
    uint32_t length = 0;
    std::string_view name;
    if (!in.Varint(length)) return fail("bad name length");
    if (length > kMaxName) return fail("name too long");
    if (!in.Bytes(length, name)) return fail("name cut short");
    e.name = std::string(name);
    if (!in.Number(e.x) || !in.Number(e.y)) return fail("position cut short");
    if (current) {
      float alpha = 0, scale = 0;
      if (!in.Number(alpha) || !in.Number(scale)) return fail("alpha or scale cut short");
      e.alpha = alpha;
      e.scale = scale;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string ControlsConfig::Encode(const std::vector<Entry>& entries) {
  std::string out;
  Put(out, HEADER);
  for (const Entry& e : entries) {
    uint32_t length = static_cast<uint32_t>(e.name.size());
    do {
      const uint8_t b = static_cast<uint8_t>(length & 0x7F);
      length >>= 7;
      Put(out, static_cast<uint8_t>(length != 0 ? b | 0x80 : b));
    } while (length != 0);
    out += e.name;
    Put(out, e.x);
    Put(out, e.y);
    Put(out, e.alpha.value_or(1.0f));
    Put(out, e.scale.value_or(1.0f));
  }
  return out;
}

void ControlsConfig::Read(std::span<const engine::Ref<engine::ui::Sprite>> controls) {
  const std::string key = CurrentKey();
  const std::string stored = engine::Prefs::GetString(key, "");
  if (stored.empty()) return;
  std::string why = "not base64";
  const std::optional<std::string> bytes = ZEval::DecodeBase64(stored);
  const std::optional<std::vector<Entry>> entries = bytes ? Decode(*bytes, &why) : std::nullopt;
  if (!entries) {
    engine::Log::Error("Bad read controls: " + key + ": " + why);
    return;
  }
  size_t k = 0;
  for (const engine::Ref<engine::ui::Sprite>& control : controls) {
    if (!control) continue;
    if (k == entries->size()) break;
    const Entry& e = (*entries)[k++];
    if (e.name != control->gameObject().name()) {
      engine::Log::Warning("Bad read controls: record " + e.name.substr(0, 64) + " for " + control->gameObject().name());
      continue;
    }
    engine::Transform& t = control->transform();
    const engine::Vector3 p = t.localPosition();
    t.set_localPosition(engine::Vector3(e.x, e.y, p.z));
    if (e.alpha) control->set_alpha(*e.alpha);
    if (e.scale) t.set_localScale(engine::Vector3(*e.scale, *e.scale, t.localScale().z));
  }
}

void ControlsConfig::Write(std::span<const engine::Ref<engine::ui::Sprite>> controls) {
  std::vector<Entry> entries;
  for (const engine::Ref<engine::ui::Sprite>& control : controls) {
    if (!control) continue;
    const engine::Transform& t = control->transform();
    entries.push_back({control->gameObject().name(), static_cast<int16_t>(t.localPosition().x),
                       static_cast<int16_t>(t.localPosition().y), control->alpha(), t.localScale().x});
  }
  engine::Prefs::SetString(CurrentKey(), AuxFunc::GetBase64(Encode(entries)));
}

const std::vector<std::string>& SightMenu::SettingsKeys() {
  static const std::vector<std::string> keys = {
      "Sight.LinesActive", "Sight.LinesTransparency", "Sight.LinesThicknes", "Sight.LinesLength",
      "Sight.LinesOffset", "Sight.dynamicCrosshair",  "Sight.PointActive",   "Sight.PointTransparency",
      "Sight.PointWidth",  "Sight.CrosshairColor"};
  return keys;
}

std::string SightMenu::ParseColorToString(const engine::Color& color) {
  return engine::Format("{0};{1};{2}", color.r, color.g, color.b);
}

engine::Color SightMenu::ParseColorFromString(std::string_view text) {
  float rgb[3] = {1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find(';') : text.size();
    if (end == std::string_view::npos) return engine::Color(1, 1, 1, 0);
    const std::string part(text.substr(0, end));
    char* stop = nullptr;
    const float v = std::strtof(part.c_str(), &stop);
    if (part.empty() || stop != part.c_str() + part.size()) return engine::Color(1, 1, 1, 0);
    rgb[i] = v;
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  return engine::Color(rgb[0], rgb[1], rgb[2], 0);
}

}  // namespace vexel
