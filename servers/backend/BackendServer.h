#pragma once
// The local back end for development and tests: one form-post script on
// 127.0.0.1, every request signed with the shared secret and checked, the
// players kept in SQLite. Runs its HTTP loop on a thread of its own; requests
// are handled one at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "servers/backend/ShippedFiles.h"

namespace servers::backend {

struct BackendConfig {
  std::string host = "127.0.0.1";
  int port = 0;                     // 0 picks a free port
  std::string dbPath = ":memory:";  // the player store
  std::string signingSeed;          // the 62-character seed phrase shared with the client
  std::string fixturePath = FixtureFile("start.json");  // start configuration, prices, new profile
  std::string script = "/mainScript.php";
  size_t maxBodyBytes = 64 * 1024;
  int64_t reportAddend = 0;            // the shared addend of the battle report check
  std::function<int64_t()> clock;      // unix seconds; the system clock when empty
  // The asset packs served under /packs/ (see PackShelf.h).
  std::string packsFolder = AssetsFile("packs");
  std::string mapsFolder = AssetsFile("maps");
  // The battle-pass seasons, the records the client ships.
  std::string seasonsFolder = AssetsFile("config/seasons");
  // The catalogue the client ships: the market and crafting read its weapon skins.
  std::string cataloguePath = AssetsFile("catalogue/Catalogue.json");
  // The client's rating record: the ranks a clan's minimum rank is checked against.
  std::string ratingConfigPath = AssetsFile("config/RatingConfig.json");
  // The other players and their clans a new store starts with (see fixtures/community.json);
  // empty: none.
  std::string communityPath;
  // The chat the start answer picks ("mchat": 2 the realtime service's, 3 the
  // SmartFox chat); unset: the fixture's.
  std::optional<int> chatMode;
  // The key the store signs its purchase receipts with (see StoreReceipt.h).
  std::string storeKey = "vexel-local-store";
  // Sees every request body as it arrives, on the server's thread (tests).
  std::function<void(const std::string& body)> onRequest;
  // Per social network ("vk", "ok", "mm", "fb"), the application's id and
  // secret: a login from that network must bring the network's proof of its
  // user (WebLoginProof; on Facebook the user's access token, which the Graph
  // API confirms). A network without a key has its logins refused.
  struct WebLoginKey {
    std::string appId, appSecret;
  };
  std::map<std::string, WebLoginKey> webLoginKeys;
  // The Graph API (http or https) asked whose a Facebook login's token is, and
  // how long the back end waits for it.
  std::string facebookGraph;
  int facebookTimeoutMs = 5000;
};

// The proof a social network hands its application page for a user, as 32
// lower-case hex digits: VK's md5(appId "_" uid "_" appSecret), Odnoklassniki's
// md5(uid sessionKey appSecret), Mail.ru's signature of the launch values,
// md5("app_id=" appId "session_key=" sessionKey "vid=" uid appSecret); "" for
// any other network.
std::string WebLoginProof(std::string_view network, std::string_view uid, std::string_view sessionKey,
                          const BackendConfig::WebLoginKey& key);

class BackendServer {
 public:
  explicit BackendServer(BackendConfig config);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Opens the store, reads the fixture, binds and starts serving; false (logged)
  // when any of these fails.
  bool Start();
  void Stop();
  int port() const;
  // "http://host:port/", the client's server address.
  std::string Url() const;

  // A test switch: while set, every script request gets this answer instead of
  // its own, as a back end that bans the player ("ban"), is down for
  // maintenance ("error:maintenance") or fails (a status of 404) would give it.
  struct ForcedAnswer {
    int status = 200;
    std::string body;
  };
  void ForceAnswer(std::optional<ForcedAnswer> answer);
  // The chat later start answers pick (BackendConfig::chatMode), as a
  // deployment switches it while players stay; nullopt: the fixture's.
  void SetChatMode(std::optional<int> mode);
  // A test switch: another player of this store (made with the new profile
  // when its uid is new) puts one copy of a catalogue skin on sale at `price`
  // gold ("1.50"), as that player's sale request would. The listing's id, or 0
  // (logged) for a skin that is not traded, a price out of range or a store
  // failure.
  int64_t OfferListing(const std::string& sellerUid, const std::string& sellerName, const std::string& skin,
                       const std::string& price);
  // A test switch: a session of another player of this store (made with the
  // new profile when its uid is new), as its login would open one: its id and
  // token, {0, ""} (logged) on a store failure.
  std::pair<int64_t, std::string> OtherPlayerSession(const std::string& uid, const std::string& name);

 private:
  // One request body to its answer, and its log line.
  std::string Handle(const std::string& body);
  void AddRoutes();  // packs, the script, the token check and the size error
  bool Listen();     // behind the request gate, which takes the outside connections

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace servers::backend
