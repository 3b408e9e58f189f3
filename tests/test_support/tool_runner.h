#pragma once
// Runs a program built with the tests the way a shell runs it, and keeps what it printed and its
// exit code, for the tests of the command-line tools. Each run writes its captured streams into a
// folder the test owns, so tests running side by side never share them.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hc {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// `text` as one shell word, whatever quotes or spaces it holds.
inline std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct ToolRun {
  int exitCode;
  std::string out;  // what the program printed on its standard output (empty when merged into the log)
  std::string log;  // what it wrote on its standard error, where the log goes
};

// The designers' level program, built next to the tests.
inline const std::filesystem::path& LevelsTool() {
  static const std::filesystem::path tool = std::filesystem::path(HEADCOUNT_BINARY_DIR) / "headcount-levels";
  return tool;
}

// The game program, built next to the tests.
inline const std::filesystem::path& GameProgram() {
  static const std::filesystem::path game = std::filesystem::path(HEADCOUNT_BINARY_DIR) / "headcount";
  return game;
}

// Where the program's standard output goes: to a file of its own, or after the log in the same
// file, for programs whose findings are log lines.
enum class ProgramOutput { Apart, IntoLog };

// Runs `program arguments` through the shell with `environment` ("NAME=value ", may be empty) in
// front; the captured streams are written to out.txt and log.txt in `folder`.
inline ToolRun RunProgram(const std::filesystem::path& program, const std::string& arguments,
                          const std::filesystem::path& folder, ProgramOutput output = ProgramOutput::Apart,
                          const std::string& environment = "") {
  const std::filesystem::path out = folder / "out.txt", log = folder / "log.txt";
  const std::string redirects = output == ProgramOutput::Apart
                                    ? " >" + Quoted(out.string()) + " 2>" + Quoted(log.string())
                                    : " 2>" + Quoted(log.string()) + " >>" + Quoted(log.string());
  const std::string command = environment + Quoted(program.string()) + " " + arguments + redirects;
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), output == ProgramOutput::Apart ? ReadText(out) : std::string(), ReadText(log)};
}

}  // namespace hc
