#pragma once
// A local stand-in of the four social networks' web APIs for development and
// tests, on 127.0.0.1: VK (token checked), Odnoklassniki and Mail.ru (request
// signatures checked), Facebook's Graph API (token checked, and inspected for
// the application's server); the friends who play, their profiles and avatars,
// and the photo uploads. Runs its HTTP loop on a thread of its own.
#include <memory>
#include <string>
#include <vector>

namespace servers::social {

struct SocialFriend {
  std::string uid, firstName, lastName;
  bool installed = true;  // plays the game (Facebook lists the others too)
};

struct SocialConfig {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::string playerUid = "100";
  std::vector<SocialFriend> friends;
  // The credentials each network hands the page.
  std::string vkAccessToken;
  std::string okApplicationKey, okSessionKey, okSessionSecretKey;
  std::string mmAppId, mmSessionKey, mmPrivateKey;
  std::string fbAccessToken;
  // The Facebook application the token was issued to; its server inspects a
  // token with the application's own token, "appId|appSecret".
  std::string fbAppId, fbAppSecret;
  size_t maxUploadBytes = 8u << 20;
  bool avatars = true;  // profiles name an avatar address
};

class SocialServer {
 public:
  explicit SocialServer(SocialConfig config);
  ~SocialServer();
  SocialServer(const SocialServer&) = delete;
  SocialServer& operator=(const SocialServer&) = delete;

  bool Start();  // false (logged) when it cannot listen
  void Stop();
  int port() const;
  // "http://host:port" followed by `path`: "/vk/method/", "/ok/", "/mm/", "/fb/".
  std::string Url(const std::string& path = "/") const;

  // For tests.
  struct Seen {
    std::vector<size_t> profileBatches;  // VK: ids asked for in each profile request
    std::vector<std::string> wallPhotos;   // VK: saved wall photos
    std::vector<std::string> committed;    // Odnoklassniki: committed photo ids
    std::vector<std::string> albumPhotos;  // Mail.ru: uploaded photos
    std::vector<std::string> fbPhotos;     // Facebook: uploaded photos' messages
    std::vector<std::string> refused;      // why a request was refused
    size_t tokenChecks = 0;                // Facebook: tokens inspected
    size_t uploads = 0;                    // PNG files that arrived
    size_t avatars = 0;                    // avatar downloads
  };
  Seen seen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace servers::social
