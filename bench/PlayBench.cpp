// The custom-room list: selecting, sorting and filtering the 100 shown rooms
// on each rebuild, beside only copying the rows (what an in-place update costs).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/ui/play/FriendsLobbyMenu.h"

namespace {

std::vector<vexel::online::RoomsInfo> Rooms(int n) {
  std::vector<vexel::online::RoomsInfo> rooms(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& r = rooms[static_cast<size_t>(i)];
    r.name = "4abcde" + std::to_string(i) + " room";
    r.roomType = i % 3 == 0 ? 0 : 2;
    r.gameType = static_cast<uint16_t>(i % 19 + 1);
    r.players = (i * 7) % 13;
    r.maxPlayers = 12;
  }
  return rooms;
}

void BM_RebuildRoomList(benchmark::State& state) {
  const auto rooms = Rooms(150);
  const std::vector<vexel::GameType> playlist{vexel::GameType::teams, vexel::GameType::bomb};
  for (auto _ : state) {
    const auto selected = vexel::FriendsLobbyMenu::selectRoomsFriends(rooms, "");
    benchmark::DoNotOptimize(vexel::FriendsLobbyMenu::Shown(selected, -1, playlist));
  }
}
BENCHMARK(BM_RebuildRoomList);

void BM_CopyRoomList(benchmark::State& state) {
  const auto rooms = Rooms(100);
  for (auto _ : state) {
    std::vector<vexel::online::RoomsInfo> copy = rooms;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyRoomList);

}  // namespace
