// Nearest-neighbour stretching: QLabel's scaled contents would smooth the art. To screen readers
// a picture control is a graphic, named by whoever gives it its picture.
#include "PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plimo {
namespace {

// Without it a picture control would be read as a bare pane.
QAccessibleInterface* PictureBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// At a display scale other than 1 the picture is stretched over device pixels; with smoothing
// off every device pixel takes one picture pixel's colour, so the art stays sharp. Whatever the
// picture leaves transparent shows the background, never what was painted there before.
//
// A stretched picture is painted in bands of at most kBandRows device rows: Qt hands a stretch
// over more rows than that to its GUI thread pool in pieces, and starting those threads costs the
// window's first frame far more than the few rows they would paint. Each band is the same
// drawing under a clip, so every pixel is the one a single drawing gives.
constexpr int kBandRows = 64;

void PaintPicture(QPainter& painter, const QRect& box, const QImage& picture, QRgb background)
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

// QImage's comparison, sooner: equal bytes are equal pictures, and a tile's picture is compared
// with the cell's at every repaint. QImage compares 32-bit opaque pictures a pixel at a time,
// leaving their unused alpha bytes out; only where the bytes differ is its answer needed.
bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.cacheKey() == b.cacheKey())
        return true;
    if (!a.isNull() && !b.isNull() && a.format() == b.format() && a.size() == b.size()
        && a.bytesPerLine() == b.bytesPerLine() && a.colorTable() == b.colorTable()
        && std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0)
        return true;
    return a == b;
}

}  // namespace

QImage ShownPicture(const QImage& picture, const PictureLook& look)
{
    const bool opaque = picture.format() == QImage::Format_RGB32;
    if (opaque && picture.size() == look.deviceSize && picture.devicePixelRatio() == look.ratio)
        return picture;
    QImage shown(look.deviceSize, QImage::Format_RGB32);
    shown.setDevicePixelRatio(look.ratio);
    QPainter painter(&shown);
    PaintPicture(painter, QRect(QPoint(0, 0), shown.deviceIndependentSize().toSize()), picture, look.background);
    return shown;
}

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    QAccessible::installFactory(PictureBoxAccessible);  // Qt ignores a factory it already has
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QImage& picture)
{
    const bool same = SamePixels(picture, picture_) && picture.devicePixelRatio() == picture_.devicePixelRatio();
    // An equal picture is kept all the same: sharing the caller's copy, the next comparison with
    // it is one of pointers rather than of every pixel.
    picture_ = picture;
    if (!same)
        update();
}

PictureLook PictureBox::look() const
{
    const qreal ratio = devicePixelRatioF();
    return {QSize(qRound(width() * ratio), qRound(height() * ratio)), ratio,
            palette().color(QPalette::Window).rgb()};
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPicture(painter, rect(), picture_, palette().color(QPalette::Window).rgb());
}

}  // namespace plimo
