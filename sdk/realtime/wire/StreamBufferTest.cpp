#include "sdk/realtime/wire/StreamBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace sdk::realtime {
namespace {

// A borrowing buffer reads the bytes where they are; whatever changes it, or
// takes its bytes as a vector, works on a copy and leaves the lender's alone.
TEST(StreamBuffer, ABorrowingBufferReadsInPlaceAndCopiesBeforeAChange) {
  const std::vector<uint8_t> lent = {0x12, 0x34, 0x56, 0x78, 0x9A};
  struct Case {
    const char* name;
    void (*change)(StreamBuffer&);
    std::vector<uint8_t> after;
  };
  const Case cases[] = {
      {"write", [](StreamBuffer& b) { b.WriteByte(0xFF); }, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF}},
      {"index", [](StreamBuffer& b) { b.bytes()[1] = 0; }, {0x12, 0x00, 0x56, 0x78, 0x9A}},
      {"vector", [](StreamBuffer& b) { b.bytes().vector().pop_back(); },
       {0x12, 0x34, 0x56, 0x78}},
      {"clear", [](StreamBuffer& b) { b.Clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBuffer in = StreamBuffer::Borrow(lent);
    EXPECT_EQ(in.bytes().data(), lent.data());
    EXPECT_EQ(in.ReadU16(), 0x1234);
    EXPECT_EQ(in.bytes()[2], 0x56);
    EXPECT_EQ(in.Remaining(), 3u);
    c.change(in);
    EXPECT_NE(in.bytes().data(), lent.data());
    EXPECT_EQ(std::vector<uint8_t>(in.bytes().begin(), in.bytes().end()), c.after);
    EXPECT_EQ(lent, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A}));
  }
  // Reading past the end of borrowed bytes fails as on bytes of its own.
  StreamBuffer shortOne = StreamBuffer::Borrow(std::span<const uint8_t>(lent).first(3));
  EXPECT_EQ(shortOne.ReadU32(), 0x12345600u);
  EXPECT_TRUE(shortOne.Failed());
  EXPECT_EQ(StreamBuffer::Borrow({}).ReadByte(), -1);
}

}  // namespace
}  // namespace sdk::realtime
