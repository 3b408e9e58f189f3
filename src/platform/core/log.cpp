/*
 * Sends messages through Write, which drops those below the minimum level and passes the rest to
 * the installed sink, or to stderr when there is none. The sink and the level are shared by the
 * whole process. LogCapture installs a sink that fills its own list, which Contains and Count
 * search.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace hc {
namespace {

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

LogLevel& MinimumLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  // Relies on the enum's order: with Warning as the minimum, Info compares lower and is dropped.
  if (level < MinimumLevel()) return;
  if (CurrentSink()) {
    CurrentSink()(level, message);
    return;
  }
  // A string_view need not end in a zero byte, so its length bounds the print.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

LogCapture::LogCapture() {
  // The sink holds this object's address, so it must be removed before _lines goes away.
  Log::SetSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::SetSink({}); }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  for (const auto& line : _lines)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : _lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : _lines)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace hc
