#pragma once
// The logins a platform starts from the login screen. The phone platform
// implements it beside IPlatform; the login screen finds it on Vexel::SN.
namespace vexel {

class IPlatformLogins {
 public:
  virtual ~IPlatformLogins() = default;
  virtual void InitAsVK() = 0;
  virtual void InitAsGoogle() = 0;
  virtual void InitAsGuest() = 0;
  virtual void InitAsApple() = 0;
};

}  // namespace vexel
