/*
 * Links the game's listener to a store. Initialize lets the module put a store into a binder,
 * takes it out and builds the one current service, which passes purchase requests down and results
 * up. Setup succeeds once at least one product has a description from the store, and purchases
 * reported before that are held back. A store may answer before its own call returns, so these
 * calls can nest.
 */
#include "sdk/store/Purchasing.h"

#include <utility>

#include "engine/base/Log.h"

namespace sdk::store {

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

void PurchasingBinder::RegisterStore(const std::string& name, std::unique_ptr<IStore> store) {
  // A second registration replaces the first, so the last store registered is the one used.
  name_ = name;
  store_ = std::move(store);
}

ConfigurationBuilder ConfigurationBuilder::Instance(std::shared_ptr<IPurchasingModule> module) {
  ConfigurationBuilder builder;
  builder.module_ = std::move(module);
  return builder;
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
  for (const ProductDefinition& p : products_)
    if (p.id == id) return *this;  // an id is one product
  // The same text serves as the game's id and the store's id.
  products_.push_back({id, id, type});
  return *this;
}

namespace {

// One object faces both ways: the store reports to it as IStoreCallback, and the game drives it as
// IStoreController. Both hold plain references, which end when the service is replaced or shut
// down.
class Service final : public IStoreCallback, public IStoreController {
 public:
  Service(IStoreListener& listener, std::vector<ProductDefinition> definitions, std::unique_ptr<IStore> store,
          std::string name)
      : listener_(listener), store_(std::move(store)), name_(std::move(name)) {
    // Products are added only here, so pointers from WithID and Find stay valid for the life of
    // the service.
    for (ProductDefinition& d : definitions) products_.push_back(Product{std::move(d), {}, false, {}, {}});
  }

  void Start() {
    if (!store_) {
      engine::Log::Warning("purchasing: the module registered no store");
      listener_.OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
      return;
    }
    std::vector<ProductDefinition> definitions;
    for (const Product& p : products_) definitions.push_back(p.definition);
    // Must precede RetrieveProducts, which answers through the callback handed over here; the
    // device store ignores the request without it.
    store_->Initialize(*this);
    store_->RetrieveProducts(definitions);
  }

  IStore* store() const { return store_.get(); }
  const std::string& name() const { return name_; }

  // ---- IStoreCallback
  void OnSetupFailed(InitializationFailureReason reason) override {
    if (initialized_) return;
    listener_.OnInitializeFailed(reason);
  }

  void OnProductsRetrieved(const std::vector<ProductDescription>& described) override {
    bool any = false;
    for (Product& p : products_) {
      for (const ProductDescription& d : described) {
        if (d.storeSpecificId != p.definition.storeSpecificId) continue;
        p.metadata = d.metadata;
        // Set here and not cleared by later lists, so a product missing from a newer list stays on
        // sale with its last metadata.
        p.availableToPurchase = true;
        break;
      }
      any = any || p.availableToPurchase;
    }
    // A repeated list refreshes the products, but the listener is told of a successful setup only
    // once.
    if (initialized_) return;
    // The service stays uninitialized, so a later list that does describe a product can still
    // complete the setup.
    if (!any) {
      listener_.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    // Set before the listener is called, so a purchase it starts inside OnInitialized is processed
    // directly and not queued.
    initialized_ = true;
    listener_.OnInitialized(*this);
    // Purchases the store reported before the catalogue was ready.
    auto early = std::move(early_);
    early_.clear();
    // The flag is now set, so each held purchase takes the normal path below instead of being
    // queued again.
    for (const auto& [id, receipt, transaction] : early) OnPurchaseSucceeded(id, receipt, transaction);
  }

  void OnPurchaseSucceeded(const std::string& storeSpecificId, const std::string& receipt,
                           const std::string& transactionId) override {
    if (!initialized_) {
      early_.push_back({storeSpecificId, receipt, transactionId});
      return;
    }
    Product* product = Find(storeSpecificId);
    if (product == nullptr) {
      engine::Log::Warning("purchasing: a purchase of the unknown product " + storeSpecificId + " is left unconfirmed");
      return;
    }
    product->transactionID = transactionId;
    product->receipt = receipt;
    // The listener may start other purchases while handling this one; the copy keeps this
    // purchase's transaction id and receipt.
    const Product copy = *product;
    // On Pending nothing more happens here. The listener has to confirm later with a product that
    // carries this transaction id.
    if (listener_.ProcessPurchase(copy) == PurchaseProcessingResult::Complete && store_)
      store_->FinishTransaction(copy.definition, transactionId);
  }

  void OnPurchaseFailed(const std::string& storeSpecificId, PurchaseFailureReason reason) override {
    Product* product = Find(storeSpecificId);
    // For an id outside the catalogue, a placeholder carries it so that the listener still learns
    // which purchase failed.
    Product unknown{{storeSpecificId, storeSpecificId, ProductType::Consumable}, {}, false, {}, {}};
    listener_.OnPurchaseFailed(product ? *product : unknown, reason);
  }

  // ---- IStoreController
  const std::vector<Product>& products() const override { return products_; }
  const Product* WithID(const std::string& id) const override {
    for (const Product& p : products_)
      if (p.definition.id == id) return &p;
    return nullptr;
  }
  void InitiatePurchase(const std::string& productId) override {
    const Product* product = WithID(productId);
    // An unknown id and a product without a price fail alike, and the store is not asked.
    if (product == nullptr || !product->availableToPurchase || !store_) {
      const Product unknown{{productId, productId, ProductType::Consumable}, {}, false, {}, {}};
      listener_.OnPurchaseFailed(product ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
      return;
    }
    store_->Purchase(product->definition, "");
  }
  void ConfirmPendingPurchase(const Product& product) override {
    // Uses the id in the product passed in, not the catalogue's entry, which a later purchase may
    // have overwritten. An empty id does nothing.
    if (store_ && !product.transactionID.empty()) store_->FinishTransaction(product.definition, product.transactionID);
  }

 private:
  Product* Find(const std::string& storeSpecificId) {
    for (Product& p : products_)
      if (p.definition.storeSpecificId == storeSpecificId) return &p;
    return nullptr;
  }

  struct Early {
    std::string id, receipt, transaction;
  };
  IStoreListener& listener_;
  std::unique_ptr<IStore> store_;
  std::string name_;
  std::vector<Product> products_;
  std::vector<Early> early_;
  bool initialized_ = false;
};

// Null before the first Initialize and after Shutdown, which is why the accessors below test it.
std::unique_ptr<Service>& Current() {
  static std::unique_ptr<Service> service;
  return service;
}

}  // namespace

void Purchasing::Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) {
  PurchasingBinder binder;
  // With no module the binder stays empty, and Start then reports PurchasingUnavailable.
  if (builder.module()) builder.module()->Configure(binder);
  const std::string name = binder.storeName();
  Current() = std::make_unique<Service>(listener, builder.products(), binder.Take(), name);
  // Runs only once the service is in place, so a listener called during setup can already use
  // Purchasing::store().
  Current()->Start();
}

// Destroys the store object too. The device store's open orders are static and survive this.
void Purchasing::Shutdown() { Current().reset(); }

IStore* Purchasing::store() { return Current() ? Current()->store() : nullptr; }

std::string Purchasing::storeName() { return Current() ? Current()->name() : std::string(); }

}  // namespace sdk::store
