#include "sdk/social/PageBridge.h"

namespace sdk::social {

PageBridge::Page& PageBridge::page_() {
  static Page page;
  return page;
}

PageBridge::Receiver& PageBridge::receiver_() {
  static Receiver receiver;
  return receiver;
}

std::vector<PageBridge::Call>& PageBridge::calls_() {
  static std::vector<Call> calls;
  return calls;
}

void PageBridge::CallFunction(const std::string& function, std::vector<std::string> args) {
  calls_().push_back({function, std::move(args)});
  // A copy: the page may call the game, which calls the page again and grows the record.
  const Call call = calls_().back();
  if (const Page page = page_()) page(call);
}

void PageBridge::SendToGame(const std::string& method, const std::string& arg) {
  if (const Receiver receiver = receiver_()) receiver(method, arg);
}

void PageBridge::Reset() {
  page_() = nullptr;
  receiver_() = nullptr;
  calls_().clear();
}

}  // namespace sdk::social
