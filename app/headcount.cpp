// headcount: the game.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"Headcount"};
  CLI11_PARSE(app, argc, argv);
  return 0;
}
