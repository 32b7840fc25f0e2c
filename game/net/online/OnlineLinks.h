#pragma once
// What the online manager fills for the libraries below it: the profile's room
// key and preferred region of the matchmaking drop report.

namespace vexel::online {

void InstallOnlineLinks();

}  // namespace vexel::online
