/*
 * Carries the game's requests to the back end and looks after the session around them. The request
 * methods build a PendingRequest and hand it to Place, which starts it at once or queues it for
 * ExecuteSheduled. _Request signs and posts it, then passes the result to Deliver or GiveUp. A
 * failure can lead through PingDomains, which moves phpServer to a domain that answers, or
 * HandleServerErrorCode, which waits and sends again. Init has to derive phpSecret before a
 * request is signed. The rest is a server clock, a keep-alive loop and the start-up and login
 * requests.
 */
#include "game/backend/ServerScript.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/http/Http.h"
#include "engine/input/Input.h"
#include "game/app/AuxFunc.h"
#include "game/app/BlockingScreens.h"
#include "game/app/Localize.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendSettings.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/StartupUi.h"

namespace vexel {

// Overwritten by each post, whichever request makes it, so with several requests running it holds
// just the newest one.
std::shared_ptr<engine::HttpRequest> ServerScript::currentWWW;

// One request as its routines carry it: through resends, probes and back-off.
struct ServerScript::PendingRequest {
  int code = 0;
  RequestParams params;
  AnswerCallback cb;
  ServerCallback cbFailed;
  int timeout = 30;
  int backoffs = 0;
  bool finished = false;
  // Tells a CoRequest waiter that no answer will come for it.
  std::function<void(const std::string&)> onDropped;
  std::shared_ptr<engine::HttpRequest> www;  // the post in flight, or the last one

  // Ends a request that gets no usable answer. The flag is set before the call and the first
  // ending wins, so a later Drop, such as the one in the destructor, does nothing.
  void Drop(const std::string& why) {
    if (finished) return;
    finished = true;
    if (onDropped) onDropped(why);
  }
  ~PendingRequest() {
    if (www && !www->isDone()) www->Abort();  // a stopped routine leaves no transfer behind
    Drop("request cancelled");
  }
};

namespace {

struct UrlParts {
  std::string scheme, authority, path;
};

// "scheme://authority/path"; the path keeps its leading "/" and loses any query.
UrlParts SplitUrl(std::string_view url) {
  UrlParts parts;
  auto sep = url.find("://");
  // Text without "://" gives three empty parts, which callers see as an empty path or authority.
  if (sep == std::string_view::npos) return parts;
  parts.scheme = std::string(url.substr(0, sep));
  std::string_view rest = url.substr(sep + 3);
  auto slash = rest.find_first_of("/?#");
  parts.authority = std::string(rest.substr(0, slash));
  if (slash != std::string_view::npos && rest[slash] == '/') {
    std::string_view path = rest.substr(slash);
    parts.path = std::string(path.substr(0, path.find_first_of("?#")));
  }
  return parts;
}

// The authority without any user name or password.
std::string HostOf(std::string_view url) {
  std::string authority = SplitUrl(url).authority;
  // The last "@" ends the user part, so a password that contains one is removed whole. A port
  // stays in the result, and PingDomains compares that result with the entries of domains.
  auto at = authority.rfind('@');
  return at == std::string::npos ? authority : authority.substr(at + 1);
}

// ShowLinkError filters by this list, so a new field that carries a credential has to be added
// here to stay off the screen and out of the log.
bool IsCredentialField(std::string_view key) {
  return key == "token" || key == "secret" || key == "session_key" || key == "sig";
}

// Runs a caller's handler and logs what it throws. Without this an exception would unwind into the
// request routine, and for a queued request into the loop that serves the whole queue.
template <class F>
void Guarded(int code, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    engine::Log::Error("Request " + std::to_string(code) + ": the answer handler failed: " + e.what());
  } catch (...) {
    engine::Log::Error("Request " + std::to_string(code) + ": the answer handler failed");
  }
}

}  // namespace

ENGINE_MESSAGES_TABLE(ServerScript, CMD_clearcache, CMD_clearuser)

ServerScript::ServerScript() = default;
ServerScript::~ServerScript() = default;

void ServerScript::Awake() {
  Vexel::Register(Vexel::SS, this);
}

void ServerScript::Start() {
  Init();
  // Only an object without a parent is kept across scene loads here; a child shares the fate of
  // its parent.
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
  StartRoutine(ExecuteSheduled());
}

void ServerScript::OnDestroy() { Vexel::Unregister(Vexel::SS, this); }

void ServerScript::OnApplicationFocus(bool focused) {
  if (focused) ImHere();
}

// Derives the signing secret once; later calls return at the first line. A seed already set on the
// component wins over the one in the settings, and the development seed comes last. The start-up
// and login requests call this themselves, so they can be placed before Start has run.
void ServerScript::Init() {
  if (initialized) return;
  if (signingSeed.empty()) signingSeed = BackendSettings::Read(kSettingsRecord).signingSeed;
  if (signingSeed.empty()) signingSeed = kDevelopmentSeed;
  if (releaseBuild && signingSeed == kDevelopmentSeed)
    engine::Log::Warning("ServerScript: this release build signs with the development seed; set \"signingSeed\" in " +
                         std::string(kSettingsRecord));
  phpSecret = AuxFunc::GetMD5(signingSeed);
  initialized = true;
  Vexel::Register(Vexel::SS, this);
}

// Plain concatenation: no slash is added between the two, so the strings themselves have to supply
// it.
std::string ServerScript::RequestAddress() const { return phpServer + mainPhpScript; }

// ---------------------------------------------------------------------------
// Placing requests

ServerScript::Pending ServerScript::Make(int q, RequestParams params, AnswerCallback cb, ServerCallback cbFailed,
                                         int timeout) {
  auto r = std::make_shared<PendingRequest>();
  r->code = q;
  r->params = std::move(params);
  r->cb = std::move(cb);
  r->cbFailed = std::move(cbFailed);
  r->timeout = timeout;
  return r;
}

// Priority -1 starts the request now, beside the queue and without the busy indicator. Priority 1
// puts it at the head of the queue, and any other value at the end. A request already taken from
// the queue is not interrupted by one placed in front.
void ServerScript::Place(Pending request, int prio) {
  if (prio == -1)
    StartRoutine(_Request(std::move(request)));
  else if (prio == 1)
    _sheduled.push_front(_Request(std::move(request)));
  else
    _sheduled.push_back(_Request(std::move(request)));
}

void ServerScript::Request(int q, RequestParams paramData, JSONServerCallback cb) {
  RequestAuto(q, std::move(paramData), AnswerCallback(std::move(cb)), 0, nullptr, 30);
}

void ServerScript::Request(int q, RequestParams paramData, ServerCallback cb, bool isAsync) {
  RequestAuto(q, std::move(paramData), AnswerCallback(std::move(cb)), isAsync ? -1 : 0, nullptr, 30);
}

void ServerScript::RequestAuto(int q, RequestParams paramData, AnswerCallback cb, bool isAsync,
                               ServerCallback cbFailed, int timeout) {
  RequestAuto(q, std::move(paramData), std::move(cb), isAsync ? -1 : 0, std::move(cbFailed), timeout);
}

void ServerScript::RequestAuto(int q, RequestParams paramData, AnswerCallback cb, int prio, ServerCallback cbFailed,
                               int timeout) {
  Place(Make(q, std::move(paramData), std::move(cb), std::move(cbFailed), timeout), prio);
}

void ServerScript::RequestObject(int q, std::string param, ServerCallback cb, bool isAsync) {
  RequestParams map;
  map["object"] = std::move(param);
  Request(q, std::move(map), std::move(cb), isAsync);
}

// Gives the caller an object to wait on instead of a callback. The answer text is stored in ans,
// and text that starts with "{" or "[" is also parsed into jdata. The request bypasses the queue
// and has no failure callback, so link errors take the screen or back-off path in GiveUp.
std::shared_ptr<ServerScript::CoRequestPrecess> ServerScript::CoRequest(int v, RequestParams p, int timeout) {
  auto process = std::make_shared<CoRequestPrecess>();
  ServerCallback store = [process, v](const std::string& text) {
    if (!text.empty() && (text[0] == '{' || text[0] == '[')) {
      std::string why;
      std::optional<nlohmann::json> parsed = engine::ParseJson(text, &why);
      if (!parsed) {
        // A cut or broken answer fails the waiter instead of reaching it half read.
        engine::Log::Error("Request " + std::to_string(v) + ": the answer is no JSON (" + why + ")");
        process->failed = true;
        process->error = "malformed answer";
        return;
      }
      process->jdata = std::make_shared<const nlohmann::json>(std::move(*parsed));
    }
    process->ans = text;
  };
  auto r = Make(v, std::move(p), AnswerCallback(std::move(store)), nullptr, timeout);
  // Reached for bans, error answers and cancelled requests, where the store callback is not run. A
  // result that is already there is kept.
  r->onDropped = [process](const std::string& why) {
    if (process->done()) return;
    process->failed = true;
    process->error = why;
  };
  Place(std::move(r), -1);
  return process;
}

// Builds readable text for error details, not the posted body. Entries come in the map's byte
// order and each ends with "&", so b=1079 and conf0=1 give "b=1079&conf0=1&".
std::string ServerScript::FormDebugUrl(const RequestParams& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!value) continue;
    out += key + "=" + engine::Http::EscapeURL(*value) + "&";
  }
  return out;
}

void ServerScript::OnGUI() {
  int frame = BusyIndicatorFrame();
  if (frame < 0) return;
  engine::imgui::GUI::set_depth(-10);
  engine::imgui::GUI::DrawTexture(engine::Rect(static_cast<float>(engine::Screen::width()) - 64, 0, 64, 64),
                                  waitingTex[static_cast<size_t>(frame)].get());
}

// Gives the index of the waiting texture, or -1 when nothing is to be drawn. It advances ten
// frames a second and wraps: at 1.25 s, 12.5 is floored to 12, which with 8 textures is index 4.
int ServerScript::BusyIndicatorFrame() const {
  if (!waitingForAnswer || waitingTex.empty()) return -1;
  auto frame = static_cast<long long>(std::floor(engine::Time::time() * 10.0f));
  return static_cast<int>(frame % static_cast<long long>(waitingTex.size()));
}

// ---------------------------------------------------------------------------
// The request routine and the queue

engine::Routine ServerScript::_Request(Pending r) {
  RequestParams& map = r->params;
  // These entries go into the request's own parameters, so a later back-off resend and the link
  // error text see them too.
  map["requestCode"] = std::to_string(r->code);
  // An absent token also differs from "": the entry is then absent and not sent.
  if (!(secret_token && secret_token->empty())) map["token"] = secret_token;
  // An id supplied by the caller is kept, and player 0, the state without a player, sends none.
  if (!map.count("id") && playerId() != 0) map["id"] = std::to_string(playerId());
  // The form is signed once and reused by every pass of the loop below, while the address is read
  // again for each post. That is how a resend reaches the domain PingDomains has just chosen.
  SignedForm signedForm = SignRequest(map, phpSecret);
  engine::HttpForm form;
  for (auto& [key, value] : signedForm.fields) form.AddField(key, value);

  int resend = 0;
  std::string domainBad;
  for (;;) {
    r->www = engine::Http::Instance().Post(RequestAddress(), form, r->timeout);
    currentWWW = r->www;
    // GCC 12 destroys a temporary of a co_await operand twice, so wait conditions
    // capture plain pointers only (the frame keeps the objects alive).
    co_await engine::WaitUntil([p = r.get()] { return p->www->isDone(); });

    if (r->www->error().empty()) {
      _canPingDomains = false;
      Deliver(*r, *r->www);
      co_return;
    }
    // Any failure gets here while domain probing is allowed, HTTP errors included, but only a
    // failed connection marks the current host as bad. PingDomains clears the flag before it first
    // waits, so the next failure moves on to the checks below and the loop cannot probe forever.
    // This resend is not counted in resend.
    if (_canPingDomains) {
      domainBad = r->www->connectionFailed() ? HostOf(r->www->url()) : std::string();
      co_await PingDomains(domainBad);
      continue;
    }
    // Only network failures are repeated; a server that replied with an HTTP status is not asked
    // again here. With maxRetransmitCount at 2, a request is posted up to three times.
    if (!r->www->isHttpError() && resend < maxRetransmitCount) {
      engine::Log::Error("Retransmit - isNetworkError " + r->www->error());
      ++resend;
      continue;
    }
    GiveUp(r, *r->www);
    co_return;
  }
}

// Sorts a completed transfer into ban, server error or real answer. For the first two the request
// is dropped: its answer and failure callbacks stay silent, and only onDropped hears of it.
void ServerScript::Deliver(PendingRequest& r, const engine::HttpRequest& www) {
  const std::vector<uint8_t>& body = www.data();
  // Control words are looked for in short bodies alone, so a longer answer that happens to begin
  // with "error" still reaches its handler.
  if (body.size() <= 127) {
    std::string text = www.text();
    if (text == "ban") {
      if (auto* screens = BlockingScreens::current())
        screens->Banned(BanReason::Server);
      else
        engine::Log::Error("Ban: no blocking screens to show it");
      r.Drop("ban");
      return;
    }
    if (text.starts_with("error")) {
      auto first = text.find(':');
      std::string code;
      // Takes the text between the first and second colon: "error:maintenance:x" gives
      // "maintenance". With no second colon the length is huge and substr stops at the end, so
      // "error:v" gives "v".
      if (first != std::string::npos) code = text.substr(first + 1, text.find(':', first + 1) - first - 1);
      auto* screens = BlockingScreens::current();
      if (!screens)
        engine::Log::Error("Server answer \"" + text + "\": no blocking screens to show it");
      else if (code == "v")
        screens->UpdateApp();
      else if (code == "maintenance")
        screens->ServerMaintenance();
      else
        screens->ServerError(Localize::T("server_error"), engine::Http::SafeUrl(www.url()) + ":" + text);
      r.Drop(text);
      return;
    }
  }

  if (const auto* json = std::get_if<JSONServerCallback>(&r.cb); json && *json) {
    std::string why;
    std::optional<nlohmann::json> parsed = engine::ParseJson(www.text(), &why);
    if (!parsed) {
      FailAnswer(r, "the answer is no JSON (" + why + ")");
      return;
    }
    // Set before the handler runs, so the request counts as answered even if the handler throws,
    // and its destructor reports no cancellation.
    r.finished = true;
    Guarded(r.code, [&] { (*json)(*parsed); });
    return;
  }
  r.finished = true;
  if (const auto* text = std::get_if<ServerCallback>(&r.cb); text && *text)
    Guarded(r.code, [&] { (*text)(www.text()); });
  else if (const auto* bytes = std::get_if<ServerCallbackBytes>(&r.cb); bytes && *bytes)
    Guarded(r.code, [&] { (*bytes)(body); });
}

// Ends a request whose answer could not be parsed. The failure callback is preferred; without one,
// a CoRequest-style waiter is told through Drop.
void ServerScript::FailAnswer(PendingRequest& r, const std::string& why) {
  // The answer itself stays out of the log: it may carry the token.
  engine::Log::Error("Request " + std::to_string(r.code) + ": " + why);
  if (r.cbFailed) {
    r.finished = true;
    Guarded(r.code, [&] { r.cbFailed("malformed answer"); });
    return;
  }
  r.Drop("malformed answer");
}

// Takes over when _Request stops trying. A failure callback gets the error and no screen is shown.
// Without one, statuses 501 to 599 go to the back-off, and the rest, 500 and plain network errors
// among them, show the link error.
void ServerScript::GiveUp(const Pending& r, const engine::HttpRequest& www) {
  if (r->cbFailed) {
    r->finished = true;
    Guarded(r->code, [&] { r->cbFailed(www.error()); });
    return;
  }
  long status = www.responseCode();
  if (status >= 501 && status <= 599) {
    // The new routine shares ownership of the request, which therefore outlives the _Request that
    // is about to end. For a queued request this also means the queue moves on during the
    // back-off.
    StartRoutine(HandleServerErrorCode(r));
    return;
  }
  ShowLinkError(*r, www.error(), www.url());
}

void ServerScript::ShowLinkError(const PendingRequest& r, const std::string& error, const std::string& address) {
  // The token and the other credentials stay out of the screen and the log.
  RequestParams shown;
  // So do a purchase report's store receipt.
  for (const auto& [key, value] : r.params)
    if (!IsCredentialField(key) && !(r.code == 903 && key == "object")) shown[key] = value;
  std::string detail = engine::Http::SafeUrl(address) + "?" + FormDebugUrl(shown);
  if (auto* screens = BlockingScreens::current())
    screens->LinkError(error, detail);
  else
    engine::Log::Error("Link Error: " + error + " " + detail);
}

// Runs the queue one request at a time, each with its probes and retransmits, before it takes the
// next. An empty queue is polled every 0.1 s. waitingForAnswer is what BusyIndicatorFrame reads.
engine::Routine ServerScript::ExecuteSheduled() {
  engine::Routine next;
  for (;;) {
    if (_sheduled.empty()) {
      co_await engine::WaitForSeconds(0.1);
      continue;
    }
    next = std::move(_sheduled.front());
    _sheduled.pop_front();
    waitingForAnswer = true;
    co_await std::move(next);
    waitingForAnswer = false;
  }
}

// ---------------------------------------------------------------------------
// Fallback domains and back-off

void ServerScript::AllowPingDomains() {
  // Arms a single round of probing for the next failure and forgets the hosts marked bad before.
  _canPingDomains = true;
  _badDomains.clear();
  badDomainsMade_ = false;
}

engine::Routine ServerScript::PingDomains(std::string domainBad) {
  engine::Log::Info("Ping Domains. Bad domain " + domainBad);
  UrlParts base = SplitUrl(phpServer);
  if (base.path.empty()) engine::Log::Error("AddUrl is empty");
  if (!badDomainsMade_) {
    // One slot per configured domain. Each bad host takes the first empty slot, and when all are
    // taken a further one is not recorded.
    _badDomains.assign(domains.size(), std::string());
    badDomainsMade_ = true;
  }
  if (!domainBad.empty()) {
    engine::Log::Info("Bad current domain " + domainBad);
    for (auto& slot : _badDomains)
      if (slot.empty()) {
        slot = domainBad;
        break;
      }
  }
  // Cleared before the first wait, so another request that fails during the probing does not start
  // a second round.
  _canPingDomains = false;

  struct Probe {
    std::string domain, address;
    std::shared_ptr<engine::HttpRequest> www;
  };
  // All candidates are asked at the same time, and the first found to answer with a 2xx status
  // wins. The path of the current server is kept, and only the domain changes.
  std::vector<Probe> probes;
  for (const auto& domain : domains) {
    if (std::find(_badDomains.begin(), _badDomains.end(), domain) != _badDomains.end()) continue;
    std::string address = base.scheme + "://" + domain + base.path;
    probes.push_back({domain, address, engine::Http::Instance().Head(address + mainPhpScript, 10)});
  }

  std::string answered;
  while (answered.empty() && !probes.empty()) {
    // Walking backwards keeps the indexes still to be visited valid after an erase. If several
    // probes finish in the same frame, the one listed last is taken.
    for (size_t i = probes.size(); i-- > 0;) {
      const Probe& p = probes[i];
      if (!p.www->isDone()) continue;
      long status = p.www->responseCode();
      if (p.www->error().empty() && status >= 200 && status <= 299) {
        engine::Log::Info("address available: " + p.address);
        phpServer = p.address;
        answered = p.domain;
        break;
      }
      // Logged before the erase, because p refers to the element that is about to go.
      engine::Log::Info("address not available: " + p.address);
      probes.erase(probes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (answered.empty() && !probes.empty()) co_await engine::NextFrame();
  }
  for (auto& p : probes) p.www->Abort();
  // With no domain found phpServer stays as it was, and the waiting _Request posts to the old
  // address again.
  if (answered.empty()) co_return;
  for (auto& path : assetPaths) {
    UrlParts parts = SplitUrl(path);
    path = parts.scheme + "://" + answered + parts.path;
  }
}

// Decides what happens to a request refused by an overloaded server. The back-off settings are
// fetched, checked, and either drop the request or hold it for the delay and send it again.
engine::Routine ServerScript::HandleServerErrorCode(Pending r) {
  const std::string code = std::to_string(r->code);
  std::shared_ptr<engine::HttpRequest> www;
  // The settings are kept after the first success and shared by later requests. A download that
  // fails stores the defaults below for good, while an unreadable file is not stored, so the next
  // request fetches it again.
  if (!_ddosConfig) {
    www = engine::Http::Instance().Get(phpServer + ddosJson, 30);
    co_await engine::WaitUntil([w = www.get()] { return w->isDone(); });
    if (!www->error().empty()) {
      _ddosConfig = std::make_shared<const nlohmann::json>(
          nlohmann::json{{"active", "true"}, {"delay", "5"}, {"skip", "32"}});
      engine::Log::Info("No ddos.json on server");
    } else {
      std::string why = "not an object";
      std::optional<nlohmann::json> parsed = engine::ParseJson(www->text(), &why);
      if (!parsed || !parsed->is_object()) {
        engine::Log::Error("Back-off: " + ddosJson + " is no JSON object (" + why + "); request " + code +
                           " dropped");
        r->Drop("dropped: bad back-off file");
        co_return;
      }
      _ddosConfig = std::make_shared<const nlohmann::json>(std::move(*parsed));
    }
  }
  const nlohmann::json& config = *_ddosConfig;
  // Checked first because reading a missing key through a const json object is undefined in
  // nlohmann::json.
  if (!config.contains("active") || !config.contains("delay")) {
    engine::Log::Error("Back-off: " + ddosJson + " lacks \"active\" or \"delay\"; request " + code + " dropped");
    r->Drop("dropped: bad back-off file");
    co_return;
  }
  const float asked = data::TryConvert::ToFloat(config["delay"]);
  const float delay = std::clamp(asked, kMinBackoffDelay, kMaxBackoffDelay);
  if (delay != asked)
    engine::Log::Warning("Back-off: the delay of " + engine::FormatNumber(asked, "G") + " s is clamped to " +
                         engine::FormatNumber(delay, "G") + " s");
  // Only the text "true" turns it on; a JSON true reads "True".
  DDOSMode = config["active"].is_string() && config["active"].get_ref<const std::string&>() == "true";
  if (!DDOSMode) {
    engine::Log::Warning("Back-off is off; request " + code + " dropped");
    r->Drop("dropped: server overloaded");
    co_return;
  }
  // The count lives in the request and survives the new routine, so a server that stays overloaded
  // ends in a link error after maxBackoffResends waits.
  if (r->backoffs >= maxBackoffResends) {
    ShowLinkError(*r, "server overloaded", RequestAddress());
    r->Drop("server overloaded");
    co_return;
  }
  ++r->backoffs;
  co_await engine::WaitForSeconds(delay);
  r->cbFailed = nullptr;
  r->timeout = 30;
  // A fresh _Request signs again, picks up the current token and starts its own retransmit count.
  // An id entered on the first try stays.
  StartRoutine(_Request(r));
}

// ---------------------------------------------------------------------------
// Server clock

void ServerScript::SetServerTime(double unixTime, float realtimeSinceStartup) {
  // The two values belong together: UnixTime adds the real time passed since the second to the
  // first.
  _lastServerUnixTime = unixTime;
  _lastServerUpate = realtimeSinceStartup;
}

// Adds the elapsed real time and drops the fraction: a server time of 1000.5 set 2.75 s ago gives
// 1003.
int ServerScript::UnixTime() const {
  float elapsed = engine::Time::realtimeSinceStartup() - _lastServerUpate;
  double now = std::trunc(_lastServerUnixTime + static_cast<double>(elapsed));
  // Values outside int are clamped, since casting them would be undefined. The negated test also
  // catches NaN, which fails every comparison.
  if (!(now >= -2147483648.0)) return std::numeric_limits<int>::min();
  if (now > 2147483647.0) return std::numeric_limits<int>::max();
  return static_cast<int>(now);
}

std::chrono::sys_seconds ServerScript::getUTC() const { return std::chrono::sys_seconds(std::chrono::seconds(UnixTime())); }

std::chrono::sys_seconds ServerScript::localServerTime() const {
  return getUTC() + std::chrono::seconds(offsetServetTime);
}

// Reads a date text in the server's offset and gives the same moment on the device's local clock.
// With offsetServetTime at 10800, "2024-05-06 12:00:00" is 09:00 UTC before the local zone is
// applied. Text that does not fit gives nullopt.
std::optional<std::chrono::local_seconds> ServerScript::ParseServerTimezone(std::string_view dateStr) const {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  std::string text(dateStr);
  char tail = 0;
  // The extra %c catches a character after the seconds, which makes the count 7 and rejects the
  // text. A bare date counts 3 and means midnight; a time without seconds counts 5 and is
  // rejected.
  int n = std::sscanf(text.c_str(), "%d-%u-%u %u:%u:%u%c", &y, &mo, &d, &h, &mi, &s, &tail);
  if (n != 6 && n != 3) return std::nullopt;
  if (n == 3) h = mi = s = 0;
  // Four-digit years, as every date text of the game has; the seconds then stay
  // far inside every clock's range.
  if (y < 1 || y > 9999) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(mo), std::chrono::day(d)};
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  auto utc = std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s) -
             std::chrono::seconds(offsetServetTime);
  // Seconds as they are: the system clock's nanoseconds reach only the years 1678-2262.
  std::time_t t = static_cast<std::time_t>(utc.time_since_epoch().count());
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::nullopt;
  std::chrono::year_month_day ld{std::chrono::year(local.tm_year + 1900), std::chrono::month(local.tm_mon + 1),
                                 std::chrono::day(local.tm_mday)};
  return std::chrono::local_days(ld) + std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
         std::chrono::seconds(local.tm_sec);
}

// ---------------------------------------------------------------------------
// Keep-alive

void ServerScript::Configure() {
  engine::Log::Info("PHP: " + engine::Http::SafeUrl(phpServer));
  if (imHereScheduled_) return;
  // Remembers whether the loop really started, so repeated calls do not add loops and a failed
  // start can be tried again.
  imHereScheduled_ = static_cast<bool>(StartRoutine(ImHereSchedule()));
}

engine::Routine ServerScript::ImHereSchedule() {
  // Read once, so a later change of ImHereTimeout does not alter the pace of a running loop.
  const float period = ImHereTimeout;
  co_await engine::WaitForSeconds(10);
  for (;;) {
    StartImHere();
    co_await engine::WaitForSeconds(period);
  }
}

void ServerScript::ImHere() {
  if (imHereInFlight()) {
    engine::Log::Info("ImHere: skipped, one is in flight");
    return;
  }
  if (engine::Time::time() < imHereRetryAt_) {
    engine::Log::Info("ImHere: skipped, a retry after failures is waiting");
    return;
  }
  // Focus gains and restarts right after an answered keep-alive add nothing.
  if (imHereSent_ && _imhereBadCnt == 0 && engine::Time::time() < _lastImhereTime + ImHereTimeout) {
    engine::Log::Info("ImHere: skipped, the last one was answered recently");
    return;
  }
  StartImHere();
}

// The weak pointer sees a request that is gone as well as one marked finished, so a cancelled
// keep-alive does not block the next one.
bool ServerScript::imHereInFlight() const {
  auto pending = imHerePending_.lock();
  return pending && !pending->finished;
}

// Starts a keep-alive without the waiting checks of ImHere; the schedule calls it directly. A
// routine that is merely sitting out a retry delay is stopped and replaced, and its retry time is
// cleared.
void ServerScript::StartImHere() {
  if (imHereInFlight()) return;  // never two at a time
  if (_imhere) StopRoutine(_imhere);
  _imhere = {};
  imHereRetryAt_ = -1;
  if (playerId() > 0) _imhere = StartRoutine(ImHereRoutine());
}

// Sends one keep-alive and normally ends there. From the third failure in a row it stays alive and
// repeats after a growing delay until an answer resets the count or the player id becomes 0.
engine::Routine ServerScript::ImHereRoutine() {
  ServerCallback answer = [this](const std::string& text) {
    if (text == "0") {
      if (auto* screens = BlockingScreens::current())
        screens->Banned(BanReason::Server);
      else
        engine::Log::Error("Ban: no blocking screens to show it");
    }
    engine::Log::Info("ImHere answer " + text);
    _imhereBadCnt = 0;
  };
  ServerCallback failed = [this](const std::string& error) {
    engine::Log::Warning("Im here error " + error + ", invoke cnt " + std::to_string(_imhereBadCnt));
    ++_imhereBadCnt;
  };
  while (playerId() != 0) {
    _lastImhereTime = engine::Time::time();
    imHereSent_ = true;
    {
      Pending pending = Make(ToInt(ServerRequestCode::ImHere), {}, AnswerCallback(answer), failed, 30);
      // Stored before the pointer is moved into the routine, so imHereInFlight can see the request
      // from the start.
      imHerePending_ = pending;
      engine::Routine request = _Request(std::move(pending));
      co_await std::move(request);
    }
    if (_imhereBadCnt < 3) co_return;
    // A server that keeps failing gets ever fewer keep-alives, not one a frame.
    const int extra = std::min(_imhereBadCnt - 3, 16);
    // The delay doubles with each failure from the third on: the third waits kImHereRetryDelay,
    // the fifth four times that, up to ImHereTimeout. Capping the exponent at 16 keeps the shift
    // inside int.
    const float delay = std::min(ImHereTimeout, kImHereRetryDelay * static_cast<float>(1 << extra));
    engine::Log::Warning("ImHere: " + std::to_string(_imhereBadCnt) + " failures in a row, next try in " +
                         engine::FormatNumber(delay, "0.#") + " s");
    imHereRetryAt_ = engine::Time::time() + delay;
    co_await engine::WaitForSeconds(delay);
    imHereRetryAt_ = -1;
  }
}

// ---------------------------------------------------------------------------
// Start-up requests

void ServerScript::LoadStartConfig(JSONServerCallback funcName) {
  Init();
  // A copy is kept because the retry from the connection menu has to hand over the same handler.
  startConfigHandler_ = funcName;
  RequestParams map;
  map["conf0"] = "1";
  map["dn"] = deviceModel;
  map["pt"] = std::to_string(platformNumber);
  map["b"] = "1079";
  map["ucmcode"] = "0";
  // The callback may run after this component is gone, so it goes through a Ref that is tested
  // first.
  engine::Ref<ServerScript> self(this);
  ServerCallback failed = [self](const std::string& error) {
    if (self) self->LoadStartConfigError(error);
  };
  // With a failure callback set, a lost connection or malformed JSON leads to the retry menu
  // instead of the link error screen.
  Place(Make(1, std::move(map), AnswerCallback(std::move(funcName)), std::move(failed), 30), -1);
}

void ServerScript::LoadStartConfigError(const std::string& error) {
  engine::Log::Error("Start configuration failed: " + error);
  if (!startupUi) {
    engine::Log::Error("Start configuration: no connection-error menu to offer a retry");
    return;
  }
  startupUi->EndLoading();
  engine::Ref<ServerScript> self(this);
  if (!startupUi->OpenConnectionError([self] {
        if (self) self->ReLoadedStartConfig();
      }))
    engine::Log::Error("Start configuration: no menu \"ConnectionError\"");
}

// Run from the connection menu opened by LoadStartConfigError: it shows loading, sends the start
// request again and closes the menu. Another failure comes back to the same menu.
void ServerScript::ReLoadedStartConfig() {
  if (startupUi) startupUi->BeginLoading(Localize::T("ui_loading_data"));
  LoadStartConfig(startConfigHandler_);
  if (startupUi) startupUi->HideConnectionError();
}

void ServerScript::LoadPlayersParams(const LoginIdentity& who, const RequestParams* ext, ServerCallbackBytes cb,
                                     ServerCallback cbFailed) {
  Init();
  // The caller's extra fields go in first, so the fixed fields below replace entries of the same
  // name.
  RequestParams map = ext ? *ext : RequestParams{};
  map["v"] = "2.7.0";
  map["b"] = "1079";
  map["uid"] = who.playerUID;
  // Unset optional values are left out altogether, whereas an empty session_key is still signed
  // and sent.
  if (who.prewUID) map["guid"] = who.prewUID;
  if (who.defaultNickname) map["newname"] = who.defaultNickname;
  map["pt"] = who.runtimePlatform;
  map["sn"] = who.platformName;
  map["snt"] = std::string(snTypeName(who.sn));
  map["sex"] = std::to_string(who.sex);
  map["age"] = std::to_string(who.age);
  map["session_key"] = who.sessionKey;
  map["secret"] = who.secret;
  if (!who.refSite.empty()) map["ref"] = who.refSite;
  // This shares request code 1 with the start configuration; the two differ in their fields. The
  // answer is handed over as raw bytes, unparsed.
  Place(Make(1, std::move(map), AnswerCallback(std::move(cb)), std::move(cbFailed), 30), -1);
}

void ServerScript::onLogin(const std::string& response) {
  // Only a JSON object with a boolean true under "ok" passes; a 1 or the text "true" counts as a
  // bad login. The result is logged and changes no state.
  std::optional<nlohmann::json> parsed = engine::ParseJson(response);
  bool ok = parsed && parsed->is_object() && parsed->contains("ok") && (*parsed)["ok"].is_boolean() &&
            (*parsed)["ok"].get<bool>();
  if (!ok) engine::Log::Error("Bad login!");
}

std::string ServerScript::AuthPhoton() const {
  // A missing token gives an empty value, so player 1001 without one yields
  // "username=1001&token=".
  return "username=" + std::to_string(playerId()) + "&token=" + engine::Http::EscapeURL(secret_token.value_or(""));
}

}  // namespace vexel
