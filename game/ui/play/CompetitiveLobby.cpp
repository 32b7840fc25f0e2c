/*
 * Carries a matched group from the matchmaker's answer to a shared room. Initialization turns the
 * answer into room options and a channel name, Update joins that chat channel, and the chat
 * callbacks feed the player count and readyMask. Reaching maxPlayerCount starts the confirmation
 * clock; as many ready marks start StaggeredJoin, which hands the stored options to the online
 * manager. AcceptionFailed empties a lobby that breaks up, and the paths that search again also
 * call Rematchmake. An empty channelName marks a closed lobby, which the message, leave and
 * timeout paths check before acting.
 */
#include "game/ui/play/CompetitiveLobby.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavDecoder.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/Timer.h"
#include "game/ui/play/PlayWidgets.h"
#include "game/ui/play/PopupOnline.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel {
namespace {

using online::OnlineManager;

// The whole text must be a number: "12" gives 12, while "", "12a" and a value too large for int
// give the fallback. from_chars stops at the first foreign character without an error, hence the
// check of its end pointer.
int ToInt(const std::string& text, int fallback) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

int OwnId() { return Vexel::GPS ? Vexel::GPS->playerId : 0; }

// Reads a number written either way, so "srv":0 and "srv":"0" give the same result. The contains
// check has to come first, because operator[] on a const json object must not be given a missing
// key.
int JsonInt(const nlohmann::json& j, const char* field, int fallback) {
  if (!j.contains(field)) return fallback;
  const nlohmann::json& v = j[field];
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string()) return ToInt(v.get<std::string>(), fallback);
  return fallback;
}

// Two rising notes: the lobby is full.
std::shared_ptr<engine::AudioClip> FullLobbyChime() {
  // Built on the first call and kept, so lobbies made later share the same samples.
  static const std::shared_ptr<engine::AudioClip> clip = [] {
    auto pcm = std::make_shared<engine::PcmData>();
    constexpr int kRate = 22050;
    constexpr double kPi = 3.14159265358979;
    for (const double hz : {660.0, 880.0})
      for (int i = 0; i < kRate / 6; ++i) {
        // A note is 22050 / 6 = 3675 samples, a sixth of a second, fading linearly from full to
        // almost nothing so that it does not end in a click. The peak of 8000 stays well inside
        // the int16_t limit of 32767.
        const double fade = 1.0 - static_cast<double>(i) / (kRate / 6);
        pcm->samples.push_back(static_cast<int16_t>(8000 * fade * std::sin(2 * kPi * hz * i / kRate)));
      }
    pcm->sampleRate = kRate;
    return std::make_shared<engine::AudioClip>("lobby_full", std::move(pcm));
  }();
  return clip;
}

}  // namespace

CompetitiveLobby* CompetitiveLobby::OfManager() {
  OnlineManager* manager = OnlineManager::Instance.get();
  if (manager == nullptr) return nullptr;
  if (Plex2UI* ui = Plex2UI::instance.get()) {
    // Looked up before building, so repeated calls under the same UI root share one lobby.
    if (auto* lobby = Plex2UI::Find<CompetitiveLobby>(kName)) return lobby;
    return &Build(engine::ui::Tools::AddChild(ui->gameObject(), kName));
  }
  // Without a UI root the component goes bare on the manager's object: its panel, buttons and
  // labels stay null, so the methods must test them before use, while the chat and deadline logic
  // still works.
  if (auto* lobby = manager->gameObject().GetComponent<CompetitiveLobby>()) return lobby;
  return &manager->gameObject().AddComponent<CompetitiveLobby>();
}

// The component sits on `lobby` and the widgets on a child panel. Hiding the lobby switches off
// the panel alone, so Update does not stop with it. The click handlers hold a plain pointer to the
// component, so the buttons must not outlive it; they hang under the same object.
CompetitiveLobby& CompetitiveLobby::Build(engine::SceneObject& lobby) {
  auto& l = lobby.AddComponent<CompetitiveLobby>();
  CompetitiveLobby* self = &l;
  engine::SceneObject& panel = engine::ui::Tools::AddChild(lobby, "panel");
  // Over the menu, as the menu's other popups: its ready button must take the player's finger.
  constexpr int kPopupDepth = 500;
  panel.AddComponent<engine::ui::Panel>().set_depth(kPopupDepth);
  l.panel = engine::Ref<engine::SceneObject>(&panel);
  l.timerLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "timer", 5);
  // Side by side: each button takes its own finger.
  constexpr float kButtonX = 120, kButtonY = -100;
  engine::SceneObject& ready = play::AddButton(panel, "ready", [self] { self->OnReady(); }).gameObject();
  ready.transform().set_localPosition(engine::Vector3(-kButtonX, kButtonY, 0));
  l.readyBtn = engine::Ref<engine::SceneObject>(&ready);
  play::AddButton(panel, "cancel", [self] { self->OnCancel(); }).transform().set_localPosition(engine::Vector3(kButtonX, kButtonY, 0));
  auto& readyLabel = engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "ready_label", 5);
  readyLabel.set_text(Localize::T("ui_lobbyready"));
  readyLabel.transform().set_localPosition(engine::Vector3(-kButtonX, kButtonY, 0));
  l.readyLableObj = engine::Ref<engine::SceneObject>(&readyLabel.gameObject());
  // A row of seats: each a dim frame with the lit present and ready marks over it.
  engine::SceneObject& seats = engine::ui::Tools::AddChild(panel, "seats");
  seats.transform().set_localPosition(engine::Vector3(0, 80, 0));
  constexpr float kSeatStep = 56;
  for (int i = 0; i < kSeats; ++i) {
    auto& seat = engine::ui::Tools::AddWidget<engine::ui::Sprite>(seats, "seat" + std::to_string(i), 5);
    seat.set_spriteName("frame");
    seat.set_type(engine::ui::SpriteType::Sliced);
    seat.SetDimensions(48, 48);
    // Centres the row: i - 4.5 runs from -4.5 to 4.5, so x goes from -252 to 252. The 2.0f
    // matters, as integer division would give 4 and push the row half a step to the right.
    seat.transform().set_localPosition(engine::Vector3((i - (kSeats - 1) / 2.0f) * kSeatStep, 0, 0));
    auto& present = engine::ui::Tools::AddWidget<engine::ui::Sprite>(seat.gameObject(), "player", 6);
    present.set_spriteName("white");
    present.set_color(engine::Color(0.4f, 0.7f, 1, 1));
    present.SetDimensions(40, 40);
    auto& ready = engine::ui::Tools::AddWidget<engine::ui::Sprite>(seat.gameObject(), "ready", 7);
    ready.set_spriteName("checkmark");
    ready.SetDimensions(20, 20);
    ready.set_color(engine::Color(0.3f, 0.9f, 0.3f, 1));
    ready.transform().set_localPosition(engine::Vector3(0, -34, 0));
    l.playersIcons.emplace_back(&present.gameObject());
    l.playersIconsReady.emplace_back(&ready.gameObject());
  }
  auto& waiting = engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "waiting_players", 5);
  waiting.set_text(Localize::T("ui_lobbywaiting"));
  waiting.transform().set_localPosition(engine::Vector3(0, 150, 0));
  l.notReadyObjs.emplace_back(&waiting.gameObject());
  auto& full = engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "lobby_full", 5);
  full.set_text(Localize::T("ui_lobbyfull"));
  full.transform().set_localPosition(engine::Vector3(0, 150, 0));
  // Starts hidden while the waiting notice starts visible, which matches a player count of 0.
  // set_playerCount swaps the two groups only when fullness changes, so the first state has to be
  // right here.
  full.gameObject().SetActive(false);
  l.readyObjs.emplace_back(&full.gameObject());
  l.timerLabel->transform().set_localPosition(engine::Vector3(0, 20, 0));
  auto& waited = engine::ui::Tools::AddChild(panel, "waited").AddComponent<Timer>();
  waited.cahngeOnEnable = false;
  waited.label = &engine::ui::Tools::AddWidget<engine::ui::Label>(waited.gameObject(), "time", 5);
  waited.transform().set_localPosition(engine::Vector3(0, 200, 0));
  l.timer = engine::Ref<Timer>(&waited);
  l.adviceLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(panel, "advice", 5);
  l.adviceLabel->transform().set_localPosition(engine::Vector3(0, -180, 0));
  l.audioSource = &lobby.AddComponent<engine::AudioSource>();
  l.audioSource->clip = FullLobbyChime();
  // Agrees with the initial shown_ = false; Initialization opens the panel through Show(true).
  panel.SetActive(false);
  return l;
}

int64_t CompetitiveLobby::NowMs() {
  return static_cast<int64_t>(std::llround(engine::Time::realtimeSinceStartupAsDouble() * 1000.0));
}

// If there is no chat at this moment the lobby gets no callbacks. listening_ remembers which case
// it was, so that OnDestroy undoes just a registration that took place.
void CompetitiveLobby::Awake() {
  if (PlayChat* chat = PlayChat::Current()) {
    chat->AddClient(this);
    listening_ = true;
  }
}

void CompetitiveLobby::OnDestroy() {
  if (!listening_) return;
  if (PlayChat* chat = PlayChat::Current()) chat->RemoveClient(this);
}

// Bad answers are turned away before any member changes, so a rejected one leaves the lobby as it
// was. After a true return the panel is open and the wait for players is running.
bool CompetitiveLobby::Initialization(const std::string& answer) {
  // The brace is tested as well because a bare room key such as "8abcdef" is not a lobby answer.
  if (!SquadPanel::ValidPlayArgument(answer) || answer.front() != '{') {
    engine::Log::Error("competitiveLobby: not a lobby answer: " + answer.substr(0, 64));
    return false;
  }
  const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  OnlineManager* manager = OnlineManager::Instance.get();
  const std::string key = j["key"].get<std::string>();
  if (manager) manager->SetRoomKey(key);
  // The first character of the key carries the game type; the tests' "8abcdef" decodes to bomb.
  gameType = static_cast<GameType>(ServerScript::DecodeServerCode(key[0]));
  const int region = JsonInt(j, "srv", static_cast<int>(OnlineManager::PreferredRegion()));
  GameParamsScript* gps = Vexel::GPS.get();
  const GameTypeConfig c = gps ? gps->getGameTypeConfig(gameType) : GameTypeConfig{};
  // Only prepared here. StaggeredJoin passes these options on once everyone has confirmed.
  roomCreatingOptions = online::RoomCreateOptions(key, static_cast<int32_t>(gameType), online::RoomCreateOptions::kNoMap,
                                                  false, "", online::SubGameType::auto_, 0, std::nullopt, true);
  if (!c.disableWarmUp) {
    roomCreatingOptions.warmup = true;
    if (Vexel::OH) roomCreatingOptions.newGameMap = Vexel::OH->randomMap(static_cast<int>(gameType));
  }
  // -1 stands for a missing or unreadable "t", in which case the expected team is left untouched.
  const int t = JsonInt(j, "t", -1);
  if (t >= 0) {
    MainMenu::ExpectedTeamInRoomAndSquad = std::make_shared<MainMenu::ExpectedTeamInRoom>(
        t, key, MainMenu::isSquad() ? MainMenu::SquadCode : std::nullopt);
    engine::Log::Info("Expected team from lobby: " + std::to_string(t));
  }
  if (manager) manager->ChangeRegionHiden(region);
  maxPlayerCount = c.playersMax;
  // A snapshot of the squad as it entered this lobby. Rematchmake compares its size with the
  // squad's size at that later time. It stays empty for a player without a squad.
  squadMatesIds.clear();
  if (MainMenu::isSquad())
    if (PlayChat* chat = PlayChat::Current()) squadMatesIds = chat->GetMembers(PlayChat::kSquadSlot).value_or(squadMatesIds);
  // Each lobby reacts to leavers again until its own join starts.
  startJoiningRoom = false;
  // Until the player's own join is seen, "joined" lines of others are ignored, so they cannot
  // break up a lobby that this client has not entered yet.
  ownJoined_ = false;
  // Setting the name is what gets the channel joined: Update sees it on its next run.
  channelName = key;
  Show(true);
  waitPlayersTimeout = NowMs() + kWaitPlayersMs;
  return true;
}

// The button and the seat marks are reset on every opening, but the rest runs only when visibility
// really changes. A second hide therefore does not disconnect the chat slot again, and a second
// show does not restart the advice clock.
void CompetitiveLobby::Show(bool show) {
  if (panel) panel->SetActive(show);
  if (show) {
    if (readyBtn) readyBtn->SetActive(false);
    if (readyLableObj) readyLableObj->SetActive(false);
    LightSeats(playersIcons, 0);
    LightSeats(playersIconsReady, 0);
  }
  if (show == shown_) return;
  shown_ = show;
  if (show) {
    if (!targetTimer)
      if (PopupOnline* popup = PopupOnline::OfManager())
        if (popup->waitPlayersPopup) targetTimer = engine::Ref<Timer>(popup->waitPlayersPopup->GetComponent<Timer>());
    // Copies the time already waited, so the player sees one continuous count instead of a restart
    // at zero.
    if (timer && targetTimer) timer->set_waittimer(targetTimer->waittimer());
    readyMask.clear();
    nextAdvice_ = engine::Time::timeAsDouble() + kAdviceFirst;
    return;
  }
  // Cleared before disconnecting: Update would otherwise rejoin the channel, and a leave callback
  // for this slot that arrives now finds the name empty and returns.
  channelName.clear();
  if (PlayChat* chat = PlayChat::Current()) chat->DisconnectChannel(kSlot);
}

// Lights the first `count` seats, so the marks show how many, not who. A count above the number of
// seats lights them all, and 0 clears the row.
void CompetitiveLobby::LightSeats(const std::vector<engine::Ref<engine::SceneObject>>& seats, int count) {
  for (size_t i = 0; i < seats.size(); ++i)
    if (seats[i]) seats[i]->SetActive(static_cast<int>(i) < count);
}

void CompetitiveLobby::ShowAdvice() {
  if (adviceLabel == nullptr) return;
  const std::vector<std::string>* advices = Localize::TT("advices");
  const bool any = advices != nullptr && !advices->empty();
  adviceLabel->gameObject().SetActive(any);
  if (!any) return;
  // A linear congruential step; the unsigned product wraps, which is well defined. Its low bits
  // repeat after short cycles, so the top 24 are used to pick the line.
  adviceSeed_ = adviceSeed_ * 1664525u + 1013904223u;
  adviceLabel->set_text((*advices)[(adviceSeed_ >> 8) % advices->size()]);
}

void CompetitiveLobby::Update() {
  if (shown_ && engine::Time::timeAsDouble() >= nextAdvice_) {
    nextAdvice_ = engine::Time::timeAsDouble() + kAdviceEvery;
    ShowAdvice();
  }
  PlayChat* chat = PlayChat::Current();
  // Tried again on each run until the chat reports the channel as usable, so a first attempt that
  // does not take is made up for later.
  if (!channelName.empty() && chat && !chat->CanChatChannel(channelName)) chat->JoinChannel(kSlot, channelName);
  if (fullLobbyHandled) {
    if (timerLabel) timerLabel->set_text(TimerText());
    // Requires the count to be full still, and not merely to have been full once.
    if (m_playerCount >= maxPlayerCount) CheckExpiry();
  } else if (!channelName.empty() && NowMs() > waitPlayersTimeout && m_playerCount > 0) {
    // Closing comes first: it empties channelName, so this branch cannot fire again on the next
    // frame. The branch also needs at least one player counted, so a lobby whose channel has shown
    // nobody yet goes on waiting.
    AcceptionFailed();
    Rematchmake();
  }
}

std::string CompetitiveLobby::TimerText() const {
  const double left = confirmTimeout - engine::Time::timeAsDouble();
  // Shown from the deadline until CheckExpiry acts a second later. Before that the seconds are
  // cut, not rounded: 19.4 left reads "00:19" and 0.5 reads "00:00".
  if (left < 0) return "...";
  const int s = static_cast<int>(left);
  return engine::Format("{0:00}:{1:00}", s / 60, s % 60);
}

// Acts on the change of fullness, not on the count alone: going from 9 to 10 of 10 swaps the
// notices and calls HandleFull, while 10 to 10 only redraws the seats. A maxPlayerCount of 0 is
// never full, which keeps a lobby without a configuration from starting.
void CompetitiveLobby::set_playerCount(int count) {
  const bool wasFull = m_playerCount >= maxPlayerCount && maxPlayerCount > 0;
  m_playerCount = count;
  const bool full = m_playerCount >= maxPlayerCount && maxPlayerCount > 0;
  LightSeats(playersIcons, m_playerCount);
  if (full == wasFull) return;
  for (const auto& o : readyObjs)
    if (o) o->SetActive(full);
  for (const auto& o : notReadyObjs)
    if (o) o->SetActive(!full);
  if (full) HandleFull();
}

// Starts the confirmation phase once per lobby. fullLobbyHandled stays set until AcceptionFailed,
// so a count that dips and fills again neither replays the chime nor extends the deadline.
void CompetitiveLobby::HandleFull() {
  if (fullLobbyHandled) return;
  fullLobbyHandled = true;
  if (audioSource) audioSource->Play();
  ready = false;
  confirmTimeout = engine::Time::timeAsDouble() + kConfirmSeconds;
  if (readyBtn) readyBtn->SetActive(true);
  if (readyLableObj) readyLableObj->SetActive(false);
}

// Asks the chat's current member list rather than readyMask, which keeps entries of players who
// joined at some time. Without a chat, nobody is a member.
bool CompetitiveLobby::IsMember(int id) const {
  PlayChat* chat = PlayChat::Current();
  if (chat == nullptr) return false;
  for (const std::string& m : chat->GetMembers(kSlot).value_or(std::vector<std::string>{}))
    if (ToInt(m, -1) == id) return true;
  return false;
}

void CompetitiveLobby::OnChatJoint(int slot, const std::string& sender) {
  if (slot != kSlot) return;
  const int id = ToInt(sender, -1);
  const bool mine = id == OwnId();
  engine::Log::Info("competitiveLobby OnChatJoint " + sender + ", is mine: " + (mine ? "True" : "False"));
  // Gives the joiner an entry even though it is false; CheckExpiry counts entries, not just set
  // flags.
  readyMask[id] = false;
  if (!mine) {
    set_playerCount(m_playerCount + 1);
    return;
  }
  ownJoined_ = true;
  PlayChat* chat = PlayChat::Current();
  if (chat == nullptr) return;
  // Players who came earlier are in the member list, so the own join replaces the running count
  // with the list's size. An empty list leaves the count alone.
  const size_t members = chat->GetMembers(kSlot).value_or(std::vector<std::string>{}).size();
  if (members != 0) set_playerCount(static_cast<int>(members));
  chat->SendTextMessage(kSlot, "joined", "joined", "");
}

// Reads the word from parts[2] and its argument from parts[3], so shorter messages are dropped at
// once, as are those of a closed lobby.
void CompetitiveLobby::OnTextMessageLogReceivedEvent(int slot, const std::string& senderText, const ChatParts* parts,
                                                     int, int) {
  if (slot != kSlot || parts == nullptr || parts->size() < 4 || channelName.empty()) return;
  const int sender = ToInt(senderText, 0);
  const std::string& word = (*parts)[2];
  engine::Log::Info("sender: " + senderText + ", message: " + word);
  if (word == "joined") {
    if (sender == OwnId() || !ownJoined_) return;
    if (IsMember(sender)) {
      // The member has announced itself afresh, so an earlier confirmation no longer counts.
      readyMask[sender] = false;
      return;
    }
    // A line of a player who has left already: this lobby cannot fill.
    AcceptionFailed();
    Rematchmake();
    return;
  }
  if (word != "ready") return;
  // A confirmation from outside the channel must not count, or it could stand in for a player who
  // has not confirmed.
  if (!IsMember(sender)) {
    engine::Log::Warning("competitiveLobby: dropped \"ready\" from " + senderText + ": not in the lobby");
    return;
  }
  readyMask[sender] = (*parts)[3] == "1";
  // Recounted from the whole mask, so a player who repeats "ready" still counts once, and an
  // argument other than "1" takes a confirmation back.
  int count = 0;
  for (const auto& [id, flag] : readyMask)
    if (flag) ++count;
  LightSeats(playersIconsReady, count);
  if (count >= maxPlayerCount && maxPlayerCount > 0 && !startJoiningRoom) {
    // Set before the routine starts: further "ready" lines cannot start a second join, and
    // OnChatLeave stops treating players who leave for the room as a broken lobby.
    startJoiningRoom = true;
    OnlineManager::UnsubscribeFromMatchmakeDropSendingEvent();
    StartRoutine(StaggeredJoin());
  }
}

// Waits 0.1 s for each member with a smaller id. Among 101 to 110, player 101 waits 0 s and player
// 110 waits 9 * 0.1 = 0.9 s, so the calls reach the server spread out instead of all at once. An
// unreadable id falls back to the own one and adds no delay. The manager is fetched after the wait
// because it may be gone by then.
engine::Routine CompetitiveLobby::StaggeredJoin() {
  const int self = OwnId();
  int k = 0;
  if (PlayChat* chat = PlayChat::Current())
    for (const std::string& m : chat->GetMembers(kSlot).value_or(std::vector<std::string>{}))
      if (ToInt(m, self) < self) ++k;
  co_await engine::WaitForSeconds(static_cast<float>(k * kStaggerSeconds));
  if (OnlineManager* manager = OnlineManager::Instance.get()) manager->EnsureJoinOrCreate(roomCreatingOptions);
}

// Marks the own entry and tells the others, but does not test whether everyone is ready. That test
// runs only when a "ready" line arrives in OnTextMessageLogReceivedEvent.
void CompetitiveLobby::OnReady() {
  ready = true;
  readyMask[OwnId()] = true;
  if (readyBtn) readyBtn->SetActive(false);
  if (readyLableObj) readyLableObj->SetActive(true);
  if (PlayChat* chat = PlayChat::Current()) chat->SendTextMessage(kSlot, "ready", "ready", "1");
}

void CompetitiveLobby::SendSquad(const std::string& word, const std::string& argument) {
  if (PlayChat* chat = PlayChat::Current()) chat->SendTextMessage(PlayChat::kSquadSlot, word, word, argument);
}

void CompetitiveLobby::CheckExpiry() {
  // The extra second leaves room for confirmations sent just before the deadline: a lobby that
  // fills at 0 s expires at 20 s and is settled at 21 s.
  if (channelName.empty() || engine::Time::timeAsDouble() < confirmTimeout + 1.0) return;
  OnlineManager* manager = OnlineManager::Instance.get();
  GameParamsScript* gps = Vexel::GPS.get();
  if (!ready) {
    // Whoever did not confirm gets no rematch: the search ends, the competitive lock starts with
    // the length from RatingConfig, and a squad is told to reset.
    if (manager) manager->EndAllActivity(false);
    engine::Log::Info("Send 10 min ban");
    if (gps) {
      gps->SetCompetitiveIsLockedTime(gps->RatingConfig.competitiveBanTime);
      gps->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::NotReady);
    }
    Show(false);
    if (MainMenu::isSquad()) SendSquad("reset", "0");
  } else if (MainMenu::isSquad()) {
    PlayChat* chat = PlayChat::Current();
    const auto lobby = chat ? chat->GetMembers(kSlot) : std::nullopt;
    const auto squad = chat ? chat->GetMembers(PlayChat::kSquadSlot) : std::nullopt;
    size_t present = 0;
    if (lobby)
      for (const std::string& m : *lobby)
        if (readyMask.count(ToInt(m, -1))) ++present;
    if (lobby && squad && present >= squad->size()) {
      Rematchmake();
    } else {
      if (MainMenu::isSquadMaster() && gps) gps->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::NoBan);
      OnlineManager::UnsubscribeFromMatchmakeDropSendingEvent();
      engine::Log::Info("Not all squad members is ready");
    }
  } else {
    Rematchmake();
  }
  // Common to all branches. It clears fullLobbyHandled, without which Update would come back here
  // on the next frame.
  AcceptionFailed();
}

// Returns the lobby to its empty state and leaves the next move to the caller. gameType and
// squadMatesIds are kept on purpose, as Rematchmake reads them afterwards.
void CompetitiveLobby::AcceptionFailed() {
  Show(false);
  ready = false;
  readyMask.clear();
  fullLobbyHandled = false;
  set_playerCount(0);
}

// Unlike a leaver's exit, this one does not search again: it sets the shorter lock and ends the
// online activity.
void CompetitiveLobby::OnCancel() {
  if (MainMenu::isSquad()) SendSquad("reset", "0");
  engine::Log::Info("Send 30 sec ban");
  if (GameParamsScript* gps = Vexel::GPS.get()) {
    gps->SetCompetitiveIsLockedTime(gps->RatingConfig.competitiveBanTimeFromClose);
    gps->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::CancelInCompetitiveRoom);
  }
  AcceptionFailed();
  if (OnlineManager* manager = OnlineManager::Instance.get()) manager->EndAllActivity(true);
}

void CompetitiveLobby::OnChatLeave(int slot, const std::string& sender) {
  // A single leaver breaks the lobby, full or not, but not once joining has begun, when leaving is
  // expected, nor after the lobby has closed.
  if (slot != kSlot || startJoiningRoom || channelName.empty()) return;
  engine::Log::Info("competitiveLobby OnChatLeave " + sender + ", is mine: " +
                    (ToInt(sender, -1) == OwnId() ? "True" : "False"));
  AcceptionFailed();
  Rematchmake();
}

// Closes without a rematch, unlike OnChatLeave.
void CompetitiveLobby::OnDisconnected() {
  engine::Log::Info("OnDisconnected");
  AcceptionFailed();
  OnlineManager::UnsubscribeFromMatchmakeDropSendingEvent();
}

// Uses the game type of the lobby that broke up. In a squad the master's call is the one that
// carries the squad's size and rating and passes the results on; a solo player simply calls
// QuickPlay.
void CompetitiveLobby::Rematchmake() {
  OnlineManager* manager = OnlineManager::Instance.get();
  if (manager == nullptr) return;
  const int32_t type = static_cast<int32_t>(gameType);
  if (MainMenu::isSquad()) {
    PlayChat* chat = PlayChat::Current();
    const size_t n = chat ? chat->GetMembers(PlayChat::kSquadSlot).value_or(std::vector<std::string>{}).size() : 0;
    if (n == 0) return;
    // The squad is no longer the size it was when the lobby opened, so nobody searches. Just the
    // master reports the drop, so that it is sent once per squad.
    if (n != squadMatesIds.size()) {
      engine::Log::Info("No rematchmake. squadmates count differs");
      if (MainMenu::isSquadMaster() && Vexel::GPS)
        Vexel::GPS->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::NoBan);
      OnlineManager::UnsubscribeFromMatchmakeDropSendingEvent();
      return;
    }
    if (MainMenu::isSquadMaster()) {
      // The callbacks may run after the lobby is destroyed; the Ref turns null then and they do
      // nothing.
      engine::Ref<CompetitiveLobby> self(this);
      manager->QuickPlaySquad(
          type, [self](const std::string& answer) { if (self) self->SendSquad("play", answer); },
          [self](const std::string& key) { if (self) self->SendSquad("setRoomKey", key); },
          static_cast<int32_t>(n), SquadPanel::GetMaxSquadRating(gameType));
    } else {
      manager->QuickPlayFake(type);
      engine::Log::Info("Quick play fake");
    }
  } else {
    manager->QuickPlay(type);
  }
  engine::Log::Info("Rematch");
}

}  // namespace vexel
