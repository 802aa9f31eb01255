#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace cotalys {

// The bash completion of the program, written from the command line's own definitions in
// AApp: the subcommands and options of the command being typed, the values an option accepts
// (its listed values, files or folders), and ASymbols where a command takes a symbol.
std::string BashCompletion(const CLI::App& AApp, const std::vector<std::string>& ASymbols);

}  // namespace cotalys
