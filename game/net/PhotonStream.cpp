/*
 * Keeps one ordered list of values that is either appended to or consumed, never both at once.
 * SendNext called while reading, or ReceiveNext and PeekNext called while writing, log an error
 * and change nothing.
 */
#include "game/net/PhotonStream.h"

#include "engine/base/Log.h"

namespace vexel {

PhotonStream::PhotonStream(bool write, engine::ValueArray incomingData) : write_(write) {
  if (!write) data_ = std::move(incomingData);
}

void PhotonStream::SetReadStream(engine::ValueArray incomingData, uint8_t position) {
  write_ = false;
  bad_ = false;
  data_ = std::move(incomingData);
  position_ = position;
}

void PhotonStream::SendNext(engine::Value value) {
  if (!write_) {
    engine::Log::Error("Error: you cannot write/send to this stream that you are reading!");
    return;
  }
  data_.push_back(std::move(value));
}

engine::Value PhotonStream::ReceiveNext() {
  if (write_) {
    engine::Log::Error("Error: you cannot read this stream that you are writing!");
    return {};
  }
  // The cursor stops at index 255 here. Failing sets bad and leaves the cursor where it was,
  // whereas PeekNext reports the end only by returning null.
  if (position_ >= data_.size() || position_ > 255) {
    bad_ = true;
    return {};
  }
  return data_[position_++];
}

engine::Value PhotonStream::PeekNext() const {
  if (write_) {
    engine::Log::Error("Error: you cannot read this stream that you are writing!");
    return {};
  }
  return position_ < data_.size() ? data_[position_] : engine::Value();
}

}  // namespace vexel
