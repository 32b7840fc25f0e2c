#pragma once
// HTTP transfers for the main loop: form posts, GET, HEAD and image downloads on
// libcurl's multi interface. Nothing blocks: the world's Http system advances
// every transfer once per frame, and callers poll isDone() (routines wait with
// WaitUntil). TLS peers and host names are always verified. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Texture;

enum class HttpMethod { Get, Post, Head };

// Fields of a form, sent in the order they were added: URL-encoded, or as
// multipart form data once a file field is added.
class HttpForm {
 public:
  struct File {
    std::string name, fileName, mimeType;
    std::vector<uint8_t> bytes;
  };
  void AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  void AddBinaryData(std::string name, std::vector<uint8_t> bytes, std::string fileName, std::string mimeType) {
    files_.push_back({std::move(name), std::move(fileName), std::move(mimeType), std::move(bytes)});
  }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  const std::vector<File>& files() const { return files_; }
  // "a=1&b=x%20y": every byte but A-Z a-z 0-9 - _ . ~ escaped as %XX.
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
  std::vector<File> files_;
};

// One transfer. Its results are valid once isDone().
class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  HttpMethod method() const { return method_; }
  bool isDone() const { return done_; }

  // The answer's status; 0 when no answer came.
  long responseCode() const { return responseCode_; }
  // Empty on success. A status of 400 or above is an error too ("HTTP/1.1 404 Not Found").
  const std::string& error() const { return error_; }
  // No HTTP answer at all: no connection, name lookup, TLS, time-out, abort.
  bool isNetworkError() const { return done_ && !error_.empty() && responseCode_ == 0; }
  // An answer that ends as an error: a status of 400 or above, or a refused redirect.
  bool isHttpError() const { return responseCode_ != 0 && !error_.empty(); }
  // The server could not be reached (refused, unknown host): no connection came about.
  bool connectionFailed() const { return connectionFailed_; }
  bool timedOut() const { return timedOut_; }

  const std::vector<uint8_t>& data() const { return data_; }
  std::string text() const { return std::string(data_.begin(), data_.end()); }
  uint64_t downloadedBytes() const { return data_.size(); }
  uint64_t uploadedBytes() const { return uploaded_; }
  // The announced length of the answer body; -1 while unknown.
  int64_t contentLength() const { return contentLength_; }
  // 0 to 1 while the length is known; 0 before, 1 once done.
  float downloadProgress() const;

  // For an image download: the decoded image, null when the answer was none.
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  // Stops the transfer; it ends as a network error "Request aborted".
  void Abort();

  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

 private:
  friend class Http;
  HttpRequest() = default;

  class Http* owner_ = nullptr;
  void* easy_ = nullptr;
  std::string url_;
  std::string at_;  // where the transfer goes now: url_, or where a redirect led
  int redirects_ = 0;
  HttpMethod method_ = HttpMethod::Get;
  std::string body_;
  void* mime_ = nullptr;  // a multipart body, owned
  bool image_ = false;
  bool done_ = false;
  long responseCode_ = 0;
  std::string error_;
  bool connectionFailed_ = false;
  bool timedOut_ = false;
  bool tooLarge_ = false;
  uint64_t maxBytes_ = 0;
  std::vector<uint8_t> data_;
  uint64_t uploaded_ = 0;
  int64_t contentLength_ = -1;
  std::shared_ptr<Texture> texture_;
  char errorBuffer_[256] = {};
};

class Http : public WorldSystem {
 public:

  explicit Http(World& world);
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // The current world's system.
  static Http& Instance() { return World::Get().GetSystem<Http>(); }

  // Every transfer ends within its time-out; 0 or less stands for
  // defaultTimeoutSeconds, since a server that never answers must not hold a
  // waiter for ever. Only http and https addresses are taken; any other ends at
  // once as a network error.
  //
  // A form with a file field goes as multipart/form-data.
  //
  // Redirects: a form post follows none (its form may carry credentials; the
  // redirect ends as an HTTP error "Redirect refused"); GET and HEAD follow up to
  // kMaxRedirects, but never from https to http.
  std::shared_ptr<HttpRequest> Post(std::string url, const HttpForm& form, int timeoutSeconds);
  std::shared_ptr<HttpRequest> Get(std::string url, int timeoutSeconds = 0);
  std::shared_ptr<HttpRequest> Head(std::string url, int timeoutSeconds = 0);
  // A GET whose answer, when it is a PNG image, is decoded into texture().
  std::shared_ptr<HttpRequest> GetTexture(std::string url, int timeoutSeconds = 0);

  // The time-out of a transfer asked for with none (0 or less).
  int defaultTimeoutSeconds = 60;
  // Answers longer than this end as a network error (default 64 MiB).
  uint64_t maxAnswerBytes = 64ull << 20;

  // Advances every transfer without waiting; the frame's Update calls it, tests
  // may call it between frames.
  void Poll();
  size_t activeCount() const { return active_.size(); }
  // Waits up to `wallSeconds` of wall time for every transfer to end; false
  // when some still run. A stepped replay calls it between frames, so that
  // each answer lands in the frame after its request however long it took.
  bool Settle(double wallSeconds);
  // Off: frames leave the transfers to Settle (and Poll).
  bool pollEachFrame = true;

  void Update() override {
    if (pollEachFrame) Poll();
  }

  static constexpr int kMaxRedirects = 8;
  // Whether a GET or HEAD at `from` may follow a redirect to `to`: an http or
  // https address, and https again when `from` is https.
  static bool RedirectAllowed(std::string_view from, std::string_view to);

  // The address fit for a log or a screen: any user name and password taken out.
  static std::string SafeUrl(std::string_view url);

  static std::string EscapeURL(std::string_view text);
  // %XX and "+" decoded; a broken escape is kept as it stands.
  static std::string UnEscapeURL(std::string_view text);

 private:
  friend class HttpRequest;
  std::shared_ptr<HttpRequest> Start(std::string url, HttpMethod method, std::string body, int timeoutSeconds,
                                     bool image, const HttpForm* multipart = nullptr);
  void Finish(HttpRequest& request, int curlCode);
  // Follows the redirect of a finished transfer when it may; false when it ends here.
  bool Redirect(HttpRequest& request, long status);
  void Remove(HttpRequest& request);

  void* multi_ = nullptr;
  std::vector<std::shared_ptr<HttpRequest>> active_;
};

}  // namespace engine
