/*
 * Polls the preferences store for a save problem while no line is up, and words it for the player.
 */
#include "ui/save_problem_notice.h"

#include "frame/texts.h"
#include "platform/core/prefs.h"
#include "platform/ui/graphic.h"

namespace hc {

void SaveProblemNotice::Update() {
  GameObject* shown = line.Get();
  // This must come before the take below, which uses the problem up: taken without a line to show
  // it, the report would be lost.
  if (!shown || shown->activeSelf()) return;
  const Prefs::SaveProblemKind problem = Prefs::TakeSaveProblemKind();
  if (problem == Prefs::SaveProblemKind::None) return;
  // Any kind not named here gets the folder wording.
  if (Text* t = text.Get())
    t->text = Tr(problem == Prefs::SaveProblemKind::DiskFull      ? TextId::SaveProblemDiskFull
                 : problem == Prefs::SaveProblemKind::AlreadyOpen ? TextId::SaveProblemAlreadyOpen
                                                                  : TextId::SaveProblemFolder);
  shown->SetActive(true);
}

// Leaving the home view puts the line away for the rest of the run.
void SaveProblemNotice::OnDisable() {
  if (GameObject* shown = line.Get()) shown->SetActive(false);
}

}  // namespace hc
