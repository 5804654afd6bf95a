#include "core/board/BoardTexts.hpp"

#include <array>
#include <utility>

namespace Halvane::Core::BoardTexts {

namespace {

// The server's refusal codes (its API's stable words) and what the player reads for each. "damaged"
// is the client's own: the copy kept in the profile no longer reads back.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> Reasons{{
    {"other_version", "游戏版本与服务器不同"},
    {"diverged", "回放与服务器的演算不符"},
    {"duplicate", "这一天已有一局上榜"},
    {"closed", "这一天的榜单已经关闭"},
    {"bad_replay", "回放不完整"},
    {"not_daily", "不是每日挑战"},
    {"practice", "练习局不计入榜单"},
    {"other_date", "不是这一天的挑战"},
    {"other_seed", "不是这一天的种子"},
    {"not_fresh", "不是全新档案下的一局"},
    {"unfinished", "这一局没有结束"},
    {"abandoned", "这一局已被放弃"},
    {"too_long", "这一局太长"},
    {"end_mismatch", "结局与回放不符"},
    {"score_mismatch", "成绩与回放不符"},
    {"too_large", "回放太大"},
    {"bad_key", "玩家密钥无效"},
    {"bad_date", "日期无效"},
    {"bad_request", "服务器读不懂这次提交"},
    {"bad_name", "名字不被接受"},
    {"damaged", "保存的回放已损坏"},
}};

}  // namespace

std::string RefusalReason(std::string_view code) {
    for (const auto& [c, text] : Reasons) {
        if (c == code) return std::string(text);
    }
    return "服务器拒绝了这一局";
}

std::string UploadLine(UploadState state, std::string_view code) {
    switch (state) {
        case UploadState::AwaitingAnswer: return "等待你的决定";
        case UploadState::Waiting: return "等待上传";
        case UploadState::Uploaded: return "已上传";
        case UploadState::Refused: return "被拒绝：" + RefusalReason(code);
        case UploadState::HeldForName: return "等待上传：" + RefusalReason("bad_name");
    }
    return "等待上传";
}

std::string ProblemLine(BoardProblem problem) {
    switch (problem) {
        case BoardProblem::None: return std::string();
        case BoardProblem::NoServer: return "未设置排行榜服务器";
        case BoardProblem::Offline: return "无法连接服务器";
        case BoardProblem::Timeout: return "服务器没有及时回应";
        case BoardProblem::Busy: return "服务器繁忙，稍后重试";
        case BoardProblem::ServerError: return "服务器出错，稍后重试";
        case BoardProblem::Unreadable: return "服务器的回答无法读懂";
        case BoardProblem::TooLarge: return "服务器的回答过大";
        case BoardProblem::NotABoard: return "这个地址不是排行榜服务器";
        case BoardProblem::NotFound: return "服务器上没有这一项";
        case BoardProblem::Refused: return "服务器拒绝了请求";
    }
    return std::string();
}

std::string NameProblem(DisplayName::Problem problem) {
    switch (problem) {
        case DisplayName::Problem::None: return std::string();
        case DisplayName::Problem::Empty: return "名字不能为空";
        case DisplayName::Problem::TooLong: return "名字最多 16 个字";
        case DisplayName::Problem::BadText: return "名字里有不能用的字符";
    }
    return std::string();
}

}  // namespace Halvane::Core::BoardTexts
