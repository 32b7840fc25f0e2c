/*
 * Turns the game's statistics calls into custom events of the analytics library, each handed over
 * at once in one call, and builds colour-tagged log lines. Kinds of event differ by name prefix or
 * by value key: purchases get "buy_", Event adds "adj_", and single numbers travel under "t" or
 * "cnt".
 */
#include "game/app/VexelAnalytics.h"

#include "engine/base/Log.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {

const std::string VexelAnalytics::unique_pu = "q3k8zp";
const std::string VexelAnalytics::revenue_all = "r7m2xa";

void VexelAnalytics::SendStat(const std::string& name) { sdk::Analytics::CustomEvent(name); }

void VexelAnalytics::SendStat(const std::string& name, const std::map<std::string, engine::Value>& values) {
  sdk::Analytics::CustomEvent(name, values);
}

void VexelAnalytics::SendStat(const std::string& name, int value) {
  sdk::Analytics::CustomEvent(name, {{"t", engine::Value(value)}});
}

void VexelAnalytics::SendStatCount(const std::string& name, int count) {
  sdk::Analytics::CustomEvent(name, {{"cnt", engine::Value(count)}});
}

void VexelAnalytics::RevenueEvent(const std::string& productId, double, const std::string&) {
  sdk::Analytics::CustomEvent("buy_" + productId);
}

void VexelAnalytics::Event(const std::string& id) { sdk::Analytics::CustomEvent("adj_" + id); }

std::string OnlyDebug::ColoredText(std::string_view message, std::string_view header, std::string_view color) {
  std::string_view rest;
  if (header.empty()) {
    // For "Bad data\nfield x" nl is 8, and the newline itself is dropped. Without a newline nl is
    // npos, so rest must be set empty: npos + 1 wraps to 0 and would repeat the whole message.
    size_t nl = message.find('\n');
    header = message.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : message.substr(nl + 1);
  } else {
    rest = message;
  }
  std::string out = "<color=";
  out.append(color).append(">").append(header).append(" </color>").append(rest);
  return out;
}

void OnlyDebug::ColoredMessage(std::string_view message, std::string_view header, std::string_view color) {
  engine::Log::Info(ColoredText(message, header, color));
}

}  // namespace vexel
