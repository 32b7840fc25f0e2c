/*
 * Runs the application root from waking to destruction. Awake registers it and attaches the system
 * handlers, Start creates the friend list and schedules the play-time statistics, Update measures
 * frame rate and ping, and OnDestroy detaches the handlers again. The rest of the game is reached
 * through one shared table of links, each checked before it is called here. Engine events, timed
 * calls and console commands arrive by method name through the messages table. Numbering the maps
 * depends on the profile's list, so Start tries it first and Update repeats it until the list is
 * there.
 */
#include "game/app/ObjectsHolderScript.h"

#include <unistd.h>

#include <cmath>

#include "engine/assets/AssetPack.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "game/app/AnrWatchdogBridge.h"
#include "game/app/GUIConsole.h"
#include "game/app/ResourceManager.h"
#include "game/app/VUI.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/app/VexelScreen.h"
#include "game/app/ZEvalEngine.h"

namespace vexel {

// Methods called by name have to be listed here, among them the ones Start passes to Invoke as
// text. Some of them are defined with the friend and advert code.
ENGINE_MESSAGES_TABLE(ObjectsHolderScript, ImHereSEC30, ImHereMIN1, ImHereMIN2, ImHereMIN5, ImHereMIN10,
                      ImHereMIN20, ImHereMIN60, ImHereMIN120, OnLowMemory, onDeepLinkActivated,
                      GetPlayerMoneyDone, MissionEnd, TaskEnd, CMD_getres, CMD_eval, CMD_adtotalmem, CMD_adminmem,
                      CMD_adstatemem, CMD_adloaddelay, CMD_isweak, CMD_getminmem, CMD_getdiskavmem, CMD_fps,
                      CMD_ping, CMD_quit, CMD_anr, CMD_memtxs, CMD_freemat, CMD_showdebugger, OnJoinedRoom, OnLeftRoom,
                      OnCreatedRoom, OnPhotonJoinRoomFailed, OnPhotonCreateRoomFailed, OnJoinedLobby,
                      OnConnectedToPhoton, OnDisconnectedFromPhoton, OnConnectionFail,
                      OnPhotonCustomRoomPropertiesChanged)

std::optional<std::string> ObjectsHolderScript::AppId;
// Empty until the profile's "phcapp" sets it; the built-in id is a chat setting.
std::string ObjectsHolderScript::ChatAppId;
std::string ObjectsHolderScript::applicationVersion = "2.7";
std::string ObjectsHolderScript::engineVersion = "1.0";

// Built on first use, so other code can fill it in regardless of the order in which static objects
// are initialised. All callers share the one table.
ObjectsHolderLinks& ObjectsHolderScript::links() {
  static ObjectsHolderLinks links;
  return links;
}

namespace {

// Set by the platform when the application was opened by a link.
std::string& LaunchUrl() {
  static std::string url;
  return url;
}

int64_t PhysicalRamMb() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long size = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 for an unknown value, which becomes 0 here. The page count is widened
  // before multiplying: 1048576 pages of 4096 bytes are 4096 MB.
  return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size / 1048576 : 0;
}

}  // namespace

// Only stores the address; Awake reads it once, so it has to be set before the root wakes.
void ObjectsHolderScript::SetLaunchUrl(std::string url) { LaunchUrl() = std::move(url); }

void ObjectsHolderScript::Awake() {
  Vexel::Register(Vexel::OH, this);
  // The lambda captures this, so the returned handle is kept for OnDestroy to remove it. The same
  // holds for the scene handler below.
  lowMemoryHandler_ = engine::Application::AddLowMemory([this] { OnLowMemory(); });
  if (!LaunchUrl().empty()) onDeepLinkActivated(LaunchUrl());
  DeviceRAM = static_cast<int>(PhysicalRamMb());
  engine::Log::Info(engine::Format("deviceRAM : {0} MB", DeviceRAM));
  AnrWatchdogBridge::Listen(&ObjectsHolderScript::AnrHandler, 4500, AnrResponse::sysexit);
  sceneLoaded_ = engine::SceneManager::AddSceneLoaded([this](engine::Scene&, engine::LoadSceneMode) { OnLevelLoaded(); });
}

void ObjectsHolderScript::Start() {
  Init();
  // Only a top-level object is marked to outlive scene changes; a child shares the fate of its
  // parent.
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
  int state = VexelScreen::FPSStateIndex();
  int target = VexelScreen::GetFrameRate(static_cast<VexelScreen::FPSLockState>(state), false);
  engine::World::Get().targetFrameRate = target;
  engine::Log::Info("RefreshRate: " + std::to_string(engine::Screen::currentResolution().refreshRate) +
                    ",targetFrameRate: " + std::to_string(target) + ", selected state: " + std::to_string(state));
  // From here on the friend methods work; before this they find no list and return at once.
  friends.emplace();
  static constexpr std::pair<const char*, float> kPlayTime[] = {
      {"ImHereSEC30", 30},   {"ImHereMIN1", 60},    {"ImHereMIN2", 120},   {"ImHereMIN5", 300},
      {"ImHereMIN10", 600},  {"ImHereMIN20", 1200}, {"ImHereMIN60", 3600}, {"ImHereMIN120", 7200}};
  // Every delay counts from this moment, so the eight statistics are independent of each other and
  // each is sent once, provided the root lives that long.
  for (const auto& [method, delay] : kPlayTime) Invoke(method, delay);
  if (ObjectsHolderLinks::Has(links().configureNetwork, "configureNetwork")) links().configureNetwork();
}

void ObjectsHolderScript::ImHereSEC30() { VexelAnalytics::SendStat("play30sec"); }
void ObjectsHolderScript::ImHereMIN1() { VexelAnalytics::SendStat("play1min"); }
void ObjectsHolderScript::ImHereMIN2() { VexelAnalytics::SendStat("play2min"); }
void ObjectsHolderScript::ImHereMIN5() { VexelAnalytics::SendStat("play5min"); }
void ObjectsHolderScript::ImHereMIN10() { VexelAnalytics::SendStat("play10min"); }
void ObjectsHolderScript::ImHereMIN20() { VexelAnalytics::SendStat("play20min"); }
void ObjectsHolderScript::ImHereMIN60() { VexelAnalytics::SendStat("play60min"); }
void ObjectsHolderScript::ImHereMIN120() { VexelAnalytics::SendStat("play120min"); }

void ObjectsHolderScript::Update() {
  if (!initialized) Init();
  float now = engine::Time::time();
  float dt = engine::Time::unscaledDeltaTime();
  // Refreshes the ping and a frame rate taken from this single frame about once a second. The
  // averaged rate that GetFPS returns is gathered separately below.
  if (_lastTelemetryUpdate < now) {
    _currentPing = ObjectsHolderLinks::Has(links().ping, "ping") ? links().ping() : 0;
    _currentFPS = dt > 0 ? engine::Mathf::RoundToInt(1.0f / dt) : 0;
    _lastTelemetryUpdate = now + 1;
  }
  timeleft -= dt;
  // Sums the rate of each frame for an average over the interval: at normal time scale, frames of
  // 20 ms and 10 ms add 50 and 100, which gives 75. A frame without elapsed time adds nothing, to
  // avoid dividing by zero.
  if (dt > 0) accum += engine::Time::timeScale() / dt;
  ++frames;
  if (timeleft <= 0) {
    // The counter was raised just above, so it is at least 1 here.
    fps = accum / static_cast<float>(frames);
    accum = 0;
    frames = 0;
    timeleft = updateFPSInterval;
  }
  if (engine::Input::GetKeyUp(engine::KeyCode::F12)) VexelScreen::set_fullScreen(!VexelScreen::fullScreen());
  if (engine::Input::GetKeyUp(engine::KeyCode::F11) && ObjectsHolderLinks::Has(links().takeScreenshot, "takeScreenshot"))
    links().takeScreenshot();
  // Every five seconds, counts the records of type 0 and sets or clears the menu mark accordingly.
  // Clearing matters as much as setting, so the link is called with no requests too.
  if (_nextCheckNewFriends <= now && friends) {
    _nextCheckNewFriends = now + 5;
    int requests = 0;
    for (const FriendRecord& f : *friends) requests += f.friendType == 0 ? 1 : 0;
    if (ObjectsHolderLinks::Has(links().toggleMark, "toggleMark")) links().toggleMark("friends_menu", requests > 0);
  }
}

void ObjectsHolderScript::OnGUI() {
  ui::VUI::DownScale();
  float dt = engine::Time::unscaledDeltaTime();
  if (showFPS)
    engine::imgui::GUI::Label(engine::Rect(static_cast<float>(ui::VUI::width() - 140), 10, 100, 20),
                              engine::Format("{0:F2} FPS", dt > 0 ? 1.0f / dt : 0.0f));
  if (showPing)
    engine::imgui::GUI::Label(engine::Rect(10, 10, 100, 20), engine::Format("{0:F2}", _currentPing));
}

// Routines end when the root is deactivated; the list is emptied again from
// the frame it comes back.
void ObjectsHolderScript::OnEnable() {
  GuiBehaviour::OnEnable();
  StartRoutine(ClearAmbientClips());
}

void ObjectsHolderScript::OnDisable() {
  GuiBehaviour::OnDisable();
  ambientClips.clear();
}

void ObjectsHolderScript::OnDestroy() {
  // Both handlers refer to this object, so they must be gone before it is. The hang handler set in
  // Awake is a static function and does not depend on the object.
  engine::Application::RemoveLowMemory(lowMemoryHandler_);
  engine::SceneManager::RemoveSceneLoaded(sceneLoaded_);
  Vexel::Unregister(Vexel::OH, this);
}

// Runs until the root is deactivated and empties the list at the end of each frame, so an entry
// lasts no longer than the frame that added it.
engine::Routine ObjectsHolderScript::ClearAmbientClips() {
  for (;;) {
    co_await engine::WaitForEndOfFrame();
    ambientClips.clear();
  }
}

void ObjectsHolderScript::AddPhotonObject(const std::shared_ptr<engine::Template>& networked) {
  if (!networked) return;
  // The list holds weak references and does not keep a template alive; networkedTemplateNames
  // skips those that have expired.
  photonObjects.push_back(networked);
  if (ObjectsHolderLinks::Has(links().allowNetworkedTemplate, "allowNetworkedTemplate"))
    links().allowNetworkedTemplate(networked->name());
}

std::vector<std::string> ObjectsHolderScript::networkedTemplateNames() const {
  std::vector<std::string> names;
  for (const auto& entry : photonObjects)
    if (auto t = entry.lock()) names.push_back(t->name());
  return names;
}

std::string ObjectsHolderScript::versionString() {
  return applicationVersion + "." + std::to_string(kBuildNumber);
}

std::string ObjectsHolderScript::versionStringFull() { return engineVersion + "/" + versionString(); }

void ObjectsHolderScript::BeginLoading(std::string_view state) {
  // The flag changes before the link is called, so code run by the link already sees the new
  // state. EndLoading does the same.
  _isLoading = true;
  if (ObjectsHolderLinks::Has(links().beginLoading, "beginLoading")) links().beginLoading(state);
}

void ObjectsHolderScript::EndLoading() {
  _isLoading = false;
  if (ObjectsHolderLinks::Has(links().endLoading, "endLoading")) links().endLoading();
}

engine::Routine ObjectsHolderScript::WaitDownloadingAssets() {
  // Without the link there is nothing to wait for. The loop tests it again every frame, since the
  // shared table may change during the wait.
  if (!ObjectsHolderLinks::Has(links().isDownloading, "isDownloading")) co_return;
  while (links().isDownloading && links().isDownloading()) co_await engine::NextFrame();
}

engine::Routine ObjectsHolderScript::EndLoadingAfterWait() {
  co_await WaitDownloadingAssets();
  engine::Log::Info("End loading?");
  // Gives one more frame after the downloads finish before the loading state is ended.
  co_await engine::NextFrame();
  EndLoading();
}

int ObjectsHolderScript::GetFPS() const { return engine::Mathf::RoundToInt(fps); }

// Starts a fresh interval, so GetFPS returns 0 until the first one is complete.
void ObjectsHolderScript::ResetFPS() {
  fps = 0;
  accum = 0;
  frames = 0;
  timeleft = updateFPSInterval;
}

// The profile normally wakes before the root starts; should it come later, the
// root's next frame numbers its list, still before the parameters answer adds to it.
void ObjectsHolderScript::Init() {
  if (initialized || !ObjectsHolderLinks::Has(links().builtInMaps, "builtInMaps")) return;
  std::vector<BuiltInMap>* maps = links().builtInMaps();
  // Leaves initialized false, so that Update tries again on the next frame.
  if (maps == nullptr) return;  // no profile yet
  initialized = true;
  for (size_t i = 0; i < maps->size(); ++i) {
    (*maps)[i].Id = static_cast<int32_t>(i);
    // Copied after the number is set, so an entry keeps its place in the full list: with an editor
    // map at 1, the entries carry 0 and 2. Ids are therefore not indexes into availMaps.
    if (!(*maps)[i].editor) availMaps.push_back((*maps)[i]);
  }
}

std::shared_ptr<engine::Texture> ObjectsHolderScript::GetInventarWeaponsTex(int itemId) {
  ResourceManager& rm = *Vexel::RM;
  // A negative number means that no skin is equipped, and the item's plain texture is used.
  const int skin = rm.EquippedSkin(itemId);
  return skin < 0 ? rm.inventarWeaponsTex[itemId] : rm.inventarWeaponsSkinTex[skin];
}

void ObjectsHolderScript::OnLowMemory() {
  engine::Log::Error("Low memory event");
  lowMemory = true;
  engine::AssetPack::UnloadUnusedAssets();
}

void ObjectsHolderScript::onDeepLinkActivated(const std::string& url) {
  // Queued before the message goes out, so receivers find the link waiting.
  _deepLinks.push(url);
  engine::Log::Info("Push deep link " + url);
  Vexel::SendMonoMessage("DeepLinkOpen");
}

void ObjectsHolderScript::OnLevelLoaded() { lastTempMap = tempMap; }

// Static, so it works with the shared console and links instead of a root instance. A missing
// console only costs the backlog; the report is still sent with the text alone.
void ObjectsHolderScript::AnrHandler(const std::string& text) {
  engine::Log::Error(text);
  std::string backlog;
  // The console outlives every report: it is only cleared at the end of the run.
  if (GUIConsole* console = Vexel::console.get()) {
    backlog = console->DumpBacklog();
    engine::Log::Error(backlog);
  } else {
    engine::Log::Error("Vexel.console null while ANR was handled");
  }
  const auto& report = links().reportError;
  if (!report) {
    engine::Log::Error("analytics instance was missing when the ANR was handled");
    return;
  }
  report("ANR", text + backlog);
}

// ---- console commands

void ObjectsHolderScript::CMD_getres(const engine::StringArray&) {
  const auto pipeline = engine::QualitySettings::renderPipeline();
  // Without a render pipeline the scale is reported as 1.
  const float scale = pipeline ? pipeline->renderScale : 1.0f;
  engine::Log::Info("RENDER SCALE " + engine::Format("{0}", scale));
}

void ObjectsHolderScript::CMD_eval(const engine::StringArray& args) {
  if (args.size() < 2) {
    engine::Log::Error("eval: no script given");
    return;
  }
  // Only the first argument is taken as the script. An empty result means there is no routine to
  // start.
  if (auto routine = ZEvalEngine::CoEvalPatch(args[1])) StartRoutine(std::move(routine));
}

void ObjectsHolderScript::CMD_fps(const engine::StringArray&) { showFPS = !showFPS; }
void ObjectsHolderScript::CMD_ping(const engine::StringArray&) { showPing = !showPing; }
void ObjectsHolderScript::CMD_quit(const engine::StringArray&) { engine::World::Get().Quit(); }

void ObjectsHolderScript::CMD_anr(const engine::StringArray&) {
  engine::Log::Error("anr begin:");
  // The second log line is written only once this call has returned.
  AnrWatchdogBridge::SpawnANR();
  engine::Log::Error("anr end!");
}

// Nothing streams mip levels, so every figure is the memory of the live textures.
void ObjectsHolderScript::CMD_memtxs(const engine::StringArray&) {
  const int64_t mb = engine::Texture::totalMemory() / 1048576;
  for (const char* line : {"currentTextureMemory: {0}", "desiredTextureMemory: {0}", "totalTextureMemory: {0}",
                           "targetTextureMemory: {0}", "nonStreamingTextureMemory: {0}"})
    engine::Log::Info(engine::Format(line, mb));
}

void ObjectsHolderScript::CMD_freemat(const engine::StringArray&) {
  // The count is taken before unloading, so it shows what was loaded when the command was given.
  engine::Log::Info(engine::Format("Materials {0}", engine::Material::loadedCount()));
  engine::AssetPack::UnloadUnusedAssets();
}

void ObjectsHolderScript::CMD_showdebugger(const engine::StringArray&) {}

}  // namespace vexel
