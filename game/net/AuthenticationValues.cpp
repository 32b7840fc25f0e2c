/*
 * Builds the authentication parameters sent as a query string and the readable texts for
 * credentials, lobbies and friends, and defines the shared default lobby and event options.
 */
#include "game/net/AuthenticationValues.h"

#include "engine/base/Format.h"
#include "engine/http/Http.h"
#include "game/net/RoomOptions.h"

namespace vexel {

void AuthenticationValues::SetAuthPostData(const std::string& data) {
  AuthPostData = data.empty() ? engine::Value() : engine::Value(data);
}

void AuthenticationValues::AddAuthParameter(std::string_view key, std::string_view value) {
  // The separator is left out for the first pair: adding a=1 and then b=2 gives "a=1&b=2".
  AuthGetParameters = engine::Format("{0}{1}{2}={3}", AuthGetParameters, AuthGetParameters.empty() ? "" : "&",
                                     engine::Http::EscapeURL(key), engine::Http::EscapeURL(value));
}

std::string AuthenticationValues::ToString() const {
  // Reports only whether a token is present, which keeps its text out of logs.
  return engine::Format("AuthenticationValues UserId: {0}, GetParameters: {1} Token available: {2}", UserId,
                        AuthGetParameters, !Token.empty());
}

const TypedLobby TypedLobby::Default{};
const RaiseEventOptions RaiseEventOptions::Default{};

std::string TypedLobby::ToString() const {
  // Any type other than the two tested prints as AsyncRandomLobby.
  return engine::Format("lobby '{0}'[{1}]", Name,
                        Type == LobbyType::Default    ? "Default"
                        : Type == LobbyType::SqlLobby ? "SqlLobby"
                                                      : "AsyncRandomLobby");
}

std::string FriendInfo::ToString() const {
  // Offline is tested first, so the room matters only for a friend who is online.
  return engine::Format("{0}\t is: {1}", UserId, !IsOnline ? "offline" : IsInRoom() ? "playing" : "on master");
}

}  // namespace vexel
