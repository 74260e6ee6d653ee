#pragma once

// The handlers of the command table: each takes the words after its command
// word and returns the process exit code.

#include <cstddef>
#include <string>

namespace lumicel::cli {

int runInfo(const std::string* args, std::size_t count);
int runConvert(const std::string* args, std::size_t count);
int runEval(const std::string* args, std::size_t count);
int runRecalc(const std::string* args, std::size_t count);
int runFunctions(const std::string* args, std::size_t count);
int runTemplates(const std::string* args, std::size_t count);
int runNew(const std::string* args, std::size_t count);
int runRender(const std::string* args, std::size_t count);

}  // namespace lumicel::cli
