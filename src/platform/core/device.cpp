/*
 * Checks links before handing them to an installed sink or else SDL, and derives the pictures
 * folder from environment variables.
 */
#include "platform/core/device.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

namespace {

Device::UrlSink& Sink() {
  static Device::UrlSink sink;
  return sink;
}

}  // namespace

bool Device::IsOpenableUrl(const std::string& url) {
  static constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.compare(0, kScheme.size(), kScheme) != 0) return false;
  // Unsigned, so UTF-8 bytes from 0x80 up pass; as negative chars they would compare below the
  // space.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool Device::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning(Format("Refused to open the link \"{0}\": only https:// links are opened", url));
    return false;
  }
  if (Sink()) {
    Sink()(url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error(Format("Could not open the link {0}: {1}", url, SDL_GetError()));
    return false;
  }
  return true;
}

void Device::SetUrlSink(UrlSink sink) { Sink() = std::move(sink); }

std::filesystem::path Device::PicturesFolder() {
  // A variable that is set but empty counts as unset and falls through.
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return pictures;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
  return "Pictures";
}

}  // namespace hc
