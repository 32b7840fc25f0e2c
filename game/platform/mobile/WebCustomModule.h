#pragma once
// The web payment store: a store of the game's own for the purchasing
// service that sells through the maker's payment script instead of the
// device's store. A purchase asks for an e-mail address once, opens the
// order's payment page in the browser, waits until the player is back in the
// game and reports the purchase only when the script says the order is paid;
// its state answer is the receipt the back end checks (903). Posts are signed
// like back-end requests and carry the login token. Routines run on the app
// root object. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Routine.h"
#include "game/backend/RequestSigning.h"
#include "sdk/store/Purchasing.h"

namespace engine {
class HttpRequest;
}  // namespace engine

namespace vexel {

// Asks the player for an e-mail address: nullopt while asking, "cancel" to give up.
using EmailRequest = std::function<std::optional<std::string>()>;

class MyWebStore : public sdk::store::IStore {
 public:
  // One form post to the script.
  class HttpRequest {
   public:
    HttpRequest(std::string url, RequestParams paramData);
    RequestParams paramData;
    std::string phpServer;
    std::shared_ptr<const nlohmann::json> ans;  // null until a good answer came
    bool isError = false;
    std::shared_ptr<engine::HttpRequest> newWWW;
    engine::Routine Request();
  };

  // What one purchase's order answer gives.
  struct OrderAnswer {
    std::string url;
    std::string orderId;
  };

  // Reads the script's answers (outside input, bounded). An answer longer
  // than kMaxAnswer is no answer.
  static constexpr size_t kMaxAnswer = 64 * 1024;
  static std::shared_ptr<const nlohmann::json> ParseAnswer(const std::string& text);
  static std::vector<sdk::store::ProductDescription> ReadProducts(const nlohmann::json& ans,
                                                                  const std::vector<sdk::store::ProductDefinition>& products);
  // Nullopt without "url" or "order_id", or when "url" is not on `script`'s scheme and host.
  static std::optional<OrderAnswer> ReadOrder(const nlohmann::json& ans, const std::string& script);
  static bool OrderPaid(const nlohmann::json& ans);

  MyWebStore(std::string phpServer, EmailRequest onEmailRequireCb);
  ~MyWebStore() override;

  void Initialize(sdk::store::IStoreCallback& callback) override;
  void RetrieveProducts(const std::vector<sdk::store::ProductDefinition>& products) override;
  void Purchase(const sdk::store::ProductDefinition& product, const std::string& developerPayload) override;
  void FinishTransaction(const sdk::store::ProductDefinition&, const std::string&) override {}

  struct State;  // shared with the running routines, which outlive no store

 private:
  std::shared_ptr<State> state_;
};

class WebCustomModule : public sdk::store::IPurchasingModule {
 public:
  // The maker's payment script unless the platform names another.
  static constexpr const char* kDefaultScript = "https://pay.vexel.invalid/payment.php";
  static std::shared_ptr<WebCustomModule> Instance() { return std::make_shared<WebCustomModule>(); }

  int useFakeStoreUIMode = 0;  // not read
  EmailRequest onEmailRequireCb;
  std::string phpServer = kDefaultScript;

  void Configure(sdk::store::PurchasingBinder& binder) override;
};

}  // namespace vexel
