#pragma once
// Credentials for custom authentication.
#include <string>
#include <string_view>

#include "engine/value/Value.h"
#include "game/net/NetTypes.h"

namespace vexel {

class AuthenticationValues {
 public:
  AuthenticationValues() = default;
  explicit AuthenticationValues(std::string userId) : UserId(std::move(userId)) {}

  // An empty text stores null.
  void SetAuthPostData(const std::string& data);
  void SetAuthPostData(engine::Value data) { AuthPostData = std::move(data); }
  // Appends "key=value", both escaped as URI data, after a "&" when needed.
  void AddAuthParameter(std::string_view key, std::string_view value);
  std::string ToString() const;

  CustomAuthenticationType authType = CustomAuthenticationType::None;
  std::string AuthGetParameters;
  engine::Value AuthPostData;  // a string, a byte array or a string-keyed table
  std::string Token;           // never logged: it is a credential
  std::string UserId;
};

}  // namespace vexel
