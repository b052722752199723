// Nearest-neighbour stretching: QLabel's scaled contents would smooth the art. To screen readers
// a picture control is a graphic, named by whoever gives it its picture.
#include "PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace plimo {
namespace {

// Without it a picture control would be read as a bare pane.
QAccessibleInterface* PictureBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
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
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    // At a display scale other than 1 the picture is stretched over device pixels; with smoothing
    // off every device pixel takes one picture pixel's colour, so the art stays sharp.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
}

}  // namespace plimo
