/*
 * Sends a log line to up to three places: stderr, an open log file and the registered listeners.
 * Write is the centre: WarningOnce and MissingHook end there, and it first calls WriteOut for the
 * echo and the file, then hands the unfiltered line to the listeners. The settings live in one
 * process-wide Registry. LogCapture is an ordinary listener that stores what it receives, while
 * Print bypasses levels and listeners and writes to stdout and the file.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace engine {
namespace {

// mutex guards the listeners, nextId, warnedOnce and missingHooks; fileMutex guards only file. The
// atomics are read without a lock, and filing mirrors whether file is open, so that a line that
// goes nowhere costs no lock in WriteOut.
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<int, std::shared_ptr<Log::Listener>>> listeners;
  int nextId = 1;
  std::atomic<int> echoLevel{static_cast<int>(LogLevel::Info)};
  std::atomic<bool> echo{true};
  std::set<std::string, std::less<>> warnedOnce;
  std::vector<std::string> missingHooks;
  std::atomic<Log::LineFilter> filter{nullptr};
  std::mutex fileMutex;
  std::FILE* file = nullptr;  // guarded by fileMutex
  std::atomic<bool> filing{false};
};

Registry& registry() {
  static Registry* r = new Registry();  // never destroyed: logging may run during exit
  return *r;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "[debug] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

// The echo and the file: the line as a person reads it, filtered once for both.
void WriteOut(Registry& r, LogLevel level, std::string_view message) {
  const int echoLevel = r.echoLevel.load();
  const bool echo = r.echo.load() && static_cast<int>(level) >= echoLevel;
  // The file takes info and above, and debug too once the echo does: an echo level of Warning
  // gives min(2, 1) = 1, which is Info, while Debug gives 0.
  const int fileLevel = std::min(echoLevel, static_cast<int>(LogLevel::Info));
  const bool filed = r.filing.load() && static_cast<int>(level) >= fileLevel;
  if (!echo && !filed) return;
  std::string filtered;
  if (const Log::LineFilter filter = r.filter.load()) {
    filtered = filter(message);
    // message now points into filtered, which therefore has to live until both prints are done.
    message = filtered;
  }
  const int size = static_cast<int>(message.size());
  if (echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), size, message.data());
  if (!filed) return;
  std::lock_guard lock(r.fileMutex);
  // SetFile may have closed the file since filing was read, so the pointer is tested again under
  // the lock.
  if (r.file) std::fprintf(r.file, "%s%.*s\n", Prefix(level), size, message.data());
}

}  // namespace

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
  static constexpr std::pair<std::string_view, LogLevel> kNames[] = {
      {"error", LogLevel::Error}, {"warning", LogLevel::Warning}, {"info", LogLevel::Info}, {"debug", LogLevel::Debug}};
  for (const auto& [known, level] : kNames)
    if (name == known) return level;
  return std::nullopt;
}

void Log::Write(LogLevel level, std::string_view message) {
  Registry& r = registry();
  WriteOut(r, level, message);
  // The listeners are called from a copied list with the mutex released, so one that logs, adds or
  // removes a listener does not deadlock; the shared_ptr keeps each function alive even if it is
  // removed meanwhile.
  std::vector<std::shared_ptr<Listener>> targets;
  {
    std::lock_guard lock(r.mutex);
    targets.reserve(r.listeners.size());
    for (auto& [id, l] : r.listeners) targets.push_back(l);
  }
  for (auto& l : targets) (*l)(level, message);
}

void Log::WarningOnce(std::string_view message) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    // emplace reports false for a message already in the set. The block ends before Write, which
    // takes the same non-recursive mutex.
    if (!r.warnedOnce.emplace(message).second) return;
  }
  Write(LogLevel::Warning, message);
}

void Log::MissingHook(std::string_view holder, std::string_view name) {
  std::string key;
  key.reserve(holder.size() + 1 + name.size());
  key.append(holder).append(".").append(name);
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    // A linear search in a vector, not a set, keeps the order in which hooks were first reported.
    if (std::find(r.missingHooks.begin(), r.missingHooks.end(), key) != r.missingHooks.end()) return;
    r.missingHooks.push_back(key);
  }
  std::string message;
  message.append(holder).append(": no ").append(name).append(" hook installed");
  Write(LogLevel::Warning, message);
}

std::vector<std::string> Log::MissingHooks() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.missingHooks;
}

void Log::ClearMissingHooks() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.missingHooks.clear();
}

int Log::AddListener(Listener listener) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  int id = r.nextId++;
  r.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Log::RemoveListener(int id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // An unknown id removes nothing, and since nextId only grows, an old id does not hit a newer
  // listener.
  std::erase_if(r.listeners, [id](const auto& p) { return p.first == id; });
}

void Log::SetEchoLevel(LogLevel level) { registry().echoLevel = static_cast<int>(level); }
LogLevel Log::EchoLevel() { return static_cast<LogLevel>(registry().echoLevel.load()); }
void Log::SetEcho(bool on) { registry().echo = on; }
void Log::SetLineFilter(LineFilter filter) { registry().filter = filter; }

void Log::Print(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // vsnprintf uses up its argument list, so the copy serves the measuring pass and args the
  // writing one. For "== stage %d of %s\n" with 2 and "three" the first returns 20, and the second
  // is given room for 21 with the terminator.
  std::va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  std::fwrite(text.data(), 1, text.size(), stdout);
  Registry& r = registry();
  if (!r.filing.load()) return;
  // stdout has had the raw text by now; only the file's copy is filtered.
  if (const LineFilter filter = r.filter.load()) text = filter(text);
  std::lock_guard lock(r.fileMutex);
  if (r.file) std::fwrite(text.data(), 1, text.size(), r.file);
}

bool Log::SetFile(const std::string& path) {
  Registry& r = registry();
  std::lock_guard lock(r.fileMutex);
  if (r.file) std::fclose(r.file);
  r.file = nullptr;
  r.filing = false;
  if (path.empty()) return true;
  r.file = std::fopen(path.c_str(), "w");
  if (r.file) std::setvbuf(r.file, nullptr, _IOLBF, 0);  // whole lines, even when the run dies
  r.filing = r.file != nullptr;
  return r.file != nullptr;
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : state_(new State()) {
  State* s = state_;
  // The listener holds the State pointer and runs on whichever thread writes, hence the lock here
  // and in the readers.
  id_ = Log::AddListener([s](LogLevel level, std::string_view message) {
    std::lock_guard lock(s->mutex);
    s->entries.push_back({level, std::string(message)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveListener(id_);
  delete state_;
}

std::vector<LogEntry> LogCapture::entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& e : state_->entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& e : state_->entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(state_->mutex);
  size_t n = 0;
  for (auto& e : state_->entries) n += e.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace engine
