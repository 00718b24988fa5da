#pragma once
#include <string>
#include <vector>

namespace cranked::test {

// Runs the game's command line in this process, as `cranked <args...>`; returns its exit code.
int RunCli(std::vector<std::string> args);

}  // namespace cranked::test
