#pragma once
// Readers of the social networks' API answers and the launch query, apart
// from the adapters that send the requests so that each can be tried on any
// bytes. Every reader is bounded and gives nullopt or empty for what it
// cannot read; none throws.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexel::socialapi {

inline constexpr size_t kMaxFriends = 5000;
inline constexpr size_t kMaxAnswerBytes = 1u << 20;

struct Profile {
  std::string name, photo;
};

// "a=1&b=2": each value unescaped; later keys win; bounded in count and size.
std::map<std::string, std::string> ReadQuery(std::string_view query);
// Splits at any of `separators`, keeping empty pieces.
std::vector<std::string> SplitPieces(std::string_view text, std::string_view separators);
// The piece `after` places past the first (or, with `last`, the last) piece equal to `key`; empty when none.
std::string PieceAfter(const std::vector<std::string>& pieces, std::string_view key, size_t after, bool last = false);

// VK: the "response" list's ids (numbers) in decimal; nullopt for an error, no JSON or no list.
std::optional<std::vector<std::string>> VkFriendIds(std::string_view answer);
// VK: the "response" list's profiles ("first_name" "last_name", "photo"); nullopt for an error or no JSON.
std::optional<std::vector<Profile>> VkProfiles(std::string_view answer);
// VK: the upload address of photos.getWallUploadServer, "\/" made "/".
std::string VkUploadUrl(std::string_view answer);
struct VkUpload {
  std::string photo, server, hash;
};
// VK: what the upload answer names for photos.saveWallPhoto; nullopt without "photo" before "hash".
std::optional<VkUpload> VkUploadAnswer(std::string_view answer);
// VK: the saved photo's id; empty when there is none.
std::string VkSavedPhotoId(std::string_view answer);

// Odnoklassniki: the texts of the "uid" elements of the XML friends answer
// (an element name that starts with a digit gets "El" before it, in its
// opening and closing tags, so that it parses).
std::optional<std::vector<std::string>> OkFriendIds(std::string_view xml);
// A JSON list of profiles with the given name and picture keys (Odnoklassniki, Mail.ru).
std::optional<std::vector<Profile>> Profiles(std::string_view answer, const char* nameKey, const char* picKey);
struct OkUploadUrl {
  std::string url, photoId;
};
std::optional<OkUploadUrl> OkUploadAddress(std::string_view answer);
// The "token" of the "photos" entries (the last wins); empty when none.
std::string OkUploadToken(std::string_view answer);
// The "assigned_photo_id" of the first committed photo; empty when none.
std::string OkAssignedPhotoId(std::string_view answer);

// Mail.ru: the answer list's elements as texts.
std::optional<std::vector<std::string>> MmFriendIds(std::string_view answer);
// Facebook: the "id" of each "data" entry that has "installed".
std::optional<std::vector<std::string>> FbInstalledIds(std::string_view answer);

// Only http and https addresses are taken from an answer.
bool IsWebAddress(std::string_view url);
// The address fit for the log: the values of tokens, keys and signatures left out.
std::string LogSafe(std::string_view url);

}  // namespace vexel::socialapi
