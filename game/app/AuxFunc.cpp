/*
 * Gives the game its helpers for text and bytes: MD5 and Base64 text, the check of RSA signatures,
 * letter codes for numbers, a weighted choice of team, gzip packing, stream copying and a digit
 * test. The public methods for hashing, Base64, signatures and gzip prepare their input and leave
 * the work to the private functions above them, which wrap OpenSSL and zlib. Failures of these
 * come back as an empty result or false, in most cases with a logged error. Calls share no state
 * but the MD5 algorithm object, which is fetched on first use and kept.
 */
#include "game/app/AuxFunc.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <unicode/uchar.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/math/Random.h"

namespace vexel {
namespace {

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Returns the 16 raw bytes. If the algorithm can't be fetched, the error is logged and the digest
// stays all zero; the null is kept too, so later calls end the same way.
std::array<unsigned char, 16> Md5(const void* data, size_t size) {
  std::array<unsigned char, 16> digest{};
  unsigned int length = 0;
  // Fetched once: an implicit fetch per call costs more than hashing a request.
  static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  if (md5 == nullptr || EVP_Digest(data, size, digest.data(), &length, md5, nullptr) != 1) {
    // OpenSSL queues its errors per thread; the queue is emptied so that an unrelated later call
    // doesn't find them.
    ERR_clear_error();
    engine::Log::Error("MD5 failed");
  }
  return digest;
}

// Two digits per byte, high half first: 0x3A becomes "3a", or "3A" with javaDot, which also puts
// colons between the bytes. That makes 32 characters, or 32 + 15 = 47.
std::string Hex(const std::array<unsigned char, 16>& digest, bool javaDot) {
  std::string out;
  out.reserve(javaDot ? 47 : 32);
  const char* digits = javaDot ? kUpperHex : kLowerHex;
  for (size_t i = 0; i < digest.size(); ++i) {
    if (javaDot && i > 0) out += ':';
    out += digits[digest[i] >> 4];
    out += digits[digest[i] & 15];
  }
  return out;
}

std::string Base64(const unsigned char* data, size_t size) {
  std::string out;
  // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((size + 2) / 3 * 4);
  // EVP_EncodeBlock takes an int length; whole groups of three keep the chunks seamless.
  constexpr size_t kChunk = 3 * 1024 * 1024;
  // The extra byte is for the NUL that EVP_EncodeBlock writes after the text and leaves out of its
  // count.
  std::vector<unsigned char> buffer(kChunk / 3 * 4 + 1);
  for (size_t offset = 0; offset < size; offset += kChunk) {
    size_t n = std::min(kChunk, size - offset);
    int written = EVP_EncodeBlock(buffer.data(), data + offset, static_cast<int>(n));
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
  }
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict standard Base64: the RFC 4648 alphabet with "=" padding only at the end.
// White space anywhere is skipped, since keys and signatures come wrapped in lines.
std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    clean += c;
  }
  // Empty text passes this test and decodes to an empty vector, not to nullopt, so callers check
  // for emptiness themselves.
  if (clean.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  for (size_t i = 0; i < clean.size(); ++i) {
    char c = clean[i];
    if (c == '=') {
      if (i + 2 < clean.size()) return std::nullopt;  // only the last two may pad
      // Once padding has begun, any other character is refused, so "AB=C" fails although its "="
      // is among the last two.
      ++padding;
    } else if (!IsBase64Char(c) || padding > 0) {
      return std::nullopt;
    }
  }
  if (clean.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  std::vector<unsigned char> out(clean.size() / 4 * 3 + 1);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) {
    ERR_clear_error();
    return std::nullopt;
  }
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" yields 3, and taking off the 2 pads
  // leaves the one real byte.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct BnFree {
  void operator()(BIGNUM* p) const { BN_free(p); }
};

// Builds a public key from the big-endian bytes of its two numbers. Returns null if either is
// empty or OpenSSL refuses a step.
std::unique_ptr<EVP_PKEY, PkeyFree> RsaPublicKey(const std::vector<unsigned char>& modulus,
                                                 const std::vector<unsigned char>& exponent) {
  if (modulus.empty() || exponent.empty()) return nullptr;
  std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(modulus.data(), static_cast<int>(modulus.size()), nullptr));
  std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), nullptr));
  if (!n || !e) return nullptr;
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  if (bld == nullptr) return nullptr;
  OSSL_PARAM* params = nullptr;
  // The builder keeps pointers to the numbers until OSSL_PARAM_BLD_to_param copies them, so n and
  // e must live at least that long.
  if (OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n.get()) == 1 &&
      OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e.get()) == 1) {
    params = OSSL_PARAM_BLD_to_param(bld);
  }
  OSSL_PARAM_BLD_free(bld);
  if (params == nullptr) return nullptr;
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  if (ctx != nullptr && EVP_PKEY_fromdata_init(ctx) == 1) {
    if (EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) != 1) key = nullptr;
  }
  // Both free functions accept null, so the failed and the successful path can share this
  // clean-up.
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

bool Verify(std::string_view message, std::string_view signature, std::string_view publicKeyXml) {
  std::optional<std::vector<unsigned char>> sig = FromBase64(signature);
  if (!sig || sig->empty()) return false;

  pugi::xml_document doc;
  if (!doc.load_buffer(publicKeyXml.data(), publicKeyXml.size())) return false;
  pugi::xml_node root = doc.child("RSAKeyValue");
  if (!root) return false;
  // A missing element reads as "" and decodes to an empty vector. It passes the check below and is
  // turned down by RsaPublicKey.
  std::optional<std::vector<unsigned char>> modulus = FromBase64(root.child("Modulus").text().as_string());
  std::optional<std::vector<unsigned char>> exponent = FromBase64(root.child("Exponent").text().as_string());
  if (!modulus || !exponent) return false;
  auto key = RsaPublicKey(*modulus, *exponent);
  if (!key) return false;

  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr) return false;
  // This context belongs to ctx and is freed with it.
  EVP_PKEY_CTX* pctx = nullptr;
  // The signature is checked as RSA with PKCS #1 v1.5 padding over the SHA-256 hash of the
  // message. These calls report failure as 0 or a negative number, so each is compared with 1.
  bool ok = EVP_DigestVerifyInit(ctx, &pctx, EVP_sha256(), nullptr, key.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
            EVP_DigestVerify(ctx, sig->data(), sig->size(), reinterpret_cast<const unsigned char*>(message.data()),
                             message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

enum class Pumped { Done, Failed, TooLarge };

// The one zlib loop of packing and unpacking: runs `step` (deflate or inflate)
// over `input` in 4096-byte turns, appending what it writes to `out`, until the
// stream ends. `finish`: the step is told where the input ends (deflate; inflate
// finds the end in the stream). It stops once `out` would pass `maxOut`: a few
// kilobytes may unpack to gigabytes.
template <class Out>
Pumped Pump(z_stream& zs, int (*step)(z_streamp, int), bool finish, std::span<const std::uint8_t> input, Out& out,
            size_t maxOut) {
  std::array<unsigned char, 4096> buffer{};
  zs.next_in = const_cast<Bytef*>(input.data());
  size_t remaining = input.size();
  for (;;) {
    if (zs.avail_in == 0 && remaining > 0) {
      // zlib counts input in 32 bits, so long input is handed over in slices of at most 1 GiB.
      // next_in is set once, since zlib moves it forward itself.
      uInt n = static_cast<uInt>(std::min<size_t>(remaining, 1u << 30));
      zs.avail_in = n;
      remaining -= n;
    }
    const uInt inBefore = zs.avail_in;
    zs.next_out = buffer.data();
    zs.avail_out = buffer.size();
    int status = step(&zs, finish && remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
    size_t n = buffer.size() - zs.avail_out;
    // Checked before appending, so out never grows past maxOut and the subtraction can't wrap
    // around.
    if (n > maxOut - out.size()) return Pumped::TooLarge;
    out.insert(out.end(), buffer.data(), buffer.data() + n);
    if (status == Z_STREAM_END) return Pumped::Done;
    // No progress with all input given: a stream that stops short.
    bool stuck = n == 0 && zs.avail_in == inBefore && remaining == 0;
    // Z_BUF_ERROR alone isn't final: it says that this turn could make no progress, and another
    // slice of input may change that.
    if ((status != Z_OK && status != Z_BUF_ERROR) || stuck) return Pumped::Failed;
  }
}

}  // namespace

std::string AuxFunc::GetMD5(std::string_view input) { return Hex(Md5(input.data(), input.size()), false); }

std::string AuxFunc::GetMD5(std::span<const std::uint8_t> input) {
  return Hex(Md5(input.data(), input.size()), false);
}

// Accepts a text or a byte array; another type is logged and gives an empty string, not a hash.
std::string AuxFunc::GetMD5(const engine::Value& input, bool javaDot) {
  if (const std::string* text = input.AsString()) return Hex(Md5(text->data(), text->size()), javaDot);
  if (const engine::ByteArray* bytes = input.TryGet<engine::ByteArray>()) {
    return Hex(Md5(bytes->data(), bytes->size()), javaDot);
  }
  engine::Log::Error(std::string("GetMD5 takes a text or a byte array, not ") + engine::TypeName(input.type()));
  return {};
}

std::string AuxFunc::GetBase64(std::string_view plainText) {
  return Base64(reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size());
}

bool AuxFunc::VerifyData(std::string_view message, std::string_view signature, std::string_view publicKeyXml) {
  bool ok = Verify(message, signature, publicKeyXml);
  ERR_clear_error();  // a failed check leaves nothing behind for the next caller
  return ok;
}

// Writes num in base 26 with the letters of latin1Codes, filled up at the front with the letter
// for 0 to needRazm places. With 27 and 3 the digits are 0, 1, 1. The result has at most needRazm
// + 1 letters and higher digits are dropped: 700 is 1, 0, 24, and with needRazm 1 it becomes 0,
// 24.
std::string AuxFunc::GetLatin1Code(int num, int needRazm) {
  if (needRazm < 0) return {};
  if (num < 0) {
    engine::Log::Error("GetLatin1Code of a negative number: " + std::to_string(num));
    return {};
  }
  std::string reversed;
  unsigned q = static_cast<unsigned>(num);
  // The counter is wider than int, so needRazm + 1 can't overflow.
  for (long long i = 1;; ++i) {
    reversed += latin1Codes[q % 26];
    q /= 26;
    if ((i >= needRazm && q == 0) || i == static_cast<long long>(needRazm) + 1) break;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// Smaller teams get the larger share: a team's weight is the total minus its own count, and an
// empty team weighs nothing. Counts 3, 1, 0, 0 give weights 1 and 3 and the running sums 1, 4, 4,
// 4, so r = 0.5 picks team 0 and r = 2 picks team 1.
int AuxFunc::SelectWithChance(std::span<const int> arr, float r) {
  if (arr.size() < 4) engine::Log::Error("RandomSelectWithChance needs four team counts");
  std::array<int, 4> counts{};
  for (size_t i = 0; i < counts.size() && i < arr.size(); ++i) counts[i] = arr[i];
  long long total = 0;
  for (int c : counts) total += c;
  std::array<long long, 4> cumulative{};
  long long sum = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    sum += counts[i] != 0 ? total - counts[i] : 0;
    cumulative[i] = sum;
  }
  for (size_t i = 0; i < counts.size(); ++i) {
    float low = i == 0 ? 0.0f : static_cast<float>(cumulative[i - 1]);
    // Both ends count, so on a border the lower team wins. This also lets a lone team, whose
    // weight is 0, be picked by r = 0.
    if (counts[i] >= 1 && low <= r && r <= static_cast<float>(cumulative[i])) return static_cast<int>(i);
  }
  // Reached when all teams are empty or r lies outside the sums.
  return 0;
}

// Adds up the same weights as SelectWithChance, since r must be drawn between 0 and its last
// running sum.
int AuxFunc::RandomSelectWithChance(std::span<const int> arr) {
  long long total = 0;
  for (size_t i = 0; i < 4 && i < arr.size(); ++i) total += arr[i];
  long long sum = 0;
  for (size_t i = 0; i < 4 && i < arr.size(); ++i) sum += arr[i] != 0 ? total - arr[i] : 0;
  float r = engine::Random::Range(0.0f, static_cast<float>(sum));
  return SelectWithChance(arr, r);
}

std::vector<std::uint8_t> AuxFunc::Zip(std::string_view text) {
  z_stream zs{};
  // 15 + 16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    engine::Log::Error("gzip: deflate could not start");
    return {};
  }
  std::vector<std::uint8_t> out;
  Pumped result = Pump(zs, deflate, true, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, out,
                       out.max_size());
  // The stream's memory is freed before the result is looked at, so the error path doesn't leak
  // it.
  deflateEnd(&zs);
  if (result != Pumped::Done) {
    engine::Log::Error("gzip: deflate failed");
    return {};
  }
  return out;
}

// Takes gzip data only, not a bare zlib stream. Cut-off, damaged or empty input and text longer
// than maxBytes give an empty string, and what was unpacked so far is thrown away. A packed empty
// text also gives "", so the log alone tells the two apart.
std::string AuxFunc::Unzip(std::span<const std::uint8_t> bytes, size_t maxBytes) {
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) {
    engine::Log::Error("gzip: inflate could not start");
    return {};
  }
  std::string out;
  Pumped result = Pump(zs, inflate, false, bytes, out, maxBytes);
  inflateEnd(&zs);
  if (result == Pumped::TooLarge) {
    engine::Log::Error("gzip: the text unpacks to more than " + std::to_string(maxBytes) + " bytes");
    return {};
  }
  if (result != Pumped::Done) {
    engine::Log::Error("gzip: the bytes are no complete gzip stream");
    return {};
  }
  return out;
}

void AuxFunc::CopyTo(std::istream& source, std::ostream& destination) {
  std::array<char, 4096> buffer{};
  while (source) {
    source.read(buffer.data(), buffer.size());
    // The last read usually comes up short and sets the fail state, yet gcount still reports its
    // bytes, so they are written before the loop ends.
    std::streamsize n = source.gcount();
    if (n <= 0) break;
    destination.write(buffer.data(), n);
  }
}

// True for the decimal digits of any script, such as the Arabic-Indic three U+0663, but not for a
// superscript two. Values past the end of Unicode are turned away before the cast to ICU's signed
// type.
bool AuxFunc::IsDigit(char32_t c) {
  if (c > 0x10FFFF) return false;
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace vexel
