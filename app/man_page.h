#pragma once
// A manual page in roff, written from a program's own command-line tables: the options and
// subcommands `--help` lists are the ones the page lists, so the two cannot drift apart. The
// build writes each program's page with `--man-page`; it carries no date, so two builds of the
// same sources give the same page.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <string_view>

namespace hc {

struct ManPageText {
  std::string_view program;      // headcount
  std::string_view section;      // 6: games
  std::string_view version;      // 1.0.0
  std::string_view summary;      // the NAME line after the dash
  std::string_view description;  // paragraphs, separated by blank lines
  std::string_view files;        // the FILES section, or empty
};

// Roff escapes: a backslash, a dash that must stay a hyphen-minus, and a line that would begin
// with a control character.
inline std::string RoffEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

inline void AppendRoffParagraphs(std::string& out, std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\n\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(at, end - at);
    if (!paragraph.empty()) out += ".PP\n" + RoffEscape(paragraph) + "\n";
    at = end + 2;
  }
}

inline void AppendRoffOptions(std::string& out, const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;  // hidden
    std::string names = option->get_name(false, true);
    std::string type = option->get_type_name();
    if (option->get_expected_max() != 0 && !type.empty())
      out += ".TP\n.BI \"" + RoffEscape(names) + " \" \"" + RoffEscape(type) + "\"";
    else
      out += ".TP\n.B " + RoffEscape(names);
    out += "\n" + RoffEscape(option->get_description());
    if (option->get_required()) out += " (required)";
    out += "\n";
  }
}

inline std::string ManPage(const CLI::App& app, const ManPageText& text) {
  std::string out;
  out += ".TH " + RoffEscape(text.program) + " " + std::string(text.section) + " \"\" \"" + RoffEscape(text.program) +
         " " + RoffEscape(text.version) + "\" \"Games\"\n";
  out += ".SH NAME\n" + RoffEscape(text.program) + " \\- " + RoffEscape(text.summary) + "\n";
  const std::vector<const CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
  out += ".SH SYNOPSIS\n.B " + RoffEscape(text.program) + "\n";
  out += commands.empty() ? "[\\fIOPTIONS\\fR]\n" : "[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fICOMMAND OPTIONS\\fR]\n";
  out += ".SH DESCRIPTION\n";
  AppendRoffParagraphs(out, text.description);
  out += ".SH OPTIONS\n";
  AppendRoffOptions(out, app);
  if (!commands.empty()) {
    out += ".SH COMMANDS\n";
    for (const CLI::App* command : commands) {
      out += ".SS " + RoffEscape(command->get_name()) + "\n" + RoffEscape(command->get_description()) + "\n";
      AppendRoffOptions(out, *command);
    }
  }
  if (!text.files.empty()) {
    out += ".SH FILES\n";
    AppendRoffParagraphs(out, text.files);
  }
  return out;
}

// `PROGRAM --man-page` (alone) prints the page and the program ends; it is the build's way of
// asking, so it is kept out of --help.
inline bool PrintManPageIfAsked(const CLI::App& app, int argc, char** argv, const ManPageText& text) {
  if (argc != 2 || std::string_view(argv[1]) != "--man-page") return false;
  std::fputs(ManPage(app, text).c_str(), stdout);
  return true;
}

}  // namespace hc
