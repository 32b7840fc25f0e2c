/*
 * Plays the store's side of a purchase: lists priced products, signs a receipt for a paid order
 * and keeps that order until it is finished. Open orders live in one process-wide state, so they
 * outlast any single DeviceStore object; with a path set, paying or finishing an order rewrites
 * them as JSON. Open has to run before the catalogue is built for saved orders to be reported with
 * it. Until Initialize has supplied a callback, catalogue and purchase requests are dropped.
 */
#include "sdk/store/DeviceStore.h"

#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "sdk/store/StoreReceipt.h"

namespace sdk::store {
namespace {

// The first limit applies both to loading and to new purchases. A file over 1 << 20 = 1,048,576
// bytes counts as unreadable.
constexpr size_t kMaxUnconfirmed = 256, kMaxFile = 1 << 20;

struct State {
  std::string path;
  std::vector<DeviceStore::Unconfirmed> unconfirmed;
  uint64_t next = 0;
};

State& S() {
  static State state;
  return state;
}

void Save() {
  State& s = S();
  // Without a path the orders stay in memory only; Close relies on this to stop further writes.
  if (s.path.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& u : s.unconfirmed) list.push_back({{"order", u.order}, {"product", u.product}, {"receipt", u.receipt}});
  std::ofstream out(s.path, std::ios::trunc);
  out << list.dump();
  if (!out) engine::Log::Warning("device store: cannot write " + s.path);
}

std::string NewOrder() {
  static std::mt19937_64 random{std::random_device{}()};
  std::ostringstream out;
  // The mask keeps 40 bits, at most ten hex digits without padding. The decimal counter keeps
  // orders apart even if two random parts match, until Reset sets it back to zero.
  out << "GPA." << std::hex << (random() & 0xffffffffffULL) << "-" << std::dec << ++S().next;
  return out.str();
}

}  // namespace

void DeviceStore::Open(const std::string& path) {
  State& s = S();
  // Set before the read, so later saves go here even if the file is missing or unreadable.
  s.path = path;
  s.unconfirmed.clear();
  std::ifstream in(path);
  if (!in) return;  // a new store
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto j = text.size() <= kMaxFile ? engine::ParseJson(text) : std::nullopt;
  if (!j || !j->is_array()) {
    engine::Log::Warning("device store: unreadable state in " + path + "; starting empty");
    return;
  }
  for (const auto& e : *j) {
    if (s.unconfirmed.size() >= kMaxUnconfirmed) break;
    // A malformed entry is skipped on its own; the valid ones around it are still loaded.
    if (!e.is_object() || !e.contains("order") || !e["order"].is_string() || !e.contains("product") ||
        !e["product"].is_string() || !e.contains("receipt") || !e["receipt"].is_string())
      continue;
    s.unconfirmed.push_back({e["order"].get<std::string>(), e["product"].get<std::string>(), e["receipt"].get<std::string>()});
  }
}

void DeviceStore::Close() { S().path.clear(); }

void DeviceStore::Reset() {
  S() = State{};
  initFailure.reset();
  defaultPrice.reset();
  prices.clear();
  outcomes.clear();
  purchases.clear();
  finished.clear();
  account = 0;
}

const std::vector<DeviceStore::Unconfirmed>& DeviceStore::unconfirmed() { return S().unconfirmed; }

void DeviceStore::RetrieveProducts(const std::vector<ProductDefinition>& products) {
  if (callback_ == nullptr) return;
  if (initFailure) return callback_->OnSetupFailed(*initFailure);
  std::vector<ProductDescription> listed;
  for (const ProductDefinition& d : products) {
    const auto it = prices.find(d.storeSpecificId);
    // A product's own price wins over the default. With neither it is left out of the list, and
    // the service then never offers it.
    const Price* price = it != prices.end() ? &it->second : (defaultPrice ? &*defaultPrice : nullptr);
    if (price == nullptr) continue;
    listed.push_back({d.storeSpecificId, {price->text, d.storeSpecificId, d.storeSpecificId, price->currency, price->value}});
  }
  callback_->OnProductsRetrieved(listed);
  // Purchases paid but never confirmed come again.
  const auto again = S().unconfirmed;
  // Runs over a copy, because the listener may complete the purchase during the callback, and
  // FinishTransaction then erases it from the live list.
  for (const Unconfirmed& u : again) callback_->OnPurchaseSucceeded(u.product, u.receipt, u.order);
}

void DeviceStore::Purchase(const ProductDefinition& product, const std::string& /*developerPayload*/) {
  if (callback_ == nullptr) return;
  const std::string& id = product.storeSpecificId;
  purchases.push_back(id);
  State& s = S();
  for (const Unconfirmed& u : s.unconfirmed)
    if (u.product == id) return callback_->OnPurchaseFailed(id, PurchaseFailureReason::ExistingPurchasePending);
  if (s.unconfirmed.size() >= kMaxUnconfirmed)
    return callback_->OnPurchaseFailed(id, PurchaseFailureReason::PurchasingUnavailable);
  const auto it = outcomes.find(id);
  switch (it == outcomes.end() ? Outcome::Paid : it->second) {
    case Outcome::Cancelled: return callback_->OnPurchaseFailed(id, PurchaseFailureReason::UserCancelled);
    case Outcome::Declined: return callback_->OnPurchaseFailed(id, PurchaseFailureReason::PaymentDeclined);
    case Outcome::Deferred: return;  // waits for a payment that never comes here
    case Outcome::Paid: break;
  }
  Unconfirmed paid{NewOrder(), id, {}};
  paid.receipt = SignStoreReceipt({paid.order, id, account}, signingKey);
  // The order must be on the list before the callback: the service may finish it inside that call,
  // and FinishTransaction looks it up here by its id.
  s.unconfirmed.push_back(paid);
  Save();
  callback_->OnPurchaseSucceeded(id, paid.receipt, paid.order);
}

void DeviceStore::FinishTransaction(const ProductDefinition& /*product*/, const std::string& transactionId) {
  auto& list = S().unconfirmed;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // An unknown or already finished id matches nothing, so the list, the finished record and the
    // file stay unchanged.
    if (it->order != transactionId) continue;
    list.erase(it);
    finished.push_back(transactionId);
    Save();
    return;
  }
}

std::shared_ptr<StandardPurchasingModule> StandardPurchasingModule::Instance() {
  return std::make_shared<StandardPurchasingModule>();
}

void StandardPurchasingModule::Configure(PurchasingBinder& binder) {
  binder.RegisterStore("GooglePlay", std::make_unique<DeviceStore>());
}

}  // namespace sdk::store
