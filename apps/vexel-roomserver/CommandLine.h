#pragma once
// The room server's flags: --name value or --name=value; switches also take
// on/off (or stand alone for on, --no-name for off).
#include <optional>
#include <string>
#include <vector>

#include "servers/room/EnetRunner.h"
#include "servers/room/RoomServer.h"

namespace servers::room {

struct CommandLine {
  RoomServerConfig config;
  EnetRunner::Options runner;
};

// nullopt with the reason in `error` for an unknown flag or a bad value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace servers::room
