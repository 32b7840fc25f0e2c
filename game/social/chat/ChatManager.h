#pragma once
// The chat object's backend component and the service's static state: which
// backend is active (chatMode: 2 the realtime service's chat, 3 SmartFox, any
// other none), the registration of the first chat object of the run, and the
// channel-safe room names.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/social/chat/ChatShell.h"
#include "game/social/chat/IChatManager.h"

namespace vexel::chat {

class ChatManager : public engine::Behaviour, public IChatManager {
 public:
  enum class ChatMode : int { photon = 2, smartfox = 3 };

  // What the chat commands reach in screens built above or beside the chat.
  struct Links {
    // The live main menu shell, home squad panel and friends tab; null while none exists.
    std::function<ChatMenuShell*()> menuShell;
    std::function<ChatSquadPanel*()> homeSquadPanel;
    std::function<ChatFriendsTab*()> friendsTab;
    // Puts the SmartFox backend on the chat object (chatMode 3).
    std::function<void(engine::SceneObject& chatObject)> addSmartfoxBackend;
  };
  static Links& links();

  static int chatMode;  // default 3
  static IChatManager* ChatInstance();
  static IChatManager* VoiceInstance() { return ChatInstance(); }
  static ChatManager* instance() { return m_ChatInstance.get(); }
  static engine::SceneObject* chatObject() { return _chatGO.get(); }
  // Puts the backend chosen by chatMode on the chat object; a backend of that
  // kind already there stays with its connection.
  static void Init();
  static std::string SafeEncodeRoomName(std::string_view text);
  // Forgets the chat object and the active backend (tests).
  static void Reset();

  void Awake() override;

 protected:
  template <class T>
  static void AddChatComponent();
  static void Activate(ChatManager* backend);

  static engine::Ref<ChatManager> m_ChatInstance;
  static engine::Ref<engine::SceneObject> _chatGO;
};

// A listener's place on a service's status list, taken off that service (not
// whichever is live by then) while it is still there, so that a row gone under
// a changed or missing live service leaves no pointer behind.
class StatusRegistration {
 public:
  StatusRegistration() = default;
  StatusRegistration(const StatusRegistration&) = delete;
  StatusRegistration& operator=(const StatusRegistration&) = delete;
  bool active() const { return chat_ != nullptr; }
  void Add(IChatManager* chat, IChatUsersStatusListener* listener);
  // `live` stands for a service that is no component (tests): off it only while it is still live.
  void Remove(IChatUsersStatusListener* listener, IChatManager* live);

 private:
  IChatManager* chat_ = nullptr;
  uint64_t generation_ = 0;
  engine::Ref<ChatManager> component_;
  bool isComponent_ = false;
};

template <class T>
void ChatManager::AddChatComponent() {
  engine::SceneObject* go = _chatGO.get();
  if (go == nullptr) {
    go = &engine::SceneObject::Create("ChatManager");
    engine::DontDestroyOnLoad(*go);
    _chatGO = engine::Ref<engine::SceneObject>(go);
  }
  ChatManager* active = m_ChatInstance.get();
  if (dynamic_cast<T*>(active) != nullptr) return;
  if (active == nullptr) {
    if (T* idle = go->GetComponent<T>()) return Activate(idle);
  }
  // A component of this kind beside the active one may be one already given
  // up this frame (destruction waits for the frame's end): a fresh one is made.
  if (active != nullptr && &active->gameObject() == go) engine::Object::Destroy(active);
  Activate(&go->AddComponent<T>());
}

}  // namespace vexel::chat
