#pragma once
// Player preferences: small typed values (int, float or string) by text key that
// outlive the process. Reads come from an in-memory copy; every write is its own
// SQLite transaction in WAL mode without fsync, so a finished Set survives a crash
// of the process; Save() forces everything to disk so it also survives power loss.
// Main thread only.
//
// Several stores (processes, or PrefsStore instances) may share one file: each
// waits for the others' locks, writes only the keys it changed, and never moves
// aside a file another one holds. A write that could not reach the file stays
// pending (logged) and is retried by Save.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore {
 public:
  PrefsStore();
  ~PrefsStore();  // saves
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A Get of a missing key, or of a key holding another kind, returns the fallback.
  void SetInt(std::string_view key, int value);
  int GetInt(std::string_view key, int fallback = 0);
  void SetFloat(std::string_view key, float value);
  float GetFloat(std::string_view key, float fallback = 0.0f);
  void SetString(std::string_view key, std::string_view value);
  std::string GetString(std::string_view key, std::string_view fallback = "");

  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes what is pending and flushes to disk. False when the store is
  // memory only, busy past the time-out, or the flush failed.
  bool Save();

  // The first use opens Prefs::DefaultPath(); Close saves and lets the next use
  // open the default again. A corrupt file that no other store holds is moved
  // aside and replaced by an empty store; a file that can't be made at all
  // leaves the store in memory only; a file busy past the time-out is opened
  // again by Save, changes kept meanwhile. All are logged as errors. Open is
  // true when file backed.
  bool Open(const std::string& path);
  void Close();
  // The file in use; empty when closed or memory only.
  std::string Path() const;

  // How long a write waits for another store's lock before it is left pending.
  static constexpr int kDefaultBusyTimeoutMs = 5000;
  void set_busyTimeoutMs(int ms);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's own store.
class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view fallback = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();

  // Open picks another file (tests); see PrefsStore.
  static bool Open(const std::string& path);
  static void Close();

  // $VEXEL_PREFS, else $XDG_DATA_HOME/vexel/prefs.sqlite, else
  // $HOME/.local/share/vexel/prefs.sqlite; empty when none is set.
  static std::string DefaultPath();
  static std::string Path();
};

}  // namespace engine
