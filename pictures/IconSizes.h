// The sizes the program's icon comes in, for the window and the desktop's icon theme alike: each
// the icon's own pixel art at 16, 22, 24 or 32 pixels, scaled by whole pixels, so every size stays
// crisp.
#pragma once

#include <QImage>

#include <array>

namespace plimo {

struct IconSize {
    int pixels;  // on a side
    int drawing;  // the side of the drawing it is scaled from: 16, 22, 24 or 32
};

// 22 and 24, the sizes of many panels, are drawings of their own; 48 is three times the 16-pixel
// drawing; the larger sizes are the 32-pixel one doubled and more.
inline constexpr std::array<IconSize, 8> kIconSizes = {
    {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 16}, {64, 32}, {128, 32}, {256, 32}}};

// The image with each pixel made a square of factor by factor pixels, in the image's own format
// and colour table: no pixel is blended with another. The image must have 8 or 32 bits a pixel;
// throws std::invalid_argument otherwise, or for a factor below 1.
QImage ScaledByWholePixels(const QImage& image, int factor);

}  // namespace plimo
