#pragma once
// Every user-visible text of the current language. About three hundred keys are
// fixed slots that code reads by name (Localize::ok, Localize::weaponNames); all
// other keys live only in the current locale table and are reached through T().
// LocalizeUtils::load applies a table. Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Format.h"

// The single-text slots, in declaration order.
#define VEXEL_LOCALIZE_TEXTS(X) \
  X(mode_lock) X(no) X(yes) X(ok) X(dialog_cancel) X(onl_unknown_map) X(onl_players_online) \
  X(daily_tip) X(is_one_day) X(is_one_week) X(is_one_mounth) X(is_two_weeks) X(ui_newleader) \
  X(ui_leaderhaveknife) X(ui_youleader) X(ui_oneminforend) X(ui_secforend) X(ui_playerRating) \
  X(is_unlimit) X(no_money) X(is_reload) X(is_time_left) X(is_days_left) X(is_hours_left) X(is_max) \
  X(is_min_level_to_buy) X(is_ammo_info) X(is_initial_ammo) X(vip_info) X(player_level) X(xp_next) \
  X(is_no_item) X(items) X(itema) X(item) X(sec) X(BCS_end_round) X(BCS_endGame_timeout) \
  X(BCS_game_started) X(BCS_endGame_ban) X(BCS_endGame_noSuvivours) X(BCS_endGame_gameOver) \
  X(BCS_endGame_lostConnection) X(BCS_endGame_tryAgain) X(BCS_ban_from_server) \
  X(BCS_disable_miscrophone) X(BCS_to_speak_press) X(BCS_enable_microphone) X(BCS_then_press_allow) \
  X(BCS_get_VIP_to_speak) X(BCS_exp) X(BCS_choose_team) X(score) X(BCS_enter) X(ui_loading) \
  X(BCS_speak_then_release) X(BCS_speaker_disabled) X(howto_play) X(howto_walk) X(howto_placeCube1) \
  X(howto_removeCube1) X(howto_inventory) X(howto_savemap) X(howto_chat) X(howto_fullscreen) \
  X(howto_options) X(params_health) X(params_armor) X(param_speed) X(param_defend) X(player_joined) \
  X(server_error) X(ban_cheater) X(ui_noSellMarketItem) X(ui_minimumPrice) X(ui_middlePrice) \
  X(ui_friendsinvite) X(ui_errorbadname) X(opt_empty_screen) X(connect_failed) X(create_room_failed) \
  X(ui_timer) X(ui_timerformatdays) X(ui_timerformathours) X(ui_dailytaskprise) \
  X(ps_press_for_respawn) X(ps_touch_for_respawn) X(ps_you_dead_try_again) X(ps_survival_dead) \
  X(ps_survival_if_VIP) X(ps_use_vita_water) X(ps_press_for_use_vita_water) X(ps_before_respawn_secs) \
  X(ps_health_and_armor_restored) X(ss_loading) X(social_tell_friends) X(social_menu) \
  X(social_invite_friends) X(social_group) X(social_invite_num_friends) X(social_tell_about_game) \
  X(social_install_game) X(trig_mission_exit) X(plazm_grenade_gun) X(seconds) X(secondu) X(secondy) \
  X(minutes) X(minutu) X(minuty) X(monsters) X(monstra) X(monstru) X(viral_title) X(player_exit) \
  X(need_bullets_nothing) X(need) X(to_drive_press) X(no_place_to_drive) X(press_to_end_drive) \
  X(social_folow_fanpage) X(you_killed) X(you_was_killed_by) X(killed) X(to_next_round_last) \
  X(shooter_end_battle) X(dead_by_nature) X(dead_himself) X(dead_by_zombie) X(he_saved) X(you_saved) \
  X(he_saved_you) X(headshot) X(offer_title) X(sale_title) X(offer_open_shop) X(offer_open_bank) \
  X(you_have_flag) X(your_flag_captured) X(flag_has_been_captured) X(takes_flag) X(dropped_flag) \
  X(flag) X(cant_take_flag_no_players) X(you_returned_flag) X(your_team_is) X(frags_killed) \
  X(zombies_killed) X(mission_done) X(need_level) X(no_weapon_upgrade) X(playerLevel) \
  X(needParamsToBuy1) X(needParamsToBuyLevel) X(Unlock) X(Upgrade) X(bcs_respawn_in) X(ms_lock) \
  X(ms_unlock) X(nick_taken) X(BCS_press_pickup) X(BCS_touch_pickup) X(BCS_press_disarm) \
  X(BCS_touch_disarm) X(ui_locked) X(pack) X(bombPlanted) X(bombDisarmed) X(BCS_blue_win) \
  X(BCS_red_win) X(disarm_msg) X(plant_msg) X(social_rate) X(findClan) X(createForX) \
  X(clan_url_default) X(clan_fail_new) X(ys_delete) X(ui_minclantaglength) X(ui_minclannamelength) \
  X(ui_tagbusy) X(clan_war_wait) X(ui_orderyes) X(ui_orderlimit) X(ui_ihaveclan) X(ui_opencasepaid) \
  X(domination_wait) X(domination_done) X(ui_loading_bundles) X(update_app) X(restart_app) \
  X(ui_techwork) X(lagger) X(ui_gametypeservers) X(ui_gametypeplayers) X(ui_chooseserverbutton) \
  X(ui_competwaitplayers) X(ui_lobbyfindenemyclan) X(ui_lobbyfindenemy) X(ui_competstartplayers) \
  X(ui_gametypewait) X(ui_loading_profile) X(ui_loading_data) X(ui_buy_for) X(ui_bad_id) X(link_error) \
  X(ui_profileplaytime) X(ui_close) X(killed_by_zombie) X(ui_clantypeinfo) X(ui_getinviteerrorcount) \
  X(ui_getinviteerrormaxcount) X(ui_shoptitlebucks) X(zr_gold) X(zr_silver) X(ui_rent24hours) \
  X(ui_onlinemonth) X(ui_onlinedays) X(ui_onlineminutes) X(ui_onlinehours) X(ui_onlinenow) \
  X(ui_itemplacerroronresp) X(ui_itemplaceerrorturrel) X(ui_wrongpassword) X(ui_promoerror) \
  X(ui_promook) X(warmup_wait) X(bomb_expldead) X(spectator_waitround) X(task_titul) X(ui_empty)

// The text-list slots, indexed by catalogue number, game type, rank and the like.
#define VEXEL_LOCALIZE_LISTS(X) \
  X(BonusTypeStr) X(MissionType) X(TaskType) X(ItemsTypes) X(ClothesType) X(monsterName) \
  X(gameItemsNames) X(gameItemsDesc) X(specItemsName) X(specItemsDesc) X(RankName) X(advices) \
  X(gameTypeStr) X(buildinMapName) X(teamName) X(graphStrs) X(weaponNames) X(weaponSkinNames) \
  X(weaponSkinDesc) X(clothesName) X(skinName) X(bulletsNames) X(strTutor) X(miniStrTutor) \
  X(mission_name) X(winner_place) X(flag_color_name) X(bonusName) X(weapon_upgrade_name) X(DailyTask) \
  X(profileItem) X(ui_infoarmor) X(ui_infoarmorperk) X(ui_persarmorlocal) X(ui_persperklocal) \
  X(ui_rarelabel) X(ui_colectionlabel) X(ui_filterColection) X(ui_localeNames) X(ui_clantype) \
  X(clan_role) X(ui_resolutionsetings) X(badword) X(bomb_prepare) X(bomb_start) X(bomb_founded) \
  X(bomb_teamkilled) X(bomb_end_exploded) X(bomb_end_disarmed)

namespace vexel {

class Localize {
 public:
  // A slot's current value; nullopt until a table or a compiled default sets it.
  using Text = std::optional<std::string>;
  using TextList = std::optional<std::vector<std::string>>;

#define VEXEL_LOCALIZE_DECLARE(name) static Text name;
  VEXEL_LOCALIZE_TEXTS(VEXEL_LOCALIZE_DECLARE)
#undef VEXEL_LOCALIZE_DECLARE
#define VEXEL_LOCALIZE_DECLARE(name) static TextList name;
  VEXEL_LOCALIZE_LISTS(VEXEL_LOCALIZE_DECLARE)
#undef VEXEL_LOCALIZE_DECLARE

  // The text for `key`: a cached or table-only text, a single-text slot, else the
  // default when given, else for "list[n]" element n of that list slot, else the
  // key itself. A slot that holds no text reads as "".
  static std::string T(std::string_view key);
  static std::string T(std::string_view key, std::string_view def);
  // The same lookup, telling a slot without text (nullopt) from an empty one.
  static Text Lookup(std::string_view key, std::optional<std::string_view> def = std::nullopt);

  // T(key) with the arguments put into its {0}, {1:0}, … placeholders.
  template <class... Args>
  static std::string Format(std::string_view key, const Args&... args) {
    return engine::Format(T(key), args...);
  }

  // The list of the text-list slot `key`; nullptr when it holds none (or no such slot).
  static const std::vector<std::string>* TT(std::string_view key);
  // Element `index` of a list slot; "" when the slot holds none or is shorter.
  static std::string At(const TextList& list, int index);

  // Table-only texts and the cached slot lookups, by key.
  static const std::unordered_map<std::string, Text>& hash() { return _hash; }

  // Back to the compiled defaults with an empty dictionary (tests).
  static void Reset();

 private:
  friend class LocalizeUtils;
  static std::unordered_map<std::string, Text> _hash;
};

// Applies locale tables: UTF-8 text, a header line, then "key;value" lines.
class LocalizeUtils {
 public:
  // The largest list index a table may set; beyond it a line is logged and skipped
  // (a downloaded table must not make a list of millions of entries).
  static constexpr int kMaxListIndex = 65535;

  static void load(std::span<const std::uint8_t> bytes);
  static void load(std::string_view text);
  // One column with its quoting removed: a field that starts with a double quote
  // loses its first and last characters, and "" inside becomes ".
  static std::string extractString(std::string_view field);
};

}  // namespace vexel
