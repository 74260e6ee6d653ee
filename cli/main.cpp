/*
 * Runs the command line through runProgram, whose result is the exit code.
 */
#include "cli/command_table.h"
#include "cli/process_memory.h"

int main(int argc, char** argv) {
    lumicel::cli::leaveOpenedWorkbooksToExit();
    return lumicel::cli::runProgram(argc, argv);
}
