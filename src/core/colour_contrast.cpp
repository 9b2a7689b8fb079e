#include "core/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace zembrock {
namespace {

struct Hsl {
    double hue;         // 0 to 360
    double saturation;  // 0 to 1
    double lightness;   // 0 to 1
};

double Linear(std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

Hsl ToHsl(Colour colour) {
    const double red = RedOf(colour) / 255.0;
    const double green = GreenOf(colour) / 255.0;
    const double blue = BlueOf(colour) / 255.0;
    const double high = std::max({red, green, blue});
    const double low = std::min({red, green, blue});
    const double lightness = (high + low) / 2;
    const double range = high - low;
    if (range == 0) {
        return {0, 0, lightness};
    }
    const double saturation = range / (1 - std::abs(2 * lightness - 1));
    double hue = 0;
    if (high == red) {
        hue = std::fmod((green - blue) / range + 6, 6);
    } else if (high == green) {
        hue = (blue - red) / range + 2;
    } else {
        hue = (red - green) / range + 4;
    }
    return {hue * 60, saturation, lightness};
}

std::uint8_t Channel(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

Colour FromHsl(const Hsl& hsl) {
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double sector = hsl.hue / 60;
    const double second = chroma * (1 - std::abs(std::fmod(sector, 2) - 1));
    double red = 0;
    double green = 0;
    double blue = 0;
    if (sector < 1) {
        red = chroma, green = second;
    } else if (sector < 2) {
        red = second, green = chroma;
    } else if (sector < 3) {
        green = chroma, blue = second;
    } else if (sector < 4) {
        green = second, blue = chroma;
    } else if (sector < 5) {
        red = second, blue = chroma;
    } else {
        red = chroma, blue = second;
    }
    const double base = hsl.lightness - chroma / 2;
    return MakeColour(Channel(red + base), Channel(green + base), Channel(blue + base));
}

}  // namespace

double RelativeLuminance(Colour colour) {
    return 0.2126 * Linear(RedOf(colour)) + 0.7152 * Linear(GreenOf(colour)) +
           0.0722 * Linear(BlueOf(colour));
}

double ContrastRatio(Colour first, Colour second) {
    const double one = RelativeLuminance(first);
    const double other = RelativeLuminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

double HueOf(Colour colour) {
    return ToHsl(colour).hue;
}

Colour ReadableOn(Colour colour, Colour background) {
    if (ContrastRatio(colour, background) >= kReadableContrast) {
        return colour;
    }
    // Towards black or towards white, whichever stands out more from the background.
    const bool darken = ContrastRatio(kColourBlack, background) >= ContrastRatio(kColourWhite, background);
    const Hsl hsl = ToHsl(colour);
    const auto at = [&hsl](double lightness) { return FromHsl({hsl.hue, hsl.saturation, lightness}); };
    // The lightness that reaches the contrast lies between the colour's own (too close) and the
    // far end (black or white); halving the interval finds the nearest one that reaches it.
    double near = hsl.lightness;
    double far = darken ? 0.0 : 1.0;
    constexpr int kHalvings = 24;
    for (int i = 0; i < kHalvings; ++i) {
        const double middle = (near + far) / 2;
        if (ContrastRatio(at(middle), background) >= kReadableContrast) {
            far = middle;
        } else {
            near = middle;
        }
    }
    // Rounding to 8-bit channels may lose a little: one more step at a time until it holds.
    constexpr double kStep = 1.0 / 255;
    while (ContrastRatio(at(far), background) < kReadableContrast && far > 0 && far < 1) {
        far = std::clamp(far + (darken ? -kStep : kStep), 0.0, 1.0);
    }
    return at(far);
}

}  // namespace zembrock
