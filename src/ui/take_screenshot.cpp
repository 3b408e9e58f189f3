/*
 * Saves the screen as a numbered PNG: on the key press Update passes the default folder to
 * Capture, which creates it, picks a free number and has the render system write the file.
 */
#include "ui/take_screenshot.h"

#include <string>
#include <system_error>

#include "platform/core/device.h"
#include "platform/core/format.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"

namespace hc {

std::filesystem::path TakeScreenshot::Folder() { return Device::PicturesFolder() / Device::kProductName; }

void TakeScreenshot::Update() {
  if (Input::GetKeyDown(Key::kF9)) Capture(Folder());
}

std::filesystem::path TakeScreenshot::Capture(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error(Format("Screenshot: cannot make the folder {0}: {1}", folder.string(), error.message()));
    return {};
  }
  std::filesystem::path file;
  // Numbers already on disk are skipped, so earlier captures are kept: from count 0 with
  // screenshot1.png present, the file becomes screenshot2.png.
  do {
    ++screenshotCount;
    file = folder / ("screenshot" + std::to_string(screenshotCount) + ".png");
  } while (std::filesystem::exists(file, error));
  RenderSystem* render = RenderSystem::Current();
  // A quality below 1 is raised to 1.
  if (!render || !render->SaveScreenshot(file, quality < 1 ? 1 : quality)) {
    Log::Error(Format("Screenshot: nothing written to {0} (no drawn frame to capture)", file.string()));
    return {};
  }
  Log::Info(Format("Screenshot saved at : {0}", file.string()));
  return file;
}

}  // namespace hc
