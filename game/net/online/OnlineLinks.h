#pragma once
// What the online manager fills for the libraries below it: the profile's room
// key and preferred region of the matchmaking drop report, and the catalogue's
// removal of networked views from the menu's copy of the player model.

namespace vexel::online {

void InstallOnlineLinks();

}  // namespace vexel::online
