// A picture control paints its picture stretched over its box exactly as one nearest-neighbour
// drawing of it would, at any display scale, tall pictures too, and paints on its own thread; a
// picture equal to the one it shows paints nothing, nor does one given while its updates are held.
#include "TestSupport.h"

#include "pictures/Drawings.h"
#include "display/PictureBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

namespace plimo {
namespace {

struct PictureCase {
    const char* name;
    QImage (*picture)();
    QSize box;  // pixels
    qreal ratio;
};

QImage TransparentStripe()
{
    QImage stripe(3, 40, QImage::Format_ARGB32);
    for (int y = 0; y < stripe.height(); ++y)
        for (int x = 0; x < stripe.width(); ++x)
            stripe.setPixel(x, y, (x + y) % 3 == 0 ? qRgba(200, 10, 30, 255) : qRgba(0, 0, 0, (y * 6) % 256));
    return stripe;
}

QImage StartCharacter() { return TileDrawing(Tile::Character); }

const PictureCase kPictureCases[] = {
    {"FrameEdgeAtScale1", FrameVerticalEdgeDrawing, {8, 160}, 1.0},
    {"FrameEdgeAtScale1_5", FrameVerticalEdgeDrawing, {8, 160}, 1.5},
    {"FrameEdgeAtScale2", FrameVerticalEdgeDrawing, {8, 160}, 2.0},
    {"FrameEdgeAtScale3", FrameVerticalEdgeDrawing, {8, 160}, 3.0},
    {"FrameSideAtScale1_25", FrameHorizontalEdgeDrawing, {160, 8}, 1.25},
    {"FrameCornerAtScale1", FrameCornerDrawing, {8, 8}, 1.0},
    {"TileAtScale2", StartCharacter, {32, 32}, 2.0},
    {"TileStretchedTallAtScale1", StartCharacter, {32, 301}, 1.0},
    {"TransparentAtScale1", TransparentStripe, {7, 203}, 1.0},
    {"TransparentAtScale1_75", TransparentStripe, {7, 203}, 1.75},
};

class PictureBoxPaintTest : public testing::TestWithParam<PictureCase> {};

std::size_t ThreadCount()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

QImage Canvas(const PictureCase& shown)
{
    QImage canvas(shown.box * shown.ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(shown.ratio);
    canvas.fill(qRgb(1, 2, 3));
    return canvas;
}

TEST_P(PictureBoxPaintTest, PaintsOneNearestNeighbourDrawingOnItsOwnThread)
{
    const PictureCase& shown = GetParam();
    const QImage picture = shown.picture();
    PictureBox box;
    box.resize(shown.box);
    box.setPicture(picture);
    const QRgb background = box.palette().color(QPalette::Window).rgb();

    QImage painted = Canvas(shown);
    // Qt stretches a picture over more than 64 device rows on its thread pool, which it starts the
    // first time: a player would wait for that start in the window's first frame (or the first
    // press after a scale change), for a few rows' worth of painting.
    const std::size_t threadsBefore = ThreadCount();
    box.render(&painted);
    EXPECT_EQ(ThreadCount(), threadsBefore) << "painting started threads";

    QImage expected = Canvas(shown);
    {
        QPainter painter(&expected);
        if (picture.hasAlphaChannel())
            painter.fillRect(QRect(QPoint(0, 0), shown.box), QColor::fromRgb(background));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint(0, 0), shown.box), picture);
    }
    EXPECT_EQ(painted, expected);
    // And a cell's ready-made picture of this look is painted pixel for pixel.
    EXPECT_EQ(StretchedPicture(picture, {painted.size(), shown.ratio, background}), expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureBoxPaintTest, testing::ValuesIn(kPictureCases), test::CaseName());

// A shown 32 by 32 picture control, its paints counted from the start of the test on.
class PictureBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        box.resize(32, 32);
        box.setPicture(TileDrawing(Tile::Character).copy());
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::processEvents();
        box.installEventFilter(&counter);
    }

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    PictureBox box;
};

// A picture equal to the one shown schedules no paint: pictures are compared by their pixels, so
// a copy made apart from the one shown counts as the same.
TEST_F(PictureBoxTest, AnEqualPictureSchedulesNoPaint)
{
    const QImage equal = TileDrawing(Tile::Character).copy();
    ASSERT_NE(equal.constBits(), box.picture().constBits());
    box.setPicture(equal);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    // 32-bit opaque pixels whose unused alpha bytes differ are the same pixels.
    QImage unusedAlpha = equal.copy();
    for (int y = 0; y < unusedAlpha.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(unusedAlpha.scanLine(y));
        for (int x = 0; x < unusedAlpha.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | (static_cast<QRgb>(x) << 24);
    }
    ASSERT_NE(std::memcmp(unusedAlpha.constBits(), equal.constBits(), equal.sizeInBytes()), 0);
    box.setPicture(unusedAlpha);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    box.setPicture(TileDrawing(Tile::Blank).copy());
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);

    QImage onePixelOff = box.picture().copy();
    onePixelOff.setPixel(31, 31, qRgb(1, 2, 3));
    box.setPicture(onePixelOff);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
}

// Pictures given while updates are held are not painted; releasing them paints the control once,
// and only if its picture then differs from the one on screen.
TEST_F(PictureBoxTest, HeldUpdatesPaintOnlyTheChangeTheyEndWith)
{
    const QImage character = box.picture();
    const QImage floor = TileDrawing(Tile::Blank).copy();

    // Away and back again: nothing to paint.
    box.holdUpdates();
    box.setPicture(floor);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    box.setPicture(character.copy());
    box.releaseUpdates();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    // Away for good: one paint, once released, of the picture it ends with.
    box.holdUpdates();
    box.setPicture(floor);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    box.releaseUpdates();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(box.picture().cacheKey(), floor.cacheKey());

    // And updates run as before once released.
    box.setPicture(character);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
}

}  // namespace
}  // namespace plimo
