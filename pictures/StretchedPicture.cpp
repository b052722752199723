// Nearest-neighbour stretching: smoothing would blur the art.
#include "pictures/StretchedPicture.h"

#include <algorithm>
#include <cmath>

namespace plimo {
namespace {

// Qt hands a stretch over more device rows than this to its thread pool, whose start costs a
// window's first frame more than the rows it paints; bands under a clip give the same pixels.
constexpr int kBandRows = 64;

}  // namespace

void PaintStretched(QPainter& painter, const QRect& box, const QImage& picture, QRgb background)
{
    if (picture.isNull() || picture.hasAlphaChannel())
        painter.fillRect(box, QColor::fromRgb(background));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal rowsPerPixel = std::max(qreal(1), std::abs(painter.deviceTransform().m22()));
    const int bandHeight = std::max(1, static_cast<int>(kBandRows / rowsPerPixel));
    if (box.height() <= bandHeight || picture.isNull()) {
        painter.drawImage(box, picture);
        return;
    }
    for (int top = box.top(); top <= box.bottom(); top += bandHeight) {
        painter.save();
        painter.setClipRect(QRect(box.left(), top, box.width(), std::min(bandHeight, box.bottom() + 1 - top)),
                            Qt::IntersectClip);
        painter.drawImage(box, picture);
        painter.restore();
    }
}

QImage StretchedPicture(const QImage& picture, const PictureLook& look)
{
    const bool opaque = picture.format() == QImage::Format_RGB32;
    if (opaque && picture.size() == look.deviceSize && picture.devicePixelRatio() == look.ratio)
        return picture;
    QImage stretched(look.deviceSize, QImage::Format_RGB32);
    stretched.setDevicePixelRatio(look.ratio);
    QPainter painter(&stretched);
    PaintStretched(painter, QRect(QPoint(0, 0), stretched.deviceIndependentSize().toSize()), picture, look.background);
    return stretched;
}

}  // namespace plimo
