#pragma once
// Custom authentication: the room server hands the client's credentials to a
// provider and answers the operation when the provider does.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"

namespace servers::room {

struct AuthRequest {
  std::string userId;
  int type = 0;
  std::string getParameters;
  engine::Value postData;
  std::string appId;
  std::string appVersion;
  std::string region;
};

struct AuthResult {
  bool ok = false;
  std::string userId;
  std::string nick;
  engine::Hashtable data;  // string keys
  std::string message;
};

class AuthProvider {
 public:
  virtual ~AuthProvider() = default;
  // Calls `done` once, on any thread, now or later.
  virtual void Authenticate(const AuthRequest& request, std::function<void(AuthResult)> done) = 0;
  // Whether the user id of an ok answer is one the provider vouches for. Then
  // that id is taken, an answer without one is refused, and anonymous logins
  // are not allowed. The accept provider only echoes the client's id.
  virtual bool ConfirmsIdentity() const { return true; }
};

// ok; the user id is the "id" GET parameter, else the one asked for: any
// client may take any id (development only).
std::shared_ptr<AuthProvider> MakeAcceptProvider();
// GET <url>?<parameters> (POST with the post data when there is some), 5 s
// time-out, answered with {"ok", "userId", "nick", "data", "message"} JSON.
// The calls run on `workers` threads; past `queued` waiting logins, a login
// is refused at once as the service being busy.
std::shared_ptr<AuthProvider> MakeUrlProvider(const std::string& url, size_t workers = 8, size_t queued = 256);
// Answers at once with what `f` says (tests).
std::shared_ptr<AuthProvider> MakeFunctionProvider(std::function<AuthResult(const AuthRequest&)> f);

// The value of `name` in "a=1&b=2" (percent-decoded), empty when absent.
std::string QueryParameter(const std::string& query, const std::string& name);

}  // namespace servers::room
