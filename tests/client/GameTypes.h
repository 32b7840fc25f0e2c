#pragma once
// The concrete component types of game/, read from its sources: every class
// or struct that derives, directly or through others, from engine::Component,
// leaving out those that declare a pure virtual member, and test helpers
// (testing/ and fuzz/ folders, files named *Test*).
#include <filesystem>
#include <map>
#include <string>

namespace vexel::testing {

// Unqualified type name -> the file that declares it (relative to `root`).
std::map<std::string, std::string> ConcreteGameComponents(const std::filesystem::path& root);

}  // namespace vexel::testing
