#pragma once
// The players of the local back end in one SQLite file: the login identity, a
// hash of the login secret and of the session token (neither is kept in the
// clear), and the profile as a JSON text. Not thread-safe: the server calls it
// under its own lock.
#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace servers::backend {

struct StoredPlayer {
  int64_t id = 0;
  std::string uid;
  std::string secretHash;
  std::string tokenHash;
  std::string profile;  // JSON object
};

class ProfileStore {
 public:
  ProfileStore() = default;
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  // Opens or creates the file (":memory:" for none); false (logged) on failure.
  bool Open(const std::string& path);

  std::optional<StoredPlayer> FindByUid(const std::string& uid);
  std::optional<StoredPlayer> FindById(int64_t id);
  // The new player's id (ids start at 1001), or 0 on failure.
  int64_t Create(const std::string& uid, const std::string& secretHash, const std::string& tokenHash,
                 const std::string& profile);
  bool SetToken(int64_t id, const std::string& tokenHash);
  bool SaveProfile(int64_t id, const std::string& profile);
  bool Delete(int64_t id);
  // The open database, for the tables kept beside the players.
  sqlite3* handle() const { return db_; }

 private:
  std::optional<StoredPlayer> FindBy(const char* sql, const std::string* text, int64_t number);
  bool Run(const char* sql, const std::string* text, int64_t number);
  sqlite3* db_ = nullptr;
};

}  // namespace servers::backend
