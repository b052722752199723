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
    const int bytes = image.depth() / 8;
    for (int y = 0; y < scaled.height(); ++y) {
        const uchar* from = image.constScanLine(y / factor);
        uchar* to = scaled.scanLine(y);
        for (int x = 0; x < scaled.width(); ++x)
            std::memcpy(to + x * bytes, from + x / factor * bytes, static_cast<std::size_t>(bytes));
    }
    return scaled;
}

}  // namespace plimo
