#pragma once
// The web payment script for development and tests, on 127.0.0.1: the
// product list, orders (each with a payment page on this server that marks it
// paid when fetched) and the order state. Every post is signed with the
// client's request secret and carries the player's back-end login token,
// which the back end confirms; an order answers only the player who placed
// it. A paid order's state is a receipt the back end checks (903), signed
// with the store's key. Runs its HTTP loop on a thread of its own.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace servers::webstore {

struct WebStoreConfig {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::string script = "/payment.php";
  std::string secret;      // the client's request secret (the MD5 of the seed phrase)
  std::string backendUrl;  // "http://host:port/": its /auth confirms login tokens; empty skips the check
  std::string storeKey = "vexel-local-store";  // signs paid orders' receipts
  // Product id -> {"price": number or text, "desc": text}.
  nlohmann::json products = nlohmann::json::object();
  size_t maxBodyBytes = 16 * 1024;
  size_t maxOrders = 10000;         // held at once, of all players
  size_t maxOrdersPerPlayer = 20;   // unpaid orders one player may hold
  size_t maxHeldPerPlayer = 100;    // orders one player may hold, paid ones awaiting their receipt too
  int64_t unpaidSeconds = 3600;     // an unpaid order is dropped after this
  int64_t paidSeconds = 86400;      // a paid order's receipt is fetched within this
  std::function<int64_t()> clock;   // unix seconds; the system clock when empty
};

class WebStoreServer {
 public:
  explicit WebStoreServer(WebStoreConfig config);
  ~WebStoreServer();
  WebStoreServer(const WebStoreServer&) = delete;
  WebStoreServer& operator=(const WebStoreServer&) = delete;

  bool Start();  // false (logged) when it cannot listen
  void Stop();
  int port() const;
  // "http://host:port" + script: the payment script's address.
  std::string ScriptUrl() const;

  // For tests: an order's state ("unpaid", "paid"), empty when unknown.
  std::string OrderState(const std::string& order) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace servers::webstore
