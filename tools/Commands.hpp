#pragma once
#include <string>
#include <vector>

// The commands of halvane-tool. Each takes the arguments after its own name and returns the exit status.
namespace Halvane::Tools {

using Args = std::vector<std::string>;

}  // namespace Halvane::Tools
