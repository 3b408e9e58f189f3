#pragma once
// Every text a player can read, in one table: titles, buttons, prompts, panel lines, tips, fail
// reasons, tool and ability names, and the formats of counters ("LEVEL {0}", "ENERGY {0} / {1}").
// A text is named by a TextId; the table is checked while compiling (every id in its place, every
// format's placeholders as many as the arguments it declares), and the call sites that format a
// text are checked against the declared count too, so a mistyped id or a missing argument does
// not build.
//
// A counted text ("Ad will finish in {0} seconds") holds one form per plural category; the count
// is its first argument and picks the form by the language's plural rule. The game speaks English
// today, whose rule knows "one" (a count of 1) and "other"; a language with more categories fills
// the further forms of the same entries.
//
// Log lines, analytics event names, stored keys and object names are not player texts and stay
// where they are written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/format.h"

namespace hc {

enum class TextId : int {
  // the window, the splash and the board's home view
  WindowTitle,
  GameTitle,
  HomeStart,
  HomeTapToPlay,
  // the daily puzzle: its button, the line on it and the level label while it plays
  DailyButton,
  DailyDone,
  DailyStreakReward,
  DailyReward,
  DailyLevel,
  // counters and labels of the play HUDs
  LevelNumber,
  LevelProgress,
  MazeNumber,
  TimerStopped,
  Undo,
  HintReady,
  HintNoWin,
  // the first-meeting tips of the board's pieces
  TipMultiply,
  TipSubtract,
  TipDivide,
  TipStone,
  // the result panels and the pause overlay
  CompletedTitle,
  CompletedReward,
  CompletedClaim,
  Continue,
  CoinsGained,
  Busy,
  FailedTitle,
  FailedTimeUp,
  FailedDefeated,
  FailedSpiked,
  FailedBurned,
  FailedDrowned,
  Retry,
  SkipLevel,
  PausedTitle,
  Resume,
  Home,
  QuitTitle,
  PlayOn,
  Quit,
  // the settings and levels panels
  SettingsTitle,
  SettingSound,
  SettingMusic,
  SettingMusicInPlay,
  SettingVibration,
  SettingJoystick,
  SettingCentreView,
  SettingLessMotion,
  SettingTextSize,
  SettingTextSizeIcon,
  SettingTextSizeValue,
  LevelsTitle,
  RestartGame,
  RateUs,
  // the shop
  ShopSkins,
  ShopHats,
  ShopGlasses,
  ShopUnlockRandom,
  ShopFree,
  ShopAllUnlocked,
  ShopNotEnoughCoins,
  // the home view's notes
  SaveProblemDiskFull,
  SaveProblemFolder,
  SaveProblemAlreadyOpen,
  DevelopmentBuild,
  // the maze: home view, HUD, tools and abilities
  MazeTitle,
  MazeModeButton,
  BoardModeButton,
  MazePromptJoystick,
  MazePromptSwipes,
  MazeStartJoystick,
  MazeStartSwipes,
  Energy,
  EnergyProgress,
  GoalOpen,
  ToolDynamite,
  ToolFreeze,
  ToolTeleport,
  ToolRush,
  ToolTeleportAim,
  ChooseSkill,
  AbilityGhost,
  AbilityPush,
  AbilityGhostLine,
  AbilityPushLine,
  // the ad screen
  AdTimeLeft,
  AdTitleRewarded,
  AdTitleInterstitial,
  AdLineRewarded,
  AdLineRewardedClosable,
  AdLineInterstitial,
  Count
};

// The plural categories a language may tell apart; a counted text holds a form for each its
// language uses (an empty form falls back to `other`).
enum class PluralCategory : int { Zero, One, Two, Few, Many, Other, Count };
constexpr size_t kPluralCategories = static_cast<size_t>(PluralCategory::Count);

// The game's language's rule (English): 1 is "one", every other count (0, 2, -1, 21) "other".
constexpr PluralCategory PluralCategoryOf(int64_t count) {
  return count == 1 ? PluralCategory::One : PluralCategory::Other;
}

// The forms of one text by plural category; a text without a count has only `other`.
struct TextForms {
  const char* zero = "";
  const char* one = "";
  const char* two = "";
  const char* few = "";
  const char* many = "";
  const char* other = "";

  constexpr const char* Of(PluralCategory c) const {
    const char* form = c == PluralCategory::Zero   ? zero
                       : c == PluralCategory::One  ? one
                       : c == PluralCategory::Two  ? two
                       : c == PluralCategory::Few  ? few
                       : c == PluralCategory::Many ? many
                                                   : other;
    return form[0] != '\0' ? form : other;
  }
};

struct TextEntry {
  TextId id;
  int args;      // how many arguments its placeholders take: {0} to {args - 1}
  bool counted;  // its first argument is a count that picks the form
  TextForms forms;
};

namespace texts_detail {
constexpr TextEntry Plain(TextId id, const char* text) { return {id, 0, false, {.other = text}}; }
constexpr TextEntry Formatted(TextId id, int args, const char* text) { return {id, args, false, {.other = text}}; }
constexpr TextEntry Counted(TextId id, int args, TextForms forms) { return {id, args, true, forms}; }
}  // namespace texts_detail

// clang-format off
inline constexpr std::array kTextTable = {
    texts_detail::Plain(TextId::WindowTitle, "Headcount"),
    texts_detail::Plain(TextId::GameTitle, "HEADCOUNT"),
    texts_detail::Plain(TextId::HomeStart, "START"),
    texts_detail::Plain(TextId::HomeTapToPlay, "tap to play"),
    texts_detail::Plain(TextId::DailyButton, "DAILY"),
    texts_detail::Formatted(TextId::DailyDone, 1, "DONE STREAK {0}"),
    texts_detail::Formatted(TextId::DailyStreakReward, 2, "STREAK {0} +{1}"),
    texts_detail::Formatted(TextId::DailyReward, 1, "+{0} COINS"),
    texts_detail::Formatted(TextId::DailyLevel, 1, "DAILY {0}"),
    texts_detail::Formatted(TextId::LevelNumber, 1, "LEVEL {0}"),
    texts_detail::Formatted(TextId::LevelProgress, 2, "LEVEL {0} / {1}"),
    texts_detail::Formatted(TextId::MazeNumber, 1, "MAZE {0}"),
    texts_detail::Formatted(TextId::TimerStopped, 1, "{0} STOPPED"),
    texts_detail::Plain(TextId::Undo, "UNDO"),
    texts_detail::Plain(TextId::HintReady, "Ready: press START"),
    texts_detail::Plain(TextId::HintNoWin, "No win from here: undo a slide"),
    texts_detail::Plain(TextId::TipMultiply, "\xC3\x97 tiles multiply your crowd"),
    texts_detail::Plain(TextId::TipSubtract, "\xE2\x88\x92 tiles take members away"),
    texts_detail::Plain(TextId::TipDivide, "\xC3\xB7 tiles divide your crowd"),
    texts_detail::Plain(TextId::TipStone, "Stones block the path"),
    texts_detail::Plain(TextId::CompletedTitle, "LEVEL COMPLETE!"),
    texts_detail::Plain(TextId::CompletedReward, "REWARD"),
    texts_detail::Formatted(TextId::CompletedClaim, 1, "CLAIM {0}"),
    texts_detail::Plain(TextId::Continue, "CONTINUE"),
    texts_detail::Formatted(TextId::CoinsGained, 1, "+{0}"),
    texts_detail::Plain(TextId::Busy, "..."),
    texts_detail::Plain(TextId::FailedTitle, "LEVEL FAILED"),
    texts_detail::Plain(TextId::FailedTimeUp, "TIME'S UP"),
    texts_detail::Plain(TextId::FailedDefeated, "DEFEATED"),
    texts_detail::Plain(TextId::FailedSpiked, "SPIKED"),
    texts_detail::Plain(TextId::FailedBurned, "BURNED"),
    texts_detail::Plain(TextId::FailedDrowned, "DROWNED"),
    texts_detail::Plain(TextId::Retry, "RETRY"),
    texts_detail::Plain(TextId::SkipLevel, "SKIP LEVEL"),
    texts_detail::Plain(TextId::PausedTitle, "PAUSED"),
    texts_detail::Plain(TextId::Resume, "RESUME"),
    texts_detail::Plain(TextId::Home, "HOME"),
    texts_detail::Plain(TextId::QuitTitle, "QUIT?"),
    texts_detail::Plain(TextId::PlayOn, "PLAY ON"),
    texts_detail::Plain(TextId::Quit, "QUIT"),
    texts_detail::Plain(TextId::SettingsTitle, "SETTINGS"),
    texts_detail::Plain(TextId::SettingSound, "SOUND"),
    texts_detail::Plain(TextId::SettingMusic, "MUSIC"),
    texts_detail::Plain(TextId::SettingMusicInPlay, "MUSIC IN PLAY"),
    texts_detail::Plain(TextId::SettingVibration, "VIBRATION"),
    texts_detail::Plain(TextId::SettingJoystick, "JOYSTICK"),
    texts_detail::Plain(TextId::SettingCentreView, "CENTRE VIEW"),
    texts_detail::Plain(TextId::SettingLessMotion, "LESS MOTION"),
    texts_detail::Plain(TextId::SettingTextSize, "TEXT SIZE"),
    texts_detail::Plain(TextId::SettingTextSizeIcon, "Aa"),
    texts_detail::Formatted(TextId::SettingTextSizeValue, 1, "{0}%"),
    texts_detail::Plain(TextId::LevelsTitle, "LEVELS"),
    texts_detail::Plain(TextId::RestartGame, "RESTART"),
    texts_detail::Plain(TextId::RateUs, "RATE US"),
    texts_detail::Plain(TextId::ShopSkins, "SKINS"),
    texts_detail::Plain(TextId::ShopHats, "HATS"),
    texts_detail::Plain(TextId::ShopGlasses, "GLASSES"),
    texts_detail::Plain(TextId::ShopUnlockRandom, "UNLOCK RANDOM"),
    texts_detail::Plain(TextId::ShopFree, "FREE"),
    texts_detail::Plain(TextId::ShopAllUnlocked, "ALL UNLOCKED!"),
    texts_detail::Plain(TextId::ShopNotEnoughCoins, "NOT ENOUGH COINS"),
    texts_detail::Plain(TextId::SaveProblemDiskFull, "Progress can't be saved: the disk is full"),
    texts_detail::Plain(TextId::SaveProblemFolder, "Progress can't be saved: the data folder can't be written"),
    texts_detail::Plain(TextId::SaveProblemAlreadyOpen, "Progress can't be saved: the game is already open"),
    texts_detail::Plain(TextId::DevelopmentBuild, "development"),
    texts_detail::Plain(TextId::MazeTitle, "MAZE"),
    texts_detail::Plain(TextId::MazeModeButton, "MAZE"),
    texts_detail::Plain(TextId::BoardModeButton, "BOARD"),
    texts_detail::Plain(TextId::MazePromptJoystick, "hold and drag to roll - tap to play"),
    texts_detail::Plain(TextId::MazePromptSwipes, "swipe to roll - tap to play"),
    texts_detail::Plain(TextId::MazeStartJoystick, "hold and drag to start rolling"),
    texts_detail::Plain(TextId::MazeStartSwipes, "swipe to start rolling"),
    texts_detail::Plain(TextId::Energy, "ENERGY"),
    texts_detail::Formatted(TextId::EnergyProgress, 2, "ENERGY {0} / {1}"),
    texts_detail::Plain(TextId::GoalOpen, "GOAL OPEN"),
    texts_detail::Plain(TextId::ToolDynamite, "DYNAMITE"),
    texts_detail::Plain(TextId::ToolFreeze, "FREEZE"),
    texts_detail::Plain(TextId::ToolTeleport, "TELEPORT"),
    texts_detail::Plain(TextId::ToolRush, "RUSH"),
    texts_detail::Plain(TextId::ToolTeleportAim, "TAP A CELL"),
    texts_detail::Plain(TextId::ChooseSkill, "CHOOSE A SKILL"),
    texts_detail::Plain(TextId::AbilityGhost, "GHOST"),
    texts_detail::Plain(TextId::AbilityPush, "PUSH"),
    texts_detail::Plain(TextId::AbilityGhostLine, "GHOST: roll over traps unharmed for 3 s"),
    texts_detail::Plain(TextId::AbilityPushLine, "PUSH: knock away spikes and flames beside you"),
    texts_detail::Counted(TextId::AdTimeLeft, 1, {.one = "Ad will finish in {0} second", .other = "Ad will finish in {0} seconds"}),
    texts_detail::Plain(TextId::AdTitleRewarded, "REWARDED VIDEO"),
    texts_detail::Plain(TextId::AdTitleInterstitial, "ADVERTISEMENT"),
    texts_detail::Plain(TextId::AdLineRewarded, "Watch to the end to get your reward"),
    texts_detail::Plain(TextId::AdLineRewardedClosable, "Close now and the reward is lost"),
    texts_detail::Plain(TextId::AdLineInterstitial, "The game goes on after the ad"),
};
// clang-format on

constexpr const TextEntry& TextEntryOf(TextId id) { return kTextTable[static_cast<size_t>(id)]; }

// How many arguments a format takes: one more than its highest placeholder index, 0 without any
// ("{{" and "}}" are braces, not placeholders); -1 for a format that is not well formed (a brace
// left open, an index that is not a number) or that skips an index ("{1}" without "{0}").
constexpr int PlaceholderCount(std::string_view format) {
  int count = 0;
  uint64_t seen = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        ++i;
        continue;
      }
      return -1;
    }
    if (c != '{') continue;
    if (i + 1 < format.size() && format[i + 1] == '{') {
      ++i;
      continue;
    }
    int index = 0;
    size_t j = i + 1;
    if (j >= format.size() || format[j] < '0' || format[j] > '9') return -1;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') index = index * 10 + (format[j++] - '0');
    while (j < format.size() && format[j] != '}' && format[j] != '{') ++j;
    if (j >= format.size() || format[j] != '}') return -1;
    if (index >= 64) return -1;
    if (index + 1 > count) count = index + 1;
    seen |= uint64_t{1} << index;
    i = j;
  }
  return seen == (count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1) ? count : -1;
}

// Whether every id sits at its own index, so TextEntryOf(id) finds its entry.
constexpr bool TextTableInOrder() {
  for (size_t i = 0; i < kTextTable.size(); ++i)
    if (static_cast<size_t>(kTextTable[i].id) != i) return false;
  return true;
}
static_assert(kTextTable.size() == static_cast<size_t>(TextId::Count), "every TextId has one entry");
static_assert(TextTableInOrder(), "the text table lists its entries in TextId order");

// The text of an id as written in the table (a format stays a format); for a counted text, its
// `other` form.
constexpr const char* Tr(TextId id) { return TextEntryOf(id).forms.other; }

// The form of a counted text that `count` picks.
constexpr const char* TrForm(TextId id, int64_t count) { return TextEntryOf(id).forms.Of(PluralCategoryOf(count)); }

// A formatted text: the arguments fill its placeholders; their number is checked while compiling.
template <TextId id, typename... Args>
std::string TrFormat(Args&&... args) {
  static_assert(!TextEntryOf(id).counted, "a counted text is formatted with TrCount");
  static_assert(TextEntryOf(id).args == static_cast<int>(sizeof...(Args)),
                "the text takes another number of arguments");
  return Format(Tr(id), std::forward<Args>(args)...);
}

// A counted text: `count` picks the form and fills {0}; further arguments fill {1}, {2}, ...
template <TextId id, typename... Args>
std::string TrCount(int64_t count, Args&&... args) {
  static_assert(TextEntryOf(id).counted, "only a counted text has forms by count");
  static_assert(TextEntryOf(id).args == 1 + static_cast<int>(sizeof...(Args)),
                "the text takes another number of arguments");
  return Format(TrForm(id, count), count, std::forward<Args>(args)...);
}

}  // namespace hc
