#include "game/backend/ParamsAnswer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/app/AuxFunc.h"

namespace vexel {
namespace {

constexpr std::string_view kSecret = "s3cret";

// Little-endian length, text, and the check value for signed texts.
std::string Seg(std::string_view text, bool withCheck = true) {
  const auto n = static_cast<uint32_t>(text.size());
  std::string out{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
                  static_cast<char>(n >> 24)};
  out += text;
  if (withCheck && IsSignedSegment(text)) out += AuxFunc::GetMD5(std::string(text) + std::string(kSecret));
  return out;
}

ParamsAnswer Cut(const std::string& s) {
  return CutParamsAnswer(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()), kSecret);
}

TEST(ParamsAnswer, CutsAHandWrittenStream) {
  // "tz 3600" (7 bytes, unsigned), then {"a":1} (7 bytes) with MD5('{"a":1}s3cret').
  std::string bytes("\x07\x00\x00\x00tz 3600", 11);
  bytes += std::string("\x07\x00\x00\x00{\"a\":1}", 11) + AuxFunc::GetMD5(std::string_view("{\"a\":1}s3cret"));
  bytes += std::string("\x01\x02\x03\x04", 4);  // stray bytes at the end are ignored
  ParamsAnswer a = Cut(bytes);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.segments, (std::vector<std::string>{"tz 3600", "{\"a\":1}"}));
  EXPECT_FALSE(a.isScript());
}

TEST(ParamsAnswer, BadStreamsApplyNothing) {
  using S = ParamsAnswer::Status;
  const std::string good = Seg("name Bob") + Seg("{\"k\":2}");
  std::string upper = Seg("{\"k\":2}", false);
  for (char c : AuxFunc::GetMD5(std::string_view("{\"k\":2}s3cret"))) upper += static_cast<char>(std::toupper(c));
  std::string flipped = good;
  flipped.back() ^= 1;
  const struct {
    const char* what;
    std::string bytes;
    S status;
  } cases[] = {
      {"empty", "", S::tooShort},
      {"three bytes", "\x01\x02\x03", S::tooShort},
      {"negative length", Seg("x y") + std::string("\xFF\xFF\xFF\xFF" "abcd", 8), S::malformed},
      {"length beyond the end", good + std::string("\x40\x00\x00\x00" "ab", 6), S::malformed},
      {"huge length", std::string("\xFF\xFF\xFF\x7F" "abcd", 8), S::malformed},
      {"check value cut short", Seg("{\"k\":2}").substr(0, 4 + 7 + 31), S::malformed},
      {"five stray bytes read as a header", good + std::string("\x05\x00\x00\x00\x00", 5), S::malformed},
      {"flipped check byte", flipped, S::badCheck},
      {"upper-case check value", upper, S::badCheck},
      {"unsigned script", Seg("eval return 1", false) + std::string(32, 'a'), S::badCheck},
  };
  for (const auto& c : cases) {
    ParamsAnswer a = Cut(c.bytes);
    EXPECT_EQ(a.status, c.status) << c.what;
    EXPECT_TRUE(a.segments.empty()) << c.what;
  }
  EXPECT_EQ(CutParamsAnswer(std::span(reinterpret_cast<const uint8_t*>(good.data()), good.size()), "").status,
            S::badCheck);
}

// The answer holds the session token: no error line about a bad one may quote it.
TEST(ParamsAnswer, ErrorLinesLeaveTheAnswerOut) {
  const std::string token = "t-1001-5f3c0d2a9b8e7f60";
  const std::string tokenSegment = Seg("{\"token\":\"" + token + "\"}");
  const std::string cases[] = {
      tokenSegment + std::string("\x40\x00\x00\x00", 4) + "token " + token,  // the last segment cut short
      tokenSegment.substr(0, tokenSegment.size() - 5),                          // its check value cut short
      Seg("name " + token) + std::string("\xFF\xFF\xFF\xFF", 4) + token,       // a negative length
      Seg("{\"token\":\"" + token + "\",") + Seg("{\"tz\":0}"),               // a JSON text that does not parse
  };
  for (const std::string& bytes : cases) {
    engine::LogCapture log;
    const ParamsAnswer a = Cut(bytes);
    if (a.ok()) MergeParamsSegments(a.segments);
    EXPECT_GT(log.Count(engine::LogLevel::Error), 0u) << bytes.size();
    for (const auto& e : log.entries()) EXPECT_EQ(e.message.find(token.substr(0, 12)), std::string::npos) << e.message;
  }
}

TEST(ParamsAnswer, ALoneScriptSegment) {
  ParamsAnswer a = Cut(Seg("eval return {x=1}"));
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(a.isScript());
  EXPECT_EQ(a.script(), "return {x=1}");
  // Beside other segments a script is only a name-value text named "eval".
  ParamsAnswer b = Cut(Seg("eval return 1") + Seg("{\"a\":1}"));
  ASSERT_TRUE(b.ok());
  EXPECT_FALSE(b.isScript());
  EXPECT_EQ(MergeParamsSegments(b.segments), nlohmann::json::parse(R"({"a":1})"));
}

TEST(ParamsAnswer, MergeKeepsTheFirstValue) {
  nlohmann::json t = MergeParamsSegments({"{\"tz\":1,\"a\":[1]}", "{\"tz\":2,\"b\":3}", "tz 10800", "eval 5",
                                          "nospace", "<xml a/>", "<xml b/>", "{broken", "name Bo b"});
  EXPECT_EQ(t, nlohmann::json::parse(R"({"tz":1,"a":[1],"b":3,"pub":"<xml b/>","name":"Bo b"})"));
  // A name-value text before the JSON segment wins and stays a string.
  EXPECT_EQ(MergeParamsSegments({"tz 10800", "{\"tz\":1}"})["tz"], "10800");
}

}  // namespace
}  // namespace vexel
