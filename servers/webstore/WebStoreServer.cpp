#include "servers/webstore/WebStoreServer.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "sdk/store/StoreReceipt.h"
#include "servers/backend/FormBody.h"

namespace servers::webstore {
namespace {

using nlohmann::json;

constexpr size_t kMaxEmail = 254, kMaxToken = 256;

struct Order {
  int64_t player = 0;
  std::string product;
  bool paid = false;
  int64_t since = 0;  // placed, or paid once it is
};

std::optional<int64_t> PlayerId(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  int64_t id = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
  if (ec != std::errc() || end != text->data() + text->size() || id <= 0) return std::nullopt;
  return id;
}

std::string NewOrderId() {
  std::array<unsigned char, 12> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "W";
  for (unsigned char b : bytes) out += {kHex[b >> 4], kHex[b & 15]};
  return out;
}

std::string Error(const std::string& why) { return json{{"error", why}}.dump(); }

}  // namespace

struct WebStoreServer::Impl {
  WebStoreConfig config;
  httplib::Server http;
  std::thread thread;
  int port = -1;
  mutable std::mutex mutex;
  std::map<std::string, Order> orders;

  int64_t Now() const {
    if (config.clock) return config.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  struct Held {
    size_t unpaid = 0, all = 0;
  };
  // Drops the orders past their time; what `player` holds of those left.
  Held Expire(int64_t player) {
    const int64_t now = Now();
    Held held;
    size_t dropped = 0;
    for (auto it = orders.begin(); it != orders.end();) {
      const Order& o = it->second;
      if (now - o.since >= (o.paid ? config.paidSeconds : config.unpaidSeconds)) {
        it = orders.erase(it);
        ++dropped;
        continue;
      }
      held.unpaid += !o.paid && o.player == player;
      held.all += o.player == player;
      ++it;
    }
    if (dropped > 0) engine::Log::Info("webstore: " + std::to_string(dropped) + " orders past their time dropped");
    return held;
  }
  // Why `player` may not place one more order, empty when it may.
  std::string Refusal(int64_t player) {
    const Held held = Expire(player);
    const std::string who = std::to_string(player);
    if (held.unpaid >= config.maxOrdersPerPlayer) {
      engine::Log::Warning("webstore: " + who + " holds " + std::to_string(config.maxOrdersPerPlayer) +
                           " unpaid orders, no more taken");
      return "orders";
    }
    if (held.all >= config.maxHeldPerPlayer) {
      engine::Log::Warning("webstore: " + who + " holds " + std::to_string(config.maxHeldPerPlayer) +
                           " orders, no more taken");
      return "orders";
    }
    if (orders.size() >= config.maxOrders) {
      engine::Log::Warning("webstore: the store holds " + std::to_string(config.maxOrders) + " orders; the order of " +
                           who + " refused");
      return "busy";
    }
    return "";
  }

  bool TokenValid(int64_t player, const std::string* token) const {
    if (config.backendUrl.empty()) return true;
    if (token == nullptr || token->empty() || token->size() > kMaxToken) return false;
    std::string base = config.backendUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    httplib::Client backend(base);
    backend.set_connection_timeout(5);
    backend.set_read_timeout(5);
    const auto res = backend.Get("/auth", httplib::Params{{"id", std::to_string(player)}, {"token", *token}}, {});
    if (!res || res->status != 200) return false;
    const auto answer = engine::ParseJson(res->body);
    return answer && answer->is_object() && answer->value("ok", false) == true &&
           answer->value("userId", std::string()) == std::to_string(player);
  }

  std::string Handle(const std::string& body, const std::string& base) {
    const auto form = backend::ParseFormBody(body, 16);
    if (!form || !backend::SignatureValid(*form, config.secret)) return Error("signature");
    const auto player = PlayerId(form->Find("id"));
    if (form->Find("formta") != nullptr) return config.products.dump();
    if (!player) return Error("id");
    // The token is confirmed without the lock: the back end answers meanwhile.
    if (!TokenValid(*player, form->Find("token"))) {
      engine::Log::Warning("webstore: the login token of " + std::to_string(*player) + " is not confirmed");
      return Error("token");
    }
    std::lock_guard lock(mutex);
    if (const std::string* product = form->Find("buy")) {
      const std::string* email = form->Find("email");
      if (!config.products.contains(*product)) return Error("product");
      if (email == nullptr || email->empty() || email->size() > kMaxEmail || email->find('@') == std::string::npos)
        return Error("email");
      if (const std::string why = Refusal(*player); !why.empty()) return Error(why);
      const std::string id = NewOrderId();
      if (id.empty()) return Error("order");
      orders[id] = {*player, *product, false, Now()};
      engine::Log::Info("webstore: order " + id + " of " + *product + " for " + std::to_string(*player));
      return json{{"url", base + "/pay/" + id}, {"order_id", id}}.dump();
    }
    if (const std::string* id = form->Find("order_id")) {
      Expire(*player);
      const auto it = orders.find(*id);
      // Another player's order is as unknown as a made-up one.
      if (it == orders.end() || it->second.player != *player) return Error("order");
      if (!it->second.paid) return json{{"order", *id}, {"state", "unpaid"}}.dump();
      auto receipt = json::parse(sdk::store::SignStoreReceipt({*id, it->second.product, *player}, config.storeKey));
      receipt["state"] = "paid";
      return receipt.dump();
    }
    return Error("request");
  }
};

WebStoreServer::WebStoreServer(WebStoreConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

WebStoreServer::~WebStoreServer() { Stop(); }

bool WebStoreServer::Start() {
  Impl& s = *impl_;
  s.http.set_payload_max_length(s.config.maxBodyBytes);
  s.http.Post(s.config.script, [this](const httplib::Request& req, httplib::Response& res) {
    const std::string base = "http://" + impl_->config.host + ":" + std::to_string(impl_->port);
    res.set_content(impl_->Handle(req.body, base), "application/json");
  });
  // The payment page: fetching it pays the order.
  s.http.Get(R"(/pay/(W[0-9a-f]{24}))", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(impl_->mutex);
    impl_->Expire(0);
    const auto it = impl_->orders.find(req.matches[1].str());
    if (it == impl_->orders.end()) {
      res.status = 404;
      res.set_content("no such order", "text/plain");
      return;
    }
    if (!it->second.paid) it->second.since = impl_->Now();
    it->second.paid = true;
    res.set_content("<html><body>Paid. You may go back to the game.</body></html>", "text/html");
  });
  s.port = s.config.port == 0 ? s.http.bind_to_any_port(s.config.host)
                              : (s.http.bind_to_port(s.config.host, s.config.port) ? s.config.port : -1);
  if (s.port <= 0) {
    engine::Log::Error("webstore: cannot listen on " + s.config.host + ":" + std::to_string(s.config.port));
    return false;
  }
  s.thread = std::thread([this] { impl_->http.listen_after_bind(); });
  for (int i = 0; i < 5000 && !s.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::Log::Info("webstore: listening on " + ScriptUrl());
  return true;
}

void WebStoreServer::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->http.stop();
  impl_->thread.join();
}

int WebStoreServer::port() const { return impl_->port; }

std::string WebStoreServer::ScriptUrl() const {
  return "http://" + impl_->config.host + ":" + std::to_string(impl_->port) + impl_->config.script;
}

std::string WebStoreServer::OrderState(const std::string& order) const {
  std::lock_guard lock(impl_->mutex);
  const auto it = impl_->orders.find(order);
  return it == impl_->orders.end() ? std::string() : (it->second.paid ? "paid" : "unpaid");
}

}  // namespace servers::webstore
