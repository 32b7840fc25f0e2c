#pragma once
// Digests, encodings, the signature check, gzip, letter codes and the weighted team
// pick. Stateless; main thread.
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value/Value.h"

namespace vexel {

class AuxFunc {
 public:
  // The alphabet of letter codes: "Q" is digit 0, "M" digit 25.
  static constexpr std::string_view latin1Codes = "QWERTYUIOPASDFGHJKLZXCVBNM";

  // MD5 as 32 lower-case hexadecimal digits.
  static std::string GetMD5(std::string_view input);
  static std::string GetMD5(std::span<const std::uint8_t> input);
  // `input` holds a text or a byte array; with `javaDot` the digits are upper case
  // in pairs joined by ":" (47 characters). Any other kind is logged and gives "".
  static std::string GetMD5(const engine::Value& input, bool javaDot);

  // Standard Base64 of the UTF-8 bytes, padded, without line breaks.
  static std::string GetBase64(std::string_view plainText);

  // RSASSA-PKCS1-v1_5 with SHA-256 of the UTF-8 message; the signature is Base64
  // and the key an <RSAKeyValue> with Base64 <Modulus> and <Exponent>. Anything
  // malformed gives false.
  static bool VerifyData(std::string_view message, std::string_view signature, std::string_view publicKeyXml);

  // Base-26 letters of `num`, at least `needRazm` and at most `needRazm` + 1 of
  // them (the low digits when more are needed); "" for a negative width. A negative
  // number is logged and gives "".
  static std::string GetLatin1Code(int num, int needRazm);

  // A team index 0-3 drawn with a weight that favours smaller teams; `arr` holds
  // the four team counts (0: not playing).
  static int RandomSelectWithChance(std::span<const int> arr);
  // The same pick for a given draw r in [0, sum of weights].
  static int SelectWithChance(std::span<const int> arr, float r);

  // The UTF-8 bytes packed as one gzip member at the default level, and back.
  static std::vector<std::uint8_t> Zip(std::string_view text);
  // Bytes that are no gzip stream, or that unpack to more than `maxBytes` (a
  // small stream can unpack a thousand times larger), are logged and give "".
  static constexpr size_t kMaxUnzipBytes = 16u << 20;
  static std::string Unzip(std::span<const std::uint8_t> bytes, size_t maxBytes = kMaxUnzipBytes);
  // Copies `source` to its end into `destination` through a 4096-byte buffer.
  static void CopyTo(std::istream& source, std::ostream& destination);

  // True for a code point of the Unicode decimal-digit category.
  static bool IsDigit(char32_t c);
};

}  // namespace vexel
