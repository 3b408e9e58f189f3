#include "platform/core/device.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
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

namespace {

// The pictures folder named in user-dirs.dirs, empty when the file or the line is missing. The
// file is a shell fragment written by the desktop: XDG_PICTURES_DIR="$HOME/Pictures", the value
// quoted and either under $HOME or absolute (the only forms its writer produces).
std::filesystem::path UserDirsPictures(const std::string& home) {
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    config = xdg;
  else if (!home.empty())
    config = std::filesystem::path(home) / ".config";
  else
    return {};
  std::ifstream file(config / "user-dirs.dirs");
  std::string line;
  std::filesystem::path found;
  while (std::getline(file, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (line.compare(start, kKey.size(), kKey) != 0) continue;
    const size_t open = start + kKey.size();
    const size_t close = line.find('"', open);
    if (close == std::string::npos) continue;
    std::string value = line.substr(open, close - open);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    // The last line wins, as when the shell reads the file.
    found = value;
  }
  return found;
}

}  // namespace

std::filesystem::path Device::PicturesFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return pictures;
  const char* homeVar = std::getenv("HOME");
  const std::string home = homeVar ? homeVar : "";
  if (std::filesystem::path listed = UserDirsPictures(home); !listed.empty()) return listed;
  if (!home.empty()) return std::filesystem::path(home) / "Pictures";
  return "Pictures";
}

}  // namespace hc
