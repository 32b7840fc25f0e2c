#pragma once
// Another player on the room service the client plays on: a peer of its own
// world and network state, logged in with that player's back-end session,
// which makes a custom room for the client's lobby to list, or joins the
// client's room with the password the client gave it.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace vexel::app {

class RivalPeer {
 public:
  // `client` is the client's world, made current again after each of the peer's frames.
  explicit RivalPeer(engine::World& client);
  ~RivalPeer();
  RivalPeer(const RivalPeer&) = delete;
  RivalPeer& operator=(const RivalPeer&) = delete;

  // Connects as player `id` with its session `token`, with the client's current server settings.
  bool Connect(int64_t id, const std::string& token, const std::string& name);
  // Creates a custom room named `title` of the first game type open to custom
  // rooms, on its first map, as the creation tab makes one, with `password`
  // when one is given; false without one.
  bool CreateCustomRoom(const std::string& title, const std::string& password = {});
  // Whether its lobby lists `room` with a password.
  bool ListsLocked(const std::string& room) const;
  // Joins the listed `room` with `password`, as the room password dialog does.
  void JoinWithPassword(const std::string& room, const std::string& password);
  // Joins the room of a private room's invite key (2 letters of region, then
  // the room name), in the region it is connected to; false for a malformed key.
  bool JoinByInvite(const std::string& key);
  // The built-in map id of the room it is in; -1 outside one or without a map.
  int64_t roomMap() const;
  // One frame of the peer's world.
  void Frame(float step);
  bool ready() const;   // connected, on the master server
  bool inRoom() const;  // in the room it made or joined
  const std::string& roomName() const { return roomName_; }
  int gameType() const { return gameType_; }
  int64_t map() const { return map_; }

 private:
  template <class F>
  auto InOwnWorld(F&& f) const;
  engine::World& client_;
  std::unique_ptr<engine::World> world_;
  std::string roomName_;
  int gameType_ = -1;
  int64_t map_ = -1;
};

}  // namespace vexel::app
