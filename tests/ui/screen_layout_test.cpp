// Nothing on the screen sits on anything else: at window shapes from a tall 9:21 phone to a 4:3
// tablet and in landscape, on the home view, in play and on both result panels of the real game
// scene (and with each panel the home view opens over it), at the authored text size and the
// largest, every visible button and label keeps inside the safe area
// and clear of every other one, and the board with its fences and rims stays inside the safe area and out from under
// the HUD.
//
// What counts: a button (its whole rectangle) and a label with text (the rectangle its letters
// take, outline included, placed in its box the way the label aligns them). A widget never
// collides with its own ancestors or descendants (a button's label, a counter's number), and a
// full-screen catcher (the home view's tap-to-play) is a backdrop, not a widget. Widgets behind
// a panel's dimming still show, so they count against the panel's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "board/game.h"
#include "board/path_drawer.h"
#include "board/tile.h"
#include "crowds/player.h"
#include "levels/level_set.h"
#include "levels/settings.h"
#include "platform/core/format.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "scenes/front_end_panels.h"
#include "test_support/game_harness.h"
#include "ui/panel_manager.h"

namespace hc {
namespace {

struct Widget {
  const GameObject* object;
  UiRect rect;
  std::string name;
  int order = 0;         // where it comes in the drawing
  bool clipped = false;  // partly masked away (a row at the edge of a scroll view)
};

bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
         inner.yMax() <= outer.yMax() + 0.5f;
}

bool Overlap(const UiRect& a, const UiRect& b, float slack) {
  return a.x + slack < b.xMax() && b.x + slack < a.xMax() && a.y + slack < b.yMax() && b.y + slack < a.yMax();
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const Transform* t = b->transform(); t; t = t->parent())
    if (t == a->transform()) return true;
  return false;
}

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

// Where a label's letters are on screen: the measured text, aligned in its box.
UiRect InkRect(const Text& text, const RectTransform& rect) {
  const UiFrame frame = rect.frame();
  const UiRect box = frame.screen();
  const float px = text.DrawnFontSize(frame);
  glm::vec2 size =
      text.wrap ? Font::Default().MeasureWrapped(text.text, px, box.width) : Font::Default().Measure(text.text, px);
  size += glm::vec2(2.0f * text.outlineWidth * std::abs(frame.scale.y));
  UiRect ink{0, 0, size.x, size.y};
  switch (text.alignX) {
    case UiAlignX::kLeft:
      ink.x = box.x;
      break;
    case UiAlignX::kRight:
      ink.x = box.xMax() - size.x;
      break;
    default:
      ink.x = box.x + (box.width - size.x) * 0.5f;
      break;
  }
  switch (text.alignY) {
    case UiAlignY::kTop:
      ink.y = box.y;
      break;
    case UiAlignY::kBottom:
      ink.y = box.yMax() - size.y;
      break;
    default:
      ink.y = box.y + (box.height - size.y) * 0.5f;
      break;
  }
  return ink;
}

// Every widget on show, cut to the masks (scroll views) it sits in; those masked away, and those
// wholly behind an opaque piece drawn after them (a panel's card, the shop's own balance right
// over the home view's, a tip card over the HUD's top), are left out.
struct WidgetScan {
  struct Opaque {
    UiRect rect;
    int order;
    const GameObject* object;
  };
  std::vector<Widget> widgets;
  std::vector<Opaque> opaque;
  int order = 0;  // drawing order: canvases in turn, each depth first
  float screenArea = static_cast<float>(Screen::width()) * static_cast<float>(Screen::height());

  void Visit(const GameObject* go, UiRect clip) {
    if (!go->activeInHierarchy()) return;
    const int at = order++;
    const RectTransform* rect = go->GetComponent<RectTransform>();
    if (rect && go->GetComponent<RectMask>()) clip = UiRect::Intersect(clip, rect->screenRect());
    if (rect && CanvasGroup::EffectiveAlpha(go) >= 0.05f) Consider(go, *rect, clip, at);
    for (const Transform* child : go->transform()->children()) Visit(child->gameObject(), clip);
  }

  void Consider(const GameObject* go, const RectTransform& rect, const UiRect& clip, int at) {
    if (const Image* image = go->GetComponent<Image>();
        image && image->enabled() && image->color.a * image->tint.a * CanvasGroup::EffectiveAlpha(go) >= 0.9f)
      opaque.push_back({rect.screenRect(), at, go});
    const Button* button = go->GetComponent<Button>();
    const Text* text = go->GetComponent<Text>();
    Widget w{go, {}, PathOf(go), at};
    if (button && button->enabled()) {
      w.rect = rect.screenRect();
      if (w.rect.width * w.rect.height >= 0.9f * screenArea) return;
    } else if (text && text->enabled() && !text->text.empty() && text->color.a * text->tint.a > 0.05f) {
      w.rect = InkRect(*text, rect);
      w.name += " \"" + text->text + "\"";
    } else {
      return;
    }
    const UiRect whole = w.rect;
    w.rect = UiRect::Intersect(w.rect, clip);
    w.clipped = w.rect.width < whole.width - 0.5f || w.rect.height < whole.height - 0.5f;
    if (w.rect.width > 0 && w.rect.height > 0) widgets.push_back(w);
  }
};

std::vector<Widget> VisibleWidgets() {
  WidgetScan scan;
  for (const Canvas* canvas : Canvas::All()) scan.Visit(canvas->gameObject(), {-1e6f, -1e6f, 2e6f, 2e6f});
  std::erase_if(scan.widgets, [&](const Widget& w) {
    return std::any_of(scan.opaque.begin(), scan.opaque.end(), [&](const WidgetScan::Opaque& o) {
      return o.order > w.order && !IsAncestor(w.object, o.object) && Inside(w.rect, o.rect);
    });
  });
  return scan.widgets;
}

// The screen rectangles of the board's pieces (floor, rims, fences, tiles), crowds and flags
// left out: they follow their own framing.
std::vector<UiRect> BoardPieces() {
  std::vector<UiRect> out;
  const Game* game = Game::Instance();
  const Camera* camera = Camera::main();
  if (!game->levelRoot() || !camera) return out;
  for (Renderer* renderer : Renderer::All()) {
    if (renderer->kind() != Renderer::Kind::kMesh) continue;
    const GameObject* go = renderer->gameObject();
    if (!IsAncestor(game->levelRoot(), go) || go->GetComponentInParent<Player>()) continue;
    const MeshRenderer* mesh = static_cast<const MeshRenderer*>(renderer);
    if (!mesh->mesh) continue;
    const glm::vec3 lo = mesh->mesh->boundsMin(), hi = mesh->mesh->boundsMax();
    glm::vec2 a(1e9f), b(-1e9f);
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 local(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      const glm::vec2 p(camera->WorldToScreenPoint(go->transform()->TransformPoint(local)));
      a = glm::min(a, p);
      b = glm::max(b, p);
    }
    out.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
  }
  return out;
}

class ScreenLayoutTest : public HeadlessGameTest {};

TEST_F(ScreenLayoutTest, NoWidgetOverlapsAnotherOrTheBoardAndAllStayInTheSafeArea) {
  const std::filesystem::path setFile = std::filesystem::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json";
  std::shared_ptr<LevelSet> set = LevelSet::LoadFile(setFile);
  ASSERT_GE(set->LevelCount(), 2);
  // The widest shipped board, the tallest among those: the hardest to frame.
  int widest = 1;
  for (int i = 1; i < set->LevelCount(); ++i) {
    const Level& a = *set->levels[static_cast<size_t>(i)];
    const Level& b = *set->levels[static_cast<size_t>(widest)];
    if (a.width > b.width || (a.width == b.width && a.height > b.height)) widest = i;
  }
  struct Shape {
    int width, height;
    UiRect safe;  // empty: the whole window
    // Pixels to a density-independent point on the device of that shape (a 1080-wide phone at
    // about 420 dpi, a 540-wide one at about 220, tablets and desktop windows at 160); 0 for the
    // narrow strip, a shape of no real device, kept for the overlaps alone.
    float pxPerDp;
  };
  // 9:21, a notched 9:19.5 phone, 9:16, a strip narrower still, 3:4 and 4:3 tablets, landscape.
  const Shape shapes[] = {{1080, 2520, {}, 2.8f},
                          {1080, 2340, {0, 90, 1080, 2160}, 2.8f},
                          {540, 960, {}, 1.4f},
                          {300, 960, {}, 0.0f},
                          {768, 1024, {}, 1.0f},
                          {1024, 768, {}, 1.0f},
                          {1280, 720, {60, 0, 1160, 720}, 1.0f}};
  // The smallest a control may be to be hit by a finger (accessibility guidelines: 48 dp).
  constexpr float kMinTapDp = 48.0f;
  enum class View { kHome, kPanelOverHome, kPlay, kCompleted, kFailed };
  struct Screenful {
    View view;
    const char* panel;  // the panel opened over the home view
  };
  const Screenful screens[] = {{View::kHome, "home"},
                               {View::kPanelOverHome, PanelNames::Settings},
                               {View::kPanelOverHome, PanelNames::Skins},
                               {View::kPanelOverHome, PanelNames::Levels},
                               {View::kPlay, "play"},
                               {View::kCompleted, "completed panel"},
                               {View::kFailed, "failed panel"}};
  // The player's text sizes: as authored and the largest.
  for (const int textSize : {100, 150})
    for (const Shape& shape : shapes) {
      for (const auto& [view, what] : screens) {
        SCOPED_TRACE(Format("{0} x {1}, {2}, text at {3} %", shape.width, shape.height, what, textSize));
        TearDown();
        // Every screenful starts from a first run: no coins, no tips seen.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        SetUp();
        Settings::Unload();
        Settings::Instance().textSize = textSize;
        Settings::Instance().Save();
        Screen::SetSize(shape.width, shape.height);
        if (shape.safe.width > 0)
          Screen::SetSafeArea(shape.safe);
        else
          Screen::ResetSafeArea();
        BootHeadless(set->levels);
        Levels::SetLevelIndex(widest);
        ASSERT_TRUE(RunUntil([] { return Game::HasInstance() && Game::Instance()->levelRoot(); }, 10.0f));
        StepSeconds(1.5f);
        Game* game = Game::Instance();
        if (view == View::kPanelOverHome) {
          PanelManager::Instance()->showPanel(what);
          StepSeconds(1.0f);
        } else if (view != View::kHome) {
          TapScreenCentre();
          StepSeconds(1.5f);
        }
        if (view == View::kCompleted) game->CompleteGame(0, nullptr);
        if (view == View::kFailed) game->FailGame(0);
        // The panels' reveals (buttons after 1 and 2 s) and fades have run.
        if (view == View::kCompleted || view == View::kFailed) StepSeconds(4.0f);

        const UiRect safe = Screen::safeArea();
        const float margin = std::max(2.0f, 0.012f * static_cast<float>(std::min(shape.width, shape.height)));
        const std::vector<Widget> widgets = VisibleWidgets();
        ASSERT_GE(widgets.size(), 3u);
        for (const Widget& w : widgets)
          EXPECT_TRUE(w.rect.x >= safe.x + margin && w.rect.y >= safe.y + margin &&
                      w.rect.xMax() <= safe.xMax() - margin && w.rect.yMax() <= safe.yMax() - margin)
              << w.name << " at " << w.rect.x << ", " << w.rect.y << " size " << w.rect.width << " x " << w.rect.height;
        if (shape.pxPerDp > 0) {
          for (const Widget& w : widgets) {
            if (!w.object->GetComponent<Button>() || w.clipped) continue;
            EXPECT_TRUE(w.rect.width >= kMinTapDp * shape.pxPerDp - 0.5f &&
                        w.rect.height >= kMinTapDp * shape.pxPerDp - 0.5f)
                << w.name << " is " << w.rect.width / shape.pxPerDp << " x " << w.rect.height / shape.pxPerDp
                << " dp, less than " << kMinTapDp << " dp to a side";
          }
        }
        for (size_t i = 0; i < widgets.size(); ++i)
          for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget& a = widgets[i];
            const Widget& b = widgets[j];
            if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
            EXPECT_FALSE(Overlap(a.rect, b.rect, 1.0f)) << a.name << " overlaps " << b.name;
          }
        if (view == View::kHome || view == View::kPlay) {
          const std::vector<UiRect> pieces = BoardPieces();
          ASSERT_FALSE(pieces.empty());
          int outside = 0, covered = 0;
          std::string first;
          for (const UiRect& p : pieces) {
            if (p.x < safe.x || p.y < safe.y || p.xMax() > safe.xMax() || p.yMax() > safe.yMax()) {
              if (outside++ == 0) first = Format("a piece at {0}, {1} size {2} x {3}", p.x, p.y, p.width, p.height);
            }
            for (const Widget& w : widgets)
              if (Overlap(p, w.rect, 1.0f) && covered++ == 0)
                first += Format("; a piece at {0}, {1} under {2}", p.x, p.y, w.name);
          }
          EXPECT_EQ(outside, 0) << first;
          EXPECT_EQ(covered, 0) << first;
        }
      }
    }
}

// The path's dashes pass under the counted tiles on their way, so a tile's number is never struck
// through: every point of the line lies below the top of the tile's plate and its number.
TEST_F(ScreenLayoutTest, PathDashesPassUnderTheNumbersOfTheTilesOnTheWay) {
  std::shared_ptr<Level> level = CorridorLevel();
  level->AddEntity({0, 3}, LevelEntityType::Goal, 0)->count = 4;
  Game* game = BootToBoard({level});
  ASSERT_NE(game, nullptr);
  const Tile* tile = game->FindTileAt({0, 3});
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(tile->textCount);
  float plateTop = -1e9f;
  std::vector<MeshRenderer*> meshes;
  tile->gameObject()->GetComponentsInChildren<MeshRenderer>(meshes);
  for (const MeshRenderer* mesh : meshes)
    if (mesh->mesh) plateTop = std::max(plateTop, mesh->transform()->TransformPoint(mesh->mesh->boundsMax()).y);
  const float numberY = tile->textCount->transform()->position().y;
  const PathDrawer* drawer = game->levelRoot()->GetComponent<PathDrawer>();
  ASSERT_NE(drawer, nullptr);
  const LineRenderer* line = drawer->LineOf(game->GetPlayers()[0]);
  ASSERT_NE(line, nullptr);
  ASSERT_GE(line->positionCount(), 4);
  bool crossesTile = false;
  for (const glm::vec3& point : line->points) {
    const glm::vec3 p = line->useWorldSpace ? point : line->transform()->TransformPoint(point);
    crossesTile |= WorldToMap(p - game->levelRoot()->transform()->position()) == CellCoord{0, 3};
    EXPECT_LT(p.y, plateTop);
    EXPECT_LT(p.y, numberY);
  }
  EXPECT_TRUE(crossesTile);
}

}  // namespace
}  // namespace hc
