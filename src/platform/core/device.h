#pragma once
// The device around the game: links opened outside it and the folders of the user's files.
//
// Links: only https:// addresses are handed to the system (a store page); anything else is
// refused with a log line, so a bad remote value can never start a program or open a local
// file. Tests install a sink to see the links that would have been opened.

#include <filesystem>
#include <functional>
#include <string>

namespace hc {

class Device {
 public:
  // The application's product name: the folder of its files among the user's own.
  static constexpr const char* kProductName = "Headcount";

  using UrlSink = std::function<void(const std::string&)>;

  // Whether a link may be opened: "https://" followed by at least one character, without
  // spaces or control characters.
  static bool IsOpenableUrl(const std::string& url);
  // Opens the link in the system's browser or store; false (logged) when refused or failed.
  static bool OpenUrl(const std::string& url);
  // Replaces the system with a sink (an empty sink puts the system back).
  static void SetUrlSink(UrlSink sink);

  // The user's pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of the
  // desktop's user-dirs.dirs ($XDG_CONFIG_HOME, default ~/.config; "$HOME/..." or an absolute
  // path), else ~/Pictures, else "Pictures" under the working folder when there is no home.
  static std::filesystem::path PicturesFolder();
};

}  // namespace hc
