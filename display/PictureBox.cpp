// Nearest-neighbour stretching: QLabel's scaled contents would smooth the art. To screen readers
// a picture control is a graphic, named by whoever gives it its picture.
#include "PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace plimo {
namespace {

// Without it a picture control would be read as a bare pane.
QAccessibleInterface* PictureBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

// With smoothing off every device pixel takes one picture pixel's colour, so the art stays sharp.
// In bands of kBandRows device rows: a taller stretch starts Qt's thread pool, which costs the first frame.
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

bool SamePicture(const QImage& a, const QImage& b)
{
    return a == b && a.devicePixelRatio() == b.devicePixelRatio();
}

}  // namespace

QImage PictureAsPainted(const QImage& picture, const PaintSurface& surface)
{
    const bool opaque = picture.format() == QImage::Format_RGB32;
    if (opaque && picture.size() == surface.deviceSize && picture.devicePixelRatio() == surface.ratio)
        return picture;
    QImage painted(surface.deviceSize, QImage::Format_RGB32);
    painted.setDevicePixelRatio(surface.ratio);
    QPainter painter(&painted);
    PaintPicture(painter, QRect(QPoint(0, 0), painted.deviceIndependentSize().toSize()), picture, surface.background);
    return painted;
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
    if (!onScreen_ && !SamePicture(picture, picture_))
        update();
    picture_ = picture;  // also when equal: the next comparison with the caller's copy is one of pointers
}

void PictureBox::holdUpdates()
{
    if (!onScreen_)
        onScreen_ = picture_;
}

void PictureBox::releaseUpdates()
{
    if (onScreen_ && !SamePicture(picture_, *onScreen_))
        update();
    onScreen_.reset();
}

PaintSurface PictureBox::paintSurface() const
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
