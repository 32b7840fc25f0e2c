#pragma once
// The receipt of a completed store purchase, as the store signs it for the
// player's account: {"order", "product", "player", "sig"}, the signature an
// HMAC-SHA256 (hex) of "order|product|player" under the store's key. The
// back end credits a purchase only for a receipt it can check, once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::store {

struct StoreReceipt {
  std::string order;    // the store's order id
  std::string product;  // "40.pack" for pack 40
  int64_t player = 0;
};

// The receipt in `text` when it is well formed and signed under `key`; else nullopt.
std::optional<StoreReceipt> ReadStoreReceipt(std::string_view text, std::string_view key);
// The signed text of a receipt.
std::string SignStoreReceipt(const StoreReceipt& receipt, std::string_view key);

}  // namespace sdk::store
