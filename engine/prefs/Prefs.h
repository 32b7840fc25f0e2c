#pragma once
// Player preferences: small typed values (int, float or string) by text key that
// outlive the process. Reads come from an in-memory copy; every write is its own
// SQLite transaction in WAL mode without fsync, so a finished Set survives a crash
// of the process; Save() forces everything to disk so it also survives power loss.
// Main thread only.
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  // A Get of a missing key, or of a key holding another kind, returns the fallback.
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int fallback = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view fallback = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Flushes to disk. False when the store is memory only or the flush failed.
  static bool Save();

  // The first use opens DefaultPath(); Open picks another file (tests), Close saves
  // and lets the next use open the default again. A corrupt file is moved aside and
  // replaced by an empty store; a file that can't be made at all leaves the store
  // in memory only. Both are logged as errors. Open is true when file backed.
  static bool Open(const std::string& path);
  static void Close();

  // $VEXEL_PREFS, else $XDG_DATA_HOME/vexel/prefs.sqlite, else
  // $HOME/.local/share/vexel/prefs.sqlite; empty when none is set.
  static std::string DefaultPath();
  // The file in use; empty when closed or memory only.
  static std::string Path();
};

}  // namespace engine
