// The phone platform's in-app purchases: the catalogue built from the price
// tables, the store's listener, request 903 for every paid purchase and the
// answer handed to the screen that started it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/ProfileUi.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/platform/mobile/WebCustomModule.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/store/DeviceStore.h"

namespace vexel {

using sdk::store::InitializationFailureReason;
using sdk::store::Product;
using sdk::store::PurchaseFailureReason;
using sdk::store::PurchaseProcessingResult;

namespace {

constexpr int kPurchaseRequest = 903;
constexpr int kPurchaseTimeout = 30;

// Supplies the "rp" field of request 903. Every platform other than the two named here is reported
// as Android.
std::string RuntimePlatformName() {
  switch (engine::Application::platform) {
    case engine::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case engine::RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    default: return "Android";
  }
}

// The pack of a product id "<id>.pack", else null.
PackBox::Pack PackOfProduct(const std::string& id) {
  // The number before the first dot is the pack id, and the part after it must be "pack". So
  // "12.pack" looks up pack 12, while "500.gold.coins" gives null at once.
  const auto dot = id.find('.');
  if (dot == std::string::npos) return nullptr;
  const std::string rest = id.substr(dot + 1);
  if (rest.substr(0, rest.find('.')) != "pack") return nullptr;
  int number = 0;
  try {
    // stoi stops at the first character that is not a digit and reports how far it got. For
    // "12a.pack" it reads 2 characters while the dot is at 3, so the number is dropped to 0. An
    // empty or overflowing number throws and ends as 0 too.
    size_t used = 0;
    number = std::stoi(id.substr(0, dot), &used);
    if (used != dot) number = 0;
  } catch (const std::exception&) {
    number = 0;
  }
  return PackBox::FindPack(number);
}

}  // namespace

// Builds the store id of a gold row from column 1: a value of 500 gives "500.gold.coins", or
// "500.gold.offer" if the row is in OfferBox::bank. A missing table or a row out of range gives an
// empty id. InitPayments registers products under this id and MoneyValueStr looks them up by it,
// so both must get the same text.
std::string PlatformMobile::GoldProductId(int k) {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || k < 0 || static_cast<size_t>(k) >= gps->exchangeSpec.size()) return {};
  const float base = gps->exchangeSpec[static_cast<size_t>(k)][1];
  return engine::FormatNumber(base, "G") + (OfferBox::bank.count(k) != 0 ? ".gold.offer" : ".gold.coins");
}

// Picks the store module, registers gold rows, packs and VIP levels as consumables, and fills the
// maps that the analytics methods read later. The store's answer arrives through OnInitialized or
// OnInitializeFailed, because this object is passed as the listener.
void PlatformMobile::InitPayments() {
  const GameParamsScript* gps = Vexel::GPS.get();
  std::shared_ptr<sdk::store::IPurchasingModule> module;
  if (EnableWebPayment) {
    auto web = WebCustomModule::Instance();
    if (!WebPaymentAddress.empty()) web->phpServer = WebPaymentAddress;
    // The web module keeps this callback and may call it after the platform is gone. The reference
    // is therefore tested on each call, and a missing platform answers "cancel".
    engine::Ref<PlatformMobile> self(this);
    web->onEmailRequireCb = [self]() -> std::optional<std::string> {
      return self ? self->storeEmailRequest() : std::optional<std::string>("cancel");
    };
    module = web;
  } else {
    // Key and account are static settings of the store, filled in before the module is fetched.
    // Without game parameters the account is 0.
    sdk::store::DeviceStore::signingKey = settings.storeKey;
    sdk::store::DeviceStore::account = gps ? gps->playerId : 0;
    module = sdk::store::StandardPurchasingModule::Instance();
  }
  auto builder = sdk::store::ConfigurationBuilder::Instance(module);
  // A repeated call must start from empty maps. The pack loop skips ids already present in
  // contentTypeById, so old entries would keep their old classification.
  inapIdTypeById.clear();
  contentTypeById.clear();
  InappTypeById.clear();
  // Without game parameters there are no gold rows and, further down, no VIP levels, but packs are
  // still registered.
  const size_t rows = gps ? gps->exchangeSpec.size() : 0;
  for (size_t k = 0; k < rows; ++k) {
    const std::string id = GoldProductId(static_cast<int>(k));
    builder.AddProduct(id, sdk::store::ProductType::Consumable);
    // Analytics gets a different id from the store's: column 3, rounded, and "coins" even for an
    // offer row. A value of 4.6 there becomes "5.gold.coins".
    inapIdTypeById[id] = engine::FormatNumber(std::round(gps->exchangeSpec[k][3]), "0") + ".gold.coins";
    contentTypeById[id] = "silve";
    InappTypeById[id] = "soft_currency";
  }
  // A missing pack table is replaced by an empty vector, so the loop simply does not run.
  for (const PackBox::Pack& pack : PackBox::packs ? *PackBox::packs : std::vector<PackBox::Pack>{}) {
    if (!pack) continue;
    const std::string id = std::to_string(pack->id) + ".pack";
    builder.AddProduct(id, sdk::store::ProductType::Consumable);
    if (contentTypeById.count(id) != 0) continue;  // the first matching row applies
    // An empty pack is judged by NONE, which keeps items[0] from being read when there is no item.
    const FastInventar first = pack->items.empty() ? FastInventar::NONE : pack->items[0];
    // Item 39 counts only in first place, a coin in any place. This test comes before the one for
    // pack 33, so a pack 33 that contains coins is classified as gold, not as the starter pack.
    const bool gold = (first.Type == InventarType::items && first.Num == 39) ||
                      std::any_of(pack->items.begin(), pack->items.end(),
                                  [](const FastInventar& i) { return i.Type == InventarType::coin; });
    if (gold) {
      contentTypeById[id] = "gold";
      InappTypeById[id] = "hard_currency";
    } else if (pack->id == 33) {
      contentTypeById[id] = "starter_pack";
      InappTypeById[id] = "pack";
    } else {
      contentTypeById[id] = "offers";
      InappTypeById[id] = "pack";
    }
  }
  // The position in the price list is the id: three prices give "0.vip", "1.vip" and "2.vip".
  // BuyVIP and MoneyNameFor rebuild the same text from their index.
  const size_t vips = gps ? gps->vipPrice.size() : 0;
  for (size_t i = 0; i < vips; ++i) {
    const std::string id = std::to_string(i) + ".vip";
    builder.AddProduct(id, sdk::store::ProductType::Consumable);
    contentTypeById[id] = "vip";
    InappTypeById[id] = "vip";
  }
  // Set before the call, so it already holds if the store answers from within Initialize.
  _paymentsStarted = true;
  sdk::store::Purchasing::Initialize(*this, builder);
}

// ---- the catalogue's answer

void PlatformMobile::OnInitialized(sdk::store::IStoreController& controller) {
  // From here on a non-null controller means that the store is ready; purchases and price texts
  // all test it. Only the pointer is kept, so the controller has to outlive its use here.
  m_Controller = &controller;
  engine::Log::Info("Available items:");
  for (const Product& p : controller.products()) {
    if (!p.availableToPurchase) continue;
    // The receipt of a product stays out of the log.
    engine::Log::Info(p.metadata.localizedTitle + " - " + p.metadata.localizedDescription + " - " +
                      p.metadata.isoCurrencyCode + " - " + engine::FormatNumber(p.metadata.localizedPrice, "G") + " - " +
                      p.metadata.localizedPriceString + " - " + p.transactionID + " - " + (p.hasReceipt() ? "receipt" : ""));
  }
  _isPriceReady = true;
}

void PlatformMobile::OnInitializeFailed(InitializationFailureReason reason) {
  engine::Log::Info("Billing failed to initialize!");
  // Set on failure as well, so that code waiting for prices does not wait forever. This method
  // sets no controller; without one, purchases are refused with a warning and price texts fall
  // back.
  _isPriceReady = true;
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: engine::Log::Info("Billing disabled!"); break;
    case InitializationFailureReason::NoProductsAvailable: engine::Log::Info("No products available for purchase!"); break;
    case InitializationFailureReason::AppNotKnown:
      engine::Log::Error("Is your App correctly uploaded on the relevant publisher console?");
      break;
  }
}

// ---- starting a purchase

void PlatformMobile::StartPurchase(const std::string& productId, PaymentReceiver receiver) {
  if (m_Controller == nullptr) {
    engine::Log::Warning("Purchase of " + productId + " before the store is ready");
    return;
  }
  // The receiver is stored before the store is called, in case the result is reported during that
  // call. There is one entry per product, so starting the same product again replaces the earlier
  // receiver.
  _started[productId] = std::move(receiver);
  m_Controller->InitiatePurchase(productId);
}

void PlatformMobile::BuyPack(const PackInfo& info) {
  // The event goes out before StartPurchase tests the controller, so a press is counted even when
  // the store is not ready. ShowPayment tests first and counts afterwards.
  sdk::Analytics::CustomEvent("inapp", {{"t", engine::Value(std::string("pack"))}, {"i", engine::Value(info.id)}});
  // The answer goes to the inventory's object. Without an inventory the reference is null, and
  // DeliverPurchase looks for the catalogue again when the answer arrives.
  StartPurchase(std::to_string(info.id) + ".pack",
                {Vexel::IS ? engine::Ref<engine::SceneObject>(&Vexel::IS->gameObject()) : nullptr, "PackAnswer"});
}

void PlatformMobile::BuyVIP(int index, engine::SceneObject* go, const std::string& method) {
  sdk::Analytics::CustomEvent("inapp", {{"t", engine::Value(std::string("vip"))}, {"i", engine::Value(index)}});
  StartPurchase(std::to_string(index) + ".vip", {go, method});
}

// Grants nothing by design: goods are handed out only along the path from ProcessPurchase through
// the back end's answer to DeliverPurchase.
void PlatformMobile::OnOrderSuccess() {
  engine::Log::Warning("OnOrderSuccess: a phone's purchase is granted on its store receipt; nothing is granted");
}

void PlatformMobile::OnOrderSuccess2(const std::string&) { OnOrderSuccess(); }

void PlatformMobile::ShowPayment(int k, engine::SceneObject* go, const std::string& method) {
  if (m_Controller == nullptr) {
    engine::Log::Warning("Payment " + std::to_string(k) + " before the store is ready");
    return;
  }
  const auto& products = m_Controller->products();
  // k is a position in the store's product list, not a pack id or VIP level. The negative test
  // comes before the cast because size_t cannot hold a negative value.
  if (k < 0 || static_cast<size_t>(k) >= products.size()) {
    engine::Log::Error("ShowPayment: no product " + std::to_string(k));
    return;
  }
  const std::string id = products[static_cast<size_t>(k)].definition.id;
  sdk::Analytics::CustomEvent("inapp", {{"t", engine::Value(std::string("any"))}, {"i", engine::Value(id)}});
  StartPurchase(id, {go, method});
}

// ---- the store reports

PurchaseProcessingResult PlatformMobile::ProcessPurchase(const Product& purchase) {
  // Every path returns Pending, which leaves the purchase open in the store until OnPurchaseAnswer
  // confirms it.
  const std::string& id = purchase.definition.id;
  engine::Log::Info("Purchase OK: " + id);
  engine::Log::Info("Receipt: " + std::to_string(purchase.receipt.size()) + " bytes");  // never its text
  GameParamsScript* gps = Vexel::GPS.get();
  PaymentReceiver receiver;
  // The receiver moves from _started, keyed by product, to _reported, keyed by transaction. A
  // purchase left over from an earlier run has no entry, so its receiver stays empty and the
  // catalogue takes the answer.
  if (auto it = _started.find(id); it != _started.end()) {
    receiver = std::move(it->second);
    _started.erase(it);
  }
  // A purchase reported again while its 903 is on its way is sent once.
  if (_reported.count(purchase.transactionID) != 0) return PurchaseProcessingResult::Pending;
  ServerScript* ss = Vexel::SS.get();
  // Returning before the transaction is entered in _reported means that a later report of it is
  // not mistaken for one already on its way.
  if (ss == nullptr) {
    engine::Log::Error("Purchase of " + id + ": no back-end client; it stays unconfirmed until the next start");
    return PurchaseProcessingResult::Pending;
  }
  // OnPurchaseAnswer raises playerVoices for credited purchases, so zero means that none has been
  // counted yet.
  if (gps != nullptr && gps->playerVoices == 0) VexelAnalytics::Event(VexelAnalytics::unique_pu);
  // Entered before the request is sent, so an answer that comes at once finds its receiver.
  _reported[purchase.transactionID] = std::move(receiver);
  // The store is told the purchase is done only once the back end has
  // answered; one whose 903 is lost comes again at the next start.
  engine::Ref<PlatformMobile> self(this);
  // Both callbacks run later, so they hold their own copy of the purchase and test whether the
  // platform still exists. If no answer comes, the transaction leaves _reported and can be sent
  // again. Its receiver goes with it, so a later delivery falls to the catalogue.
  ss->RequestAuto(
      kPurchaseRequest, {{"object", purchase.receipt}, {"rp", RuntimePlatformName()}, {"item", id}},
      ServerCallback([self, purchase](const std::string& answer) {
        if (PlatformMobile* p = self.get()) p->OnPurchaseAnswer(purchase, answer);
      }),
      true,
      [self, purchase](const std::string&) {
        engine::Log::Warning("Purchase of " + purchase.definition.id + ": no answer; it comes again at the next start");
        if (PlatformMobile* p = self.get()) p->_reported.erase(purchase.transactionID);
      },
      kPurchaseTimeout);
  return PurchaseProcessingResult::Pending;
}

void PlatformMobile::OnPurchaseAnswer(const Product& purchase, const std::string& answer) {
  engine::Log::Info("Purchase answer: " + answer);
  PaymentReceiver receiver;
  // The entry is removed whatever the answer says, which ends the time in which repeated reports
  // of this transaction are ignored.
  if (auto it = _reported.find(purchase.transactionID); it != _reported.end()) {
    receiver = std::move(it->second);
    _reported.erase(it);
  }
  // Any answer closes the purchase in the store, "0" included, so a purchase that was not credited
  // is not reported again at the next start.
  if (m_Controller != nullptr) m_Controller->ConfirmPendingPurchase(purchase);
  if (answer == "0") {
    // Nothing was credited: no receiver, no purchase counted.
    engine::Log::Warning("Purchase of " + purchase.definition.id + " was not credited by the back end");
    if (auto& box = ProfileUi::hooks().messageBox) box(Localize::T("purchase_not_credited"));
    return;
  }
  // Reached only for credited purchases, so analytics and revenue leave out the refused ones.
  SendAnalyticsPurchaseAppsFlyer(purchase);
  SendAnalyticsPurchaseAppmetrica(purchase);
  VexelAnalytics::RevenueEvent(purchase.definition.id, purchase.metadata.localizedPrice, purchase.metadata.isoCurrencyCode);
  // The currency page's answer counts the purchase itself.
  if (receiver.method != "PaymentAnswer")
    if (GameParamsScript* gps = Vexel::GPS.get()) gps->playerVoices += 1;
  // The screen may have been destroyed while the request was on its way. Its reference is then
  // null, and passing no receiver sends the goods to the catalogue instead.
  DeliverPurchase(purchase, receiver.go ? &receiver : nullptr);
}

// Chooses the object and the method that take the goods. With no receiver the catalogue is used:
// "12.pack" calls PackAnswer when pack 12 exists, and "500.gold.coins" sends PaymentAnswer.
void PlatformMobile::DeliverPurchase(const Product& purchase, const PaymentReceiver* receiver) {
  const PackBox::Pack pack = PackOfProduct(purchase.definition.id);
  InventoryScript* is = Vexel::IS.get();
  engine::SceneObject* catalogue = is ? &is->gameObject() : nullptr;
  // The caller passes a receiver only if its object is alive, so the target is null only when
  // there is neither a receiver nor an inventory.
  engine::SceneObject* target = receiver ? receiver->go.get() : catalogue;
  const std::string method = receiver ? receiver->method : (pack ? "PackAnswer" : "PaymentAnswer");
  if (target == nullptr) {
    engine::Log::Error("Purchase of " + purchase.definition.id + " answered, but no catalogue object takes it");
    return;
  }
  // The catalogue takes the pack itself.
  if (target == catalogue && method == "PackAnswer") {
    // A direct call hands over the whole pack, whereas the message below carries only its id.
    if (pack) is->PackAnswer(*pack);
    return;
  }
  // For a pack the receiving method gets the pack id as its argument; for gold and VIP it gets
  // none. A target without such a method is no error.
  if (pack)
    target->SendMessage(method, engine::Value(pack->id), engine::SendMessageOptions::DontRequireReceiver);
  else
    target->SendMessage(method, engine::SendMessageOptions::DontRequireReceiver);
}

void PlatformMobile::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
  engine::Log::Info("Purchase failed: " + product.definition.id + " " + sdk::store::ToString(reason));
  // Dropping the receiver keeps a later report of the same product from being delivered to the
  // screen of the failed attempt.
  _started.erase(product.definition.id);
}

// The entry in _started is kept on purpose: if the purchase is approved during this run,
// ProcessPurchase still finds the receiver.
void PlatformMobile::OnDeferred(const Product& product) { engine::Log::Info("Purchase deferred: " + product.definition.id); }

// ---- the web store's e-mail prompt

std::optional<std::string> PlatformMobile::storeEmailRequest() {
  // Returns nullopt while the player has yet to answer, and otherwise the final answer: an address
  // or "cancel". The caller therefore has to ask again after nullopt, and each call reads the
  // dialog's current state.
  const EmailDialogLinks& d = EmailDialog();
  // All six hooks are needed on one path or another, so a single unset one cancels the request
  // before an empty function could be called.
  if (!d.exists || !d.isOpen || !d.modalResult || !d.setModalResult || !d.text || !d.open) {
    engine::Log::MissingHook("EmailDialogLinks", "open");
    return "cancel";
  }
  if (!d.exists()) return "cancel";
  if (d.isOpen()) return std::nullopt;
  const int result = d.modalResult();
  if (result == -1) {
    // Back to 0, so that the next request opens the dialog instead of reading the old cancel
    // again. A refused address is reset the same way below.
    d.setModalResult(0);
    return "cancel";
  }
  if (result == 1) {
    std::string address;
    // White space is removed everywhere, not just at the ends: " a @b " becomes "a@b". The cast is
    // needed because isspace is undefined for negative char values.
    for (char c : d.text())
      if (!std::isspace(static_cast<unsigned char>(c))) address += c;
    static const std::regex kAddress(R"(\w+@\w+)");
    // The pattern may match any part of the text, so this is a rough check: "a@b" passes and "a@"
    // does not. The static regex is built only once.
    if (address.size() <= 254 && std::regex_search(address, kAddress)) return address;
    if (auto& box = ProfileUi::hooks().messageBox) box(Localize::T("invalid_email"));
    d.setModalResult(0);
    return "cancel";
  }
  // Reached when the dialog is closed with a result other than -1 or 1, which includes the 0 set
  // above.
  d.open();
  return std::nullopt;
}

// ---- price texts

std::string PlatformMobile::MoneyValueStr(int index) const {
  // The index is a row of the exchange table, turned into a product id first. No controller, an
  // unknown id and an unavailable product all give "?".
  const Product* p = m_Controller ? m_Controller->WithID(GoldProductId(index)) : nullptr;
  return p && p->availableToPurchase ? p->metadata.localizedPriceString : "?";
}

std::string PlatformMobile::MoneyNameItem(FastInventar item) const {
  // The item is priced through the pack that FindPackOfItem returns for it; an item without a pack
  // shows "?".
  const PackBox::Pack pack = PackBox::FindPackOfItem(item);
  const Product* p = pack && m_Controller ? m_Controller->WithID(std::to_string(pack->id) + ".pack") : nullptr;
  return p && p->availableToPurchase ? p->metadata.localizedPriceString : "?";
}

std::string PlatformMobile::MoneyNameFor(const std::string& kind, int i) const {
  // Only "vip" has a price here. Every other kind, like a VIP level without an available product,
  // gives "0 USD".
  if (kind != "vip") return "0 USD";
  const Product* p = m_Controller ? m_Controller->WithID(std::to_string(i) + ".vip") : nullptr;
  return p && p->availableToPurchase ? p->metadata.localizedPriceString : "0 USD";
}

std::optional<std::string> PlatformMobile::MoneyNameForPack(const PackInfo& info) const {
  // Here a missing price is nullopt, so the caller can tell it from a real text and choose its own
  // fallback.
  if (m_Controller == nullptr) return std::nullopt;
  const Product* p = m_Controller->WithID(std::to_string(info.id) + ".pack");
  if (p == nullptr || !p->availableToPurchase) return std::nullopt;
  return p->metadata.localizedPriceString;
}

// ---- analytics

std::string PlatformMobile::GetContentType(const std::string& id) const {
  // find() is used because operator[] would add an entry for an unknown id and cannot be called in
  // a const method.
  const auto it = contentTypeById.find(id);
  return it != contentTypeById.end() ? it->second : "Unknown";
}

std::string PlatformMobile::GetInapptType(const std::string& id) const {
  const auto it = InappTypeById.find(id);
  return it != InappTypeById.end() ? it->second : "pack";
}

std::string PlatformMobile::GetContentId(const std::string& id, bool isPack) const {
  const auto it = inapIdTypeById.find(id);
  // Only gold products have an entry here, so their rounded id wins whatever isPack says. Both
  // senders below pass true, so all other ids go through GetPackName.
  if (it != inapIdTypeById.end()) return it->second;
  return isPack ? packNames.GetPackName(id) : id;
}

void PlatformMobile::SendAnalyticsPurchaseAppsFlyer(const Product& product) {
  const std::string& id = product.definition.id;
  // purchaseEvent is a member, so it is cleared after sending; otherwise its fields would carry
  // over into the next purchase. All values go out as text, revenue included.
  purchaseEvent["af_currency"] = product.metadata.isoCurrencyCode;
  purchaseEvent["af_revenue"] = engine::FormatNumber(product.metadata.localizedPrice, "G");
  purchaseEvent["af_quantity"] = "1";
  purchaseEvent["af_content_type"] = GetContentType(id);
  purchaseEvent["af_content_id"] = GetContentId(id, true);
  std::map<std::string, engine::Value> values;
  for (const auto& [k, v] : purchaseEvent) values[k] = engine::Value(v);
  sdk::Analytics::CustomEvent("af_purchase", values);
  purchaseEvent.clear();
}

// Sends the same purchase under different field names, here with the price as a number instead of
// text.
void PlatformMobile::SendAnalyticsPurchaseAppmetrica(const Product& product) {
  const std::string& id = product.definition.id;
  sdk::Analytics::CustomEvent("payment_succeed", {{"inapp_id", engine::Value(GetContentId(id, true))},
                                                  {"currency", engine::Value(product.metadata.isoCurrencyCode)},
                                                  {"price", engine::Value(static_cast<float>(product.metadata.localizedPrice))},
                                                  {"inapp_type", engine::Value(GetInapptType(id))}});
}

}  // namespace vexel
