#pragma once
// The tools a player can pick up in maze levels and the power-ups they charge. The level set
// names an icon and a template for each; the tool slot and the tools themselves read them.

namespace hc {

enum class Tools : int { None = 0, Dynamite = 1, FreezeTime = 2, Teleport = 3, Rush = 4 };

enum class PowerUps : int { Energy = 0 };

}  // namespace hc
