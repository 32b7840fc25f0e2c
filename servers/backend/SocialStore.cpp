/*
 * Answers the numbered clan, friend, chat and top-list calls of the game client from SQLite
 * tables. Handle picks the method by code; that method checks the form fields and the caller's
 * rights, reads or writes rows, and returns the text to send back. A refusal leaves its reason in
 * call.refusal next to the answer. Lasting state sits in the tables that Open creates, so Open
 * must succeed first; purchases instead change call.profile and set call.changed. Player names,
 * levels and ratings come through the call.card callback, which may be unset or give no object.
 * RecordClanWar feeds the ratings that the clan answers show.
 */
#include "servers/backend/SocialStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "servers/backend/FormBody.h"
#include "servers/backend/ProfileRules.h"

namespace servers::backend {

namespace {

using nlohmann::json;

// Roles are compared by size, so their order carries the rights; a plain member has role 0 and a
// non-member is read as -1. Several SQL texts below write roles and request states as bare digits,
// so a change here must be made there too.
constexpr int kOfficer = 2, kAdmin = 3, kOwner = 4;
constexpr int kPending = 0, kAccepted = 1, kRefused = 2;
constexpr int kMaxRank = 20;
// The plain refusal text of the calls that answer "1" on success.
constexpr const char* kNoAnswer = "0";

// One prepared statement: bind, then step through the rows.
class Sql {
 public:
  // A text that fails to compile is logged and leaves stmt_ null. Row and Run then report false,
  // so a broken statement looks like an empty result or a failed write rather than a crash.
  Sql(sqlite3* db, const char* text) {
    if (sqlite3_prepare_v2(db, text, -1, &stmt_, nullptr) != SQLITE_OK)
      engine::Log::Error(std::string("backend: social statement: ") + sqlite3_errmsg(db));
  }
  // sqlite3_finalize accepts null, so a failed prepare needs no special case. Copying is deleted
  // because two owners would finalize the same statement.
  ~Sql() { sqlite3_finalize(stmt_); }
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;

  template <class... A>
  Sql& Bind(A&&... args) {
    // SQLite numbers parameters from 1. The fold over the comma operator runs left to right, so
    // the first argument lands in parameter 1, the second in 2, and so on.
    int i = 1;
    (BindOne(i++, std::forward<A>(args)), ...);
    return *this;
  }
  // An error while stepping gives false just like the end of the rows, so callers can't tell the
  // two apart.
  bool Row() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_ROW; }
  // For statements run for their effect. A returned row counts as success as well, since the
  // statement did run.
  bool Run() {
    if (stmt_ == nullptr) return false;
    const int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  // The text has to be fetched before its byte count, because fetching may convert the value and
  // change its length. SQL NULL becomes an empty string, and taking the length from SQLite keeps
  // embedded zero bytes.
  std::string Text(int col) const {
    const auto* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

 private:
  void BindOne(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void BindOne(int i, int v) { sqlite3_bind_int64(stmt_, i, v); }
  void BindOne(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. Callers pass temporaries such as
    // Lower(sname) and step the statement later, when the temporary is already gone.
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  sqlite3_stmt* stmt_ = nullptr;
};

// The first column of the first row, or nullopt when there is no row. A NULL in that column reads
// as 0, not as nullopt.
std::optional<int64_t> One(sqlite3* db, const char* text, int64_t a) {
  Sql q(db, text);
  q.Bind(a);
  if (!q.Row()) return std::nullopt;
  return q.Int(0);
}

std::optional<int64_t> One(sqlite3* db, const char* text, int64_t a, int64_t b) {
  Sql q(db, text);
  q.Bind(a, b);
  if (!q.Row()) return std::nullopt;
  return q.Int(0);
}

// Valid UTF-8 without control characters, `lo` to `hi` code points.
bool PlainText(const std::string& text, size_t lo, size_t hi) {
  // The dump is thrown away; it is run because nlohmann::json throws on invalid UTF-8 when it
  // serialises. Text that passed here can therefore be put into an answer without dump failing
  // there.
  try {
    (void)json(text).dump();
  } catch (const json::exception&) {
    return false;
  }
  size_t points = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
    // Continuation bytes have the form 10xxxxxx and aren't counted, so a two-byte letter is one
    // point. "né" is three bytes and two points.
    if ((c & 0xC0) != 0x80) ++points;
  }
  return points >= lo && points <= hi;
}

// Markup the client's labels would read as a code: every one opens with "[".
bool HasMarkup(const std::string& text) { return text.find_first_of("[]") != std::string::npos; }

// Two to five bytes, each a letter or digit. The loop variable is unsigned because std::isalnum is
// undefined for negative char values.
bool Tag(const std::string& text) {
  if (text.size() < 2 || text.size() > 5) return false;
  for (unsigned char c : text)
    if (!std::isalnum(c)) return false;
  return true;
}

// Gives the form kept in the "tag" column, whose UNIQUE rule makes "AbC" and "abc" the same tag,
// while "sname" keeps the spelling as typed. Every write and lookup of "tag" must go through here.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const std::string* Field(const SocialCall& call, const char* key) { return call.form.Find(key); }

// Missing, malformed and out-of-range values all give nullopt, so callers need one check. Both
// bounds are allowed values.
std::optional<int64_t> IntField(const SocialCall& call, const char* key, int64_t lo, int64_t hi) {
  const std::string* v = Field(call, key);
  if (v == nullptr) return std::nullopt;
  const auto n = ToInt(*v);
  if (!n || *n < lo || *n > hi) return std::nullopt;
  return n;
}

// Sets the reason and passes the answer through, so a handler can refuse in a single return
// statement.
std::string Refuse(SocialCall& call, std::string why, std::string answer) {
  call.refusal = std::move(why);
  return answer;
}

// A missing or non-integer amount counts as 0, so a profile without the key can't pay any positive
// price.
int64_t Wallet(const SocialCall& call, const char* key) {
  const auto it = call.profile.find(key);
  return it != call.profile.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

// The better of the player's two ranks; nullopt without the rank rules.
std::optional<int> BestRank(const SocialRules& rules, const json& card) {
  // Both rank tables must be loaded. With just one of them the result is still nullopt, which
  // RankAllows takes as no limit.
  if (!rules.rank8 || !rules.rank18 || !card.is_object()) return std::nullopt;
  const auto rating = [&](const char* key) {
    const auto it = card.find(key);
    return it != card.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{0};
  };
  return std::max(rules.rank8->Rank(rating("rating")), rules.rank18->Rank(rating("rating18")));
}

}  // namespace

// The rank is the index of the first limit above the rating, so the limits must ascend. With
// limits 100 and 200, a rating of 99 gives 0, 100 gives 1 and 200 gives 2. Past the last limit,
// reaching top100 adds one more rank.
int RankLimits::Rank(int64_t rating) const {
  for (size_t i = 0; i < limits.size(); ++i)
    if (limits[i] > rating) return static_cast<int>(i);
  return static_cast<int>(limits.size()) + (rating >= top100 ? 1 : 0);
}

void SocialRules::ReadRankLimits(const json& record) {
  // Both tables are dropped before parsing, so a malformed record leaves no ranks at all instead
  // of stale ones. RankAllows then stops checking the minimum rank.
  rank8.reset();
  rank18.reset();
  const auto it = record.is_object() ? record.find("RatingLimitsContainer") : record.end();
  if (!record.is_object() || it == record.end() || !it->is_array()) return;
  for (const json& entry : *it) {
    // Entries of the wrong shape are skipped one by one and the rest still count. If a game type
    // comes twice, the later entry wins.
    if (!entry.is_object() || !entry.value("GameType", json()).is_number_integer()) continue;
    const int64_t type = entry["GameType"].get<int64_t>();
    const json list = entry.value("RatingLimits", json());
    if (!list.is_array() || list.size() > 64) continue;
    RankLimits r;
    for (const json& limit : list) {
      const json v = limit.is_object() ? limit.value("ratingRankLimits", json()) : json();
      // A limit without an integer value is left out, which moves every later limit down by one
      // rank.
      if (v.is_number_integer()) r.limits.push_back(v.get<int64_t>());
    }
    if (const json t = entry.value("Top100Threshold", json()); t.is_number_integer()) r.top100 = t.get<int64_t>();
    if (type == 8) rank8 = std::move(r);
    if (type == 18) rank18 = std::move(r);
  }
}

bool SocialStore::Open(sqlite3* db, SocialRules rules) {
  // The connection has to stay open for as long as the store is used, since every query below runs
  // on it.
  db_ = db;
  rules_ = std::move(rules);
  // IF NOT EXISTS lets this run at every start over existing tables. The keys hold rules the
  // handlers lean on: clan_members has one row per player, so a player is in one clan at most;
  // clan_requests holds one request per player; friends holds one row per ordered pair; and
  // clan_wars takes a room and clan pair once.
  static constexpr const char* kSchema =
      "CREATE TABLE IF NOT EXISTS clans (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
      " sname TEXT NOT NULL, tag TEXT NOT NULL UNIQUE, home TEXT NOT NULL, type INTEGER NOT NULL,"
      " minrank INTEGER NOT NULL, level INTEGER NOT NULL, owner INTEGER NOT NULL, created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS clan_members (player INTEGER PRIMARY KEY, clan INTEGER NOT NULL,"
      " role INTEGER NOT NULL, since INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS clan_members_by_clan ON clan_members (clan);"
      "CREATE TABLE IF NOT EXISTS clan_requests (id INTEGER PRIMARY KEY AUTOINCREMENT, player INTEGER NOT NULL UNIQUE,"
      " clan INTEGER NOT NULL, state INTEGER NOT NULL, dt INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS friends (owner INTEGER NOT NULL, other INTEGER NOT NULL, kind INTEGER NOT NULL,"
      " PRIMARY KEY (owner, other));"
      "CREATE TABLE IF NOT EXISTS seen (player INTEGER PRIMARY KEY, t INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS clan_chat (id INTEGER PRIMARY KEY AUTOINCREMENT, clan INTEGER NOT NULL,"
      " player INTEGER NOT NULL, nick TEXT NOT NULL, text TEXT NOT NULL, sendtime INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS clan_chat_by_clan ON clan_chat (clan, id);"
      "CREATE TABLE IF NOT EXISTS clan_wars (id INTEGER PRIMARY KEY AUTOINCREMENT, room TEXT NOT NULL,"
      " gt INTEGER NOT NULL, clan0 INTEGER NOT NULL, clan1 INTEGER NOT NULL, s0 INTEGER NOT NULL,"
      " s1 INTEGER NOT NULL, r0 INTEGER NOT NULL, r1 INTEGER NOT NULL, t INTEGER NOT NULL,"
      " UNIQUE (room, clan0, clan1));"
      "CREATE INDEX IF NOT EXISTS clan_wars_by_clan0 ON clan_wars (clan0, id);"
      "CREATE INDEX IF NOT EXISTS clan_wars_by_clan1 ON clan_wars (clan1, id);"
      "CREATE TABLE IF NOT EXISTS clan_ratings (clan INTEGER NOT NULL, gt INTEGER NOT NULL, rating INTEGER NOT NULL,"
      " wins INTEGER NOT NULL, loses INTEGER NOT NULL, PRIMARY KEY (clan, gt));";
  char* error = nullptr;
  // The null check comes first, so sqlite3_exec never gets a missing connection. In that case
  // error stays null, the log says "no store", and sqlite3_free accepts the null.
  if (db_ == nullptr || sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    engine::Log::Error(std::string("backend: cannot make the clan and friend tables: ") + (error ? error : "no store"));
    sqlite3_free(error);
    return false;
  }
  return true;
}

// A code not listed here gives nullopt, which differs from an empty string: FriendList and Report
// can answer with empty text for a call that was handled.
std::optional<std::string> SocialStore::Handle(int64_t code, SocialCall& call) {
  switch (code) {
    case 830: return ClanList(call);
    case 831: return ClanCreate(call);
    case 832: return ClanGet(call);
    case 833: return MemberDecision(call);
    case 834: return UpdateClan(call);
    case 835: return ClanJoin(call);
    case 836: return ClanLeave(call);
    case 8331: return RequestStatus(call);
    case 8332: return JoinRequests(call);
    case 8341: return UpgradeClan(call);
    case 8351: return SetClanRole(call);
    case 905: return FriendList(call);
    case 906: return Profiles(call);
    case 907: return Friends(call);
    case 1314: return Report(call);
    case 838: return ClanChatRecv(call);
    case 839: return ClanChatSend(call);
    case 8381: return ClanChatProbe(call);
    case 201: return Top(call);
    default: return std::nullopt;
  }
}

// The player is the primary key, so the replace keeps a single row with the latest time. Member
// hands that time out as "imhere".
void SocialStore::Seen(int64_t player, int64_t now) {
  Sql(db_, "INSERT OR REPLACE INTO seen (player, t) VALUES (?, ?)").Bind(player, now).Run();
}

// ---- clans

struct SocialStore::Impl {
  // At most one row can match, because the player is the table's primary key.
  static std::optional<int64_t> ClanOfPlayer(sqlite3* db, int64_t player) {
    return One(db, "SELECT clan FROM clan_members WHERE player = ?", player);
  }
  // The player's role in `clan`, nullopt when not a member.
  static std::optional<int64_t> RoleIn(sqlite3* db, int64_t clan, int64_t player) {
    return One(db, "SELECT role FROM clan_members WHERE clan = ? AND player = ?", clan, player);
  }
  static int64_t Members(sqlite3* db, int64_t clan) {
    return One(db, "SELECT COUNT(*) FROM clan_members WHERE clan = ?", clan).value_or(0);
  }
  // The column order is a contract with ClanObject, which reads by index, and with ClanList, which
  // sorts by column 10, the member count. New columns belong at the end.
  static constexpr const char* kClanColumns =
      "SELECT id, name, sname, home, type, minrank, level, owner, created,"
      " (SELECT COUNT(*) FROM clan_members m WHERE m.clan = c.id) FROM clans c";
  // Reads the current row of a kClanColumns query, so Row must have returned true first. The
  // ratings are not part of it; AddRatings fills them in afterwards.
  static json ClanObject(const Sql& q) {
    return {{"id", q.Int(0)},      {"name", q.Text(1)},     {"sname", q.Text(2)},    {"home", q.Text(3)},
            {"type", q.Int(4)},    {"minrank", q.Int(5)},   {"level", q.Int(6)},     {"owner", q.Int(7)},
            {"d", DateText(q.Int(8))}, {"players", q.Int(9)}, {"frags", 0},          {"kills", 0}};
  }
  static std::optional<json> Clan(sqlite3* db, int64_t clan) {
    Sql q(db, (std::string(kClanColumns) + " WHERE id = ?").c_str());
    q.Bind(clan);
    if (!q.Row()) return std::nullopt;
    json out = ClanObject(q);
    AddRatings(db, out);
    return out;
  }
  // The clan-war game types and the suffixes of their rating keys.
  static constexpr std::pair<int64_t, const char*> kWarTypes[] = {{9, ""}, {19, "19"}};
  static int64_t Rating(sqlite3* db, int64_t clan, int64_t gt) {
    return One(db, "SELECT rating FROM clan_ratings WHERE clan = ? AND gt = ?", clan, gt).value_or(0);
  }
  // "rating", "wins", "loses" and "place" of both clan-war types, as the clan format has them.
  static void AddRatings(sqlite3* db, json& clan) {
    const int64_t id = clan.value("id", int64_t{0});
    for (const auto& [gt, suffix] : kWarTypes) {
      Sql q(db, "SELECT rating, wins, loses FROM clan_ratings WHERE clan = ? AND gt = ?");
      q.Bind(id, gt);
      // A clan without a row for this type has played no recorded war of it and is shown with
      // zeros.
      const bool rated = q.Row();
      const int64_t rating = rated ? q.Int(0) : 0;
      clan[std::string("rating") + suffix] = rating;
      clan[std::string("wins") + suffix] = rated ? q.Int(1) : 0;
      clan[std::string("loses") + suffix] = rated ? q.Int(2) : 0;
      // Counted from 0, as the clan screen shows it plus one.
      Sql place(db, "SELECT COUNT(*) FROM clan_ratings WHERE gt = ? AND rating > ?");
      // Counts the clans with a strictly higher rating, so equal ratings share a place: 40, 25 and
      // 25 give places 0, 1 and 1. An unrated clan is compared as rating 0.
      place.Bind(gt, rating);
      clan[std::string("place") + suffix] = place.Row() ? place.Int(0) : 0;
    }
  }
  // Level 0 holds 10 members and level 3 holds 25. ClanList repeats this formula in its SQL, so
  // both must change together.
  static int64_t MaxMembers(int64_t level) { return level * 5 + 10; }
  // A member or request row as the client reads it; null for a player that no longer exists.
  static json Member(const SocialCall& call, sqlite3* db, int64_t player, int64_t role, int64_t since) {
    json card = call.card ? call.card(player) : json();
    // Callers test for this null and leave the row out, so a membership or request whose player
    // has no card stays in the table but isn't listed.
    if (!card.is_object()) return json();
    json m = {{"player", player},
              {"name", card.value("name", std::string())},
              {"level", card.value("level", 0)},
              {"role", role},
              {"rating", card.value("rating", 0)},
              {"rating18", card.value("rating18", 0)},
              {"curchar", card.value("curchar", std::string())},
              {"nn9", 0},
              {"nn19", 0},
              {"dt", DateText(since)}};
    // "imhere" is left out altogether for a player with no seen row, rather than sent as 0.
    if (const auto t = One(db, "SELECT t FROM seen WHERE player = ?", player)) m["imhere"] = *t;
    return m;
  }
  static json Requests(const SocialCall& call, sqlite3* db, int64_t clan, int64_t after) {
    json out = json::array();
    // The id is compared with a strict greater-than, so passing the last id already received gives
    // just the newer requests, and 0 gives all open ones.
    Sql q(db, "SELECT id, player, dt FROM clan_requests WHERE clan = ? AND state = 0 AND id > ? ORDER BY id");
    q.Bind(clan, after);
    while (q.Row()) {
      json m = Member(call, db, q.Int(1), 0, q.Int(2));
      if (m.is_null()) continue;
      // This is the request's id, not the player's; it is the value that JoinRequests compares
      // with "mid".
      m["id"] = q.Int(0);
      out.push_back(std::move(m));
    }
    return out;
  }
  // The clan's newest wars from its own side: its score and rating first.
  static json Wars(sqlite3* db, int64_t clan) {
    json out = json::array();
    // The numbered parameter ?1 stands in both conditions, so one bound value finds the clan on
    // either side of the row.
    Sql q(db, "SELECT gt, clan0, clan1, s0, s1, r0, r1 FROM clan_wars WHERE clan0 = ?1 OR clan1 = ?1"
              " ORDER BY id DESC LIMIT ?2");
    q.Bind(clan, int64_t{kMaxListedWars});
    while (q.Row()) {
      // Rows are stored with the lower clan id first, so the sides are turned when this clan is
      // the second. A row with clan0 3, clan1 7 and scores 2 and 5 is listed for clan 7 as s0 5
      // and s1 2. r0 and r1 are the ratings after that war.
      const bool first = q.Int(1) == clan;
      const int64_t other = first ? q.Int(2) : q.Int(1);
      json w = {{"gt", q.Int(0)},
                {"other", other},
                {"s0", first ? q.Int(3) : q.Int(4)},
                {"s1", first ? q.Int(4) : q.Int(3)},
                {"r0", first ? q.Int(5) : q.Int(6)},
                {"r1", first ? q.Int(6) : q.Int(5)},
                {"name1", ""},
                {"sname1", ""}};
      Sql names(db, "SELECT name, sname FROM clans WHERE id = ?");
      names.Bind(other);
      // The names stay empty when the other clan has since been dissolved, because its wars are
      // kept.
      if (names.Row()) {
        w["name1"] = names.Text(0);
        w["sname1"] = names.Text(1);
      }
      out.push_back(std::move(w));
    }
    return out;
  }
  // Name, tag and description as the form sends them; the reason when one is unusable.
  static std::optional<std::string> CheckClanFields(const SocialCall& call) {
    // Once this returns nullopt, "name" and "sname" exist and "type" and "minrank" parse within
    // range, so ClanCreate and UpdateClan dereference them without another check. "home" is
    // optional and still has to be tested for null.
    const std::string* name = Field(call, "name");
    const std::string* sname = Field(call, "sname");
    const std::string* home = Field(call, "home");
    if (name == nullptr || !PlainText(*name, 5, 32)) return "name";
    if (HasMarkup(*name)) return "a name with markup (\"[\" or \"]\")";
    if (sname == nullptr || !Tag(*sname)) return "tag";
    if (home != nullptr && !PlainText(*home, 0, 128)) return "description";
    if (!IntField(call, "type", 0, 1)) return "type";
    if (!IntField(call, "minrank", 0, kMaxRank)) return "minrank";
    return std::nullopt;
  }
};

std::pair<int64_t, std::string> SocialStore::ClanOf(int64_t player) {
  const auto clan = Impl::ClanOfPlayer(db_, player);
  // Clan id 0 with an empty name means no clan; AUTOINCREMENT ids start at 1, so 0 can't clash
  // with a real one.
  if (!clan) return {0, ""};
  const auto info = Impl::Clan(db_, *clan);
  if (!info) return {0, ""};
  return {*clan, (*info)["name"].get<std::string>()};
}

std::optional<int64_t> SocialStore::LastSeen(int64_t player) {
  return One(db_, "SELECT t FROM seen WHERE player = ?", player);
}

// The Elo formula with a factor of 30, giving side A's new rating. At 100 against 100 the expected
// score is 0.5, so a win gives 115, a draw 100 and a loss 85. A favourite gains less: 400 beating
// 0 expects about 0.91 and ends at 403.
int64_t SocialStore::WarRating(int64_t ratingA, int64_t ratingB, int64_t deltaScore) {
  const double s = deltaScore > 0 ? 1.0 : deltaScore == 0 ? 0.5 : 0.0;
  const double expected = 1.0 / (std::pow(10.0, static_cast<double>(ratingB - ratingA) / 400.0) + 1.0);
  // Ratings never fall below 0, so a clan at 0 that loses stays at 0 while an equally rated winner
  // still gains 15.
  const double moved = std::max(0.0, static_cast<double>(ratingA) + 30.0 * (s - expected));
  return static_cast<int64_t>(std::nearbyint(moved));  // the default rounding: halves to even
}

// Takes one player's report of a finished war. It returns true when the war was stored, and
// otherwise logs the reason and returns false. The checks all come before the first write, so a
// refused report leaves the ratings as they were.
bool SocialStore::RecordClanWar(int64_t player, const std::string& room, int64_t gameType,
                                const std::string& teamStats, int64_t now) {
  const auto refuse = [player](const std::string& why) {
    engine::Log::Warning("backend: clan war from player " + std::to_string(player) + " not recorded: " + why);
    return false;
  };
  if (gameType != 9 && gameType != 19) return refuse("not a clan-war type");
  if (room.empty() || !PlainText(room, 1, 64)) return refuse("room");
  std::vector<int64_t> f;
  size_t start = 0;
  // The expected form is "clan;score;clan;score". Up to five fields are read so that a fifth is
  // noticed and refused below, and a trailing ";" fails because it leaves an empty last field.
  while (f.size() < 5 && start <= teamStats.size()) {
    const size_t end = std::min(teamStats.find(';', start), teamStats.size());
    const std::string part = teamStats.substr(start, end - start);
    // Digits only, so no sign can get through, and at most 18 of them, which always fits in
    // int64_t and keeps std::stoll from throwing.
    if (part.empty() || part.size() > 18 || part.find_first_not_of("0123456789") != std::string::npos)
      return refuse("team statistics");
    f.push_back(std::stoll(part));
    start = end + 1;
  }
  if (f.size() != 4) return refuse("team statistics");
  int64_t clan0 = f[0], s0 = f[1], clan1 = f[2], s1 = f[3];
  if (clan0 <= 0 || clan1 <= 0 || clan0 == clan1) return refuse("clans");
  if (s0 > kMaxWarScore || s1 > kMaxWarScore) return refuse("scores");
  if (!Impl::Clan(db_, clan0) || !Impl::Clan(db_, clan1)) return refuse("no such clan");
  const auto own = Impl::ClanOfPlayer(db_, player);
  if (!own || (*own != clan0 && *own != clan1)) return refuse("the reporter is in neither clan");
  // The scores move with their clans. A report of "7;2;3;5" becomes clan 3 with 5 and clan 7 with
  // 2, the same row as "3;5;7;2" from the other side.
  if (clan0 > clan1) {  // one order per pair, so both sides' reports meet
    std::swap(clan0, clan1);
    std::swap(s0, s1);
  }
  {
    // The first report of a war counts and the later one from either side ends here. The game type
    // isn't part of the key, so a room and clan pair is recorded once whatever the type.
    Sql seen(db_, "SELECT 1 FROM clan_wars WHERE room = ? AND clan0 = ? AND clan1 = ?");
    seen.Bind(room, clan0, clan1);
    if (seen.Row()) return refuse("already recorded");
  }
  // Both old ratings are read before either is changed, since each new rating depends on the other
  // clan's old one.
  const int64_t r0 = Impl::Rating(db_, clan0, gameType), r1 = Impl::Rating(db_, clan1, gameType);
  const int64_t n0 = WarRating(r0, r1, s0 - s1), n1 = WarRating(r1, r0, s1 - s0);
  Sql insert(db_, "INSERT INTO clan_wars (room, gt, clan0, clan1, s0, s1, r0, r1, t) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.Bind(room, gameType, clan0, clan1, s0, s1, n0, n1, now);
  // The war row goes in before the ratings. If the UNIQUE rule or the database turns it down, no
  // rating has moved yet.
  if (!insert.Run()) return refuse("store");
  // A draw sets neither flag, so it moves the ratings without adding a win or a loss. The
  // statement inserts the clan's first row for this type, or on a conflict overwrites the rating
  // and adds to the counts.
  for (const auto& [clan, rating, win, lose] : {std::tuple{clan0, n0, s0 > s1, s0 < s1}, std::tuple{clan1, n1, s1 > s0, s1 < s0}}) {
    Sql(db_,
        "INSERT INTO clan_ratings (clan, gt, rating, wins, loses) VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT (clan, gt) DO UPDATE SET rating = ?3, wins = wins + ?4, loses = loses + ?5")
        .Bind(clan, gameType, rating, int64_t{win ? 1 : 0}, int64_t{lose ? 1 : 0})
        .Run();
  }
  engine::Log::Info("backend: clan war " + std::to_string(clan0) + " " + std::to_string(s0) + ":" +
                    std::to_string(s1) + " " + std::to_string(clan1) + " in game type " + std::to_string(gameType));
  return true;
}

// 830: the list by type, rank and room for requests, or the clans whose name or tag holds "find".
std::string SocialStore::ClanList(SocialCall& call) {
  // "WHERE 1" is always true and lets each filter below be appended with AND. Only numbers that
  // were parsed and range-checked are joined into the SQL; the search text is bound.
  std::string sql = std::string(Impl::kClanColumns) + " WHERE 1";
  std::vector<std::string> texts;
  std::vector<int64_t> numbers;
  if (const std::string* mode = Field(call, "mode")) {
    // The best clans of one clan-war type: "gt" and the type.
    int64_t gt = 0;
    // The mode must match one of the known types exactly, "gt9" or "gt19"; gt stays 0 for anything
    // else and the call is refused.
    for (const auto& [type, suffix] : Impl::kWarTypes)
      if (*mode == "gt" + std::to_string(type)) gt = type;
    if (gt == 0) return Refuse(call, "clan list mode", R"({"items":[]})");
    // Clans without a rating of this type sort as 0, and equal ratings go to the lower id, so the
    // order is stable between calls.
    sql += " ORDER BY COALESCE((SELECT rating FROM clan_ratings r WHERE r.clan = c.id AND r.gt = " +
           std::to_string(gt) + "), 0) DESC, id LIMIT " + std::to_string(kMaxTopClans);
  } else if (const std::string* find = Field(call, "find")) {
    // An empty search is allowed; its pattern "%%" matches every clan.
    if (find->size() > 64 || !PlainText(*find, 0, 32)) return Refuse(call, "search text", R"({"items":[]})");
    std::string pattern = "%";
    for (char c : *find) {
      // %, _ and the backslash are escaped so that they match themselves instead of acting as
      // wildcards. A search for "5%" becomes the pattern "%5\%%".
      if (c == '%' || c == '_' || c == '\\') pattern += '\\';
      pattern += c;
    }
    pattern += '%';
    sql += " AND (name LIKE ?1 ESCAPE '\\' OR sname LIKE ?1 ESCAPE '\\')";
    texts.push_back(pattern);
  } else {
    const auto type = IntField(call, "type", -1, 1);
    if (!type) return Refuse(call, "type", R"({"items":[]})");
    // Type -1 means both kinds of clan, so no filter is added.
    if (*type >= 0) sql += " AND type = " + std::to_string(*type);
    if (Field(call, "rank") != nullptr) {
      const auto rank = IntField(call, "rank", 0, kMaxRank);
      if (!rank) return Refuse(call, "rank", R"({"items":[]})");
      // Keeps the clans that a player of this rank may enter, which are those whose minimum is at
      // or below it.
      sql += " AND minrank <= " + std::to_string(*rank);
    }
    // Keeps the clans with a free place; the right-hand side is MaxMembers written in SQL.
    if (const std::string* accept = Field(call, "accept"); accept != nullptr && *accept == "1")
      sql += " AND (SELECT COUNT(*) FROM clan_members m WHERE m.clan = c.id) < level * 5 + 10";
  }
  // The rating list has set its own order and limit, so this is for the other two forms. The 10 is
  // a column number, so among clans of one level the fuller ones come first.
  if (Field(call, "mode") == nullptr) sql += " ORDER BY level DESC, 10 DESC, id LIMIT " + std::to_string(kMaxListedClans);
  Sql q(db_, sql.c_str());
  if (!texts.empty()) q.Bind(texts[0]);
  json items = json::array();
  while (q.Row()) {
    json clan = Impl::ClanObject(q);
    Impl::AddRatings(db_, clan);
    items.push_back(std::move(clan));
  }
  return json{{"items", items}}.dump();
}

// 831: founding, with the level, the price in silver and a tag no clan holds in any case.
int64_t SocialStore::AddClan(const SeedClan& clan, int64_t now) {
  // Adds a ready-made clan without the level, price and applicant checks of ClanCreate. The first
  // member becomes the owner, so the list may not be empty, and it must fit the level. It returns
  // the new id, or 0 when nothing was added.
  if (!PlainText(clan.name, 5, 32) || HasMarkup(clan.name) || !Tag(clan.sname) || !PlainText(clan.home, 0, 64) ||
      clan.type < 0 || clan.type > 1 || clan.minrank < 0 || clan.minrank > kMaxRank || clan.level < 0 ||
      clan.level > 10 || clan.members.empty() ||
      static_cast<int64_t>(clan.members.size()) > Impl::MaxMembers(clan.level)) {
    engine::Log::Error("backend: a seeded clan is out of bounds: " + clan.sname);
    return 0;
  }
  Sql insert(db_,
             "INSERT OR IGNORE INTO clans (name, sname, tag, home, type, minrank, level, owner, created)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.Bind(clan.name, clan.sname, Lower(clan.sname), clan.home, clan.type, clan.minrank, clan.level,
              clan.members.front(), now);
  // With OR IGNORE a taken tag is no error, so the statement succeeds and the change count of 0 is
  // what gives it away. That also makes a second seeding of the same tag harmless to the first
  // clan.
  if (!insert.Run() || sqlite3_changes(db_) == 0) {
    engine::Log::Error("backend: a seeded clan's tag is taken: " + clan.sname);
    return 0;
  }
  // Must be read before the member inserts, which set the connection's last row id anew.
  const int64_t id = sqlite3_last_insert_rowid(db_);
  // A player who already belongs to a clan is ignored by the insert and stays there, because the
  // player is the key.
  for (size_t i = 0; i < clan.members.size(); ++i)
    Sql(db_, "INSERT OR IGNORE INTO clan_members (player, clan, role, since) VALUES (?, ?, ?, ?)")
        .Bind(clan.members[i], id, i == 0 ? int64_t{kOwner} : int64_t{0}, now)
        .Run();
  return id;
}

void SocialStore::AskFriendship(int64_t from, int64_t to) {
  if (from == to) return;
  // The row goes into the receiver's list with kind 0, an open request. An existing entry of any
  // kind is left as it is, so a friendship isn't turned back into a request.
  Sql(db_, "INSERT OR IGNORE INTO friends (owner, other, kind) VALUES (?, ?, 0)").Bind(to, from).Run();
}

std::string SocialStore::ClanCreate(SocialCall& call) {
  // "err" is 2 for a taken tag, 1 for too little money and 0 for every other reason, which then
  // shows just in call.refusal.
  const auto fail = [&](std::string why, int err) {
    return Refuse(call, std::move(why), json{{"r", 0}, {"err", err}}.dump());
  };
  // Every check stands before the first write, and the price is taken after the clan row is
  // stored, so a refused founding costs nothing.
  if (Impl::ClanOfPlayer(db_, call.player)) return fail("already in a clan", 0);
  if (call.level < rules_.createLevel) return fail("level", 0);
  if (const auto bad = Impl::CheckClanFields(call)) return fail(*bad, 0);
  // These dereferences rely on CheckClanFields having passed just above.
  const std::string& name = *Field(call, "name");
  const std::string& sname = *Field(call, "sname");
  const std::string home = Field(call, "home") ? *Field(call, "home") : std::string();
  const int64_t type = *IntField(call, "type", 0, 1);
  const int64_t minrank = *IntField(call, "minrank", 0, kMaxRank);
  {
    Sql taken(db_, "SELECT 1 FROM clans WHERE tag = ?");
    taken.Bind(Lower(sname));
    if (taken.Row()) return fail("tag taken", 2);
  }
  if (Wallet(call, "money") < rules_.createPrice) return fail("money", 1);
  Sql insert(db_,
             "INSERT INTO clans (name, sname, tag, home, type, minrank, level, owner, created)"
             " VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)");
  insert.Bind(name, sname, Lower(sname), home, type, minrank, call.player, call.now);
  if (!insert.Run()) return fail("store", 0);
  const int64_t clan = sqlite3_last_insert_rowid(db_);
  Sql(db_, "INSERT INTO clan_members (player, clan, role, since) VALUES (?, ?, 4, ?)")
      .Bind(call.player, clan, call.now)
      .Run();
  // Drops the founder's open request to another clan, which no longer applies now that they have a
  // clan.
  Sql(db_, "DELETE FROM clan_requests WHERE player = ?").Bind(call.player).Run();
  call.profile["money"] = Wallet(call, "money") - rules_.createPrice;
  // Marks call.profile as altered, so that the caller knows the new balance has to be kept.
  call.changed = true;
  return json{{"r", 1}, {"err", 0}, {"cid", clan}, {"name", name}, {"sname", sname}, {"type", type}, {"home", home}}
      .dump();
}

// 832: the own clan (no "cid") or any clan, its members, and its open requests for its officers.
std::string SocialStore::ClanGet(SocialCall& call) {
  // The price is part of every answer, including the one for a player without a clan, which holds
  // nothing else.
  json answer = {{"price", 50}};
  std::optional<int64_t> clan;
  if (Field(call, "cid") != nullptr) {
    clan = IntField(call, "cid", 1, INT64_MAX);
    if (!clan) return Refuse(call, "cid", answer.dump());
  } else {
    clan = Impl::ClanOfPlayer(db_, call.player);
  }
  const auto info = clan ? Impl::Clan(db_, *clan) : std::nullopt;
  // Having no clan, or naming one that doesn't exist, is no refusal; call.refusal stays untouched.
  if (!info) return answer.dump();
  answer["info"] = *info;
  json members = json::array();
  // The owner comes first, then the lower roles; within a role the longest-standing member leads.
  Sql q(db_, "SELECT player, role, since FROM clan_members WHERE clan = ? ORDER BY role DESC, since, player");
  q.Bind(*clan);
  while (q.Row()) {
    json m = Impl::Member(call, db_, q.Int(0), q.Int(1), q.Int(2));
    if (!m.is_null()) members.push_back(std::move(m));
  }
  answer["members"] = std::move(members);
  // -1 lies below every role, so an outsider looking at a clan gets its members and wars but an
  // empty request list.
  const int64_t role = Impl::RoleIn(db_, *clan, call.player).value_or(-1);
  answer["items"] = role >= kOfficer ? Impl::Requests(call, db_, *clan, 0) : json::array();
  answer["wars"] = Impl::Wars(db_, *clan);
  return answer.dump();
}

// 833: an officer and up accepts (t 1) or refuses (t 2) a request, or removes (t 2)
// a member of no higher role; the owner is never removed.
std::string SocialStore::MemberDecision(SocialCall& call) {
  const auto clan = IntField(call, "clan", 1, INT64_MAX);
  const auto other = IntField(call, "other", 1, INT64_MAX);
  const auto t = IntField(call, "t", 1, 2);
  if (!clan || !other || !t) return Refuse(call, "field", kNoAnswer);
  const int64_t mine = Impl::RoleIn(db_, *clan, call.player).value_or(-1);
  if (mine < kOfficer) return Refuse(call, "not an officer of the clan", kNoAnswer);
  // Looked up by clan as well as player, so an officer can't decide on a request made to another
  // clan.
  const auto request = One(db_, "SELECT id FROM clan_requests WHERE clan = ? AND player = ? AND state = 0", *clan, *other);
  if (*t == 1) {
    if (!request) return Refuse(call, "no open request", kNoAnswer);
    // Things may have changed since the request was made, so membership, room and rank are checked
    // again at the moment of acceptance.
    if (Impl::ClanOfPlayer(db_, *other)) return Refuse(call, "the applicant has a clan", kNoAnswer);
    const auto info = Impl::Clan(db_, *clan);
    if (!info || Impl::Members(db_, *clan) >= Impl::MaxMembers((*info)["level"].get<int64_t>()))
      return Refuse(call, "the clan is full", kNoAnswer);
    if (!RankAllows(call, *other, *info)) return Refuse(call, "the applicant's rank is below the minimum", kNoAnswer);
    Sql(db_, "INSERT INTO clan_members (player, clan, role, since) VALUES (?, ?, 0, ?)")
        .Bind(*other, *clan, call.now)
        .Run();
    // The row is kept with its new state instead of being deleted, so that RequestStatus can tell
    // the applicant the outcome.
    Sql(db_, "UPDATE clan_requests SET state = 1 WHERE id = ?").Bind(*request).Run();
    return "1";
  }
  // With t 2 an open request is dealt with first; a removal is tried only when there is none.
  if (request) {
    Sql(db_, "UPDATE clan_requests SET state = 2 WHERE id = ?").Bind(*request).Run();
    return "1";
  }
  const auto role = Impl::RoleIn(db_, *clan, *other);
  if (!role) return Refuse(call, "not a member", kNoAnswer);
  // Equal roles may remove each other: an officer can remove another officer but not the admin.
  // Players can't remove themselves here; ClanLeave does that and handles the owner's succession.
  if (*other == call.player || *role >= kOwner || *role > mine) return Refuse(call, "may not remove", kNoAnswer);
  Sql(db_, "DELETE FROM clan_members WHERE player = ? AND clan = ?").Bind(*other, *clan).Run();
  return "1";
}

bool SocialStore::RankAllows(const SocialCall& call, int64_t player, const json& clan) const {
  const int64_t minrank = clan.value("minrank", int64_t{0});
  if (minrank <= 0) return true;
  const auto best = BestRank(rules_, call.card ? call.card(player) : json());
  // A player passes when no rank can be worked out, be it for missing rank tables or a missing
  // card. Otherwise the better of the two ranks has to reach the minimum.
  return !best || *best >= minrank;
}

// 834: admins and the owner change the clan; the tag stays unique.
std::string SocialStore::UpdateClan(SocialCall& call) {
  const auto clan = IntField(call, "clan", 1, INT64_MAX);
  if (!clan) return Refuse(call, "field", kNoAnswer);
  if (Impl::RoleIn(db_, *clan, call.player).value_or(-1) < kAdmin) return Refuse(call, "not a leader", kNoAnswer);
  if (const auto bad = Impl::CheckClanFields(call)) return Refuse(call, *bad, kNoAnswer);
  const std::string& sname = *Field(call, "sname");
  {
    // The clan's own row is left out, so it can keep its tag or change just the case of its
    // letters.
    Sql taken(db_, "SELECT 1 FROM clans WHERE tag = ? AND id <> ?");
    taken.Bind(Lower(sname), *clan);
    if (taken.Row()) return Refuse(call, "tag taken", kNoAnswer);
  }
  // All the fields are written together, so a form without "home" clears the description.
  Sql(db_, "UPDATE clans SET name = ?, sname = ?, tag = ?, home = ?, type = ?, minrank = ? WHERE id = ?")
      .Bind(*Field(call, "name"), sname, Lower(sname), Field(call, "home") ? *Field(call, "home") : std::string(),
            *IntField(call, "type", 0, 1), *IntField(call, "minrank", 0, kMaxRank), *clan)
      .Run();
  return "1";
}

// 835: an open clan takes the player at once (type 1); a closed one holds one
// request per player (type 0), replaced only with "rewrite"; -1 refused.
std::string SocialStore::ClanJoin(SocialCall& call) {
  // Type -1 tells the client of a refusal in the same field that otherwise says joined (1) or
  // requested (0).
  const std::string refused = R"({"type":-1})";
  const auto clan = IntField(call, "cid", 1, INT64_MAX);
  if (!clan) return Refuse(call, "field", refused);
  // A player in a clan is turned away before anything else is looked at, which the inserts below
  // count on, as the member table takes one row per player.
  if (Impl::ClanOfPlayer(db_, call.player)) return Refuse(call, "already in a clan", refused);
  if (call.level < rules_.joinLevel) return Refuse(call, "level", refused);
  const auto info = Impl::Clan(db_, *clan);
  if (!info) return Refuse(call, "no such clan", refused);
  if (Impl::Members(db_, *clan) >= Impl::MaxMembers((*info)["level"].get<int64_t>()))
    return Refuse(call, "the clan is full", refused);
  if (!RankAllows(call, call.player, *info)) return Refuse(call, "rank below the clan's minimum", refused);
  if ((*info)["type"].get<int64_t>() == 1) {
    Sql(db_, "INSERT INTO clan_members (player, clan, role, since) VALUES (?, ?, 0, ?)")
        .Bind(call.player, *clan, call.now)
        .Run();
    // Joining settles any request the player still had, whichever clan it was for.
    Sql(db_, "DELETE FROM clan_requests WHERE player = ?").Bind(call.player).Run();
    return R"({"type":1})";
  }
  Sql held(db_, "SELECT clan, state FROM clan_requests WHERE player = ?");
  held.Bind(call.player);
  // Only an open request to a different clan stands in the way. One to the same clan, or one
  // already decided, is replaced without "rewrite".
  if (held.Row() && held.Int(1) == kPending && held.Int(0) != *clan) {
    const std::string* rewrite = Field(call, "rewrite");
    if (rewrite == nullptr || *rewrite != "1") return Refuse(call, "a request to another clan is open", refused);
  }
  // The UNIQUE player column makes this delete the old row and add a new one with a higher id, so
  // officers who ask for requests after their last "mid" see it as new.
  Sql(db_, "INSERT OR REPLACE INTO clan_requests (player, clan, state, dt) VALUES (?, ?, 0, ?)")
      .Bind(call.player, *clan, call.now)
      .Run();
  return R"({"type":0})";
}

// 836: a member leaves; the owner only alone (the clan ends) or when an admin
// is there to take the clan over.
std::string SocialStore::ClanLeave(SocialCall& call) {
  const auto clan = IntField(call, "cid", 1, INT64_MAX);
  // A bad "cid" and a clan the player isn't in both end up as no role, and so share one refusal.
  const auto role = clan ? Impl::RoleIn(db_, *clan, call.player) : std::nullopt;
  if (!role) return Refuse(call, "not a member", kNoAnswer);
  if (*role == kOwner) {
    if (Impl::Members(db_, *clan) > 1) {
      const auto admin = One(db_, "SELECT player FROM clan_members WHERE clan = ? AND role = ?", *clan, kAdmin);
      if (!admin) return Refuse(call, "the owner leaves no admin behind", kNoAnswer);
      // The member's role and the clan's "owner" column both name the owner, so they are changed
      // together.
      Sql(db_, "UPDATE clan_members SET role = 4 WHERE player = ?").Bind(*admin).Run();
      Sql(db_, "UPDATE clans SET owner = ? WHERE id = ?").Bind(*admin, *clan).Run();
    } else {
      // The owner was the last member, so the clan goes, along with its requests, chat and
      // ratings. Its wars stay, and Wars lists them for the other side with empty names.
      Sql(db_, "DELETE FROM clans WHERE id = ?").Bind(*clan).Run();
      Sql(db_, "DELETE FROM clan_requests WHERE clan = ?").Bind(*clan).Run();
      Sql(db_, "DELETE FROM clan_chat WHERE clan = ?").Bind(*clan).Run();
      Sql(db_, "DELETE FROM clan_ratings WHERE clan = ?").Bind(*clan).Run();
    }
  }
  // Reached by every kind of leaver once the succession or the clean-up is done; the owner's own
  // row goes last.
  Sql(db_, "DELETE FROM clan_members WHERE player = ?").Bind(call.player).Run();
  return "1";
}

// 8331: "1" when nothing is held, else the clan with the state; a decided
// request is told once and then forgotten.
std::string SocialStore::RequestStatus(SocialCall& call) {
  Sql q(db_, "SELECT id, clan, state FROM clan_requests WHERE player = ?");
  q.Bind(call.player);
  if (!q.Row()) return "1";
  // Copied out of the row before the delete below may remove it.
  const int64_t id = q.Int(0), state = q.Int(2);
  const auto info = Impl::Clan(db_, q.Int(1));
  // A request to a dissolved clan is forgotten as well and then answered as if nothing were held.
  // An open request to an existing clan stays and is reported with type 0 each time.
  if (!info || state != kPending) Sql(db_, "DELETE FROM clan_requests WHERE id = ?").Bind(id).Run();
  if (!info) return "1";
  return json{{"clan", *info}, {"type", state == kAccepted ? 1 : state == kRefused ? 2 : 0}}.dump();
}

// 8332: the open requests after "mid", for the clan's officers and up.
std::string SocialStore::JoinRequests(SocialCall& call) {
  const auto clan = IntField(call, "clan", 1, INT64_MAX);
  const auto mid = IntField(call, "mid", 0, INT64_MAX);
  // "mid" is required; a client with no requests yet sends 0.
  if (!clan || !mid) return Refuse(call, "field", "[]");
  if (Impl::RoleIn(db_, *clan, call.player).value_or(-1) < kOfficer) return Refuse(call, "not an officer", "[]");
  return Impl::Requests(call, db_, *clan, *mid).dump();
}

// 8341: one level up for the price of the present level, in gold, paid by an officer and up.
std::string SocialStore::UpgradeClan(SocialCall& call) {
  const auto clan = IntField(call, "cid", 1, INT64_MAX);
  if (!clan || Impl::RoleIn(db_, *clan, call.player).value_or(-1) < kOfficer)
    return Refuse(call, "not an officer of the clan", kNoAnswer);
  const auto info = Impl::Clan(db_, *clan);
  if (!info) return Refuse(call, "no such clan", kNoAnswer);
  const int64_t level = (*info)["level"].get<int64_t>();
  // The price list also sets the highest level. With three prices, levels 0, 1 and 2 can be raised
  // and level 3 is the last.
  if (level < 0 || static_cast<size_t>(level) >= rules_.upgradePrices.size())
    return Refuse(call, "the last level", kNoAnswer);
  const int64_t price = rules_.upgradePrices[static_cast<size_t>(level)];
  if (Wallet(call, "gold") < price) return Refuse(call, "gold", kNoAnswer);
  // The gold comes from the caller's own profile, not from a fund of the clan.
  call.profile["gold"] = Wallet(call, "gold") - price;
  call.changed = true;
  Sql(db_, "UPDATE clans SET level = level + 1 WHERE id = ?").Bind(*clan).Run();
  return "1";
}

// 8351: admins and the owner set roles 0-3 of members of no higher role; one admin.
std::string SocialStore::SetClanRole(SocialCall& call) {
  const auto clan = IntField(call, "cid", 1, INT64_MAX);
  const auto other = IntField(call, "other", 1, INT64_MAX);
  // Role 4 parses, so that asking for it is refused below as not allowed instead of as a bad
  // field.
  const auto role = IntField(call, "role", 0, kOwner);
  if (!clan || !other || !role) return Refuse(call, "field", kNoAnswer);
  const int64_t mine = Impl::RoleIn(db_, *clan, call.player).value_or(-1);
  if (mine < kAdmin) return Refuse(call, "not a leader", kNoAnswer);
  const auto current = Impl::RoleIn(db_, *clan, *other);
  if (!current || *other == call.player) return Refuse(call, "not another member", kNoAnswer);
  // Ownership can't be given or taken here; it passes on only in ClanLeave.
  if (*role == kOwner || *current == kOwner || *current > mine) return Refuse(call, "may not change", kNoAnswer);
  // The member being changed is left out, so naming the present admin again succeeds. An admin who
  // calls is found by this query, so only the owner can appoint one.
  if (*role == kAdmin &&
      One(db_, "SELECT player FROM clan_members WHERE clan = ? AND role = 3 AND player <> ?", *clan, *other))
    return Refuse(call, "the clan has an admin", kNoAnswer);
  Sql(db_, "UPDATE clan_members SET role = ? WHERE player = ?").Bind(*role, *other).Run();
  return "1";
}

// ---- friends

// 905: "<kind>^<id>" pairs (no platform uid is given out); kinds 0 request, 1 friend, 2 removed.
std::string SocialStore::FriendList(SocialCall& call) {
  // Replacing an entry gives it a new rowid, so one that has changed moves to the end of the list.
  Sql q(db_, "SELECT other, kind FROM friends WHERE owner = ? ORDER BY rowid LIMIT 300");
  q.Bind(call.player);
  std::string out;
  while (q.Row()) {
    if (!out.empty()) out += '^';
    // The kind comes before the id: a request from 15 and a friend 42 give "0^15^1^42".
    out += std::to_string(q.Int(1)) + "^" + std::to_string(q.Int(0));
  }
  return out;
}

// 906: names, avatars and levels of at most 100 players.
std::string SocialStore::Profiles(SocialCall& call) {
  const std::string* ids = Field(call, "ids");
  if (ids == nullptr) return Refuse(call, "field", R"({"p":[]})");
  json p = json::array();
  size_t at = 0, count = 0;
  // The condition uses <= so that the last part is read too; when no comma is left, at becomes
  // size + 1 and the loop ends. Malformed ids count towards the limit, which bounds the work
  // whatever is sent.
  while (at <= ids->size() && count < kMaxIds) {
    const size_t comma = std::min(ids->find(',', at), ids->size());
    const auto id = ToInt(std::string_view(*ids).substr(at, comma - at));
    at = comma + 1;
    ++count;
    if (!id || *id < 1) continue;
    const json card = call.card ? call.card(*id) : json();
    if (!card.is_object()) continue;
    // The id is sent as a string here, unlike in the member and top lists, where it is a number.
    p.push_back({{"id", std::to_string(*id)},
                 {"name", card.value("name", std::string())},
                 {"curchar", card.value("curchar", std::string())},
                 {"level", card.value("level", 0)}});
  }
  return json{{"p", p}}.dump();
}

// 907: without "type" a request to "oid" (its entry for the caller becomes 0);
// type 1 accepts only a request the other player made; type 2 ends it on both sides.
std::string SocialStore::Friends(SocialCall& call) {
  const auto other = IntField(call, "oid", 1, INT64_MAX);
  // Requests and answers both need the other player to have a card, so no entry is made for an
  // unknown id.
  if (!other || *other == call.player || !call.card || !call.card(*other).is_object())
    return Refuse(call, "no such player", kNoAnswer);
  // The result tells two things apart: nullopt is no entry at all, while 0 is an entry holding an
  // open request.
  const auto entry = [&](int64_t owner, int64_t of) {
    return One(db_, "SELECT kind FROM friends WHERE owner = ? AND other = ?", owner, of);
  };
  const auto set = [&](int64_t owner, int64_t of, int64_t kind) {
    Sql(db_, "INSERT OR REPLACE INTO friends (owner, other, kind) VALUES (?, ?, ?)").Bind(owner, of, kind).Run();
  };
  if (Field(call, "type") == nullptr) {
    // When the other side already lists the caller as a friend, the request succeeds without a
    // write; otherwise the friendship would fall back to kind 0.
    if (entry(*other, call.player) == 1) return "1";
    // The limit matters only when a new row is needed. The count takes in entries of every kind,
    // requests and ended ones included.
    if (!entry(*other, call.player) &&
        One(db_, "SELECT COUNT(*) FROM friends WHERE owner = ?", *other).value_or(0) >= kMaxFriends)
      return Refuse(call, "the other list is full", kNoAnswer);
    set(*other, call.player, 0);
    return "1";
  }
  const auto type = IntField(call, "type", 1, 2);
  if (!type) return Refuse(call, "field", kNoAnswer);
  const auto mine = entry(call.player, *other);
  if (*type == 1) {
    // A missing entry also differs from 0, so without a request from the other player nothing can
    // be accepted.
    if (mine != 0) return Refuse(call, "no request from that player", kNoAnswer);
    if (One(db_, "SELECT COUNT(*) FROM friends WHERE owner = ?", *other).value_or(0) >= kMaxFriends &&
        !entry(*other, call.player))
      return Refuse(call, "the other list is full", kNoAnswer);
    set(call.player, *other, 1);
    set(*other, call.player, 1);
    return "1";
  }
  // Tests for the presence of an entry, not its value, so an open request of kind 0 can be turned
  // down this way too.
  if (!mine) return Refuse(call, "no entry", kNoAnswer);
  set(call.player, *other, 2);
  // The other side is changed only if it has an entry. Turning down a stranger's request therefore
  // adds nothing to the stranger's list.
  if (entry(*other, call.player)) set(*other, call.player, 2);
  return "1";
}

// 1314: a report of another player, kept in the log.
std::string SocialStore::Report(SocialCall& call) {
  const auto other = IntField(call, "oid", 1, INT64_MAX);
  if (!other) return Refuse(call, "field", "");
  // Nothing is written to the database, and the answer is empty either way; a bad "oid" shows only
  // in call.refusal.
  engine::Log::Info("backend: player " + std::to_string(call.player) + " reported player " + std::to_string(*other));
  return "";
}

}  // namespace servers::backend

// ---- clan chat: only members read and write their clan's rows; ids rise
// (AUTOINCREMENT never reuses one), so "mid" asks for what is newer.

namespace servers::backend {

namespace {

// The chat calls take "cid" and "mid" up to this value, while the clan calls above accept the
// whole positive range of int64_t.
constexpr int64_t kMaxId = 2147483647;

// The clan of "cid" when the caller is one of its members.
std::optional<int64_t> OwnClan(sqlite3* db, SocialCall& call) {
  // Fills in call.refusal itself, so the chat handlers just return their own empty answer when
  // this gives nullopt.
  const auto clan = IntField(call, "cid", 1, kMaxId);
  if (!clan) {
    call.refusal = "clan id";
    return std::nullopt;
  }
  if (!One(db, "SELECT 1 FROM clan_members WHERE clan = ? AND player = ?", *clan, call.player)) {
    call.refusal = "not a member of the clan";
    return std::nullopt;
  }
  return clan;
}

}  // namespace

// 838: the newest rows above "mid", oldest first.
std::string SocialStore::ClanChatRecv(SocialCall& call) {
  const auto clan = OwnClan(db_, call);
  if (!clan) return R"({"data":[]})";
  const auto mid = IntField(call, "mid", 0, kMaxId);
  if (!mid) return Refuse(call, "mid", R"({"data":[]})");
  Sql q(db_,
        "SELECT id, text, player, nick, sendtime FROM clan_chat WHERE clan = ? AND id > ?"
        " ORDER BY id DESC LIMIT ?");
  // Sorting downwards before the limit picks the newest rows, and the reverse below restores
  // reading order. If rows 11 to 20 are newer than "mid" and the limit were 3, the query gives 20,
  // 19, 18 and the answer 18, 19, 20.
  q.Bind(*clan, *mid, kMaxChatAnswerRows);
  json rows = json::array();
  while (q.Row())
    rows.push_back({{"id", q.Int(0)}, {"text", q.Text(1)}, {"player", q.Int(2)}, {"nick", q.Text(3)},
                    {"sendtime", q.Int(4)}});
  std::reverse(rows.begin(), rows.end());
  return json{{"data", rows}}.dump();
}

// 839: stores a member's line under the name the back end holds for the sender.
std::string SocialStore::ClanChatSend(SocialCall& call) {
  const auto clan = OwnClan(db_, call);
  if (!clan) return kNoAnswer;
  const std::string* text = Field(call, "text");
  if (text == nullptr || !PlainText(*text, 1, kMaxChatText)) return Refuse(call, "chat text", kNoAnswer);
  const json card = call.card ? call.card(call.player) : json();
  // The name is stored with the line, so older lines keep the name the sender had then. Without a
  // card the line is stored with an empty name.
  const std::string nick = card.is_object() ? card.value("name", std::string()) : std::string();
  if (!Sql(db_, "INSERT INTO clan_chat (clan, player, nick, text, sendtime) VALUES (?, ?, ?, ?, ?)")
           .Bind(*clan, call.player, nick, *text, call.now)
           .Run())
    return Refuse(call, "store", kNoAnswer);
  // Trims the clan's chat after each new line. The inner query finds the newest row beyond the
  // ones to keep: with 3 kept and ids 1 to 5 it gives 2, and rows 1 and 2 go. With too few rows it
  // gives NULL, the comparison is never true and nothing is deleted.
  Sql(db_,
      "DELETE FROM clan_chat WHERE clan = ?1 AND id <= (SELECT id FROM clan_chat WHERE clan = ?1"
      " ORDER BY id DESC LIMIT 1 OFFSET ?2)")
      .Bind(*clan, kMaxKeptChatRows)
      .Run();
  return "1";
}

// 8381: the id of the clan's newest row, 0 when none (the home menu compares it with "cc_top").
std::string SocialStore::ClanChatProbe(SocialCall& call) {
  const auto clan = OwnClan(db_, call);
  if (!clan) return kNoAnswer;
  // MAX over no rows is NULL, which COALESCE turns into 0. A non-member gets the same "0", but
  // with call.refusal set.
  return std::to_string(One(db_, "SELECT COALESCE(MAX(id), 0) FROM clan_chat WHERE clan = ?", *clan).value_or(0));
}

}  // namespace servers::backend

// ---- top lists

namespace servers::backend {

// 201: the players ranked by "mode": "xp" by experience, "r" and a game type
// by that game type's rating; the best rows, the caller's own place over all
// players (ties go to the older player), and the next reset (the first of the
// next month, UTC).
std::string SocialStore::Top(SocialCall& call) {
  const std::string* field = Field(call, "mode");
  // A call without "mode" gets the experience list.
  const std::string mode = field ? *field : std::string("xp");
  std::string path, key;
  if (mode == "xp") {
    path = "$.exp";
    key = "exp";
  } else if (mode.size() >= 2 && mode.size() <= 3 && mode[0] == 'r' &&
             mode.find_first_not_of("0123456789", 1) == std::string::npos) {
    // The length check leaves one or two digits, so std::stoi can't overflow. Going through a
    // number also drops leading zeros: "r08" reads the rating stored under "8".
    path = "$.ratings.\"" + std::to_string(std::stoi(mode.substr(1))) + "\"";
    key = "rating";
  } else {
    return Refuse(call, "top list mode", R"({"data":[],"p":0})");
  }
  // The path is one of the two forms above, never the client's text.
  const auto value = [&path](const char* table) {
    // Builds the sort value for a given table alias, so the list and the caller's place are worked
    // out by the same expression. A player without the value counts as 0.
    return "CAST(COALESCE(json_extract(" + std::string(table) + ".profile, '" + path + "'), 0) AS INTEGER)";
  };
  json rows = json::array();
  {
    // json_valid leaves out rows whose profile isn't JSON, on which json_extract would raise an
    // error and end the query.
    Sql q(db_, ("SELECT p.id, " + value("p") + " AS v FROM players p WHERE json_valid(p.profile)"
                " ORDER BY v DESC, p.id LIMIT ?").c_str());
    q.Bind(kMaxTopRows);
    while (q.Row()) {
      const json card = call.card ? call.card(q.Int(0)) : json();
      // A ranked player without a card is skipped and not replaced by the next one, so the list
      // may be shorter than the limit.
      if (!card.is_object()) continue;
      rows.push_back({{"id", q.Int(0)}, {"name", card.value("name", std::string())}, {"level", card.value("level", 0)},
                      {"curchar", card.value("curchar", std::string())}, {key, q.Int(1)}});
    }
  }
  // Stays 0 when the caller has no usable row; real places start at 1.
  int64_t place = 0;
  {
    // One plus the number of players ahead, where ahead means a higher value, or the same value
    // with a lower id. This matches the sort order of the list: values 50, 50 and 30 for ids 4, 9
    // and 2 give places 1, 2 and 3.
    Sql q(db_, ("SELECT 1 + (SELECT COUNT(*) FROM players o WHERE json_valid(o.profile) AND (" + value("o") + " > " +
                value("p") + " OR (" + value("o") + " = " + value("p") +
                " AND o.id < p.id))) FROM players p WHERE p.id = ? AND json_valid(p.profile)").c_str());
    q.Bind(call.player);
    if (q.Row()) place = q.Int(0);
  }
  const time_t now = static_cast<time_t>(call.now);
  tm parts{};
  gmtime_r(&now, &parts);
  // The day is set to 1 along with the month change; otherwise January 31 would turn into February
  // 31, which timegm moves into March.
  parts.tm_mday = 1;
  parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
  // In December this gives month 12, which timegm carries over into January of the next year.
  parts.tm_mon += 1;
  const int64_t reset = static_cast<int64_t>(timegm(&parts));
  return json{{"data", rows}, {"p", place}, {"reset", DateText(reset)}}.dump();
}

}  // namespace servers::backend
