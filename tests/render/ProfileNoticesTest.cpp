// Every line the player reads about the profile fits the toast it is shown in, in every language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/persist/ProfileNotices.hpp"
#include "render/Text.hpp"
#include "render/TextFace.hpp"

namespace {

using namespace Halvane::Core;

// px at scale 1: the widest text the toast holds; its box, 8 px wider than the text on each side, then
// spans the whole 384 px canvas.
constexpr int ToastTextWidth = 368;

TEST(ProfileNotices, EveryLineFitsTheToast) {
    std::vector<MsgText> lines{ProfileNotices::SavedAgain()};
    for (int32_t t = 0; t < static_cast<int32_t>(StoreTrouble::Count); ++t) {
        const auto why = static_cast<StoreTrouble>(t);
        lines.push_back(ProfileNotices::PlaysInMemory(why));
        lines.push_back(ProfileNotices::SaveFailed(why));
        lines.push_back(ProfileNotices::NotSavedAtQuit(why));
    }
    // The longest names a profile put aside gets on each platform.
    for (const char* where : {"profile.sqlite3.damaged-999", "halvane.profile.damaged-99"}) {
        for (int32_t a = 1; a < static_cast<int32_t>(ProfileAside::Count); ++a) {
            lines.push_back(ProfileNotices::PutAside(static_cast<ProfileAside>(a), where));
        }
    }
    for (int32_t l = 0; l < LanguageCount; ++l) {
        const Language language = LanguageAt(l);
        const Rendering::TextFace face = Rendering::FaceFor(language);
        for (const MsgText& text : lines) {
            const std::string line = Tr(language, text);
            EXPECT_FALSE(line.empty());
            EXPECT_LE(Rendering::Text::Measure(face, line, 1), ToastTextWidth) << line;
        }
    }
}

}  // namespace
