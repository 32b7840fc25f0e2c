#include "servers/social/SocialServer.h"

#include <httplib.h>
#include <png.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/Log.h"
#include "sdk/social/Signature.h"

namespace servers::social {
namespace {

using nlohmann::json;

constexpr size_t kMaxIds = 1000;

// A small avatar: 2 x 2 pixels of one colour.
std::string AvatarPng() {
  const unsigned char rgb[12] = {200, 80, 40, 200, 80, 40, 200, 80, 40, 200, 80, 40};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 2;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgb, 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, rgb, 0, nullptr);
  out.resize(size);
  return out;
}

bool IsPng(const std::string& bytes) { return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

std::vector<std::string> SplitIds(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size() && out.size() < kMaxIds) {
    const size_t end = std::min(text.find(',', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

sdk::social::ApiParams ParamsOf(const httplib::Request& req, std::string* sig) {
  sdk::social::ApiParams out;
  for (const auto& [key, value] : req.params) {
    if (key == "sig")
      *sig = value;
    else
      out[key] = value;
  }
  return out;
}

}  // namespace

struct SocialServer::Impl {
  SocialConfig config;
  httplib::Server http;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  Seen seen;
  int nextPhoto = 1;
  std::map<std::string, std::string> uploads;  // VK hash or Odnoklassniki token -> photo

  std::string Base() const { return "http://" + config.host + ":" + std::to_string(port); }
  const SocialFriend* Friend(const std::string& uid) const {
    for (const SocialFriend& f : config.friends)
      if (f.uid == uid) return &f;
    return nullptr;
  }
  std::string Avatar(const std::string& uid) const {
    return config.avatars ? Base() + "/avatars/" + uid + ".png" : std::string();
  }
  void Refuse(httplib::Response& res, const std::string& why, int status = 200) {
    {
      std::lock_guard lock(mutex);
      seen.refused.push_back(why);
    }
    engine::Log::Warning("social: refused: " + why);
    res.status = status;
    res.set_content(json{{"error", {{"error_msg", why}}}}.dump(), "application/json");
  }
  std::string NewPhoto() {
    std::lock_guard lock(mutex);
    return "photo" + std::to_string(nextPhoto++);
  }

  // ---- VK: /vk/method/<name>
  void Vk(const httplib::Request& req, httplib::Response& res, const std::string& method) {
    if (config.vkAccessToken.empty() || req.get_param_value("access_token") != config.vkAccessToken)
      return Refuse(res, "vk: bad access token");
    json answer;
    if (method == "friends.getAppUsers") {
      answer = json::array();
      for (const SocialFriend& f : config.friends)
        if (f.installed) answer.push_back(std::stoll(f.uid));
    } else if (method == "getProfiles") {
      const auto ids = SplitIds(req.get_param_value("uids"));
      {
        std::lock_guard lock(mutex);
        seen.profileBatches.push_back(ids.size());
      }
      answer = json::array();
      for (const std::string& id : ids)
        if (const SocialFriend* f = Friend(id))
          answer.push_back({{"uid", std::stoll(f->uid)}, {"first_name", f->firstName}, {"last_name", f->lastName},
                            {"photo", Avatar(f->uid)}});
    } else if (method == "photos.getWallUploadServer") {
      answer = {{"upload_url", Base() + "/vk/upload"}};
    } else if (method == "photos.saveWallPhoto") {
      std::string photo;
      {
        std::lock_guard lock(mutex);
        const auto it = uploads.find(req.get_param_value("hash"));
        // The photo comes back as the upload named it, unquoted.
        if (it != uploads.end() && "[{\"photo\":\"" + it->second + "\"}]" == req.get_param_value("photo"))
          photo = it->second;
      }
      if (photo.empty() || req.get_param_value("server") != "617") return Refuse(res, "vk: no such upload");
      const std::string id = "photo" + config.playerUid + "_" + photo.substr(5);
      {
        std::lock_guard lock(mutex);
        seen.wallPhotos.push_back(id);
      }
      answer = json::array({{{"id", id}, {"owner_id", config.playerUid}}});
    } else {
      return Refuse(res, "vk: no method " + method);
    }
    res.set_content(json{{"response", answer}}.dump(), "application/json");
  }

  void VkUpload(const httplib::Request& req, httplib::Response& res) {
    if (!req.has_file("photo") || !IsPng(req.get_file_value("photo").content))
      return Refuse(res, "vk: no PNG in the upload", 400);
    const std::string photo = NewPhoto(), hash = "h" + photo;
    {
      std::lock_guard lock(mutex);
      uploads[hash] = photo;
      ++seen.uploads;
    }
    // In the network's order, the photo field itself JSON text.
    res.set_content("{\"server\":617,\"photo\":\"[{\\\"photo\\\":\\\"" + photo + "\\\"}]\",\"hash\":\"" + hash + "\"}",
                    "application/json");
  }

  // ---- Odnoklassniki: /ok/fb.do, signed with the session secret key
  void Ok(const httplib::Request& req, httplib::Response& res) {
    std::string sig;
    const auto params = ParamsOf(req, &sig);
    auto get = [&](const char* key) {
      const auto it = params.find(key);
      return it == params.end() ? std::string() : it->second;
    };
    if (get("application_key") != config.okApplicationKey || get("session_key") != config.okSessionKey ||
        config.okSessionSecretKey.empty() || sig != sdk::social::OkSignature(params, config.okSessionSecretKey))
      return Refuse(res, "ok: bad signature");
    const std::string method = get("method");
    if (method == "friends.getAppUsers") {
      std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><friends_getAppUsers_response>";
      for (const SocialFriend& f : config.friends)
        if (f.installed) xml += "<uid>" + f.uid + "</uid>";
      res.set_content(xml + "</friends_getAppUsers_response>", "application/xml");
      return;
    }
    json answer;
    if (method == "users.getInfo") {
      answer = json::array();
      for (const std::string& id : SplitIds(get("uids")))
        if (const SocialFriend* f = Friend(id))
          answer.push_back({{"uid", f->uid}, {"name", f->firstName + " " + f->lastName}, {"pic_2", Avatar(f->uid)}});
    } else if (method == "photosV2.getUploadUrl") {
      const std::string photo = NewPhoto();
      answer = {{"upload_url", Base() + "/ok/upload/" + photo}, {"photo_ids", {photo}}};
    } else if (method == "photosV2.commit") {
      std::string photo;
      {
        std::lock_guard lock(mutex);
        const auto it = uploads.find(get("token"));
        if (it != uploads.end() && it->second == get("photo_id")) photo = it->second;
      }
      if (photo.empty()) return Refuse(res, "ok: no such upload");
      {
        std::lock_guard lock(mutex);
        seen.committed.push_back(photo);
      }
      answer = {{"photos", {{{"photo_id", photo}, {"status", "SUCCESS"}, {"assigned_photo_id", "a" + photo}}}}};
    } else {
      return Refuse(res, "ok: no method " + method);
    }
    res.set_content(answer.dump(), "application/json");
  }

  void OkUpload(const httplib::Request& req, httplib::Response& res, const std::string& photo) {
    if (!req.has_file("photo") || !IsPng(req.get_file_value("photo").content))
      return Refuse(res, "ok: no PNG in the upload", 400);
    const std::string token = "t" + photo;
    {
      std::lock_guard lock(mutex);
      uploads[token] = photo;
      ++seen.uploads;
    }
    res.set_content(json{{"photos", {{photo, {{"token", token}}}}}}.dump(), "application/json");
  }

  // ---- Mail.ru: /mm/, signed with the player's id and the private key
  void Mm(const httplib::Request& req, httplib::Response& res) {
    std::string sig;
    auto params = ParamsOf(req, &sig);
    for (const auto& [key, file] : req.files)
      if (file.filename.empty()) params[key] = file.content;  // a multipart post's plain fields
    auto get = [&](const char* key) {
      const auto it = params.find(key);
      return it == params.end() ? std::string() : it->second;
    };
    if (get("app_id") != config.mmAppId || get("session_key") != config.mmSessionKey || config.mmPrivateKey.empty() ||
        sig != sdk::social::MmSignature(config.playerUid, params, config.mmPrivateKey))
      return Refuse(res, "mm: bad signature");
    const std::string method = get("method");
    json answer;
    if (method == "friends.getAppUsers") {
      answer = json::array();
      for (const SocialFriend& f : config.friends)
        if (f.installed) answer.push_back(f.uid);
    } else if (method == "users.getInfo") {
      answer = json::array();
      for (const std::string& id : SplitIds(get("uids")))
        if (const SocialFriend* f = Friend(id))
          answer.push_back({{"uid", f->uid}, {"nick", f->firstName}, {"pic_40", Avatar(f->uid)}});
    } else if (method == "photos.upload") {
      if (!req.has_file("img_file") || !IsPng(req.get_file_value("img_file").content) || get("aid") != "1")
        return Refuse(res, "mm: no PNG in the upload", 400);
      const std::string photo = NewPhoto();
      {
        std::lock_guard lock(mutex);
        seen.albumPhotos.push_back(photo);
        ++seen.uploads;
      }
      answer = {{"pid", photo}, {"aid", "1"}};
    } else {
      return Refuse(res, "mm: no method " + method);
    }
    res.set_content(answer.dump(), "application/json");
  }

  // ---- Facebook: /fb/me/friends/, /fb/me/photos
  bool FbToken(const httplib::Request& req, httplib::Response& res) {
    if (!config.fbAccessToken.empty() && req.get_param_value("access_token") == config.fbAccessToken) return true;
    Refuse(res, "fb: bad access token", 401);
    return false;
  }
  void FbFriends(const httplib::Request& req, httplib::Response& res) {
    if (!FbToken(req, res)) return;
    json data = json::array();
    for (const SocialFriend& f : config.friends) {
      json entry = {{"id", f.uid}, {"name", f.firstName + " " + f.lastName}};
      if (f.installed) entry["installed"] = true;
      data.push_back(entry);
    }
    res.set_content(json{{"data", data}}.dump(), "application/json");
  }
  // The application's server asks whose a user's token is. A token of no user
  // of this application is not valid; the application must prove itself.
  void FbDebugToken(const httplib::Request& req, httplib::Response& res) {
    if (config.fbAppId.empty() || config.fbAppSecret.empty() ||
        req.get_param_value("access_token") != config.fbAppId + "|" + config.fbAppSecret)
      return Refuse(res, "fb: bad application token", 400);
    {
      std::lock_guard lock(mutex);
      ++seen.tokenChecks;
    }
    const bool valid = !config.fbAccessToken.empty() && req.get_param_value("input_token") == config.fbAccessToken;
    json data = {{"app_id", config.fbAppId}, {"type", "USER"}, {"is_valid", valid}};
    if (valid)
      data["user_id"] = config.playerUid;
    else
      data["error"] = {{"code", 190}, {"message", "Invalid OAuth access token."}};
    res.set_content(json{{"data", data}}.dump(), "application/json");
  }
  void FbPhotos(const httplib::Request& req, httplib::Response& res) {
    if (!FbToken(req, res)) return;
    if (!req.has_file("source") || !IsPng(req.get_file_value("source").content))
      return Refuse(res, "fb: no PNG in the upload", 400);
    const std::string photo = NewPhoto();
    {
      std::lock_guard lock(mutex);
      seen.fbPhotos.push_back(req.get_file_value("message").content);
      ++seen.uploads;
    }
    res.set_content(json{{"id", photo}}.dump(), "application/json");
  }
};

SocialServer::SocialServer(SocialConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

SocialServer::~SocialServer() { Stop(); }

bool SocialServer::Start() {
  Impl& s = *impl_;
  s.http.set_payload_max_length(s.config.maxUploadBytes);
  s.http.set_keep_alive_max_count(1);
  // The game sends a request's bytes between its frames, and a frame that
  // loads a map takes seconds: a connection waits that long for its request.
  s.http.set_keep_alive_timeout(10);
  s.http.set_read_timeout(10);
  s.http.Get(R"(/vk/method/([A-Za-z.]+))", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Vk(req, res, req.matches[1].str());
  });
  s.http.Post("/vk/upload", [this](const httplib::Request& req, httplib::Response& res) { impl_->VkUpload(req, res); });
  s.http.Get("/ok/fb.do", [this](const httplib::Request& req, httplib::Response& res) { impl_->Ok(req, res); });
  s.http.Post(R"(/ok/upload/(photo[0-9]+))", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->OkUpload(req, res, req.matches[1].str());
  });
  s.http.Get("/mm/", [this](const httplib::Request& req, httplib::Response& res) { impl_->Mm(req, res); });
  s.http.Post("/mm/", [this](const httplib::Request& req, httplib::Response& res) { impl_->Mm(req, res); });
  s.http.Get(R"(/fb/me/friends/?)", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->FbFriends(req, res);
  });
  s.http.Get(R"(/fb/debug_token/?)", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->FbDebugToken(req, res);
  });
  s.http.Post(R"(/fb/me/photos/?)", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->FbPhotos(req, res);
  });
  s.http.Get(R"(/avatars/([0-9]+)\.png)", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(impl_->mutex);
      ++impl_->seen.avatars;
    }
    static const std::string png = AvatarPng();
    res.set_content(png, "image/png");
  });
  s.port = s.config.port == 0 ? s.http.bind_to_any_port(s.config.host)
                              : (s.http.bind_to_port(s.config.host, s.config.port) ? s.config.port : -1);
  if (s.port <= 0) {
    engine::Log::Error("social: cannot listen on " + s.config.host + ":" + std::to_string(s.config.port));
    return false;
  }
  s.thread = std::thread([this] { impl_->http.listen_after_bind(); });
  for (int i = 0; i < 5000 && !s.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine::Log::Info("social: listening on " + Url());
  return true;
}

void SocialServer::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->http.stop();
  impl_->thread.join();
}

int SocialServer::port() const { return impl_->port; }

std::string SocialServer::Url(const std::string& path) const { return impl_->Base() + path; }

SocialServer::Seen SocialServer::seen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

}  // namespace servers::social
