/*
 * Both signatures join the parameters into one string, put the secret last and send the result
 * through the same MD5 helper.
 */
#include "sdk/social/Signature.h"

#include <openssl/evp.h>

namespace sdk::social {
namespace {

std::string Joined(const ApiParams& params) {
  std::string out;
  // The map iterates by key, so b=2 added before a=1 still gives "a=1b=2".
  for (const auto& [key, value] : params) out += key + "=" + value;
  return out;
}

}  // namespace

std::string Md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest gives an empty string, which both signature functions return as it is.
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string OkSignature(const ApiParams& params, std::string_view sessionSecretKey) {
  return Md5Hex(Joined(params) + std::string(sessionSecretKey));
}

std::string MmSignature(std::string_view uid, const ApiParams& params, std::string_view privateKey) {
  return Md5Hex(std::string(uid) + Joined(params) + std::string(privateKey));
}

}  // namespace sdk::social
