/*
 * Pins exact results of the core's foundation helpers: random draws, scalar and angle maths,
 * parsing, hit tests, vectors, rectangles, colours, the input frame, canvas constants and enum
 * numbers. Several of the generator tests run two Rng objects from one seed and compare values or
 * State(), so they check how many draws a call consumes as well as what it returns. The other
 * tests mainly pass literals and compare exactly, with a tolerance where float rounding can
 * intrude. Each test builds its own objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.hpp"

using namespace Halvane::Core;

namespace {

// ---- Rng ----

// Reference Mulberry32 outputs, from an independent implementation of the published generator.
struct RngCase {
    uint32_t Seed;
    // Listed in draw order: the inner loop takes them one after another from the same generator.
    uint32_t First[3];
};

TEST(RngTest, MatchesMulberry32BitForBit) {
    const RngCase cases[] = {
        {0x00000001u, {0xA087EAF3u, 0x00B349C9u, 0x8706C4EBu}},
        {0x00003039u, {0xFACF78C5u, 0x4E875100u, 0x7BF4E2F2u}},
        {0xFFFFFFFFu, {0xE57BF3D3u, 0x3081A5A4u, 0xB7350390u}},  // seed −1: its bit pattern
        {0x9E3779B9u, {0x5BE036B8u, 0x1B1C79E4u, 0xACDFD63Cu}},
    };
    for (const RngCase& c : cases) {
        Rng rng(static_cast<int32_t>(c.Seed));
        for (uint32_t expected : c.First) EXPECT_EQ(rng.NextUInt(), expected) << "seed " << c.Seed;
    }
}

TEST(RngTest, ZeroSeedIsReplacedByGoldenRatioPattern) {
    Rng zero(0);
    Rng golden(static_cast<int32_t>(0x9E3779B9u));
    // Read before the first draw, so this is the seed as stored. Below, −1 keeps its own bits:
    // only 0 is shown being replaced.
    EXPECT_EQ(zero.State(), 0x9E3779B9u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(zero.NextUInt(), golden.NextUInt());
    EXPECT_EQ(Rng(-1).State(), 0xFFFFFFFFu);
}

TEST(RngTest, DegenerateDrawsDoNotAdvanceTheState) {
    Rng rng(42);
    const uint32_t before = rng.State();
    EXPECT_EQ(rng.NextInt(1), 0);
    EXPECT_EQ(rng.NextInt(0), 0);
    EXPECT_EQ(rng.NextInt(-5), 0);
    EXPECT_EQ(rng.Range(4, 4), 4);
    // Reversed bounds give the first argument back, just as equal ones do, instead of taking a
    // remainder by a negative or zero span.
    EXPECT_EQ(rng.Range(7, 3), 7);
    EXPECT_EQ(rng.Pick(std::vector<int>{}), 0);
    EXPECT_EQ(rng.Pick(std::vector<int>{9}), 9);  // one element: no draw
    std::vector<int> one{5};
    rng.Shuffle(one);
    std::vector<int> none;
    rng.Shuffle(none);
    // One comparison covers the calls above: each Mulberry32 draw adds a fixed odd constant to the
    // state, so a few stray draws could not bring it back to this value.
    EXPECT_EQ(rng.State(), before);
}

TEST(RngTest, FloatDrawsConsumeOneDrawWhateverTheArguments) {
    Rng a(7);
    Rng b(7);
    (void)a.Range(3.0f, 3.0f);
    (void)a.Chance(0.0f);
    (void)a.Chance(1.0f);
    (void)b.NextUInt();
    (void)b.NextUInt();
    (void)b.NextUInt();
    // Three float calls must equal three plain draws. Because Chance(0) and Chance(1) still draw,
    // tuning a probability to either end does not shift the random values that follow it.
    EXPECT_EQ(a.State(), b.State());
}

TEST(RngTest, DrawsAreMappedFromNextUInt) {
    Rng ref(1);
    const uint32_t first = ref.NextUInt();  // 0xA087EAF3
    const uint32_t second = ref.NextUInt();
    Rng rng(1);
    // 5.9604645e-8 is 2^-24, so the low 24 bits become a fraction: 0x87EAF3 = 8907507 gives about
    // 0.531. The next draw, 0x00B349C9 = 11749833, gives 3 from NextInt(10).
    EXPECT_EQ(rng.NextFloat(), static_cast<float>(first & 0xFFFFFFu) * 5.9604645e-8f);
    EXPECT_EQ(rng.NextInt(10), static_cast<int32_t>(second % 10u));
    // The span of a range wider than int32 is taken unsigned.
    Rng wide(1);
    // The span is 0xFFFFFFFF, which a signed subtraction could not hold. Adding 0xA087EAF3 to
    // 0x80000000 wraps modulo 2^32 to 0x2087EAF3, a valid int32.
    const int32_t v = wide.Range(INT32_MIN, INT32_MAX);
    EXPECT_EQ(static_cast<uint32_t>(v), static_cast<uint32_t>(INT32_MIN) + first % 0xFFFFFFFFu);
    Rng neg(1);
    // The upper bound is exclusive, so the span is 5 and the results run from −10 to −6. Here
    // 0xA087EAF3 % 5 is 2, which gives −8.
    EXPECT_EQ(neg.Range(-10, -5), -10 + static_cast<int32_t>(first % 5u));
}

TEST(RngTest, NextFloatNeverReachesOne) {
    // The largest value on the 2^-24 grid.
    EXPECT_EQ(static_cast<float>(0xFFFFFFu) * 5.9604645e-8f, 1.0f - std::ldexp(1.0f, -24));
    // A float holds 24 significant bits, so the cast is exact. Scaling a full 32-bit draw instead
    // could round up to exactly 1.0 and push an index computed from it past the end.
    EXPECT_LT(static_cast<float>(0xFFFFFFu) * 5.9604645e-8f, 1.0f);
    Rng rng(99);
    for (int i = 0; i < 10000; ++i) {
        const float f = rng.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(RngTest, ShuffleSwapsWithNextIntFromTheTop) {
    Rng rng(5);
    Rng ref(5);
    std::vector<int> list{0, 1, 2, 3};
    std::vector<int> expected{0, 1, 2, 3};
    // Draws NextInt(4), NextInt(3) and NextInt(2) in that order; slot 0 needs none. Walking the
    // list from the bottom would give another permutation for the same seed, and an extra draw
    // would show in the State() comparison.
    for (int i = 3; i >= 1; --i)
        std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(ref.NextInt(i + 1))]);
    rng.Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(rng.State(), ref.State());
}

// ---- Util ----

TEST(UtilTest, RoundToIntHalvesToEven) {
    // Ties go to the even neighbour: 510.5 gives 510 but 511.5 gives 512. Values outside int32
    // saturate and NaN gives 0, where a bare cast would be undefined behaviour.
    const struct {
        float In;
        int32_t Out;
    } cases[] = {
        {511.5f, 512}, {510.5f, 510},      {0.5f, 0},           {1.5f, 2},
        {-0.5f, 0},    {-1.5f, -2},        {2.4999f, 2},        {43.2f, 43},
        {3.5f, 4},     {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::RoundToInt(c.In), c.Out) << c.In;
}

TEST(UtilTest, AngleDiffTakesTheShortTurn) {
    EXPECT_NEAR(Util::AngleDiff(0.0f, 3.0f * Util::Pi / 2.0f), -Util::Pi / 2.0f, 1e-6f);
    EXPECT_NEAR(Util::AngleDiff(1.0f, 1.0f + Util::Tau), 0.0f, 1e-6f);
    // The raw difference is −6, longer than half a turn, so a full turn is added: 2π − 6 is about
    // 0.283. The next case is its mirror image.
    EXPECT_NEAR(Util::AngleDiff(3.0f, -3.0f), Util::Tau - 6.0f, 1e-5f);
    EXPECT_NEAR(Util::AngleDiff(-3.0f, 3.0f), 6.0f - Util::Tau, 1e-5f);
}

TEST(UtilTest, ApproachAngleReturnsTargetUnwrapped) {
    // The step of 10 covers the remaining turn, so the target comes back as passed. Returning the
    // start plus the wrapped difference would give about 0.717 instead of 7.
    EXPECT_EQ(Util::ApproachAngle(0.0f, 7.0f, 10.0f, 1.0f), 7.0f);
    // 7 rad lies 0.717 rad ahead after wrapping; one step of 0.1 turns forward, not wrapped.
    EXPECT_FLOAT_EQ(Util::ApproachAngle(0.0f, 7.0f, 0.1f, 1.0f), 0.1f);
    EXPECT_FLOAT_EQ(Util::ApproachAngle(0.0f, -1.0f, 0.5f, 1.0f), -0.5f);
}

TEST(UtilTest, ScalarHelpers) {
    // Zero counts as positive, so multiplying by the sign of 0 does not wipe out the other factor.
    EXPECT_EQ(Util::Sign(0.0f), 1.0f);
    EXPECT_EQ(Util::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Util::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Util::Clamp(-5.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Util::Lerp(0.0f, 10.0f, 2.0f), 10.0f);  // clamped
    EXPECT_EQ(Util::MoveTowards(0.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(Util::MoveTowards(0.0f, -5.0f, 2.0f), -2.0f);
    EXPECT_EQ(Util::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The factor is clamped before easing: the usual cubic t²(3 − 2t) would be 5 at −1 and yield
    // 50.
    EXPECT_EQ(Util::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
}

TEST(UtilTest, TimersStopAtZeroAndBrokenValuesReadAsZero) {
    EXPECT_FLOAT_EQ(Util::CountDown(0.5f, 0.2f), 0.3f);
    EXPECT_EQ(Util::CountDown(0.1f, 0.2f), 0.0f);
    // NaN compares false with everything, so a timer left holding it would never pass a test for
    // having reached zero.
    EXPECT_EQ(Util::CountDown(std::numeric_limits<float>::quiet_NaN(), 0.1f), 0.0f);  // reads as run out
    // The factor is 1 − rate · time, held at zero or above: 1 − 9 · 0.05 = 0.55, while 1 − 10 ·
    // 0.2 = −1 becomes 0.
    EXPECT_FLOAT_EQ(Util::DampFactor(9.0f, 0.05f), 0.55f);
    EXPECT_EQ(Util::DampFactor(10.0f, 0.2f), 0.0f);  // a long frame stops the motion, never reverses it
    EXPECT_EQ(Util::FiniteOrZero(-2.5f), -2.5f);
    EXPECT_EQ(Util::FiniteOrZero(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(Util::FiniteOrZero(-std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(UtilTest, ParseIntTakesOnlyAWholeDecimalInt32) {
    struct Case {
        const char* Text;
        std::optional<int32_t> Value;
    };
    // {} is an empty optional, which keeps a refusal distinct from a parsed 0. The magnitude
    // 2147483648 fits only with a minus sign, so the sign has to be known before the range is
    // checked.
    const Case cases[] = {
        {"42", 42}, {"+7", 7},  {"-3", -3},  {"-2147483648", INT32_MIN}, {"", {}},     {"+", {}}, {"++1", {}},
        {" 5", {}}, {"5 ", {}}, {"1.5", {}}, {"2147483648", {}},         {"0x10", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::ParseInt(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(UtilTest, CircleTouchingACornerOverlaps) {
    // Corner (10, 10); centre at (13, 14) is exactly 5 away.
    EXPECT_TRUE(Util::CircleOverlapsRect(13.0f, 14.0f, 5.0f, 0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_FALSE(Util::CircleOverlapsRect(13.0f, 14.0f, 4.99f, 0.0f, 0.0f, 10.0f, 10.0f));
    // The nearest point of the rectangle is then the centre itself, at distance 0, so even a zero
    // radius overlaps.
    EXPECT_TRUE(Util::CircleOverlapsRect(5.0f, 5.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f));  // centre inside
}

TEST(UtilTest, SegmentAgainstRect) {
    // Parallel to the top edge, above the rectangle: the zero-direction branch rejects it.
    EXPECT_FALSE(Util::SegmentIntersectsRect(-5.0f, -2.0f, 15.0f, -2.0f, 0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(Util::SegmentIntersectsRect(2.0f, 2.0f, 8.0f, 8.0f, 0.0f, 0.0f, 10.0f, 10.0f));  // inside
    EXPECT_TRUE(Util::SegmentIntersectsRect(-5.0f, 5.0f, 15.0f, 5.0f, 0.0f, 0.0f, 10.0f, 10.0f));
    // The line would enter at x = 0, which is 5/4 of the way along the segment and so past its
    // end.
    EXPECT_FALSE(Util::SegmentIntersectsRect(-5.0f, 5.0f, -1.0f, 5.0f, 0.0f, 0.0f, 10.0f, 10.0f));  // stops short
    // The segment's bounding box does overlap the rectangle, so a box test is not enough. Along
    // the segment y stays inside up to 4/9 while x gets inside only from 5/9, and the two
    // stretches do not meet.
    EXPECT_FALSE(Util::SegmentIntersectsRect(-5.0f, 4.0f, 4.0f, -5.0f, 0.0f, 0.0f, 10.0f, 10.0f));  // misses corner
    EXPECT_TRUE(Util::SegmentIntersectsRect(5.0f, 5.0f, 5.0f, 5.0f, 0.0f, 0.0f, 10.0f, 10.0f));     // a point inside
}

// ---- Vec2, RectI, Rgba ----

TEST(Vec2Test, NormalizedOfATinyVectorIsZero) {
    // The length is about 0.00007, so the cut-off lies above exact zero. The default vector
    // checked below would divide 0 by 0 and give NaN without it.
    const Vec2 n = Vec2(0.00005f, 0.00005f).Normalized();
    EXPECT_EQ(n, Vec2::Zero);
    EXPECT_FALSE(std::isnan(Vec2().Normalized().X));
    const Vec2 u = Vec2(3.0f, 4.0f).Normalized();
    EXPECT_FLOAT_EQ(u.X, 0.6f);
    EXPECT_FLOAT_EQ(u.Y, 0.8f);
}

TEST(Vec2Test, PerpTurnsAQuarterClockwiseOnScreen) {
    EXPECT_EQ(Vec2(1.0f, 0.0f).Perp(), Vec2(0.0f, 1.0f));  // east becomes south (y is down)
    EXPECT_EQ(Vec2(0.0f, 1.0f).Perp(), Vec2(-1.0f, 0.0f));
    EXPECT_TRUE(Vec2(1.0f, -2.0f).IsFinite());
    EXPECT_FALSE(Vec2(1.0f, std::numeric_limits<float>::infinity()).IsFinite());
    EXPECT_FALSE(Vec2(std::numeric_limits<float>::quiet_NaN(), 0.0f).IsFinite());
}

TEST(Vec2Test, AnglesAndLerp) {
    EXPECT_FLOAT_EQ(Vec2(0.0f, 1.0f).Angle(), Util::Pi / 2.0f);                           // +y is down on screen
    // Unlike Util::Lerp, which holds a factor of 2 at the end value 10, this one runs on to 20.
    EXPECT_EQ(Vec2::Lerp(Vec2(0.0f, 0.0f), Vec2(10.0f, 0.0f), 2.0f), Vec2(20.0f, 0.0f));  // not clamped
    EXPECT_FLOAT_EQ(Vec2::Distance(Vec2(1.0f, 1.0f), Vec2(4.0f, 5.0f)), 5.0f);
    EXPECT_FLOAT_EQ(Vec2::DistanceSq(Vec2(1.0f, 1.0f), Vec2(4.0f, 5.0f)), 25.0f);
}

TEST(RectITest, EdgesAreExclusive) {
    const RectI r(0, 0, 10, 10);
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(9.99f, 9.99f));
    EXPECT_FALSE(r.Contains(10.0f, 0.0f));
    // Converting to int first would truncate −0.01 to 0 and let the point in, so floats are
    // compared as they are.
    EXPECT_FALSE(r.Contains(-0.01f, 0.0f));
    EXPECT_FALSE(r.Overlaps(RectI(10, 0, 5, 5)));
    EXPECT_TRUE(r.Overlaps(RectI(9, 9, 5, 5)));
}

TEST(RectITest, DerivedValuesTruncateTowardZero) {
    const RectI r(-5, -5, 5, 5);
    EXPECT_EQ(r.Right(), 0);
    EXPECT_EQ(r.Bottom(), 0);
    EXPECT_EQ(r.CenterX(), -3);  // −5 + 5/2
    // The corner is 10 − 5/2 = 8 in integer division, and 8 + 5/2 leads back to the centre 10.
    EXPECT_EQ(RectI::FromCenter(10, 10, 5, 5), RectI(8, 8, 5, 5));
    EXPECT_EQ(RectI(0, 0, -3, 0).CenterX(), -1);  // −3 / 2 truncates toward zero
}

TEST(RgbaTest, ChannelMaths) {
    // Interpolation truncates 127.5 to 127, while FromFloat and WithAlpha below round the same
    // 127.5 to 128.
    EXPECT_EQ(Rgba::Lerp(Rgba(0, 0, 0, 0), Rgba(255, 255, 255, 255), 0.5f), Rgba(127, 127, 127, 127));
    EXPECT_EQ(Rgba::Lerp(Rgba(1, 2, 3, 4), Rgba(9, 9, 9, 9), -1.0f), Rgba(1, 2, 3, 4));
    EXPECT_EQ(Rgba::Lerp(Rgba(1, 2, 3, 4), Rgba(9, 9, 9, 9), 1.0f), Rgba(9, 9, 9, 9));
    EXPECT_EQ(Rgba::Hex(0xFF123456u), Rgba(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(Rgba::HexA(0x12345678u), Rgba(0x12, 0x34, 0x56, 0x78));
    EXPECT_EQ(Rgba::FromFloat(-1.0f, 0.5f, 2.0f, 1.0f), Rgba(0, 128, 255, 255));
    // 200 · 1.5 = 300 saturates at 255 instead of wrapping to 44, and alpha is left unscaled.
    EXPECT_EQ(Rgba::Mul(Rgba(100, 200, 10, 33), 1.5f), Rgba(150, 255, 15, 33));
    EXPECT_EQ(Rgba(1, 2, 3, 4).WithAlpha(0.5f), Rgba(1, 2, 3, 128));
    EXPECT_EQ(Rgba(1, 2, 3, 4).HashCode(), 0x01020304u);
    EXPECT_EQ(sizeof(Rgba), 4u);
}

// ---- InputFrame, Cfg, enumerations ----

TEST(InputFrameTest, ClearResetsEverything) {
    InputFrame f;
    f.MoveX = 1.0f;
    f.AttackPressed = true;
    f.PressedKey = "Q";
    f.MouseX = 50;
    // Checked before Clear so that the false result afterwards shows a change.
    EXPECT_TRUE(f.HasDirection());
    f.Clear();
    EXPECT_FALSE(f.HasDirection());
    EXPECT_FALSE(f.AttackPressed);
    EXPECT_TRUE(f.PressedKey.empty());
    EXPECT_EQ(f.MouseX, 0);
    EXPECT_FALSE(InputFrame::Empty().HasDirection());
}

TEST(CfgTest, RoomIsWholeTilesInsideTheCanvas) {
    EXPECT_EQ(Cfg::RoomPxW, Cfg::RoomTilesW * Cfg::Tile);
    EXPECT_EQ(Cfg::RoomPxH, Cfg::RoomTilesH * Cfg::Tile);
    EXPECT_LE(Cfg::RoomX + Cfg::RoomPxW, Cfg::ScreenW);
    EXPECT_LE(Cfg::RoomY + Cfg::RoomPxH, Cfg::ScreenH);
    // Stored entries are found by full name, such as halvane_rogue_key_4, so another prefix would
    // leave existing saves unread.
    EXPECT_EQ(Cfg::SavePrefix, "halvane_rogue_");
}

TEST(EnumsTest, StoredValuesKeepTheirNumbers) {
    // Inserting or reordering enumerators ahead of one of these shifts its number, and a value
    // saved under the old number would then read back as something else.
    EXPECT_EQ(static_cast<int32_t>(ScreenId::Victory), 9);
    EXPECT_EQ(static_cast<int32_t>(RoomType::Boss), 7);
    EXPECT_EQ(static_cast<int32_t>(EnemyKind::AbyssCore), 9);
    EXPECT_EQ(static_cast<int32_t>(BoonId::Finisher), 12);
    EXPECT_EQ(static_cast<int32_t>(MetaUpgrade::StartScrap), 4);
    EXPECT_EQ(static_cast<int32_t>(KeyAction::Skill3), 12);
    EXPECT_EQ(static_cast<int32_t>(PropKind::Core), 6);
    EXPECT_EQ(static_cast<int32_t>(DoorSide::East), 3);
    EXPECT_EQ(static_cast<int32_t>(ShopItemKind::Heart), 3);
    EXPECT_EQ(static_cast<int32_t>(Halvane::EngineLayer::MusicMood::Victory), 3);
}

}  // namespace
