/*
 * Runs the purchasing service against the device store and checks what reaches the game's
 * listener: the catalogue, setup failures, paid and unpaid purchases, and orders that return after
 * a restart. The listener records what it is told and answers with a result the test can set. The
 * store answers before each call returns, so the tests assert right away without waiting. Its
 * settings are static, which is why the fixture resets them around each test.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "sdk/store/DeviceStore.h"
#include "sdk/store/StoreReceipt.h"

namespace sdk::store {
namespace {

struct Listener : IStoreListener {
  // Stays null until setup succeeds. It points to the running service, so it must not be used
  // after Shutdown or another Start.
  IStoreController* controller = nullptr;
  std::vector<InitializationFailureReason> initFailures;
  std::vector<Product> processed;
  std::vector<std::pair<std::string, PurchaseFailureReason>> failed;
  // Complete makes the service finish the order at once; Pending leaves it open in the store until
  // ConfirmPendingPurchase.
  PurchaseProcessingResult result = PurchaseProcessingResult::Complete;

  void OnInitializeFailed(InitializationFailureReason reason) override { initFailures.push_back(reason); }
  PurchaseProcessingResult ProcessPurchase(const Product& p) override {
    processed.push_back(p);
    return result;
  }
  void OnPurchaseFailed(const Product& p, PurchaseFailureReason reason) override {
    failed.emplace_back(p.definition.id, reason);
  }
  void OnInitialized(IStoreController& c) override { controller = &c; }
};

class DeviceStoreTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time from sharing a state file.
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vexel-store-" + std::to_string(::getpid()) + ".json");
  Listener listener;

  DeviceStoreTest() {
    // Has to come first, since it clears the prices and the account that are set below.
    DeviceStore::Reset();
    DeviceStore::signingKey = "store-key";
    DeviceStore::account = 1001;
    // "100.gold.coins" gets no price here and there is no default, so it is in the catalogue but
    // cannot be bought.
    DeviceStore::prices = {{"40.pack", {"$4.99", 4.99, "USD"}}, {"0.vip", {"99 руб", 99, "RUB"}}};
  }
  ~DeviceStoreTest() override {
    // The service holds a reference to the listener, so it has to go before the fixture's members
    // are destroyed.
    Purchasing::Shutdown();
    DeviceStore::Reset();
    std::filesystem::remove(file);
  }
  void Start(Listener& l) {
    Purchasing::Initialize(l, ConfigurationBuilder::Instance(StandardPurchasingModule::Instance())
                                  .AddProduct("40.pack", ProductType::Consumable)
                                  .AddProduct("0.vip", ProductType::Consumable)
                                  .AddProduct("100.gold.coins", ProductType::Consumable));
  }
};

TEST_F(DeviceStoreTest, ListsTheProductsWithPricesInTheirOrder) {
  Start(listener);
  ASSERT_NE(listener.controller, nullptr);
  const auto& products = listener.controller->products();
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[0].definition.id, "40.pack");
  EXPECT_EQ(products[0].metadata.localizedPriceString, "$4.99");
  EXPECT_DOUBLE_EQ(products[1].metadata.localizedPrice, 99);
  EXPECT_EQ(products[1].metadata.isoCurrencyCode, "RUB");
  EXPECT_FALSE(products[2].availableToPurchase) << "no price set";
  // The service refuses both itself: the first product has no price, the second is not in the
  // catalogue.
  listener.controller->InitiatePurchase("100.gold.coins");
  listener.controller->InitiatePurchase("7.pack");
  ASSERT_EQ(listener.failed.size(), 2u);
  EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::ProductUnavailable);
  EXPECT_EQ(listener.failed[1].first, "7.pack");
  EXPECT_TRUE(DeviceStore::purchases.empty()) << "the store is not asked for products it does not sell";
}

TEST_F(DeviceStoreTest, ReportsInitialisationFailures) {
  DeviceStore::initFailure = InitializationFailureReason::AppNotKnown;
  Start(listener);
  // With the forced failure lifted and no prices left, the store returns an empty list, and it is
  // the service that reports NoProductsAvailable.
  DeviceStore::initFailure.reset();
  DeviceStore::prices.clear();
  Listener second;
  Start(second);
  EXPECT_EQ(listener.initFailures, std::vector{InitializationFailureReason::AppNotKnown});
  EXPECT_EQ(second.initFailures, std::vector{InitializationFailureReason::NoProductsAvailable});
  EXPECT_EQ(listener.controller, nullptr);
  EXPECT_EQ(second.controller, nullptr);
}

TEST_F(DeviceStoreTest, APaidPurchaseCarriesAReceiptSignedForTheAccount) {
  Start(listener);
  listener.controller->InitiatePurchase("40.pack");
  ASSERT_EQ(listener.processed.size(), 1u);
  // Taken by value, because the second purchase below grows the vector and may move its elements.
  const Product p = listener.processed[0];
  const auto receipt = ReadStoreReceipt(p.receipt, "store-key");
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->product, "40.pack");
  EXPECT_EQ(receipt->player, 1001);
  EXPECT_EQ(receipt->order, p.transactionID);
  EXPECT_FALSE(ReadStoreReceipt(p.receipt, "other-key"));
  EXPECT_EQ(DeviceStore::finished, std::vector{p.transactionID}) << "a completed purchase is confirmed";
  EXPECT_TRUE(DeviceStore::unconfirmed().empty());
  // Works only because the first order was finished; an open order for the same product would be
  // refused.
  listener.controller->InitiatePurchase("40.pack");
  EXPECT_EQ(listener.processed.size(), 2u) << "a consumable is bought again";
  EXPECT_NE(listener.processed[1].transactionID, p.transactionID);
}

TEST_F(DeviceStoreTest, AnUnconfirmedPurchaseComesAgainAfterARestartUntilConfirmed) {
  DeviceStore::Open(file.string());
  // Keeps the order open, so it is still in the file when the app restarts.
  listener.result = PurchaseProcessingResult::Pending;
  Start(listener);
  listener.controller->InitiatePurchase("40.pack");
  ASSERT_EQ(listener.processed.size(), 1u);
  const std::string order = listener.processed[0].transactionID;
  // The first order is still open, so the store refuses this one before creating a new order.
  listener.controller->InitiatePurchase("40.pack");
  ASSERT_EQ(listener.failed.size(), 1u);
  EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::ExistingPurchasePending);

  // The app ends; the store's file survives it.
  Purchasing::Shutdown();
  // Close and Reset empty the memory but leave the file alone, so an order seen below can only
  // have come from the file.
  DeviceStore::Close();
  DeviceStore::Reset();
  // Reset removed the prices. Without one, setup would fail and the service would hold the
  // returning order back.
  DeviceStore::prices = {{"40.pack", {"$4.99", 4.99, "USD"}}};
  DeviceStore::Open(file.string());
  Listener next;
  next.result = PurchaseProcessingResult::Pending;
  Start(next);
  ASSERT_EQ(next.processed.size(), 1u);
  EXPECT_EQ(next.processed[0].transactionID, order);
  EXPECT_TRUE(ReadStoreReceipt(next.processed[0].receipt, "store-key"));
  ASSERT_NE(next.controller, nullptr) << "the catalogue is ready before the purchase comes again";
  next.controller->ConfirmPendingPurchase(next.processed[0]);
  EXPECT_TRUE(DeviceStore::unconfirmed().empty());
  Listener third;
  Start(third);
  EXPECT_TRUE(third.processed.empty());
}

TEST_F(DeviceStoreTest, PurchasesThatAreNotPaidReachNoProcessing) {
  const struct {
    DeviceStore::Outcome outcome;
    // Empty means that the listener hears nothing at all, as with a deferred payment.
    std::optional<PurchaseFailureReason> failure;
  } cases[] = {{DeviceStore::Outcome::Cancelled, PurchaseFailureReason::UserCancelled},
               {DeviceStore::Outcome::Declined, PurchaseFailureReason::PaymentDeclined},
               {DeviceStore::Outcome::Deferred, std::nullopt}};
  for (const auto& c : cases) {
    Listener l;
    Start(l);
    // The store looks the outcome up at the time of purchase, so it can be set after Start.
    DeviceStore::outcomes["0.vip"] = c.outcome;
    l.controller->InitiatePurchase("0.vip");
    EXPECT_TRUE(l.processed.empty());
    ASSERT_EQ(l.failed.size(), c.failure ? 1u : 0u);
    if (!c.failure) continue;
    EXPECT_EQ(l.failed[0].second, *c.failure);
  }
  EXPECT_TRUE(DeviceStore::unconfirmed().empty());
}

TEST_F(DeviceStoreTest, AnUnreadableStateFileStartsEmpty) {
  // In turn: text that does not parse, an object where an array is needed, and an array whose
  // entry has a numeric product and no receipt.
  for (const char* text : {"not json", "{\"order\":1}", "[{\"order\":\"a\",\"product\":5}]"}) {
    { std::ofstream(file) << text; }
    DeviceStore::Open(file.string());
    EXPECT_TRUE(DeviceStore::unconfirmed().empty()) << text;
  }
}

}  // namespace
}  // namespace sdk::store
