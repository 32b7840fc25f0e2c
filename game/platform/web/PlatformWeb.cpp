/*
 * Connects the game to the page around it: the page's calls arrive through PageBridge, are
 * dispatched by name and end in the network adapter `po`, the back-end client or the receiver of a
 * purchase. Init has to run first, because it stores the login target that initPlatform passes to
 * the adapter; PageVars then builds the adapter and hands it the launch query. A purchase has two
 * halves that share `_pgo`, `_onPaymentDone` and `_pack`: one opens the payment dialog, the other
 * handles the page's later report. A pack also goes through the back end, and `_orders` keeps one
 * order from being granted twice.
 */
#include "game/platform/web/PlatformWeb.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/http/Http.h"
#include "engine/core/SceneObject.h"
#include "game/app/BlockingScreens.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "engine/input/Input.h"
#include "game/app/VexelScreen.h"
#include "game/data/InventoryScript.h"
#include "game/platform/web/PlatformFB.h"
#include "game/platform/web/PlatformMM.h"
#include "game/platform/web/PlatformOK.h"
#include "game/platform/web/PlatformVK.h"
#include "game/platform/web/SocialApi.h"
#include "sdk/social/PageBridge.h"

namespace vexel {
namespace {

// Limits in bytes: JSON text above 16384 is refused before it is parsed, and a single launch value
// is cut to 2048.
constexpr size_t kMaxVars = 16 * 1024, kMaxVarText = 2048;

// Null gives empty text, a string its content without quotes, and another value its JSON form, so
// the number 42 becomes "42".
std::string TextOf(const nlohmann::json& v) {
  if (v.is_null()) return {};
  std::string out = v.is_string() ? v.get<std::string>() : v.dump();
  if (out.size() > kMaxVarText) out.resize(kMaxVarText);
  return out;
}

}  // namespace

void PlatformWeb::Awake() {
  Vexel::Register<IPlatform>(Vexel::SN, this);
  SocialNetBase::pageCall() = [](const std::string& function, const std::string& argument) {
    sdk::social::PageBridge::CallFunction(function, {argument});
  };
  engine::Ref<PlatformWeb> self(this);
  // The receiver holds a Ref and looks the component up on each call, so a page call that finds it
  // gone is dropped.
  sdk::social::PageBridge::SetReceiver([self](const std::string& method, const std::string& arg) {
    if (PlatformWeb* p = self.get()) p->OnPageCall(method, arg);
  });
}

void PlatformWeb::Start() { engine::DontDestroyOnLoad(gameObject()); }

// Takes back what Awake installed: the receiver, the page hook and the registration.
void PlatformWeb::OnDestroy() {
  sdk::social::PageBridge::SetReceiver(nullptr);
  SocialNetBase::pageCall() = nullptr;
  Vexel::Unregister<IPlatform>(Vexel::SN, this);
}

// The target is stored before the page is asked, since the page may answer inside this very call
// and initPlatform then reads both fields.
void PlatformWeb::Init(engine::SceneObject* go, const std::string& func) {
  goToMessage = go;
  messageFunc = func;
  sdk::social::PageBridge::CallFunction("SendSettingsToPlayer");
}

// Accepts a name or the enum's number, the number either as a JSON integer or as text. Other JSON
// types become empty text, which matches no entry.
std::optional<snType> PlatformWeb::ParseSn(const nlohmann::json& value) {
  static const std::pair<const char*, snType> kNames[] = {
      {"steam", snType::steam}, {"vk", snType::vk},         {"ok", snType::ok},
      {"fb", snType::fb},       {"mm", snType::mm},         {"gpg", snType::gpg},
      {"mobile", snType::mobile}, {"gamecenter_deprecated", snType::gamecenter_deprecated}, {"apple", snType::apple}};
  std::string text = value.is_string() ? value.get<std::string>() : (value.is_number_integer() ? value.dump() : "");
  for (const auto& [name, sn] : kNames)
    if (text == name || text == std::to_string(static_cast<int>(sn))) return sn;
  return std::nullopt;
}

// The closing "&" lets a reader find each value between "key=" and "&", the last one included. No
// variables at all give an empty string without it.
std::string PlatformWeb::LaunchQuery(const nlohmann::json& vars) {
  engine::HttpForm query;  // its encoding escapes every key and value
  for (const auto& [key, value] : vars.items()) query.AddField(key, TextOf(value));
  const std::string out = query.Encode();
  return out.empty() ? out : out + "&";
}

// Works on the text alone and changes no state, so a refusal at any step leaves the running
// configuration as it was.
std::optional<PlatformWeb::LaunchParameters> PlatformWeb::ReadLaunchParameters(const std::string& ans,
                                                                             const WebSettings& settings) {
  const auto vars = ans.size() <= kMaxVars ? engine::ParseJson(ans) : std::nullopt;
  if (!vars || !vars->is_object()) {
    engine::Log::Error("PageVars: the launch parameters are no JSON object; ignored");
    return std::nullopt;
  }
  // The `contains` test must come first: `vars` is const, and the const operator[] of
  // nlohmann::json has undefined behaviour for a missing key.
  const auto sn = vars->contains("sn") ? ParseSn((*vars)["sn"]) : std::nullopt;
  if (!sn) {
    engine::Log::Error("PageVars: no social network in the launch parameters; ignored");
    return std::nullopt;
  }
  LaunchParameters out;
  out.sn = *sn;
  // A missing or null server ends up as empty text, which is not compared with the allowed hosts.
  out.server = vars->contains("server") ? TextOf((*vars)["server"]) : std::string();
  if (!out.server.empty() && !settings.BackendAllowed(out.server)) {
    engine::Log::Error("PageVars: the back end " + out.server + " is not allowed; ignored");
    return std::nullopt;
  }
  // Without this key the struct's default script name stays in place.
  if (vars->contains("mainPhpScript")) out.mainPhpScript = TextOf((*vars)["mainPhpScript"]);
  out.assets = vars->contains("assets") ? TextOf((*vars)["assets"]) : std::string();
  for (size_t at = out.assets.find("$platform"); at != std::string::npos; at = out.assets.find("$platform", at + 3))
    out.assets.replace(at, 9, "wgl");
  // Only a JSON boolean counts; the text "true" leaves the option unset, and PageVars then keeps
  // the client's current value.
  if (vars->contains("debugDownloadWWW") && (*vars)["debugDownloadWWW"].is_boolean())
    out.debugDownloadWWW = (*vars)["debugDownloadWWW"].get<bool>();
  if (vars->contains("ref")) out.ref = TextOf((*vars)["ref"]);
  out.query = LaunchQuery(*vars);
  return out;
}

// True means the parameters were applied, even when no adapter exists for the network. Parsing is
// finished before the first assignment, so false leaves every field untouched.
bool PlatformWeb::PageVars(const std::string& ans) {
  const auto vars = ReadLaunchParameters(ans, settings);
  if (!vars) return false;
  _sn = vars->sn;
  initPlatform();
  // Has to be set before GetWebData below, which starts the adapter on this query.
  launchQuery = vars->query;
  if (ServerScript* ss = Vexel::SS.get()) {
    ss->phpServer = vars->server;
    ss->mainPhpScript = vars->mainPhpScript;
    ss->assetPaths = {vars->assets};
    if (vars->debugDownloadWWW) ss->debugDownloadWWW = *vars->debugDownloadWWW;
    // Comes after the assignments above so that the client is configured from the new values.
    ss->Configure();
  }
  if (vars->ref) _refSite = *vars->ref;
  if (!po) {
    // A login that would never complete: the player sees the error screen instead.
    engine::Log::Error("PageVars: no adapter for the social network " + std::to_string(static_cast<int>(_sn)));
    if (BlockingScreens* screens = BlockingScreens::current())
      screens->ServerError("unsupported social network", "");
    return true;
  }
  po->GetWebData(launchQuery);
  return true;
}

// Builds the adapter for `_sn`, then gives it a callback made from the target that Init stored. A
// network without a case here creates nothing.
void PlatformWeb::initPlatform() {
  std::unique_ptr<SocialNetBase> adapter;
  switch (_sn) {
    case snType::vk: adapter = std::make_unique<PlatformVK>(this); break;
    case snType::ok: adapter = std::make_unique<PlatformOK>(this); break;
    case snType::fb: adapter = std::make_unique<PlatformFB>(this); break;
    case snType::mm: adapter = std::make_unique<PlatformMM>(this); break;
    default: break;
  }
  if (adapter) {
    // The old adapter's friends and screenshot routines run on this component.
    StopAllRoutines();
    // Destroys the previous adapter, which is why its routines are stopped first: they would
    // otherwise resume on a deleted object.
    po = std::move(adapter);
  }
  if (po) po->Init(SocialNetBase::messageFlagToDelegate(goToMessage.get(), messageFunc));
}

// The locale and the player's id are passed on before the message goes out, so its receiver can
// already read them.
void PlatformWeb::InitDone() {
  initialized = true;
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->SetLocale(_locale);
  if (po) _playerUID = po->playerUID;
  if (engine::SceneObject* go = goToMessage.get())
    go->SendMessage(messageFunc, engine::SendMessageOptions::DontRequireReceiver);
}

// The method name comes from the page, so the log line for an unknown one is cut to 64 characters.
void PlatformWeb::OnPageCall(const std::string& method, const std::string& arg) {
  if (method == "PageVars") return (void)PageVars(arg);
  if (method == "OnUserInfo") return OnUserInfo(arg);
  if (method == "OnOrderSuccess") return OnOrderSuccess();
  if (method == "OnOrderSuccess2") return OnOrderSuccess2(arg);
  if (method == "APICallback") return APICallback(arg);
  if (method == "OnMissionDone") return OnMissionDone(arg);
  engine::Log::Warning("PlatformWeb: the page called the unknown method \"" + method.substr(0, 64) + "\"");
}

// The whole text must be the number: "3x" stops before the end, "" has no digits and "99999999999"
// overflows an int, so all three give nullopt.
std::optional<int> PlatformWeb::MissionNumber(const std::string& data) {
  int n = 0;
  const auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), n);
  if (ec != std::errc() || end != data.data() + data.size() || n < 1 || n > 32) return std::nullopt;
  return n;
}

// The page counts from 1, the array and the back end from 0: "3" sets `_missions[2]` and sends
// mission "2", while the dialog message still carries 3.
void PlatformWeb::OnMissionDone(const std::string& data) {
  const auto n = MissionNumber(data);
  if (!n) {
    engine::Log::Error("OnMissionDone: no mission \"" + data.substr(0, 16) + "\"; ignored");
    return;
  }
  _missions[static_cast<size_t>(*n - 1)] = true;
  if (ServerScript* ss = Vexel::SS.get())
    ss->Request(901, {{"id", std::to_string(ss->serverId())}, {"mission", std::to_string(*n - 1)}},
                ServerCallback([](const std::string&) {}), false);
  // An open social quest dialog marks the task at once.
  Vexel::SendMonoMessage("OnViralMissionDone", {engine::Value(*n)});
}

void PlatformWeb::InviteFrends() { sdk::social::PageBridge::CallFunction("InviteFrends"); }

namespace {

// The page's JSON object as text for the adapter, or nullopt (logged).
std::optional<std::string> PageObject(const std::string& data, const char* method) {
  const auto j = data.size() <= kMaxVars ? engine::ParseJson(data) : std::nullopt;
  if (j && j->is_object()) return j->dump();
  engine::Log::Error(std::string(method) + ": no JSON object; ignored");
  return std::nullopt;
}

}  // namespace

void PlatformWeb::OnUserInfo(const std::string& data) {
  const auto text = PageObject(data, "OnUserInfo");
  if (text && po) po->OnUserInfo(*text);
}

void PlatformWeb::APICallback(const std::string& data) {
  const auto text = PageObject(data, "APICallback");
  if (text && po) po->APICallback(*text);
}

// A pack purchase is recognised by its receiver, the inventory's object with "PackAnswer". It is
// refused here because this call carries no order id for the back end to check; other purchases
// are simply passed to their receiver.
void PlatformWeb::OnOrderSuccess() {
  engine::SceneObject* go = _pgo.get();
  if (go == nullptr) return;
  InventoryScript* is = Vexel::IS.get();
  if (is != nullptr && go == &is->gameObject() && _onPaymentDone == "PackAnswer") {
    engine::Log::Error("OnOrderSuccess: the page named no order of the pack bought; nothing is granted");
    return;
  }
  go->SendMessage(_onPaymentDone, engine::SendMessageOptions::DontRequireReceiver);
}

// Packs go to the back end with their order id. Currency and VIP purchases fall through to
// OnOrderSuccess, which ignores the id. On Facebook this call does nothing.
void PlatformWeb::OnOrderSuccess2(const std::string& paymentId) {
  if (_sn == snType::fb) return;
  engine::SceneObject* go = _pgo.get();
  InventoryScript* is = Vexel::IS.get();
  if (go != nullptr && is != nullptr && go == &is->gameObject() && _onPaymentDone == "PackAnswer") {
    if (_pack)
      ReportPackOrder(*_pack, paymentId);
    else
      engine::Log::Error("OnOrderSuccess2: no pack was bought; nothing is granted");
    return;
  }
  OnOrderSuccess();
}

namespace {

// Longest order id accepted, in bytes.
constexpr size_t kMaxOrderId = 1024;
// Bounds the set of remembered orders; once it is full, further pack orders are refused.
constexpr size_t kMaxOrders = 256;

}  // namespace

// The pack is granted in the answer handler, never here. Pack 7, for example, is reported as item
// "7.pack".
void PlatformWeb::ReportPackOrder(const PackInfo& pack, const std::string& order) {
  const std::string product = std::to_string(pack.id) + ".pack";
  if (order.empty() || order.size() > kMaxOrderId) {
    engine::Log::Error("OnOrderSuccess2: no order id for " + product + "; nothing is granted");
    return;
  }
  if (_orders.count(order) != 0) {
    engine::Log::Error("OnOrderSuccess2: the order of " + product + " was reported again; it is granted once");
    return;
  }
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr || _orders.size() >= kMaxOrders) {
    engine::Log::Error("OnOrderSuccess2: the order of " + product + " cannot be reported; nothing is granted");
    return;
  }
  // Remembered before the request is sent, so a second report arriving while the answer is pending
  // is already refused. An answer other than "1" leaves the id in the set; only a missing answer
  // removes it.
  _orders.insert(order);
  engine::Ref<PlatformWeb> self(this);
  // The handlers run later, so they own copies of the pack and texts, and reach this component
  // through a Ref.
  ss->RequestAuto(
      903, {{"object", order}, {"rp", "WebGLPlayer"}, {"item", product}},
      ServerCallback([pack, product](const std::string& answer) {
        engine::Log::Info("Purchase answer: " + answer.substr(0, 64));
        // Only an order the back end recorded has a pack answer to take.
        if (answer != "1") {
          engine::Log::Error("The back end did not credit the order of " + product + "; nothing is granted");
          return;
        }
        if (InventoryScript* catalogue = Vexel::IS.get())
          catalogue->PackAnswer(pack);
        else
          engine::Log::Error("The order of " + product + " was credited, but no catalogue takes it");
      }),
      true,
      [self, order, product](const std::string&) {
        engine::Log::Warning("The order of " + product + " got no answer from the back end");
        // Lost on the way: the page may report it again.
        if (PlatformWeb* p = self.get()) p->_orders.erase(order);
      },
      30);
}

// A row holds the price at index 0 and the gold at index 3: {2.5, 220, 20, 240} asks for 2.5 and
// announces 240.
void PlatformWeb::ShowPayment(int k, engine::SceneObject* go, const std::string& method) {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (!po || gps == nullptr || k < 0 || static_cast<size_t>(k) >= gps->exchangeSpec.size()) {
    engine::Log::Error("ShowPayment: no currency pack " + std::to_string(k));
    return;
  }
  _pgo = go;
  _onPaymentDone = method;
  // Forgets an earlier pack, so that a report for this purchase cannot be taken for it.
  _pack.reset();
  const auto& row = gps->exchangeSpec[static_cast<size_t>(k)];
  po->ShowPayment(row[0], static_cast<int>(row[3]), go, method);
}

// The receiver is the inventory itself, and this pairing with "PackAnswer" is what the order
// handlers test for. The pack is copied because the report comes after this call.
void PlatformWeb::BuyPack(const PackInfo& info) {
  _pgo = Vexel::IS ? engine::Ref<engine::SceneObject>(&Vexel::IS->gameObject()) : nullptr;
  _onPaymentDone = "PackAnswer";
  _pack = info;
  if (po) po->BuyPack(info);
}

// Only the VK adapter has a VIP order; with another one, just the receiver is recorded.
void PlatformWeb::BuyVIP(int index, engine::SceneObject* go, const std::string& method) {
  _pgo = go;
  _onPaymentDone = method;
  _pack.reset();
  if (auto* vk = dynamic_cast<PlatformVK*>(po.get())) vk->BuyVIP(index);
}

std::optional<std::string> PlatformWeb::MoneyNameForPack(const PackInfo& info) const {
  if (!po) return std::nullopt;
  return po->moneyNameForPack(info);
}

// Returns the adapter's list at once, without waiting for the page to answer the status request.
std::vector<SnMissionDesc> PlatformWeb::getMissions() {
  sdk::social::PageBridge::CallFunction("GetMissionStatus");
  return po ? po->getMissions() : std::vector<SnMissionDesc>{};
}

void PlatformWeb::openURL(const std::string& url) { sdk::social::PageBridge::CallFunction("OpenUrl", {url}); }

// Task 2 is the wall post and reports false; other tasks open the store page and count as done.
bool PlatformWeb::ViralTaskAction(int task) {
  if (task == 2) {
    engine::Log::Warning("PlatformWeb: no adapter posts a viral task on the wall");
    return false;
  }
  openURL(settings.viralStoreUrl);
  return true;
}

namespace {

void LeaveFullScreenAndFreeCursor() {
  engine::Screen::set_fullScreen(false);
  VexelScreen::set_lockCursor(false);
}

}  // namespace

void PlatformWeb::PostItemOnWall(int item) {
  LeaveFullScreenAndFreeCursor();
  if (po) po->PostItemOnWall(item);
}

void PlatformWeb::PostMissionOnWall(int mission) {
  LeaveFullScreenAndFreeCursor();
  if (po) po->PostMissionOnWall(mission);
}

void PlatformWeb::PostBonusOnWall() {
  LeaveFullScreenAndFreeCursor();
  if (po) po->PostBonusOnWall();
}

std::string PlatformWeb::GetLocale(const std::string& key) const { return Localize::T(key); }

// A missing table or an index outside it gives a price of 0, shown as "0".
std::string PlatformWeb::MoneyValueStr(int index) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  float v = 0;
  if (gps != nullptr && index >= 0 && static_cast<size_t>(index) < gps->exchangeSpec.size())
    v = gps->exchangeSpec[static_cast<size_t>(index)][0] * moneyValue();
  // A price of 4.99 is not whole, so it takes "0.#", rounds to 5.0 and loses the zero: "5". 2.5
  // stays "2.5".
  return engine::FormatNumber(v, std::floor(v) == v ? "0" : "0.#");
}

}  // namespace vexel
