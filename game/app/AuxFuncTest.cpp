/*
 * Pins the static helpers of AuxFunc to known results, most of them in tables of inputs and
 * expected outputs that one loop walks. Digests, encodings and the signature check are held
 * against values made elsewhere, and gzip against both its own round trip and a stream from
 * another writer. Where a helper reports bad input, an engine::LogCapture opened before the call
 * shows that the failure was logged as well as answered with an empty or fallback result. Tests
 * that draw random numbers seed the engine's generator first, so their draws repeat from run to
 * run.
 */
#include "game/app/AuxFunc.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/Log.h"
#include "engine/math/Random.h"

namespace vexel {
namespace {

TEST(AuxFuncDigest, Md5OfTextsAndBytes) {
  struct Case {
    const char* text;
    const char* md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"привет", "608333adc72f545078ede3aad71bfe74"},  // hashed as UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(AuxFunc::GetMD5(std::string_view(c.text)), c.md5) << c.text;
  // Starts with a zero byte, so the digest has to follow the span's length and not stop at a
  // terminator.
  const std::uint8_t bytes[] = {0, 1, 2, 255};
  EXPECT_EQ(AuxFunc::GetMD5(std::span<const std::uint8_t>(bytes)), "0416dab819887333af831f8c765ac2ae");
}

TEST(AuxFuncDigest, JavaDotFormIsUpperCasePairsJoinedByColons) {
  EXPECT_EQ(AuxFunc::GetMD5(engine::Value("abc"), true), "90:01:50:98:3C:D2:4F:B0:D6:96:3F:7D:28:E1:7F:72");
  // 32 digits make 16 pairs, and 15 colons between them give 47 characters; the digest of an empty
  // text is as long as that of a full one.
  EXPECT_EQ(AuxFunc::GetMD5(engine::Value(""), true).size(), 47u);
  EXPECT_EQ(AuxFunc::GetMD5(engine::Value("abc"), false), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(AuxFunc::GetMD5(engine::Value(engine::ByteArray{0, 1, 2, 255}), false),
            "0416dab819887333af831f8c765ac2ae");
  engine::LogCapture log;
  // A number is neither of the two accepted kinds, so `javaDot` plays no part: the answer is empty
  // and the error is logged.
  EXPECT_EQ(AuxFunc::GetMD5(engine::Value(5), true), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetMD5 takes a text or a byte array"));
}

TEST(AuxFuncBase64, StandardAlphabetWithPadding) {
  struct Case {
    const char* text;
    const char* base64;
  };
  // One to three bytes cover each padding form: "f" gives two letters and "==", "fo" three letters
  // and "=", "foo" four letters and no padding. The Cyrillic text is 12 bytes in UTF-8, which
  // makes 16 characters.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"привет", "0L/RgNC40LLQtdGC"},  // "+" and "/" of the standard alphabet
      {"The quick brown fox jumps over the lazy dog",
       "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw=="},
  };
  for (const Case& c : cases) EXPECT_EQ(AuxFunc::GetBase64(c.text), c.base64) << c.text;
  // No line breaks however long.
  EXPECT_EQ(AuxFunc::GetBase64(std::string(3000, 'x')).find('\n'), std::string::npos);
}

// Made with the openssl command line tool: a 1024-bit key, and
// `openssl dgst -sha256 -sign` over the message.
constexpr const char* kMessage = "vexel signed answer";
// A 1024-bit key signs with 128 bytes, which Base64 writes as 172 characters ending in one "=".
// The text belongs to exactly this message and modulus; changing one of the three means making the
// others again.
constexpr const char* kSignature =
    "xzCgofHgd16Duu09+OGrDU9quOE+K0ZAPx3K556V3M9dt5ZAZlTbnkDVLTn17zywu5eDEJFxCXSW5aK74UXz8EoeYg8Tra7OrzTwIr0fLcru4xOPS1"
    "SeU+aqYAJB2Z+puUVsiJq2j+ppT1FdkQ4Xn45XjUDwZPd26+pKPSEPHno=";
constexpr const char* kModulus =
    "2oecmpWVj6SkmrL6TMRtapMZQlHvc9xlJ257jtiQCyxfilnaCNEYZ3FdxHI5LzQezgN+qndWsorIniwGx7ccLaga+AplnTbs6eQQMkvjuCbC0VAT"
    "vJeFtxGsSPTpGPcDGX7JamugCAJIgQKXLWP4GMePynvhIFOi0O2HdYus+uM=";

// Builds the key text that VerifyData reads. The default exponent "AQAB" is the bytes 1, 0, 1,
// that is 65537; the parameters let a case spoil one value and keep the rest of the key well
// formed.
std::string Key(const std::string& modulus, const std::string& exponent = "AQAB") {
  return "<RSAKeyValue><Modulus>" + modulus + "</Modulus><Exponent>" + exponent + "</Exponent></RSAKeyValue>";
}

TEST(AuxFuncSignature, AcceptsAValidSignature) {
  EXPECT_TRUE(AuxFunc::VerifyData(kMessage, kSignature, Key(kModulus)));
  // White space around the key's values, as an XML writer may indent them.
  EXPECT_TRUE(AuxFunc::VerifyData(kMessage, kSignature,
                                  "<RSAKeyValue>\n  <Modulus>\n" + std::string(kModulus) +
                                      "\n  </Modulus>\n  <Exponent>AQAB</Exponent>\n</RSAKeyValue>"));
}

TEST(AuxFuncSignature, AnythingWrongOrMalformedGivesFalse) {
  std::string sig = kSignature;
  std::string flipped = sig;
  // Swaps one character for another letter of the Base64 alphabet, so the text still decodes to
  // the same length and the refusal has to come from the signature check itself. Choosing 'B' when
  // an 'A' is already there guarantees a real change.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  std::string otherModulus = kModulus;
  otherModulus[20] = otherModulus[20] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string message, signature, key;
  };
  // Each row departs from the valid triple in its message, signature or key. The cut at 120
  // characters stays on a multiple of four, so it is still valid Base64 but decodes to 90 bytes
  // instead of 128; "Zg=a" has a letter after the padding; "Aw==" is the exponent 3.
  const Case cases[] = {
      {"changed message", "vexel signed answer!", sig, Key(kModulus)},
      {"changed signature", kMessage, flipped, Key(kModulus)},
      {"other key", kMessage, sig, Key(otherModulus)},
      {"other exponent", kMessage, sig, Key(kModulus, "Aw==")},
      {"short signature", kMessage, sig.substr(0, 120), Key(kModulus)},
      {"signature not base64", kMessage, "not*base64!", Key(kModulus)},
      {"bad padding", kMessage, "Zg=a", Key(kModulus)},
      {"empty signature", kMessage, "", Key(kModulus)},
      {"key not XML", kMessage, sig, "<RSAKeyValue><Modulus>"},
      {"wrong root", kMessage, sig, "<Key><Modulus>" + std::string(kModulus) + "</Modulus></Key>"},
      {"no exponent", kMessage, sig, "<RSAKeyValue><Modulus>" + std::string(kModulus) + "</Modulus></RSAKeyValue>"},
      {"modulus not base64", kMessage, sig, Key("@@@@")},
      {"empty modulus", kMessage, sig, Key("")},
  };
  for (const Case& c : cases) EXPECT_FALSE(AuxFunc::VerifyData(c.message, c.signature, c.key)) << c.what;
  // Failures leave nothing behind: a valid check still passes afterwards.
  EXPECT_TRUE(AuxFunc::VerifyData(kMessage, kSignature, Key(kModulus)));
}

TEST(AuxFuncLetterCode, WidthPaddingAndCut) {
  struct Case {
    int num, width;
    const char* code;
  };
  // The width is a minimum, and one more letter is allowed. 26 is the digits 1 and 0: width 1 has
  // room for both and gives "WQ", width 0 keeps only the low one and gives "Q". 27 is 1 and 1, so
  // width 3 pads it in front to "QWW". 123456789 needs six letters; width 3 keeps the low four,
  // "TTAW".
  const Case cases[] = {
      {0, 7, "QQQQQQQ"},  {25, 1, "M"},        {26, 1, "WQ"},     {26, 0, "Q"},
      {27, 2, "WW"},      {27, 3, "QWW"},      {0, 0, "Q"},       {17576, 1, "QQ"},  // 26^3: low two digits
      {123456789, 6, "AATTAW"}, {123456789, 7, "QAATTAW"}, {123456789, 3, "TTAW"},
      {2147483646, 7, "UNZOLNV"}, {5, -1, ""},  {0, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AuxFunc::GetLatin1Code(c.num, c.width), c.code) << c.num << "/" << c.width;
  engine::LogCapture log;
  EXPECT_EQ(AuxFunc::GetLatin1Code(-5, 3), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "negative"));
}

TEST(AuxFuncTeamPick, WeightsFavourSmallerTeamsAndBoundariesGoLow) {
  struct Case {
    std::array<int, 4> counts;
    float r;
    int team;
  };
  // A playing team weighs the total minus its own count, so {3, 1} gives 4 - 3 = 1 and 4 - 1 = 3.
  // The pick is the first playing team whose cumulative weight is not below r: r = 1.0 still
  // belongs to team 0, 1.001 to team 1. With no match the answer is 0.
  const Case cases[] = {
      // total 4, weights {1, 3, 0, 0}, cumulative {1, 4, 4, 4}
      {{3, 1, 0, 0}, 0.0f, 0},
      {{3, 1, 0, 0}, 1.0f, 0},
      {{3, 1, 0, 0}, 1.001f, 1},
      {{3, 1, 0, 0}, 4.0f, 1},
      // equal teams: cumulative {6, 12, 18, 24}
      {{2, 2, 2, 2}, 6.0f, 0},
      {{2, 2, 2, 2}, 6.5f, 1},
      {{2, 2, 2, 2}, 24.0f, 3},
      {{2, 2, 2, 2}, 30.0f, 0},  // beyond every team: no match
      // one team alone has weight 0 and is still picked
      {{0, 0, 5, 0}, 0.0f, 2},
      {{0, 0, 0, 0}, 0.0f, 0},
      // a team of 0 in the middle never matches, even on its empty range
      {{1, 0, 1, 0}, 1.0f, 0},
      {{1, 0, 1, 0}, 1.5f, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AuxFunc::SelectWithChance(c.counts, c.r), c.team)
        << c.counts[0] << c.counts[1] << c.counts[2] << c.counts[3] << " r=" << c.r;
  }
}

TEST(AuxFuncTeamPick, RandomDrawsOnlyPlayingTeams) {
  // The fixed seed makes the 200 draws the same in each run, so the comparison of counts below
  // cannot fail by chance now and then.
  engine::Random::InitState(7);
  std::array<int, 2> seen{};
  for (int i = 0; i < 200; ++i) {
    int team = AuxFunc::RandomSelectWithChance(std::array{3, 1, 0, 0});
    // Has to come before the increment: `seen` has only two slots, and the fatal assertion leaves
    // the test before another team could index past them.
    ASSERT_TRUE(team == 0 || team == 1);
    ++seen[static_cast<size_t>(team)];
  }
  // Weights 1 and 3 lead to about 50 and 150 of the 200 draws, a wide enough gap for a plain
  // comparison.
  EXPECT_GT(seen[1], seen[0]);  // weight 3 against 1
  EXPECT_EQ(AuxFunc::RandomSelectWithChance(std::array{0, 0, 5, 0}), 2);
  engine::LogCapture log;
  // Missing counts read as teams that do not play.
  int team = AuxFunc::RandomSelectWithChance(std::array{1, 2});
  EXPECT_TRUE(team == 0 || team == 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "four team counts"));
}

TEST(AuxFuncGzip, RoundTripsAnyText) {
  std::string large;
  engine::Random::InitState(3);
  // Random letters keep deflate from shrinking the text to almost nothing, as it would a repeated
  // letter, so packing and unpacking both have to carry a large amount of data.
  for (int i = 0; i < 200000; ++i) large += static_cast<char>('a' + engine::Random::Range(0, 26));
  for (const std::string& text : {std::string(), std::string("hello"), std::string("Привет, 世界 😀"), large}) {
    std::vector<std::uint8_t> packed = AuxFunc::Zip(text);
    // A gzip member has a 10-byte header and an 8-byte trailer, even for the empty text. The
    // assertion is fatal because the next lines read the first three bytes.
    ASSERT_GE(packed.size(), 18u);  // header and trailer at least
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    EXPECT_EQ(packed[2], 8);  // deflate
    EXPECT_EQ(AuxFunc::Unzip(packed), text);
  }
}

TEST(AuxFuncGzip, ReadsAStreamFromAnotherWriterAndRefusesBrokenOnes) {
  // `printf 'hello gzip' | gzip -n`
  const std::vector<std::uint8_t> fixture = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
                                             0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0x48, 0xaf, 0xca, 0x2c,
                                             0x00, 0x00, 0x19, 0x6a, 0xd2, 0xdf, 0x0a, 0x00, 0x00, 0x00};
  EXPECT_EQ(AuxFunc::Unzip(fixture), "hello gzip");

  // 15 of the 30 bytes keep the header and the start of the deflate data, but neither its end nor
  // the trailer.
  const std::vector<std::uint8_t> truncated(fixture.begin(), fixture.begin() + 15);
  const std::vector<std::uint8_t> notGzip = {'h', 'e', 'l', 'l', 'o'};
  for (const auto& bad : {truncated, notGzip, std::vector<std::uint8_t>{}}) {
    // A capture for each input, so that each one has to log its own error; a shared one would be
    // satisfied by the first.
    engine::LogCapture log;
    EXPECT_EQ(AuxFunc::Unzip(bad), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gzip"));
  }
}

TEST(AuxFuncGzip, AnInflateBombIsRefused) {
  // 16 MiB and one byte of zeros pack into some 16 KiB.
  const std::vector<std::uint8_t> bomb = AuxFunc::Zip(std::string(AuxFunc::kMaxUnzipBytes + 1, '\0'));
  // Shows that the packed form is small, so the refusal below must come from the size of the
  // output and not of the input.
  ASSERT_LT(bomb.size(), 64u << 10);
  engine::LogCapture log;
  EXPECT_EQ(AuxFunc::Unzip(bomb), "");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "gzip: the text unpacks to more than 16777216 bytes"));

  // The limit is inclusive: four bytes pass a limit of 4, five do not.
  EXPECT_EQ(AuxFunc::Unzip(AuxFunc::Zip("abcd"), 4), "abcd");
  EXPECT_EQ(AuxFunc::Unzip(AuxFunc::Zip("abcde"), 4), "");
}

TEST(AuxFuncStreams, CopyToCopiesEverything) {
  // 10000 bytes are two full buffers of 4096 and a last one of 1808, so a copy that dropped the
  // partial read would come out short. The pattern runs through all 256 byte values, zero
  // included.
  std::string data(10000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::istringstream in(data);
  std::ostringstream out;
  AuxFunc::CopyTo(in, out);
  EXPECT_EQ(out.str(), data);
}

TEST(AuxFuncDigits, UnicodeDecimalDigitsOnly) {
  // Besides ASCII these are the Arabic-Indic three and the full-width five, both decimal digits to
  // Unicode.
  for (char32_t c : {U'0', U'9', U'\u0663', U'\uFF15'}) EXPECT_TRUE(AuxFunc::IsDigit(c)) << static_cast<int>(c);
  // Superscript two, the Roman numeral four and one half are numeric characters but not decimal
  // digits; 0x110000 lies one past the last code point and must be answered, not looked up.
  for (char32_t c : {U'a', U' ', U'\u00B2', U'\u2163', U'\u00BD', char32_t(0x110000)}) {
    EXPECT_FALSE(AuxFunc::IsDigit(c)) << static_cast<int>(c);
  }
}

}  // namespace
}  // namespace vexel
