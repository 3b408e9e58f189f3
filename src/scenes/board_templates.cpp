// The board's stored templates: floor cells, crowd cells, counted tiles, obstacles, the rim,
// posts and walls, and the path line and cross. Everything is made of rounded procedural shapes
// in soft pastel materials; the counts are big bold labels lying on the tiles.
#include <array>
#include <string>

#include "board/tile.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "effects/mesh_color.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"
#include "scenes/game_scene.h"
#include "scenes/scene_parts.h"

namespace hc {

namespace {

// Floor cells are a little smaller than their 4-unit cell, so the grid reads through the gaps.
constexpr float kCellTop = 0.0f;
constexpr float kSlabHeight = 0.8f;
constexpr float kSlabSize = 3.84f;
// Steps each face takes around a rounded edge (a quarter turn is cut in twice as many). A board
// cell is some 100 pixels wide on a portrait phone, so an edge rounded by half a unit spans 13
// pixels, and two steps keep its chords within a fifth of a pixel of the curve (a third on a
// window twice as wide); finer cuts look the same and only add vertex work, which a software or
// phone GPU pays on every frame: the board's slabs are most of its triangles.
constexpr int kRoundSteps = 2;
// The obstacle's rock has the largest rounding, twice the others'.
constexpr int kRockRoundSteps = 4;

std::shared_ptr<Material> Lit(const char* name, glm::vec4 color) { return Material::Create(name, color); }

std::shared_ptr<Mesh> FloorSlab() {
  static const auto mesh = MeshBuilder::RoundedSlab({kSlabSize, kSlabHeight, kSlabSize}, 0.35f, kRoundSteps);
  return mesh;
}

// A root made inactive, so that its components see their fields when it wakes.
GameObject* Root(const std::string& name, Transform* parent) { return GameObject::CreateInactive(name, parent); }

GameObject* Finish(GameObject* root) {
  root->SetActive(true);
  return root;
}

// The floor slab every floor piece carries as its first child (walking surface and framing).
void AddFloorSlab(GameObject* root) {
  Part("Floor", root->transform(), FloorSlab(), BoardMaterials().floor, {0, kCellTop - kSlabHeight * 0.5f, 0});
}

// The surface a finger picks a tile by: nearly the whole cell, on the ground layer, apart from the
// small body the crowd members touch (they take a tile's count only when they cross it).
void AddPickSurface(GameObject* root, float height) {
  GameObject* pickGo = GameObject::Create("Pick", root->transform());
  pickGo->SetLayer(LayerMask::Ground);
  BoxCollider* pick = pickGo->AddComponent<BoxCollider>();
  pick->isTrigger = true;
  pick->size = {3.6f, height, 3.6f};
  pick->center = {0, height * 0.5f, 0};
}

// A count label lying flat on a tile, read from the board camera.
TextLabel* AddCountLabel(GameObject* canvas, float lift) {
  GameObject* labelGo = GameObject::Create("Count", canvas->transform());
  labelGo->transform()->SetLocalPosition({0, lift, 0.1f});
  labelGo->transform()->SetLocalEulerAngles({90, 0, 0});
  TextLabel* label = labelGo->AddComponent<TextLabel>();
  label->fontSize = 2.1f;
  label->color = glm::vec4(1.0f);
  label->outlineWidth = 0.12f;
  label->outlineColor = {0.22f, 0.20f, 0.32f, 0.85f};
  return label;
}

// A counted tile: a rounded plate on a darker ground plate, with its label; the pick collider
// sits on a child so a ray hit finds the Tile on its parent.
template <typename TileType>
GameObject* CountedTile(const TileKind& kind, Transform* parent, const std::shared_ptr<Material>& material) {
  static const auto plate = MeshBuilder::RoundedSlab({3.2f, 0.55f, 3.2f}, 0.45f, kRoundSteps);
  static const auto ground = MeshBuilder::RoundedSlab({3.5f, 0.2f, 3.5f}, 0.5f, kRoundSteps);
  GameObject* root = Root(kind.pieceName, parent);
  GameObject* body = Part("Body", root->transform(), plate, material, {0, 0.3f, 0});
  BoxCollider* pick = body->AddComponent<BoxCollider>();
  pick->size = {1.0f, 1.6f, 1.0f};
  pick->center = {0, 0.5f, 0};
  AddPickSurface(root, 1.6f);
  GameObject* groundGo = Part("Ground", root->transform(), ground, BoardMaterials().post, {0, 0.06f, 0});
  GameObject* canvas = GameObject::Create("Canvas", root->transform());
  TileType* tile = root->AddComponent<TileType>();
  tile->kind = &kind;
  tile->groundGo = groundGo;
  tile->bodyGo = body;
  tile->canvasGo = canvas;
  tile->textCount = AddCountLabel(canvas, 0.62f);
  return Finish(root);
}

GameObject* ObstacleTile(Transform* parent) {
  static const auto rock = MeshBuilder::RoundedSlab({3.0f, 2.0f, 3.0f}, 0.8f, kRockRoundSteps);
  static const auto cap = MeshBuilder::RoundedSlab({1.8f, 0.6f, 1.8f}, 0.5f, kRoundSteps);
  GameObject* root = Root("Obstacle", parent);
  GameObject* body = Part("Body", root->transform(), rock, BoardMaterials().obstacle, {0, 1.0f, 0});
  Part("Cap", body->transform(), cap, BoardMaterials().floor, {0, 1.1f, 0});
  BoxCollider* pick = body->AddComponent<BoxCollider>();
  pick->size = {3.0f, 2.0f, 3.0f};
  AddPickSurface(root, 2.2f);
  Tile* tile = root->AddComponent<Tile>();
  tile->obstacle = 1;
  return Finish(root);
}

// A crowd cell: floor slab, a portal ring and a glow in the team colour, a flag with the crowd's
// count, a leader figure, and the crowd anchor.
GameObject* CrowdCell(const std::string& name, Transform* parent, int team) {
  static const auto ring = MeshBuilder::Cylinder(1.6f, 0.25f, 32);
  static const auto glow = MeshBuilder::Cylinder(1.25f, 0.05f, 32);
  static const auto pole = MeshBuilder::Cylinder(0.09f, 3.4f, 10);
  // The flags tell the teams apart by shape as well as colour: a pointed pennant for the
  // player's crowd, a square banner for the enemy's.
  static const auto banner = MeshBuilder::RoundedSlab({1.15f, 1.15f, 0.14f}, 0.06f, 3);
  static const auto pennant = MeshBuilder::Cylinder(1.0f, 0.14f, 3);
  static const auto body = MeshBuilder::Capsule(0.42f, 1.5f, 16, 8);
  static const auto head = MeshBuilder::Sphere(0.36f, 20, 10);
  const BoardMaterialSet& m = BoardMaterials();

  GameObject* root = Root(name, parent);
  AddFloorSlab(root);
  GameObject* portal = Part("Portal", root->transform(), ring, m.team, {0, 0.13f, 0});
  GameObject* light = Part("Glow", root->transform(), glow, m.glow, {0, 0.27f, 0});
  GameObject* flagPole = Part("FlagPole", root->transform(), pole, m.post, {1.35f, 1.7f, 1.2f});
  GameObject* flag = nullptr;
  if (team == 0) {
    // The prism's three corners lie at 0, 120 and 240 degrees about its axis: turned upright,
    // one corner points away from the pole and the opposite side runs along it.
    flag = Part("Flag", flagPole->transform(), pennant, m.team, {0.6f, 1.15f, 0}, {1.1f, 1.0f, 0.58f});
    flag->transform()->SetLocalEulerAngles({90, 0, 0});
  } else {
    flag = Part("Flag", flagPole->transform(), banner, m.team, {0.6f, 1.05f, 0});
  }
  GameObject* figure = Part("Leader", root->transform(), body, m.team, {0, 1.05f, 0});
  GameObject* leaderHead = Part("Head", figure->transform(), head, m.floor, {0, 0.95f, 0});
  // The leader wears its team's mark, as every member of its crowd does.
  if (team == 0) {
    static const auto cap = MeshBuilder::Sphere(0.39f, 20, 10);
    Part("MarkRound", leaderHead->transform(), cap, m.markLight, {0, 0.14f, 0}, {1.0f, 0.6f, 1.0f});
  } else {
    static const auto helmet = MeshBuilder::RoundedSlab({0.62f, 0.3f, 0.62f}, 0.05f, 2);
    static const auto horn = MeshBuilder::Box({0.1f, 0.32f, 0.1f});
    GameObject* mark = Part("MarkSquare", leaderHead->transform(), helmet, m.markDark, {0, 0.2f, 0});
    for (float side : {-1.0f, 1.0f}) {
      GameObject* h = Part("Horn", mark->transform(), horn, m.markDark, {side * 0.26f, 0.4f, 0});
      h->transform()->SetLocalEulerAngles({0, 0, -side * 25.0f});
    }
  }
  figure->GetComponent<MeshRenderer>()->blobShadow = true;
  figure->GetComponent<MeshRenderer>()->blobShadowRadius = 0.8f;

  // The crowd's size stands big beside its flag, facing the board camera (which looks along +z),
  // low and pulled back over its own cell so it never reads as part of the tile north of it.
  GameObject* countGo = GameObject::Create("FlagCount", flagPole->transform());
  countGo->transform()->SetLocalPosition({0.0f, 0.9f, -1.3f});
  countGo->transform()->SetLocalEulerAngles({40, 0, 0});
  TextLabel* count = countGo->AddComponent<TextLabel>();
  count->fontSize = 2.2f;
  count->alwaysOnTop = true;
  count->outlineWidth = 0.14f;
  count->outlineColor = {0.22f, 0.20f, 0.32f, 0.9f};

  GameObject* anchor = GameObject::Create("Crowd", root->transform());
  Mob* mob = anchor->AddComponent<Mob>();
  mob->teamId = team;

  auto tint = [](GameObject* go) {
    MeshColor* color = go->AddComponent<MeshColor>();
    color->color = glm::vec4(1.0f);
    return color;
  };
  Player* player = root->AddComponent<Player>();
  player->team = team;
  player->mob = mob;
  player->meshColorPortal = tint(portal);
  player->meshColorFlag = tint(flag);
  player->lightPortal = tint(light);
  // The leader figure wears the team colour too.
  tint(figure);

  Flag* flagCount = flag->AddComponent<Flag>();
  flagCount->player = player;
  flagCount->textCount = count;
  Finish(root);
  if (MeshColor* figureColor = figure->GetComponent<MeshColor>()) figureColor->SetColor(player->meshColorFlag->color);
  return root;
}

// A piece of the rim: strips of low border along the given sides of an empty cell, or a corner
// square.
GameObject* RimPiece(const std::string& name, Transform* parent, std::initializer_list<glm::vec2> sides,
                     std::initializer_list<glm::vec2> corners) {
  static const auto strip = MeshBuilder::RoundedSlab({4.0f, 0.5f, 1.3f}, 0.25f, kRoundSteps);
  static const auto square = MeshBuilder::RoundedSlab({1.3f, 0.5f, 1.3f}, 0.25f, kRoundSteps);
  GameObject* root = Root(name, parent);
  constexpr float y = -0.75f, inset = 2.0f - 0.65f;
  for (const glm::vec2& s : sides) {
    GameObject* piece = Part("Edge", root->transform(), strip, BoardMaterials().rim, {s.x * inset, y, s.y * inset});
    if (s.x != 0) piece->transform()->SetLocalEulerAngles({0, 90, 0});
  }
  for (const glm::vec2& c : corners)
    Part("Corner", root->transform(), square, BoardMaterials().rim, {c.x * inset, y, c.y * inset});
  return Finish(root);
}

void RegisterRim() {
  // Edges: the floor lies north (0), east (1), south (2) or west (3) of the empty cell.
  const std::array<glm::vec2, 4> sides = {glm::vec2(0, 1), glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(-1, 0)};
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 s = sides[static_cast<size_t>(i)];
    Templates::Register(Format(BoardTemplates::GroundEdge, i),
                        [i, s](Transform* p) { return RimPiece(Format(BoardTemplates::GroundEdge, i), p, {s}, {}); });
  }
  // Corners: floor on two sides meeting at a corner (R+U, R+D, L+D, L+U).
  const std::array<std::array<glm::vec2, 2>, 4> pairs = {{{glm::vec2(1, 0), glm::vec2(0, 1)},
                                                          {glm::vec2(1, 0), glm::vec2(0, -1)},
                                                          {glm::vec2(-1, 0), glm::vec2(0, -1)},
                                                          {glm::vec2(-1, 0), glm::vec2(0, 1)}}};
  for (int i = 0; i < 4; ++i) {
    const auto pair = pairs[static_cast<size_t>(i)];
    Templates::Register(Format(BoardTemplates::GroundCorner, i), [i, pair](Transform* p) {
      return RimPiece(Format(BoardTemplates::GroundCorner, i), p, {pair[0], pair[1]}, {});
    });
  }
  // Edge ends: floor only at a diagonal ((1,1), (-1,1), (-1,-1), (1,-1)).
  const std::array<glm::vec2, 4> diagonals = {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)};
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 d = diagonals[static_cast<size_t>(i)];
    Templates::Register(Format(BoardTemplates::GroundEdgeEnd, i), [i, d](Transform* p) {
      return RimPiece(Format(BoardTemplates::GroundEdgeEnd, i), p, {}, {d});
    });
  }
  // Inner corners, named by the missing side (west, north, east, south), and the hole.
  const std::array<std::array<glm::vec2, 3>, 4> inner = {{{glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(0, 1)},
                                                          {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, -1)},
                                                          {glm::vec2(-1, 0), glm::vec2(0, -1), glm::vec2(0, 1)},
                                                          {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, 1)}}};
  for (int i = 0; i < 4; ++i) {
    const auto s = inner[static_cast<size_t>(i)];
    Templates::Register(Format(BoardTemplates::InnerCorner, i), [i, s](Transform* p) {
      return RimPiece(Format(BoardTemplates::InnerCorner, i), p, {s[0], s[1], s[2]}, {});
    });
  }
  Templates::Register(BoardTemplates::InnerHole, [sides](Transform* p) {
    return RimPiece(BoardTemplates::InnerHole, p, {sides[0], sides[1], sides[2], sides[3]}, {});
  });
}

}  // namespace

const BoardMaterialSet& BoardMaterials() {
  static const BoardMaterialSet set = [] {
    BoardMaterialSet s;
    s.floor = Lit("Board-Floor", BoardPalette::floor);
    s.rim = Lit("Board-Rim", BoardPalette::rim);
    s.wall = Lit("Board-Wall", BoardPalette::wall);
    s.post = Lit("Board-Post", BoardPalette::post);
    for (size_t i = 0; i < kTileKinds.size(); ++i) s.plates[i] = Lit(kTileKinds[i].materialName, kTileKinds[i].color);
    s.traps = s.Plate(*FindTileKind(LevelEntityType::Trap));
    s.divide = s.Plate(*FindTileKind(LevelEntityType::TrapDiv));
    s.bonuses = s.Plate(*FindTileKind(LevelEntityType::Goal));
    s.multiply = s.Plate(*FindTileKind(LevelEntityType::GoalMul));
    s.obstacle = s.Plate(*FindTileKind(LevelEntityType::Obstacle));
    s.label = Lit("Board-Label", glm::vec4(1.0f));
    s.team = Lit("Board-Team", glm::vec4(1.0f));
    s.glow = Material::Create("Board-Glow", glm::vec4(1.0f, 1.0f, 1.0f, 0.55f), ShaderKind::kUnlit);
    s.glow->transparent = true;
    s.pathLine = Material::Create("Board-PathLine", glm::vec4(1.0f), ShaderKind::kUnlit);
    s.pathLine->transparent = true;
    s.pathLine->SetTexture("_BaseMap", Texture::Dashes());
    s.pathLine->SetVector("_MainTex_ST", glm::vec4(1, 1, 0, 0));
    s.markLight = Lit("Board-MarkLight", {0.97f, 0.98f, 1.0f, 1.0f});
    s.markDark = Lit("Board-MarkDark", {0.26f, 0.24f, 0.36f, 1.0f});
    return s;
  }();
  return set;
}

void RegisterBoardTemplates() {
  const BoardMaterialSet& m = BoardMaterials();
  Templates::Register(BoardTemplates::Tile, [](Transform* p) {
    GameObject* root = Root("Tile", p);
    AddFloorSlab(root);
    return Finish(root);
  });
  Templates::Register(BoardTemplates::Player, [](Transform* p) { return CrowdCell("Player", p, 0); });
  Templates::Register(BoardTemplates::Target, [](Transform* p) { return CrowdCell("Target", p, 1); });
  // The counted pieces share one look in their kind's colour and family.
  for (const TileKind& kind : kTileKinds) {
    if (kind.blocks()) continue;
    const std::shared_ptr<Material> plate = m.Plate(kind);
    Templates::Register(kind.templateName, [&kind, plate](Transform* p) {
      return kind.factor() ? CountedTile<MultiplicationTile>(kind, p, plate) : CountedTile<Tile>(kind, p, plate);
    });
  }
  Templates::Register(BoardTemplates::Obstacle, [](Transform* p) { return ObstacleTile(p); });

  Templates::Register(BoardTemplates::Pillon, [m](Transform* p) {
    static const auto stud = MeshBuilder::Cylinder(0.32f, 0.5f, 16);
    GameObject* root = Root("Post", p);
    Part("Stud", root->transform(), stud, m.post, {0, -0.3f, 0});
    return Finish(root);
  });
  Templates::Register(BoardTemplates::Pillon2, [m](Transform* p) {
    static const auto post = MeshBuilder::Cylinder(0.42f, 1.5f, 20);
    static const auto cap = MeshBuilder::Sphere(0.42f, 20, 10);
    GameObject* root = Root("EndPost", p);
    GameObject* body = Part("Body", root->transform(), post, m.wall, {0, 0.55f, 0});
    Part("Cap", body->transform(), cap, m.floor, {0, 0.75f, 0});
    return Finish(root);
  });
  Templates::Register(BoardTemplates::Wall, [m](Transform* p) {
    // Along the wall's own z, so its yaw lays it along the cell's edge.
    static const auto rail = MeshBuilder::RoundedSlab({0.5f, 1.0f, 4.0f}, 0.2f, kRoundSteps);
    GameObject* root = Root("Wall", p);
    Part("Rail", root->transform(), rail, m.wall, {0, 0.3f, 0});
    return Finish(root);
  });

  Templates::Register(BoardTemplates::Line, [](Transform* p) {
    GameObject* root = Root("PathLine", p);
    LineRenderer* line = root->AddComponent<LineRenderer>();
    // The path lines share a material of their own, which the path drawer scrolls.
    line->SetMaterial(BoardMaterials().pathLine);
    line->SetWidth(1.0f);
    line->useWorldSpace = false;
    line->tileTexture = true;
    line->textureRepeatLength = 1.6f;
    return Finish(root);
  });
  Templates::Register(BoardTemplates::Cross, [m](Transform* p) {
    static const auto bar = MeshBuilder::RoundedSlab({2.4f, 0.3f, 0.6f}, 0.25f, kRoundSteps);
    GameObject* root = Root("PathCross", p);
    GameObject* a = Part("BarA", root->transform(), bar, m.label, {0, 0, 0});
    a->transform()->SetLocalEulerAngles({0, 45, 0});
    GameObject* b = Part("BarB", root->transform(), bar, m.label, {0, 0, 0});
    b->transform()->SetLocalEulerAngles({0, -45, 0});
    return Finish(root);
  });
  RegisterRim();
}

}  // namespace hc
