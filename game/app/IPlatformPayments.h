#pragma once
// The platform's store as the shop screens and the start-up load reach it:
// the catalogue, purchases and their price texts; a part of IPlatform, so
// callers find it on Vexel::SN. Main thread only. (IPlatform.isPriceReady
// says whether the store has answered.)
#include <optional>
#include <string>

namespace engine {
class SceneObject;
}  // namespace engine

namespace vexel {

struct PackInfo;
struct FastInventar;

class IPlatformPayments {
 public:
  virtual ~IPlatformPayments() = default;
  virtual void InitPayments() = 0;
  virtual void BuyPack(const PackInfo& info) = 0;
  virtual void BuyVIP(int index, engine::SceneObject* go, const std::string& method) = 0;
  virtual void ShowPayment(int k, engine::SceneObject* go, const std::string& method) = 0;
  virtual std::string MoneyValueStr(int index) const = 0;
  virtual std::string MoneyNameItem(FastInventar item) const = 0;
  virtual std::string MoneyNameFor(const std::string& kind, int i) const = 0;
  // Nullopt while the store has not answered or sells no such pack.
  virtual std::optional<std::string> MoneyNameForPack(const PackInfo& info) const = 0;
  // The message "EnableWebPaymentHack" and the web payment address.
  virtual void EnableWebPaymentHack() = 0;
  // A page's report that the pending payment finished (with its order id).
  virtual void OnOrderSuccess() = 0;
  virtual void OnOrderSuccess2(const std::string& paymentId) = 0;
};

}  // namespace vexel
