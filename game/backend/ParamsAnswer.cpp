#include "game/backend/ParamsAnswer.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include <nlohmann/json.hpp>
#include "game/app/AuxFunc.h"
#include "game/app/DictExtensions.h"

namespace vexel {
namespace {

constexpr size_t kCheckSize = 32;

int32_t ReadLength(std::span<const uint8_t> bytes, size_t pos) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[pos + static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}

}  // namespace

bool IsSignedSegment(std::string_view text) { return text.starts_with('{') || text.starts_with("eval"); }

std::string ParamsCheckValue(std::string_view text, std::string_view secret) {
  std::string joined(text);
  joined += secret;
  return AuxFunc::GetMD5(std::string_view(joined));
}

bool ParamsAnswer::isScript() const { return segments.size() == 1 && segments[0].starts_with("eval"); }

std::string_view ParamsAnswer::script() const {
  if (!isScript()) return {};
  return std::string_view(segments[0]).substr(std::min<size_t>(5, segments[0].size()));
}

ParamsAnswer CutParamsAnswer(std::span<const uint8_t> bytes, std::string_view secret) {
  ParamsAnswer out;
  if (bytes.size() < 4) {
    engine::Log::Error("bytes.Length");
    out.status = ParamsAnswer::Status::tooShort;
    return out;
  }
  std::vector<std::string> segments;
  size_t pos = 0;
  while (pos < bytes.size() - 4) {
    const int32_t n = ReadLength(bytes, pos);
    const size_t textPos = pos + 4;
    const size_t left = bytes.size() - textPos;
    bool fits = n >= 0 && static_cast<size_t>(n) <= left;
    std::string text;
    if (fits) {
      text.assign(reinterpret_cast<const char*>(bytes.data() + textPos), static_cast<size_t>(n));
      if (IsSignedSegment(text)) fits = left - static_cast<size_t>(n) >= kCheckSize;
    }
    if (!fits) {
      engine::Log::Error("bytes.Length < signature ");
      engine::Log::Error(engine::Format("bytes.Length (0x{0:X}) < signature pos:{1} size:{2} hdr:0x{3:X} ", n,
                                        static_cast<int64_t>(textPos), static_cast<int64_t>(bytes.size()),
                                        textPos < bytes.size() ? static_cast<int>(bytes[textPos]) : 0));
      // The answer carries the session token: the log gets its size, never its text.
      engine::Log::Error("text: " + std::to_string(bytes.size()) + " bytes, not shown");
      out.status = ParamsAnswer::Status::malformed;
      return out;
    }
    pos = textPos + static_cast<size_t>(n);
    if (IsSignedSegment(text)) {
      std::string_view received(reinterpret_cast<const char*>(bytes.data() + pos), kCheckSize);
      // Without the secret nothing signed can be trusted.
      if (secret.empty() || received != ParamsCheckValue(text, secret)) {
        engine::Log::Error("Parameters answer: a segment's check value does not match");
        out.status = ParamsAnswer::Status::badCheck;
        return out;
      }
      pos += kCheckSize;
    }
    if (!text.empty()) segments.push_back(std::move(text));
  }
  out.segments = std::move(segments);
  return out;
}

void MergeParamsSegment(nlohmann::json& table, const std::string& segment) {
  if (segment.empty() || !table.is_object()) return;
  if (segment[0] == '{') {
    std::string error;
    auto parsed = engine::ParseJson(segment, &error);
    if (!parsed || !parsed->is_object()) {
      engine::Log::Error("Parameters answer: a JSON segment does not parse: " + error);
      return;
    }
    DictExtensions::MergeNew(table, &*parsed);
    return;
  }
  if (segment[0] == '<') {
    engine::Log::Info("Got xml");
    table["pub"] = segment;
    return;
  }
  const size_t space = segment.find(' ');
  if (space == std::string::npos) return;
  std::string name = segment.substr(0, space);
  if (name == "eval" || table.contains(name)) return;
  table[name] = segment.substr(space + 1);
}

nlohmann::json MergeParamsSegments(const std::vector<std::string>& segments) {
  nlohmann::json table = nlohmann::json::object();
  for (const auto& s : segments) MergeParamsSegment(table, s);
  return table;
}

}  // namespace vexel
