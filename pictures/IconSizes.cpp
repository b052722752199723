// Whole-pixel scaling copies each source pixel's bytes into its square, so that an indexed image
// keeps its indexes and colour table, and the scaled icon files keep the drawing's few colours.
#include "pictures/IconSizes.h"

#include <cstring>
#include <stdexcept>

namespace plimo {

QImage ScaledByWholePixels(const QImage& image, int factor)
{
    if (factor < 1)
        throw std::invalid_argument("ScaledByWholePixels: the factor must be 1 or more");
    if (image.depth() != 8 && image.depth() != 32)
        throw std::invalid_argument("ScaledByWholePixels: the image must have 8 or 32 bits a pixel");
    QImage scaled(image.width() * factor, image.height() * factor, image.format());
    scaled.setColorTable(image.colorTable());
    scaled.setDotsPerMeterX(image.dotsPerMeterX());
    scaled.setDotsPerMeterY(image.dotsPerMeterY());
    const auto bytes = static_cast<std::size_t>(image.depth() / 8);
    const auto rowBytes = static_cast<std::size_t>(scaled.width()) * bytes;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* from = image.constScanLine(y);
        uchar* first = scaled.scanLine(y * factor);
        uchar* to = first;
        for (int x = 0; x < image.width(); ++x, from += bytes) {
            for (int copy = 0; copy < factor; ++copy, to += bytes)
                std::memcpy(to, from, bytes);
        }
        for (int copy = 1; copy < factor; ++copy)  // the other rows of the squares, as a whole
            std::memcpy(scaled.scanLine(y * factor + copy), first, rowBytes);
    }
    return scaled;
}

}  // namespace plimo
