#pragma once
// Developer log: debug, info, warning and error lines. Debug lines trace the game's inner steps
// and the values it reads from its store; info lines say what a run did; warnings and errors say
// what went wrong. The default sink writes every line to stderr, warnings and errors with the
// seconds since the program started in front (a monotonic clock), so a fault can be placed in a
// long run. Tests install a sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hc {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Replaces the sink; an empty sink restores the default (stderr).
  static void SetSink(Sink sink);
  // Lines below this level are dropped before they reach the sink (Info unless set).
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
};

// Collects every line logged while it lives, of every level, debug included; restores the default
// sink and the minimum level afterwards.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return _lines; }
  // True when some line of that level contains the text.
  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { _lines.clear(); }

 private:
  std::vector<Line> _lines;
  LogLevel _minimum;
};

}  // namespace hc
