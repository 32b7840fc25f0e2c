// The readers of the networks' answers, against answers written by hand.
#include "game/platform/web/SocialApi.h"

#include <gtest/gtest.h>

namespace vexel::socialapi {
namespace {

using Ids = std::optional<std::vector<std::string>>;

// A list reader drops entries it cannot use and still succeeds; nullopt is kept for an answer that
// is an error, is not JSON or has no list.
TEST(SocialApi, VkAnswers) {
  // Numbers and quoted digits both count as ids; "x" and the object are skipped, so five entries
  // give three ids.
  EXPECT_EQ(VkFriendIds(R"({"response": [5, 7, "9", "x", {"id": 1}]})"), (Ids{{"5", "7", "9"}}));
  // The "error" key decides even with a usable list beside it.
  EXPECT_EQ(VkFriendIds(R"({"error": {"error_code": 5}, "response": [1]})"), std::nullopt);
  EXPECT_EQ(VkFriendIds(R"({"response": {"count": 1}})"), std::nullopt);
  EXPECT_EQ(VkFriendIds("[1,"), std::nullopt);

  // The bare 3 is not an object and is skipped, leaving one profile.
  const auto profiles = VkProfiles(R"({"response": [{"first_name": "Anna", "last_name": "K", "photo": "https://a/1.png"}, 3]})");
  ASSERT_TRUE(profiles);
  ASSERT_EQ(profiles->size(), 1u);
  EXPECT_EQ((*profiles)[0].name, "Anna K");
  EXPECT_EQ((*profiles)[0].photo, "https://a/1.png");

  // In a raw string the backslashes stay in the bytes, so the reader really meets "\/" and has to
  // turn it into "/".
  EXPECT_EQ(VkUploadUrl(R"({"response":{"upload_url":"https:\/\/pu.vk.invalid\/c1\/upload.php?act=do_add","album_id":-14}})"),
            "https://pu.vk.invalid/c1/upload.php?act=do_add");
  EXPECT_EQ(VkUploadUrl(R"({"response":{}})"), "");

  // The photo value is itself quoted JSON; backslashes are dropped.
  const auto up = VkUploadAnswer(R"({"server":617,"photo":"[{\"photo\":\"a1b2\",\"sizes\":[]}]","hash":"9f0c"})");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->photo, R"([{"photo":"a1b2","sizes":[]}])");
  EXPECT_EQ(up->server, "617");
  EXPECT_EQ(up->hash, "9f0c");
  EXPECT_EQ(VkUploadAnswer(R"({"hash":"9f0c","server":617,"photo":"x"})"), std::nullopt) << "hash before photo";
  // One word holding both names is not a "photo" piece followed by a "hash" piece.
  EXPECT_EQ(VkUploadAnswer(R"({"photohash"})"), std::nullopt);

  EXPECT_EQ(VkSavedPhotoId(R"({"response":[{"id":"photo100_456","owner_id":100}]})"), "photo100_456");
  EXPECT_EQ(VkSavedPhotoId(R"({"response":[]})"), "");
}

TEST(SocialApi, OdnoklassnikiAnswers) {
  // An element named by digits is renamed so that the XML parses.
  EXPECT_EQ(OkFriendIds(R"(<?xml version="1.0" encoding="UTF-8"?><users_getAppUsers_response><0><uid>5</uid></0><1><uid>7</uid></1></users_getAppUsers_response>)"),
            (Ids{{"5", "7"}}));
  // The root is never closed, so the whole answer is refused although a complete uid was seen.
  EXPECT_EQ(OkFriendIds("<r><uid>9</uid>"), std::nullopt);
  // Well-formed XML without a uid is an empty list, not nullopt, so a caller can tell "no friends"
  // from an unreadable answer.
  EXPECT_EQ(OkFriendIds("<r/>"), Ids{std::vector<std::string>{}});

  const auto where = OkUploadAddress(R"({"upload_url": "https://up.ok.invalid/x", "photo_ids": ["p1", "p2"]})");
  ASSERT_TRUE(where);
  EXPECT_EQ(where->url, "https://up.ok.invalid/x");
  EXPECT_EQ(where->photoId, "p1");
  EXPECT_EQ(OkUploadToken(R"({"photos": {"p1": {"token": "t1"}, "p2": {"token": "t2"}}})"), "t2") << "the last wins";
  // A list where an object of entries is expected gives the empty text, as does the opposite
  // mix-up for the assigned id below.
  EXPECT_EQ(OkUploadToken(R"({"photos": []})"), "");
  EXPECT_EQ(OkAssignedPhotoId(R"({"photos": [{"photo_id": "p1", "status": "SUCCESS", "assigned_photo_id": "888"}]})"),
            "888");
  EXPECT_EQ(OkAssignedPhotoId(R"({"photos": {}})"), "");
}

TEST(SocialApi, MailRuAndFacebookAnswers) {
  // The number becomes text and the null is dropped.
  EXPECT_EQ(MmFriendIds(R"(["5", 7, null])"), (Ids{{"5", "7"}}));
  const auto nicks = Profiles(R"([{"uid": "5", "nick": "Max", "pic_40": "http://a/5.jpg"}])", "nick", "pic_40");
  ASSERT_TRUE(nicks);
  EXPECT_EQ((*nicks)[0].name, "Max");
  // Only the second and third have "installed": two ids, no empty one.
  EXPECT_EQ(FbInstalledIds(R"({"data": [{"id": "1", "name": "a"}, {"id": "2", "installed": true}, {"id": "3", "installed": true}]})"),
            (Ids{{"2", "3"}}));
  EXPECT_EQ(FbInstalledIds(R"({"error": {}})"), std::nullopt);
}

TEST(SocialApi, QueriesAndLogLines) {
  // Four keys remain: sn, viewer_id, empty and flag. The piece without a key ("=lost") and the
  // empty piece after the last "&" are dropped.
  const auto q = ReadQuery("sn=vk&viewer_id=42%26sig%3Dx&empty=&flag&=lost&");
  // Unescaping comes after the split, so an escaped "&sig=" stays inside the value and makes no
  // parameter of its own.
  EXPECT_EQ(q.at("viewer_id"), "42&sig=x");
  EXPECT_EQ(q.at("empty"), "");
  EXPECT_EQ(q.at("flag"), "");
  EXPECT_EQ(q.size(), 4u);
  // The user info before the host goes too. "xsig" keeps its value, so a name that merely ends in
  // "sig" is not masked.
  EXPECT_EQ(LogSafe("http://u:p@h/fb.do?application_key=a&session_key=S&method=m&sig=0f&token=t&xsig=1"),
            "http://h/fb.do?application_key=a&session_key=***&method=m&sig=***&token=t&xsig=1");
  EXPECT_EQ(LogSafe("https://h/me/photos?access_token=T"), "https://h/me/photos?access_token=***");
  EXPECT_TRUE(IsWebAddress("https://a/"));
  EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
}

}  // namespace
}  // namespace vexel::socialapi
