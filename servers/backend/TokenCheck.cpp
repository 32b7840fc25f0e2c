/*
 * Checks a session token by hashing it and comparing the result with the hash stored for the
 * player id. A bad id, an unknown player and a wrong token get the same answer, so the caller
 * cannot tell them apart.
 */
#include "servers/backend/TokenCheck.h"

#include <openssl/crypto.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "servers/backend/FormBody.h"
#include "servers/backend/ProfileStore.h"

namespace servers::backend {

std::string TokenCheckAnswer(ProfileStore& store, const std::string& idText, const std::string& token) {
  nlohmann::json answer = {{"ok", false}, {"message", "invalid token"}};
  int64_t id = 0;
  const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  // from_chars stops at the first non-digit, so "12x" yields 12 but leaves end short and is
  // refused.
  const bool parsed = ec == std::errc() && end == idText.data() + idText.size() && id > 0;
  std::optional<StoredPlayer> player;
  if (parsed && !token.empty() && token.size() <= 256) player = store.FindById(id);
  const std::string hash = player ? Sha256Hex(token) : std::string();
  // Equal sizes come first because the constant-time compare reads hash.size() bytes from both.
  if (player && hash.size() == player->tokenHash.size() &&
      CRYPTO_memcmp(hash.data(), player->tokenHash.data(), hash.size()) == 0) {
    answer = {{"ok", true}, {"userId", std::to_string(id)}};
    engine::Log::Info("backend: token check of " + std::to_string(id) + " passed");
  } else {
    // The token itself is never logged.
    engine::Log::Warning("backend: token check of \"" + idText.substr(0, 32) + "\" refused");
  }
  return answer.dump();
}

}  // namespace servers::backend
