// headcount-levels: the authoring tool for level files.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"Headcount level tools"};
  app.require_subcommand(1);
  CLI11_PARSE(app, argc, argv);
  return 0;
}
