/*
 * Decides logins in three ways behind one interface: by asking an HTTP service, by calling a
 * function, or by accepting what the client claims. The last two call `done` before Authenticate
 * returns. The HTTP one puts the request in a bounded queue shared with detached worker threads; a
 * worker sends it, reads the JSON answer and calls `done` on its own thread. The JSON helpers
 * carry post data out to the service and its data table back.
 */
#include "servers/room/AuthProvider.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace servers::room {
namespace {

// Runs `f` on the caller's thread, so a slow one holds the caller up. An empty function throws
// std::bad_function_call at the first login, not at construction.
class FunctionProvider final : public AuthProvider {
 public:
  explicit FunctionProvider(std::function<AuthResult(const AuthRequest&)> f) : f_(std::move(f)) {}
  void Authenticate(const AuthRequest& request, std::function<void(AuthResult)> done) override { done(f_(request)); }

 private:
  std::function<AuthResult(const AuthRequest&)> f_;
};

// The outermost value is at depth 0; whatever lies at depth 17 or below becomes an empty Value
// while the rest of the answer is kept.
engine::Value FromJson(const nlohmann::json& j, int depth) {
  if (depth > 16) return {};
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      return engine::Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
      const int64_t v = j.get<int64_t>();
      // The narrower type is taken where the number fits: 2 becomes an int32_t, 3000000000 stays
      // an int64_t.
      if (v >= INT32_MIN && v <= INT32_MAX) return engine::Value(int32_t(v));
      return engine::Value(v);
    }
    case nlohmann::json::value_t::number_float:
      return engine::Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return engine::Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      engine::ValueArray items;
      for (const auto& item : j) items.push_back(FromJson(item, depth + 1));
      return engine::Value(std::move(items));
    }
    case nlohmann::json::value_t::object: {
      engine::Hashtable t;
      for (const auto& [k, v] : j.items()) t.Set(engine::Value(k), FromJson(v, depth + 1));
      return engine::Value(std::move(t));
    }
    default:
      return {};
  }
}

// Tries one type after another, integers before general numbers. A value that matches none, or
// lies deeper than 16 levels, becomes null.
nlohmann::json ToJson(const engine::Value& v, int depth) {
  if (depth > 16) return nullptr;
  if (const auto* s = v.AsString()) return *s;
  if (const auto* b = v.TryGet<bool>()) return *b;
  if (auto i = v.AsInteger()) return *i;
  if (auto d = v.AsNumber()) return *d;
  if (const auto* t = v.TryGet<engine::Hashtable>()) {
    nlohmann::json out = nlohmann::json::object();
    // JSON member names are strings, so other keys are written as text. Keys with the same text
    // collapse into one member, holding the item visited last.
    for (const auto& [k, item] : *t) out[k.AsString() ? *k.AsString() : k.ToString()] = ToJson(item, depth + 1);
    return out;
  }
  if (const auto* a = v.TryGet<engine::ValueArray>()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : *a) out.push_back(ToJson(item, depth + 1));
    return out;
  }
  return nullptr;
}

// Calls the service on a few workers of its own, with a bounded wait: logins
// waiting on a slow service hold a queue entry, not a thread each. The workers
// finish what is queued even after the provider is gone.
class UrlProvider final : public AuthProvider {
 public:
  UrlProvider(std::string url, size_t workers, size_t queued) : pool_(std::make_shared<Pool>()) {
    pool_->url = std::move(url);
    pool_->maxQueued = queued;
    // At least one thread, since with none the queue would never empty. Each holds its own
    // reference to the pool, which keeps it alive for a worker that outlives the provider.
    for (size_t i = 0; i < std::max<size_t>(1, workers); ++i) std::thread([pool = pool_] { Work(*pool); }).detach();
  }
  // Does not join, so it does not wait for a slow service. The flag is set under the mutex so that
  // a worker between its check and its sleep cannot miss the wake-up. Queued callbacks may run
  // after this returns, so what they capture must live that long.
  ~UrlProvider() override {
    {
      std::lock_guard lock(pool_->mutex);
      pool_->stopping = true;
    }
    pool_->ready.notify_all();
  }

  void Authenticate(const AuthRequest& request, std::function<void(AuthResult)> done) override {
    {
      std::lock_guard lock(pool_->mutex);
      // Counts waiting logins, not those a worker has taken. With maxQueued at 0 every login is
      // refused, even when workers are idle. `done` is moved on this path alone, so the refusal
      // below can still call it.
      if (pool_->queue.size() < pool_->maxQueued) {
        pool_->queue.emplace_back(request, std::move(done));
        pool_->ready.notify_one();
        return;
      }
    }
    engine::Log::Warning("room server: " + std::to_string(pool_->maxQueued) +
                         " logins already wait on the custom authentication service; one more refused");
    // The lock is released by now, so the callback may take its time or call Authenticate again
    // without blocking the pool.
    done({false, "", "", {}, "custom authentication service busy"});
  }

 private:
  // The url and maxQueued are set before the first worker starts and not changed afterwards, so
  // they are read without the mutex; the queue and `stopping` need it.
  struct Pool {
    std::string url;
    size_t maxQueued = 0;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<AuthRequest, std::function<void(AuthResult)>>> queue;
    bool stopping = false;
  };

  static void Work(Pool& pool) {
    for (;;) {
      std::pair<AuthRequest, std::function<void(AuthResult)>> job;
      {
        std::unique_lock lock(pool.mutex);
        pool.ready.wait(lock, [&] { return pool.stopping || !pool.queue.empty(); });
        // Woken with nothing queued means stopping; while jobs remain they are still taken,
        // stopping or not.
        if (pool.queue.empty()) return;
        job = std::move(pool.queue.front());
        pool.queue.pop_front();
      }
      // Runs unlocked, so other workers and new logins go on during the call.
      job.second(Call(pool.url, job.first));
    }
  }

  // The cause goes to the log alone; the result carries the same message whatever went wrong.
  static AuthResult Unavailable(const std::string& why) {
    engine::Log::Warning("room server: custom authentication service unavailable: " + why);
    return {false, "", "", {}, "custom authentication service unavailable"};
  }

  static AuthResult Call(const std::string& url, const AuthRequest& request) {
    // "http://host:port/path" -> client of "http://host:port", path "/path".
    const size_t scheme = url.find("://");
    const size_t pathAt = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const std::string base = pathAt == std::string::npos ? url : url.substr(0, pathAt);
    std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
    if (!request.getParameters.empty()) path += (path.find('?') == std::string::npos ? "?" : "&") + request.getParameters;
    httplib::Client client(base);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    client.set_write_timeout(5);
    // The kind of post data picks the request: none gives a GET, text and bytes are posted as they
    // are, and anything else is posted as JSON.
    httplib::Result answer = [&] {
      if (request.postData.IsNull()) return client.Get(path);
      if (const auto* text = request.postData.AsString()) return client.Post(path, *text, "text/plain");
      if (const auto* bytes = request.postData.TryGet<engine::ByteArray>()) {
        return client.Post(path, std::string(bytes->begin(), bytes->end()), "application/octet-stream");
      }
      return client.Post(path, ToJson(request.postData, 0).dump(), "application/json");
    }();
    if (!answer) return Unavailable("no answer from " + url);
    if (answer->status != 200) return Unavailable("status " + std::to_string(answer->status));
    std::string why;
    const std::optional<nlohmann::json> parsed = engine::ParseJson(answer->body, &why);
    if (!parsed) return Unavailable("answer is no JSON: " + why);
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return Unavailable("answer is not a JSON object");
    AuthResult result;
    // An "ok" of another kind is a refusal (value() would throw on this thread).
    result.ok = j.contains("ok") && j["ok"].is_boolean() && j["ok"].get<bool>();
    // A field that is missing or of another type is left empty and does not fail the login.
    if (j.contains("userId") && j["userId"].is_string()) result.userId = j["userId"].get<std::string>();
    if (j.contains("nick") && j["nick"].is_string()) result.nick = j["nick"].get<std::string>();
    if (j.contains("message") && j["message"].is_string()) result.message = j["message"].get<std::string>();
    if (j.contains("data") && j["data"].is_object()) {
      engine::Value data = FromJson(j["data"], 0);
      if (const auto* t = data.TryGet<engine::Hashtable>()) result.data = *t;
    }
    return result;
  }

  std::shared_ptr<Pool> pool_;
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The first pair with the name wins, and names are compared undecoded. An empty result may also
// mean the parameter is there without a value.
std::string QueryParameter(const std::string& query, const std::string& name) {
  size_t at = 0;
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name) {
      const std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1);
      std::string out;
      for (size_t i = 0; i < raw.size(); ++i) {
        // An escape without two hex digits is copied as it stands. "%20" gives 2 * 16 + 0 = 32, a
        // space.
        if (raw[i] == '%' && i + 2 < raw.size() && Hex(raw[i + 1]) >= 0 && Hex(raw[i + 2]) >= 0) {
          out += char(Hex(raw[i + 1]) * 16 + Hex(raw[i + 2]));
          i += 2;
        } else {
          out += raw[i] == '+' ? ' ' : raw[i];
        }
      }
      return out;
    }
    at = end + 1;
  }
  return "";
}

namespace {
class AcceptProvider final : public AuthProvider {
 public:
  void Authenticate(const AuthRequest& r, std::function<void(AuthResult)> done) override {
    AuthResult result;
    result.ok = true;
    result.userId = QueryParameter(r.getParameters, "id");
    // An "id" that is present but empty falls back too; if both are empty, the result is ok with
    // an empty user id.
    if (result.userId.empty()) result.userId = r.userId;
    done(std::move(result));
  }
  bool ConfirmsIdentity() const override { return false; }
};
}  // namespace

std::shared_ptr<AuthProvider> MakeAcceptProvider() { return std::make_shared<AcceptProvider>(); }

std::shared_ptr<AuthProvider> MakeUrlProvider(const std::string& url, size_t workers, size_t queued) {
  return std::make_shared<UrlProvider>(url, workers, queued);
}

std::shared_ptr<AuthProvider> MakeFunctionProvider(std::function<AuthResult(const AuthRequest&)> f) {
  return std::make_shared<FunctionProvider>(std::move(f));
}

}  // namespace servers::room
