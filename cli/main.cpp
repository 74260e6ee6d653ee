#include "cli/command_table.h"

int main(int argc, char** argv) { return lumicel::cli::runProgram(argc, argv); }
