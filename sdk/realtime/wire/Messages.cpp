/*
 * Turns messages into bytes and back: one type byte, then a body whose layout depends on the type.
 * EncodeMessage picks the layout by the variant's alternative, and the DecodeMessage overloads all
 * end in Decode, which hands the body to DecodeBody and then checks that it was read exactly to
 * its end. Field order and widths must therefore change in the encoder and the decoder together.
 * Sealed messages are only framed here, not opened.
 */
#include "sdk/realtime/wire/Messages.h"

#include <algorithm>
#include <cstring>

#include "sdk/realtime/wire/Limits.h"
#include "sdk/realtime/wire/ValueCodec.h"

namespace sdk::realtime {

// Code 230 with return code -1 and debug text "full" gives "OperationResponse 230: ReturnCode: -1
// (full)".
std::string OperationResponse::ToString(bool withParameters) const {
  std::string out = "OperationResponse " + std::to_string(OperationCode) + ": ReturnCode: " +
                    std::to_string(ReturnCode);
  if (!DebugMessage.empty()) out += " (" + DebugMessage + ")";
  if (withParameters) out += ". Parameters: " + Parameters.ToString();
  return out;
}

namespace {

bool WriteParams(StreamBuffer& out, const ParameterTable& params, ValueWriter& writer) {
  // The count goes out before the values, so a value that cannot be written leaves a partial
  // message in `out`, which the caller must discard.
  out.WriteU16(uint16_t(params.size()));
  for (const auto& [key, value] : params) {
    out.WriteByte(key);
    if (!writer.Write(out, value)) return false;
  }
  return true;
}

// `checkedKey` (0-255) is only checked and left out of the table; -1: none.
std::optional<ParameterTable> ReadParams(StreamBuffer& in, ValueReader& reader, std::string& error,
                                        ParameterSpans* spans, int checkedKey) {
  const uint16_t n = in.ReadU16();
  // A parameter takes at least two bytes, its key and one byte of value, so a count of 5 with 9
  // bytes left (9 / 2 = 4) is refused before anything is read.
  if (in.Failed() || n > in.Remaining() / 2) {
    error = "parameter count larger than the rest";
    return std::nullopt;
  }
  ParameterTable params;
  // Reserving at most 16 keeps a short message from claiming a large allocation; a table with more
  // entries grows as they are really read.
  params.Reserve(std::min<size_t>(n, 16));  // the count is the sender's
  bool checkedSeen = false;
  for (uint16_t i = 0; i < n; ++i) {
    const int key = in.ReadByte();
    // Taken after the key, so the span covers the encoded value alone. In an event the first value
    // starts at offset 9: type 1, code 1, sender 4, count 2, key 1.
    const size_t at = in.Position();
    std::optional<engine::Value> value;
    const bool checked = key == checkedKey;
    // For the checked key the value is only validated, not built; its bytes can still be found
    // through the spans.
    if (checked ? !reader.Check(in) : !(value = reader.Read(in))) {
      error = reader.error();
      return std::nullopt;
    }
    // The checked key never enters the table, so Contains could not notice its second appearance;
    // the flag does that instead. The exchange returns the old flag and sets it in one step.
    if (checked ? std::exchange(checkedSeen, true) : params.Contains(uint8_t(key))) {
      error = "duplicate parameter " + std::to_string(key);
      return std::nullopt;
    }
    if (!checked) params.Append(uint8_t(key), std::move(*value));
    if (spans != nullptr) spans->push_back({uint8_t(key), at, in.Position() - at});
  }
  return params;
}

}  // namespace

bool EncodeMessage(const Message& m, StreamBuffer& out, const TypeRegistry& registry, std::string* error) {
  ValueWriter writer(registry);
  // Only messages that carry values can fail in here, Init and those with parameters; the other
  // branches always answer true.
  const bool ok = std::visit(
      [&](const auto& msg) -> bool {
        using T = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<T, InitMessage>) {
          out.WriteByte(uint8_t(MessageType::Init));
          out.WriteU16(msg.version);
          out.WriteStr(msg.applicationName);
          return writer.Write(out, msg.initData);
        } else if constexpr (std::is_same_v<T, InitAckMessage>) {
          out.WriteByte(uint8_t(MessageType::InitAck));
          out.WriteByte(msg.role);
          // Signed fields travel as unsigned of the same width and are cast back when decoded, so
          // negative values survive.
          out.WriteU32(uint32_t(msg.serverTime));
          return true;
        } else if constexpr (std::is_same_v<T, OperationRequest>) {
          out.WriteByte(uint8_t(MessageType::OperationRequest));
          out.WriteByte(msg.code);
          return WriteParams(out, msg.parameters, writer);
        } else if constexpr (std::is_same_v<T, OperationResponse>) {
          out.WriteByte(uint8_t(MessageType::OperationResponse));
          out.WriteByte(msg.OperationCode);
          out.WriteU16(uint16_t(msg.ReturnCode));
          out.WriteStr(msg.DebugMessage);
          return WriteParams(out, msg.Parameters, writer);
        } else if constexpr (std::is_same_v<T, EventMessage>) {
          out.WriteByte(uint8_t(MessageType::Event));
          out.WriteByte(msg.Code);
          out.WriteU32(uint32_t(msg.Sender));
          return WriteParams(out, msg.Parameters, writer);
        } else if constexpr (std::is_same_v<T, TimeRequestMessage>) {
          out.WriteByte(uint8_t(MessageType::TimeRequest));
          out.WriteU32(uint32_t(msg.clientMs));
          return true;
        } else if constexpr (std::is_same_v<T, TimeReplyMessage>) {
          out.WriteByte(uint8_t(MessageType::TimeReply));
          out.WriteU32(uint32_t(msg.clientMs));
          out.WriteU32(uint32_t(msg.serverTime));
          return true;
        } else if constexpr (std::is_same_v<T, KeyExchangeMessage>) {
          out.WriteByte(uint8_t(MessageType::KeyExchange));
          out.Write(msg.publicKey.data(), msg.publicKey.size());
          return true;
        } else if constexpr (std::is_same_v<T, KeyExchangeReplyMessage>) {
          out.WriteByte(uint8_t(MessageType::KeyExchangeReply));
          out.Write(msg.publicKey.data(), msg.publicKey.size());
          return true;
        } else {
          // The last branch takes whatever alternative is not named above. A new message type
          // needs its own branch before this one, a case in DecodeBody and a value in MessageType.
          out.WriteByte(uint8_t(MessageType::Sealed));
          out.WriteU64(msg.counter);
          out.Write(msg.box.data(), msg.box.size());
          return true;
        }
      },
      m);
  if (!ok && error != nullptr) *error = writer.error();
  // The length is known only after writing. Decode refuses anything above the same limit, so a
  // message of exactly 1048576 bytes passes at both ends and one byte more at neither.
  if (ok && out.Length() > kMaxMessageBytes) {
    if (error != nullptr) *error = "message longer than 1 MiB";
    return false;
  }
  return ok;
}

std::vector<uint8_t> EncodeMessage(const Message& m, const TypeRegistry& registry) {
  StreamBuffer out;
  // An empty vector means failure; it cannot be mistaken for a message, which has at least its
  // type byte.
  if (!EncodeMessage(m, out, registry)) return {};
  return std::move(out.bytes().vector());
}

// Builds the same bytes as EncodeMessage for an event with one parameter, without decoding and
// encoding the value again. `value` must be exactly one encoded value, such as a span from
// DecodeMessage marks, because it is not checked here. It must not point into `out`, which is
// cleared and overwritten first.
bool EncodeEventWithEncodedValue(uint8_t code, int32_t sender, uint8_t key, std::span<const uint8_t> value,
                                 std::vector<uint8_t>& out) {
  out.clear();
  // The header takes 9 bytes, so the longest value that fits is 1048567 bytes.
  if (9 + value.size() > kMaxMessageBytes) return false;
  // Written in place: the header, then the value as it came.
  out.resize(9 + value.size());
  out[0] = uint8_t(MessageType::Event);
  out[1] = code;
  // The sender goes high byte first: 258 becomes 0, 0, 1, 2.
  out[2] = uint8_t(uint32_t(sender) >> 24);
  out[3] = uint8_t(uint32_t(sender) >> 16);
  out[4] = uint8_t(uint32_t(sender) >> 8);
  out[5] = uint8_t(sender);
  out[6] = 0;
  out[7] = 1;  // one parameter
  out[8] = key;
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!value.empty()) std::memcpy(out.data() + 9, value.data(), value.size());
  return true;
}

namespace {
// Declared ahead because the public overloads below call it, while its body needs the decoders
// that come after them.
std::optional<Message> Decode(std::span<const uint8_t> bytes, const TypeRegistry& registry, std::string* error,
                              ParameterSpans* spans, int checkedKey);
}  // namespace

std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                                     std::string* error) {
  return DecodeMessage(bytes, registry, error, nullptr);
}

std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, const TypeRegistry& registry, std::string* error,
                                     ParameterSpans* spans) {
  // No key byte equals -1, so every parameter read goes into the table.
  return Decode(bytes, registry, error, spans, -1);
}

std::optional<Message> DecodeMessage(std::span<const uint8_t> bytes, const TypeRegistry& registry, std::string* error,
                                     ParameterSpans& spans, uint8_t checkedKey) {
  return Decode(bytes, registry, error, &spans, checkedKey);
}

namespace {

// The decoders of one message body: each leaves the reason in `why` (unless
// one is there already) and answers none when the body is bad.
std::nullopt_t Refuse(std::string& why, std::string reason) {
  // The first reason is kept, as it lies closest to the cause. The returned nullopt converts to
  // whichever optional the caller answers with.
  if (why.empty()) why = std::move(reason);
  return std::nullopt;
}

std::optional<Message> DecodeInit(StreamBuffer& in, ValueReader& reader, std::string& why) {
  InitMessage m;
  // The version is passed on unjudged; accepting or refusing it is left to the caller.
  m.version = in.ReadU16();
  std::optional<std::string> name = ReadStr(in);
  if (!name) return Refuse(why, "bad application name");
  m.applicationName = std::move(*name);
  std::optional<engine::Value> data = reader.Read(in);
  if (!data) return Refuse(why, reader.error());
  m.initData = std::move(*data);
  return m;
}

std::optional<Message> DecodeOperationResponse(StreamBuffer& in, ValueReader& reader, std::string& why,
                                               ParameterSpans* spans, int checkedKey) {
  OperationResponse m;
  m.OperationCode = uint8_t(in.ReadByte());
  // The code travels as 16 unsigned bits, so 65535 comes back as -1.
  m.ReturnCode = int16_t(in.ReadU16());
  std::optional<std::string> debug = ReadStr(in);
  if (!debug) return Refuse(why, "bad debug message");
  m.DebugMessage = std::move(*debug);
  std::optional<ParameterTable> params = ReadParams(in, reader, why, spans, checkedKey);
  if (!params) return std::nullopt;  // ReadParams left its reason
  m.Parameters = std::move(*params);
  return m;
}

// A public key of 32 bytes; a reply may carry none.
std::optional<Message> DecodeKeyExchange(MessageType type, StreamBuffer& in, std::span<const uint8_t> bytes,
                                         std::string& why) {
  const size_t n = in.Remaining();
  // With the type byte a key message is 33 bytes long. A reply of 1 byte is valid too and gives an
  // empty key.
  if (n != 32 && !(n == 0 && type == MessageType::KeyExchangeReply)) {
    return Refuse(why, "public key of " + std::to_string(n) + " bytes");
  }
  std::vector<uint8_t> key(bytes.begin() + 1, bytes.end());
  // The key was copied from `bytes` directly, past the reader, so the position is moved to the end
  // or Decode would report the key as left over.
  in.SetPosition(bytes.size());
  if (type == MessageType::KeyExchange) return KeyExchangeMessage{std::move(key)};
  return KeyExchangeReplyMessage{std::move(key)};
}

std::optional<Message> DecodeSealed(StreamBuffer& in, std::span<const uint8_t> bytes, std::string& why) {
  SealedMessage m;
  m.counter = in.ReadU64();
  // The smallest sealed message has 25 bytes: type 1, counter 8 and a box of 16, which is then all
  // tag.
  if (in.Failed() || in.Remaining() < 16) return Refuse(why, "sealed message shorter than its tag");
  m.box.assign(bytes.begin() + std::ptrdiff_t(in.Position()), bytes.end());
  in.SetPosition(bytes.size());
  return m;
}

// The body after the type byte.
std::optional<Message> DecodeBody(int type, StreamBuffer& in, std::span<const uint8_t> bytes, ValueReader& reader,
                                  std::string& why, ParameterSpans* spans, int checkedKey) {
  // Fixed-size fields are read without a test after each one. If the bytes run out, the message
  // built here holds meaningless values, and Decode drops it when it sees the buffer's failure
  // flag.
  switch (MessageType(type)) {
    case MessageType::Init:
      return DecodeInit(in, reader, why);
    case MessageType::InitAck: {
      InitAckMessage m;
      m.role = uint8_t(in.ReadByte());
      m.serverTime = int32_t(in.ReadU32());
      return m;
    }
    case MessageType::OperationRequest: {
      OperationRequest m;
      m.code = uint8_t(in.ReadByte());
      std::optional<ParameterTable> params = ReadParams(in, reader, why, spans, checkedKey);
      if (!params) return std::nullopt;  // ReadParams left its reason
      m.parameters = std::move(*params);
      return m;
    }
    case MessageType::OperationResponse:
      return DecodeOperationResponse(in, reader, why, spans, checkedKey);
    case MessageType::Event: {
      EventMessage m;
      m.Code = uint8_t(in.ReadByte());
      m.Sender = int32_t(in.ReadU32());
      std::optional<ParameterTable> params = ReadParams(in, reader, why, spans, checkedKey);
      if (!params) return std::nullopt;  // ReadParams left its reason
      m.Parameters = std::move(*params);
      return m;
    }
    case MessageType::TimeRequest:
      return TimeRequestMessage{int32_t(in.ReadU32())};
    case MessageType::TimeReply: {
      TimeReplyMessage m;
      m.clientMs = int32_t(in.ReadU32());
      m.serverTime = int32_t(in.ReadU32());
      return m;
    }
    case MessageType::KeyExchange:
    case MessageType::KeyExchangeReply:
      return DecodeKeyExchange(MessageType(type), in, bytes, why);
    case MessageType::Sealed:
      return DecodeSealed(in, bytes, why);
    default:
      return Refuse(why, "unknown message type " + std::to_string(type));
  }
}

std::optional<Message> Decode(std::span<const uint8_t> bytes, const TypeRegistry& registry, std::string* error,
                              ParameterSpans* spans, int checkedKey) {
  // Spans from an earlier call are dropped even if this one fails. A failed call can leave the
  // spans read before the bad parameter, so they count only together with a result.
  if (spans != nullptr) spans->clear();
  std::string why;
  auto fail = [&](std::string reason) -> std::optional<Message> {
    // `error` is written only on failure, and a decoder's own reason goes before the general one.
    if (error != nullptr) *error = why.empty() ? std::move(reason) : why;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("empty message");
  if (bytes.size() > kMaxMessageBytes) return fail("message longer than 1 MiB");
  // The reader works on the caller's bytes in place, so its positions are offsets into `bytes`, as
  // the spans and DecodeSealed rely on.
  StreamBuffer in = StreamBuffer::Borrow(bytes);
  ValueReader reader(registry);
  const int type = in.ReadByte();
  std::optional<Message> result = DecodeBody(type, in, bytes, reader, why, spans, checkedKey);
  if (!result) return fail(why);
  // This test must come before the next one: a read past the end should be reported as truncation,
  // whatever the buffer says remains.
  if (in.Failed()) return fail("truncated message");
  // A message has to fill its buffer exactly: a time request is 5 bytes, and a sixth byte makes it
  // invalid.
  if (in.Remaining() != 0) return fail(std::to_string(in.Remaining()) + " bytes after the message");
  return result;
}

}  // namespace

}  // namespace sdk::realtime
