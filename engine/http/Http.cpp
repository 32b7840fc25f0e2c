#include "engine/http/Http.h"

#include <curl/curl.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

std::once_flag curlInit;

const char* ReasonPhrase(long code) {
  switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// `url` begins with `prefix`, in any case.
bool StartsWithNoCase(std::string_view url, std::string_view prefix) {
  if (url.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
  return true;
}

bool IsHttps(std::string_view url) { return StartsWithNoCase(url, "https://"); }
bool IsWebAddress(std::string_view url) { return StartsWithNoCase(url, "http://") || IsHttps(url); }

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

std::shared_ptr<Texture> DecodePng(const std::vector<uint8_t>& bytes, const std::string& name) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
  auto texture = std::make_shared<Texture>(name, static_cast<int>(image.width), static_cast<int>(image.height));
  png_image_free(&image);
  return texture;
}

}  // namespace

std::string HttpForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    if (!out.empty()) out += '&';
    out += Http::EscapeURL(name);
    out += '=';
    out += Http::EscapeURL(value);
  }
  return out;
}

float HttpRequest::downloadProgress() const {
  if (done_) return 1.0f;
  if (contentLength_ <= 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(data_.size()) / static_cast<double>(contentLength_)));
}

void HttpRequest::Abort() {
  if (done_) return;
  if (owner_) owner_->Remove(*this);
  done_ = true;
  error_ = "Request aborted";
}

HttpRequest::~HttpRequest() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (mime_) curl_mime_free(static_cast<curl_mime*>(mime_));
}

Http::Http(World&) {
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  if (!multi_) Log::Error("Http: the transfer engine could not start");
}

Http::~Http() {
  for (auto& r : active_) {
    if (r->easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r->easy_));
    r->owner_ = nullptr;
    r->done_ = true;
    r->error_ = "Request aborted";
  }
  active_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> Http::Post(std::string url, const HttpForm& form, int timeoutSeconds) {
  if (!form.files().empty()) return Start(std::move(url), HttpMethod::Post, {}, timeoutSeconds, false, &form);
  return Start(std::move(url), HttpMethod::Post, form.Encode(), timeoutSeconds, false);
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, int timeoutSeconds) {
  return Start(std::move(url), HttpMethod::Get, {}, timeoutSeconds, false);
}

std::shared_ptr<HttpRequest> Http::Head(std::string url, int timeoutSeconds) {
  return Start(std::move(url), HttpMethod::Head, {}, timeoutSeconds, false);
}

std::shared_ptr<HttpRequest> Http::GetTexture(std::string url, int timeoutSeconds) {
  return Start(std::move(url), HttpMethod::Get, {}, timeoutSeconds, true);
}

std::shared_ptr<HttpRequest> Http::Start(std::string url, HttpMethod method, std::string body, int timeoutSeconds,
                                         bool image, const HttpForm* multipart) {
  std::shared_ptr<HttpRequest> r(new HttpRequest());
  r->url_ = std::move(url);
  r->at_ = r->url_;
  r->method_ = method;
  r->body_ = std::move(body);
  r->image_ = image;
  r->maxBytes_ = maxAnswerBytes;

  auto fail = [&](std::string why) {
    Log::Warning("Http: " + why + ": " + SafeUrl(r->url_));
    r->done_ = true;
    r->error_ = std::move(why);
    return r;
  };
  if (!IsWebAddress(r->url_)) return fail("not an http or https address");
  CURL* easy = curl_easy_init();
  if (!easy || !multi_) {
    if (easy) curl_easy_cleanup(easy);
    return fail("transfer could not start");
  }
  r->easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, by rule, not by curl (see Redirect).
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  const int timeout = timeoutSeconds > 0 ? timeoutSeconds : std::max(1, defaultTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout));
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t size, size_t count, void* user) -> size_t {
    auto* req = static_cast<HttpRequest*>(user);
    size_t n = size * count;
    if (req->data_.size() + n > req->maxBytes_) {
      req->tooLarge_ = true;
      return 0;  // makes curl stop with a write error
    }
    req->data_.insert(req->data_.end(), reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + n);
    return n;
  });
  switch (method) {
    case HttpMethod::Post:
      if (multipart) {
        curl_mime* mime = curl_mime_init(easy);
        r->mime_ = mime;
        for (const auto& [name, value] : multipart->fields()) {
          curl_mimepart* part = curl_mime_addpart(mime);
          curl_mime_name(part, name.c_str());
          curl_mime_data(part, value.data(), value.size());
        }
        for (const HttpForm::File& file : multipart->files()) {
          curl_mimepart* part = curl_mime_addpart(mime);
          curl_mime_name(part, file.name.c_str());
          curl_mime_data(part, reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
          curl_mime_filename(part, file.fileName.c_str());
          curl_mime_type(part, file.mimeType.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        break;
      }
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r->body_.c_str());
      break;
    case HttpMethod::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) return fail("transfer could not start");
  r->owner_ = this;
  active_.push_back(r);
  return r;
}

void Http::Poll() {
  if (!multi_ || active_.empty()) return;
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HttpRequest* r = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
    if (r) Finish(*r, msg->data.result);
  }
  for (auto& r : active_) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
      r->contentLength_ = length;
  }
}

bool Http::Settle(double wallSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(std::max(0.0, wallSeconds));
  for (;;) {
    Poll();
    if (active_.empty() || !multi_) return active_.empty();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    curl_multi_wait(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(std::min<long long>(left, 50)), nullptr);
  }
}

void Http::Finish(HttpRequest& r, int code) {
  auto* easy = static_cast<CURL*>(r.easy_);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t up = 0, length = -1;
  curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
  curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  r.uploaded_ = static_cast<uint64_t>(std::max<curl_off_t>(0, up));
  r.contentLength_ = length;
  auto result = static_cast<CURLcode>(code);
  if (result == CURLE_OK && IsRedirect(status) && Redirect(r, status)) return;
  if (result == CURLE_OK) {
    r.responseCode_ = status;
    if (IsRedirect(status)) {
      r.data_.clear();
    } else if (status >= 400) {
      std::string reason = ReasonPhrase(status);
      r.error_ = "HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
    }
  } else {
    r.responseCode_ = 0;
    r.connectionFailed_ = result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
                          result == CURLE_COULDNT_RESOLVE_PROXY;
    r.timedOut_ = result == CURLE_OPERATION_TIMEDOUT;
    if (r.tooLarge_)
      r.error_ = "Answer too large";
    else if (r.errorBuffer_[0] != '\0')
      r.error_ = r.errorBuffer_;
    else
      r.error_ = curl_easy_strerror(result);
    r.data_.clear();
  }
  if (r.image_ && r.error_.empty()) r.texture_ = DecodePng(r.data_, r.url_);
  r.done_ = true;
  std::shared_ptr<HttpRequest> keep;  // Remove may drop the last owner
  for (auto& a : active_)
    if (a.get() == &r) keep = a;
  Remove(r);
}

bool Http::Redirect(HttpRequest& r, long status) {
  auto* easy = static_cast<CURL*>(r.easy_);
  char* location = nullptr;
  curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
  std::string to = location ? location : "";
  std::string refused;
  if (r.method_ == HttpMethod::Post)
    refused = "a form post follows no redirect";
  else if (to.empty())
    refused = "no address to go to";
  else if (!RedirectAllowed(r.at_, to))
    refused = IsHttps(r.at_) ? "https never leads to http" : "not an http or https address";
  else if (r.redirects_ >= kMaxRedirects)
    refused = "more than " + std::to_string(kMaxRedirects) + " redirects";
  if (!refused.empty()) {
    r.error_ = "Redirect refused (HTTP/1.1 " + std::to_string(status) + "): " + refused;
    Log::Warning("Http: " + r.error_ + ": " + SafeUrl(r.at_));
    return false;
  }
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  ++r.redirects_;
  r.at_ = std::move(to);
  r.data_.clear();
  r.contentLength_ = -1;
  r.errorBuffer_[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_URL, r.at_.c_str());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    r.error_ = "transfer could not start";
    return false;
  }
  return true;
}

std::string Http::SafeUrl(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string_view authority = url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string out(url);
  out.erase(start, at + 1);
  return out;
}

bool Http::RedirectAllowed(std::string_view from, std::string_view to) {
  if (!IsWebAddress(to)) return false;
  return !IsHttps(from) || IsHttps(to);
}

void Http::Remove(HttpRequest& r) {
  if (r.easy_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
    curl_easy_cleanup(static_cast<CURL*>(r.easy_));
    r.easy_ = nullptr;
  }
  r.owner_ = nullptr;
  auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& a) { return a.get() == &r; });
  if (it != active_.end()) active_.erase(it);
}

std::string Http::EscapeURL(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Http::UnEscapeURL(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
