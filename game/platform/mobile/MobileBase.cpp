/*
 * Fills the phone adapters from the shared static settings and lets the channel login succeed
 * without a request.
 */
#include "game/platform/mobile/MobileBase.h"

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/value/Value.h"
#include "game/app/IPlatform.h"

namespace vexel {

// The settings are copied at construction, so makerSite and baseViral must be set before an
// adapter is made; later changes do not reach it.
MobileBase::MobileBase(IPlatform* owner) : SocialNetBase(owner), viralConfig(baseViral) {
  public_url = viralConfig.group_url;
  sn_url = makerSite;
}

void MobileBase::FillFriendsRating(engine::SceneObject* go, const std::string& method) {
  if (go) go->SendMessage(method, engine::Value(engine::ValueArray{}), engine::SendMessageOptions::DontRequireReceiver);
}

void MobileBase::openRangTable() { CallPage("OpenUrl", viralConfig.rankTable); }

void MobileApple::Logout() { engine::Prefs::DeleteKey("apl.userID"); }

XChannelLogin::XChannelLogin(IPlatform* owner, std::string channelUserId, std::string channelCredential)
    : MobileBase(owner), channelUserId_(std::move(channelUserId)), channelCredential_(std::move(channelCredential)) {
  if (owner) owner->set_sn(snType::gpg);
}

void XChannelLogin::Init(std::function<void(bool)> cbAuth) {
  _cbAuth = std::move(cbAuth);
  InternalAuth(true);
}

void XChannelLogin::InternalAuth(bool success) {
  if (success) {
    // The identity and secret are stored before the callback runs, so it can already read them. A
    // failure leaves both as they were.
    playerUID = "chn@" + channelUserId_;
    secret = channelCredential_;
  }
  if (_cbAuth) _cbAuth(success);
}

}  // namespace vexel
