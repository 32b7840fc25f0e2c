/*
 * Checks the byte layout of numbers and text in both directions, then what happens at the end of
 * the buffer. Expected bytes are written out by hand, so a matching mistake in writer and reader
 * would still show.
 */
#include "game/world/VexelStream.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace vexel {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(VexelStream, ShortsAreLittleEndian) {
  VexelStream in(Bytes{0x34, 0x12});
  EXPECT_EQ(in.ReadShort(), 0x1234);
  VexelStream out;
  EXPECT_EQ(out.capacity(), 32u);
  out.WriteShort(0xBEEF);
  EXPECT_EQ(out.Length(), 2);
  EXPECT_EQ(out.ToArray(), (Bytes{0xEF, 0xBE}));
}

TEST(VexelStream, TextIsACountOfUtf16UnitsThenTheUnits) {
  struct Case {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"ab", {0x02, 0x00, 0x61, 0x00, 0x62, 0x00}},
      {"", {0x00, 0x00}},
      {"\xC3\xA9", {0x01, 0x00, 0xE9, 0x00}},                           // é
      {"\xF0\x9F\x98\x80", {0x02, 0x00, 0x3D, 0xD8, 0x00, 0xDE}},       // one code point, two units
  };
  for (const Case& c : cases) {
    VexelStream out;
    out.WriteString(c.text);
    EXPECT_EQ(out.ToArray(), c.bytes) << c.text;
    // This buffer is exactly as long as its record, so a clear overrun flag shows that the read
    // stops at the last unit.
    VexelStream in(c.bytes);
    EXPECT_EQ(in.ReadString(), c.text);
    EXPECT_FALSE(in.overrun());
  }
}

TEST(VexelStream, UnpairedSurrogateReadsAsReplacement) {
  // One unit, 0xD800, a high surrogate without its partner; the result is U+FFFD in UTF-8.
  VexelStream in(Bytes{0x01, 0x00, 0x00, 0xD8});
  EXPECT_EQ(in.ReadString(), "\xEF\xBF\xBD");
}

TEST(VexelStream, ReadingOrWritingPastTheEndIsAnErrorAndChangesNothing) {
  engine::LogCapture log;
  VexelStream in(Bytes{7});
  EXPECT_EQ(in.ReadByte(), 7);
  EXPECT_FALSE(in.overrun());
  EXPECT_EQ(in.ReadByte(), 0);
  EXPECT_TRUE(in.overrun());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "past the end"));

  VexelStream text(Bytes{0xFF, 0xFF, 0x41, 0x00});  // claims 65535 units, holds one
  EXPECT_EQ(text.ReadString(), "A");
  EXPECT_TRUE(text.overrun());

  VexelStream out(Bytes(3, 0));
  out.WriteShort(0x0102);
  // One byte is left: the low 0x04 fits and the high 0x03 is dropped.
  out.WriteShort(0x0304);
  EXPECT_TRUE(out.overrun());
  EXPECT_EQ(out.ToArray(), (Bytes{0x02, 0x01, 0x04}));
}

}  // namespace
}  // namespace vexel
