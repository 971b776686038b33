/*
 * Maps panel class names to functions that put the state a panel needs into the shared Data, Base
 * and Duel statics, call its Show and report whether it opened. Nothing here clears that state, so
 * it carries over from one opener to the next: EnsureHero and EnsureRaid leave alone what is
 * already there, while other openers overwrite records under fixed ids. The sample sword and logs
 * feed the item and result panels. PanelTemplates works from the other end: it reads the prefab
 * directory and collects the panel classes found there, by the same kind of name as the map's
 * keys.
 */
#include "tests/support/panel_openers.h"

#include <filesystem>
#include <string>

#include "ads/ads_user_consent_panel.h"
#include "duel/duel.h"
#include "duel/duel_panel.h"
#include "duel/duel_reward_panel.h"
#include "duel/duel_start_panel.h"
#include "dungeon/adventure_panel.h"
#include "guild/guild_admin_panel.h"
#include "guild/guild_bank_panel.h"
#include "guild/guild_buff_panel.h"
#include "guild/guild_exchange_create_panel.h"
#include "guild/guild_exchange_panel.h"
#include "guild/guild_icon_panel.h"
#include "guild/guild_member_count_panel.h"
#include "guild/guild_member_panel.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_panel.h"
#include "guild/guild_raid_panel.h"
#include "guild/guild_raid_plan_panel.h"
#include "guild/guild_search_panel.h"
#include "guild/guild_settings_panel.h"
#include "guild/guild_shop_panel.h"
#include "guild/guild_start_panel.h"
#include "guild/guild_task_panel.h"
#include "guild/raid_attack_panel.h"
#include "guild/raid_hero_panel.h"
#include "guild/raid_panel.h"
#include "heroes/equip_panel.h"
#include "heroes/healing_panel.h"
#include "heroes/hero_market_panel.h"
#include "heroes/hero_optic_panel.h"
#include "heroes/hero_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/hero_upgrade_panel.h"
#include "heroes/mercenary.h"
#include "items/stable_panel.h"
#include "items/artisan_info_panel.h"
#include "items/item_done_panel.h"
#include "items/item_reset_panel.h"
#include "items/loot_panel.h"
#include "items/recipe_panel.h"
#include "items/sell_panel.h"
#include "items/set_panel.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "events/calendar_panel_v2.h"
#include "chests/chests_controller.h"
#include "events/competition_panels.h"
#include "events/event_panels.h"
#include "missions/hero_selection_panel.h"
#include "missions/mission_done_panel.h"
#include "missions/mission_selection_panel.h"
#include "chests/present_panel.h"
#include "home/promotion_panels.h"
#include "chests/task_panel.h"
#include "tavern/tavern_panel.h"
#include "tavern/tavern_raradoved_panel.h"
#include "tavern/tavern_task_element.h"
#include "home/account_panels.h"
#include "shell/approval_panel.h"
#include "home/blocked_panel.h"
#include "home/chat_panel.h"
#include "shell/confirmation_panel.h"
#include "home/eula_acceptance_panel.h"
#include "home/eula_panel.h"
#include "shell/help.h"
#include "home/loading_assets_panel.h"
#include "shell/loading_panel.h"
#include "home/login_panel.h"
#include "home/mail_panel.h"
#include "shell/message_panel.h"
#include "home/news_panel.h"
#include "home/settings_panel.h"
#include "home/story_panel.h"
#include "shell/tutorial_panel.h"
#include "home/user_icon_panel.h"
#include "home/user_panel.h"
#include "shell/yes_no_panel.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"
#include "tools/sandbox/world.h"
#include "state/data.h"
#include "platform/engine/registry.h"
#include "shell/panel_base.h"
#include "platform/engine/resources.h"
#include "platform/engine/task.h"
#include "platform/ui/widgets.h"

namespace test_support {
namespace {

// A warrior of the sample world's first class with the first skill of his duel slot and of his
// dungeon slot, as the world defines them.
std::shared_ptr<DataHero> SkilledWarrior() {
  // The two skill openers hand this hero straight to Show. He is not entered in Data::m_Hero, so
  // he gets no m_Id, and each call builds a fresh one.
  auto hero = std::make_shared<DataHero>();
  hero->m_BaseId = 1;
  hero->m_IconId = 1;
  hero->m_SkillId1 = 101;
  hero->m_SkillLevel1 = 2;
  hero->m_SkillId11 = 1111;
  hero->m_SkillLevel11 = 1;
  return hero;
}

// A dialog's grid lists its items when the dialog starts: its first cell is tapped a frame later,
// so that the card shows what the player picked.
platform::Task TapFirstCell(platform::ObjectRef grid) {
  co_await platform::NextFrame();
  // The reference is tested after the frame has passed, not before. An empty one, or a grid
  // without this content path, ends the task without a tap.
  platform::GameObject* content = grid ? grid->TryFind("Control/Area/Scrollable/Rect/Content") : nullptr;
  if (!content) co_return;
  // Cells without a Button are passed over, and the return after the first Invoke keeps it to a
  // single tap. With no cells the loop simply ends: nothing is picked, though the opener has
  // already returned true.
  for (platform::GameObject* cell : content->ChildrenWithPrefix("StorageItem:"))
    if (auto* button = cell->GetComponent<platform::Button>()) {
      button->onClick.Invoke();
      co_return;
    }
}

// The hero a dialog about hero `id` shows: the player's own if he has one, else a warrior of
// the sample world's first class.
void EnsureHero(int64_t id) {
  // A hero already under this id is kept whatever his class or level. The check has to come first,
  // because the assignment at the end would replace him.
  if (Data::m_Hero.count(id)) return;
  auto hero = std::make_shared<DataHero>();
  // The id goes into the record as well as into the map key below, so that both name the same
  // hero.
  hero->m_Id = id;
  hero->m_BaseId = 1;
  hero->m_IconId = 1;
  hero->m_Level = 1;
  hero->m_Name = "Aldric";
  Data::m_Hero[id] = hero;
}

// The guild's raid as a summoned boss of the sample world, unless the guild fights one already.
void EnsureRaid() {
  // A base id of 0 means that no raid is set. Any other value returns here, so a fight that is
  // already there keeps its boss, life and time.
  if (Data::m_Raid->m_BaseId != 0) return;
  const sandbox::SampleRaid& boss = sandbox::Raids().front();
  Data::m_Raid->m_Id = 1;
  Data::m_Raid->m_BaseId = boss.id;
  // The multiplication runs first, since 3 / 4 on its own is 0 in integer arithmetic. A boss with
  // 1000 life starts at 750 of 1000.
  Data::m_Raid->m_Life = boss.life * 3 / 4;
  Data::m_Raid->m_LifeMax = boss.life;
  // Taken from the platform's clock, as the openers' other times are, so it lies 20 hours ahead of
  // whatever that clock reads now.
  Data::m_Raid->m_Timestamp = platform::clock::Now() + std::chrono::hours(20);
}

// Starts TapFirstCell as a task of the panel and returns without waiting for it. True means that
// the panel opened, not that an item was picked: the tap comes only when later frames run, so a
// test that wants the item's card must advance frames first. It fits a panel whose grid sits at
// Panel/StorageControl.
template <class P>
bool OpenWithFirstItemPicked(P* panel) {
  // Show can return null, and the lines below would go through that pointer.
  if (!panel) return false;
  panel->StartTask(TapFirstCell(platform::ObjectRef(panel->Object()->TryFind("Panel/StorageControl"))));
  return true;
}

}  // namespace

// The sample world's first wearable, its sword with all four attributes: the fullest card there is.
std::shared_ptr<DataItem> SampleSword(int64_t id) {
  // The sword is only built here, not given to the player. SellPanel's opener stores it in
  // Data::m_Item under the same id, while ItemDonePanel's hangs it on the task's result.
  auto sword = std::make_shared<DataItem>();
  sword->m_Id = id;
  // Takes the first entry of the list, which must therefore not be empty; putting another wearable
  // first there changes this item.
  sword->m_BaseId = sandbox::Wearables().front().id;
  sword->m_Amount = 1;
  sword->m_Quality = 3000;
  // The two lists pair up by position and need the same length: attribute 11 has the value 12, 14
  // has 8, 51 has 5 and 53 has 3.
  sword->m_AttributeId = {11, 14, 51, 53};
  sword->m_AttributeValue = {12, 8, 5, 3};
  return sword;
}

// A fight of three waves, longer than its log's view.
std::string SampleBattleLog() {
  // Semicolons part the entries and commas their fields. The two p entries introduce fighters 1
  // and 2, and the entries of the waves refer to them by these numbers.
  std::string log = "p,1,0,Aldric;p,2,1,BattleLog.Wolf";
  for (int wave = 1; wave <= 3; ++wave) {
    log += ";w," + std::to_string(wave);
    // Blows 0 and 2 go from fighter 1 to 2 for 12, blows 1 and 3 from 2 to 1 for 4. With its w and
    // k entries a wave has six entries, so the whole log has 2 + 3 * 6 = 20.
    for (int blow = 0; blow < 4; ++blow) log += blow % 2 ? ";a,2,1,4" : ";a,1,2,12";
    log += ";k,1,2,9";
  }
  return log;
}

// Aldric against a raid boss in its three phases, his blows adding up to 400, 250 and 100.
std::string SampleRaidLog(int32_t raidBaseId) {
  // The boss is fighter 9, the number that the blows below use, and his name is a key made from
  // the definition's id: 5 gives BaseRaid:5.
  std::string log = "p,1,0,Aldric;p,9,1,BaseRaid:" + std::to_string(raidBaseId);
  const char* phases[] = {";pb", ";pa", ";pb"};
  // Read by phase, blows times damage gives 2 * 200 = 400, 2 * 125 = 250 and 1 * 100 = 100,
  // together 750. RaidAttackPanel's opener writes these same sums into the result, so a change
  // here needs one there.
  const int blows[] = {2, 2, 1}, damage[] = {200, 125, 100};
  for (int phase = 0; phase < 3; ++phase) {
    log += phases[phase];
    // Each of Aldric's blows is followed by one from the boss for 6, so the five rounds add ten a
    // entries to the three phase marks.
    for (int blow = 0; blow < blows[phase]; ++blow) log += ";a,1,9," + std::to_string(damage[phase]) + ";a,9,1,6";
  }
  return log;
}

// The map is built on the first call and kept until the process ends. Building it opens nothing:
// the lambdas capture nothing and touch the shared state only when they are called. A loop over it
// goes by name, not in the order written here, so AdventureDropPanel comes before AdventurePanel
// and an opener should set up its own state. A name listed twice would keep just one of its
// openers, without an error.
const std::map<std::string, std::function<bool()>>& PanelOpeners() {
  static const std::map<std::string, std::function<bool()>> openers{
      {"AboutPanel", [] { return AboutPanel::Show() != nullptr; }},
      // Its callers copy it at the top level of the scene: it brings its own canvas.
      {"AdsUserConsentPanel",
       [] { return platform::Instantiate("prefab/AdsUserConsentPanel") && AdsUserConsentPanel::Instance; }},
      {"ApprovalPanel",
       [] {
         // As the mercenary's hire asks: its price in the sample world's mercenary stones.
         ApprovalPanel* panel = ApprovalPanel::Show();
         // Returns before the setters, which would otherwise be called through a null pointer.
         if (!panel) return false;
         panel->SetHeadline(Language::Get("ApprovalPanel.Mercenary.Headline"));
         panel->SetContent(Language::Get("ApprovalPanel.Mercenary.Content", "3 h"));
         // The same base id, 41, is used for the item and for the currency below, so the item
         // shown and the price of 1 are the same stones.
         panel->AddItem(41);
         panel->AddCurrency(41, 1);
         return true;
       }},
      {"ConfirmationPanel",
       [] {
         // As the settings' logout asks it.
         ConfirmationPanel* panel = ConfirmationPanel::Show();
         if (!panel) return false;
         panel->SetHeadline(Language::Get("ConfirmationPanel.Logout.Headline"));
         panel->SetContent(Language::Get("ConfirmationPanel.Logout.Content"));
         panel->SetToggle(Language::Get("ConfirmationPanel.Logout.Toggle"));
         panel->SetButton(Language::Get("ConfirmationPanel.Logout.Button"));
         return true;
       }},
      {"EulaAcceptancePanel", [] { return EulaAcceptancePanel::Show() != nullptr; }},
      {"EulaPanel", [] { return EulaPanel::Show() != nullptr; }},
      {"HelpPanel", [] { return HelpPanel::Show("Help.Craftsman:1") != nullptr; }},
      {"LoadingAssetsPanel", [] { return LoadingAssetsPanel::Show() != nullptr; }},
      {"LoadingPanel",
       [] {
         LoadingPanel::Show(true);
         // Success is read from the panel's own visibility, not from what Show returns.
         return LoadingPanel::IsVisible();
       }},
      {"LoginPanel", [] { return LoginPanel::Show() != nullptr; }},
      {"LootPanel",
       [] {
         // Works whether or not the entry exists: GetOrAdd yields the one for 101, and writing 101
         // into its m_Id changes nothing if it was already filled in.
         Base::m_Mission.GetOrAdd(101)->m_Id = 101;  // the sample world's first mission
         return LootPanel::Show(101) != nullptr;
       }},
      {"MailPanel", [] { return MailPanel::Show() != nullptr; }},
      {"MessagePanel", [] { return MessagePanel::Show() != nullptr; }},
      {"NewsPanel", [] { return NewsPanel::Show() != nullptr; }},
      {"SetPanel",
       [] {
         Base::m_Set.GetOrAdd(4)->m_Id = 4;  // a set without definition removes its dialog
         return SetPanel::Show(4, 0) != nullptr;
       }},
      {"StoryPanel", [] { return StoryPanel::Show() != nullptr; }},
      {"TutorialPanel",
       [] {
         TutorialPanel::Instantiate();
         // The panel is judged by its static Instance after Instantiate. The cast gives the lambda
         // a plain bool to return.
         return static_cast<bool>(TutorialPanel::Instance);
       }},
      {"YesNoPanel",
       [] {
         // As the back key's question to quit asks it.
         YesNoPanel* panel = YesNoPanel::Show();
         if (!panel) return false;
         panel->SetHeadline(Language::Get("YesNoPanel.Quit.Headline"));
         panel->SetContent(Language::Get("YesNoPanel.Quit.Content"));
         panel->SetYes(Language::Get("YesNoPanel.Quit.Yes"));
         panel->SetNo(Language::Get("All.Cancel"));
         return true;
       }},
      {"ArtisanInfoPanel",
       [] {
         // Puts a fresh record in place of any craftsman 7. ItemDonePanel's opener builds the same
         // one, with the same base id, so it makes no difference to him which of the two runs
         // first.
         Data::m_Craftsman[7] = std::make_shared<DataCraftsman>();
         Data::m_Craftsman[7]->m_Id = 7;
         Data::m_Craftsman[7]->m_BaseId = 1;  // the weaponsmith
         return ArtisanInfoPanel::Show(7) != nullptr;
       }},
      {"ItemDonePanel",
       [] {
         // The weaponsmith's finished sword.
         Data::m_Craftsman[7] = std::make_shared<DataCraftsman>();
         Data::m_Craftsman[7]->m_Id = 7;
         Data::m_Craftsman[7]->m_BaseId = 1;
         // Ties the result to the craftsman made just above; the two numbers must stay the same.
         Data::m_ResultTask->m_Id = 7;
         // Id 0, because this sword hangs on the result alone and is not entered in Data::m_Item.
         Data::m_ResultTask->m_Item = SampleSword(0);
         return ItemDonePanel::Show() != nullptr;
       }},
      {"RecipePanel",
       [] {
         // Id 8 keeps this craftsman apart from number 7, whom the two openers above replace.
         Data::m_Craftsman[8] = std::make_shared<DataCraftsman>();
         Data::m_Craftsman[8]->m_Id = 8;  // a dialog without its craftsman closes at its start
         Data::m_Craftsman[8]->m_BaseId = 1;
         return RecipePanel::Show(8) != nullptr;
       }},
      {"MercPanel", [] { return MercPanel::Show() != nullptr; }},
      {"HeroMarketPanel", [] { return HeroMarketPanel::Show() != nullptr; }},
      {"HeroPanel",
       [] {
         // Show gets only the id, so the record has to be in Data::m_Hero before it is called.
         EnsureHero(1);
         return HeroPanel::Show(1) != nullptr;
       }},
      {"HeroDetailsPanel", [] { return HeroDetailsPanel::Show(1) != nullptr; }},
      {"EquipPanel", [] { return EquipPanel::Show(1) != nullptr; }},
      {"CalendarPanelV2", [] { return CalendarPanelV2::Show() != nullptr; }},
      {"EventListPanel", [] { return EventListPanel::Show() != nullptr; }},
      {"EventPanel",
       [] {
         auto event = std::make_shared<DataEvent>();
         // The sample world's harvest festival.
         event->m_Id = 5;
         event->m_Prefix = "Event.Harvest";
         event->m_Icon = "harvest";
         // An end one hour ahead keeps the event running while the panel is open.
         event->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(1);
         // Replaces event 5 as a whole. EventTradePanel's opener does the same with other fields,
         // so whichever runs later leaves neither the prefix nor the points of the other behind.
         Data::m_Event[5] = event;
         return EventPanel::Show(5) != nullptr;
       }},
      {"EventTradePanel",
       [] {
         // The sample event's shop: ore for diamonds as points.
         auto event = std::make_shared<DataEvent>();
         event->m_Id = 5;
         event->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(1);
         event->m_PointsBaseId = 2;
         Data::m_Event[5] = event;
         return EventTradePanel::Show(5, 101, false) != nullptr;
       }},
      {"CompetitionPanel", [] { return CompetitionPanel::Show() != nullptr; }},
      {"CompetitionResultsPanel", [] { return CompetitionResultsPanel::Show() != nullptr; }},
      {"CompetitionRewardsPanel", [] { return CompetitionRewardsPanel::Show() != nullptr; }},
      {"ItemResetPanel", [] { return ItemResetPanel::Show(nullptr) != nullptr; }},
      {"SellPanel",
       [] {
         // The sword has to be among the player's items before Show, since the grid lists them
         // when the dialog starts and the tap needs a cell to hit. Map key and item id are both
         // 31.
         Data::m_Item[31] = SampleSword(31);
         return OpenWithFirstItemPicked(SellPanel::Show());
       }},
      {"GuildStartPanel", [] { return GuildStartPanel::Show() != nullptr; }},
      {"GuildSearchPanel", [] { return GuildSearchPanel::Show() != nullptr; }},
      {"GuildPanel", [] { return GuildPanel::Show(3) != nullptr; }},
      {"GuildNewsPanel", [] { return GuildNewsPanel::Show(0) != nullptr; }},
      {"GuildMemberPanel", [] { return GuildMemberPanel::Show() != nullptr; }},
      {"GuildAdminPanel", [] { return GuildAdminPanel::Show(0) != nullptr; }},
      {"GuildMemberCountPanel", [] { return GuildMemberCountPanel::Show() != nullptr; }},
      {"GuildSettingsPanel", [] { return GuildSettingsPanel::Show() != nullptr; }},
      {"GuildIconPanel", [] { return GuildIconPanel::Show() != nullptr; }},
      {"GuildBankPanel", [] { return GuildBankPanel::Show() != nullptr; }},
      {"GuildBuffPanel", [] { return GuildBuffPanel::Show() != nullptr; }},
      {"GuildShopPanel", [] { return GuildShopPanel::Show() != nullptr; }},
      {"GuildTaskPanel", [] { return GuildTaskPanel::Show() != nullptr; }},
      {"GuildExchangePanel", [] { return GuildExchangePanel::Show() != nullptr; }},
      {"GuildExchangeInfoPanel",
       [] {
         // The offer is a local, so this opener leaves nothing in Data. A default-built offer
         // already has its item, which is why m_Item can be filled in without being created.
         DataGuildExchange offer;
         offer.m_Mode = 1;
         offer.m_Price = 5;
         offer.m_Item->m_BaseId = 101;  // ore, which the sample world's exchange trades
         offer.m_Item->m_Amount = 10;
         return GuildExchangeInfoPanel::Show(offer) != nullptr;
       }},
      {"GuildExchangeCreatePanel", [] { return OpenWithFirstItemPicked(GuildExchangeCreatePanel::Show(2)); }},
      {"MissionSelectionPanel", [] { return MissionSelectionPanel::Show() != nullptr; }},
      {"HeroSelectionPanel",
       [] {
         // Makes sure of the same mission as LootPanel's opener does, so either can run without
         // the other.
         Base::m_Mission.GetOrAdd(101)->m_Id = 101;
         return HeroSelectionPanel::Show(101) != nullptr;
       }},
      {"MissionDonePanel",
       [] {
         Data::m_ResultMission->m_BaseId = 101;  // the sample world's first mission
         // The log is a fixed text that does not depend on the mission's id above, so the mission
         // can be changed without touching it.
         Data::m_ResultMission->m_Log = SampleBattleLog();
         return MissionDonePanel::Show() != nullptr;
       }},
      {"HeroSkillPanel", [] { return HeroSkillPanel::Show(SkilledWarrior()) != nullptr; }},
      {"SkillSelectionPanel", [] { return SkillSelectionPanel::Show(SkilledWarrior(), 1) != nullptr; }},
      {"HeroUpgradePanel",
       [] {
         // Id 9 is used because the record is replaced as a whole: the hero with id 1, whom
         // EnsureHero takes care to keep, stays untouched.
         Data::m_Hero[9] = std::make_shared<DataHero>();
         Data::m_Hero[9]->m_Id = 9;  // a dialog without its hero closes at its start
         Data::m_Hero[9]->m_BaseId = 1;  // the sample world's first class
         Data::m_Hero[9]->m_IconId = 1;
         return HeroUpgradePanel::Show(9) != nullptr;
       }},
      {"HealingPanel",
       [] {
         auto hero = std::make_shared<DataHero>();
         // Only the maximum is set. m_Life keeps its default, and the gap between the two is what
         // makes him a hero to heal.
         hero->m_LifeMax = 100;  // a whole hero closes the dialog at once
         return HealingPanel::Show(hero) != nullptr;
       }},
      {"StablePanel", [] { return StablePanel::Show(DataCraftsman()) != nullptr; }},
      {"HeroOpticPanel",
       [] {
         auto hero = std::make_shared<DataHero>();
         hero->m_BaseId = 1;  // the sample world's first class, a melee fighter
         hero->m_IconId = 1;
         return HeroOpticPanel::Show(hero) != nullptr;
       }},
      {"PresentPanel", [] { return PresentPanel::Show(3, 1, false) != nullptr; }},
      {"ChestRegionPanel", [] { return ChestRegionPanel::Show() != nullptr; }},
      {"ChestResultPanel",
       [] {
         // Every call appends one more row, and back() is the row just added, so the base id lands
         // on it even when earlier rows are still in the list.
         Data::m_ResultChest.push_back(std::make_shared<DataResultChest>());  // without a row it closes at once
         Data::m_ResultChest.back()->m_BaseId = 101;
         return ChestResultPanel::Show() != nullptr;
       }},
      {"ChestResult10Panel", [] { return ChestResult10Panel::Show() != nullptr; }},
      {"TaskPanel",
       [] {
         // The sample player's daily tasks: sold, missions, crafted, ore, tickets.
         Data::m_TaskType = {1, 10, 20, 31, 51};
         // The three lists line up by position and need the same length. Type 1 stands at 5 of 5
         // and type 10 at 2 of 2, type 20 is past its target with 4 of 3, type 31 is under way
         // with 4 of 10 and type 51 is untouched with 0 of 2.
         Data::m_TaskValue = {5, 2, 4, 4, 0};
         Data::m_TaskTarget = {5, 2, 3, 10, 2};
         return TaskPanel::Show() != nullptr;
       }},
      {"AdventurePanel", [] { return AdventurePanel::Show() != nullptr; }},
      {"AdventureDropPanel", [] { return AdventureDropPanel::Show() != nullptr; }},
      {"DuelPanel", [] { return DuelPanel::Show() != nullptr; }},
      {"DuelStartPanel", [] { return DuelStartPanel::Show() != nullptr; }},
      {"DuelSearchPanel",
       [] {
         // Must be set before Show, and stays set after the opener returns.
         Duel::m_Search = true;  // it closes once no search runs
         return DuelSearchPanel::Show() != nullptr;
       }},
      {"DuelRewardPanel", [] { return DuelRewardPanel::Show() != nullptr; }},
      {"DuelTopPanel", [] { return DuelTopPanel::Show() != nullptr; }},
      {"ChatPanel", [] { return ChatPanel::Show() != nullptr; }},
      {"BlockedPanel", [] { return BlockedPanel::Show() != nullptr; }},
      {"ReportPanel", [] { return ReportPanel::Show("chat-global", "") != nullptr; }},
      {"UserPanel", [] { return UserPanel::Show(1, false) != nullptr; }},
      {"UserIconPanel", [] { return UserIconPanel::Show() != nullptr; }},
      {"SettingsPanel", [] { return SettingsPanel::Show() != nullptr; }},
      {"SettingsLanguagePanel", [] { return SettingsLanguagePanel::Show() != nullptr; }},
      {"SettingsNotifyPanel", [] { return SettingsNotifyPanel::Show() != nullptr; }},
      {"UsernamePanel", [] { return UsernamePanel::Show() != nullptr; }},
      {"PasswordPanel", [] { return PasswordPanel::Show() != nullptr; }},
      {"PasswordResetPanel", [] { return PasswordResetPanel::Show() != nullptr; }},
      {"EmailPanel", [] { return EmailPanel::Show() != nullptr; }},
      {"GuildRaidPanel", [] { return GuildRaidPanel::Show() != nullptr; }},
      {"RaidPanel",
       [] {
         // RaidAttackPanel's opener shares this raid: the first of the two to run sets it up, and
         // the other finds its base id and leaves it alone.
         EnsureRaid();
         return RaidPanel::Show() != nullptr;
       }},
      {"RaidHeroPanel", [] { return RaidHeroPanel::Show() != nullptr; }},
      {"RaidAttackPanel",
       [] {
         // Aldric's attack on the guild's boss: the heroes, damages and log of one fight.
         EnsureRaid();
         // Has to come before the next line, where operator[] would insert an empty pointer for a
         // missing hero 1 and the dereference would fail.
         EnsureHero(1);
         DataHero& aldric = *Data::m_Hero[1];
         // A maximum of 0 marks a hero without life values, such as one that EnsureHero has just
         // made, and he gets 70 of 100. A hero who has values keeps them.
         if (aldric.m_LifeMax == 0) {  // hurt in the fight
           aldric.m_Life = 70;
           aldric.m_LifeMax = 100;
           aldric.m_LifeTimestamp = platform::clock::Now();
         }
         DataResultRaid& result = *Data::m_ResultRaid;
         // The result is shared and may still hold an earlier fight, so it is reset before it is
         // filled; of the hero slots, only the first is set again here.
         result.Reset();
         result.m_HeroId[0] = 1;
         result.m_DamageAttack1 = 400;
         result.m_DamageAttack2 = 250;
         result.m_DamageAttack3 = 100;
         result.m_DamageSum = 750;
         // The id comes from the raid itself, not from the sample boss, so the log names the right
         // enemy even when EnsureRaid kept a fight that was already there.
         result.m_Log = SampleRaidLog(Data::m_Raid->m_BaseId);
         return RaidAttackPanel::Show() != nullptr;
       }},
      {"GuildRaidPlanPanel", [] { return GuildRaidPlanPanel::Show() != nullptr; }},
      {"TavernPanel", [] { return TavernPanel::Show() != nullptr; }},
      {"TavernRaradovedPanel", [] { return TavernRaradovedPanel::Show() != nullptr; }},
      {"TavernTaskItemPanel", [] { return TavernTaskItemPanel::Show(nullptr) != nullptr; }},
      {"PromotionPanel", [] { return PromotionPanel::Show() != nullptr; }},
      {"PromotionRewardPanel", [] { return PromotionRewardPanel::Show() != nullptr; }},
  };
  return openers;
}


// Looks only at the .json files directly in the prefab directory, not in directories below it, and
// throws if that directory is missing. The names returned are component types, not file names, and
// a class found on several prefabs appears once.
std::set<std::string> PanelTemplates(const std::filesystem::path& resources, std::vector<std::string>* broken) {
  std::set<std::string> panels;
  for (const auto& entry : std::filesystem::directory_iterator(resources / "prefab")) {
    if (entry.path().extension() != ".json") continue;
    // For DuelPanel.json this loads prefab/DuelPanel. LoadTemplate gets only that name, without
    // `resources`, so the root it loads from has to be the directory that is listed here.
    const auto tmpl = platform::LoadTemplate("prefab/" + entry.path().stem().string());
    if (!tmpl) {
      // Without a list from the caller, a template that does not load is skipped silently.
      if (broken) broken->push_back(entry.path().string());
      continue;
    }
    // Only the top object's own components count, not those of its children. Each is created just
    // to see whether its class derives from PanelBase; a null pointer casts to null and so adds no
    // name.
    for (const platform::ComponentSpec& spec : tmpl->root.components)
      if (dynamic_cast<PanelBase*>(platform::CreateComponent(spec.type).get())) panels.insert(spec.type);
  }
  return panels;
}

}  // namespace test_support
