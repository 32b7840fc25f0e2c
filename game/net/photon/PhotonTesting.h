/*
 * Gives tests a component that logs the network messages it receives. The REC macro generates one
 * public method per message name, and each passes its name and argument to Record, which appends
 * them to two parallel lists. Count and Last then search the names by exact text.
 */
#pragma once
// Test helper: a component that records the network callbacks it is sent.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/value/Value.h"

namespace vexel::photon::testing {

// Every network callback this test looks at, in order, with its argument.
class Callbacks : public engine::Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<engine::Value> values;
  int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
  // Walks backwards so the latest call wins; null means no such call was recorded. The pointer
  // goes into values, so the next recorded callback may invalidate it.
  const engine::Value* Last(const std::string& name) const {
    for (size_t i = calls.size(); i-- > 0;)
      if (calls[i] == name) return &values[i];
    return nullptr;
  }

#define REC(name) \
  void name(const engine::Value& v) { Record(#name, v); }
  REC(OnConnectedToPhoton)
  REC(OnConnectedToMaster)
  REC(OnJoinedLobby)
  REC(OnReceivedRoomListUpdate)
  REC(OnCreatedRoom)
  REC(OnJoinedRoom)
  REC(OnLeftRoom)
  REC(OnPhotonPlayerConnected)
  REC(OnPhotonPlayerDisconnected)
  REC(OnPhotonPlayerActivityChanged)
  REC(OnMasterClientSwitched)
  REC(OnPhotonCustomRoomPropertiesChanged)
  REC(OnPhotonPlayerPropertiesChanged)
  REC(OnDisconnectedFromPhoton)
  REC(OnConnectionFail)
  REC(OnFailedToConnectToPhoton)
  REC(OnPhotonJoinRoomFailed)
  REC(OnPhotonCreateRoomFailed)
  REC(OnUpdatedRegionList)
  REC(OnPhotonMaxCccuReached)
#undef REC

 private:
  // Both lists must grow together, since Last uses an index found in calls to read values.
  void Record(std::string name, engine::Value v) {
    calls.push_back(std::move(name));
    values.push_back(std::move(v));
  }
  // Repeats the names of the REC lines, so a new callback has to be added in both places.
  ENGINE_MESSAGES_INLINE(Callbacks, OnConnectedToPhoton, OnConnectedToMaster, OnJoinedLobby, OnReceivedRoomListUpdate,
                         OnCreatedRoom, OnJoinedRoom, OnLeftRoom, OnPhotonPlayerConnected, OnPhotonPlayerDisconnected,
                         OnPhotonPlayerActivityChanged, OnMasterClientSwitched, OnPhotonCustomRoomPropertiesChanged,
                         OnPhotonPlayerPropertiesChanged, OnDisconnectedFromPhoton, OnConnectionFail,
                         OnFailedToConnectToPhoton, OnPhotonJoinRoomFailed, OnPhotonCreateRoomFailed,
                         OnUpdatedRegionList, OnPhotonMaxCccuReached)
};

}  // namespace vexel::photon::testing
