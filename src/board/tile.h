#pragma once
// The movable pieces of the board: counted tiles (+N, -N, xN, ÷N) and obstacles. A tile knows
// its cell, the count still available to each team (a crowd takes a tile's count once), and
// shows the count on its label.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "crowds/counted_piece.h"
#include "frame/cell_coord.h"
#include "levels/tile_kinds.h"
#include "platform/core/object.h"

namespace hc {

class Renderer;
class TextLabel;

class Tile : public CountedPiece {
 public:
  // The cell the tile stands on; changes only when a slide ends (and by the board shuffle).
  CellCoord coord;
  Ref<GameObject> groundGo;      // the ground plate, its renderer shown only with a count
  Ref<GameObject> backGroundGo;  // the label backing
  Ref<GameObject> canvasGo;      // the label group
  Ref<TextLabel> textCount;
  Ref<GameObject> bodyGo;  // the plate, dimmed once a crowd has taken the tile's count
  // The count on show: positive adds to a crowd (plus and multiply), negative takes away.
  int32_t count = 0;
  // Above 0 the tile blocks paths; 0 or less lets them pass.
  int32_t obstacle = 0;

  virtual ~Tile() = default;

  // Every team's count and the count on show; then the label.
  void SetCount(int value);
  // One team's count; the label shows it.
  void SetCount(int teamId, int value) override;
  // What team `teamId` may still take; 0 when it has none.
  int GetCount(int teamId) const override;
  // Shows the count (label, backing and ground plate) when it is not 0, hides them when it is;
  // a hidden label keeps its last text.
  virtual void UpdateCount();

  // The label text of a count: "+3", "-2".
  static std::string CountText(int value);

  // A crowd took `value` from the tile: "+5", "−3" (or "×2", "÷3") rises from it and the
  // plate dims, so the board shows which tiles have fired.
  void Fire(int value) override;
  bool fired() const { return _fired; }
  // What rises from the tile when it fires.
  std::string FiredText(int value) const;
  bool IsFactor() const override { return kind ? kind->factor() : false; }

  void Start() override;

 protected:
  void ShowCount(const std::string& text);
  // How the count is written: the kind's symbols, or the class's family without a kind.
  virtual const TileSymbols& Symbols() const;

 private:
  std::map<int, int> _countByTeamId;
  Renderer* _goundeRenderer = nullptr;
  bool _fired = false;
};

// The number that rises from a tile as it fires and fades away, then removes itself.
class CountPopup : public Component {
 public:
  float riseHeight = 3.0f;  // world units over its life
  float lifeTime = 1.0f;    // seconds

  // A popup showing `text` in `color`, starting at `at` (world), under `parent`.
  static CountPopup* Spawn(Transform* parent, const glm::vec3& at, const std::string& text, const glm::vec4& color);

  void Update() override;

 private:
  glm::vec3 _from{0.0f};
  glm::vec4 _color{1.0f};
  float _age = 0.0f;
};

// A tile whose count is a factor: multiply when positive, divide when negative.
class MultiplicationTile : public Tile {
 public:
  // "x2", "÷3".
  static std::string CountText(int value);
  bool IsFactor() const override { return kind ? kind->factor() : true; }

 protected:
  const TileSymbols& Symbols() const override;
};

}  // namespace hc
