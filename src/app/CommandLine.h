#pragma once

namespace cranked {

// Parses the command line and runs the game in the mode it asks for; returns the exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace cranked
