// The window on a scaled display (run with QT_SCALE_FACTOR above 1): it grows by the scale, every
// control's box grows with it, and every device pixel of a picture control takes the colour of a
// picture pixel under it. At a whole scale such as 2 that makes each picture pixel an exact
// block of 2 by 2; at 1.5 a cell's picture pixels become 1 or 2 device pixels wide, never blended.
#include "TestSupport.h"

#include "display/BoardRenderer.h"
#include "display/Form1.h"
#include "display/PictureBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace plimo {
namespace {

double Scale() { return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); }

QRect DeviceBox(const QRect& box, double scale)
{
    return {static_cast<int>(std::lround(box.x() * scale)), static_cast<int>(std::lround(box.y() * scale)),
            static_cast<int>(std::lround(box.width() * scale)), static_cast<int>(std::lround(box.height() * scale))};
}

class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(Scale(), 1.0) << "this test is about a scaled display: run it with QT_SCALE_FACTOR above 1";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_DOUBLE_EQ(window.devicePixelRatioF(), Scale());
        shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    GameState game;
    Form1 window{game};
    QImage shot;
};

TEST_F(ScaleTest, GrowsByTheScaleInDevicePixelsOnly)
{
    EXPECT_EQ(window.size(), QSize(272, 176));
    EXPECT_EQ(shot.size(), DeviceBox(QRect(0, 0, 272, 176), Scale()).size());
}

// A cell keeps a tile read from its file at its own size in device pixels, made as painting the
// whole tile would make it: a board repainted from files holding the window's own drawings looks
// exactly as the window started, device pixel for device pixel.
TEST_F(ScaleTest, TilesReadFromFilesShowAsTheWindowsOwnDrawingsDo)
{
    const test::TileFolderFixture tiles;
    RedrawBoard(game, window.cells());
    const PictureBox& cell = *window.cells()[0];
    EXPECT_EQ(cell.picture().size(), DeviceBox(cell.rect(), Scale()).size());
    const QImage repainted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(repainted, shot);
}

// The eight frame pieces and the 25 cells, which together cover the board.
std::vector<std::string> PictureControlNames()
{
    std::vector<std::string> names;
    for (int piece = 1; piece <= 8; ++piece)
        names.push_back("Image" + std::to_string(piece));
    for (const auto& row : kCellNames) {
        for (std::string_view cell : row)
            names.emplace_back(cell);
    }
    return names;
}

class ScalePictureTest : public ScaleTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ScalePictureTest, EveryDevicePixelShowsAPicturePixelUnderIt)
{
    const auto* control = window.findChild<PictureBox*>(QString::fromStdString(GetParam()));
    ASSERT_NE(control, nullptr);
    const QImage picture = control->picture().convertToFormat(QImage::Format_RGB32);
    const QRect box = DeviceBox(control->geometry(), Scale());
    ASSERT_TRUE(shot.rect().contains(box));

    // The picture pixels that a device pixel's square overlaps, along one axis.
    const auto under = [](int device, int deviceLength, int pictureLength) {
        const double first = static_cast<double>(device) * pictureLength / deviceLength;
        const double last = static_cast<double>(device + 1) * pictureLength / deviceLength;
        return std::pair<int, int>(static_cast<int>(std::floor(first)), static_cast<int>(std::ceil(last)) - 1);
    };
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < box.height(); ++y) {
        const auto [top, bottom] = under(y, box.height(), picture.height());
        for (int x = 0; x < box.width(); ++x) {
            const auto [left, right] = under(x, box.width(), picture.width());
            const QRgb shown = shot.pixel(box.x() + x, box.y() + y);
            bool found = false;
            for (int py = top; py <= bottom && !found; ++py) {
                for (int px = left; px <= right && !found; ++px)
                    found = picture.pixel(px, py) == shown;
            }
            if (!found && wrong++ == 0)
                first << "device pixel (" << x << ", " << y << ") of the box shows #" << std::hex << (shown & 0xFFFFFF);
        }
    }
    EXPECT_EQ(wrong, 0) << first.str();
}

INSTANTIATE_TEST_SUITE_P(Board, ScalePictureTest, ::testing::ValuesIn(PictureControlNames()), test::CaseName());

}  // namespace
}  // namespace plimo
