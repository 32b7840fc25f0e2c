#pragma once
// The ordered values a view's observed components write when the owner sends
// an update and read when a remote update arrives. Reading past the end gives
// null (or leaves the variable as it is) and marks the stream bad.
#include <cstdint>
#include <optional>

#include "engine/value/Value.h"

namespace vexel {

class PhotonStream {
 public:
  PhotonStream(bool write, engine::ValueArray incomingData);

  void SetReadStream(engine::ValueArray incomingData, uint8_t position = 0);
  void ResetWriteStream() { data_.clear(); }
  bool isWriting() const { return write_; }
  bool isReading() const { return !write_; }
  int32_t Count() const { return static_cast<int32_t>(data_.size()); }
  // A read went past the end, or the stream was used the wrong way round.
  bool bad() const { return bad_; }

  void SendNext(engine::Value value);
  engine::Value ReceiveNext();
  engine::Value PeekNext() const;
  const engine::ValueArray& ToArray() const { return data_; }
  engine::ValueArray TakeArray() { return std::move(data_); }

  // Writes the value when writing; when reading, takes the next value when one
  // of the same kind is left (a value of another kind marks the stream bad).
  template <engine::ValueKind T>
  void Serialize(T& value) {
    if (write_) {
      SendNext(engine::Value(value));
      return;
    }
    if (position_ >= data_.size()) {
      bad_ = true;
      return;
    }
    const engine::Value& next = data_[position_++];
    if (const T* v = next.TryGet<T>()) {
      value = *v;
    } else {
      bad_ = true;
    }
  }

 private:
  bool write_;
  bool bad_ = false;
  engine::ValueArray data_;
  size_t position_ = 0;  // at most 256 values are read
};

}  // namespace vexel
