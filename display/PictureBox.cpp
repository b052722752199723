// Nearest-neighbour stretching: QLabel's scaled contents would smooth the art. To screen readers
// a picture control is a graphic, named by whoever gives it its picture.
#include "PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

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
    PaintStretched(painter, rect(), picture_, palette().color(QPalette::Window).rgb());
}

}  // namespace plimo
