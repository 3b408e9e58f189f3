#pragma once
// The home view's DAILY button: today's board (by the UTC date, or the game's --date), made and
// proven on the spot, played in place of the current level. On it one line tells the streak and
// whether today's reward is still to win.

#include <string>

namespace hc {

class GameObject;

void AddDailyButton(GameObject* homeView);
// Makes today's board and reloads the game scene on it; false (logged) when no board was proven.
bool StartDailyPuzzle();
// The line under the button's name: "+100 COINS", "STREAK 3 +150", "DONE STREAK 3".
std::string DailyLine();

}  // namespace hc
