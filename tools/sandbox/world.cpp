/*
 * Holds a small sample game world as constant tables and turns it into what a client downloads:
 * JSON definitions, language texts and pictures, packed into zip bundles. The tables are the
 * shared source for both sides: the JSON builders write them out for the client, and the accessors
 * and Find functions hand the same rows to the server's pages, so a price or level changed in a
 * table changes in both. MakeAssets ties the builders together, and AssetListJson then describes
 * the finished bundles by checksum and size. The zip entries carry a fixed time stamp, so that the
 * time of a run does not enter the bundles' bytes or their checksums. The tables are not changed
 * after start-up, and the functions keep no state between calls beyond two lists that are built on
 * first use.
 */
#include "tools/sandbox/world.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>

#include "platform/device/md5.h"
#include "platform/json/json.h"
#include "tools/pictures/pictures.h"

namespace sandbox {
namespace {

using platform::JsonNode;

// Any fixed moment: the entries' time stamps are part of the zip's bytes.
constexpr std::time_t kEntryTime = 1767225600;  // 2026-01-01

// Pairs of text key and English text, written out by Texts in this order. A number behind a colon
// is the id of a row elsewhere: "BaseItem:101" names the item with id 101 in Definitions, so a new
// item needs a row in both places. Placeholders such as {0} or [NAME] are stored as they stand;
// nothing here fills them in. The names of the mercenary's pieces and of the sets do not belong in
// this table, since AllTexts derives them from their own tables.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"Lang.Version", "en"},
    {"Welcome.Message", "Loading game data..."},
    {"Welcome.Info", "A stable Internet connection is required, to load more data.\nThe game starts as soon as all "
                     "data has been loaded!"},
    {"Welcome.Login", "Login"},
    {"Welcome.DownloadFailed", "The game data could not be loaded. Please check your Internet connection."},
    {"Welcome.StorageFailed", "The game data cannot be stored on this device. Please free some storage space and try again."},
    {"LoginPanel.Headline", "Welcome to Varnhold"},
    {"LoginPanel.Login.Info", "Sign in with the name and password of your account."},
    {"LoginPanel.Login.Name", "Name"},
    {"LoginPanel.Login.Pass", "Password"},
    {"LoginPanel.Login.Button", "Sign in"},
    {"LoginPanel.Login.ButtonReset", "Forgot password?"},
    {"LoginPanel.Start.Headline", "New here?"},
    {"LoginPanel.Start.Info", "Start a new game with a new account."},
    {"LoginPanel.Start.Button", "New game"},
    {"LoginPanel.Recovery.Headline", "Lost your account?"},
    {"LoginPanel.Recovery.Info", "Continue the last game played on this device."},
    {"LoginPanel.Recovery.Button", "Recover"},
    {"LoadingAssetsPanel.Headline", "Required Data"},
    {"LoadingAssetsPanel.Info.Text",
     "<b>Varnhold</b> requires additional data. {1} MB will be downloaded as soon as <b>{0}</b> is pressed."},
    {"EulaAcceptancePanel.Headline", "Terms of Use"},
    {"EulaAcceptancePanel.NotAgreeInfo", "You can only play Varnhold after agreeing to the terms of use."},
    {"Eula.Date", kEulaDate},
    {"Eula.ButtonAgree", "Agree"},
    {"Eula.ButtonNotAgree", "Disagree"},
    {"Eula.Text", "Terms of use of Varnhold, as of {Date}.\n\nThis is the sandbox world for development. By pressing "
                  "\"{Button}\" you accept these terms."},
    {"Menu.Home", "Home"},
    {"Menu.Craftsmen", "Craftsmen"},
    {"Menu.Storage", "Storage"},
    {"Menu.Heroes", "Heroes"},
    {"Menu.Trading", "Trading"},
    {"Menu.Chests", "Chests"},
    {"Menu.Mailbox", "Mailbox"},
    {"Menu.Events", "Events"},
    {"Menu.Tasks", "Tasks"},
    {"Menu.Tavern", "Tavern"},
    {"Menu.Competition", "Competition"},
    {"Menu.Calendar", "Calendar"},
    {"Menu.Adventure", "Adventure"},
    {"Menu.Duels", "Duels"},
    {"Menu.Guild", "Guild"},
    {"Menu.Settings", "Settings"},
    {"Main.UserIcon", "Avatar"},
    {"Main.Faq", "Wiki"},
    {"Main.Story", "Story"},
    {"Main.News", "News"},
    {"NewsPanel.Headline", "News"},
    {"MailPanel.Headline", "Mailbox"},
    {"MailElement.Button", "Take"},
    {"MailElement.Days", "{0} days left"},
    {"Mail.Subject:1001", "Your earnings from the market"},
    {"Mail.Subject:1301", "A copper chest for you"},
    {"AdsController.Error", "The video could not be played."},
    {"StoryPanel.Headline", "Story"},
    {"StoryPanel.Content", "Long ago the traders of Varnhold built their town where three roads meet."},
    {"TutorialPanel.ButtonSkip", "Skip"},
    {"TutorialPanel.ButtonContinue", "Continue"},
    {"Tutorial01.Headline", "Your craftsmen"},
    {"Tutorial01.SceneOther", "Open the craftsmen from the menu below."},
    {"Tutorial01.Content", "Tap your first craftsman to see what he can make."},
    {"Tutorial01.PanelOther", "Close this window and tap your first craftsman."},
    {"Tutorial02.Headline", "Your first craft"},
    {"Tutorial02.Content", "Pick a recipe and tap the button to start crafting."},
    {"Tutorial02.PanelOther", "Tap your first craftsman to open his recipes."},
    {"Tutorial02.SceneOther", "Open the craftsmen from the menu below."},
    {"Tutorial03.Headline", "Collect your goods"},
    {"Tutorial03.Content", "When the task is done, tap the craftsman to collect what he made."},
    {"Tutorial03.PanelOther", "Close this window and tap your craftsman."},
    {"Tutorial03.SceneOther", "Open the craftsmen from the menu below."},
    {"Tutorial04.Headline", "Your heroes"},
    {"Tutorial04.Content", "Tap your first hero to see him."},
    {"Tutorial04.PanelOther", "Close this window and tap your first hero."},
    {"Tutorial04.SceneOther", "Open the heroes from the menu below."},
    {"Tutorial05.Headline", "Equipment"},
    {"Tutorial05.Content", "Tap the equipment button to dress your hero."},
    {"Tutorial05.PanelOther", "Tap your first hero."},
    {"Tutorial05.SceneOther", "Open the heroes from the menu below."},
    {"Tutorial06.Headline", "Put on a weapon"},
    {"Tutorial06.Content", "Pick the sword and tap the button to put it on."},
    {"Tutorial06.PanelOther", "Tap an empty slot to choose what your hero wears."},
    {"Tutorial06.SceneOther", "Open the heroes from the menu below."},
    {"Tutorial07.Headline", "Missions"},
    {"Tutorial07.Content", "Pick a mission on the map."},
    {"Tutorial07.PanelOther", "Tap the missions button to send your heroes out."},
    {"Tutorial07.SceneOther", "Open the heroes from the menu below."},
    {"Tutorial08.Headline", "Your team"},
    {"Tutorial08.Content", "Choose the heroes who go and start the mission."},
    {"Tutorial08.PanelOther", "Pick a mission on the map first."},
    {"Tutorial08.SceneOther", "Open the heroes from the menu below."},
    {"Tutorial09.Headline", "Mission rewards"},
    {"Tutorial09.Content", "When the mission is over, tap it to collect the rewards."},
    {"Tutorial09.PanelOther", "Close this window to see your missions."},
    {"Tutorial09.SceneOther", "Open the heroes from the menu below."},
    {"Tutorial10.Headline", "Trading"},
    {"Tutorial10.Content", "Tap a free sale slot to sell something."},
    {"Tutorial10.PanelOther", "Close this window and tap a free sale slot."},
    {"Tutorial10.SceneOther", "Open the trading scene from the menu below."},
    {"Tutorial11.Headline", "Your first sale"},
    {"Tutorial11.Content", "Pick an item, set the price and tap the button to sell it."},
    {"Tutorial11.PanelOther", "Tap a free sale slot."},
    {"Tutorial11.SceneOther", "Open the trading scene from the menu below."},
    {"Tutorial12.Headline", "Storage"},
    {"Tutorial12.Content", "Tap the plus to make room for more items."},
    {"Tutorial12.PanelOther", "Close this window to see your storage."},
    {"Tutorial12.SceneOther", "Open the storage from the menu below."},
    {"Tutorial13.Headline", "Chests"},
    {"Tutorial13.Content", "Open a chest with one of your keys."},
    {"Tutorial13.PanelOther", "Close this window to see the chests."},
    {"Tutorial13.SceneOther", "Open the chests from the menu below."},
    {"Tutorial14.Headline", "Settings"},
    {"Tutorial14.Content", "Tap the settings button."},
    {"Tutorial14.PanelOther", "Close this window and tap the settings button."},
    {"Tutorial14.SceneOther", "Go back to the main menu."},
    {"Tutorial15.Headline", "Your name"},
    {"Tutorial15.Content", "Tap the name button to choose your name and secure your account."},
    {"Tutorial15.PanelOther", "Tap the settings button."},
    {"Tutorial15.SceneOther", "Go back to the main menu."},
    {"Tutorial16.Headline", "Chat"},
    {"Tutorial16.Content", "Tap the chat to talk with other players."},
    {"Tutorial16.PanelOther", "Close this window and tap the chat."},
    {"Tutorial16.SceneOther", "Tap the chat to talk with other players."},
    {"All.Continue", "Continue"},
    {"All.Cancel", "Cancel"},
    {"MessagePanel.Headline", "Message"},
    {"MessagePanel.Content", ""},
    {"MessagePanel.Continue", "Continue"},
    {"Error.Headline", "Error Message"},
    {"Error.NetworkUnavailable", "No Internet connection. Please check your network and try again."},
    {"Invalid", "The server could not handle the request."},
    {"Error.Refused", "The server is busy right now. Please try again in a moment."},
    {"Response.Server.Async", "The game has changed in the meantime and is loaded again."},
    {"Response.Login.Session", "Your session has ended. Please sign in again."},
    {"Response.Login.Password", "Name or password is wrong."},
    {"Response.Login.Recovery", "No account of this device was found."},
    {"Response.Session.Invalid", "Your session has ended. Please sign in again."},
    {"Response.User.Unknown", "This player does not exist."},
    {"YesNoPanel.Quit.Headline", "Quit"},
    {"YesNoPanel.Quit.Content", "Do you want to quit the game?"},
    {"YesNoPanel.Quit.Yes", "Quit"},
    {"ChatServer.ChatReady", "Chat is ready."},
    {"ChatServer.ConnectionEstablished", "Connected to the chat."},
    {"ChatServer.ServerUnavailable", "The chat is not available."},
    {"Heroes.Mercenary", "Mercenary"},
    {"BaseItem:1", "Gold"},
    {"BaseItem:2", "Diamonds"},
    {"BaseItem:101", "Iron Ore"},
    {"BaseItem:102", "Oak Wood"},
    {"BaseItem:211", "Iron Bar"},
    {"BaseItem:251", "Oak Haft"},
    {"BaseItem:1111", "Iron Sword"},
    {"BaseItem:2711", "Oak Shield"},
    {"BaseHero:1", "Warrior"},
    {"BaseHero:2", "Ranger"},
    {"Region:1", "Greenvale"},
    {"BaseMission:101", "Wolves at the Mill"},
    {"BaseMission:102", "The Old Mine"},
    // Login calendar
    {"CalendarPanel.Headline", "Login calendar"},
    {"CalendarPanelV2.Info", "Come back every day for a reward."},
    {"CalendarPanelV2.InfoSpecial", "Watch a video for the prime reward of the day."},
    {"CalendarPanelV2.Prime7", "Prime rewards I"},
    {"CalendarPanelV2.Prime14", "Prime rewards II"},
    {"LoginPanelV2.Day", "Day {0}"},
    {"LoginPanelV2.RemainingTime", "Next day in {0:00}:{1:00}:{2:00}"},
    {"LoginPanelV2.RemainingTimeDays", "Next day in {0} d {1:00}:{2:00}:{3:00}"},
    {"Response.Calendar.Special", "This prime reward is not available."},
    // Events
    {"EventListPanel.Headline", "Events"},
    {"EventListElement.Timerange", "{0} - {1}"},
    {"EventListElement.Banner.ComingSoon", "Coming soon"},
    {"EventListElement.Banner.Days", "{0} days left"},
    {"EventPanel.Headline", "Event"},
    {"EventPanel.Button.Info", "Info"},
    {"EventPanel.Button.Buy", "Hand in"},
    {"EventPanel.Button.Sell", "Shop"},
    {"EventPanel.Button.Global", "Goal"},
    {"EventPanel.Limit.Daily", "{0}/{1} today"},
    {"EventPanel.Limit.Total", "{0}/{1}"},
    {"EventPanel.Limit.Open", "no limit"},
    {"EventPanel.Global.Headline", "The realm's goal"},
    {"EventTradePanel.Headline.Buy", "Hand in"},
    {"EventTradePanel.Headline.Sell", "Buy"},
    {"EventTradePanel.Trade.Button.Buy", "Hand in"},
    {"EventTradePanel.Trade.Button.Sell", "Buy"},
    {"Event.Harvest.Name", "Harvest festival"},
    {"Event.Harvest.Desc", "Bring in ore for the festival and spend your tokens in its shop."},
    {"Event.Harvest.Task:1", "Finish a mission"},
    {"Response.Event.Trade", "This trade is not possible."},
    // Competitions
    {"CompetitionPanel.Headline", "Competition"},
    {"CompetitionPanel.Task.ButtonResults", "Last results"},
    {"CompetitionPanel.Task.ButtonRewards", "Rewards"},
    {"CompetitionPanel.Result.Headline", "Ranking of {0} players"},
    {"CompetitionPanel.Task.TimeRemaining", "{0}:{1:00}:{2:00} left"},
    {"CompetitionPanel.MessageBox.NoCompetition", "No competition is running right now."},
    {"CompetitionResultsPanel.Headline", "Last results"},
    {"CompetitionResultsPanel.Result.Headline", "Final ranking of {0} players"},
    {"CompetitionResultsPanel.MessageBox.NoResults", "There are no results yet."},
    {"CompetitionRewardsPanel.Headline", "Rewards"},
    {"CompetitionRewardsPanel.Rank1", "First place"},
    {"CompetitionRewardsPanel.Rank2", "Places 2 and 3"},
    {"CompetitionRewardsPanel.Rank3", "Places 4 and 5"},
    {"CompetitionRewardsPanel.Rank4", "Top tenth"},
    {"CompetitionRewardsPanel.Rank5", "Top quarter"},
    {"CompetitionRewardsPanel.Rank6", "Everyone else"},
    {"BaseItem:11", "Craftsman Ticket"},
    {"BaseItem:51", "Precision Shard"},
    {"BaseItem:52", "Masterpiece Shard"},
    {"BaseItem:53", "Speed Shard"},
    {"BaseItem:54", "Reputation Shard"},
    {"Craftsman:1", "Weaponsmith"},
    {"Craftsman:2", "Armoursmith"},
    {"Craftsman:3", "Tailor"},
    {"Craftsman:4", "Jeweller"},
    {"Craftsman:5", "Alchemist"},
    {"Craftsman:6", "Stable Master"},
    {"Craftsmen.Headline", "Craftsmen"},
    {"Craftsmen.InfoLevel", "Level {0}"},
    {"Craftsmen.InfoRequired", "From level {0}"},
    {"Craftsmen.ButtonActivate", "Activate"},
    {"Craftsmen.ButtonCreate", "Create"},
    {"Craftsmen.ButtonHire", "Hire"},
    {"Craftsmen.Accelerate", "Speed up"},
    {"Craftsmen.Duration.Ready", "Collect"},
    {"Craftsmen.Tool", "Skills"},
    {"ApprovalPanel.Craftsmen.Content", "Do you want to activate the {0}?"},
    {"ApprovalPanel.AccelerateCraftsmen.Headline", "Speed up"},
    {"ApprovalPanel.AccelerateCraftsmen.Content", "Finish the task at once with craftsman tickets?"},
    {"ApprovalPanel.ToolsMax.Headline", "Raise the skill cap"},
    {"ApprovalPanel.ToolsMax.Content", "Raise the cap of all skills by one?"},
    {"RecipePanel.Headline", "Recipes"},
    {"RecipePanel.Crafting.Headline", "Crafting"},
    {"RecipePanel.Crafting.Amount", "Amount"},
    {"RecipePanel.Crafting.Duration", "Duration"},
    {"RecipePanel.Crafting.Create", "Create"},
    {"RecipePanel.Crafting.RandomAttribute", "1 random attribute"},
    {"RecipePanel.Crafting.RandomAttributes", "{0} random attributes"},
    {"RecipePanel.Crafting.Damage", "Damage {0} - {1}"},
    {"RecipePanel.Crafting.Armor", "Armour {0} - {1}"},
    {"RecipePanel.Crafting.Life", "Life {0} - {1}"},
    {"HelpPanel.Headline", "Help"},
    {"Help.Default.Message", "New here? Tap the question mark."},
    {"Help.Craftsman:1", "The weaponsmith forges weapons. Pick a recipe, check its materials and start the task."},
    {"Help.Craftsman:2", "The armoursmith makes armour, shields and helmets from ore and leather."},
    {"Help.Craftsman:3", "The tailor sews cloth and leather gear. Higher levels unlock more recipes."},
    {"Help.Craftsman:4", "The jeweller sets rings and necklaces that raise your heroes' stats."},
    {"Help.Craftsman:5", "The alchemist brews potions. Potions stack, so you can brew several at once."},
    {"Region:2", "Stonereach"},
    {"Region:3", "Ashmoor"},
    {"Region:4", "Frostfell"},
    {"Region:5", "Duskwood"},
    {"Region:6", "Emberpeak"},
    {"All.Level", "Level {0}"},
    {"ItemDonePanel.Headline", "Item done"},
    {"ItemDonePanel.Continue", "Continue"},
    {"ItemDonePanel.Mailbox", "Your storage is full: the item was sent to your mailbox."},
    {"CraftsmanInfoPanel.Headline", "Skills"},
    {"CraftsmanInfoPanel.IncreaseMax", "Raise cap"},
    {"CraftsmanInfoPanel.Increase", "Raise"},
    {"CraftsmanInfoPanel.Skill1.Name", "Precision"},
    {"CraftsmanInfoPanel.Skill1.Info", "Better attributes on crafted items."},
    {"CraftsmanInfoPanel.Skill2.Name", "Masterpiece"},
    {"CraftsmanInfoPanel.Skill2.Info", "The chance of a masterpiece."},
    {"CraftsmanInfoPanel.Skill3.Name", "Speed"},
    {"CraftsmanInfoPanel.Skill3.Info", "Crafting takes less time."},
    {"CraftsmanInfoPanel.Skill4.Name", "Reputation"},
    {"CraftsmanInfoPanel.Skill4.Info", "Items sell faster."},
    {"ApprovalSkillPanel.Headline:1", "Precision"},
    {"ApprovalSkillPanel.Headline:2", "Masterpiece"},
    {"ApprovalSkillPanel.Headline:3", "Speed"},
    {"ApprovalSkillPanel.Headline:4", "Reputation"},
    {"ApprovalSkillPanel.Content:1", "Raise precision by one point?"},
    {"ApprovalSkillPanel.Content:2", "Raise masterpiece by one point?"},
    {"ApprovalSkillPanel.Content:3", "Raise speed by one point?"},
    {"ApprovalSkillPanel.Content:4", "Raise reputation by one point?"},
    {"Response.Craftsman.Busy", "The craftsman is busy."},
    {"Response.Craftsman.Materials", "Some materials are missing."},
    {"Response.Craftsman.Price", "You cannot pay for this."},
    {"Response.Craftsman.NotReady", "The task is not finished yet."},
    {"Storage.Headline", "Storage"},
    {"Storage.StorageInfo.SlotsOwned", "Slots"},
    {"Storage.StorageInfo.Value", "Value"},
    {"Storage.MessageBox.PotionUsed", "The potion works now."},
    {"ItemResetPanel.Headline", "Reset item"},
    {"ItemResetPanel.InfoControl.Text", "A reset ticket rolls the item anew."},
    {"Trading.Headline", "Market"},
    {"Trading.SellInfo.SlotsTotal", "Slots"},
    {"Trading.SellInfo.SlotsUsed", "In use"},
    {"Trading.SellInfo.Value", "Value"},
    {"Trading.SellInfo.Button", "Sell"},
    {"Trading.MessageBox.Sell", "Your item is on offer."},
    {"Trading.MessageBox.Cancel", "The sale was cancelled."},
    {"SellPanel.Headline", "Sell"},
    {"SellPanel.ButtonSellControl", "Sell"},
    {"SellPanel.ButtonGiftControl", "Gift"},
    {"SellPanel.Sell.Amount", "Amount"},
    {"SellPanel.Sell.Price", "Price"},
    {"SellPanel.Sell.Duration", "Duration"},
    {"SellPanel.Sell.Sum", "Proceeds"},
    {"SellPanel.Sell.Tax", "Guild tax ({0}%)"},
    {"SellPanel.Sell.Button", "Sell"},
    {"SellPanel.Gift.Amount", "Amount"},
    {"SellPanel.Gift.Duration", "Duration"},
    {"SellPanel.Gift.Gift", "For the guild"},
    {"SellPanel.Gift.Sum", "Gifts go to your guild."},
    {"SellPanel.Gift.Button", "Give"},
    {"SellPanel.Duration.Minute", "1 minute"},
    {"SellPanel.Duration.Minutes", "{0} minutes"},
    {"SellPanel.Duration.Hour", "1 hour"},
    {"SellPanel.Duration.Hours", "{0} hours"},
    {"All.Gold", "{0} gold"},
    // The guild screens.
    {"Guild.News.Headline", "Guild news"},
    {"Guild.Log.Headline", "Guild log"},
    {"Menu.GuildRaids", "Raids"},
    {"Menu.GuildBank", "Bank"},
    {"Menu.GuildShop", "Shop"},
    {"Menu.GuildExchange", "Exchange"},
    {"Menu.GuildSettings", "Settings"},
    {"Menu.GuildMembers", "Members"},
    {"Menu.GuildBuffs", "Buffs"},
    {"Menu.GuildTasks", "Tasks"},
    {"Menu.GuildSearch", "Guilds"},
    // Guild buffs, shop and tasks.
    {"GuildBuffPanel.Headline", "Guild buffs"},
    {"GuildBuffPanel.List.Headline", "Buffs"},
    {"GuildBuffPanel.Buff.Headline", "Details"},
    {"GuildBuffPanel.Info.Bank", "Guild gold"},
    {"GuildBuffPanel.Info.Concurrent", "At once"},
    {"GuildBuffPanel.Buff.Power", "Level"},
    {"GuildBuffPanel.Buff.Base", "Base"},
    {"GuildBuffPanel.Buff.Bonus", "Bonus"},
    {"GuildBuffPanel.Buff.Duration", "Duration"},
    {"GuildBuffPanel.Buff.24hours", "24 hours"},
    {"GuildBuffPanel.Buff.Costs", "Costs"},
    {"GuildBuffPanel.Buff.Time", "Time left"},
    {"GuildBuffPanel.Buff.Extend", "Renewal"},
    {"GuildBuffPanel.Buff.ExtendOn", "on"},
    {"GuildBuffPanel.Buff.ExtendOff", "off"},
    {"GuildBuffPanel.Buff.ButtonStart", "Start"},
    {"GuildBuffPanel.Buff.ButtonExtendOn", "Renew automatically"},
    {"GuildBuffPanel.Buff.ButtonExtendOff", "Stop renewal"},
    {"GuildBuffPanel.Buff.ButtonImprove", "Improve"},
    {"GuildBuffElement.On", "auto"},
    {"ApprovalBuffPanel.Headline", "Improve buff"},
    {"ApprovalBuffPanel.Content", "Raise {0} by {1}?"},
    {"BaseBuff:101", "Hero damage"},
    {"BaseBuff:102", "Hero armour"},
    {"BaseBuff:103", "Healing"},
    {"BaseBuff:104", "Hero experience"},
    {"BaseBuff:105", "Boss chance"},
    {"BaseBuff:106", "Mercenary time"},
    {"BaseBuff:107", "Craftsman experience"},
    {"BaseBuffInfo:101", "Heroes deal {0}% more damage"},
    {"BaseBuffInfo:102", "Heroes get {0}% more armour"},
    {"BaseBuffInfo:103", "Heroes heal {0}% faster"},
    {"BaseBuffInfo:104", "Heroes gain {0}% more experience"},
    {"BaseBuffInfo:105", "{0}% better chance against bosses"},
    {"BaseBuffInfo:106", "The mercenary stays {0} minutes longer"},
    {"BaseBuffInfo:107", "Craftsmen gain {0}% more experience"},
    {"GuildExchangePanel.Headline", "Guild exchange"},
    {"GuildExchangePanel.GuildOnly", "No level"},
    {"GuildExchangePanel.ButtonMode1", "Offers ({0})"},
    {"GuildExchangePanel.ButtonMode2", "Requests ({0})"},
    {"GuildExchangePanel.ButtonCreateMode1", "New offer"},
    {"GuildExchangePanel.ButtonCreateMode2", "New request"},
    {"GuildExchangePanel.Actions", "Exchange actions left: {0}"},
    {"GuildExchangeCreatePanel.Headline.Offer", "Offer an item"},
    {"GuildExchangeCreatePanel.Headline.Request", "Request an item"},
    {"GuildExchangeCreatePanel.Sell.Headline.Offer", "Your offer"},
    {"GuildExchangeCreatePanel.Sell.Headline.Request", "Your request"},
    {"GuildExchangeCreatePanel.Sell.Amount", "Amount"},
    {"GuildExchangeCreatePanel.Sell.Price", "Price"},
    {"GuildExchangeCreatePanel.Sell.Mod", "Price level"},
    {"GuildExchangeCreatePanel.Sell.Button", "Create"},
    {"BaseItem:42", "Exchange Ticket"},
    {"Response.Guild.Exchange", "This exchange entry cannot be made or taken."},
    {"Response.Guild.Coins", "You do not have enough guild coins."},
    {"GuildShopPanel.Headline", "Guild shop"},
    {"GuildShopPanel.Offer.Headline", "Offers"},
    {"GuildShopPanel.Info.Text", "Watch a video for new offers every four hours."},
    {"GuildShopPanel.Info.Button", "New offers"},
    {"GuildShopPanel.Info.Timer", "{0:00}:{1:00}:{2:00}"},
    {"GuildShopPanel.Offer.Available", "Guild level {0}"},
    {"GuildShopPanel.Offer.Sold", "Sold"},
    {"GuildTaskPanel.Headline", "Guild tasks"},
    {"GuildTaskPanel.Progress.Headline", "Rewards"},
    {"GuildTaskPanel.NoTasks", "Your guild has no tasks this week."},
    {"GuildTaskPanel.Info", "{0}h {1:00}m {2:00}s left"},
    {"GuildTask:1", "Sell {0} items"},
    {"GuildTask:2", "Finish {0} missions"},
    {"GuildTask:3", "Craft {0} items"},
    {"GuildTask:4", "Win {0} competitions"},
    {"GuildTask:5", "Win {0} duels"},
    {"CompetitionTaskType:Melee1H", "One-handed weapon"},
    {"CompetitionTaskType:Melee2H", "Two-handed weapon"},
    {"CompetitionTaskType:Magic", "Magic weapon"},
    {"CompetitionTaskType:Ranged", "Ranged weapon"},
    {"CompetitionTaskType:LightBody", "Light armour"},
    {"CompetitionTaskType:LightHead", "Light helmet"},
    {"CompetitionTaskType:LightLegs", "Light trousers"},
    {"CompetitionTaskType:LightFeet", "Light boots"},
    {"CompetitionTaskType:LightShoulders", "Light shoulders"},
    {"CompetitionTaskType:LightHands", "Light gloves"},
    {"CompetitionTaskType:HeavyBody", "Heavy armour"},
    {"CompetitionTaskType:HeavyHead", "Heavy helmet"},
    {"CompetitionTaskType:HeavyLegs", "Heavy trousers"},
    {"CompetitionTaskType:HeavyFeet", "Heavy boots"},
    {"CompetitionTaskType:HeavyShoulders", "Heavy shoulders"},
    {"CompetitionTaskType:HeavyHands", "Heavy gloves"},
    {"CompetitionTaskType:Shield", "Shield"},
    {"CompetitionTaskType:NecklaceDamage", "Necklace of damage"},
    {"CompetitionTaskType:NecklaceArmor", "Necklace of armour"},
    {"CompetitionTaskType:NecklaceLife", "Necklace of life"},
    {"CompetitionTaskType:RingDamage", "Ring of damage"},
    {"CompetitionTaskType:RingArmor", "Ring of armour"},
    {"CompetitionTaskType:RingLife", "Ring of life"},
    {"CompetitionTaskQuality:0", "Common"},
    {"CompetitionTaskQuality:1", "Simple"},
    {"CompetitionTaskQuality:2", "Fine"},
    {"CompetitionTaskQuality:3", "Rare"},
    {"CompetitionTaskQuality:4", "Epic"},
    {"CompetitionTaskQuality:5", "Legendary"},
    {"GuildLog:1", "{0} joined the guild."},
    {"GuildLog:2", "{0} was accepted by {1}."},
    {"GuildListElement.InfoExt", "Level {0} - {1}/{2} members"},
    {"GuildListElement.Info", "Level {0} - {1} members"},
    {"GuildStartPanel.Search.Headline", "Find a guild"},
    {"GuildStartPanel.Request.Headline", "Applications and invitations"},
    {"GuildStartPanel.Creation.Headline", "Found a guild"},
    {"GuildStartPanel.Search.Name", "Name"},
    {"GuildStartPanel.Search.Button", "Search"},
    {"GuildStartPanel.Creation.Name", "Name"},
    {"GuildStartPanel.Creation.Costs", "Costs: 1.000 gold"},
    {"GuildStartPanel.Creation.Info", "Your guild starts at level 1 with room for 20 members."},
    {"GuildStartPanel.Creation.Button", "Found"},
    {"GuildStartPanel.Request.Join", "Join"},
    {"GuildStartPanel.Request.Request", "Apply"},
    {"GuildStartPanel.Request.Closed", "Closed"},
    {"GuildStartPanel.Request.Cancel", "Withdraw"},
    {"GuildStartPanel.Request.Accept", "Accept"},
    {"GuildStartPanel.Request.Decline", "Decline"},
    {"GuildSearchPanel.Headline", "Guilds"},
    {"GuildSearchPanel.Search.Name", "Name"},
    {"GuildSearchPanel.Search.Button", "Search"},
    {"GuildPanel.Headline", "Guild"},
    {"GuildPanel.Member.Headline", "Members"},
    {"GuildPanel.Info.Tax", "Tax: {0}%"},
    {"GuildPanel.Join", "Join"},
    {"GuildPanel.Request", "Apply"},
    {"GuildPanel.Closed", "Closed"},
    {"GuildPanel.MessageBox.Join", "You have joined the guild."},
    {"GuildPanel.MessageBox.Request", "Your application has been sent."},
    {"GuildMode:0", "Open"},
    {"GuildMode:1", "By application"},
    {"GuildMode:2", "Closed"},
    {"GuildRank:9", "Leader"},
    {"GuildRank:8", "Officer"},
    {"GuildRank:5", "Veteran"},
    {"GuildRank:1", "Member"},
    {"All.Report", "Report"},
    {"GuildNewsPanel.Headline", "Guild news"},
    {"GuildNewsPanel.News.Placeholder", "Write the news here..."},
    {"GuildNewsPanel.Delete", "Delete"},
    {"GuildNewsPanel.Save", "Save"},
    {"Response.Guild.NoGuild", "You are not in a guild."},
    {"Response.Guild.Member", "You are already in a guild."},
    {"Response.Guild.Mode", "This guild does not take members that way."},
    {"Response.Guild.Full", "This guild is full."},
    {"Response.Guild.Request", "This application or invitation is no longer there."},
    {"Response.Guild.Name", "Choose another name for your guild."},
    {"Response.Guild.Rank", "Your rank does not allow this."},
    {"Response.Guild.News", "This news entry cannot be changed."},
    {"Response.Guild.Unknown", "There is no such guild."},
    // The guild's administration: members and ranks, places, settings, emblem and bank.
    {"GuildLog:4", "{0} left the guild."},
    {"GuildLog:5", "{0} was removed by {1}."},
    {"GuildLog:6", "{0} was given a new rank by {1}."},
    {"GuildMemberPanel.Headline", "Members"},
    {"GuildMemberPanel.Request.Headline", "Applications and invitations"},
    {"GuildMemberPanel.LeaveGuild", "Leave guild"},
    {"GuildMemberPanel.EditMemberCount", "Member places"},
    {"GuildMemberPanel.Member.Count", "{0} of {1} members"},
    {"GuildMemberPanel.Request.Decline", "Decline"},
    {"GuildMemberPanel.Request.Accept", "Accept"},
    {"YesNoPanel.LeaveGuild.Headline", "Leave guild"},
    {"YesNoPanel.LeaveGuild.Content", "Do you really want to leave your guild?"},
    {"YesNoPanel.LeaveGuild.Yes", "Leave"},
    {"YesNoPanel.LeaveGuild.No", "Stay"},
    {"GuildAdminPanel.Headline", "Administration"},
    {"GuildAdminPanel.Rank.Headline", "Rank"},
    {"GuildAdminPanel.Kick.Headline", "Remove from the guild"},
    {"GuildAdminPanel.Delete.Headline", "Dissolve the guild"},
    {"GuildAdminPanel.Rank.Button", "Give rank"},
    {"GuildAdminPanel.Kick.Info", "The member leaves the guild at once."},
    {"GuildAdminPanel.Kick.Toggle", "Yes, remove this member"},
    {"GuildAdminPanel.Kick.Button", "Remove"},
    {"GuildAdminPanel.Delete.Info", "The guild, its gold and its emblem are gone for good."},
    {"GuildAdminPanel.Delete.Toggle", "Yes, dissolve the guild"},
    {"GuildAdminPanel.Delete.Button", "Dissolve"},
    {"UserPanel.MessageBox.Leader", "You have handed on the lead of the guild."},
    {"UserPanel.MessageBox.Kick", "The member has been removed."},
    {"UserPanel.MessageBox.Rank", "The new rank has been given."},
    {"GuildMemberCountPanel.Headline", "Member places"},
    {"GuildMemberCountPanel.Count.Headline", "Places"},
    {"GuildMemberCountPanel.Info.Text", "A higher guild level opens more places; each costs guild gold."},
    {"GuildMemberCountPanel.Count.MembersNow", "Members"},
    {"GuildMemberCountPanel.Count.MembersMax", "Places"},
    {"GuildMemberCountPanel.Count.ButtonDecrease", "One fewer"},
    {"GuildMemberCountPanel.Count.ButtonIncrease", "One more"},
    {"GuildApprovalPanel.IncreaseMembers.Headline", "One more place"},
    {"GuildApprovalPanel.IncreaseMembers.Content", "Buy one more member place with the guild's gold?"},
    {"YesNoPanel.DecreaseMembers.Headline", "One fewer place"},
    {"YesNoPanel.DecreaseMembers.Content", "Give up one free member place?"},
    {"YesNoPanel.DecreaseMembers.No", "Keep"},
    {"YesNoPanel.DecreaseMembers.Yes", "Give up"},
    {"GuildSettingsPanel.Headline", "Guild settings"},
    {"GuildSettingsPanel.Info.Headline", "Description"},
    {"GuildSettingsPanel.Tax.Headline", "Sales tax"},
    {"GuildSettingsPanel.Access.Headline", "Access"},
    {"GuildSettingsPanel.Icon.Edit", "Edit emblem"},
    {"GuildSettingsPanel.Info.Save", "Save"},
    {"GuildSettingsPanel.Tax.Info", "Members pay this share of their sales to the guild."},
    {"GuildSettingsPanel.Tax.Amount", "Tax"},
    {"GuildSettingsPanel.Tax.Save", "Save"},
    {"GuildSettingsPanel.Access.Info", "How players join"},
    {"GuildSettingsPanel.Access.Mode0", "Open to all"},
    {"GuildSettingsPanel.Access.Mode1", "By application"},
    {"GuildSettingsPanel.Access.Mode2", "Closed"},
    {"GuildSettingsPanel.Access.Save", "Save"},
    {"GuildSettingsPanel.Message.Tax", "The tax has been saved."},
    {"GuildSettingsPanel.Message.Mode", "The access has been saved."},
    {"GuildIconPanel.Headline", "Guild emblem"},
    {"GuildIconPanel.Config.Headline", "Design"},
    {"GuildIconPanel.Config.Random", "Random"},
    {"GuildIconPanel.Config.Shield", "Shield"},
    {"GuildIconPanel.Config.ColorInside", "Inside colour"},
    {"GuildIconPanel.Config.ColorBorder", "Border colour"},
    {"GuildIconPanel.Config.Symbol", "Symbol"},
    {"GuildIconPanel.Config.ColorSymbol", "Symbol colour"},
    {"GuildIconPanel.Config.Save", "Save"},
    {"GuildIconPanel.Gold.Info", "Guild gold"},
    {"GuildIconPanel.Cosmetic.Banner", "Not yet owned by the guild"},
    {"GuildIconPanel.Buy.Approval", "Buy these parts for the guild?"},
    {"GuildBankPanel.Headline", "Guild bank"},
    {"GuildBankPanel.Member.Headline", "Donations"},
    {"GuildBankPanel.Donation.Headline", "Donate"},
    {"GuildBankPanel.Bank.Label", "Guild gold"},
    {"GuildBankPanel.Donation.Amount", "Gold"},
    {"GuildBankPanel.Donation.Reward", "Guild coins"},
    {"GuildBankPanel.Donation.Button", "Donate"},
    {"YesNoPanel.Donate.Headline", "Donate"},
    {"YesNoPanel.Donate.Content", "Donate {0} gold to the guild?"},
    {"YesNoPanel.Donate.No", "Cancel"},
    {"YesNoPanel.Donate.Yes", "Donate"},
    {"Response.Guild.Leader", "The leader hands on the lead before leaving."},
    {"Response.Guild.Level", "The guild's level is too low."},
    {"Response.Guild.Gold", "There is not enough gold."},
    {"Response.Guild.Info", "The description is too long."},
    {"Response.Guild.Settings", "These settings are not possible."},
    {"Response.Guild.Icon", "This emblem cannot be saved."},
    // The mission map, the team picker, the running missions and the result.
    {"MissionSelectionPanel.Headline", "Missions"},
    {"MissionSelectionElement.Mission", "On the way"},
    {"Region.Short:1", "GV"},
    {"Region.Short:2", "SR"},
    {"Region.Short:3", "AM"},
    {"Region.Short:4", "FF"},
    {"Region.Short:5", "DW"},
    {"Region.Short:6", "EP"},
    {"MissionType:1", "Normal"},
    {"MissionType:2", "Boss"},
    {"MissionType:3", "Dungeon"},
    {"MissionType:4", "Event"},
    {"ClimaxType:0", "None"},
    {"HeroSelectionPanel.Headline", "Mission"},
    {"HeroSelectionPanel.HeroSelectionControl.Headline", "Choose your heroes"},
    {"HeroSelectionPanel.Type", "Type"},
    {"HeroSelectionPanel.Climax", "Climax"},
    {"HeroSelectionPanel.Waves", "Waves"},
    {"HeroSelectionPanel.Duration", "Duration"},
    {"HeroSelectionPanel.Reward", "Reward"},
    {"HeroSelectionPanel.RewardAdd", "and loot"},
    {"HeroSelectionPanel.Start", "Start"},
    {"HeroSelectionPanel.SelectedHeroes", "{0} of {1} heroes chosen"},
    {"HeroSelectionPanel.LevelReq", "Needs level {0}"},
    {"MissionElement.Accelerate", "Speed up"},
    {"MissionElement.TakeLoot", "Take loot"},
    {"ApprovalPanel.Accelerate.Headline", "Speed up"},
    {"ApprovalPanel.Accelerate.Content", "Finish the mission at once with mission tickets?"},
    {"ApprovalPanel.Dungeon.Headline", "Dungeon"},
    {"ApprovalPanel.Dungeon.Content", "Entering the dungeon costs one crystal of its region."},
    {"Response.Mission.Tickets", "You do not have enough mission tickets."},
    {"MissionDonePanel.Headline", "Mission finished"},
    {"MissionDonePanel.Hero.Headline", "Heroes"},
    {"MissionDonePanel.Reward.Headline", "Rewards"},
    {"MissionDonePanel.Log.Headline", "Battle log"},
    {"MissionDonePanel.Continue", "Continue"},
    {"MissionDonePanel.Repeat", "Repeat"},
    {"MissionDonePanel.Reward.Lost", "The rewards were lost."},
    {"MissionDonePanel.Levelup", "Level up!"},
    {"MissionDonePanel.Mission.BossInfo", "Boss fought"},
    {"MissionDonePanel.Mission.EventInfo", "Event enemy fought"},
    {"BattleLog.Wave", "Wave {0}"},
    {"BattleLog.Attack", "{0} hits {1} for {2}"},
    {"BattleLog.Kill", "{0} falls"},
    {"BattleLog.Wolf", "Wolf"},
    // Hero skills, upgrade, healing, stable master, portrait
    {"All.Select", "Select"},
    {"All.Change", "Change"},
    {"HeroSkillPanel.Headline", "Skills"},
    {"SkillSelectionPanel.Headline:1", "Choose a skill"},
    {"HeroSkillType:1", "Duel 1"},
    {"HeroSkillType:2", "Duel 2"},
    {"HeroSkillType:11", "Adventure 1"},
    {"HeroSkillType:12", "Adventure 2"},
    {"HeroSkillControl.SelectSkill", "Choose a skill for this slot."},
    {"HeroSkillControl.ButtonImprove", "Improve"},
    {"SkillSelectionElement.Name", "{0} (level {1})"},
    {"ApprovalHeroSkillPanel.Headline", "Improve skill"},
    {"ApprovalHeroSkillPanel.Content", "The skill grows by {0} per level."},
    {"HeroUpgradePanel.Headline", "Upgrade"},
    {"HeroUpgradePanel.Skills.Headline", "New skills"},
    {"HeroUpgradePanel.Skill.Epic", "A second duel and adventure skill"},
    {"HeroUpgradePanel.Error.MinLevel", "The hero needs level {0}."},
    {"HeroUpgradePanel.Error.Equipment", "Take the hero's equipment off first."},
    {"HealingPanel.Headline", "Healing"},
    {"HealingPanel.Text", "Heal {0}?"},
    {"StablePanel.Headline", "Stable master"},
    {"StablePanel.Hire.Headline", "Hire a mount"},
    {"StablePanel.Hire.Duration", "Hire time"},
    {"StablePanel.Hire.Duration.1", "1 day"},
    {"StablePanel.Hire.Duration.2", "3 days"},
    {"StablePanel.Hire.Duration.3", "7 days"},
    {"StablePanel.Hire.Price", "Price"},
    {"StablePanel.Hire.Button", "Hire"},
    {"StablePanel.Hire.MissionDuration", "Mission time {0}%"},
    {"StablePanel.Hire.ReqLevel", "Needs stable master level {0}"},
    {"StabelPanel.Approve.Content", "Hire {0} for {1}?"},
    {"BaseMount:1", "Pony"},
    {"BaseMount:2", "Horse"},
    {"BaseMount:3", "Warhorse"},
    {"BaseMount:4", "Griffin"},
    {"BaseMount:5", "Dragon"},
    {"HeroOpticPanel.Headline", "Portrait"},
    {"HeroOpticPanel.GenderChange", "This portrait changes the hero's gender."},
    // The chests, the reward box and the daily tasks.
    {"Chests.Headline", "Chests"},
    {"Chests.Copper.Name", "Copper Chest"},
    {"Chests.Silver.Name", "Silver Chest"},
    {"Chests.Golden.Name", "Golden Chest"},
    {"Chests.Platinum.Name", "Platinum Chest"},
    {"Chests.Copper.DescKeys", "Open copper chests with copper keys."},
    {"Chests.Silver.DescKeys", "Open silver chests with silver keys."},
    {"Chests.Golden.DescKeys", "Open golden chests with golden keys."},
    {"Chests.Platinum.DescKeys", "Open platinum chests with platinum keys."},
    {"Chests.Copper.DescCustom", "Or watch a video for a copper chest."},
    {"Chests.Silver.DescCustom", "Or pay gold for a silver chest."},
    {"Chests.Golden.DescCustom", "Or pay diamonds for a golden chest."},
    {"Chests.Open1", "Open 1"},
    {"Chests.Open10", "Open 10"},
    {"Chests.KeysMax", "Max {0}"},
    {"Chests.Copper.Custom", "Watch a video"},
    {"Chests.Copper.Timer", "Again in {0:00}:{1:00}:{2:00}"},
    {"ChestRegion.Headline", "Choose a region"},
    {"ChestResultPanel.Headline", "Your chest"},
    {"ChestResultPanel.Continue", "Continue"},
    {"ChestResultPanel.Mailbox", "Your storage is full: the item was sent to your mailbox."},
    {"ChestResult10Panel.Headline", "Your chests"},
    {"ChestResult10Panel.Mailbox", "Your storage is full: some items were sent to your mailbox."},
    {"ApprovalPanel.Cash.Content", "Do you want to pay with diamonds?"},
    {"BaseItem:21", "Copper Key"},
    {"BaseItem:22", "Silver Key"},
    {"BaseItem:23", "Golden Key"},
    {"BaseItem:24", "Platinum Key"},
    {"PresentPanel.Headline", "Reward box"},
    {"PresentPanel.Headline.Bag", "Tavern bag"},
    {"PresentPanel.Info", "Open the box for one of these items."},
    {"PresentPanel.InfoAds", "Watch a video to open the box once more."},
    {"PresentPanel.Error", "This box cannot be opened yet."},
    {"PresentPanel.Mailbox", "Your storage is full: the item was sent to your mailbox."},
    {"PresentPanel.Open", "Open"},
    {"PresentPanel.OpenAds", "Open again"},
    {"TaskPanel.Headline", "Daily tasks"},
    {"TaskPanel.Open", "Open"},
    {"TaskPanel.Info", "New tasks in {0:00}:{1:00}:{2:00}"},
    {"TaskDesc:1", "Sell {0} items"},
    {"TaskDesc:10", "Finish {0} missions"},
    {"TaskDesc:20", "Craft {0} items"},
    {"TaskDesc:31", "Collect {0} ore"},
    {"TaskDesc:51", "Use {0} craftsman tickets"},
    {"Response.Chest.Keys", "You do not have enough keys."},
    {"Response.Chest.Price", "You cannot pay for this chest."},
    {"Response.Present.Tasks", "Finish more daily tasks to open this box."},
    // The duel lobby, its hero pick and search, the reward table and the top list.
    {"DuelPanel.Headline", "Duels"},
    {"DuelPanel.Result.Headline", "Past duels"},
    {"DuelPanel.Duel.Free", "Free duels"},
    {"DuelPanel.Duel.Tickets", "Duel tickets"},
    {"DuelPanel.Duel.ButtonDuel", "Duel"},
    {"DuelPanel.Duel.ButtonRewards", "Rewards"},
    {"DuelPanel.Duel.ButtonResults", "Top list"},
    {"DuelRankElement.Points", "{0} points"},
    {"DuelRank:1", "Wood"}, {"DuelRank:2", "Copper"}, {"DuelRank:3", "Bronze"}, {"DuelRank:4", "Iron"},
    {"DuelRank:5", "Steel"}, {"DuelRank:6", "Silver"}, {"DuelRank:7", "Gold"}, {"DuelRank:8", "Platinum"},
    {"DuelRank:9", "Ruby"}, {"DuelRank:10", "Sapphire"}, {"DuelRank:11", "Emerald"}, {"DuelRank:12", "Diamond"},
    {"DuelResultElement.ResultWin", "Won (+{0})"},
    {"DuelResultElement.ResultDefeat", "Lost ({0})"},
    {"DuelResultElement.Collect", "Collect"},
    {"DuelResultElement.Calculating", "Calculating"},
    {"DuelResultElement.Time", "{0} ago"},
    {"All.XDays", "{0} days"}, {"All.1Day", "1 day"}, {"All.XHours", "{0} hours"}, {"All.1Hour", "1 hour"},
    {"All.XMinutes", "{0} minutes"}, {"All.1Minute", "1 minute"},
    {"DuelStartPanel.Headline", "Choose three heroes"},
    {"DuelStartPanel.Hero.Free", "Free duels"},
    {"DuelStartPanel.Hero.Tickets", "Duel tickets"},
    {"DuelStartPanel.Hero.Button", "Find opponent"},
    {"DuelStartPanel.Note.Headline", "Note"},
    {"DuelStartPanel.Note.Text", "Heroes on a mission cannot duel. The red bar is the life a hero brings: a wounded hero falls fast."},
    {"DuelSearchPanel.Headline", "Searching"},
    {"DuelSearchPanel.Timer.Second", "1 second"},
    {"DuelSearchPanel.Timer.Seconds", "{0} seconds"},
    {"DuelSearchPanel.Content", "Looking for an opponent for {0}."},
    {"DuelRewardPanel.Headline", "Duel rewards"},
    {"DuelRewardPanel.Winner.Headline", "Winner"},
    {"DuelRewardPanel.Looser.Headline", "Loser"},
    {"DuelRewardPanel.Selection.Points", "{0} - {1} points"},
    {"DuelTopPanel.Headline", "Top duellists"},
    {"DuelTopPanel.MessageBox.NoDuelTop", "No duels fought yet."},
    // The adventure lobby and what a run can drop.
    {"AdventurePanel.Headline", "Adventure"},
    {"AdventurePanel.Result.Headline", "Finished runs"},
    {"AdventurePanel.Info.Level", "Level"},
    {"AdventurePanel.Info.Loot", "Loot"},
    {"AdventurePanel.Info.Free", "Free runs"},
    {"AdventurePanel.Info.Tickets", "Dungeon tickets"},
    {"AdventurePanel.Info.Potion", "Potion"},
    {"AdventurePanel.Info.Rewards", "Drops"},
    {"AdventurePanel.Info.ButtonStart", "Enter"},
    {"AdventureElement.Level", "Dungeon level {0}"},
    {"AdventureDropPanel.Headline", "What a run can drop"},
    {"AdventureDropPanel.Box.Headline", "In the reward box"},
    // The dungeon's own screen.
    {"DungeonStartPanel.Headline", "The dungeon"},
    {"DungeonStartPanel.Text", "Fulfil the tasks, take what you find and find your way out alive."},
    {"DungeonStartPanel.Button", "Enter"},
    {"DungeonLoad.Message", "The dungeon is being built..."},
    {"DungeonTaskElement.Headline", "Tasks"},
    // Named by enemy id, as "aBaseDungeonEnemy" lists them.
    {"DungeonMonster:1", "Rat"},
    {"DungeonTask:2", "Defeat monsters: {0}/{1}"},
    {"DungeonTask:3", "Collect gold: {0}/{1}"},
    {"DungeonTask:4", "Collect diamonds: {0}/{1}"},
    {"DungeonTask:5", "Collect items: {0}/{1}"},
    {"DungeonTaskControl.TasksDone", "Leave the dungeon"},
    {"DungeonLootPanel.Headline", "Your bag"},
    {"DungeonDiePanel.Headline", "You have fallen"},
    {"DungeonDiePanel.Text", "Watch a video to rise again once, or leave the dungeon empty-handed."},
    {"DungeonDiePanel.ButtonRegen", "Rise again"},
    {"DungeonDiePanel.ButtonLeave", "Leave"},
    {"DungeonExitPanel.Headline", "Leave the dungeon with your bag?"},
    {"DungeonExitPanel.ButtonContinue", "Stay"},
    {"DungeonExitPanel.ButtonLeave", "Leave"},
    {"YesNoPanel.DungeonCancel.Headline", "Give up"},
    {"YesNoPanel.DungeonCancel.Content", "Do you want to give up this run? Your bag stays behind."},
    {"YesNoPanel.DungeonCancel.Yes", "Give up"},
    {"Response.Adventure.Start", "You have no free run and no dungeon ticket."},
    {"Response.Adventure.Log", "The report of the run could not be read."},
    // The chat, the blocked players, reports, profiles and the avatar editor.
    {"ChatPanel.Headline", "Chat"},
    {"ChatPanel.ChatGlobal", "World"},
    {"ChatPanel.ChatGuild", "Guild"},
    {"ChatPanel.SendMessage", "Write a message..."},
    {"ChatPanel.BlockedUsers", "Blocked ({0})"},
    {"ChatClipboard.Text", "Copied."},
    {"ChatNotification:103", "reached dungeon level {0}."},
    {"All.Save", "Save"},
    {"BlockedPanel.Headline", "Blocked players"},
    {"BlockedPanel.Remove", "Unblock"},
    {"ReportPanel.Headline", "Report"},
    {"ReportPanel.UserContent", "What you report:"},
    {"ReportPanel.Description", "Why? (optional)"},
    {"ReportPanel.MessageBox.Sent", "Thank you, the report was sent."},
    {"UserPanel.Headline", "Profile"},
    {"UserPanel.Hero.Headline", "Heroes"},
    {"UserPanel.Invite", "Invite"},
    {"UserPanel.Admin", "Manage"},
    {"UserPanel.Block", "Block"},
    {"UserPanel.BlockInfo", "You will no longer see this player's messages."},
    {"UserPanel.MessageBox.Invite", "The invitation was sent."},
    {"UserIconPanel.Headline", "Your portrait"},
    {"UserIconPanel.Config.Headline", "Looks"},
    {"UserIconPanel.Config.Random", "Random"},
    {"UserIconPanel.Config.Head", "Head"},
    {"UserIconPanel.Config.Hair", "Hair"},
    {"UserIconPanel.Config.Eyes", "Eyes"},
    {"UserIconPanel.Config.Lashes", "Lashes"},
    {"UserIconPanel.Config.Nose", "Nose"},
    {"UserIconPanel.Config.Mouth", "Mouth"},
    {"UserIconPanel.Config.Ears", "Ears"},
    {"UserIconPanel.Config.Chin", "Chin"},
    {"UserIconPanel.Config.Collar", "Collar"},
    {"UserIconPanel.Config.Accessory", "Accessory"},
    {"UserIconPanel.Config.Wrinkle", "Wrinkles"},
    {"UserIconPanel.Config.Tattoo", "Tattoo"},
    {"UserIconPanel.Config.SkinColor", "Skin"},
    {"UserIconPanel.Config.Background", "Background"},
    {"UserIconPanel.Cosmetic.Elements", "{0} parts"},
    {"UserIconPanel.Buy.Approval", "Buy the missing parts?"},
    {"UserIconPanel.Ticket.ButtonTime", "Next video in {0}:{1:00}:{2:00}"},
    {"UserIconPanel.Ticket.ButtonTickets", "Watch a video: {0} to {1} tickets"},
    {"UserIconPanel.Message.GainTickets", "You received {0} tickets."},
    // The settings and the account dialogs.
    {"SettingsPanel.Headline", "Settings"},
    {"SettingsPanel.Account.Headline", "Account"},
    {"SettingsPanel.Contact.Headline", "Contact"},
    {"SettingsPanel.Language.Music", "Music"},
    {"SettingsPanel.Language.Sound", "Sounds"},
    {"SettingsPanel.Language.Name", "Language"},
    {"SettingsNotifyPanel.Headline", "Notifications"},
    {"SettingsPanel.Language.ToggleChest", "Mark full chests"},
    {"SettingsPanel.Language.ToggleHelp", "Show help bubbles"},
    {"SettingsPanel.Account.NameLabel", "Name"},
    {"SettingsPanel.Account.NameButton", "Register"},
    {"SettingsPanel.Account.PassLabel", "Password"},
    {"SettingsPanel.Account.PassButton", "Change"},
    {"SettingsPanel.Account.MailLabel", "E-mail"},
    {"SettingsPanel.Account.MailButtonSet", "Add"},
    {"SettingsPanel.Account.MailButtonChange", "Change"},
    {"SettingsPanel.Account.Logout", "Log out"},
    {"SettingsPanel.Account.TutorialRestart", "Restart the tutorial"},
    {"SettingsPanel.Contact.Promotion", "Promotion code"},
    {"SettingsPanel.Contact.Support", "Support"},
    {"SettingsPanel.Contact.AboutUs", "About us"},
    {"SettingsPanel.Contact.PayPal", "Donate"},
    {"SettingsPanel.Contact.Eula", "Terms of use"},
    {"SettingsPanel.Contact.Ads", "Ad settings"},
    {"Notifications:0", "None"},
    {"Notifications:1", "Important"},
    {"Notifications:2", "All"},
    {"Notifications.Desc:0", "No notifications on the phone."},
    {"Notifications.Desc:1", "Only when something is ready for a while."},
    {"Notifications.Desc:2", "Whenever something is ready."},
    {"SettingsLanguagePanel.Headline", "Language"},
    {"ConfirmationPanel.Logout.Headline", "Log out"},
    {"ConfirmationPanel.Logout.Content", "Without a name and password this account cannot be recovered on another device."},
    {"ConfirmationPanel.Logout.Toggle", "I understand"},
    {"ConfirmationPanel.Logout.Button", "Log out"},
    {"YesNoPanel.RestartTutorial.Headline", "Tutorial"},
    {"YesNoPanel.RestartTutorial.Content", "Start the tutorial from the beginning?"},
    {"YesNoPanel.RestartTutorial.Yes", "Restart"},
    {"UsernamePanel.Headline", "Register"},
    {"UsernamePanel.Access.Headline", "Name and password"},
    {"UsernamePanel.Access.Name.Info", "Your name is shown to other players."},
    {"UsernamePanel.Access.Name.Label", "Name"},
    {"UsernamePanel.Access.Name.Placeholder", "Name"},
    {"UsernamePanel.Access.Name.Letters", "4 to 12 letters"},
    {"UsernamePanel.Access.Password.Info", "At least 6 characters."},
    {"UsernamePanel.Access.Password.Label1", "Password"},
    {"UsernamePanel.Access.Password.Placeholder1", "Password"},
    {"UsernamePanel.Access.Password.Label2", "Repeat the password"},
    {"UsernamePanel.Access.Password.Placeholder2", "Password"},
    {"UsernamePanel.Access.Register", "Register"},
    {"UsernamePanel.Present.Info", "Register your account and receive a gift."},
    {"UsernamePanel.MessageBox", "Your account is registered."},
    {"UsernamePanel.MessageBox.PassEquals", "The passwords differ."},
    {"Response.Settings.Name.NameMinLen", "The name needs at least 4 letters."},
    {"Response.Settings.Name.NameMaxLen", "The name may have at most 12 letters."},
    {"Response.Settings.Name.PassMinLen", "The password needs at least 6 characters."},
    {"Response.Settings.Name.Taken", "This name is taken."},
    {"Response.Settings.Name.Registered", "Your account already has a name."},
    {"Response.Settings.Invalid", "This setting cannot be changed."},
    {"Response.Settings.Lang", "This language is not available."},
    {"Response.Settings.Notify", "This notification choice is not available."},
    {"Response.UserIcon.Invalid", "This portrait cannot be saved."},
    {"Response.UserIcon.NotOwned", "You do not own this part yet."},
    {"Response.UserIcon.Tickets", "You do not have enough portrait tickets."},
    {"Response.UserIcon.Unavailable", "No video is available right now."},
    {"Response.Guild.Buff", "This buff cannot be used right now."},
    {"Response.Guild.BuffPoints", "Your guild does not have enough buff points."},
    {"Response.Guild.Shop", "This offer is not available."},
    {"Response.Mail.Invalid", "This mail is no longer there."},
    {"Response.Tavern.Refresh", "The tasks cannot be refreshed yet."},
    {"Response.Tavern.Task", "This task cannot be done now."},
    {"Response.Tavern.Tokens", "You do not have enough tavern tokens."},
    {"Response.Tavern.Raradoved.Running", "Finish the running game first."},
    {"Response.Tavern.Raradoved.Price", "You do not have enough gold for this game."},
    {"Response.Tavern.Raradoved.Move", "This move is not allowed."},
    {"PasswordPanel.Headline", "Password"},
    {"PasswordPanel.Main.Old.Info", "Your current password."},
    {"PasswordPanel.Main.Old.Label", "Current password"},
    {"PasswordPanel.Main.Old.Placeholder", "Password"},
    {"PasswordPanel.Main.Password.Info", "The new password."},
    {"PasswordPanel.Main.Password.Label1", "New password"},
    {"PasswordPanel.Main.Password.Placeholder1", "Password"},
    {"PasswordPanel.Main.Password.Label2", "Repeat the new password"},
    {"PasswordPanel.Main.Password.Placeholder2", "Password"},
    {"PasswordPanel.MessageBox", "Your password was changed."},
    {"Response.Password.Old", "The password is not right."},
    {"PasswordResetPanel.Headline", "Forgot the password?"},
    {"PasswordResetPanel.Info", "We send a link to the address of your account."},
    {"PasswordResetPanel.Label", "E-mail address"},
    {"PasswordResetPanel.Button", "Send"},
    {"MessagePanel.PasswordReset.Content", "If the address belongs to an account, a link is on its way."},
    {"EmailPanel.Present.Info", "Add an address and receive a gift."},
    {"EmailPanel.Present.Done", "Your address is confirmed."},
    {"EmailPanel.Request.Info", "Enter your address and your password."},
    {"EmailPanel.Request.Label", "E-mail address"},
    {"EmailPanel.Request.Placeholder", "name@example.org"},
    {"EmailPanel.Request.PassLabel", "Password"},
    {"EmailPanel.Request.PassPlaceholder", "Password"},
    {"EmailPanel.Request.Button", "Send code"},
    {"EmailPanel.Verify.Info", "Enter the code we sent."},
    {"EmailPanel.Verify.Label1", "The code went to"},
    {"EmailPanel.Verify.Label2", "Code"},
    {"EmailPanel.Verify.Placeholder", "123456"},
    {"EmailPanel.Verify.ButtonCancel", "Cancel"},
    {"EmailPanel.Verify.ButtonResend", "Resend"},
    {"EmailPanel.Verify.ButtonVerify", "Confirm"},
    {"MessagePanel.EmailRequest.Content", "A code is on its way."},
    {"MessagePanel.EmailResend.Content", "The code was sent again."},
    {"MessagePanel.EmailCancel.Content", "The address was withdrawn."},
    {"MessagePanel.EmailVerify.Content", "Your address is confirmed."},
    {"Response.Email.Code", "The code is not right."},
    {"Response.Email.Invalid", "This is no e-mail address."},
    {"Respose.Email.VerifyCancel", "The confirmation was withdrawn."},
    // Guild raids and their weekly schedule.
    {"GuildRaidPanel.Headline", "Guild raids"},
    {"GuildRaidPanel.List.Headline", "Raid bosses"},
    {"GuildRaidPanel.Raid.Headline", "Chosen boss"},
    {"GuildRaidPanel.Info.Bank", "Guild gold"},
    {"GuildRaidPanel.Raid.Exp", "Guild experience"},
    {"GuildRaidPanel.Raid.Reward", "Reward"},
    {"GuildRaidPanel.Raid.Recommendation", "Recommended:"},
    {"GuildRaidPanel.Raid.Member", "Members"},
    {"GuildRaidPanel.Raid.Level", "Member level"},
    {"GuildRaidPanel.Raid.Gold", "Cost"},
    {"GuildRaidPanel.Raid.Summon", "Summons"},
    {"GuildRaidPanel.Raid.Button", "Summon"},
    {"GuildRaidPanel.RequiredLevel", "Guild level {0}"},
    {"GuildRaidPlan.Nav.Button", "Schedule"},
    {"RaidPanel.Headline", "Guild raid"},
    {"RaidPanel.List.Headline", "Damage ranking"},
    {"RaidPanel.Raid.Button", "Attack"},
    {"RaidPanel.Raid.Life", "Life"},
    {"RaidPanel.Raid.Time", "Time left"},
    {"RaidPanel.Raid.Attack", "Attacks left"},
    {"RaidHeroPanel.Headline", "Raid attack"},
    {"RaidHeroPanel.Hero.Headline", "Choose your heroes"},
    {"RaidHeroPanel.Hero.Button", "Attack"},
    {"RaidHeroPanel.Hero.Status", "{0}/{1} heroes"},
    {"RaidAttackPanel.Headline", "Attack result"},
    {"RaidAttackPanel.Hero.Headline", "Your heroes"},
    {"RaidAttackPanel.Log.Headline", "Battle log"},
    {"RaidAttackPanel.Raid.Life", "Life"},
    {"RaidAttackPanel.Raid.Attack1", "Attack 1"},
    {"RaidAttackPanel.Raid.Attack2", "Attack 2"},
    {"RaidAttackPanel.Raid.Attack3", "Attack 3"},
    {"RaidAttackPanel.Raid.AttackSum", "Total"},
    {"RaidAttackPanel.Raid.Damage", "{0} damage"},
    {"BattleLog.PhaseBoss", "The boss attacks"},
    {"BattleLog.PhaseAdd", "His guards join in"},
    {"GuildRaidPlanPanel.Headline", "Schedule {0}"},
    {"GuildRaidPlanElement.Active", "Active"},
    {"GuildRaidPlanElement.Day1", "Mo"},
    {"GuildRaidPlanElement.Day2", "Tu"},
    {"GuildRaidPlanElement.Day3", "We"},
    {"GuildRaidPlanElement.Day4", "Th"},
    {"GuildRaidPlanElement.Day5", "Fr"},
    {"GuildRaidPlanElement.Day6", "Sa"},
    {"GuildRaidPlanElement.Day7", "Su"},
    {"GuildRaidPlanElement.Costs", "Costs: {0} gold a week"},
    {"BaseRaid:1", "Cave Troll"},
    {"BaseRaid:2", "Frost Wyrm"},
    {"BaseRaid:3", "Bone Lich"},
    {"Response.Raid.Rank", "Your rank may not summon raids."},
    {"Response.Raid.Summon", "The guild has no summon left."},
    {"Response.Raid.Level", "The guild's level is too low for this boss."},
    {"Response.Raid.Gold", "The guild cannot pay for this boss."},
    {"Response.Raid.Running", "A raid is running."},
    {"Response.Raid.Over", "This raid is over."},
    {"Response.Raid.Attacks", "You have no attacks left."},
    {"Response.Raid.Heroes", "Choose one to three of your free heroes."},
    {"Response.Raid.Plan", "Only the leader and the officers may change the schedule."},
    {"PromotionPanel.Headline", "Promotion code"},
    {"PromotionPanel.Info", "Enter your promotion code to receive its reward."},
    {"PromotionPanel.Placeholder", "Code"},
    {"PromotionPanel.Button", "Redeem"},
    {"PromotionRewardPanel.Headline", "Your reward"},
    {"PromotionRewardPanel.Info", "The code has brought you:"},
    {"Response.Promotion.Invalid", "This code is not valid."},
    {"Response.Promotion.Used", "You have already redeemed this code."},
    // The tavern, its four sample tasks, the bags and the dice game.
    {"TavernPanel.Headline", "Tavern"},
    {"TavernPanel.Button.Tasks", "Tasks"},
    {"TavernPanel.Button.Games", "Games"},
    {"TavernPanel.Button.Rewards", "Bags"},
    {"TavernPanel.RefreshTime", "New tasks in {0}"},
    {"TavernPanel.ButtonRefresh", "New tasks"},
    {"TavernPanel.ButtonRefresh.Time", "{0:00}:{1:00}:{2:00}"},
    {"TavernTaskElement.Reward", "Reward"},
    {"TavernTaskElement.TaskDuration", "Takes {0}"},
    {"TavernTaskElement.Button.Start", "Start"},
    {"TavernTaskElement.Button.Pause", "Pause"},
    {"TavernTaskElement.Button.Complete", "Complete"},
    {"TavernTaskElement.Difficulty:1", "easy"},
    {"TavernTaskElement.Difficulty:2", "fair"},
    {"TavernTaskElement.Difficulty:3", "hard"},
    {"TavernTask.Name:1", "Old Bram"},
    {"TavernTask.Name:2", "Mira the Innkeeper"},
    {"TavernTask.Name:3", "Tovik the Smith"},
    {"TavernTask.Name:4", "Hella the Carpenter"},
    {"TavernTask.Text1:1", "[NAME] wants to hear of [AMOUNT] missions won in [REGION]."},
    {"TavernTask.Text1:2", "[NAME] asks you to finish [MISSION] [AMOUNT] times."},
    {"TavernTask.Text1:3", "[NAME] needs [AMOUNT] [ITEM] for the forge."},
    {"TavernTask.Text1:4", "[NAME] wants to see [AMOUNT] [ITEM] in your storage."},
    {"TavernTaskItemPanel.Headline", "Choose the item to hand over"},
    {"TavernRewardElement.Name:1", "Small bag"},
    {"TavernRewardElement.Name:2", "Bag"},
    {"TavernRewardElement.Name:3", "Large bag"},
    {"TavernRewardElement.Rewards", "May hold"},
    {"TavernRewardElement.Button", "Buy"},
    {"TavernGameElement.Raradoved.Name", "Raradoved"},
    {"TavernGameElement.Raradoved.Text", "Roll the dice against a guest of the tavern."},
    {"TavernGameElement.Button", "Play"},
    {"TavernRaradovedPanel.Headline", "Raradoved"},
    {"TavernRaradovedPanel.WinnerReward", "The winner's reward"},
    {"TavernRaradovedPanel.Skip", "Skip"},
    {"TavernRaradovedPanel.NewGame", "New game"},
    {"TavernRaradovedPanel.Message.TurnContinue", "Roll again!"},
    {"TavernRaradovedPanel.Message.TurnOpponent", "Your opponent's turn"},
    {"TavernRaradovedPanel.Message.TurnPlayer", "Your turn"},
    {"TavernRaradovedPanel.Message.Lost", "You lost."},
    {"TavernRaradovedPanel.Message.Won", "You won!"},
    {"Notification", "Notice"},
    // About, help and the end of the tutorial
    {"AboutPanel.Headline", "About Varnhold"},
    {"AboutPanel.Content", "Varnhold is a trading game of craftsmen, heroes and markets.\n\nThis is the sandbox world for development."},
    {"MessagePanel.Tutorial.Skip", "The tutorial was skipped. You can find help on every screen under the question mark."},
    {"TutorialEnd.Headline", "Well done"},
    {"TutorialEnd.Content", "You know the basics now. The rest of Varnhold is yours to discover."},
    {"TutorialPanel.ButtonQuit", "Finish"},
    {"Main.MessageBox.VersionOutdated", "A newer version of Varnhold is available. Please update the game."},
    {"Main.MessageBox.VersionLatest", "You are playing the latest version of Varnhold."},
    // Ads
    {"AdsController.InvalidPlacement", "This video is not available here."},
    {"AdsController.InvalidRequestData", "The video could not be requested."},
    {"AdsController.NoOfflineSequence", "Videos need an Internet connection."},
    {"AdsController.RewardedVideoSequenceFailed", "No video is available right now. Please try again later."},
    {"AdsController.InterstitialSequenceFailed", "The advertisement could not be shown."},
    {"AdsController.BannerSequenceFailed", "The banner could not be shown."},
    // Durations
    {"All.Hours", "{0} h"},
    {"All.Minutes", "{0} min"},
    // Heroes scene
    {"Heroes.Headline", "Heroes"},
    {"Heroes.List.Headline", "Your heroes"},
    {"Heroes.Overview.Headline", "Hero overview"},
    {"Heroes.Overview.NewMission", "New mission"},
    {"Heroes.Overview.ReqLevel", "Unlocked at level {0}"},
    {"HeroElement.Mission", "On a mission"},
    {"HeroMarketPanel.Headline", "Hero market"},
    {"HeroMarketPanel.NoSlot", "You have no free hero slot. Buy a new slot first."},
    {"HeroMarketElement.Buy", "Hire"},
    {"HeroMarketElement.Details", "Details"},
    {"HeroDetailsPanel.Headline", "Hero details"},
    {"HeroDetailsPanel.Duel.Headline", "In duels"},
    {"HeroDetailsPanel.Adventure.Headline", "In the dungeon"},
    {"HeroDetailsPanel.Info.PerLevel", "+{0} per level"},
    {"HeroDetailsPanel.Info.Skill0", "Learns skills of his class"},
    {"HeroDetailsPanel.Info.Skill1", "Learns one skill of his class"},
    {"ApprovalPanel.Hero.Headline", "Buy a hero slot"},
    {"ApprovalPanel.Hero.Content", "Do you want to buy another hero slot?"},
    {"ApprovalPanel.HeroMarket.Content", "Do you want to hire this hero?"},
    {"ApprovalPanel.Mercenary.Headline", "Mercenary"},
    {"ApprovalPanel.Mercenary.Content", "Hire a mercenary for {0} with a mercenary stone?"},
    {"MercPanel.Headline", "Mercenary"},
    {"MercPanel.Class.Special", "Special class"},
    {"MercPanel.Level", "Level"},
    {"MercPanel.Class", "Class"},
    {"MercPanel.Life", "Life"},
    {"MercPanel.Damage", "Damage"},
    {"MercPanel.Armor", "Armor"},
    {"HeroPanel.Headline", "Hero"},
    {"HeroPanel.Button.Equipment", "Equipment"},
    {"HeroPanel.Button.Skills", "Skills"},
    {"HeroPanel.Button.Stats", "Stats"},
    {"HeroPanel.Heal", "Heal"},
    {"HeroPanel.EquipmentChange", "Change equipment"},
    {"HeroPanel.Upgrade", "Upgrade"},
    {"HeroPanel.Dismiss", "Dismiss"},
    {"HeroPanel.Optic", "Appearance"},
    {"HeroPanel.Stats.Battle", "Battle"},
    {"HeroPanel.Stats.General", "General"},
    {"HeroPanel.Stats.Mission", "Missions"},
    {"HeroPanel.Stats.Adventure", "Dungeon"},
    {"HeroPanel.Values.All", "All damage"},
    {"HeroPanel.Values.Warm", "Fire"},
    {"HeroPanel.Values.Cold", "Frost"},
    {"HeroPanel.Values.Melee", "Melee"},
    {"HeroPanel.Values.Ranged", "Ranged"},
    {"HeroPanel.Values.Magic", "Magic"},
    {"HeroPanel.Values.Region1", "In Greenvale"},
    {"HeroPanel.Values.Region2", "In the second region"},
    {"HeroPanel.Values.Region3", "In the third region"},
    {"HeroPanel.Values.Region4", "In the fourth region"},
    {"HeroPanel.Values.Region5", "In the fifth region"},
    {"HeroPanel.Values.Region6", "In the sixth region"},
    {"HeroPanel.Values.Initiative", "Initiative"},
    {"HeroPanel.Values.Experience", "Experience"},
    {"HeroPanel.Values.Gold", "Gold"},
    {"HeroPanel.Values.ChanceJewel", "Chance of jewels"},
    {"HeroPanel.Values.ChancePlant", "Chance of plants"},
    {"HeroPanel.Values.MissionDuration", "Mission duration"},
    {"HeroPanel.Values.AdventureSkill", "Dungeon skill"},
    {"HeroPanel.Values.AdventureCooldown", "Skill cooldown"},
    {"HeroPanel.Values.AdventureLoot", "Dungeon loot"},
    {"ConfirmationPanel.HeroDismiss.Headline", "Dismiss hero"},
    {"ConfirmationPanel.HeroDismiss.Content", "The hero leaves for good. His items go back to your storage."},
    {"ConfirmationPanel.HeroDismiss.Toggle", "I really want to dismiss this hero"},
    {"ConfirmationPanel.HeroDismiss.Button", "Dismiss"},
    {"EquipPanel.Headline", "Equipment"},
    // Item cards, sets and loot
    {"ItemInfoControl.Level", "Level {0}"},
    {"ItemInfoControl.RequiredLevel", "Requires level {0}"},
    {"ItemInfoControl.Damage", "Damage {0}"},
    {"ItemInfoControl.Armor", "Armor {0}"},
    {"ItemInfoControl.Life", "Life {0}"},
    {"ItemInfoControl.SellPrice", "Price"},
    {"ItemInfoControl.PriceGold", "{0} gold"},
    {"ItemInfoControl.Selling", "For sale"},
    {"ItemInfoControl.RemainingHour1", "Less than 1 hour left"},
    {"ItemInfoControl.RemainingHours", "{0} hours left"},
    {"ItemInfoControl.RemainingMinutes", "{0} minutes left"},
    {"ItemInfoControl.ButtonEquip", "Equip"},
    {"ItemInfoControl.ButtonUnequip", "Take off"},
    {"ItemInfoControl.ButtonUse", "Use"},
    {"ItemInfoControl.ButtonReset", "Reset"},
    {"ItemInfoControl.ButtonSellCancel", "Cancel sale"},
    {"ItemInfoControl.ButtonSellDone", "Collect"},
    {"SetPanel.Headline", "Item set"},
    {"SetPanel.Bonus", "{0} pieces:"},
    {"LootPanel.Headline", "Possible loot"},
    {"LootPanel.LootControl.Headline", "May hold"},
    {"LootPanel.InfoControl.Content", "One of these is found at random."},
    {"StorageControl.Sold", "Sold"},
    {"StoragePanel.Storage.ButtonMode1", "Items"},
    {"StoragePanel.Storage.ButtonMode2", "Materials"},
    {"ApprovalPanel.Storage.Headline", "More storage"},
    {"ApprovalPanel.Storage.Content", "Do you want to buy more storage space?"},
    {"ApprovalPanel.Trading.Headline", "Another sale slot"},
    {"ApprovalPanel.Trading.Content", "Do you want to buy another sale slot?"},
    // Missions by kind
    {"Mission.All.Normal", "All missions"},
    {"Mission.All.Boss", "All boss missions"},
    {"Mission.All.Dungeon", "All dungeons"},
    {"Mission.All.Event", "All event missions"},
    // Duels and the dungeon
    {"Duel.ConnectionLost", "The connection to the duel was lost."},
    {"DuelController.MessageBox.Winner.Headline", "Victory"},
    {"DuelController.MessageBox.Winner.Content", "You won the duel! Your points and a reward box wait among the past duels."},
    {"DuelController.MessageBox.Looser.Headline", "Defeat"},
    {"DuelController.MessageBox.Looser.Content", "You lost the duel. Your heroes keep the life they had left; a reward box waits among the past duels."},
    {"Dungeon.TooFarAway", "That is too far away."},
    {"DungeonSettingsPanel.Headline", "Settings"},
    {"DungeonSettingsPanel.Format.Headline", "Controls"},
    {"DungeonSettingsPanel.Format.CasualLeft", "Casual, stick on the left"},
    {"DungeonSettingsPanel.Format.CasualRight", "Casual, stick on the right"},
    {"DungeonSettingsPanel.Format.Pro", "Pro"},
    {"DungeonSettingsPanel.Graphics.Brightness", "Brightness"},
    {"DungeonSettingsPanel.Graphics.Volume", "Volume"},
    // The sample world's items, heroes and answers
    {"BaseItem:12", "Mission Ticket"},
    {"BaseItem:13", "Duel Ticket"},
    {"BaseItem:17", "Adventure Ticket"},
    {"BaseItem:18", "Portrait Ticket"},
    {"BaseItem:19", "Tavern Token"},
    {"BaseItem:41", "Mercenary Stone"},
    {"BaseItem:451", "Healing Potion"},
    {"BaseItem:1411", "Hunting Bow"},
    {"BaseItem:1311", "Oak Staff"},
    {"BaseItem:1211", "Battle Axe"},
    {"BaseItem:2211", "Iron Helm"},
    {"BaseItem:2511", "Iron Pauldrons"},
    {"BaseItem:2111", "Iron Breastplate"},
    {"BaseItem:2611", "Iron Gauntlets"},
    {"BaseItem:2311", "Iron Greaves"},
    {"BaseItem:2411", "Iron Boots"},
    {"BaseItem:1611", "Leather Hood"},
    {"BaseItem:1911", "Leather Mantle"},
    {"BaseItem:1511", "Leather Jerkin"},
    {"BaseItem:2011", "Leather Gloves"},
    {"BaseItem:1711", "Leather Leggings"},
    {"BaseItem:1811", "Leather Shoes"},
    {"BaseItem:3211", "Amber Necklace"},
    {"BaseItem:4111", "Silver Ring"},
    {"BaseHero:3", "Mage"},
    {"BaseHero:11", "Knight"},
    {"BaseHero:12", "Hunter"},
    {"BaseHero:13", "Sorcerer"},
    {"BaseItem:14", "Skill Ticket"},
    {"BaseItem:16", "Upgrade Ticket"},
    {"BaseItem:3", "Guild Coins"},
    {"BaseItem:4", "Healing Points"},
    {"BaseItem:5", "Buff Points"},
    {"BaseItem:15", "Reset Ticket"},
    {"BaseItem:301", "Craftsman's Draught"},
    {"BaseItem:302", "Craftsman's Elixir"},
    {"BaseItem:303", "Hero's Draught"},
    {"BaseItem:304", "Hero's Elixir"},
    {"SkillName:101", "Shield Wall"},
    {"SkillDesc:101", "Heals the hero by {0} and halves the damage he takes for {1} s."},
    {"SkillName:102", "Strike"},
    {"SkillDesc:102", "Strikes one enemy for {0} damage."},
    {"SkillName:103", "Whirlwind"},
    {"SkillDesc:103", "Strikes every enemy for {0} damage."},
    {"SkillName:201", "Aimed Shot"},
    {"SkillDesc:201", "Shoots one enemy for {0} damage."},
    {"SkillName:202", "Volley"},
    {"SkillDesc:202", "Hits every enemy for {0} damage; they cannot use skills for {1} s."},
    {"SkillName:203", "Camouflage"},
    {"SkillDesc:203", "Heals the hero by {0} and halves the damage he takes for {1} s."},
    {"SkillName:301", "Healing Light"},
    {"SkillDesc:301", "Heals every friend by {0}; they take half the damage for {1} s."},
    {"SkillName:302", "Lightning"},
    {"SkillDesc:302", "Strikes one enemy for {0} damage; he cannot use skills for {1} s."},
    {"SkillName:303", "Mending"},
    {"SkillDesc:303", "Heals one friend by {0}."},
    {"SkillName:1111", "Cleave"},
    {"SkillDesc:1111", "Strikes the enemies in front for {0} damage."},
    {"SkillName:1211", "Bulwark"},
    {"SkillDesc:1211", "Heals the hero by {0}; he takes less damage for {1} s."},
    {"SkillName:1121", "Piercing Arrow"},
    {"SkillDesc:1121", "Shoots one enemy for {0} damage."},
    {"SkillName:1221", "Poisoned Arrow"},
    {"SkillDesc:1221", "Poisons one enemy for {0} damage over {1} s."},
    {"SkillName:1131", "Fireball"},
    {"SkillDesc:1131", "Burns one enemy for {0} damage."},
    {"SkillName:1231", "Ice Bolt"},
    {"SkillDesc:1231", "Freezes one enemy for {0} damage; he slows for {1} s."},
    {"ItemOption:11", "Damage"},
    {"ItemOption:12", "Damage in warm lands"},
    {"ItemOption:13", "Damage in cold lands"},
    {"ItemOption:14", "Damage in Greenvale"},
    {"ItemOption:15", "Damage in Stonereach"},
    {"ItemOption:16", "Damage in Ashmoor"},
    {"ItemOption:17", "Damage in Frostfell"},
    {"ItemOption:31", "Armour"},
    {"ItemOption:32", "Armour in warm lands"},
    {"ItemOption:33", "Armour in cold lands"},
    {"ItemOption:34", "Armour in Greenvale"},
    {"ItemOption:35", "Armour in Stonereach"},
    {"ItemOption:36", "Armour in Ashmoor"},
    {"ItemOption:37", "Armour in Frostfell"},
    {"ItemOption:51", "Initiative"},
    {"ItemOption:52", "Chance of gold"},
    {"ItemOption:53", "Chance of items"},
    {"ItemType:111", "One-handed weapon"},
    {"ItemType:112", "Two-handed weapon"},
    {"ItemType:113", "Staff"},
    {"ItemType:114", "Bow"},
    {"ItemType:121", "Light helmet"},
    {"ItemType:122", "Light shoulders"},
    {"ItemType:123", "Light armour"},
    {"ItemType:124", "Light gloves"},
    {"ItemType:125", "Light legs"},
    {"ItemType:126", "Light boots"},
    {"ItemType:131", "Heavy helmet"},
    {"ItemType:132", "Heavy shoulders"},
    {"ItemType:133", "Heavy armour"},
    {"ItemType:134", "Heavy gloves"},
    {"ItemType:135", "Heavy legs"},
    {"ItemType:136", "Heavy boots"},
    {"ItemType:141", "Shield"},
    {"ItemType:151", "Necklace"},
    {"ItemType:152", "Ring"},
    {"ItemType:211", "Material"},
    {"ItemType:301", "Ticket"},
    {"ItemType:302", "Key"},
    {"ItemType:305", "Skill shard"},
    {"ItemType:306", "Potion"},
    {"Response.Hero.Price", "You cannot afford this hero slot."},
    {"Response.Storage.Price", "You cannot afford more storage room."},
    {"Response.Hero.Mercenary", "You have no mercenary stone."},
    {"Response.Hero.Heal", "You cannot pay for the healing."},
    {"Response.Hero.Skill", "You cannot pay for this skill level."},
    {"Response.Hero.Level", "The hero's level is too low for the upgrade."},
    {"Response.Hero.Equipment", "Take off the hero's equipment first."},
    {"Response.Hero.Upgrade", "You cannot pay for this upgrade."},
    {"Response.Hero.Portrait", "You do not have enough portrait tickets."},
    {"Response.Sell.Item", "This item cannot be put up for sale."},
    {"Response.Sell.Slot", "All your sale slots are in use."},
    {"Response.Sell.Price", "You cannot afford another sale slot."},
    {"Response.Sell.Running", "This sale has not ended yet."},
    {"Response.Sell.Ended", "This sale has ended; collect it instead."},
};

// The materials and shards trade both ways; the sword is only offered, the shield only requested.
const std::vector<SampleExchange> kExchanges = {
    {101, 1, 1, 20, 3}, {102, 1, 1, 20, 2}, {1111, 1, 0, 1, 60}, {2711, 0, 1, 1, 50}, {51, 1, 1, 5, 25}, {52, 1, 1, 5, 40},
};

// Life: what the sandbox gives each boss when it is summoned.
const std::vector<SampleRaid> kRaids = {
    {1, "troll", 500, 1, 50, 1000, 3, 5, 1, 2, 20000},
    {2, "wyrm", 1500, 3, 120, 2000, 5, 15, 3, 1, 80000},
    {3, "lich", 4000, 6, 300, 20000, 10, 30, 3, 3, 250000},
};

// The weaponsmith's first two are what the tutorial points at in his recipe list.
const std::vector<SampleRecipe> kRecipes = {
    {211, 1, 30, 2, 101, 2},
    {251, 1, 30, 2, 102, 2},
    {1111, 1, 60, 1, 101, 3},
    {2711, 2, 60, 1, 102, 3},
};

// Craftsmen 3 to 6 have a price for being activated, while 1 and 2, to whom the recipes above
// belong, have no row. Definitions writes these rows into the common cost table under entity 1,
// and the pages read the same rows through Activations.
const std::vector<SampleActivation> kActivations = {
    {3, 1, 200, 0},
    {4, 3, 0, 10},
    {5, 5, 800, 0},
    {6, 1, 300, 0},
};

// The language texts of the bundle; every one carries the English sample texts.
constexpr std::array<const char*, 12> kLanguageTexts = {"qv_de", "qv_en", "qv_fr", "qv_es", "qv_pt", "qv_ru",
                                                        "qv_zh", "qv_ko", "qv_ja", "qv_id", "qv_vn", "qv_th"};

// The avatar and emblem parts, also the images of the "icon" bundle.
constexpr std::array<const char*, 6> kIconParts = {"face01", "hair01", "eyes01", "emblem01", "emblem02", "frame01"};

// The guild emblems' parts (the sample guilds' shields, insides and symbols), also images of the
// "icon" bundle: each shield exists as border (kind 1) and inside (kind 2).
struct GuildIconPart {
  // Serves three purposes that must agree: the id of the row in "aBaseIcon", the name of the
  // part's picture and the key by which GuildIconPartPrice finds the price. Renaming a part here
  // therefore renames it in the client's definitions as well.
  const char* id;
  // 1 for a border, 2 for an inside and 3 for a symbol, as the ids in the table below show. The
  // avatar parts use the numbers from 11 on, so the two families can share one icon table.
  int type;
  // Sent to the client as "scale", "posx" and "posy". The plain border has scale 1 and no offset,
  // while the narrower ones are shrunk and shifted along y, such as 0.9 and 4 for guild_border_b1.
  double scale, x, y;
  int price = 0;  // guild gold, paid once per guild
};
// The size is written out and must equal the number of rows, 14 now. A row too many does not
// compile, but a size too large would leave a last element whose id is null, and
// GuildIconPartPrice compares a string with every id it passes. A row that leaves the price out,
// such as guild_inside_c1, costs 0.
constexpr std::array<GuildIconPart, 14> kGuildIconParts = {{
    {"guild_border_a1", 1, 1.0, 0, 0},   {"guild_border_b1", 1, 0.9, 0, 4},  {"guild_border_b2", 1, 0.8, 0, 6},
    {"guild_inside_a1", 2, 1.0, 0, 0},   {"guild_inside_b1", 2, 1.0, 0, 0},  {"guild_inside_b2", 2, 1.0, 0, 0},
    {"guild_symbol_a1", 3, 1.0, 0, 0},   {"guild_symbol_b1", 3, 1.0, 0, 0},  {"guild_symbol_c1", 3, 1.0, 0, 0},
    {"guild_symbol_d1", 3, 1.0, 0, 0},   {"guild_symbol_e1", 3, 1.0, 0, 0},
    // Parts a guild buys.
    {"guild_border_c1", 1, 0.85, 0, 5, 800}, {"guild_inside_c1", 2, 1.0, 0, 0}, {"guild_symbol_f1", 3, 1.0, 0, 0, 500},
}};

// ---- What heroes wear and who wears it ----

// Weapons for every class and a piece of heavy and of light armour for every slot, a shield and
// jewellery; the client's item kinds (111 one-handed ... 152 ring). Their base ids lie above 1000,
// where the equip grid looks, and their hundreds name the kind a competition task asks for (11
// one-handed, 15 to 20 light, 21 to 26 heavy armour, 27 shields, 31 to 33 necklaces, 41 to 43 rings).
const std::vector<SampleWearable> kWearables = {
    {1111, 111, 1, "sword", 40, 12, 0},     {2711, 141, 1, "shield", 35, 0, 9},     {1411, 114, 1, "bow", 45, 11, 0},
    {1311, 113, 1, "staff", 45, 13, 0},     {1211, 112, 5, "axe", 90, 22, 0},
    {2211, 131, 1, "helm", 30, 0, 5},       {2511, 132, 1, "pauldrons", 30, 0, 4},  {2111, 133, 1, "breastplate", 50, 0, 9},
    {2611, 134, 1, "gauntlets", 25, 0, 3},  {2311, 135, 1, "greaves", 35, 0, 5},    {2411, 136, 1, "boots", 25, 0, 3},
    {1611, 121, 1, "hood", 20, 0, 3},       {1911, 122, 1, "mantle", 20, 0, 2},     {1511, 123, 1, "jerkin", 35, 0, 6},
    {2011, 124, 1, "gloves", 15, 0, 2},     {1711, 125, 1, "leggings", 25, 0, 3},   {1811, 126, 1, "shoes", 15, 0, 2},
    {3211, 151, 1, "necklace", 60, 0, 1},   {4111, 152, 1, "ring", 60, 1, 0},
};

// Sets a player can gather from the pieces above: the warrior's arms (the iron sword or the
// battle axe), a heavy and a light armour.
const std::vector<SampleSet> kSets = {
    {1, "Warden's Arms", {{1111, 1211}, {2711}, {3211}, {4111}}, {{2, 31, 5}, {4, 11, 10}}},
    {2, "Ironclad", {{2211}, {2511}, {2111}, {2611}, {2311}, {2411}}, {{2, 31, 4}, {4, 31, 8}, {6, 51, 10}}},
    {3, "Woodland Garb", {{1611}, {1911}, {1511}, {2011}, {1711}, {1811}}, {{3, 52, 5}, {6, 11, 8}}},
};

// Finds the set an item belongs to, or 0 for none, which Definitions writes into the item's "set"
// field. The battle axe 1211 gives 1, because it is the second choice for the first piece of set
// 1; the bow 1411 stands in no set and gives 0. The search stops at the first hit, so an item
// listed in two sets would count for the earlier one.
int SetOf(int item) {
  // A piece is a list of items that may stand in for one another, which is why the search goes one
  // level deeper than the set's pieces.
  for (const SampleSet& set : kSets)
    for (const std::vector<int>& piece : set.pieces)
      if (std::find(piece.begin(), piece.end(), item) != piece.end()) return set.id;
  return 0;
}

// The mercenary's fixed pieces, in the order his dialog shows them, for his first tier (level 20):
// each further tier up to level 120 adds 10 to the ids and raises the values alike.
struct MercPiece {
  // The id is that of the first tier. All of them end in 14, so adding 10 per tier gives 24, 34
  // and so on up to 64, which never meets the ids of the ordinary wearables, which end in 11. The
  // type is the same kind number the wearables use.
  int id, type;
  const char* icon;
  // One name serves all tiers of a piece; AllTexts repeats it under the id of every tier.
  const char* name;
  // The values of the first tier, which Definitions multiplies by the number of the tier. A 0
  // therefore stays 0 on all tiers: the axe never gains armour and the helm never gains damage.
  int damage, armor;
};
// AllTexts and Definitions both count up to this number, which keeps an item and its name in step.
// With steps of 10 from a base that ends in 14, a tenth tier would be the first to leave the
// hundred that its piece starts in.
constexpr int kMercTiers = 6;
// Nine pieces on six tiers make 54 items in "aBaseItem" and as many names in the language texts.
// The rows keep the order of the dialog, so a new piece goes where it is to be shown and not
// simply at the end.
const std::vector<MercPiece> kMercPieces = {
    {1114, 111, "axe", "Dwarven Axe", 30, 0},          {2714, 141, "shield", "Dwarven Shield", 0, 12},
    {2214, 131, "helm", "Dwarven Helm", 0, 7},          {2114, 133, "breastplate", "Dwarven Breastplate", 0, 12},
    {2514, 132, "pauldrons", "Dwarven Pauldrons", 0, 6}, {3314, 151, "necklace", "Dwarven Amulet", 0, 2},
    {4314, 152, "ring", "Dwarven Ring", 2, 0},           {2614, 134, "gauntlets", "Dwarven Gauntlets", 0, 5},
    {2314, 135, "greaves", "Dwarven Greaves", 0, 7},
};

// Every English text: the table's and the names of the mercenary's pieces of every tier.
const std::vector<std::pair<std::string, std::string>>& AllTexts() {
  // The list is built when it is first asked for and then lives as long as the program, so the
  // reference given out stays valid. Initialisation of a local static is also safe when two
  // threads ask at the same moment. The first call must come after the tables of this file exist,
  // which holds for calls made from main onwards.
  static const std::vector<std::pair<std::string, std::string>> texts = [] {
    // A copy is needed, since the hand-written table is constant and the derived rows are appended
    // to it.
    std::vector<std::pair<std::string, std::string>> all = kTexts;
    // For the axe with id 1114 this adds the keys "BaseItem:1114", "BaseItem:1124" and so on to
    // "BaseItem:1164", with "Dwarven Axe" as the text of all six. The step of 10 must match the
    // one by which Definitions numbers the items; otherwise the client would hold items without a
    // name.
    for (int tier = 0; tier < kMercTiers; ++tier)
      for (const MercPiece& p : kMercPieces) all.emplace_back("BaseItem:" + std::to_string(p.id + 10 * tier), p.name);
    // Set 1 becomes "BaseSet:1" with the text "Warden's Arms". The set's name is kept out of the
    // definitions, where the row carries the id alone.
    for (const SampleSet& set : kSets) all.emplace_back("BaseSet:" + std::to_string(set.id), set.name);
    // The weekly tasks' descriptions, by the week of the year the guild pages send ("GuildTask:{0}0").
    for (int week = 1; week <= 52; ++week)
      all.emplace_back("GuildTask:" + std::to_string(week) + "0",
                       "Week " + std::to_string(week) + ": finish the tasks together to earn the rewards below.");
    // The weekly keys end in an added 0, so they cannot clash with the short task texts of the
    // table: week 1 gives "GuildTask:10" and week 52 gives "GuildTask:520", while the table holds
    // "GuildTask:1" to "GuildTask:5". The loop stops at 52, so a week numbered 53 has no text.
    return all;
  }();
  return texts;
}

// Equip flags: one-handed, two-handed, ranged, magic, light armour, heavy armour, shield.
// The last digit is the attack (1 melee, 2 ranged, 3 magic); the classes 11 to 13 are what an
// upgrade of 1 to 3 makes, and are hired for diamonds.
const std::vector<SampleHeroClass> kHeroClasses = {
    {1, "warrior", 100, 120, 10, 8, "1100011", 0},
    {2, "ranger", 120, 90, 14, 5, "0010100", 0},
    {3, "mage", 150, 80, 16, 4, "0001100", 0},
    {11, "knight", 0, 160, 14, 11, "1100011", 1, 60},
    {12, "hunter", 0, 120, 19, 7, "0010100", 1, 70},
    {13, "sorcerer", 0, 110, 22, 6, "0001100", 1, 80},
};

// Two duel skills and one dungeon skill for each attack, the third duel skill and a second
// dungeon skill only from the second quality on.
const std::vector<SampleSkill> kSkills = {
    {101, {1, 11, 0}, 1, 1, 20, 6, 20, 2, "shield_wall"},      {102, {1, 11, 0}, 1, 6, 15, 0, 25, 3, "strike"},
    {103, {11, 0, 0}, 1, 4, 30, 0, 18, 2, "whirlwind"},
    {201, {2, 12, 0}, 1, 6, 18, 0, 30, 3, "aimed_shot"},       {202, {2, 12, 0}, 1, 4, 25, 4, 14, 2, "volley"},
    {203, {12, 0, 0}, 1, 1, 20, 6, 20, 2, "camouflage"},
    {301, {3, 13, 0}, 1, 3, 24, 4, 15, 2, "healing_light"},    {302, {3, 13, 0}, 1, 6, 20, 5, 28, 3, "lightning"},
    {303, {13, 0, 0}, 1, 5, 18, 0, 35, 3, "mending"},
    {1111, {1, 11, 0}, 11, 4, 12, 0, 30, 3, "cleave"},         {1211, {11, 0, 0}, 11, 1, 20, 8, 25, 2, "bulwark"},
    {1121, {2, 12, 0}, 11, 6, 10, 0, 35, 3, "piercing_arrow"}, {1221, {12, 0, 0}, 11, 6, 16, 6, 20, 2, "poisoned_arrow"},
    {1131, {3, 13, 0}, 11, 4, 14, 0, 40, 4, "fireball"},       {1231, {13, 0, 0}, 11, 6, 18, 4, 20, 2, "ice_bolt"},
};

// The hero slots beyond the first two: gold while the level is low, diamonds later.
const std::vector<SampleHeroSlot> kHeroSlots = {{3, 1, 500, 0}, {4, 5, 2000, 0}, {5, 10, 0, 50}, {6, 15, 0, 100}};

// Storage room beyond the first cells, which the tutorial has a new player buy.
const std::vector<SamplePricedSlot> kStorageSlots = {{41, 100, 0}, {42, 200, 0}, {43, 300, 0}, {44, 400, 0}, {45, 500, 0}};

// Sale slots beyond the first four: the first within a new player's purse, the last for diamonds.
const std::vector<SamplePricedSlot> kSellSlots = {{5, 400, 0}, {6, 800, 0}, {7, 0, 30}};

// Shared by the storage and the sale slots, whose rows have the same shape. Looks for the exact
// slot number and gives null when the table has no such row, as for storage slot 46 or for a slot
// the player owns from the start. The pointer leads into the table itself, so it stays valid and
// must not be freed.
const SamplePricedSlot* FindPricedSlot(const std::vector<SamplePricedSlot>& rows, int slot) {
  for (const SamplePricedSlot& row : rows)
    if (row.slot == slot) return &row;
  return nullptr;
}

// The member maximum a guild can buy beyond its first 20.
const std::vector<SampleGuildSlot> kGuildSlots = {{21, 1, 1000}, {22, 2, 2000}, {23, 3, 3000}, {24, 5, 4000}, {25, 8, 5000}};

// Lets a table row be written as a literal list of keys and values. Values of different kinds may
// stand side by side, numbers, texts or whole nodes, because each is turned into a JsonNode when
// the list is made. The members are set in the order written.
JsonNode Row(std::initializer_list<std::pair<const char*, JsonNode>> members) {
  JsonNode row = JsonNode::Object();
  // The elements of an initializer list are constant, so the values are read by reference here and
  // not moved out of the list.
  for (const auto& [key, value] : members) row.Set(key, value);
  return row;
}

// The counterpart of Row for arrays. It takes whole rows as well as bare numbers, which Dungeon
// uses to write a position as an array of three.
JsonNode Rows(std::initializer_list<JsonNode> rows) {
  JsonNode list = JsonNode::Array();
  for (const auto& row : rows) list.Add(row);
  return list;
}

// Writes every table of the game's rules into one JSON object, each under an "aBase..." key. The
// text is built anew on each call from constant tables, so two calls agree, but a caller that
// needs it more than once does better to keep it, as MakeAssets does. The ids that tie the tables
// together are not checked here: a recipe, loot row or exchange that names an unknown item is
// written out all the same.
std::string Definitions() {
  JsonNode base = JsonNode::Object();
  // The items that are not worn: currencies, tickets, keys, shards, materials and potions. The
  // types from 211 on have a name under "ItemType" in the texts, 301 being a ticket and 302 a key,
  // while the currencies carry type 0, which has none. Item ids and types are separate number
  // ranges: the Iron Bar has the id 211 and, like the ore and the wood, also the type 211. In this
  // list the four materials are the only rows with "selling" and a gold value.
  JsonNode items = Rows({
      Row({{"id", 1}, {"type", 0}, {"icon", "gold"}}),
      Row({{"id", 2}, {"type", 0}, {"icon", "cash"}}),
      Row({{"id", 3}, {"type", 0}, {"icon", "guild_coin"}}),
      Row({{"id", 4}, {"type", 0}, {"icon", "healing"}}),
      Row({{"id", 5}, {"type", 0}, {"icon", "buff_points"}}),
      Row({{"id", 15}, {"type", 301}, {"icon", "ticket_reset"}}),
      Row({{"id", 11}, {"type", 301}, {"icon", "ticket_craftsman"}}),
      Row({{"id", 12}, {"type", 301}, {"icon", "ticket_mission"}}),
      Row({{"id", 13}, {"type", 301}, {"icon", "ticket_duel"}}),
      Row({{"id", 19}, {"type", 301}, {"icon", "ticket_tavern"}}),
      Row({{"id", 21}, {"type", 302}, {"icon", "key_copper"}}),
      Row({{"id", 22}, {"type", 302}, {"icon", "key_silver"}}),
      Row({{"id", 23}, {"type", 302}, {"icon", "key_golden"}}),
      Row({{"id", 24}, {"type", 302}, {"icon", "key_platinum"}}),
      Row({{"id", 14}, {"type", 301}, {"icon", "ticket_skill"}}),
      Row({{"id", 16}, {"type", 301}, {"icon", "ticket_upgrade"}}),
      Row({{"id", 17}, {"type", 301}, {"icon", "ticket_adventure"}}),
      Row({{"id", 18}, {"type", 301}, {"icon", "ticket_portrait"}}),
      Row({{"id", 41}, {"type", 301}, {"icon", "stone_mercenary"}}),
      Row({{"id", 42}, {"type", 301}, {"icon", "ticket_exchange"}}),
      Row({{"id", 51}, {"type", 305}, {"icon", "shard1"}}),
      Row({{"id", 52}, {"type", 305}, {"icon", "shard2"}}),
      Row({{"id", 53}, {"type", 305}, {"icon", "shard3"}}),
      Row({{"id", 54}, {"type", 305}, {"icon", "shard4"}}),
      Row({{"id", 101}, {"type", 211}, {"quality", 1}, {"level", 1}, {"icon", "ore"}, {"selling", 1}, {"gold", 5}}),
      Row({{"id", 102}, {"type", 211}, {"quality", 1}, {"level", 1}, {"icon", "wood"}, {"selling", 1}, {"gold", 4}}),
      Row({{"id", 211}, {"type", 211}, {"quality", 1}, {"level", 1}, {"icon", "ingot"}, {"selling", 1}, {"gold", 12}}),
      Row({{"id", 251}, {"type", 211}, {"quality", 1}, {"level", 1}, {"icon", "haft"}, {"selling", 1}, {"gold", 10}}),
      Row({{"id", 301}, {"type", 306}, {"icon", "potion_artisan"}}),
      Row({{"id", 302}, {"type", 306}, {"icon", "potion_artisan"}}),
      Row({{"id", 303}, {"type", 306}, {"icon", "potion_hero"}}),
      Row({{"id", 304}, {"type", 306}, {"icon", "potion_hero"}}),
      Row({{"id", 451}, {"type", 306}, {"icon", "potion"}}),
  });
  // Wearables share a fixed quality of 2 and can all be sold. The set number is looked up from the
  // sets' own table, so a piece is assigned to a set in one place only. The iron sword 1111 gets
  // set 1 and the oak staff 1311, which no set lists, gets 0.
  for (const SampleWearable& w : kWearables)
    items.Add(Row({{"id", w.id}, {"type", w.type}, {"quality", 2}, {"level", w.level}, {"icon", w.icon}, {"selling", 1},
                   {"gold", w.gold}, {"damage", w.damage}, {"armor", w.armor}, {"set", SetOf(w.id)}}));
  // `tier` counts from 0 while the factors count from 1. The axe of the third tier, tier 2, gets
  // the id 1114 + 20 = 1134, level 60 and damage 30 * 3 = 90. These rows have quality 3 and,
  // unlike the wearables above, neither "selling" nor a gold value or a set.
  for (int tier = 0; tier < kMercTiers; ++tier)
    for (const MercPiece& p : kMercPieces)
      items.Add(Row({{"id", p.id + 10 * tier}, {"type", p.type}, {"quality", 3}, {"level", 20 * (tier + 1)}, {"icon", p.icon},
                     {"damage", p.damage * (tier + 1)}, {"armor", p.armor * (tier + 1)}}));
  base.Set("aBaseItem", items);
  // Each set is written as its pieces and its bonuses in two nested arrays. The number of pieces
  // is not stored separately; it is the length of "aItem".
  JsonNode sets = JsonNode::Array();
  for (const SampleSet& set : kSets) {
    JsonNode pieces = JsonNode::Array();
    // One row per piece, holding the items that can fill it.
    for (const std::vector<int>& piece : set.pieces) {
      JsonNode row = JsonNode::Object();
      // The row always has the five columns r1 to r5, and the unused ones are 0. The first piece
      // of set 1 gives r1 = 1111, r2 = 1211 and 0 for the rest. A sixth item for a piece would be
      // dropped here, although SetOf would still count it as part of the set.
      for (size_t i = 0; i < 5; ++i) row.Set("r" + std::to_string(i + 1), i < piece.size() ? piece[i] : 0);
      pieces.Add(row);
    }
    JsonNode bonuses = JsonNode::Array();
    // "wear" is the number of pieces that must be worn, and "type" is one of the numbers that the
    // texts name under "ItemOption". The first bonus of set 1 is thus 5 points of option 31,
    // Armour, for two pieces, and the second is 10 points of option 11, Damage, for all four.
    for (const SampleSet::Bonus& b : set.bonuses) bonuses.Add(Row({{"wear", b.wear}, {"type", b.type}, {"value", b.value}}));
    sets.Add(Row({{"id", set.id}, {"aItem", pieces}, {"aBonus", bonuses}}));
  }
  base.Set("aBaseSet", sets);
  // The growth per level is partly derived: life grows by a tenth of the starting life, so the
  // warrior with 120 gains 12 a level and the mage with 80 gains 8. The division is an integer
  // one, so a starting life that is no multiple of 10 loses its remainder. Damage and armour grow
  // by 2 and 1 for all classes alike. The "equip" text is passed on as its seven flags.
  JsonNode heroes = JsonNode::Array();
  for (const SampleHeroClass& c : kHeroClasses)
    heroes.Add(Row({{"id", c.id}, {"quality", c.quality}, {"icon", c.icon}, {"gold", c.gold}, {"cash", c.cash}, {"life", c.life},
                    {"damage", c.damage}, {"armor", c.armor}, {"life_level", c.life / 10}, {"damage_level", 2}, {"armor_level", 1},
                    {"equip", c.equip}}));
  base.Set("aBaseHero", heroes);
  // The table has three columns for the classes that may learn a skill, and a 0 fills those not
  // needed. Strike, for example, names the classes 1 and 11, the warrior and the knight he
  // becomes, so an upgraded hero still finds the skill. A skill open to a fourth class would need
  // another column here and in the client.
  JsonNode skills = JsonNode::Array();
  for (const SampleSkill& k : kSkills)
    skills.Add(Row({{"id", k.id}, {"hero_base_id1", k.heroes[0]}, {"hero_base_id2", k.heroes[1]}, {"hero_base_id3", k.heroes[2]},
                    {"slot", k.slot}, {"cooldown", k.cooldown}, {"duration", k.duration}, {"target_type", k.targetType},
                    {"value", k.value}, {"value_gain", k.valueGain}, {"icon", k.icon}}));
  base.Set("aBaseSkill", skills);
  // Both missions below name loot 1, and these two rows share that number, so together they are
  // the loot of one mission: one to three ore and one or two wood. A new group needs a new
  // "loot_id" and a mission that refers to it.
  base.Set("aBaseLoot", Rows({
                            Row({{"loot_id", 1}, {"base_id", 101}, {"min", 1}, {"max", 3}}),
                            Row({{"loot_id", 1}, {"base_id", 102}, {"min", 1}, {"max", 2}}),
                        }));
  // The chests' loot: materials for every level, weapons from region 1 on for silver and golden.
  // Duel rewards of rank 3 (the sample player's 120 points) for low levels: 300 to 319 the
  // winner's, 320 to 400 the loser's.
  base.Set("aBaseDuel", Rows({
                            Row({{"group_id", 300}, {"base_id", 1}, {"min", 50}, {"max", 100}, {"min_lvl", 1}, {"max_lvl", 20}}),
                            Row({{"group_id", 301}, {"base_id", 101}, {"min", 2}, {"max", 2}, {"min_lvl", 1}, {"max_lvl", 20}}),
                            Row({{"group_id", 320}, {"base_id", 1}, {"min", 10}, {"max", 30}, {"min_lvl", 1}, {"max_lvl", 20}}),
                            Row({{"group_id", 321}, {"base_id", 102}, {"min", 1}, {"max", 1}, {"min_lvl", 1}, {"max_lvl", 20}}),
                        }));
  // Rows with the same "chest_id" form the contents of one chest. Chest 1 holds materials alone;
  // the sword of chest 2 and the shield of chest 3 are bounded to the levels 1 to 20, and the
  // other rows carry 0 for both bounds. The item ids 1 and 2 are currencies, so chest 3 can bring
  // 200 to 500 gold and chest 4 brings exactly ten diamonds, its least and greatest amounts being
  // equal.
  base.Set("aBaseChest", Rows({
                             Row({{"chest_id", 1}, {"item_id", 101}, {"min", 1}, {"max", 3}, {"min_lvl", 0}, {"max_lvl", 0}}),
                             Row({{"chest_id", 1}, {"item_id", 102}, {"min", 1}, {"max", 3}, {"min_lvl", 0}, {"max_lvl", 0}}),
                             Row({{"chest_id", 2}, {"item_id", 101}, {"min", 3}, {"max", 6}, {"min_lvl", 0}, {"max_lvl", 0}}),
                             Row({{"chest_id", 2}, {"item_id", 1111}, {"min", 1}, {"max", 1}, {"min_lvl", 1}, {"max_lvl", 20}}),
                             Row({{"chest_id", 3}, {"item_id", 2711}, {"min", 1}, {"max", 1}, {"min_lvl", 1}, {"max_lvl", 20}}),
                             Row({{"chest_id", 3}, {"item_id", 1}, {"min", 200}, {"max", 500}, {"min_lvl", 0}, {"max_lvl", 0}}),
                             Row({{"chest_id", 4}, {"item_id", 2}, {"min", 10}, {"max", 10}, {"min_lvl", 0}, {"max_lvl", 0}}),
                         }));
  // A recipe is known by the id of the item it makes, so an item can have one recipe at most.
  // There is a single material column, "req_id1", which suits the sample recipes, as each of them
  // needs one kind of material. The order of the table is kept, because the tutorial points at the
  // first entries of the weaponsmith's list.
  JsonNode recipes = JsonNode::Array();
  for (const SampleRecipe& r : kRecipes)
    recipes.Add(Row({{"id", r.id}, {"craftsman", r.craftsman}, {"duration", r.duration}, {"amount", r.amount},
                     {"req_id1", r.material}, {"req_amount1", r.need}}));
  base.Set("aBaseRecipe", recipes);
  // One cost table serves five different purchases. "entity_id" tells which: 1 activates a
  // craftsman, 2 adds a hero slot, 3 storage room, 4 a sale slot and 5 a member place of a guild.
  // The meaning of "value" depends on it, so a row can be read only with both numbers together.
  JsonNode costs = JsonNode::Array();
  // Here "value" is the number of the craftsman, 3 to 6.
  for (const SampleActivation& a : kActivations)
    costs.Add(Row({{"entity_id", 1}, {"value", a.craftsman}, {"level", a.level}, {"gold", a.gold}, {"cash", a.cash}}));
  // Here "value" is the number of the slot to be bought, from 3 on. Slots 3 and 4 carry a gold
  // price, slots 5 and 6 a diamond price, and the column not used is 0.
  for (const SampleHeroSlot& slot : kHeroSlots)
    costs.Add(Row({{"entity_id", 2}, {"value", slot.slot}, {"level", slot.level}, {"gold", slot.gold}, {"cash", slot.cash}}));
  // Two tables of the same row type are written by one loop, which pairs each entity number with a
  // pointer to its table, so no table is copied. These rows have no level of their own and are
  // written with level 1, in contrast to the hero slots above and the guild places below.
  for (const auto& [entity, rows] : {std::pair{3, &kStorageSlots}, std::pair{4, &kSellSlots}})
    for (const SamplePricedSlot& slot : *rows)
      costs.Add(Row({{"entity_id", entity}, {"value", slot.slot}, {"level", 1}, {"gold", slot.gold}, {"cash", slot.cash}}));
  // Here "value" is the member maximum after the purchase, not the number of places added: the row
  // with 21 is the step from 20 to 21. The price is in gold alone, so "cash" is a fixed 0.
  for (const SampleGuildSlot& slot : kGuildSlots)
    costs.Add(Row({{"entity_id", 5}, {"value", slot.max}, {"level", slot.level}, {"gold", slot.gold}, {"cash", 0}}));
  base.Set("aBaseCosts", costs);
  // A mission with more waves needs a "wave" column for each: the second one has "waves" 2 and so
  // both "wave1" and "wave2". "reward_id" is an item id, here 1 for gold, which makes the rewards
  // 50 and 90 gold. The region and both ids have their names in the texts, under "Region:1",
  // "BaseMission:101" and "BaseMission:102", and the tavern's second sample task also asks for
  // mission 101.
  base.Set("aBaseMission", Rows({
                               Row({{"id", 101}, {"region", 1}, {"level", 1}, {"duration", 120}, {"icon", "mill"}, {"type", 1}, {"waves", 1}, {"wave1", 1}, {"reward_id", 1}, {"reward_amount", 50}, {"loot_id", 1}, {"mapx", 300}, {"mapy", 400}}),
                               Row({{"id", 102}, {"region", 1}, {"level", 2}, {"duration", 300}, {"icon", "mine"}, {"type", 1}, {"waves", 2}, {"wave1", 2}, {"wave2", 3}, {"reward_id", 1}, {"reward_amount", 90}, {"loot_id", 1}, {"mapx", 600}, {"mapy", 700}}),
                           }));
  // The boss's life stays out of the row: the table holds it for the server, which gives it to the
  // boss when a raid is summoned. A change of that value therefore leaves the bundle as it is,
  // while a change of cost, level or reward alters the bundle and its checksum.
  JsonNode raids = JsonNode::Array();
  for (const SampleRaid& r : kRaids)
    raids.Add(Row({{"id", r.id}, {"icon", r.icon}, {"exp", r.exp}, {"level", r.level}, {"reward", r.reward}, {"gold", r.gold},
                   {"member_amount", r.memberAmount}, {"member_level", r.memberLevel}, {"att_boss", r.attackBoss},
                   {"att_add", r.attackAdd}}));
  base.Set("aBaseRaid", raids);
  // "offer" and "request" are separate flags, so an item can be open to one direction alone: the
  // sword 1111 has 1 and 0, the shield 2711 has 0 and 1. "amount" and "price" belong to the item
  // and are the same for both directions.
  JsonNode exchanges = JsonNode::Array();
  for (const SampleExchange& e : kExchanges)
    exchanges.Add(Row({{"id", e.id}, {"offer", e.offer}, {"request", e.request}, {"amount", e.amount}, {"price", e.price}}));
  base.Set("aBaseExchange", exchanges);
  // The experience for a level grows with its square. Level 3 gives 9 * 100 = 900 for the player,
  // 720 for a hero, 9000 for a guild and 450 for the stable. The craftsman's column comes from
  // CraftsmanExp instead of a formula written here, so that other code can use the same curve. The
  // guild's product is the largest and fits an int up to level 1465, which bounds how far
  // kTopLevel could be raised.
  JsonNode levels = JsonNode::Array();
  for (int level = 1; level <= kTopLevel; ++level)
    levels.Add(Row({{"level", level}, {"user", level * level * 100}, {"hero", level * level * 80},
                    {"craftsman", CraftsmanExp(level)}, {"guild", level * level * 1000}, {"stable", level * level * 50}}));
  base.Set("aBaseLevel", levels);
  // Three sources end up in one table with the same columns: the few basic parts, the guild
  // emblems' parts and the avatar parts. The client tells them apart by id and type, so an id must
  // be unique across all three.
  JsonNode icons = JsonNode::Array();
  // The position in the list decides the type: the first three entries, face, hair and eyes, get 1
  // and the others 2. Inserting a part at the front would shift this border, so new parts of the
  // first kind must also move the 3 in the condition.
  for (size_t i = 0; i < kIconParts.size(); ++i)
    icons.Add(Row({{"id", kIconParts[i]}, {"type", static_cast<int>(i < 3 ? 1 : 2)}, {"price", 0}, {"scale", 1.0}, {"posx", 0.0}, {"posy", 0.0}}));
  // These are the rows of this table that bring their own size and offset; the rest is drawn at
  // scale 1 without a shift. The price is the one GuildIconPartPrice gives to the pages, so what
  // the client shows and what a guild is charged come from the same row.
  for (const GuildIconPart& part : kGuildIconParts)
    icons.Add(Row({{"id", part.id}, {"type", part.type}, {"price", part.price}, {"scale", part.scale}, {"posx", part.x}, {"posy", part.y}}));
  // The list comes from AvatarParts, which also serves other code, so an avatar part the client
  // can choose is one the server knows, at the same price.
  for (const SampleAvatarPart& part : AvatarParts())
    icons.Add(Row({{"id", part.id}, {"type", part.type}, {"price", part.price}, {"scale", 1.0}, {"posx", 0.0}, {"posy", 0.0}}));
  base.Set("aBaseIcon", icons);
  return platform::WriteJson(base);
}

// Describes what can occur in a dungeon: the enemies and the decorations with their placements. It
// holds kinds and not a level; which of them stand where in a run is told by DungeonStartJson,
// which refers to the ids given here. The text goes into the "base" bundle as a second file beside
// the rules.
std::string Dungeon() {
  JsonNode dungeon = JsonNode::Object();
  // The only enemy has the id 1, the number DungeonMonster uses and under which the texts hold its
  // name. The attack radius of 2.1 lies inside the chase radius of 6, so there is a stretch in
  // which an enemy is close enough to chase but not yet to strike.
  dungeon.Set("aBaseDungeonEnemy", Rows({Row({{"id", 1}, {"name", "Rat"}, {"prefab", "dungeon/prefab/Rat"}, {"chaseRadius", 6.0}, {"attackRadius", 2.1}, {"attackDelay", 1.2}, {"agentSpeed", 3.0}})}));
  // The barrel stands in the middle of its cell (variant 10) or in its north-east corner (11).
  const auto vector = [](double x, double y, double z) { return Rows({x, y, z}); };
  // A placement is picked by its "type", the number a decoration of a run carries. From the
  // barrel's middle position (1, 0, -1) follows that a cell is 2 units wide, with x running from 0
  // to 2 and z from 0 to -2. The second placement, at (1.5, 0, -0.5), is therefore halfway from
  // the middle to a corner and is also turned by 45 degrees.
  const JsonNode placements = Rows({Row({{"type", 10}, {"position", vector(1, 0, -1)}, {"rotation", vector(0, 0, 0)}, {"scale", vector(1, 1, 1)}}),
                                    Row({{"type", 11}, {"position", vector(1.5, 0, -0.5)}, {"rotation", vector(0, 45, 0)}, {"scale", vector(1, 1, 1)}})});
  // The exit door stands along the west side of its cell, turned to the east: in view from the
  // start cell south of it, beside the middle of the view and clear of the screen's buttons.
  const JsonNode door = Rows({Row({{"type", 10}, {"position", vector(0.4, 0, -1)}, {"rotation", vector(0, 90, 0)}, {"scale", vector(1, 1, 1)}})});
  // The ids 1 and 2 are fixed points: DungeonStartJson places a barrel by naming 1 and the exit by
  // naming 2. Both have a placement of type 10, which is the one the run asks for, so removing it
  // here would leave the run's decorations without a position.
  dungeon.Set("aBaseDungeonDecoration", Rows({Row({{"id", 1}, {"name", "Barrel"}, {"prefab", "dungeon/prefab/Barrel"}, {"task_id", 0}, {"aPosition", placements}}),
                                              Row({{"id", 2}, {"name", "Exit"}, {"prefab", "dungeon/prefab/Exit"}, {"task_id", 0}, {"aPosition", door}})}));
  return platform::WriteJson(dungeon);
}

// An 8 × 8 level, two hexadecimal digits per row of cells, row 0 first: a room in the west, a
// corridor along row 2 and a room in the south-east.
constexpr const char* kSandboxLevel = "00" "70" "7f" "76" "06" "07" "00" "00";

// Builds one rat for a run. Position and life vary with the caller, and all other values are the
// same for each rat. The x and y are cells of the level and must lie on ground the hero can reach,
// since the run's task counts every rat.
JsonNode DungeonMonster(int32_t x, int32_t y, int32_t life) {
  JsonNode monster = JsonNode::Object();
  // The number 1 in "id" refers to the enemy in Dungeon's table and does not tell two rats apart:
  // both rats of a run carry it.
  monster.Set("id", 1).Set("type", 1).Set("x", x).Set("y", y).Set("life", life);
  // Matched to the hero below: a rat's bite takes 1 or 2 of his 100 life, his blow 2 or 3 of its 30.
  monster.Set("dmg1", 16).Set("dmg2", 16).Set("dmg3", 16).Set("arm1", 2).Set("arm2", 2).Set("arm3", 2);
  // These two fields are where the barrel of DungeonStartJson holds its potion; on a rat both are
  // 0. Set gives back the node it was called on, and the function returns by value, so the caller
  // gets a node that does not depend on the local one.
  return monster.Set("base_id", 0).Set("amount", 0);
}

// Produces the content of one language file: an object with the array "aLang", whose rows hold the
// key as "k" and the text as "v". The language plays no part here, so the same text can be used
// for all the language files.
std::string Texts() {
  JsonNode list = JsonNode::Array();
  // Reads the extended list and not the hand-written table, so the derived names of pieces, sets
  // and weeks are in the files too.
  for (const auto& [key, text] : AllTexts()) list.Add(Row({{"k", key}, {"v", text}}));
  JsonNode root = JsonNode::Object();
  root.Set("aLang", list);
  return platform::WriteJson(root);
}

// ---- PNG by hand: stored (uncompressed) deflate blocks need no compressor ----

uint32_t Crc32(const std::string& bytes, size_t from) {
  // The CRC-32 that PNG asks for, computed bit by bit without a table. It starts with all bits set
  // and inverts the result at the end, both as the standard demands. `from` lets the caller check
  // the tail of a string that is still growing, which saves PutChunk a copy of type and data.
  uint32_t crc = 0xffffffffu;
  for (size_t i = from; i < bytes.size(); ++i) {
    // The cast matters where char is signed: the byte 0x89 would otherwise be widened to
    // 0xffffff89 and disturb the upper 24 bits of the sum.
    crc ^= static_cast<unsigned char>(bytes[i]);
    // The mask replaces a branch. When the lowest bit is 1, 0 - 1 wraps round to all ones and the
    // polynomial is applied; when it is 0, the mask is 0 and the value is merely shifted. The
    // constant is the bit-reversed form of the polynomial, which is why the shift goes to the
    // right.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

void PutU32(std::string& out, uint32_t v) {
  // Writes the highest byte first, the order PNG uses for its lengths, sizes and checksums: 258
  // becomes the bytes 0, 0, 1, 2. The lengths inside a deflate block run the other way round and
  // so cannot use this function.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, without the four bytes of the type or the checksum. An empty
  // chunk such as IEND therefore has the length 0 and still takes 12 bytes.
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Remembered after the length was written, because the checksum covers the type and the data but
  // not the length.
  const size_t start = out.size();
  // Exactly four bytes are read, so `type` must point to at least four characters, as the PNG
  // chunk names have.
  out.append(type, 4);
  out += data;
  // The checksum is worked out before PutU32 appends to the same string, so it does not cover its
  // own bytes.
  PutU32(out, Crc32(out, start));
}

}  // namespace

// Gives other code the same list that goes into the language files, derived names included, so a
// text checked against it is one the client has as well.
const std::vector<std::pair<std::string, std::string>>& EnglishTexts() { return AllTexts(); }

// Builds the parts of a player's portrait once and hands out the same list from then on. Two parts
// for each of the 14 kinds make 28, and Definitions writes them into the icon table.
const std::vector<SampleAvatarPart>& AvatarParts() {
  static const std::vector<SampleAvatarPart> parts = [] {
    // The type numbers run from 11 to 25 but leave out 20, so they must not be derived from the
    // position in this list. None of them meets the small numbers of the guild emblem parts, which
    // share the client's icon table.
    const std::pair<const char*, int> kinds[] = {
        {"user_chin", 11},  {"user_collar", 12}, {"user_ears", 13},  {"user_eyes", 14},      {"user_hair1", 15},
        {"user_hair2", 16}, {"user_head", 17},   {"user_lashes", 18}, {"user_mouth", 19},    {"user_nose", 21},
        {"user_accessory", 22}, {"user_wrinkle", 23}, {"user_tattoo", 24}, {"user_background", 25},
    };
    std::vector<SampleAvatarPart> list;
    for (const auto& [prefix, type] : kinds) {
      // For both kinds of hair, the accessories and the backgrounds, the second part costs
      // something. This makes four parts for sale, enough to try out buying while most of the
      // portrait is free.
      const bool forSale = type == 15 || type == 16 || type == 22 || type == 25;
      // The first part of each kind is free without exception, so a player who has bought nothing
      // can still fill every place of the portrait. For the first hair kind this gives
      // "user_hair1_01" at price 0 and "user_hair1_02" at price 2, whereas "user_nose_02" costs 0.
      list.push_back({std::string(prefix) + "_01", type, 0});
      list.push_back({std::string(prefix) + "_02", type, forSale ? 2 : 0});
    }
    return list;
  }();
  return parts;
}
// This and the accessors below return the constant tables themselves and not copies. Rows may be
// held by pointer for as long as the program runs, and the server reads the very values that
// Definitions sends to the client. For the raids the rows also carry the boss's life, which the
// client's definitions leave out.
const std::vector<SampleRaid>& Raids() { return kRaids; }
// The pages and the client's "aBaseExchange" share these rows, flags included, so a direction that
// the table closes can be refused by the server with the same knowledge the client has.
const std::vector<SampleExchange>& Exchanges() { return kExchanges; }
// The order is part of the data, since the client's recipe list follows it and the tutorial relies
// on the weaponsmith's first entries.
const std::vector<SampleRecipe>& Recipes() { return kRecipes; }
// Holds rows for the craftsmen 3 to 6 alone. A search for 1 or 2 finds nothing here, so a reader
// must be ready for a craftsman without a row.
const std::vector<SampleActivation>& Activations() { return kActivations; }
// Lists the ordinary pieces. The mercenary's pieces are items of the client's table too, but they
// are not in this list, so looking up an id such as 1114 here finds nothing.
const std::vector<SampleWearable>& Wearables() { return kWearables; }
// Gives the sets with their alternatives per piece. To count worn pieces, an item has to be
// matched against the whole list of a piece, since sword and axe fill the same place in set 1.
const std::vector<SampleSet>& Sets() { return kSets; }
const std::vector<SampleHeroClass>& HeroClasses() { return kHeroClasses; }
// Gives null for an id that is no class. The ids have a gap, 1 to 3 for the basic classes and 11
// to 13 for the upgraded ones, so they cannot serve as an index into the table.
const SampleHeroClass* FindHeroClass(int id) {
  for (const SampleHeroClass& c : kHeroClasses)
    if (c.id == id) return &c;
  return nullptr;
}
// Includes the skills for duels and for the dungeon in one list; the slot number tells them apart,
// 1 for a duel skill and 11 for a dungeon skill.
const std::vector<SampleSkill>& Skills() { return kSkills; }
// Gives null for an unknown id, so a skill number that came from outside must be checked before
// the row is used. It does not look at the class: whether a hero may learn the skill is told by
// the row's list of classes.
const SampleSkill* FindSkill(int id) {
  for (const SampleSkill& k : kSkills)
    if (k.id == id) return &k;
  return nullptr;
}

// Makes a picture in a single shade of grey: black for 0, white for 255. The picture is written
// without compression, so the result is slightly larger than width times height. PNG does not
// allow a side of 0, so both sizes must be at least 1 for the result to be a valid picture.
std::string MakePng(unsigned width, unsigned height, unsigned char grey) {
  // Holds the rows as PNG wants them before packing, one extra byte in front of each. A picture of
  // 2 by 2 with grey 128 gives six bytes: 0, 128, 128, 0, 128, 128.
  std::string raw;
  for (unsigned y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.append(width, static_cast<char>(grey));
  }
  // The two bytes every zlib stream starts with. The first names deflate with a window of 32 KB.
  // The second has to make the pair, read as one number, a multiple of 31: 0x7801 is 30721, which
  // is 31 * 991.
  std::string zlib = {0x78, 0x01};
  // The two halves of the Adler-32 checksum, which zlib places behind the data. The first sum
  // starts at 1 and not at 0, so that the length of a run of zero bytes still shows in the result.
  uint32_t a = 1, b = 0;
  // The second sum must use the first one after its update, which the order of the two assignments
  // ensures. For the six bytes of the 2 by 2 example, a ends at 513 and b at 1542. The checksum
  // covers the raw rows, not the block headers that are added below.
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  // A stored block gives its length in 16 bits, so longer data is cut into pieces of 65535 bytes.
  // A picture of 300 by 300 has 300 * 301 = 90300 raw bytes and takes two blocks, of 65535 and
  // 24765 bytes. The test for 0 lets the loop run once even without data, as a deflate stream
  // needs at least one block.
  for (size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
    // The type is named because the constant is an int and the rest a size_t, which std::min would
    // not accept together.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    // The first byte of a block holds the mark for the last block in its lowest bit and the
    // block's type above it, 0 for stored. The byte is therefore 1 for the last block and 0 for
    // those before it. Since stored blocks end on a whole byte, the next header can start right
    // here.
    zlib.push_back(at + n >= raw.size() ? 1 : 0);
    // Deflate writes the length with its low byte first, in contrast to the numbers PutU32 writes.
    zlib.push_back(static_cast<char>(n & 0xff));
    zlib.push_back(static_cast<char>(n >> 8));
    // The length follows once more with all its bits inverted, which a reader uses as a check. A
    // block of 6 bytes has the header 01 06 00 f9 ff when it is the last.
    zlib.push_back(static_cast<char>(~n & 0xff));
    zlib.push_back(static_cast<char>((~n >> 8) & 0xff));
    zlib.append(raw, at, n);
  }
  // The checksum ends the stream, this time with the high byte first. The sums 1542 and 513 of the
  // small example become the bytes 06 06 02 01. With the header of 2 bytes, the block's 5, the 6
  // of data and these 4, that stream is 17 bytes long.
  PutU32(zlib, (b << 16) | a);

  // IHDR has a fixed length of 13 bytes: four each for the two sizes and five for the format.
  std::string header;
  PutU32(header, width);
  PutU32(header, height);
  header += {8, 0, 0, 0, 0};  // 8-bit greyscale, deflate, adaptive filters, no interlace
  // The eight bytes by which a PNG is recognised. None of them is zero, so building the string
  // from a plain literal keeps them all.
  std::string png = "\x89PNG\r\n\x1a\n";
  // PNG demands this order: the header first, then the picture data, and the empty IEND last. Each
  // chunk adds 12 bytes to its data, so the 2 by 2 example comes to 8 + 25 + 29 + 12 = 74 bytes.
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", "");
  return png;
}

// Packs names and contents into a zip held in memory, without a file on disk. An empty string is
// the sign of failure; no partial archive is returned. Names must differ, since libzip refuses to
// add a name a second time unless told to overwrite, and one refused entry gives up the whole
// archive. The entries must not be changed or freed before the function returns.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Holds the reason when one of the two opening calls fails. It has to be set up before use and
  // released afterwards, whatever the outcome.
  zip_error_t error;
  zip_error_init(&error);
  // Without any starting data this is an empty buffer that libzip enlarges as it writes the
  // archive.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // With ZIP_TRUNCATE the present content is ignored and a new archive is begun, so the empty
  // buffer is not taken for a damaged zip. When the buffer could not be made, the open is skipped
  // and the check below handles both failures.
  zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  // Released at once, as the steps below go by null and return codes and do not read the reason.
  zip_error_fini(&error);
  if (!zip) {
    // A failed open leaves the buffer with its caller, so it must be freed here. After a
    // successful open it belongs to the archive.
    if (buffer) zip_source_free(buffer);
    return {};
  }
  // Takes a second hold on the buffer. Closing the archive gives up the archive's own hold, and
  // without this one the finished bytes would be gone before they can be read. Each way out from
  // here must give the hold back with one zip_source_free.
  zip_source_keep(buffer);  // read back after zip_close
  // Remembers a failed entry until after the loop, where the archive can be given up in one place.
  bool ok = true;
  for (const auto& [name, bytes] : entries) {
    // The entries' strings outlive zip_close, which reads them.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    // The archive becomes the owner of the source only when the add succeeds. A source that could
    // not be made is treated like a failed add, through the same index of -1. The flag states that
    // the name is UTF-8, so libzip need not guess its encoding.
    const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The refused source still belongs to this function. After a successful add, freeing it
      // would take it away from the archive.
      if (source) zip_source_free(source);
      ok = false;
      break;
    }
    // Asks for deflate at its strongest level. The data is not packed at this point but when the
    // archive is closed.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    // Without this the entry would carry a time from the run itself, and the same content would
    // give a different checksum in AssetListJson each time the bundles are made.
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  }
  if (!ok) {
    // Drops the archive and its hold on the buffer without writing anything; the hold taken by
    // zip_source_keep is then given back on its own.
    zip_discard(zip);
    zip_source_free(buffer);
    return {};
  }
  std::string out;
  // Closing is the step that reads the entries, packs them and writes the zip into the buffer. The
  // buffer can be opened for reading only after that, so the order of the two conditions counts.
  if (zip_close(zip) == 0 && zip_source_open(buffer) == 0) {
    // A source does not tell its length directly here, so the size is found by going to the end
    // and asking for the position, and the reading then starts again from the beginning.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    // The position is negative when it could not be found out, so this check also keeps a failure
    // from being turned into a huge size.
    if (size > 0) {
      out.resize(static_cast<size_t>(size));
      // A read that brings fewer bytes than expected counts as a failure, and the string is
      // emptied, so that a caller cannot take a cut archive for a whole one.
      if (zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size)) != size) out.clear();
    }
    zip_source_close(buffer);
  } else {
    zip_discard(zip);
  }
  // Gives back the hold taken by zip_source_keep, and with it the buffer's memory. The bytes have
  // been copied into `out` by then.
  zip_source_free(buffer);
  return out;
}

// Makes all the bundles of the sample world in memory; writing or serving them is left to the
// caller. The rules, the languages and the event's picture always have a bundle. The icons follow
// from the definitions, and a group without pictures gets no bundle.
std::vector<AssetFile> MakeAssets() {
  // Built once and put into each language file, so all the languages show English texts and differ
  // in the file's name alone.
  const std::string texts = Texts();
  std::vector<std::pair<std::string, std::string>> languages;
  // The names carry ".json" inside the zip, so the first entry is "qv_de.json". As a zip entry's
  // name must be unique, the table of languages must not repeat one.
  for (const char* name : kLanguageTexts) languages.emplace_back(std::string(name) + ".json", texts);
  // Kept in a variable since it is needed twice: as the file "base.json" and as the list from
  // which the icons are drawn. Using the same text for both means that an icon named in the rules
  // is also one the picture maker is asked for.
  const std::string definitions = Definitions();
  // The rules and the dungeon's kinds travel in one bundle as two files. The bundle names have no
  // extension, and the names given here are what the asset list tells the client to ask for.
  std::vector<AssetFile> assets = {
      {"base", MakeZip({{"base.json", definitions}, {"dungeon.json", Dungeon()}})},
      {"lang", MakeZip(languages)},
      // The running event's picture, which its list draws from the bundle "event".
      {"event", MakeZip({{std::string(kEventIcon) + ".png", pictures::DrawIcon("event", kEventIcon)}})},
  };
  // The icons the definitions name: "icon", then "item", "mission" and "raid".
  for (const auto& images : pictures::IconBundles(definitions))
    if (!images.entries.empty()) assets.push_back({images.bundle, MakeZip(images.entries)});
  // The bundles stand in the order in which they were made. Code that needs another order has to
  // sort them, as the server does by name after reading them back from disk.
  return assets;
}

// Gives the price of a hero slot, or null when there is nothing to buy: for the slots 1 and 2,
// which need no purchase, and for those above 6. Slot 3 costs 500 gold and asks for level 1. A
// null is thus also the sign that a player has reached the last slot.
const SampleHeroSlot* FindHeroSlot(int slot) {
  for (const SampleHeroSlot& row : kHeroSlots)
    if (row.slot == slot) return &row;
  return nullptr;
}

// The slots for sale are 41 to 45 and cost 100 to 500 gold. A caller asks for the slot after the
// last one owned: with 40 slots that is 41, and with 45 the answer is null.
const SamplePricedSlot* FindStorageSlot(int slot) { return FindPricedSlot(kStorageSlots, slot); }
// The slots for sale are 5 to 7. The last one has a gold price of 0 and costs 30 diamonds, so a
// caller has to look at both prices and must not take a gold price of 0 for a gift.
const SamplePricedSlot* FindSellSlot(int slot) { return FindPricedSlot(kSellSlots, slot); }

// The argument is the maximum to be reached and not the present one: a guild with 20 places asks
// for 21 and learns that this takes guild level 1 and 1000 gold. From 25 places on, the answer for
// the next one is null, which ends the growth.
const SampleGuildSlot* FindGuildSlot(int max) {
  for (const SampleGuildSlot& slot : kGuildSlots)
    if (slot.max == max) return &slot;
  return nullptr;
}

// Gives the guild gold a part costs. A price of 0 means a free part, while -1 means that no such
// part exists, so a caller must test for a negative value before it adds up prices. The border
// guild_border_c1 costs 800 and the symbol guild_symbol_f1 costs 500. Avatar parts are not known
// here, and their ids give -1 too.
int GuildIconPartPrice(const std::string& id) {
  for (const GuildIconPart& part : kGuildIconParts)
    if (id == part.id) return part.price;
  return -1;
}

// Describes the bundles for the client, which can compare checksum and size with what it already
// has. Both are taken from the bytes of the zip and not from its contents, so repacking the same
// files in another way would make the bundle count as new. The order of the list is that of
// `assets`.
std::string AssetListJson(const std::vector<AssetFile>& assets) {
  JsonNode list = JsonNode::Array();
  // "path" is the folder alone; the server offers a bundle under this path followed by its name,
  // so the two parts must stay separate here. The size is cast to a fixed 64-bit type, so the
  // number is stored the same way whatever the width of size_t.
  for (const auto& asset : assets)
    list.Add(Row({{"name", asset.name},
                  {"path", kAssetPath},
                  {"md5", platform::md5::OfBytes(asset.bytes)},
                  {"size", static_cast<int64_t>(asset.bytes.size())}}));
  return platform::WriteJson(list);
}

// Gives the server the same text that MakeAssets puts into "base.json". It is built again for each
// call.
std::string BaseDefinitions() { return Definitions(); }
// The same for "dungeon.json", whose ids the runs made below refer to.
std::string DungeonDefinitions() { return Dungeon(); }

// Writes the complete start of a dungeon run: the level, what stands in it, the hero and his task.
// The caller supplies the run's id, the hero's id, his weapon and whether he has a potion;
// everything else is fixed, so each run plays in the same rooms.
std::string DungeonStartJson(int32_t dungeonId, int32_t heroId, int32_t weaponBaseId, bool potion) {
  JsonNode dungeon = JsonNode::Object();
  // The size 8 must match the level text, which holds eight rows of eight cells. The start and all
  // positions below are cells of that level, so a change of the rooms means checking each of them
  // again.
  dungeon.Set("id", dungeonId).Set("size", 8).Set("start_x", 1).Set("start_y", 2).Set("data", kSandboxLevel);
  // A decoration names its kind by "id" and its placement within the cell by "type", both defined
  // in Dungeon.
  JsonNode decorations = JsonNode::Array();
  JsonNode barrel = JsonNode::Object();
  // Kind 1 is the barrel and type 10 puts it in the middle of the cell. It holds one of item 451,
  // the Healing Potion, so that item must stay in the definitions.
  barrel.Set("id", 1).Set("x", 2).Set("y", 1).Set("type", 10).Set("base_id", 451).Set("amount", 1);
  decorations.Add(barrel);
  // The way out, in the next cell before the hero's eyes at the start.
  JsonNode exit = JsonNode::Object();
  // Kind 2 is the exit. It holds nothing, hence the 0 for item and amount. Its cell (1, 3) is next
  // to the start cell (1, 2).
  exit.Set("id", 2).Set("x", 1).Set("y", 3).Set("type", 10).Set("base_id", 0).Set("amount", 0);
  decorations.Add(exit);
  // The number of monsters is tied to the task further down, which asks for two kills.
  JsonNode monsters = JsonNode::Array();
  // Both rats have 30 life and stand in neighbouring rows away from the start, so the hero has to
  // cross the corridor to meet them.
  monsters.Add(DungeonMonster(6, 4, 30));
  monsters.Add(DungeonMonster(7, 5, 30));
  // The hero's class, level and life are the same for every hero sent in: class 1, level 1 and 100
  // life. His own level and wounds therefore make no difference, and the balance with the rats
  // holds for all of them.
  JsonNode hero = JsonNode::Object();
  hero.Set("id", heroId).Set("base_id", 1).Set("level", 1).Set("life", 100).Set("life_max", 100);
  // The weapon is a base id, and the server passes 0 for a hero who wears none. The potion is sent
  // as a number, 1 or 0, and not as a truth value.
  hero.Set("weapon", weaponBaseId).Set("potion", potion ? 1 : 0);
  // The three kinds of damage are equal, as are the three kinds of armour below, so a fight goes
  // the same way with a sword, a bow or a staff.
  hero.Set("dmg_melee", 20).Set("dmg_ranged", 20).Set("dmg_magic", 20);
  hero.Set("arm_melee", 5).Set("arm_ranged", 5).Set("arm_magic", 5).Set("skill_cd", 100);
  JsonNode tasks = JsonNode::Array();
  JsonNode kill = JsonNode::Object();
  // Task 2 is the one the texts call "Defeat monsters: {0}/{1}". The amount equals the number of
  // rats placed above and must not exceed it, or the run could not be finished.
  kill.Set("id", 2).Set("amount", 2);  // kills
  tasks.Add(kill);
  // The parts are put into the run once they are complete, each under the name the client reads.
  dungeon.Set("aDeco", decorations).Set("aMonster", monsters).Set("hero", hero).Set("aTask", tasks);
  JsonNode answer = JsonNode::Object();
  // An "rc" of 1 marks a successful answer; the tavern's refusals, for comparison, send 0 together
  // with a message key.
  answer.Set("rc", 1).Set("Dungeon", dungeon);
  return platform::WriteJson(answer);
}

}  // namespace sandbox
