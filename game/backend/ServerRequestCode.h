#pragma once
// The back end's operation codes, sent as the form field "requestCode".
// Codes 1, 833, 901, 2404, 8331 and 8332 are sent as bare numbers and have no
// member; BuyClothes, GetRatingConfig, ClanWar, RegisterClanWar and
// ClanTaskProbe are declared and never sent.
namespace vexel {

enum class ServerRequestCode : int {
  // Profile, items and wallet.
  DeleteAccount = 2,
  CollectBattlepass = 3,
  LvlUpBattlepass = 4,
  BuyItem = 6,
  GiveFree = 7,
  PlayerMoney = 8,
  BuySkin = 10,
  UpdateName = 12,
  UseItem = 17,
  BuyVIP = 23,
  SetSkin = 26,
  BuyWeapon = 27,
  BuySpecItem = 28,
  SetAvatar = 29,
  BuyClothes = 30,
  SetClothes = 31,
  Unlock = 36,
  SaveFastInventory = 668,
  ChangeSet = 669,
  BuyWeaponSkin = 701,
  UseWeaponSkin = 702,
  SendStattrack = 703,
  BuyOfferPack = 908,
  WeaponExpCard = 911,
  giveItem1002 = 1002,
  AdditionalWExpAndCards = 1502,
  GainRating = 1701,
  CODE = 3100,
  // Keep-alive.
  ImHere = 32,
  // Battles and moderation.
  SendBeginLevel = 14,
  SendEndLevel = 15,
  FPSStats = 325,
  MissionEnd = 667,
  BanPlayer = 1314,
  KickPlayer = 1315,
  Matchmake = 1401,
  RefreshBanList = 1601,
  // Statistics, tops and tasks.
  Statistics = 200,
  Top10 = 201,
  GetRatingConfig = 202,
  Score = 300,
  Task = 301,
  // Clans.
  ClanList = 830,
  ClanCreate = 831,
  ClanGet = 832,
  UpdateClan = 834,
  ClanJoin = 835,
  ClanLeave = 836,
  ClanWar = 837,
  ClanChatRecv = 838,
  ClanChatSend = 839,
  UpgradeClan = 8341,
  SetClanRole = 8351,
  RegisterClanWar = 8370,
  ClanChatProbe = 8381,
  ClanTaskProbe = 8382,
  ClanTaskReload = 8383,
  // Social and platform.
  TakeBonus = 902,
  Purchase = 903,
  FriendList = 905,
  Profiles = 906,
  Friends = 907,
  News = 1501,
  SQUAD = 2100,
  // Shop, cases and market.
  OpenCase = 910,
  PackAnswer = 1001,
  MarketList = 1800,
  MarketSellItem = 1801,
  MarketBuyItem = 1802,
  MarketItemList = 1803,
  MarketHistoryList = 1804,
  MarketCraft = 1805,
};

constexpr int ToInt(ServerRequestCode code) { return static_cast<int>(code); }

}  // namespace vexel
