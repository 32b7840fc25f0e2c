#pragma once
// The log flags every program takes: --log-level error|warning|info|debug
// (default warning), -v for info, --log-file PATH for the whole log.
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

struct LogOptions {
  LogLevel level = LogLevel::Warning;
  std::string file;  // "": no file
};

// Removes the log flags from `args` (each also as --flag=value) into `options`,
// leaving the program's own; false with the reason in `error` for a bad level
// or a flag without its value.
bool TakeLogOptions(std::vector<std::string>& args, LogOptions& options, std::string& error);
// Sets the echo level and opens the file; false, with an error logged, when
// the file cannot be written.
bool ApplyLogOptions(const LogOptions& options);
// The flags' lines for a program's usage text.
std::string LogUsage();
// The start of a tool that takes the log flags and at most `maxArgs` other
// arguments, which stay in `args`: 0 to go on; else the exit code, after the
// usage ("usage: PROGRAM ARGUMENTS" and the log flags) or the log file's error.
int StartTool(std::vector<std::string>& args, size_t maxArgs, const std::string& program,
              const std::string& arguments);

}  // namespace engine
