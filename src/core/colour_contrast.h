#pragma once

#include "core/colour.h"

namespace zembrock {

// The contrast text needs against its background to be read with ease (WCAG's 4.5:1).
inline constexpr double kReadableContrast = 4.5;

// The relative luminance of a colour: 0 for black, 1 for white (WCAG's sRGB formula).
double RelativeLuminance(Colour colour);
// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
double ContrastRatio(Colour first, Colour second);
// The colour's hue (0 to 360 degrees), as HSL has it; 0 for a grey.
double HueOf(Colour colour);

// The colour as text on this background: its hue and saturation kept, its lightness moved
// away from the background's (darker on a light background, lighter on a dark one) just far
// enough to reach kReadableContrast. A colour that reaches it already is returned as it is.
Colour ReadableOn(Colour colour, Colour background);

}  // namespace zembrock
