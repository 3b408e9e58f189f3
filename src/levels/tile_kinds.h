#pragma once
// The board's pieces that stand on a floor cell and may slide: one row per kind, and everything
// that treats the kinds apart reads its row here. The board builder makes the pieces from the
// rows in order, the solver lists its tiles in the same order (so a solver tile and the game's
// tile of the same index are the same piece), the crowd members and the solver apply the row's
// arithmetic, the labels and popups take the row's symbols, the templates take its name and
// colour, and the first-sight tips its tip.
//
// A new kind: its number in LevelEntityType and Level::OBJECTS (level.h), a row here (with its
// arithmetic in CrowdCount when it is a new one), its art in scenes/board_templates.cpp, and a
// row in the tests' tables.

#include <array>
#include <cstdint>
#include <glm/vec4.hpp>

#include "frame/texts.h"
#include "levels/level.h"
#include "platform/core/layer_mask.h"

namespace hc {

// What a piece does to a crowd that crosses it (the count N is the level file's count).
enum class TileArithmetic : uint8_t {
  Add,       // +N
  Subtract,  // -N, never below none
  Multiply,  // xN
  Divide,    // keeps members - members / N
  Block,     // no count: the piece blocks paths
};

// How a family of counts is written: the sign for a count above 0 and for one below.
struct TileSymbols {
  const char* labelGain;  // on the tile's label
  const char* labelLoss;
  const char* firedGain;  // rising from the tile as it fires (typographic signs)
  const char* firedLoss;
  const char* asciiGain;  // in the level tools' text output
  const char* asciiLoss;
};

inline constexpr TileSymbols kAddSymbols{"+", "-", "+", "\xE2\x88\x92", "+", "-"};
inline constexpr TileSymbols kFactorSymbols{"x", "\xC3\xB7", "\xC3\x97", "\xC3\xB7", "x", "/"};

struct TileKind {
  LevelEntityType type;        // its number in level files
  const char* templateName;    // the stored template the board builds it from
  const char* pieceName;       // the template's object name
  int layer;                   // the layer of the whole piece, where members find it; -1 keeps the template's
  int sign;                    // the count on show is sign x the file's count; 0: no count
  TileArithmetic arithmetic;   // what it does to a crowd
  const TileSymbols* symbols;  // how its count is written; null without a count
  const char* materialName;    // the shared material of its plate
  glm::vec4 color;             // the plate's colour
  int tip;                     // its first-sight tip (the bit of PieceTips' stored mask); -1 for none
  const char* tipMark;         // the tip picture's mark
  const char* tipLine;         // the tip's sentence, from the text table

  constexpr bool factor() const {
    return arithmetic == TileArithmetic::Multiply || arithmetic == TileArithmetic::Divide;
  }
  // True for the kinds that take members away.
  constexpr bool takes() const {
    return arithmetic == TileArithmetic::Subtract || arithmetic == TileArithmetic::Divide;
  }
  constexpr bool blocks() const { return arithmetic == TileArithmetic::Block; }
};

// In the order the board builds them and the solver lists its tiles: traps, divides, bonuses,
// multiplies, then obstacles.
inline constexpr std::array<TileKind, 5> kTileKinds{{
    {LevelEntityType::Trap,
     "BoardTrap",
     "Trap",
     LayerMask::Trap,
     -1,
     TileArithmetic::Subtract,
     &kAddSymbols,
     "Board-Traps",
     {1.00f, 0.55f, 0.58f, 1.0f},
     1,
     "\xE2\x88\x92"
     "3",
     Tr(TextId::TipSubtract)},
    {LevelEntityType::TrapDiv,
     "BoardTrapDiv",
     "TrapDiv",
     LayerMask::Trap,
     -1,
     TileArithmetic::Divide,
     &kFactorSymbols,
     "Board-Divide",
     {0.70f, 0.55f, 0.95f, 1.0f},
     2,
     "\xC3\xB7"
     "2",
     Tr(TextId::TipDivide)},
    {LevelEntityType::Goal,
     "BoardBonus",
     "Bonus",
     LayerMask::Bonus,
     1,
     TileArithmetic::Add,
     &kAddSymbols,
     "Board-Bonuses",
     {0.42f, 0.82f, 0.55f, 1.0f},
     -1,
     "",
     ""},
    {LevelEntityType::GoalMul,
     "BoardBonusMul",
     "BonusMul",
     LayerMask::Bonus,
     1,
     TileArithmetic::Multiply,
     &kFactorSymbols,
     "Board-Multiply",
     {0.98f, 0.76f, 0.26f, 1.0f},
     0,
     "\xC3\x97"
     "2",
     Tr(TextId::TipMultiply)},
    {LevelEntityType::Obstacle,
     "BoardObstacle",
     "Obstacle",
     -1,
     0,
     TileArithmetic::Block,
     nullptr,
     "Board-Obstacle",
     {0.62f, 0.64f, 0.74f, 1.0f},
     3,
     "",
     Tr(TextId::TipStone)},
}};

// The row of a kind; null for a type that is not a sliding piece.
constexpr const TileKind* FindTileKind(LevelEntityType type) {
  for (const TileKind& kind : kTileKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

// The counted kind of a piece known only by its family and the sign of its count (a piece made
// without a row, as tests make them): the first row of that family and sense.
constexpr const TileKind* CountedTileKind(bool factor, bool gain) {
  for (const TileKind& kind : kTileKinds)
    if (!kind.blocks() && kind.factor() == factor && (kind.sign > 0) == gain) return &kind;
  return nullptr;
}

// Every kind's type is one of the level's objects, so the level file's checks know it.
static_assert([] {
  for (const TileKind& kind : kTileKinds)
    if (!TypeList(Level::OBJECTS).Contains(kind.type)) return false;
  return kTileKinds.size() == Level::OBJECTS.size();
}());

}  // namespace hc
