#pragma once
// The main job's chat server: run in-process on 127.0.0.1, as the room
// server is, unless the run is given another one; the chat service of the
// client is pointed at it.
#include <memory>
#include <string>

namespace servers::chat {
class ChatEnetRunner;
}
namespace servers::smartfox {
class SmartFoxServer;
}

namespace vexel::app {

// The back end's token check at `backendUrl` ("http://host:port/"), which the
// local servers ask to confirm a login.
std::string TokenCheckUrl(std::string backendUrl);

// A chat server on 127.0.0.1 on a port the system picks, on a thread of its
// own, that takes a login only with a token the back end confirms; null
// (printed) when it did not start.
std::unique_ptr<servers::chat::ChatEnetRunner> StartLocalChatServer(const std::string& backendUrl);

// The client's chat service talks to the chat server at `address` (host:port).
void UseChatServer(const std::string& address);

// A SmartFox server on 127.0.0.1 on a port the system picks, whose chat zone
// takes a login only with a token the back end confirms; null (printed) when
// it did not start.
std::unique_ptr<servers::smartfox::SmartFoxServer> StartLocalSmartfoxChat(const std::string& backendUrl);

// The client's SmartFox chat talks to the SmartFox server on 127.0.0.1:`port`;
// false (printed) without an app root to hold the address.
bool UseSmartfoxChatServer(int port);

}  // namespace vexel::app
