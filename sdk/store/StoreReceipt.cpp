/*
 * Writes a store receipt as signed JSON text and reads such text back, refusing what is oversized,
 * malformed or signed under another key. Both directions compute the signature with one helper, so
 * signer and checker agree on the covered text. Reading checks the shape, then the field lengths,
 * then the signature, and keeps no record of receipts seen, so counting an order once is the
 * caller's task.
 */
#include "sdk/store/StoreReceipt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"

namespace sdk::store {
namespace {

constexpr size_t kMaxReceipt = 4096, kMaxField = 128;

// Gives lowercase hex, or an empty string when HMAC fails, which the reader must refuse and not
// compare.
std::string Signature(const StoreReceipt& r, std::string_view key) {
  const std::string text = r.order + "|" + r.product + "|" + std::to_string(r.player);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
           text.size(), digest.data(), &length) == nullptr)
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) out += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
  return out;
}

}  // namespace

std::optional<StoreReceipt> ReadStoreReceipt(std::string_view text, std::string_view key) {
  if (text.size() > kMaxReceipt || key.empty()) return std::nullopt;
  const auto j = engine::ParseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  // The pointers lead into j and hold only while it lives; null marks an absent field.
  const auto field = [&](const char* name) -> const nlohmann::json* {
    const auto it = j->find(name);
    return it == j->end() ? nullptr : &*it;
  };
  const nlohmann::json *order = field("order"), *product = field("product"), *player = field("player"), *sig = field("sig");
  // The types are checked first because get would throw on a wrong one; a player of 7.0 or "7" is
  // refused.
  if (!order || !product || !player || !sig || !order->is_string() || !product->is_string() ||
      !player->is_number_integer() || !sig->is_string())
    return std::nullopt;
  StoreReceipt r{order->get<std::string>(), product->get<std::string>(), player->get<int64_t>()};
  if (r.order.empty() || r.order.size() > kMaxField || r.product.empty() || r.product.size() > kMaxField) return std::nullopt;
  const std::string expected = Signature(r, key);
  const std::string& given = sig->get_ref<const std::string&>();
  // The sizes must agree first, since CRYPTO_memcmp reads expected.size() bytes from both sides.
  if (expected.empty() || given.size() != expected.size() ||
      CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
    return std::nullopt;
  return r;
}

std::string SignStoreReceipt(const StoreReceipt& receipt, std::string_view key) {
  return nlohmann::json{{"order", receipt.order},
                        {"product", receipt.product},
                        {"player", receipt.player},
                        {"sig", Signature(receipt, key)}}
      .dump();
}

}  // namespace sdk::store
