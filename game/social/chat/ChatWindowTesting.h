#pragma once
// Test support for the chat window: a UI world with the window built by its
// builder, and links that read a test player's own records.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UITesting.h"
#include "game/app/FriendRecord.h"
#include "game/data/Clans.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/ChatWindowBuilder.h"
#include "game/social/chat/MenuChatTab.h"

namespace vexel::chat::testing {

// What one test player's window reads.
struct PlayerRecords {
  int id = 0;
  std::string name;
  std::vector<FriendRecord> friends;
  std::shared_ptr<data::ClanInfo> clan;
  bool squad = false;
  std::string squadCode;
  std::vector<SquadMemberInfo> squadMembers;
  std::vector<std::string> joined;  // squad codes joined
  std::map<std::string, std::string> texts;  // localised texts; others show as "<key>"
  std::function<IChatManager*()> chat = [] { return static_cast<IChatManager*>(nullptr); };

  FriendRecord& AddFriend(int friendId, std::string friendName, int kind = 1) {
    friends.push_back(FriendRecord{});
    friends.back().id = friendId;
    friends.back().name = std::move(friendName);
    friends.back().friendType = kind;
    return friends.back();
  }

  ChatWindowLinks Links() {
    ChatWindowLinks l;
    l.env.ownId = [this] { return id; };
    l.env.nick = [this] { return name; };
    l.env.friends = [this] { return &friends; };
    l.env.clan = [this] { return clan.get(); };
    l.env.setClan = [this](std::shared_ptr<data::ClanInfo> c) { clan = std::move(c); };
    l.env.localize = [this](const std::string& key) {
      auto it = texts.find(key);
      return it != texts.end() ? it->second : "<" + key + ">";
    };
    l.chatInstance = [this] { return chat(); };
    l.isSquad = [this] { return squad; };
    l.squadCode = [this] { return squadCode; };
    l.joinSquad = [this](const std::string& code, bool) { joined.push_back(code); };
    l.squadMembers = [this] { return squadMembers; };
    return l;
  }
};

}  // namespace vexel::chat::testing
