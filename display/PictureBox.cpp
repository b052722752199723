// Nearest-neighbour stretching: QLabel's scaled contents would smooth the art. To screen readers
// a picture control is a graphic, named by whoever gives it its picture.
#include "PictureBox.h"

#include "AccessibleRole.h"

#include <QAccessible>
#include <QPainter>

namespace plimo {
namespace {

bool SamePicture(const QImage& a, const QImage& b)
{
    return a == b && a.devicePixelRatio() == b.devicePixelRatio();
}

}  // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    QAccessible::installFactory(AccessibleWithRole<PictureBox, QAccessible::Graphic>);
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
