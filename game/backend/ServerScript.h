#pragma once
// The back-end client: every request to the game's back end is one signed form
// post to phpServer + mainPhpScript. Requests wait in a one-at-a-time queue or go
// out at once; transport failures probe fallback domains, resend, back off on
// server overload or end in the link-error screen; the short answers "ban" and
// "error…" open the blocking screens instead of reaching a callback. Also the
// server clock, the keep-alive, the server-code text and the two start-up
// requests (start configuration and login). Lives on the root object and is
// reached through Vexel::SS. Main thread only.
//
// Callbacks run later, on the main thread: capture engine::Ref handles, not raw
// pointers, to objects that may be gone by then.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Routine.h"
#include "engine/imgui/GUI.h"
#include "game/backend/DownloadInfo.h"
#include "game/backend/LoginIdentity.h"
#include "game/backend/RequestSigning.h"

namespace engine {
class HttpRequest;
class Template;
class Texture;
}  // namespace engine

namespace vexel {

class StartupUi;

// The answer as text; also the failure callback, which gets the transport error.
using ServerCallback = std::function<void(const std::string&)>;
// The answer parsed as JSON.
using JSONServerCallback = std::function<void(const nlohmann::json&)>;
// The raw bytes of the answer body.
using ServerCallbackBytes = std::function<void(const std::vector<uint8_t>&)>;
// One answer callback of any kind, or none. Name the kind when passing a lambda:
// ServerCallback([](const std::string& answer) { … }).
using AnswerCallback = std::variant<std::monostate, ServerCallback, JSONServerCallback, ServerCallbackBytes>;

class ServerScript : public engine::imgui::GuiBehaviour {
 public:
  using JSONServerCallback = vexel::JSONServerCallback;

  // Shared with the back end: phpSecret is the MD5 of the seed phrase, a setting
  // (BackendSettings). Without one, the local development back end's phrase
  // signs; a release build warns when it does.
  static constexpr std::string_view kDevelopmentSeed = "vexel-local-development-signing-seed-not-for-release-012345678";
#ifdef NDEBUG
  static constexpr bool kReleaseBuild = true;
#else
  static constexpr bool kReleaseBuild = false;
#endif
  // Where Init reads the settings from, under the assets folder.
  static constexpr std::string_view kSettingsRecord = "config/BackendSettings.json";
  static constexpr std::string_view serverCodes = "0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM-_";

  // What a routine waiting on CoRequest reads once done(): the answer (`ans`, and
  // `jdata` when it starts with "{" or "["), or `failed` with the reason when the
  // request ended without an answer for it (special answer, link error, dropped).
  struct CoRequestPrecess {
    std::optional<std::string> ans;
    std::shared_ptr<const nlohmann::json> jdata;  // null unless parsed
    bool failed = false;
    std::string error;
    bool done() const { return ans.has_value() || failed; }
    // `co_await process->Wait();` in a routine that holds `process` meanwhile.
    engine::Wait Wait() const {
      return engine::WaitUntil([this] { return done(); });
    }
  };

  // --- Request protocol ---
  std::optional<std::string> secret_token;  // absent until the profile answer sets it
  std::string phpServer;                    // ends with "/"
  std::string phpSecret;                    // "" until Init
  bool waitingForAnswer = false;            // a queued request is in progress
  std::vector<std::shared_ptr<engine::Texture>> waitingTex;  // busy indicator frames
  bool payer = false;
  std::string mainPhpScript = "mainScript.php";
  bool initialized = false;
  int maxRetransmitCount = 3;
  std::string signingSeed;  // "" until Init: the settings' phrase, else kDevelopmentSeed
  bool releaseBuild = kReleaseBuild;  // the build's kind (a test may act as a release build)
  // The request most recently sent by a request routine (read by the error scene).
  static std::shared_ptr<engine::HttpRequest> currentWWW;

  // --- Failures and fallback domains ---
  std::vector<std::string> domains;  // fallback hosts ("host" or "host:port"), in probing order
  bool DDOSMode = false;
  std::vector<std::string> assetPaths;
  std::string ddosJson = "ddos.json";
  // Back-off resends of one request before it ends in the link-error screen.
  int maxBackoffResends = 12;
  // The server's "delay" is kept within this range (seconds): no resend storm,
  // and no waiter held for ever.
  static constexpr float kMinBackoffDelay = 1, kMaxBackoffDelay = 300;

  // --- Server clock and keep-alive ---
  double _lastServerUnixTime = 0;
  float _lastServerUpate = 0;
  int offsetServetTime = 0;  // the server's time-zone offset from UTC, seconds
  float ImHereTimeout = 300;
  // From the third failure in a row the keep-alive tries again after this
  // pause, doubled with each further failure up to ImHereTimeout.
  static constexpr float kImHereRetryDelay = 10;
  int _imhereBadCnt = 0;
  float _lastImhereTime = 0;

  // --- Start-up ---
  std::string deviceModel;  // "dn" of the start configuration
  int platformNumber = 11;  // "pt" of the start configuration: 11 Android, 8 iPhone, 17 browser

  // --- Neighbours ---
  // GameParamsScript.playerId; the profile sets this when it registers.
  std::function<int()> playerIdSource;
  // The menu shell's side of the start-up failures; may be null.
  StartupUi* startupUi = nullptr;

  ServerScript();
  ~ServerScript() override;

  // The asset of that path ("<pack>/<asset name>") and kind from the loaded
  // packs, kept by path; null when none (ServerScriptAssets.cpp).
  virtual std::shared_ptr<engine::Object> loadResource(std::string_view path, const std::type_info& kind);

  void Awake() override;
  void Start() override;
  // The busy indicator.
  void OnGUI() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  // Computes phpSecret once.
  void Init();

  // End of the queue, 30 s.
  void Request(int q, RequestParams paramData, JSONServerCallback cb);
  // isAsync: at once, else the end of the queue; 30 s.
  void Request(int q, RequestParams paramData, ServerCallback cb, bool isAsync);
  // isAsync: at once, else the end of the queue.
  void RequestAuto(int q, RequestParams paramData, AnswerCallback cb, bool isAsync, ServerCallback cbFailed,
                   int timeout);
  // prio 1: front of the queue; -1: at once; else the end of the queue.
  void RequestAuto(int q, RequestParams paramData, AnswerCallback cb, int prio, ServerCallback cbFailed,
                   int timeout);
  // A map holding only "object" with `param`'s text.
  void RequestObject(int q, std::string param, ServerCallback cb, bool isAsync);
  // Sent at once; the process is done when the answer or the failure is in.
  std::shared_ptr<CoRequestPrecess> CoRequest(int v, RequestParams p, int timeout);

  // "key=" + escaped value + "&" for every present entry, in the map's order.
  static std::string FormDebugUrl(const RequestParams& params);

  // Busy indicator: the frame of waitingTex to draw this frame at the top right
  // (x = screen width - 64, y = 0, 64 x 64), or -1 when none is drawn.
  int BusyIndicatorFrame() const;
  size_t queuedCount() const { return _sheduled.size(); }

  // --- Failures ---
  // Lets the next transport error probe the fallback domains again.
  void AllowPingDomains();
  bool canPingDomains() const { return _canPingDomains; }
  const std::vector<std::string>& badDomains() const { return _badDomains; }

  // --- Server clock ---
  void SetServerTime(double unixTime, float realtimeSinceStartup);
  int UnixTime() const;
  std::chrono::sys_seconds getUTC() const;
  std::chrono::sys_seconds localServerTime() const;  // the server's wall clock, as a calendar time
  // A "yyyy-MM-dd HH:mm:ss" text in the server's local time as the device's local
  // time; nullopt when the text is no such date.
  std::optional<std::chrono::local_seconds> ParseServerTimezone(std::string_view dateStr) const;

  // --- Keep-alive ---
  // Logs the address and schedules the keep-alive: after 10 s, then every ImHereTimeout.
  void Configure();
  // A keep-alive now, unless one is in flight, a retry after failures is
  // waiting, or one was answered less than ImHereTimeout ago.
  void ImHere();

  // --- Server-code text ---
  static std::string GetServerCode(int num, int needRazm);
  static std::string GetServerCode(std::span<const int> num, int needRazm);
  static int DecodeServerCode(std::string_view code);
  static int DecodeServerCode(char letter);
  static std::vector<int> DecodeServerCode(std::string_view code, int needRazm);
  static char EncodeIdToServerCode(int id);
  // Never fails: a later duplicate name and empty parts are skipped, a part
  // without "=" is skipped with a warning.
  static std::map<std::string, std::string> ParseQueryString(std::string_view query);

  // --- Start-up requests ---
  void LoadStartConfig(JSONServerCallback funcName);
  void LoadStartConfigError(const std::string& error);
  void ReLoadedStartConfig();
  void LoadPlayersParams(const LoginIdentity& who, const RequestParams* ext, ServerCallbackBytes cb,
                         ServerCallback cbFailed);
  void LoadPlayersParams(const LoginIdentity& who, ServerCallbackBytes cb, ServerCallback cbFailed) {
    LoadPlayersParams(who, nullptr, std::move(cb), std::move(cbFailed));
  }
  int serverId() const { return playerId(); }
  void onLogin(const std::string& response);
  std::string AuthPhoton() const;

  // --- Asset packs (ServerScriptAssets.cpp) ---
  using DownloadInfo = vexel::DownloadInfo;
  using LoadingProgressInfo = vexel::LoadingProgressInfo;
  static constexpr int MegaBytes = 1048576;
  static constexpr std::string_view K_CACHEREVISION = "ServerCacheRevision";
  bool debugDownloadWWW = false;  // read packs as on a device inside the editor too
  int assetRevision = 0;
  std::vector<std::shared_ptr<DownloadInfo>> downloadInfo;  // in look-up order
  std::vector<std::shared_ptr<DownloadInfo>> _pending;
  std::map<std::string, std::shared_ptr<engine::Object>, std::less<>> _cache;
  bool isDownloadReady = false;
  bool _gameDataDownloaded = false;
  // The packaged asset folder, or an http(s) base address; "" = assets/packs/.
  std::string streamingAssetsPath;
  int packTimeout = 300;  // seconds a pack read may take
  int _assetPath = 0;
  bool loadingMap = false;
  float fatalWathdogTime = 300;
  bool stallWarning = false;  // the loading screen shows its warning while set
  bool _isProbe = false;
  std::shared_ptr<engine::AssetPack> _loadedMap;
  std::shared_ptr<BundleWWW> _mapWWW;

  // The asset base: the packaged folder followed by "/", as an address.
  std::string assetPath() const;
  DownloadInfo* findInfo(std::string_view name) const;
  DownloadInfo* findMapInfo(std::string_view name) const;
  // Loads the first pack whose name is or begins with `name`; `cb` once it is
  // ready (at once when it is), `cbFailed` with the error when its read fails.
  void require(std::string_view name, AsyncCallback cb = {}, ServerCallback cbFailed = {});
  // False ("Bad bundle") for an unknown name; `cb` once the pack is usable.
  bool requireLoad(std::string_view name, AsyncCallback cb);
  void requireByTag(std::string_view tag);
  void Unload(std::string_view name);
  std::shared_ptr<engine::Template> FindAsset(std::string_view prefix, int index) const;
  std::shared_ptr<engine::Template> FindItemAsset(int index) const { return FindAsset("ItemGO", index); }
  void ClearCache() { _cache.clear(); }
  // Console commands: empty the engine's pack cache; delete every stored preference.
  void CMD_clearcache(const std::vector<std::string>& args);
  void CMD_clearuser(const std::vector<std::string>& args);
  bool isPending() const;
  bool downloadReady() const { return !isPending(); }
  bool isDownloading() const { return isPending() || loadingMap; }
  void DownloadGameData(bool precache, std::function<void()> cb);
  void SortAssets();
  static bool GameObject_Find(std::string_view name);
  void LoadAll(const std::type_info&, std::string_view) {}
  void downloadMap(std::string_view name, ServerCallback cb);
  // The map file of the last map pack read; null before one and during a read.
  const std::vector<uint8_t>* mapBytes() const;
  LoadingProgressInfo LoadingProgress() const;
  LoadingProgressInfo LoadingProgress(std::string_view mapName) const;

 private:
  struct PendingRequest;
  using Pending = std::shared_ptr<PendingRequest>;

  int playerId() const { return playerIdSource ? playerIdSource() : 0; }
  Pending Make(int q, RequestParams params, AnswerCallback cb, ServerCallback cbFailed, int timeout);
  void Place(Pending request, int prio);
  std::string RequestAddress() const;

  engine::Routine _Request(Pending request);
  engine::Routine ExecuteSheduled();
  engine::Routine PingDomains(std::string domainBad);
  engine::Routine HandleServerErrorCode(Pending request);
  void Deliver(PendingRequest& request, const engine::HttpRequest& www);
  // An answer that arrived but cannot be read: the failure callback or the waiter hears of it.
  void FailAnswer(PendingRequest& request, const std::string& why);
  void GiveUp(const Pending& request, const engine::HttpRequest& www);
  void ShowLinkError(const PendingRequest& request, const std::string& error, const std::string& address);

  engine::Routine ImHereSchedule();
  engine::Routine ImHereRoutine();
  void StartImHere();
  bool imHereInFlight() const;

  bool _canPingDomains = true;
  std::vector<std::string> _badDomains;
  bool badDomainsMade_ = false;
  std::shared_ptr<const nlohmann::json> _ddosConfig;  // null until fetched
  std::deque<engine::Routine> _sheduled;  // first element next
  engine::RoutineHandle _imhere;
  bool imHereScheduled_ = false;
  bool imHereSent_ = false;
  std::weak_ptr<PendingRequest> imHerePending_;  // the keep-alive's request while it lives
  float imHereRetryAt_ = -1;  // game time of the waiting retry; -1: none
  JSONServerCallback startConfigHandler_;

  bool readsPacks() const;
  engine::Routine ReadPack(std::shared_ptr<DownloadInfo> info);
  void PackReady(DownloadInfo& info);
  void PackFailed(DownloadInfo& info, const std::string& error, const std::string& address);
  engine::Routine WaitUsable(std::shared_ptr<DownloadInfo> info, AsyncCallback cb);
  engine::Routine WholeGameRead(std::function<void()> cb);
  engine::Routine Precache(std::function<void()> cb);
  engine::Routine ProbeAssets();
  engine::Routine StallWatchdog(std::shared_ptr<BundleWWW> www);
  engine::Routine ReadMap(std::string name, ServerCallback cb);
  std::vector<uint8_t> mapFile_;

  ENGINE_MESSAGES(ServerScript)
};

}  // namespace vexel
