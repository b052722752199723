// A picture stretched over a box of device pixels as the game shows every picture: nearest
// neighbour, so the pixel art stays sharp at any display scale, and over the background where
// the picture is transparent. The tile reader keeps each tile at its cell's size in this form.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QSize>

namespace plimo {

// What painting a picture over a box depends on besides the picture: the box in device pixels,
// the device pixel ratio, and the background colour behind transparent pixels.
struct PictureLook {
    QSize deviceSize;
    qreal ratio = 1;
    QRgb background = 0;

    bool operator==(const PictureLook&) const = default;
};

// Paints the picture stretched over the box, over the background where it is transparent.
void PaintStretched(QPainter& painter, const QRect& box, const QImage& picture, QRgb background);

// The picture as PaintStretched paints it over a box of this look: an opaque picture of the
// look's device size, painted pixel for pixel on such a box.
QImage StretchedPicture(const QImage& picture, const PictureLook& look);

}  // namespace plimo
