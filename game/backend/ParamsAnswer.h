#pragma once
// The parameters answer of the login request: a byte stream of length-prefixed
// text segments (a little-endian int32 length, the UTF-8 text, and after a
// signed segment, one starting with "{" or "eval", the 32 lower-case hex digits
// of MD5(text + signing secret)). The stream is cut and every check verified
// before anything of it is used, so a bad answer applies nothing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vexel {

struct ParamsAnswer {
  enum class Status { ok, tooShort, malformed, badCheck };
  Status status = Status::ok;
  std::vector<std::string> segments;  // empty unless ok
  bool ok() const { return status == Status::ok; }
  // Exactly one segment, a server script: its text after "eval" and one separator.
  bool isScript() const;
  std::string_view script() const;
};

// A segment whose text begins with "{" or "eval" carries a check value.
bool IsSignedSegment(std::string_view text);
// MD5 of the text followed by the secret, 32 lower-case hex digits.
std::string ParamsCheckValue(std::string_view text, std::string_view secret);

// Cuts and verifies the stream; logs the reason of a failure. A remainder of
// four bytes or fewer after the last segment is ignored; empty segments are
// dropped. With an empty secret no signed segment can verify.
ParamsAnswer CutParamsAnswer(std::span<const uint8_t> bytes, std::string_view secret);

// Adds one segment to the merged key table: a JSON object's keys that the table
// lacks; "<…" as "pub" (replacing); "name value" texts as strings unless the
// name is "eval" or already held. A JSON text that does not parse is logged
// and skipped. `table` must be an object.
void MergeParamsSegment(nlohmann::json& table, const std::string& segment);
nlohmann::json MergeParamsSegments(const std::vector<std::string>& segments);

}  // namespace vexel
