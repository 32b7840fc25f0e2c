/*
 * Checks the wire format from both ends: against a frame written out by hand, by round trips, and
 * with input that has to be refused. The hand-written login frame also serves the stream tests as
 * the valid frame that follows bad bytes, showing whether the reader recovered or stayed broken.
 */
#include "sdk/smartfox/Wire.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace sdk::smartfox {
namespace {

using Bytes = std::vector<uint8_t>;
using engine::Hashtable;
using engine::Value;

// Written by hand from the layout in servers/smartfox/README.md.
const Bytes kLoginFrame = {
    0, 0, 0, 0x1f,        // body length 31
    0x00, 0x01,           // message 1 (login)
    0x00, 0x02,           // two entries
    0x02, 'z', 'n',       // key "zn"
    0x08, 0, 0, 0, 3, 'D', 'O', 'Z',  // text "DOZ"
    0x01, 'p',            // key "p"
    0x11, 0x00, 0x02,     // object of two entries
    0x01, 't', 0x02, 0x07,            // "t": byte 7
    0x01, 'a', 0x0b, 0x00, 0x01, 0xff, 0xfe,  // "a": short[] {-2}
};

TEST(SmartFoxWire, FrameMatchesTheHandWrittenFixture) {
  // The entries must be listed in the fixture's order, since the encoder writes them as the table
  // iterates and the result is compared byte for byte.
  Frame frame{1, Hashtable{{"zn", "DOZ"}, {"p", Hashtable{{"t", Value::Byte(7)}, {"a", engine::ShortArray{-2}}}}}};
  auto bytes = EncodeFrame(frame);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, kLoginFrame);

  FrameReader reader;
  // Delivered in two pieces, as TCP may.
  reader.Append(std::span(kLoginFrame).first(9));
  // The nine bytes are the length prefix and 5 of the 31 body bytes, ending between a key's length
  // and its text, so Next has to wait.
  EXPECT_FALSE(reader.Next());
  reader.Append(std::span(kLoginFrame).subspan(9));
  auto back = reader.Next();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->code, 1);
  EXPECT_EQ(back->body, frame.body);
}

TEST(SmartFoxWire, EveryKindRoundTripsWithItsWidth) {
  // The numbers need their width: 70000 does not fit in 16 bits, nor 1 << 40 in 32. The fractions
  // are exact in binary, so equality is a fair test.
  Hashtable all{{"n", Value()},
                {"b", true},
                {"y", Value::Byte(200)},
                {"s", Value::Short(-3)},
                {"i", 70000},
                {"l", Value::Long(1LL << 40)},
                {"f", 1.5f},
                {"d", 2.25},
                {"t", "héllo"},
                {"ba", engine::BoolArray{true, false}},
                {"by", engine::ByteArray{1, 2, 3}},
                {"ia", engine::IntArray{-1, 5}},
                {"la", engine::LongArray{9}},
                {"fa", engine::FloatArray{0.5f}},
                {"da", engine::DoubleArray{}},
                {"ta", engine::StringArray{"a", ""}},
                {"o", Hashtable{{"x", 1}}},
                {"a", engine::ValueArray{Value::Short(1), "z", Hashtable{}}}};
  auto bytes = EncodeObject(all);
  ASSERT_TRUE(bytes);
  auto back = DecodeObject(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, all);
  EXPECT_TRUE(back->Get(Value("s")).Is<int16_t>());
}

TEST(SmartFoxWire, UnencodableValuesAreRefused) {
  EXPECT_FALSE(EncodeObject(Hashtable{{"v", engine::Vector3(1, 2, 3)}}));
  EXPECT_FALSE(EncodeObject(Hashtable{{Value(1), 2}}));
  Value deep = Hashtable{};
  // Eighteen wraps put the innermost table at level 18; the encoder gives up at level 17, the
  // first above kMaxDepth.
  for (int i = 0; i < kMaxDepth + 2; ++i) deep = Hashtable{{"d", deep}};
  EXPECT_FALSE(EncodeObject(*deep.TryGet<Hashtable>()));
}

TEST(SmartFoxWire, MalformedBodiesAreDroppedAndTheStreamGoesOn) {
  struct Case {
    const char* what;
    Bytes body;  // after the message code
  } cases[] = {
      {"truncated text", {0, 1, 1, 'k', 0x08, 0, 0, 0, 9, 'a'}},
      {"count beyond the bytes", {0xff, 0xff}},
      {"bool of 2", {0, 1, 1, 'k', 0x01, 2}},
      {"unknown code", {0, 1, 1, 'k', 0x63}},
      {"duplicate key", {0, 2, 1, 'k', 0, 1, 'k', 0}},
      {"empty key", {0, 1, 0, 0}},
      {"trailing bytes", {0, 0, 7}},
      {"array count beyond the bytes", {0, 1, 1, 'k', 0x0c, 0x7f, 0xff, 0, 0, 0, 1}},
  };
  int errors = 0;
  const int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view) {
    errors += level == engine::LogLevel::Error;
  });
  FrameReader reader;
  for (const Case& c : cases) {
    // The third and fourth bytes are the low half of the length, which counts the code too: the 10
    // bytes of the truncated text give 12.
    Bytes frame = {0, 0, uint8_t((c.body.size() + 2) >> 8), uint8_t(c.body.size() + 2), 0, 9};
    frame.insert(frame.end(), c.body.begin(), c.body.end());
    reader.Append(frame);
    EXPECT_FALSE(reader.Next()) << c.what;
  }
  reader.Append(kLoginFrame);
  auto good = reader.Next();
  // The listener holds a reference to errors, so it is removed before ASSERT_TRUE, which leaves
  // the function when it fails.
  engine::Log::RemoveListener(id);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->code, 1);
  EXPECT_EQ(reader.Dropped(), std::size(cases));
  EXPECT_EQ(errors, int(std::size(cases)));
}

// One prefix is too short for a message code, the other far above kMaxFrameBody. The login frame
// is already buffered when Next first sees the length, and it must still not come out.
TEST(SmartFoxWire, AnImpossibleLengthBreaksTheReader) {
  for (Bytes prefix : {Bytes{0, 0, 0, 1}, Bytes{0xff, 0xff, 0xff, 0xff}}) {
    FrameReader reader;
    reader.Append(prefix);
    reader.Append(kLoginFrame);
    EXPECT_FALSE(reader.Next());
    EXPECT_TRUE(reader.Broken());
  }
}

}  // namespace
}  // namespace sdk::smartfox
