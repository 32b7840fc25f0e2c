#pragma once
// The game's custom analytics events, and its debug log.
#include <map>
#include <string>
#include <string_view>

#include "engine/value/Value.h"

namespace vexel {

class VexelAnalytics {
 public:
  // Identifiers of the attribution service's events (its configuration).
  static const std::string unique_pu;
  static const std::string revenue_all;

  static void SendStat(const std::string& name);
  static void SendStat(const std::string& name, const std::map<std::string, engine::Value>& values);
  static void SendStat(const std::string& name, int value);  // one value, "t"
  void SendStatCount(const std::string& name, int count);    // one value, "cnt"
  // Price and currency are not sent.
  static void RevenueEvent(const std::string& productId, double price, const std::string& currency);
  static void Event(const std::string& id);
};

class OnlyDebug {
 public:
  static void Log(const engine::Value&) {}
  static void LogError(std::string_view) {}
  // "<color=C>HEADER </color>REST". With no header the message's first line
  // is the header and the rest follows it.
  static void ColoredMessage(std::string_view message, std::string_view header, std::string_view color);
  static std::string ColoredText(std::string_view message, std::string_view header, std::string_view color);
};

}  // namespace vexel
