/*
 * Turns the networking enumerations into text for logs and callback dispatch, and region names
 * back into codes. Enumerations without gaps use their numeric value as an index into a name
 * table, through one bounds-checked lookup, so each table has to keep the order of its enumeration
 * in the header. The transport state has gaps and goes through a switch instead. Values outside an
 * enumeration give "Unknown". The returned views point at string literals, so they stay valid for
 * the whole run and callers need not copy them.
 */
#include "game/net/NetTypes.h"

#include <array>
#include <cctype>
#include <string>

namespace vexel {

namespace {

// N comes from the table, so the bound follows its size. A negative enum value needs no check of
// its own: cast to size_t, -1 becomes a huge index and fails the same test.
template <size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, size_t index) {
  return index < N ? names[index] : std::string_view("Unknown");
}

// Serves both directions: ToString indexes it by code, and ParseCloudRegion returns the index of a
// match as the code. Entries must therefore stay in CloudRegionCode order, with "none" at 4, and
// in lower case, because the parser lowers its input before comparing. If the size is raised
// without adding a name, the last slot is an empty view, not "Unknown".
constexpr std::array<std::string_view, 15> kRegions = {"eu",  "us", "asia", "jp", "none", "au", "usw", "sa",
                                                       "cae", "kr", "in",   "ru", "rue",  "za", "tr"};

}  // namespace

// Example: AllViaServer is 5 and picks the sixth name. A value of 7 is past the end and gives
// "Unknown".
std::string_view ToString(PhotonTargets target) {
  static constexpr std::array<std::string_view, 7> names = {
      "All", "Others", "MasterClient", "AllBuffered", "OthersBuffered", "AllViaServer", "AllBufferedViaServer"};
  return Name(names, static_cast<size_t>(target));
}

// The states run from 0 to 20 without a gap, so Joined, which is 9, picks the tenth name. A state
// inserted in the middle of the enumeration needs its name at the same place here, or every later
// state is reported under the wrong name.
std::string_view ToString(ClientStateValue state) {
  static constexpr std::array<std::string_view, 21> names = {"Uninitialized",
                                                             "PeerCreated",
                                                             "Queued",
                                                             "Authenticated",
                                                             "JoinedLobby",
                                                             "DisconnectingFromMasterserver",
                                                             "ConnectingToGameserver",
                                                             "ConnectedToGameserver",
                                                             "Joining",
                                                             "Joined",
                                                             "Leaving",
                                                             "DisconnectingFromGameserver",
                                                             "ConnectingToMasterserver",
                                                             "QueuedComingFromGameserver",
                                                             "Disconnecting",
                                                             "Disconnected",
                                                             "ConnectedToMaster",
                                                             "ConnectingToNameServer",
                                                             "ConnectedToNameServer",
                                                             "DisconnectingFromNameServer",
                                                             "Authenticating"};
  return Name(names, static_cast<size_t>(state));
}

// A switch, because the values jump from 1 to 3 and from 4 to 10; in a plain table, Connected (3)
// would land on the fourth entry. There is no default label, so compilers that check switches can
// point out an enumerator without a case. A raw 2 falls through to the final return.
std::string_view ToString(PeerStateValue state) {
  switch (state) {
    case PeerStateValue::Disconnected:
      return "Disconnected";
    case PeerStateValue::Connecting:
      return "Connecting";
    case PeerStateValue::Connected:
      return "Connected";
    case PeerStateValue::Disconnecting:
      return "Disconnecting";
    case PeerStateValue::InitializingApplication:
      return "InitializingApplication";
  }
  return "Unknown";
}

// These strings are the method names by which callbacks are sent, so each must match its
// enumerator and the receivers' methods letter for letter. A corrected spelling here alone would
// stop that callback from arriving. The enumeration numbers only its first member, so order alone
// ties the two lists together.
std::string_view ToString(DizuvoNetworkingMessage message) {
  static constexpr std::array<std::string_view, 31> names = {"OnConnectedToPhoton",
                                                             "OnLeftRoom",
                                                             "OnMasterClientSwitched",
                                                             "OnPhotonCreateRoomFailed",
                                                             "OnPhotonJoinRoomFailed",
                                                             "OnCreatedRoom",
                                                             "OnJoinedLobby",
                                                             "OnLeftLobby",
                                                             "OnDisconnectedFromPhoton",
                                                             "OnConnectionFail",
                                                             "OnFailedToConnectToPhoton",
                                                             "OnReceivedRoomListUpdate",
                                                             "OnJoinedRoom",
                                                             "OnPhotonPlayerConnected",
                                                             "OnPhotonPlayerDisconnected",
                                                             "OnPhotonRandomJoinFailed",
                                                             "OnConnectedToMaster",
                                                             "OnPhotonSerializeView",
                                                             "OnPhotonInstantiate",
                                                             "OnPhotonMaxCccuReached",
                                                             "OnPhotonCustomRoomPropertiesChanged",
                                                             "OnPhotonPlayerPropertiesChanged",
                                                             "OnUpdatedFriendList",
                                                             "OnCustomAuthenticationFailed",
                                                             "OnCustomAuthenticationResponse",
                                                             "OnWebRpcResponse",
                                                             "OnOwnershipRequest",
                                                             "OnLobbyStatisticsUpdate",
                                                             "OnPhotonPlayerActivityChanged",
                                                             "OnOwnershipTransfered",
                                                             "OnUpdatedRegionList"};
  return Name(names, static_cast<size_t>(message));
}

std::string_view ToString(CloudRegionCode code) { return Name(kRegions, static_cast<size_t>(code)); }

// Matches whole names without trimming: "EU" becomes "eu" and gives code 0, while "eu " gives
// none. Empty input gives none as well.
CloudRegionCode ParseCloudRegion(std::string_view name) {
  std::string lower(name);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // plain char can hold for non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < kRegions.size(); ++i)
    if (kRegions[i] == lower) return static_cast<CloudRegionCode>(i);
  // The literal name "none" gives this same result from the loop, so callers can't tell it from an
  // unknown region.
  return CloudRegionCode::none;
}

// The five options are numbered 0 to 4 without a gap, so BestRegion picks the last name.
std::string_view ToString(HostingOption option) {
  static constexpr std::array<std::string_view, 5> names = {"NotSet", "PhotonCloud", "SelfHosted", "OfflineMode",
                                                            "BestRegion"};
  return Name(names, static_cast<size_t>(option));
}

}  // namespace vexel
