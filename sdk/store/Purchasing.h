#pragma once
// Stand-in for the in-app purchasing SDK: a catalogue of products built on a
// purchasing module, the game's store listener, and a store behind the module
// (the device's store, or a store of the game's own that registers itself).
// The service asks the store for the products' prices and for purchases and
// hands each paid purchase to the listener; a purchase the listener keeps
// pending stays unconfirmed in the store until ConfirmPendingPurchase. Main
// thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::store {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};

enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
  std::string localizedPriceString;
  std::string localizedTitle;
  std::string localizedDescription;
  std::string isoCurrencyCode;
  double localizedPrice = 0;
};

// What a store reports of one product.
struct ProductDescription {
  std::string storeSpecificId;
  ProductMetadata metadata;
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = false;
  std::string transactionID;  // of the purchase being processed
  std::string receipt;        // of the purchase being processed
  bool hasReceipt() const { return !receipt.empty(); }
};

// Where a store reports, given to it by Initialize.
class IStoreCallback {
 public:
  virtual ~IStoreCallback() = default;
  virtual void OnSetupFailed(InitializationFailureReason reason) = 0;
  virtual void OnProductsRetrieved(const std::vector<ProductDescription>& products) = 0;
  virtual void OnPurchaseSucceeded(const std::string& storeSpecificId, const std::string& receipt,
                                   const std::string& transactionId) = 0;
  virtual void OnPurchaseFailed(const std::string& storeSpecificId, PurchaseFailureReason reason) = 0;
};

// A store: what the service asks of it.
class IStore {
 public:
  virtual ~IStore() = default;
  virtual void Initialize(IStoreCallback& callback) = 0;
  virtual void RetrieveProducts(const std::vector<ProductDefinition>& products) = 0;
  virtual void Purchase(const ProductDefinition& product, const std::string& developerPayload) = 0;
  // The purchase is confirmed: the store forgets it (a consumable may be bought again).
  virtual void FinishTransaction(const ProductDefinition& product, const std::string& transactionId) = 0;
};

// A module registers the store the catalogue is built on.
class PurchasingBinder {
 public:
  void RegisterStore(const std::string& name, std::unique_ptr<IStore> store);
  const std::string& storeName() const { return name_; }
  std::unique_ptr<IStore> Take() { return std::move(store_); }

 private:
  std::string name_;
  std::unique_ptr<IStore> store_;
};

class IPurchasingModule {
 public:
  virtual ~IPurchasingModule() = default;
  virtual void Configure(PurchasingBinder& binder) = 0;
};

class ConfigurationBuilder {
 public:
  static ConfigurationBuilder Instance(std::shared_ptr<IPurchasingModule> module);
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
  const std::vector<ProductDefinition>& products() const { return products_; }
  const std::shared_ptr<IPurchasingModule>& module() const { return module_; }

 private:
  std::shared_ptr<IPurchasingModule> module_;
  std::vector<ProductDefinition> products_;
};

class IStoreController {
 public:
  virtual ~IStoreController() = default;
  // The products in the order they were added.
  virtual const std::vector<Product>& products() const = 0;
  virtual const Product* WithID(const std::string& id) const = 0;
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Confirms a purchase that ProcessPurchase left pending (its transaction id).
  virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& purchase) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
  virtual void OnInitialized(IStoreController& controller) = 0;
};

class Purchasing {
 public:
  // Builds the catalogue on the builder's module and reports to `listener`,
  // which must outlive the service (or call Shutdown). One service at a time:
  // a new one replaces the last.
  static void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder);
  static void Shutdown();
  // The store registered by the last Initialize, for tests.
  static IStore* store();
  static std::string storeName();
};

}  // namespace sdk::store
