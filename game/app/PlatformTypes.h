#pragma once
// The platform's enumerations, shared by both platforms and the login request.
namespace vexel {

// Which login or social network is in use; sent by name in the login's "snt".
enum class snType { steam = 1, vk = 2, ok = 3, fb = 4, mm = 5, gpg = 6, mobile = 7, gamecenter_deprecated = 8, apple = 9 };

enum class platformType { editor = 0, steam = 1, mobile = 6, web = 7 };

}  // namespace vexel
