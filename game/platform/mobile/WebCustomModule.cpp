/*
 * Sells products through a payment script: each request is a signed form post, and its JSON answer
 * is read by static functions that return an empty result or a fallback instead of throwing on an
 * unexpected shape. The store's methods only start routines on the app root. Those share a State
 * with the store, holding the e-mail address, the script's address and the callback, so they can
 * go on after the store is gone. Initialize has to come first, as without a callback no result is
 * reported.
 */
#include "game/platform/mobile/WebCustomModule.h"

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/http/Http.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"

namespace vexel {

using nlohmann::json;
using sdk::store::ProductDefinition;
using sdk::store::ProductDescription;
using sdk::store::PurchaseFailureReason;

namespace {

constexpr size_t kMaxText = 256;
constexpr int kPostTimeout = 30;

// Lets the script send a value as text or number: 99 and "99" both give "99". Other types, null
// included, give an empty text, and longer ones are cut to 256 bytes.
std::string TextOf(const json& v) {
  std::string out = v.is_string() ? v.get<std::string>() : (v.is_number() ? v.dump() : std::string());
  if (out.size() > kMaxText) out.resize(kMaxText);
  return out;
}

// "scheme://host[:port]" of an http or https address; empty for any other.
std::string Origin(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const std::string name = url.substr(0, scheme);
  if (name != "http" && name != "https") return {};
  const size_t end = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, end);
}

}  // namespace

// A null callback means the store is not initialized or already destroyed; routines test it before
// each report. The callback is not owned.
struct MyWebStore::State {
  std::optional<std::string> email;
  EmailRequest onEmailRequireCb;
  sdk::store::IStoreCallback* callback = nullptr;
  std::string phpServer;
};

// ---- answers

std::shared_ptr<const json> MyWebStore::ParseAnswer(const std::string& text) {
  // Checked before parsing, so an oversized answer costs no parse; exactly 65536 bytes still pass.
  if (text.size() > kMaxAnswer) {
    engine::Log::Error("Web store: an answer of " + std::to_string(text.size()) + " bytes is too long");
    return nullptr;
  }
  std::string why;
  auto parsed = engine::ParseJson(text, &why);
  if (!parsed) {
    engine::Log::Error("Web store: the answer is no JSON (" + why + ")");
    return nullptr;
  }
  return std::make_shared<const json>(std::move(*parsed));
}

// Gives one description per definition, in the same order. An entry {"price": 99, "desc": "Gems"}
// becomes "99руб" with the amount 99; a product without an object under its id gets the fixed yuan
// description.
std::vector<ProductDescription> MyWebStore::ReadProducts(const json& ans, const std::vector<ProductDefinition>& products) {
  std::vector<ProductDescription> out;
  for (const ProductDefinition& d : products) {
    const std::string& id = d.storeSpecificId;
    const auto it = ans.is_object() ? ans.find(id) : ans.end();
    if (ans.is_object() && it != ans.end() && it->is_object()) {
      const std::string price = TextOf(it->value("price", json()));
      out.push_back({id, {price + "руб", id, TextOf(it->value("desc", json())), "RUB", data::TryConvert::ToDouble(price)}});
    } else {
      out.push_back({id, {"1.0 yuan", id, id + " desc", "CNY", 1.0}});
    }
  }
  return out;
}

std::optional<MyWebStore::OrderAnswer> MyWebStore::ReadOrder(const json& ans, const std::string& script) {
  // The contains tests must come before the subscripts, because operator[] on a const json with a
  // missing key is undefined.
  if (!ans.is_object() || !ans.contains("url") || !ans["url"].is_string() || !ans.contains("order_id")) return std::nullopt;
  const std::string url = ans["url"].get<std::string>();
  const std::string orderId = TextOf(ans["order_id"]);
  const std::string own = Origin(script);
  const bool onOwnHost = !own.empty() && url.size() <= 2048 && Origin(url) == own;
  if (!onOwnHost) {
    engine::Log::Error("Web store: a payment page outside the script's host is refused");
    return std::nullopt;
  }
  // An order_id that is null, an object or an array comes out of TextOf empty, and without an id
  // the order's state could not be asked later.
  if (orderId.empty()) return std::nullopt;
  return OrderAnswer{url, orderId};
}

bool MyWebStore::OrderPaid(const json& ans) {
  return ans.is_object() && ans.contains("state") && ans["state"].is_string() && ans["state"].get<std::string>() == "paid";
}

// ---- posts

MyWebStore::HttpRequest::HttpRequest(std::string url, RequestParams params)
    : paramData(std::move(params)), phpServer(std::move(url)) {}

// Ends in one of three ways: isError after a failed post, ans set after a readable answer, or
// neither when the answer was too long or no JSON. Callers therefore have to test both members.
engine::Routine MyWebStore::HttpRequest::Request() {
  RequestParams params = paramData;
  params["json"] = "1";
  // Signed like a back-end request, with the player's login token.
  const ServerScript* ss = Vexel::SS.get();
  // Added before SignRequest, so the token is among the fields passed to be signed.
  if (ss != nullptr && ss->secret_token) params["token"] = *ss->secret_token;
  const SignedForm signedForm = SignRequest(params, ss != nullptr ? ss->phpSecret : std::string());
  engine::HttpForm form;
  for (const auto& [key, value] : signedForm.fields) form.AddField(key, value);
  // Kept in the member because the wait below holds only a raw pointer to the request.
  newWWW = engine::Http::Instance().Post(phpServer, form, kPostTimeout);
  engine::HttpRequest* www = newWWW.get();
  co_await engine::WaitUntil([www] { return www->isDone(); });
  if (!www->error().empty()) {
    engine::Log::Error("Web store: " + www->error());
    isError = true;
    co_return;
  }
  ans = ParseAnswer(www->text());
}

// ---- the store

namespace {

engine::Routine RetrieveRoutine(std::shared_ptr<MyWebStore::State> s, std::vector<ProductDefinition> products);
engine::Routine PurchaseRoutine(std::shared_ptr<MyWebStore::State> s, ProductDefinition product);

void RunOnRoot(engine::Routine routine) {
  if (ObjectsHolderScript* root = Vexel::OH.get())
    root->StartRoutine(std::move(routine));
  else
    engine::Log::Error("Web store: no app root to run on");
}

}  // namespace

MyWebStore::MyWebStore(std::string phpServer, EmailRequest onEmailRequireCb) : state_(std::make_shared<State>()) {
  state_->phpServer = std::move(phpServer);
  state_->onEmailRequireCb = std::move(onEmailRequireCb);
}

// A routine still running reports to nobody.
MyWebStore::~MyWebStore() { state_->callback = nullptr; }

void MyWebStore::Initialize(sdk::store::IStoreCallback& callback) { state_->callback = &callback; }

void MyWebStore::RetrieveProducts(const std::vector<ProductDefinition>& products) {
  RunOnRoot(RetrieveRoutine(state_, products));
}

void MyWebStore::Purchase(const ProductDefinition& product, const std::string&) {
  RunOnRoot(PurchaseRoutine(state_, product));
}

namespace {

// Parameters are taken by value: the routine outlives the call that started it, so a reference to
// the caller's product list could dangle after the first wait.
engine::Routine RetrieveRoutine(std::shared_ptr<MyWebStore::State> s, std::vector<ProductDefinition> products) {
  MyWebStore::HttpRequest r(s->phpServer, {{"formta", "json"}});
  co_await r.Request();
  // The store may have been destroyed during the post, so the callback is tested only now. A
  // failed post reports nothing, while an unreadable answer counts as an empty object and gives
  // each product the fixed description.
  if (r.isError || s->callback == nullptr) co_return;
  s->callback->OnProductsRetrieved(MyWebStore::ReadProducts(r.ans ? *r.ans : json::object(), products));
}

// Goes through e-mail, order, payment page and state check; each early exit reports a failure with
// its own reason, provided the store still exists.
engine::Routine PurchaseRoutine(std::shared_ptr<MyWebStore::State> s, ProductDefinition product) {
  const std::string id = product.storeSpecificId;
  engine::Log::Info("buy " + id);
  const auto fail = [&s, &id](PurchaseFailureReason reason) {
    if (s->callback != nullptr) s->callback->OnPurchaseFailed(id, reason);
  };
  // Asks once per frame while the request returns nullopt. The address goes into the shared State,
  // so later purchases of this store skip the loop. With no request function set, the purchase
  // counts as cancelled.
  while (!s->email) {
    const std::optional<std::string> got = s->onEmailRequireCb ? s->onEmailRequireCb() : std::optional<std::string>("cancel");
    if (got == "cancel") {
      fail(PurchaseFailureReason::UserCancelled);
      co_return;
    }
    if (got) s->email = got;
    co_await engine::NextFrame();
  }
  const std::string player = std::to_string(Vexel::GPS ? Vexel::GPS->playerId : 0);
  MyWebStore::HttpRequest order(s->phpServer, {{"buy", id}, {"email", *s->email}, {"id", player}});
  co_await order.Request();
  const auto placed = !order.isError && order.ans ? MyWebStore::ReadOrder(*order.ans, s->phpServer) : std::nullopt;
  if (!placed) {
    const std::string why = order.ans && order.ans->is_object() && order.ans->contains("error") ? TextOf((*order.ans)["error"]) : "";
    engine::Log::Error("Web store: no order for " + id + (why.empty() ? "" : " (" + why + ")"));
    fail(PurchaseFailureReason::PurchasingUnavailable);
    co_return;
  }
  engine::Application::OpenURL(placed->url);
  // The game may still have the focus just after OpenURL, and the wait for focus would then end at
  // once; the pause gives the browser time to come to the front.
  co_await engine::WaitForSeconds(5);
  co_await engine::WaitUntil([] { return engine::Application::isFocused; });
  MyWebStore::HttpRequest state(s->phpServer, {{"order_id", placed->orderId}, {"id", player}});
  co_await state.Request();
  // A failed post, an unreadable answer and a state other than "paid" all end here, so
  // PaymentDeclined can also mean that the check itself did not get through.
  if (state.isError || !state.ans || !MyWebStore::OrderPaid(*state.ans)) {
    engine::Log::Warning("Web store: order " + placed->orderId + " is not paid");
    fail(PurchaseFailureReason::PaymentDeclined);
    co_return;
  }
  if (s->callback != nullptr) s->callback->OnPurchaseSucceeded(id, state.ans->dump(), placed->orderId);
}

}  // namespace

// The store gets copies of the address and the e-mail function, so both must be set on the module
// before this runs; later changes do not reach it.
void WebCustomModule::Configure(sdk::store::PurchasingBinder& binder) {
  binder.RegisterStore("WebFakeStore", std::make_unique<MyWebStore>(phpServer, onEmailRequireCb));
}

}  // namespace vexel
