#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/realtime/Transport.h"

namespace sdk::realtime {
namespace {

// Lent bytes are read where they lie and given back once, by whoever holds
// them last; bytes of their own move with their holder.
TEST(ReceivedBytes, LentBytesAreReadInPlaceAndGivenBackOnceByTheLastHolder) {
  std::vector<uint8_t> first = {1, 2, 3}, second = {9};
  int released[2] = {0, 0};
  auto release = [](void* counter) { ++*static_cast<int*>(counter); };
  {
    ReceivedBytes a(first, &released[0], release);
    EXPECT_EQ(a.data(), first.data());
    ReceivedBytes b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.data(), first.data());
    EXPECT_EQ(b[2], 3);
    ReceivedBytes c(second, &released[1], release);
    c = std::move(b);  // c's own lent bytes go back now
    EXPECT_EQ(released[0], 0);
    EXPECT_EQ(released[1], 1);
    EXPECT_EQ(c.size(), 3u);
  }
  EXPECT_EQ(released[0], 1);
  EXPECT_EQ(released[1], 1);

  ReceivedBytes own(std::vector<uint8_t>{4, 5});
  ReceivedBytes moved(std::move(own));
  EXPECT_EQ(std::vector<uint8_t>(moved.span().begin(), moved.span().end()), (std::vector<uint8_t>{4, 5}));
}

// A run without a server set gives no host: ENet refuses it as an unknown host, at once and
// without asking the resolver, as it refuses a host that does not resolve.
TEST(EnetTransport, NoHostIsRefusedAsAnUnknownOne) {
  const std::unique_ptr<Transport> transport = MakeEnetTransport();
  ASSERT_NE(transport, nullptr);
  EXPECT_EQ(transport->Connect("", 5058, 1000), 1023);
}

}  // namespace
}  // namespace sdk::realtime
