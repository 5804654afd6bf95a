#pragma once
#include <string>
#include <string_view>

#include "core/board/BoardStates.hpp"
#include "core/board/DisplayName.hpp"
#include "core/text/Language.hpp"

// Every text the board's client has for the player, from the catalogue (the Board… messages). The
// client keeps states and codes as data; the screens ask here.
namespace Halvane::Core::BoardTexts {

// "已上传", "等待上传", "被拒绝：回放与服务器的演算不符" …: the state of one attempt; `code` is the
// refusal's (UploadState::Refused, HeldForName).
std::string UploadLine(Language language, UploadState state, std::string_view code);
// Why the server refused an attempt, by its code; a general line for a code this game does not know.
std::string RefusalReason(Language language, std::string_view code);
// The line for a problem with the server ("无法连接服务器"); empty for None.
std::string ProblemLine(Language language, BoardProblem problem);
// What is wrong with a display name the player typed; empty when nothing is.
std::string NameProblem(Language language, DisplayName::Problem problem);

}  // namespace Halvane::Core::BoardTexts
