/*
 * Hands the program's arguments to RunCommandLine and returns its result as the exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) { return cranked::RunCommandLine(argc, argv); }
