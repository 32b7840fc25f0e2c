#pragma once
// What the library calls back: DebugReturn from any call, the other three
// only from PhotonPeer::DispatchIncomingCommands.
#include <string>

#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/wire/Messages.h"

namespace sdk::realtime {

class PeerListener {
 public:
  virtual ~PeerListener() = default;
  virtual void DebugReturn(DebugLevel level, const std::string& message) = 0;
  virtual void OnStatusChanged(int status) = 0;
  virtual void OnOperationResponse(const OperationResponse& response) = 0;
  virtual void OnEvent(const EventMessage& event) = 0;
};

}  // namespace sdk::realtime
