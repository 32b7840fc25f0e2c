/*
 * Holds the active chat backend and its scene object in static references and picks the backend
 * from chatMode. A backend found in a scene registers itself in Awake if there is no chat object
 * yet; Init then keeps or replaces it. StatusRegistration ties a listener to the service it
 * joined, and SafeEncodeRoomName reduces room names to ASCII.
 */
#include "game/social/chat/ChatManager.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "game/social/chat/NullChatManager.h"
#include "game/social/chat/PhotonChatManager.h"

namespace vexel::chat {

int ChatManager::chatMode = int(ChatMode::smartfox);
engine::Ref<ChatManager> ChatManager::m_ChatInstance;
engine::Ref<engine::SceneObject> ChatManager::_chatGO;

ChatManager::Links& ChatManager::links() {
  static Links links;
  return links;
}

IChatManager* ChatManager::ChatInstance() { return m_ChatInstance.get(); }

void ChatManager::Activate(ChatManager* backend) { m_ChatInstance = engine::Ref<ChatManager>(backend); }

// For a component made by AddChatComponent, _chatGO is already set, so this returns early and
// AddChatComponent activates the backend itself.
void ChatManager::Awake() {
  // The first chat object of the run stays registered; later ones stay idle.
  if (_chatGO) return;
  _chatGO = engine::Ref<engine::SceneObject>(&gameObject());
  Activate(this);
  engine::DontDestroyOnLoad(gameObject());
}

void ChatManager::Init() {
  switch (chatMode) {
    case int(ChatMode::photon):
      AddChatComponent<PhotonChatManager>();
      return;
    case int(ChatMode::smartfox): {
      if (!links().addSmartfoxBackend) {
        engine::Log::MissingHook("ChatManager", "addSmartfoxBackend");
        AddChatComponent<NullChatManager>();
        return;
      }
      // The hook takes a reference, so an object must exist first; adding the null backend creates
      // it.
      if (!_chatGO) AddChatComponent<NullChatManager>();
      links().addSmartfoxBackend(*_chatGO);
      return;
    }
    default:
      AddChatComponent<NullChatManager>();
  }
}

void StatusRegistration::Add(IChatManager* chat, IChatUsersStatusListener* listener) {
  // A second Add is ignored until Remove has run, so callers may repeat it freely.
  if (chat == nullptr || chat_ != nullptr) return;
  chat->AddUserStatusListener(listener);
  chat_ = chat;
  generation_ = chat->generation();
  auto* component = dynamic_cast<ChatManager*>(chat);
  component_ = engine::Ref<ChatManager>(component);
  isComponent_ = component != nullptr;
}

void StatusRegistration::Remove(IChatUsersStatusListener* listener, IChatManager* live) {
  if (chat_ == nullptr) return;
  // A component is tested through its Ref, which turns false once it is destroyed. For other
  // services chat_ is just compared with the live pointer before any use, and the generation tells
  // a new service at the same address from the old one.
  const bool there = isComponent_ ? static_cast<bool>(component_) : live == chat_ && live->generation() == generation_;
  if (there) chat_->RemoveUserStatusListener(listener);
  chat_ = nullptr;
  component_ = engine::Ref<ChatManager>();
  isComponent_ = false;
}

// Drops the references without destroying the object or its component.
void ChatManager::Reset() {
  m_ChatInstance = nullptr;
  _chatGO = nullptr;
}

// Works on UTF-16 units: "a é" becomes "a_20_E9". An underscore is itself escaped, as "_5F", so
// each '_' in the result starts an escape.
std::string ChatManager::SafeEncodeRoomName(std::string_view text) {
  const std::u16string units = engine::Utf8ToUtf16(text);
  std::string out;
  char hex[8];
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    const bool letterOrDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (letterOrDigit) {
      out += char(c);
      continue;
    }
    // Two digits are the minimum, and a 16-bit unit needs at most four, which fits the buffer.
    std::snprintf(hex, sizeof hex, "%02X", unsigned(c));
    out += '_';
    out += hex;
    // A surrogate takes the next unit with it: the pair becomes one escape.
    if (c >= 0xD800 && c <= 0xDFFF && i + 1 < units.size()) {
      // Advancing i here keeps the second unit from being escaped again; a surrogate at the very
      // end gets its own digits alone.
      std::snprintf(hex, sizeof hex, "%02X", unsigned(units[++i]));
      out += hex;
    }
  }
  return out;
}

}  // namespace vexel::chat
