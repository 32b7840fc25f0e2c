/*
 * Checks the wire format against bytes written out by hand, then the refusals, the relay path and
 * the sealing of messages. The framing cases run through encode, decode and encode again. The
 * relay cases take a value's place from a decode and pass those bytes on, or compare a checking
 * decode with a full one. The sealing test lets two key pairs agree on a key and opens on one side
 * what the other sealed.
 */
#include "sdk/realtime/wire/Messages.h"

#include <gtest/gtest.h>

#include "sdk/realtime/wire/Limits.h"
#include "sdk/realtime/wire/Sealing.h"
#include "sdk/realtime/wire/ValueCodec.h"

namespace sdk::realtime {
namespace {

using engine::Value;
using Bytes = std::vector<uint8_t>;

// The messages have no equality operator, so a round trip is judged by the variant index and by
// encoding the decoded message again. Numbers are big-endian: 258 in a TimeRequest is 0, 0, 1, 2,
// and a ReturnCode of -3 is 0xFF, 0xFD.
TEST(Messages, FramingMatchesHandWrittenBytes) {
  const TypeRegistry r;
  const struct {
    const char* name;
    Message message;
    Bytes bytes;
  } cases[] = {
      {"Init", InitMessage{1, "ns", Value()}, {0x01, 0, 1, 0, 0, 0, 2, 'n', 's', 0x00}},
      {"InitAck", InitAckMessage{2, -1}, {0x02, 2, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"OperationRequest", OperationRequest{230, ParameterTable{{221, Value("t")}}},
       {0x10, 230, 0, 1, 221, 0x08, 0, 0, 0, 1, 't'}},
      {"OperationResponse", OperationResponse{229, -3, "no", {}}, {0x11, 229, 0xFF, 0xFD, 0, 0, 0, 2, 'n', 'o', 0, 0}},
      {"Event", EventMessage{255, 3, ParameterTable{{254, Value(int32_t(3))}}},
       {0x12, 255, 0, 0, 0, 3, 0, 1, 254, 0x04, 0, 0, 0, 3}},
      {"TimeRequest", TimeRequestMessage{258}, {0x20, 0, 0, 1, 2}},
      {"TimeReply", TimeReplyMessage{1, 2}, {0x21, 0, 0, 0, 1, 0, 0, 0, 2}},
      {"refused KeyExchangeReply", KeyExchangeReplyMessage{}, {0x31}},
      {"Sealed", SealedMessage{1, Bytes(16, 0xAA)}, [] {
         // The type byte, the counter 1 as eight bytes, then the box, which has no length prefix:
         // it runs to the end of the message.
         Bytes b = {0x40, 0, 0, 0, 0, 0, 0, 0, 1};
         b.insert(b.end(), 16, 0xAA);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeMessage(c.message, r), c.bytes);
    std::optional<Message> back = DecodeMessage(c.bytes, r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->index(), c.message.index());
    EXPECT_EQ(EncodeMessage(*back, r), c.bytes);
  }
}

// Each case breaks one rule of the framing. The count 0xFF, 0xFF promises 65535 parameters with no
// byte left for them, and the sealed case has a two-byte box where a tag alone takes 16.
TEST(Messages, MalformedFramesAreRefused) {
  const TypeRegistry r;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown type", {0x13}},
      {"trailing byte", {0x20, 0, 0, 0, 1, 9}},
      {"parameter count larger than the rest", {0x10, 1, 0xFF, 0xFF}},
      {"duplicate parameter", {0x10, 1, 0, 2, 5, 0x00, 5, 0x00}},
      {"short key", {0x30, 1, 2, 3}},
      {"sealed without a tag", {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(DecodeMessage(c.bytes, r, &error));
    // A refusal must also give its reason.
    EXPECT_FALSE(error.empty());
  }
  Bytes huge(kMaxMessageBytes + 1, 0);
  // A known type, so the refusal cannot be about the type byte.
  huge[0] = 0x10;
  EXPECT_FALSE(DecodeMessage(huge, r));
}

// A relay takes a request's value by its place in the bytes and sends it on
// inside an event unchanged.
TEST(Messages, ARequestsValuesGoOnInAnEventAsTheyCame) {
  // Key 244 stands at offset 4 and its value at 5 and 6; key 245 stands at 7 and its value at 8 to
  // 12. A span starts after the key and includes the value's own type byte, so it can be copied
  // behind another key.
  const Bytes request = {0x10, 253, 0, 2, 244, 0x02, 7, 245, 0x04, 0, 0, 0, 9};
  ParameterSpans spans;
  ASSERT_TRUE(DecodeMessage(request, TypeRegistry(), nullptr, &spans));
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].key, 244);
  EXPECT_EQ(spans[0].offset, 5u);
  EXPECT_EQ(spans[0].length, 2u);
  EXPECT_EQ(spans[1].key, 245);
  EXPECT_EQ(spans[1].offset, 8u);
  EXPECT_EQ(spans[1].length, 5u);
  Bytes event(20, 0xEE);  // a kept buffer: what it held goes
  ASSERT_TRUE(EncodeEventWithEncodedValue(7, 3, 245, std::span(request).subspan(8, 5), event));
  // The result has 14 bytes, fewer than the 20 the buffer held, so a leftover tail would show
  // here.
  EXPECT_EQ(event, (Bytes{0x12, 7, 0, 0, 0, 3, 0, 1, 245, 0x04, 0, 0, 0, 9}));
  // The value alone fills the limit, so the nine bytes of type, code, sender, count and key in
  // front of it pass it.
  const Bytes huge(kMaxMessageBytes, 0);
  EXPECT_FALSE(EncodeEventWithEncodedValue(7, 3, 245, huge, event));
  EXPECT_TRUE(event.empty());
}

// A parameter that is only checked is left out of the table and found by its
// span; every message is taken or refused as a full decode takes or refuses it.
TEST(Messages, ACheckedParameterIsLeftOutWithTheSameVerdict) {
  // Takes parameters already encoded as key and value, and writes their count into the low byte
  // only, so a case may hold up to 255 of them.
  auto request = [](std::vector<Bytes> params) {
    Bytes b = {0x10, 253, 0, uint8_t(params.size())};
    for (const Bytes& p : params) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  // Two value arrays of nulls, with as many elements as the message may hold, and one more.
  auto nulls = [](uint8_t key, uint32_t n) {
    // The key, the array type, a big-endian u32 count, then one 0x00 byte for each null.
    Bytes b = {key, 0x0A, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    b.insert(b.end(), n, 0x00);
    return b;
  };
  // The two arrays share one element budget although one is decoded and the other only checked:
  // half plus half is taken, one element more is refused.
  const uint32_t half = kMaxArrayElements / 2;
  // "content twice" needs the repeated key to be noticed even though the checked value never
  // enters the table. "truncated content" has an int32 type byte with one of its four bytes.
  const struct {
    const char* name;
    Bytes bytes;
    bool ok;
  } cases[] = {
      {"code and content", request({{244, 0x02, 7}, {245, 0x0B, 0, 0, 0, 1, 0x02, 0, 0x04, 0, 0, 0, 9}}), true},
      {"content first", request({{245, 0x08, 0, 0, 0, 1, 'x'}, {244, 0x02, 7}}), true},
      {"null content", request({{244, 0x02, 7}, {245, 0x00}}), true},
      {"no content", request({{244, 0x02, 7}}), true},
      {"content twice", request({{245, 0x00}, {244, 0x02, 7}, {245, 0x00}}), false},
      {"malformed content", request({{244, 0x02, 7}, {245, 0x0B, 0, 0, 0, 2, 0x02, 1, 0x00, 0x02, 1, 0x00}}), false},
      {"truncated content", request({{244, 0x02, 7}, {245, 0x04, 0}}), false},
      {"the budget shared", request({nulls(1, half), nulls(245, half)}), true},
      {"the budget passed", request({nulls(1, half), nulls(245, half + 1)}), false},
      {"trailing byte", [&] {
         Bytes b = request({{245, 0x00}});
         b.push_back(0);
         return b;
       }(), false},
  };
  const TypeRegistry r;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParameterSpans fullSpans, checkedSpans;
    std::string fullError, checkedError;
    // The full decode is the reference for the verdict, the error text and the spans.
    std::optional<Message> full = DecodeMessage(c.bytes, r, &fullError, &fullSpans);
    std::optional<Message> checked = DecodeMessage(c.bytes, r, &checkedError, checkedSpans, 245);
    ASSERT_EQ(full.has_value(), c.ok) << fullError;
    ASSERT_EQ(checked.has_value(), c.ok) << checkedError;
    EXPECT_EQ(checkedError, fullError);
    if (!c.ok) continue;
    // Removing 245 from the full table gives what the checking decode should hold. Where the
    // request has no 245, Remove changes nothing and the tables must be equal as they are.
    ParameterTable without = std::get<OperationRequest>(*full).parameters;
    without.Remove(245);
    EXPECT_EQ(std::get<OperationRequest>(*checked).parameters, without);
    // The checked parameter still gets its span, so both lists have the same length and order.
    ASSERT_EQ(checkedSpans.size(), fullSpans.size());
    for (size_t i = 0; i < fullSpans.size(); ++i) {
      EXPECT_EQ(checkedSpans[i].key, fullSpans[i].key);
      EXPECT_EQ(checkedSpans[i].offset, fullSpans[i].offset);
      EXPECT_EQ(checkedSpans[i].length, fullSpans[i].length);
    }
  }
}

TEST(Sealing, BothSidesAgreeAndATamperedBoxFails) {
  KeyAgreement client, server;
  ASSERT_TRUE(client.valid() && server.valid());
  const auto clientPublic = client.PublicKey(), serverPublic = server.PublicKey();
  // Each side combines its own private key with the other's public key and must reach the same
  // session key.
  std::optional<std::array<uint8_t, 32>> k1 = client.Derive(serverPublic);
  std::optional<std::array<uint8_t, 32>> k2 = server.Derive(clientPublic);
  ASSERT_TRUE(k1 && k2);
  EXPECT_EQ(*k1, *k2);

  // Each Sealer is given the direction it sends in. Open looks for the opposite one, so atServer,
  // which sends as kServerToClient, opens what toServer seals.
  Sealer toServer(*k1, kClientToServer), atServer(*k2, kServerToClient);
  const Bytes plain = {0x10, 230, 0, 0};
  // Starting at 9 shows that Seal writes the counters 0 and 1 itself.
  uint64_t c0 = 9, c1 = 9;
  const Bytes box0 = toServer.Seal(plain, &c0);
  const Bytes box1 = toServer.Seal(plain, &c1);
  EXPECT_EQ(c0, 0u);
  EXPECT_EQ(c1, 1u);
  EXPECT_NE(box0, box1);  // a fresh nonce per message
  EXPECT_EQ(atServer.Open(c1, box1), plain);
  EXPECT_EQ(atServer.Open(c0, box0), plain);  // no order check
  // The counter is part of the nonce, so a box opens only with the counter it was sealed under.
  EXPECT_FALSE(atServer.Open(c1, box0));
  Bytes tampered = box0;
  tampered[0] ^= 1;
  EXPECT_FALSE(atServer.Open(c0, tampered));
  // A message reflected back to its sender does not open.
  EXPECT_FALSE(Sealer(*k1, kClientToServer).Open(c0, box0));
  // One byte short of a key.
  EXPECT_FALSE(client.Derive(Bytes(31, 1)));
}

}  // namespace
}  // namespace sdk::realtime
