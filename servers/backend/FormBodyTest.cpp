/*
 * Pins the body parser, the signature check and the answer builders to fixed bodies and digests,
 * all made with the shared test secret. A change in field order, decoding, digit case or segment
 * layout shows up here as a different text.
 */
#include "servers/backend/FormBody.h"

#include <gtest/gtest.h>

#include "servers/backend/Answers.h"
#include "servers/backend/BackendTesting.h"

namespace servers::backend {
namespace {

using testing::kSecret;
using testing::kSeed;

TEST(FormBody, KeepsArrivalOrderAndDecodes) {
  // The value of x holds an escaped "=" and "&", which must not split the field, and the two UTF-8
  // bytes of one letter. The empty value of e is allowed; only an empty key is not.
  auto form = ParseFormBody("b=1079&conf0=1&dn=Pixel+7&x=%3D%26%C3%A9&e=&sig=00");
  ASSERT_TRUE(form);
  ASSERT_EQ(form->fields.size(), 6u);
  EXPECT_EQ(form->fields[2], (std::pair<std::string, std::string>{"dn", "Pixel 7"}));
  EXPECT_EQ(form->fields[3].second, "=&\xC3\xA9");
  EXPECT_EQ(*form->Find("e"), "");
  EXPECT_EQ(form->Find("absent"), nullptr);
}

TEST(FormBody, RefusesMalformedBodies) {
  // In turn: three broken escapes, a field without "=", an empty key, and an empty field between
  // and after separators.
  for (const char* body : {"a=%", "a=%4", "a=%zz", "novalue", "=x", "a=1&&b=2", "a=1&"})
    EXPECT_FALSE(ParseFormBody(body)) << body;
  // The limit is tested before a field is added, so two fields fit and the third refuses the whole
  // body.
  EXPECT_FALSE(ParseFormBody("a=1&b=2&c=3", 2));
}

// The signatures the client computes for the shared test seed.
TEST(FormBody, ChecksTheClientsSignature) {
  // The secret is itself the MD5 text of the seed, so the digests below hold only while both
  // constants stay in step.
  EXPECT_EQ(Md5Hex(kSeed), kSecret);
  struct Case {
    const char* body;
    bool valid;
  } cases[] = {
      {"id=1001&requestCode=32&token=tok1001&sig=278cb591093c51db8d435e08270efad5", true},
      {"b=1079&conf0=1&dn=Pixel+7&pt=11&requestCode=1&ucmcode=0&sig=f1a22a34b00f5c4e0a18e48cb69f9851", true},
      {"age=0&b=1079&pt=Android&requestCode=1&secret=UGk8JXjbMiImQuQ4CBB6KQmtHxVmVVI%3D&session_key=&sex=0"
       "&sn=mobile&snt=mobile&uid=mob%40ba1e39a3d12767c556d299f2250fb153&v=2.7.0&sig=cf88cdb1bf1a35919160902b4e043474",
       true},
      // the same fields in another order sign another text
      {"requestCode=32&id=1001&token=tok1001&sig=278cb591093c51db8d435e08270efad5", false},
      {"id=1001&requestCode=32&token=tok1002&sig=278cb591093c51db8d435e08270efad5", false},
      {"id=1001&requestCode=32&token=tok1001&sig=278CB591093C51DB8D435E08270EFAD5", false},
      {"id=1001&requestCode=32&token=tok1001", false},
      {"id=1001&requestCode=32&token=tok1001&sig=278cb591093c51db8d435e08270efad5&sig=278cb591093c51db8d435e08270efad5",
       false},
  };
  // Every body here parses, even those without a signature or with two, so the result comes from
  // SignatureValid alone. It compares digits exactly, which is why the upper-case digest fails.
  for (const auto& c : cases) {
    auto form = ParseFormBody(c.body);
    ASSERT_TRUE(form) << c.body;
    EXPECT_EQ(SignatureValid(*form, kSecret), c.valid) << c.body;
  }
}

TEST(Answers, SegmentBytesAndCheckValues) {
  std::string out;
  AppendSegment(out, R"({"tz":0})", kSecret);
  // GCC 12 takes the move inside std::string's operator+ for a write into the short-string
  // buffer, though 44 bytes live on the heap (ASan runs this line clean).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  // The length prefix is four bytes, lowest first, and counts the text alone: 8 here, without the
  // 32 check digits after it. The explicit 4 keeps the zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(out, std::string("\x08\x00\x00\x00", 4) + R"({"tz":0})" + "ae4188cec3497267eee3ade8c35a6d17");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  out.clear();
  AppendSegment(out, R"(eval return { challenge = "c1" })", kSecret);
  EXPECT_EQ(out.substr(out.size() - 32), "92bfe426db6abd2484e21257880c8eac");
  out.clear();
  AppendSegment(out, "mincopy 7", kSecret);
  // This text gets its length, 9, but no check value behind it.
  EXPECT_EQ(out, std::string("\x09\x00\x00\x00", 4) + "mincopy 7");
}

TEST(Answers, SignedPurchaseAnswersMatchTheClientsCheck) {
  // The fields are joined by "^", then come the digest and the time; the item list keeps its own
  // ";" separators.
  EXPECT_EQ(SignedPurchaseAnswer(1001, {"0", "0", "900", "10", "0;0;0;3"}, 1735776000, kSecret),
            "0^0^900^10^0;0;0;3^cfb9110ec6e957bcf82445bb51cbd174^1735776000");
  EXPECT_EQ(SignedPurchaseAnswer(1001, {"0", "0", "1000", "1738368000"}, 1735776000, kSecret),
            "0^0^1000^1738368000^2d32983789771da2ed9d57fcc85d7323^1735776000");
}

}  // namespace
}  // namespace servers::backend
