#pragma once
// The back end's flags: --port N, --db PATH, --seed-file PATH, --fixture PATH,
// --report-addend N, --web-login-keys PATH, --facebook-graph URL (each also as
// --name=value). The seed phrase comes from the file, or else from
// VEXEL_BACKEND_SEED, and the web login keys from their file (the local
// applications' keys unless given; "" for none), never from the command line,
// where every user of the machine could read them.
#include <optional>
#include <string>
#include <vector>

#include "servers/backend/BackendServer.h"

namespace servers::backend {

// nullopt with the reason in `error` for an unknown flag, a bad value or no seed.
// `seedFromEnvironment` is VEXEL_BACKEND_SEED's value (may be null).
std::optional<BackendConfig> ParseCommandLine(const std::vector<std::string>& args, const char* seedFromEnvironment,
                                              std::string& error);
std::string Usage();

}  // namespace servers::backend
