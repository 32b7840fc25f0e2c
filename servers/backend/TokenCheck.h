#pragma once
// The token check the chat and room servers' URL providers call: GET
// <path>?id=<player id>&token=<session token>, answered with the provider's
// JSON, {"ok":true,"userId":"<id>"} when the token's hash is the one stored for
// that player, else {"ok":false,"message":…}. The back end's handler adds
// "data":{"clan":"<clan id>","squad":"<code>"}: the player's clan, if any, and
// the squad it last made or joined, if any.
#include <string>

namespace servers::backend {

class ProfileStore;

constexpr const char* kTokenCheckPath = "/auth";

std::string TokenCheckAnswer(ProfileStore& store, const std::string& idText, const std::string& token);

}  // namespace servers::backend
