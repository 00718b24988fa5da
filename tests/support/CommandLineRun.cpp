/*
 * Builds argc and argv for the in-process call; the program name goes in first because inserting
 * moves the strings the pointers refer to.
 */
#include "support/CommandLineRun.h"

#include "app/CommandLine.h"

namespace cranked::test {

int RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "cranked");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace cranked::test
