/*
 * Turns the raw answers of the social networks into ids, profiles, upload addresses and tokens,
 * and a query string into a map. The functions keep no state and can be called in any order. Most
 * readers go through Parse and Field: a wrong outer shape gives nullopt or an empty text, while a
 * bad entry inside a list is skipped or left blank. The VK upload readers instead cut the text at
 * punctuation with SplitPieces and count pieces with PieceAfter. Friend and profile lists stop at
 * kMaxFriends.
 */
#include "game/platform/web/SocialApi.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/base/Json.h"
#include "engine/http/Http.h"

namespace vexel::socialapi {
namespace {

// Counts distinct keys. Once the map holds 64, reading stops, even for a repeat of a known key.
constexpr size_t kMaxQueryKeys = 64;

// Too long and unparsable both give nullopt, so callers can't tell them apart; the length is
// checked before any parsing.
std::optional<nlohmann::json> Parse(std::string_view answer) {
  if (answer.size() > kMaxAnswerBytes) return std::nullopt;
  return engine::ParseJson(answer);
}

// A JSON value as text: strings as they are, whole numbers in decimal.
std::optional<std::string> TextOf(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return v.dump();
  return std::nullopt;
}

// A missing key, a non-object and a value that is no text or whole number all give an empty
// string. The contains() test must stay, as reading a missing key of a const object is undefined.
std::string Field(const nlohmann::json& o, const char* key) {
  if (!o.is_object() || !o.contains(key)) return {};
  return TextOf(o[key]).value_or(std::string());
}

// The VK answer's "response" when there is no "error".
std::optional<nlohmann::json> VkResponse(std::string_view answer) {
  auto j = Parse(answer);
  // An "error" wins even beside a "response". An answer with neither is returned whole, so a bare
  // array works too.
  if (!j || (j->is_object() && j->contains("error"))) return std::nullopt;
  if (j->is_object() && j->contains("response")) return (*j)["response"];
  return j;
}

}  // namespace

// Splits before unescaping, so an escaped ampersand stays inside its value. "a=1&&=x&b" gives a =
// "1" and b = ""; a repeated key keeps its last value, and a query above 64 KiB gives an empty
// map.
std::map<std::string, std::string> ReadQuery(std::string_view query) {
  std::map<std::string, std::string> out;
  if (query.size() > 64 * 1024) return out;
  for (const std::string& part : SplitPieces(query, "&")) {
    if (out.size() >= kMaxQueryKeys) break;
    const size_t eq = part.find('=');
    if (part.empty() || eq == 0) continue;
    const std::string key = engine::Http::UnEscapeURL(part.substr(0, eq));
    out[key] = eq == std::string::npos ? std::string() : engine::Http::UnEscapeURL(part.substr(eq + 1));
  }
  return out;
}

// Empty pieces are kept, since callers count positions: "a,,b" at "," gives "a", "" and "b". Empty
// text gives one empty piece.
std::vector<std::string> SplitPieces(std::string_view text, std::string_view separators) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// Returns the piece `after` places behind `key`, or an empty string if there is none. With `last`
// a later match replaces an earlier one, even when it has nothing behind it.
std::string PieceAfter(const std::vector<std::string>& pieces, std::string_view key, size_t after, bool last) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i] != key) continue;
    out = i + after < pieces.size() ? pieces[i + after] : std::string();
    if (!last) break;
  }
  return out;
}

std::optional<std::vector<std::string>> VkFriendIds(std::string_view answer) {
  const auto response = VkResponse(answer);
  if (!response || !response->is_array()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& v : *response) {
    if (ids.size() >= kMaxFriends) break;
    int64_t id = 0;
    if (v.is_number_integer()) {
      id = v.get<int64_t>();
    } else if (const auto text = TextOf(v)) {
      // The whole text must be a number that fits, so "12a" is skipped; "007" comes out as "7".
      const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
      if (ec != std::errc() || end != text->data() + text->size()) continue;
    } else {
      continue;
    }
    ids.push_back(std::to_string(id));
  }
  return ids;
}

std::optional<std::vector<Profile>> VkProfiles(std::string_view answer) {
  const auto response = VkResponse(answer);
  if (!response) return std::nullopt;
  std::vector<Profile> out;
  if (!response->is_array()) return out;
  for (const auto& p : *response)
    if (p.is_object() && out.size() < kMaxFriends)
      out.push_back({Field(p, "first_name") + " " + Field(p, "last_name"), Field(p, "photo")});
  return out;
}

// Cut at the quotes, "upload_url":"X" gives upload_url, a colon and X, hence 2. The address is not
// judged here; IsWebAddress does that.
std::string VkUploadUrl(std::string_view answer) {
  std::string url = PieceAfter(SplitPieces(answer.substr(0, kMaxAnswerBytes), "\""), "upload_url", 2);
  for (size_t at = url.find("\\/"); at != std::string::npos; at = url.find("\\/", at + 1)) url.replace(at, 2, "/");
  return url;
}

std::optional<VkUpload> VkUploadAnswer(std::string_view answer) {
  answer = answer.substr(0, kMaxAnswerBytes);
  const size_t photo = answer.find("photo"), hash = answer.find("hash");
  // 8 skips photo":" and 3 drops the "," before hash, so photo + 11 is the position for an empty
  // photo. A smaller one would make the length below wrap around.
  if (photo == std::string_view::npos || hash == std::string_view::npos || hash < photo + 11)
    return std::nullopt;
  VkUpload out;
  for (char c : answer.substr(photo + 8, hash - 3 - (photo + 8)))
    if (c != '\\') out.photo += c;
  const auto pieces = SplitPieces(answer, "\":,");
  // An unquoted number stands 2 pieces behind its key, as one empty piece lies between; a quoted
  // text, like the hash, stands 3 behind.
  out.server = PieceAfter(pieces, "server", 2, true);
  out.hash = PieceAfter(pieces, "hash", 3, true);
  return out;
}

std::string VkSavedPhotoId(std::string_view answer) {
  return PieceAfter(SplitPieces(answer.substr(0, kMaxAnswerBytes), "\":,"), "id", 3);
}

std::optional<std::vector<std::string>> OkFriendIds(std::string_view xml) {
  if (xml.size() > kMaxAnswerBytes) return std::nullopt;
  std::string fixed;
  fixed.reserve(xml.size());
  for (size_t i = 0; i < xml.size(); ++i) {
    fixed += xml[i];
    // Closing tags too, or the renamed element would never close.
    if (xml[i] != '<') continue;
    // An XML name can't begin with a digit, so <5> and </5> become <El5> and </El5>; the slash is
    // copied first to keep it in front.
    if (i + 1 < xml.size() && xml[i + 1] == '/') fixed += xml[++i];
    if (i + 1 < xml.size() && xml[i + 1] >= '0' && xml[i + 1] <= '9') fixed += "El";
  }
  pugi::xml_document doc;
  if (!doc.load_buffer(fixed.data(), fixed.size())) return std::nullopt;
  std::vector<std::string> ids;
  for (const pugi::xpath_node& node : doc.select_nodes("//uid")) {
    if (ids.size() >= kMaxFriends) break;
    ids.emplace_back(node.node().text().get());
  }
  return ids;
}

std::optional<std::vector<Profile>> Profiles(std::string_view answer, const char* nameKey, const char* picKey) {
  const auto j = Parse(answer);
  if (!j || !j->is_array()) return std::nullopt;
  std::vector<Profile> out;
  for (const auto& p : *j)
    if (p.is_object() && out.size() < kMaxFriends) out.push_back({Field(p, nameKey), Field(p, picKey)});
  return out;
}

std::optional<OkUploadUrl> OkUploadAddress(std::string_view answer) {
  const auto j = Parse(answer);
  if (!j || !j->is_object()) return std::nullopt;
  OkUploadUrl out{Field(*j, "upload_url"), {}};
  if (j->contains("photo_ids") && (*j)["photo_ids"].is_array() && !(*j)["photo_ids"].empty())
    out.photoId = TextOf((*j)["photo_ids"][0]).value_or(std::string());
  return out;
}

// Here "photos" is an object keyed by photo id, not an array as in OkAssignedPhotoId. With several
// entries the last one's token is returned.
std::string OkUploadToken(std::string_view answer) {
  const auto j = Parse(answer);
  std::string token;
  if (j && j->is_object() && j->contains("photos") && (*j)["photos"].is_object())
    for (const auto& [id, entry] : (*j)["photos"].items()) token = Field(entry, "token");
  return token;
}

std::string OkAssignedPhotoId(std::string_view answer) {
  const auto j = Parse(answer);
  if (!j || !j->is_object() || !j->contains("photos") || !(*j)["photos"].is_array() || (*j)["photos"].empty())
    return {};
  return Field((*j)["photos"][0], "assigned_photo_id");
}

std::optional<std::vector<std::string>> MmFriendIds(std::string_view answer) {
  const auto j = Parse(answer);
  if (!j || !j->is_array()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& v : *j)
    if (ids.size() < kMaxFriends)
      if (const auto text = TextOf(v)) ids.push_back(*text);
  return ids;
}

// The presence of "installed" decides, not its value.
std::optional<std::vector<std::string>> FbInstalledIds(std::string_view answer) {
  const auto j = Parse(answer);
  if (!j || !j->is_object() || !j->contains("data") || !(*j)["data"].is_array()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& entry : (*j)["data"])
    if (entry.is_object() && entry.contains("installed") && ids.size() < kMaxFriends) ids.push_back(Field(entry, "id"));
  return ids;
}

bool IsWebAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

std::string LogSafe(std::string_view url) {
  static const char* kSecret[] = {"access_token", "session_key", "sig", "auth_sig", "session_secret_key", "auth_key"};
  std::string out = engine::Http::SafeUrl(url);
  for (const char* key : kSecret) {
    const std::string mark = std::string(key) + "=";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
      // Only a whole parameter name counts: "sig=" inside "auth_sig=" is passed over here and
      // masked under its own key.
      if (at > 0 && out[at - 1] != '?' && out[at - 1] != '&') continue;
      const size_t start = at + mark.size(), end = std::min(out.find('&', start), out.size());
      out.replace(start, end - start, "***");
    }
  }
  return out;
}

}  // namespace vexel::socialapi
