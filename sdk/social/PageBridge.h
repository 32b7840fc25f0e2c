#pragma once
// Stand-in for the bridge to the hosting web page's script: the game calls a
// page function by name with text arguments (recorded; a test's scripted page
// may answer), and the page calls a method of the game's platform object by
// name with one text argument, delivered to the receiver the game installs.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace sdk::social {

class PageBridge {
 public:
  struct Call {
    std::string function;
    std::vector<std::string> args;
  };
  using Page = std::function<void(const Call&)>;
  using Receiver = std::function<void(const std::string& method, const std::string& arg)>;

  static void CallFunction(const std::string& function, std::vector<std::string> args = {});
  // A script the page evaluates, recorded as a call of "eval".
  static void Eval(const std::string& script) { CallFunction("eval", {script}); }
  // The page's call of a platform method.
  static void SendToGame(const std::string& method, const std::string& arg);

  static void SetPage(Page page) { page_() = std::move(page); }
  static void SetReceiver(Receiver receiver) { receiver_() = std::move(receiver); }
  static const std::vector<Call>& calls() { return calls_(); }
  static void Reset();

 private:
  static Page& page_();
  static Receiver& receiver_();
  static std::vector<Call>& calls_();
};

}  // namespace sdk::social
