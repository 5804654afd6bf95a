#pragma once
#include <string>
#include <vector>

#include "server/BoardServer.hpp"

namespace Halvane::Server {

struct Options {
    ServerConfig Config;
    std::string DataDir = ".";  // where the default SQLite file lives
    bool Help = false;
    std::string Error;  // a wrong command line: what is wrong
};

// argv (without the program name) → options. The database defaults to DATA_DIR/halvane-board.sqlite3;
// HALVANE_DATABASE_URL stands in for --database (so a password need not be on the command line) and
// HALVANE_OPERATOR_TOKEN is the operator's token (only ever from the environment).
Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace Halvane::Server
