/*
 * Gives the network adapters their shared mission list, price texts, page navigation and by-name
 * callbacks. Opening a user or a mission goes through CallPage to the function held by pageCall,
 * while OpenURL goes to the application. Price texts take the icon choice and currency name from
 * the owning platform, or from the adapter's own members when it has no owner.
 */
#include "game/platform/SocialNetBase.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/PackBox.h"

namespace vexel {

SocialNetBase::SocialNetBase(IPlatform* owner) : _owner(owner) {
  const char* keys[] = {"social_tell_friends", "social_menu", "social_invite_friends", "social_group"};
  // gotoMission looks missions up by these ids, which start at 1: "social_tell_friends" is 1 and
  // "social_group" is 4.
  for (int i = 0; i < 4; ++i) _missionNames.push_back({i + 1, Localize::T(keys[i]), ""});
}

void SocialNetBase::gotoUserByUID(const std::string& uid) {
  if (!uid.empty()) CallPage("OpenUrl", GetUserUrl(uid));
}

std::string SocialNetBase::moneyNameForPack(const PackInfo& info) { return std::to_string(info.price); }

std::string SocialNetBase::moneyNameFor(int index) {
  float v = 0;
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps && index >= 0 && static_cast<size_t>(index) < gps->exchangeSpec.size()) {
    const IPlatform* platform = Vexel::SN.get();
    // The entry's first number is scaled by the platform's rate: 1.5 at a rate of 3 gives 4.5. A
    // bad index or absent parameters leave 0.
    v = gps->exchangeSpec[static_cast<size_t>(index)][0] * (platform ? platform->moneyValue() : 1.0f);
  }
  // Whole amounts show no decimals and others at most one: 3.0 becomes "3", 4.5 stays "4.5".
  const std::string t = engine::FormatNumber(v, std::floor(v) == v ? "0" : "0.#");
  if (_owner == nullptr) return hasMoneyIcon ? t : t + " " + moneyName;
  if (_owner->hasMoneyIcon()) return t;
  return t + " " + _owner->moneyName();
}

void SocialNetBase::gotoMission(int id) {
  for (const SnMissionDesc& mission : getMissions()) {
    if (mission.id != id) continue;
    CallPage("OpenUrl", mission.url);
    if (_owner) _owner->OnMissionDone(std::to_string(id));
    return;
  }
}

void SocialNetBase::OpenURL(const std::string& url) { engine::Application::OpenURL(url); }

namespace {

void CallByName(const engine::Ref<engine::SceneObject>& go, const std::string& func) {
  if (engine::SceneObject* target = go.get())
    target->SendMessage(func, engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace

std::function<void()> SocialNetBase::messageToEventAction(engine::SceneObject* go, std::string func) {
  // The target is held as a Ref and resolved when the callback runs; if that yields null, the call
  // does nothing.
  return [target = engine::Ref<engine::SceneObject>(go), func = std::move(func)] { CallByName(target, func); };
}

std::function<void()> SocialNetBase::messageToDelegate(engine::SceneObject* go, std::string func) {
  return messageToEventAction(go, std::move(func));
}

std::function<void(bool)> SocialNetBase::messageFlagToDelegate(engine::SceneObject* go, std::string func) {
  return [target = engine::Ref<engine::SceneObject>(go), func = std::move(func)](bool) { CallByName(target, func); };
}

std::function<void(const std::string&, const std::string&)>& SocialNetBase::pageCall() {
  static std::function<void(const std::string&, const std::string&)> call;
  return call;
}

void SocialNetBase::CallPage(const std::string& function, const std::string& argument) {
  if (pageCall()) pageCall()(function, argument);  // a phone has no page: nothing happens
}

}  // namespace vexel
