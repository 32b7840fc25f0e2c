#pragma once
// The chat lines of the online clients: at the main menu two client processes
// of --online become friends through the back end, and each types a line to
// the other on its chat window's friends page (through the UI camera and the
// on-screen keyboard) and waits until its window shows the other's, which
// travelled through the shared chat server. Then the first invites the second
// to a squad from the home screen, the second accepts in its window, each
// types a line on the squad page and waits for the other's; both leave the
// squad again. The two meet through a folder they share: each writes its
// player id there.
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace vexel::app {

struct ChatLinesOptions {
  std::string folder;  // shared by the clients; empty: no line
  int index = 1;       // this client's, 1 or 2 (the first asks, the second agrees)
};

// The lines each client types.
std::string FriendLineOf(int index);
std::string SquadLineOf(int index);

// What the walk noted, in order: a control another covered (`what` by `by`),
// a line the window showed, a line whose step failed (`what` at `by`), or the
// squad left without its button.
struct ChatNote {
  enum Kind { covered, shown, failed, squadNotLeftByButton } kind = failed;
  std::string what, by;
};

// The other client's lines as this client's window showed them; empty where a step failed.
struct ChatLinesResult {
  std::string friendLine, squadLine;
  std::vector<ChatNote> notes;
};
ChatLinesResult ExchangeChatLines(engine::World& world, const ChatLinesOptions& options);
// The notes, one line each.
void PrintChatLines(const ChatLinesResult& result);
// The stage: the lines exchanged, then printed.
ChatLinesResult RunChatLinesStage(engine::World& world, const ChatLinesOptions& options);

}  // namespace vexel::app
