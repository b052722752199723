// A picture control: shows one picture stretched over its whole box, pixel for pixel at the
// same size and with hard pixel edges at any other, so the pixel art stays sharp. It paints its
// whole box every time: transparent parts of a picture show the window's background colour.
#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QWidget>

namespace plimo {

// What a picture control's painting depends on besides the picture: its box in device pixels,
// the device pixel ratio, and the background colour behind transparent pixels.
struct PictureLook {
    QSize deviceSize;
    qreal ratio = 1;
    QRgb background = 0;

    bool operator==(const PictureLook&) const = default;
};

// The picture as a control of this look paints it: an opaque picture of the box's device size,
// each device pixel taking the colour of the picture pixel under it (nearest neighbour), over
// the background. Shown on such a control it is painted pixel for pixel.
QImage ShownPicture(const QImage& picture, const PictureLook& look);

class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Shows the picture; a picture equal to the one shown already schedules no paint.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // How this control paints a picture now.
    PictureLook look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace plimo
