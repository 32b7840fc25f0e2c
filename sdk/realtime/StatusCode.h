#pragma once
// Enumerations and status codes of the realtime client library.
#include <cstdint>

namespace sdk::realtime {

enum class Protocol : uint8_t { Udp = 0, Tcp = 1, WebSocket = 4, WebSocketSecure = 5 };

enum class PeerStateValue : uint8_t {
  Disconnected = 0,
  Connecting = 1,
  Connected = 3,
  Disconnecting = 4,
  InitializingApplication = 10,
};

enum class DebugLevel : uint8_t { Off = 0, Error = 1, Warning = 2, Info = 3, All = 5 };

// What OnStatusChanged reports.
namespace StatusCode {
constexpr int SecurityExceptionOnConnect = 1022;  // no socket
constexpr int ExceptionOnConnect = 1023;          // the host name did not resolve
constexpr int Connect = 1024;
constexpr int Disconnect = 1025;
constexpr int Exception = 1026;
constexpr int SendError = 1030;
constexpr int ExceptionOnReceive = 1039;
constexpr int TimeoutDisconnect = 1040;
constexpr int DisconnectByServer = 1041;  // server time-out
constexpr int DisconnectByServerUserLimit = 1042;
constexpr int DisconnectByServerLogic = 1043;
constexpr int EncryptionEstablished = 1048;
constexpr int EncryptionFailedToEstablish = 1049;
}  // namespace StatusCode

// Why a server disconnects a connection (the ENet disconnect data).
namespace DisconnectReason {
constexpr uint32_t Normal = 0;
constexpr uint32_t Kicked = 1;
constexpr uint32_t RoleFull = 2;
constexpr uint32_t ServerTimeout = 3;
constexpr uint32_t ProtocolMismatch = 4;
constexpr uint32_t ShuttingDown = 5;
}  // namespace DisconnectReason

// The status a server's disconnect reason is reported as (before 1025).
inline int StatusForReason(uint32_t reason) {
  switch (reason) {
    case DisconnectReason::RoleFull:
      return StatusCode::DisconnectByServerUserLimit;
    case DisconnectReason::ServerTimeout:
      return StatusCode::DisconnectByServer;
    case DisconnectReason::Normal:
      return StatusCode::TimeoutDisconnect;  // the server never ends a connection unasked with 0
    default:
      return StatusCode::DisconnectByServerLogic;
  }
}

}  // namespace sdk::realtime
