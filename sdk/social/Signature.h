#pragma once
// The request signatures of the Odnoklassniki and Mail.ru web APIs, shared by
// the client's adapters and the local stand-in of the APIs: the MD5, as 32
// lower-case hex digits, of every parameter's key "=" value (unescaped, sorted
// by key, no separators) between a prefix and the secret.
#include <map>
#include <string>
#include <string_view>

namespace sdk::social {

using ApiParams = std::map<std::string, std::string>;  // sorted by key

std::string Md5Hex(std::string_view text);
// The session-secret signature: params, then the session secret key.
std::string OkSignature(const ApiParams& params, std::string_view sessionSecretKey);
// The client-server signature: the player's id, params, then the private key.
std::string MmSignature(std::string_view uid, const ApiParams& params, std::string_view privateKey);

}  // namespace sdk::social
