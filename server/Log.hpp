#pragma once
#include <nlohmann/json.hpp>

namespace Halvane::Server {

// One structured line on standard output: {"time": "2026-03-01T12:00:00.123Z", ...fields}. Lines from
// several threads never mix. Nothing secret is ever passed here: no player keys, no operator token, no
// database password, no request bodies or query strings.
void LogLine(nlohmann::json fields);

}  // namespace Halvane::Server
