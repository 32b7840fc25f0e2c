#pragma once
// Stand-in for the device's own store behind the purchasing service. Tests
// set each product's price and each purchase's outcome; a paid purchase gets
// a receipt signed with the store's key (a setting) for the account the game
// names. A purchase stays unconfirmed until the service finishes its
// transaction, and unconfirmed purchases are reported again whenever the
// catalogue is built, also after a restart when the store keeps its state in
// a file (Open). Main thread only; answers before each call returns.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/store/Purchasing.h"

namespace sdk::store {

class DeviceStore final : public IStore {
 public:
  struct Price {
    std::string text;  // "$0.99"
    double value = 0;
    std::string currency = "USD";
  };
  enum class Outcome { Paid, Cancelled, Declined, Deferred };
  struct Unconfirmed {
    std::string order, product, receipt;
  };

  // ---- what tests and the game set
  static inline std::string signingKey;  // the store's receipt key
  static inline int64_t account = 0;     // the player receipts are signed for
  static inline std::optional<InitializationFailureReason> initFailure;
  // The price of products with none of their own; none lists only those set.
  static inline std::optional<Price> defaultPrice;
  static inline std::map<std::string, Price> prices;
  static inline std::map<std::string, Outcome> outcomes;  // Paid when absent

  // Keeps the unconfirmed purchases in `path` (read now, written on change).
  static void Open(const std::string& path);
  static void Close();
  // Forgets prices, outcomes, purchases and the file (not its contents).
  static void Reset();

  // ---- what tests read
  static const std::vector<Unconfirmed>& unconfirmed();
  static inline std::vector<std::string> purchases;  // every purchase asked, by product id
  static inline std::vector<std::string> finished;   // confirmed orders

  // ---- IStore
  void Initialize(IStoreCallback& callback) override { callback_ = &callback; }
  void RetrieveProducts(const std::vector<ProductDefinition>& products) override;
  void Purchase(const ProductDefinition& product, const std::string& developerPayload) override;
  void FinishTransaction(const ProductDefinition& product, const std::string& transactionId) override;

 private:
  IStoreCallback* callback_ = nullptr;
};

// The module of the device's store.
class StandardPurchasingModule final : public IPurchasingModule {
 public:
  static std::shared_ptr<StandardPurchasingModule> Instance();
  void Configure(PurchasingBinder& binder) override;
};

}  // namespace sdk::store
