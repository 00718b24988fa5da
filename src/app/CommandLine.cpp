#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace cranked {

int RunCommandLine(int argc, char** argv) {
  CLI::App app{"Cranked: a bicycle stunt-racing game"};
  CLI11_PARSE(app, argc, argv);
  return 0;
}

}  // namespace cranked
