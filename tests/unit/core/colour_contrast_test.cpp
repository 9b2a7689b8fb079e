#include "core/colour_contrast.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace zembrock {
namespace {

TEST(ColourContrastTest, RatiosFollowTheLuminanceFormula) {
    struct Case {
        Colour first;
        Colour second;
        double ratio;
    };
    // Black on white is the largest contrast; #777777 on white is just under WCAG's 4.5.
    constexpr std::array<Case, 4> kCases = {{
        {kColourBlack, kColourWhite, 21.0},
        {kColourWhite, kColourBlack, 21.0},
        {0x777777, kColourWhite, 4.48},
        {0x808080, 0x808080, 1.0},
    }};
    for (const Case& c : kCases) {
        EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.01)
            << std::hex << c.first << " on " << c.second;
    }
}

TEST(ColourContrastTest, EveryLogColourIsReadableOnLightMidAndDarkBackgroundsWithItsHueKept) {
    constexpr std::array<Colour, 5> kLogColours = {kLogInformation, kLogProfile, kLogFailure, kLogDetail,
                                                   kColourBlack};
    constexpr std::array<Colour, 3> kBackgrounds = {kColourWhite, 0x808080, 0x202020};
    for (const Colour background : kBackgrounds) {
        const bool lightBackground = RelativeLuminance(background) > 0.18;
        for (const Colour colour : kLogColours) {
            const Colour readable = ReadableOn(colour, background);
            SCOPED_TRACE(testing::Message()
                         << std::hex << colour << " on " << background << " -> " << readable);
            EXPECT_GE(ContrastRatio(readable, background), kReadableContrast);
            // The meaning stays: a grey stays a grey, a colour keeps its hue.
            const bool grey = RedOf(colour) == GreenOf(colour) && GreenOf(colour) == BlueOf(colour);
            if (grey) {
                EXPECT_TRUE(RedOf(readable) == GreenOf(readable) && GreenOf(readable) == BlueOf(readable));
            } else {
                EXPECT_NEAR(HueOf(readable), HueOf(colour), 1.0);
            }
            // Moved away from the background only as far as needed: never past the readable
            // limit by more than rounding, and only towards the far end.
            if (readable != colour) {
                EXPECT_EQ(RelativeLuminance(readable) < RelativeLuminance(colour), lightBackground);
                EXPECT_LT(ContrastRatio(readable, background), kReadableContrast + 0.5);
            }
        }
    }
}

TEST(ColourContrastTest, AColourAlreadyReadableIsKept) {
    struct Case {
        Colour colour;
        Colour background;
    };
    constexpr std::array<Case, 3> kCases = {{
        {kLogInformation, kColourWhite},  // blue on white: 8.6
        {kColourBlack, kColourWhite},
        {0xFFC0C0, 0x202020},  // a light blue on a dark grey
    }};
    for (const Case& c : kCases) {
        EXPECT_EQ(ReadableOn(c.colour, c.background), c.colour) << std::hex << c.colour;
    }
}

}  // namespace
}  // namespace zembrock
