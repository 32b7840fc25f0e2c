#pragma once
// The messages of the room protocol, one per ENet packet: a type byte, then
// the body. Decoding is bounded (Limits.h) and never throws.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/value/Value.h"
#include "sdk/realtime/wire/ParameterTable.h"
#include "sdk/realtime/wire/StreamBuffer.h"
#include "sdk/realtime/wire/TypeRegistry.h"

namespace sdk::realtime {

enum class MessageType : uint8_t {
  Init = 0x01,
  InitAck = 0x02,
  OperationRequest = 0x10,
  OperationResponse = 0x11,
  Event = 0x12,
  TimeRequest = 0x20,
  TimeReply = 0x21,
  KeyExchange = 0x30,
  KeyExchangeReply = 0x31,
  Sealed = 0x40,
};

struct InitMessage {
  uint16_t version = 1;
  std::string applicationName;
  engine::Value initData;
};

struct InitAckMessage {
  uint8_t role = 0;  // 0 master, 1 game, 2 name server
  int32_t serverTime = 0;
};

struct OperationRequest {
  uint8_t code = 0;
  ParameterTable parameters;
};

struct OperationResponse {
  uint8_t OperationCode = 0;
  int16_t ReturnCode = 0;
  std::string DebugMessage;
  ParameterTable Parameters;

  // "OperationResponse <code>: ReturnCode: <rc> (<debug message>)[. Parameters: {...}]"
  std::string ToString(bool withParameters) const;
};

struct EventMessage {
  uint8_t Code = 0;
  int32_t Sender = 0;  // the raiser's actor number; 0 for the server's own events
  ParameterTable Parameters;
};

struct TimeRequestMessage {
  int32_t clientMs = 0;
};

struct TimeReplyMessage {
  int32_t clientMs = 0;
  int32_t serverTime = 0;
};

struct KeyExchangeMessage {
  std::vector<uint8_t> publicKey;  // 32 bytes
};

struct KeyExchangeReplyMessage {
  std::vector<uint8_t> publicKey;  // 32 bytes, or none when refused
};

struct SealedMessage {
  uint64_t counter = 0;
  std::vector<uint8_t> box;  // ciphertext and the 16-byte tag
};

using Message = std::variant<InitMessage, InitAckMessage, OperationRequest, OperationResponse, EventMessage,
                             TimeRequestMessage, TimeReplyMessage, KeyExchangeMessage, KeyExchangeReplyMessage,
                             SealedMessage>;

// Appends the encoding of `m`; false (with the reason in `error`) when one of
// its values cannot be encoded. `out` may then hold a partial message.
bool EncodeMessage(const Message& m, StreamBuffer& out, const TypeRegistry& registry, std::string* error = nullptr);
std::vector<uint8_t> EncodeMessage(const Message& m, const TypeRegistry& registry);  // empty on failure

// nullopt (reason in `error`) for a malformed message: too long, an unknown
// type, a bad count, a value that does not decode, trailing bytes.
std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                                     std::string* error = nullptr);

// Where a parameter's value lies in the bytes of the message it was decoded
// from: a relay forwards a value as it came instead of encoding it again.
struct ParameterSpan {
  uint8_t key = 0;
  size_t offset = 0, length = 0;
};
using ParameterSpans = std::vector<ParameterSpan>;
// As above; `spans` gets one entry per parameter of a request, response or event.
std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, const TypeRegistry& registry, std::string* error,
                                     ParameterSpans* spans);
// As above, but the value of parameter `checkedKey` (when there is one) is
// only checked, as it would be decoded (ValueReader::Check), and left out of
// the table: `spans` tells where it lies, for a relay that passes it on as it
// came. A message that would be refused is refused with the same text.
std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, const TypeRegistry& registry, std::string* error,
                                     ParameterSpans& spans, uint8_t checkedKey);

// An event of `code` from `sender` whose one parameter `key` holds `value`,
// already encoded, written over `out` (its capacity kept); false, and `out`
// empty, when the message would be longer than 1 MiB.
bool EncodeEventWithEncodedValue(uint8_t code, int32_t sender, uint8_t key, std::span<const uint8_t> value,
                                 std::vector<uint8_t>& out);

}  // namespace sdk::realtime
