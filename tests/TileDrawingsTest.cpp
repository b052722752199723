// The built-in drawings against what their descriptions say: the file form, the seven colours,
// the shapes, the turned tiles, the plus the five block pieces make, the frame and the icon.
#include "TestSupport.h"

#include "display/Drawings.h"
#include "display/IconSizes.h"
#include "display/TileLoader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace plimo {
namespace {

// Checks the built-in pictures pixel by pixel, each test drawing what it needs afresh, so the
// tests share no state and may run in any order. A tile is looked at in three forms: DrawTile's
// 24-bit drawing, TilePicture's 32-bit picture and TileFile's bytes. Shapes are spelled out for
// one upright tile, and its turned versions are compared with it, so an error in the upright
// drawing shows in its own tests. The block's pieces are also put together by BlockPlus to check
// their joins. Colour constants carry an alpha of 0xFF because QImage::pixel returns opaque
// colours that way.
constexpr QRgb Rgb(std::uint32_t hex) { return 0xFF000000u | hex; }

constexpr QRgb kWhite = Rgb(0xFFFFFF);
constexpr QRgb kBlack = Rgb(0x000000);
constexpr QRgb kRed = Rgb(0xFF0000);
constexpr QRgb kYellow = Rgb(0xFFFF00);
constexpr QRgb kBlue = Rgb(0x0000FF);
constexpr QRgb kOrange = Rgb(0xFF8040);
constexpr QRgb kBrown = Rgb(0x804000);

// The lambda runs at compile time and keeps the order of kTiles. A table longer than kTileCount
// would write past the array, which a constant expression doesn't allow, so the build would stop.
constexpr std::array<Tile, kTileCount> kAllTiles = [] {
    std::array<Tile, kTileCount> tiles{};
    for (std::size_t i = 0; i < kTiles.size(); ++i)
        tiles[i] = kTiles[i].tile;
    return tiles;
}();

std::string NameOf(Tile tile) { return std::string(TileName(tile)); }

// GoogleTest wants case names that are unique and made of letters, digits and underscores, so the
// tile's bare name serves without its file ending.
std::string CaseNameOf(const testing::TestParamInfo<Tile>& info) { return NameOf(info.param); }

// pixel() looks colours up in the colour table where an image has one, so this also counts in the
// icon's two-colour and sixteen-colour images.
int Count(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Clockwise on screen, since rows run downwards.
QImage TurnedClockwise(const QImage& image, int quarterTurns)
{
    // One turn takes the pixel at column x, row y of a 32 pixel square to column 31 - y, row x:
    // the top edge's (15, 0) goes to the right edge's (31, 15). Right angles need no blending, so
    // colours stay exact.
    return image.transformed(QTransform().rotate(90.0 * quarterTurns));
}

// Compares colours rather than whole images, so a turned image may have another format than the
// drawing. The sizes come first because the loops ask both images for the same positions, and
// pixel() is not valid outside an image.
testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return testing::AssertionFailure() << "first difference at column " << x << ", row " << y;
        }
    }
    return testing::AssertionSuccess();
}

// A picture as rows of letters, one per pixel, for pictures small enough to spell out.
std::vector<std::string> Spelled(const QImage& image, char (*letter)(QRgb))
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += letter(image.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// The '?' makes a stray colour show up as a mismatch in the spelled rows instead of passing for
// black or white.
char BlackOrWhite(QRgb colour) { return colour == kBlack ? 'K' : colour == kWhite ? 'W' : '?'; }

// ---- Every tile ----

class EveryTile : public testing::TestWithParam<Tile> {};

TEST_P(EveryTile, IsThirtyTwoSquareAt24BitsAnd3780PixelsPerMetre)
{
    const QImage image = DrawTile(GetParam());
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // 3780 pixels per metre is about 96 per inch: 3780 * 0.0254 = 96.01.
    EXPECT_EQ(image.dotsPerMeterX(), 3780);
    EXPECT_EQ(image.dotsPerMeterY(), 3780);
}

TEST_P(EveryTile, SavesAsThe3126ByteBmpForm)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(DrawTile(GetParam()).save(&buffer, "BMP"));
    // 54 bytes of headers and 32 rows of 32 * 3 = 96 bytes make 54 + 3072 = 3126. BMP rows are
    // padded to a multiple of 4, which 96 already is. The size is asserted before the offsets
    // below are read.
    ASSERT_EQ(bytes.size(), 3126);
    // The cast matters where char is signed. 3780 is stored low byte first as 196 and 14, since
    // 196 + 14 * 256 = 3780; read as a signed char, 196 would be negative and spoil the OR.
    const auto byteAt = [&bytes](int offset) { return static_cast<unsigned char>(bytes[offset]); };
    EXPECT_EQ(byteAt(10), 54) << "pixel data offset";
    EXPECT_EQ(byteAt(28), 24) << "bits per pixel";
    EXPECT_EQ(byteAt(38) | byteAt(39) << 8, 3780) << "horizontal pixels per metre";
    EXPECT_EQ(byteAt(42) | byteAt(43) << 8, 3780) << "vertical pixels per metre";
}

// The game writes a tile's file from a table of its own: it is the file Qt writes for the drawing,
// and reading it, by Qt or by the game, gives the picture the window shows.
TEST_P(EveryTile, FileIsWhatQtWritesAndReadsAsTheWindowsPicture)
{
    QByteArray viaQt;
    QBuffer buffer(&viaQt);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(DrawTile(GetParam()).save(&buffer, "BMP"));
    const std::span<const char> file = TileFile(GetParam());
    // The length is passed because the file has zero bytes in it, at which a plain C string would
    // end.
    const QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));
    EXPECT_EQ(bytes, viaQt);

    const QImage picture = TilePicture(GetParam());
    // Both readers get the same bytes, and a reader that fails with a null image is caught by the
    // format check.
    for (const QImage& read : {QImage::fromData(bytes, "BMP"), DecodeTile(QStringLiteral("tile.bmp"), bytes)}) {
        EXPECT_EQ(read.format(), picture.format());
        // The resolution is checked on its own because QImage's == doesn't compare it.
        EXPECT_EQ(read.dotsPerMeterX(), picture.dotsPerMeterX());
        EXPECT_EQ(read.dotsPerMeterY(), picture.dotsPerMeterY());
        EXPECT_EQ(read, picture);
    }
}

// The window shows the drawing itself, in the 32-bit form of a decoded tile file.
TEST_P(EveryTile, ShowsInTheWindowWithTheDrawingsPixelsAt32Bits)
{
    const QImage picture = TilePicture(GetParam());
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.dotsPerMeterX(), 3780);
    EXPECT_EQ(picture.dotsPerMeterY(), 3780);
    // Equal images need equal formats, so the 32-bit picture is brought down to the drawing's 24
    // bits, which loses nothing as neither form holds transparency.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB888), DrawTile(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Tiles, EveryTile, testing::ValuesIn(kAllTiles), CaseNameOf);

// The latched plate is ours to draw and may use a colour of its own.
class DescribedTile : public testing::TestWithParam<Tile> {};

TEST_P(DescribedTile, UsesOnlyTheSevenColours)
{
    const std::set<QRgb> seven = {kWhite, kBlack, kRed, kYellow, kBlue, kOrange, kBrown};
    const QImage image = DrawTile(GetParam());
    for (int y = 0; y < 32; ++y) {
        // ASSERT stops at the first stray pixel; a wrong colour over a whole tile would otherwise
        // give 1024 messages.
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(seven.count(image.pixel(x, y)) == 1) << "column " << x << ", row " << y;
    }
}

// This list is kept by hand. A tile added to kTiles joins EveryTile by itself, but is held to the
// seven colours only once it is named here.
INSTANTIATE_TEST_SUITE_P(Tiles, DescribedTile,
                         testing::Values(Tile::Blank, Tile::ButtonU, Tile::ButtonR, Tile::ButtonD, Tile::ButtonL,
                                         Tile::BButtonRed, Tile::Character, Tile::ShiftingBlockA,
                                         Tile::ShiftingBlockU, Tile::ShiftingBlockD, Tile::ShiftingBlockL,
                                         Tile::ShiftingBlockR),
                         CaseNameOf);

TEST(Blank, IsAllWhite)
{
    // 1024 is 32 * 32, so no pixel is left for another colour.
    EXPECT_EQ(Count(DrawTile(Tile::Blank), kWhite), 1024);
}

// ---- Turned tiles ----

struct TurnCase {
    // The turn runs from upright to turned: ButtonU turned once has its pointer at the right edge
    // and so has to equal ButtonR.
    Tile turned;
    Tile upright;
    int quarterTurns;
};

class TurnedTile : public testing::TestWithParam<TurnCase> {};

TEST_P(TurnedTile, IsTheUprightDrawingTurnedClockwise)
{
    EXPECT_TRUE(SamePixels(DrawTile(GetParam().turned), TurnedClockwise(DrawTile(GetParam().upright), GetParam().quarterTurns)));
}

// The upright tiles are the ones pointing up. Clockwise from there come right, down and left, at
// 1, 2 and 3 turns, for the switches and the block's arms alike.
INSTANTIATE_TEST_SUITE_P(Tiles, TurnedTile,
                         testing::Values(TurnCase{Tile::ButtonR, Tile::ButtonU, 1}, TurnCase{Tile::ButtonD, Tile::ButtonU, 2},
                                         TurnCase{Tile::ButtonL, Tile::ButtonU, 3},
                                         TurnCase{Tile::ShiftingBlockR, Tile::ShiftingBlockU, 1},
                                         TurnCase{Tile::ShiftingBlockD, Tile::ShiftingBlockU, 2},
                                         TurnCase{Tile::ShiftingBlockL, Tile::ShiftingBlockU, 3}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return NameOf(info.param.turned); });

// ---- Corner switches ----

TEST(Switch, PointersRunToTheEdgeTheSwitchShiftsTowards)
{
    // along is the distance from the edge the pointer touches, and across picks the two middle
    // pixels, 15 and 16, of the even width. At along 0 the pointer is in row 0 for ButtonU, column
    // 31 for ButtonR, row 31 for ButtonD and column 0 for ButtonL.
    for (int along = 0; along <= 7; ++along) {
        for (int across = 15; across <= 16; ++across) {
            EXPECT_EQ(DrawTile(Tile::ButtonU).pixel(across, along), kBlack);
            EXPECT_EQ(DrawTile(Tile::ButtonR).pixel(31 - along, across), kBlack);
            EXPECT_EQ(DrawTile(Tile::ButtonD).pixel(across, 31 - along), kBlack);
            EXPECT_EQ(DrawTile(Tile::ButtonL).pixel(along, across), kBlack);
        }
    }
    // Beside the pointer: white outside the square, yellow inside it.
    EXPECT_EQ(DrawTile(Tile::ButtonU).pixel(14, 2), kWhite);
    EXPECT_EQ(DrawTile(Tile::ButtonU).pixel(17, 2), kWhite);
    // Row 6 lies between the square's outline in row 4 and the disc's top in row 8, so the
    // pointer's neighbours there are plain yellow.
    EXPECT_EQ(DrawTile(Tile::ButtonU).pixel(14, 6), kYellow);
    EXPECT_EQ(DrawTile(Tile::ButtonU).pixel(17, 6), kYellow);
}

TEST(Switch, YellowSquareHasAOnePixelBlackOutline)
{
    const QImage image = DrawTile(Tile::ButtonU);
    // The square spans 4 to 27, 24 pixels a side, and one index walks all four sides at once.
    for (int i = 4; i <= 27; ++i) {
        EXPECT_EQ(image.pixel(i, 4), kBlack);
        EXPECT_EQ(image.pixel(i, 27), kBlack);
        EXPECT_EQ(image.pixel(4, i), kBlack);
        EXPECT_EQ(image.pixel(27, i), kBlack);
    }
    // The pixels diagonally inside two opposite corners are already yellow, which shows that the
    // outline is one pixel thick there.
    EXPECT_EQ(image.pixel(5, 5), kYellow);
    EXPECT_EQ(image.pixel(26, 26), kYellow);
    EXPECT_EQ(image.pixel(9, 9), kYellow) << "outside the disc's rounded corner";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inSquare = x >= 4 && x <= 27 && y >= 4 && y <= 27;
            // The pointer is left out because its rows 0 to 3 stick out of the square; all other
            // pixels outside the square have to be white.
            const bool onPointer = x >= 15 && x <= 16 && y <= 7;
            if (!inSquare && !onPointer) {
                ASSERT_EQ(image.pixel(x, y), kWhite) << "column " << x << ", row " << y;
            }
        }
    }
}

TEST(Switch, DiscOutlineIsBlackAsTabulated)
{
    const QImage image = DrawTile(Tile::ButtonU);
    // The disc fills columns and rows 8 to 23, and each of its four sides is flat for the six
    // pixels from 13 to 18.
    for (int i = 13; i <= 18; ++i) {
        EXPECT_EQ(image.pixel(i, 8), kBlack);
        EXPECT_EQ(image.pixel(i, 23), kBlack);
        EXPECT_EQ(image.pixel(8, i), kBlack);
        EXPECT_EQ(image.pixel(23, i), kBlack);
    }
    // The spots come in pairs that a half turn swaps, column x, row y with 31 - x, 31 - y: (11, 9)
    // with (20, 22), or (9, 11) with (22, 20).
    for (const QPoint black : {QPoint(11, 9), QPoint(12, 9), QPoint(19, 22), QPoint(20, 22), QPoint(10, 10),
                               QPoint(21, 21), QPoint(9, 11), QPoint(22, 20)})
        EXPECT_EQ(image.pixel(black), kBlack) << "column " << black.x() << ", row " << black.y();
}

// Red lies strictly between a row's outermost black disc pixels, and only there within the disc.
TEST(Switch, RedFillsTheDiscBetweenItsOutline)
{
    const QImage image = DrawTile(Tile::ButtonU);
    // The disc's top and bottom rows are outline from end to end, so they hold no red and are kept
    // out of the loop below.
    EXPECT_EQ(Count(image.copy(0, 8, 32, 1), kRed), 0) << "row 8";
    EXPECT_EQ(Count(image.copy(0, 23, 32, 1), kRed), 0) << "row 23";
    for (int y = 9; y <= 22; ++y) {
        // The search starts at the disc's own first column. From column 0 it would stop at the
        // square's outline in column 4.
        int first = 8;
        while (image.pixel(first, y) != kBlack)
            ++first;
        int last = 23;
        while (image.pixel(last, y) != kBlack)
            --last;
        // The outline can be several pixels thick in a row. In row 9 columns 11 and 12 are black,
        // so firstRed skips to 13.
        int firstRed = first;
        while (image.pixel(firstRed, y) == kBlack)
            ++firstRed;
        int lastRed = last;
        while (image.pixel(lastRed, y) == kBlack)
            --lastRed;
        for (int x = 0; x < 32; ++x) {
            const bool red = image.pixel(x, y) == kRed;
            // Comparing the two conditions checks both directions over the full width: a gap in
            // the red fails, and so does red outside the disc.
            EXPECT_EQ(red, x >= firstRed && x <= lastRed) << "column " << x << ", row " << y;
        }
    }
    for (int x = 13; x <= 18; ++x) {
        EXPECT_EQ(image.pixel(x, 9), kRed) << "rows 9 and 22 are red between 12 and 19";
        EXPECT_EQ(image.pixel(x, 22), kRed);
    }
    // In the disc's tall middle rows the outline is one pixel thick, at columns 8 and 23, so red
    // begins right beside it.
    EXPECT_EQ(image.pixel(9, 15), kRed);
    EXPECT_EQ(image.pixel(22, 15), kRed);
}

// ---- Plate indicators ----

TEST(OpenPlate, IsA640PixelRedOctagonOnWhite)
{
    const QImage image = DrawTile(Tile::BButtonRed);
    EXPECT_EQ(Count(image, kRed), 640);
    // The red and white counts add up to all 1024 pixels, which rules out a third colour.
    EXPECT_EQ(Count(image, kWhite), 1024 - 640);
}

TEST(OpenPlate, RowsSpanAsDescribed)
{
    // Both ends are included, so Span{2, 10, 21} is 12 red pixels.
    struct Span {
        int row;
        int from;
        int to;
    };
    const QImage image = DrawTile(Tile::BButtonRed);
    // The sampled rows sit where the slopes start and end. If rows 2 to 10 widen by a pixel on
    // each side, they hold 12 + 14 + ... + 28 = 180; rows 21 to 29 mirror them with another 180,
    // and rows 11 to 20 hold 10 * 28 = 280. Together that is the 640 counted in the test before.
    for (const Span span : {Span{2, 10, 21}, Span{8, 4, 27}, Span{9, 3, 28}, Span{10, 2, 29}, Span{15, 2, 29},
                            Span{21, 2, 29}, Span{22, 3, 28}, Span{23, 4, 27}, Span{29, 10, 21}}) {
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(image.pixel(x, span.row) == kRed, x >= span.from && x <= span.to)
                << "column " << x << ", row " << span.row;
    }
    for (const int row : {0, 1, 30, 31})
        EXPECT_EQ(Count(image.copy(0, row, 32, 1), kWhite), 32) << "row " << row;
}

TEST(OpenPlate, IsUnchangedByAQuarterTurn)
{
    const QImage image = DrawTile(Tile::BButtonRed);
    // One turn is enough: a picture that survives it survives two and three as well.
    EXPECT_TRUE(SamePixels(TurnedClockwise(image, 1), image));
}

// The limits are loose, since the exact green is not laid down. 0x008000 passes, while yellow
// fails on its red part.
bool Greenish(QRgb colour) { return qGreen(colour) >= 128 && qRed(colour) < 64 && qBlue(colour) < 64; }

TEST(LatchedPlate, IsMostlyGreenWhereTheOpenPlateIsRedAndNowhereRed)
{
    const QImage open = DrawTile(Tile::BButtonRed);
    const QImage latched = DrawTile(Tile::BButtonGreen);
    int greenInOctagon = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // This covers the whole tile, not just the octagon, so red in the surroundings fails
            // too.
            ASSERT_NE(latched.pixel(x, y), kRed);
            if (open.pixel(x, y) == kRed && Greenish(latched.pixel(x, y)))
                ++greenInOctagon;
        }
    }
    // The octagon has 640 pixels, so more than 480 of them have to be greenish. The rest may be a
    // mark or an outline in another colour.
    EXPECT_GT(greenInOctagon, 640 * 3 / 4);
}

// ---- The character ----

TEST(Character, IsItsOwnMirrorImage)
{
    const QImage image = DrawTile(Tile::Character);
    for (int y = 0; y < 32; ++y) {
        // Half the width is enough, as each column x from 0 to 15 is paired with 31 - x.
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(image.pixel(x, y), image.pixel(31 - x, y)) << "column " << x << ", row " << y;
    }
}

TEST(Character, FillsColumns9To22AndRows4To27AndNothingOutside)
{
    const QImage image = DrawTile(Tile::Character);
    // The box starts inside out, so the first coloured pixel sets all four sides. An all-white
    // tile would leave 32 and -1 and fail below.
    int left = 32, right = -1, top = 32, bottom = -1;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (image.pixel(x, y) == kWhite)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // These four values bound the figure; white pixels inside the box are allowed.
    EXPECT_EQ(left, 9);
    EXPECT_EQ(right, 22);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 27);
}

// A horizontal run of pixels in one row, from and to included. Where both are equal, as for the
// eyes, it is a single pixel.
struct CharacterSpot {
    const char* name;  // the part of the character
    int row;
    int from;
    int to;
    QRgb colour;
};

class CharacterPart : public testing::TestWithParam<CharacterSpot> {};

TEST_P(CharacterPart, HasItsColour)
{
    const QImage image = DrawTile(Tile::Character);
    for (int x = GetParam().from; x <= GetParam().to; ++x)
        EXPECT_EQ(image.pixel(x, GetParam().row), GetParam().colour) << "column " << x;
}

// The eyes at columns 14 and 17 mirror each other, since 31 - 14 = 17. The hand and the shoe are
// listed on the left side only, because the mirror test covers the right.
INSTANTIATE_TEST_SUITE_P(Character, CharacterPart,
                         testing::Values(CharacterSpot{"Hair", 4, 12, 19, kBrown}, CharacterSpot{"LeftEye", 5, 14, 14, kBlue},
                                         CharacterSpot{"RightEye", 5, 17, 17, kBlue},
                                         CharacterSpot{"Mouth", 8, 14, 17, kRed},
                                         CharacterSpot{"Hand", 11, 9, 10, kYellow},
                                         CharacterSpot{"Shirt", 16, 13, 18, kRed},
                                         CharacterSpot{"Trousers", 20, 12, 19, kBlue},
                                         CharacterSpot{"Shoe", 27, 9, 13, kOrange}),
                         test::CaseName());

// ---- The shifting block ----

TEST(BlockCentre, IsOrangeWithBrownCornerPixels)
{
    const QImage image = DrawTile(Tile::ShiftingBlockA);
    // 1024 pixels less the four corners leave 1020, so with the corners brown no other colour fits
    // in.
    EXPECT_EQ(Count(image, kOrange), 1020);
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(image.pixel(corner), kBrown);
}

TEST(BlockArm, ArrowPointsUpAwayFromTheCentre)
{
    // Columns 9..22 of rows 9..22; everything else on the arm is not black.
    const std::vector<std::string> arrow = {
        "......##......",  // 9, the tip
        "....######....",  // 10
        "...########...",  // 11
        "..##########..",  // 12
        ".###..##..###.",  // 13
        ".###..##..###.",  // 14
        "###...##...###",  // 15
        "......##......",  // 16..22, the shaft
        "......##......", "......##......", "......##......",
        "......##......", "......##......", "......##......",
    };
    const QImage image = DrawTile(Tile::ShiftingBlockU);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inArt = y >= 9 && y <= 22 && x >= 9 && x <= 22;
            // inArt has to come first: && then skips the lookup outside the art, where y - 9 or x
            // - 9 could be negative or past the 14 letters.
            const bool black = inArt && arrow[static_cast<std::size_t>(y - 9)][static_cast<std::size_t>(x - 9)] == '#';
            // Arrow and surroundings are checked together: a missing arrow pixel fails, and so
            // does a black one elsewhere on the arm.
            EXPECT_EQ(image.pixel(x, y) == kBlack, black) << "column " << x << ", row " << y;
        }
    }
}

// The five pieces side by side, centre in the middle of a 96 by 96 picture.
QImage BlockPlus()
{
    QImage plus(96, 96, QImage::Format_RGB888);
    // Five of the nine 32 pixel squares get a piece. The four at the corners keep this white,
    // which the tests below take as outside the shape.
    plus.fill(Qt::white);
    // Column and row count squares, not pixels: the left arm at 0, 1 has its first pixel at column
    // 0, row 32.
    const auto place = [&plus](Tile tile, int column, int row) {
        const QImage piece = DrawTile(tile);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                plus.setPixel(column * 32 + x, row * 32 + y, piece.pixel(x, y));
        }
    };
    place(Tile::ShiftingBlockA, 1, 1);
    place(Tile::ShiftingBlockU, 1, 0);
    place(Tile::ShiftingBlockD, 1, 2);
    place(Tile::ShiftingBlockL, 0, 1);
    place(Tile::ShiftingBlockR, 2, 1);
    return plus;
}

TEST(BlockPlus, IsOneShape)
{
    const QImage plus = BlockPlus();
    // A flood fill from the centre piece: it spreads over edges, not corners, so parts that touch
    // just diagonally count as apart.
    std::vector<bool> seen(96 * 96, false);
    std::queue<QPoint> next;
    next.push(QPoint(48, 48));
    // A pixel is marked when it is queued, not when it is taken out. Otherwise two neighbours
    // could both queue it and reached would count it twice.
    seen[48 * 96 + 48] = true;
    int reached = 0;
    while (!next.empty()) {
        const QPoint p = next.front();
        next.pop();
        ++reached;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            // The bounds are tested before the index and the pixel are used, as q may lie one step
            // outside the picture.
            if (q.x() < 0 || q.y() < 0 || q.x() >= 96 || q.y() >= 96 || seen[q.y() * 96 + q.x()] || plus.pixel(q) == kWhite)
                continue;
            seen[q.y() * 96 + q.x()] = true;
            next.push(q);
        }
    }
    // The right side is the number of coloured pixels; a piece cut off by white would make reached
    // smaller.
    EXPECT_EQ(reached, 96 * 96 - Count(plus, kWhite)) << "every coloured pixel joins the centre";
}

TEST(BlockPlus, HasNoWhiteWhereTheArmsMeetTheCentre)
{
    const QImage plus = BlockPlus();
    // Below the arms' rounded caps, which start 12 pixels in from each end.
    EXPECT_EQ(Count(plus.copy(32, 12, 32, 72), kWhite), 0);
    // The copy takes columns 12 to 83, which leaves out 12 pixels at both ends of the 96, and the
    // middle band of rows 32 to 63.
    EXPECT_EQ(Count(plus.copy(12, 32, 72, 32), kWhite), 0);
}

TEST(BlockPlus, IsOutlinedInBrown)
{
    const QImage plus = BlockPlus();
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const QRgb colour = plus.pixel(x, y);
            if (colour == kWhite)
                continue;
            ASSERT_TRUE(colour == kOrange || colour == kBrown || colour == kBlack) << "column " << x << ", row " << y;
            // A pixel on the picture's border has nothing beyond it, so it counts as lying on the
            // outside.
            bool besideWhite = x == 0 || y == 0 || x == 95 || y == 95;
            // Only neighbours that share an edge count. The centre's corner pixel at (32, 32) has
            // white just diagonally, at (31, 31), so this rule doesn't reach it and the loop at
            // the end checks the corners by name.
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint q = QPoint(x, y) + step;
                besideWhite = besideWhite || (q.x() >= 0 && q.y() >= 0 && q.x() < 96 && q.y() < 96 && plus.pixel(q) == kWhite);
            }
            // The rule runs one way: an edge pixel has to be brown, but brown further in is
            // allowed.
            if (besideWhite) {
                EXPECT_EQ(colour, kBrown) << "column " << x << ", row " << y;
            }
        }
    }
    // Where two arms' sides meet, the centre's corner pixel joins them edge to edge.
    for (const QPoint corner : {QPoint(32, 32), QPoint(63, 32), QPoint(32, 63), QPoint(63, 63)})
        EXPECT_EQ(plus.pixel(corner), kBrown) << "column " << corner.x() << ", row " << corner.y();
}

// The two rows or columns of pixels on either side of the seam between an arm and the centre.
struct Seam {
    const char* name;  // the arm
    // armStart and centreStart are the first pixels of two neighbouring lines in BlockPlus's
    // picture, and step leads along both of them.
    QPoint armStart;
    QPoint centreStart;
    QPoint step;
};

class BlockSeam : public testing::TestWithParam<Seam> {};

TEST_P(BlockSeam, IsOpenButForItsEnds)
{
    const QImage plus = BlockPlus();
    for (const QPoint start : {GetParam().armStart, GetParam().centreStart}) {
        for (int i = 0; i < 32; ++i) {
            // For the upper arm this walks row 31 and then row 32, columns 32 to 63. Columns 32
            // and 63 are brown, as part of the outline, and the 30 between are orange, so no line
            // divides arm from centre.
            const QPoint p = start + i * GetParam().step;
            EXPECT_EQ(plus.pixel(p), i == 0 || i == 31 ? kBrown : kOrange) << "column " << p.x() << ", row " << p.y();
        }
    }
}

// The arm's line is always the outer one: row 64 for the lower arm against the centre's last row
// 63, column 31 for the left arm against the centre's first column 32.
INSTANTIATE_TEST_SUITE_P(BlockPlus, BlockSeam,
                         testing::Values(Seam{"Up", QPoint(32, 31), QPoint(32, 32), QPoint(1, 0)},
                                         Seam{"Down", QPoint(32, 64), QPoint(32, 63), QPoint(1, 0)},
                                         Seam{"Left", QPoint(31, 32), QPoint(32, 32), QPoint(0, 1)},
                                         Seam{"Right", QPoint(64, 32), QPoint(63, 32), QPoint(0, 1)}),
                         test::CaseName());

// ---- The frame ----

struct FrameCase {
    const char* name;
    // Kept as a function, so the drawing is made when the test runs and not when the cases are set
    // up.
    QImage (*draw)();
    std::vector<std::string> rows;
    QImage (*shown)();  // the piece as the window shows it
};

class FramePiece : public testing::TestWithParam<FrameCase> {};

TEST_P(FramePiece, IsExactlyAsDrawnAt24Bits)
{
    const QImage image = GetParam().draw();
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // Comparing the spelled rows checks the size as well, since a missing row or a longer one
    // makes the lists differ.
    EXPECT_EQ(Spelled(image, BlackOrWhite), GetParam().rows);
}

TEST_P(FramePiece, ShowsInTheWindowWithTheSamePixelsAt32Bits)
{
    const QImage shown = GetParam().shown();
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    // shown and draw are separate functions, so this ties the window's picture to the drawing that
    // the test before spells out.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB888), GetParam().draw());
}

// The edges are as thick as the corner, 5 pixels, with one white pixel on each side of three black
// ones, and as long as a tile, 32.
INSTANTIATE_TEST_SUITE_P(
    Frame, FramePiece,
    testing::Values(FrameCase{"Corner", DrawFrameCorner, {"WKKKW", "KKKKK", "KKKKK", "KKKKK", "WKKKW"}, FrameCornerPicture},
                    FrameCase{"VerticalEdge", DrawFrameVerticalEdge, std::vector<std::string>(32, "WKKKW"),
                              FrameVerticalEdgePicture},
                    FrameCase{"HorizontalEdge", DrawFrameHorizontalEdge,
                              {std::string(32, 'W'), std::string(32, 'K'), std::string(32, 'K'), std::string(32, 'K'),
                               std::string(32, 'W')},
                              FrameHorizontalEdgePicture}),
    test::CaseName());

// ---- The icon ----

const QList<QRgb> kStandardPalette = {
    Rgb(0x000000), Rgb(0x800000), Rgb(0x008000), Rgb(0x808000), Rgb(0x000080), Rgb(0x800080),
    Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0xFFFF00),
    Rgb(0x0000FF), Rgb(0xFF00FF), Rgb(0x00FFFF), Rgb(0xFFFFFF),
};

TEST(Icon, HasA32PixelTwoColourImageAndTwoSixteenColourImages)
{
    const std::vector<QImage> images = ProgramIconImages();
    // ASSERT, because the lines below index the list. Other tests rely on this order too: two
    // colours first, then sixteen at 32 and at 16 pixels.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].size(), QSize(32, 32));
    EXPECT_EQ(images[0].format(), QImage::Format_Mono);
    EXPECT_EQ(images[0].colorCount(), 2);
    EXPECT_EQ(images[1].size(), QSize(32, 32));
    // Qt has no image format of 4 bits a pixel, so sixteen colours are held in the 8-bit one with
    // a table of 16.
    EXPECT_EQ(images[1].format(), QImage::Format_Indexed8);
    // The tables are compared entry by entry, so a change in the palette's order fails even when
    // the colours are the same.
    EXPECT_EQ(images[1].colorTable(), kStandardPalette);
    EXPECT_EQ(images[2].size(), QSize(16, 16));
    EXPECT_EQ(images[2].format(), QImage::Format_Indexed8);
    EXPECT_EQ(images[2].colorTable(), kStandardPalette);
}

TEST(Icon, TwoColourImageIsBlackAndWhite)
{
    const QImage image = ProgramIconImages()[0];
    const QList<QRgb> table = image.colorTable();
    // As a set, the table may list black or white first.
    EXPECT_EQ(std::set<QRgb>(table.begin(), table.end()), (std::set<QRgb>{kBlack, kWhite}));
    EXPECT_GT(Count(image, kBlack), 0);
    EXPECT_GT(Count(image, kWhite), 0);
}

struct Centre {
    double x = 0;
    double y = 0;
};

// The average position of the colour's pixels. With none of them, nothing is added or divided and
// the result stays 0, 0, so callers should count first if that could pass for a real place.
Centre CentreOf(const QImage& image, QRgb colour)
{
    Centre centre;
    const int count = Count(image, colour);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                centre.x += static_cast<double>(x) / count;
                centre.y += static_cast<double>(y) / count;
            }
        }
    }
    return centre;
}

class SixteenColourIcon : public testing::TestWithParam<int> {};

TEST_P(SixteenColourIcon, ShowsASlantedSheetWithABandAboveAndAShadowBelowRight)
{
    const QImage image = ProgramIconImages()[static_cast<std::size_t>(GetParam())];
    const QRgb cyan = Rgb(0x00FFFF);
    const QRgb grey = Rgb(0x808080);
    // Without these checks a missing colour would have its centre at 0, 0, and cyan would then
    // pass as lying above the outline.
    ASSERT_GT(Count(image, kWhite), 0);
    ASSERT_GT(Count(image, cyan), 0);
    ASSERT_GT(Count(image, grey), 0);
    const Centre outline = CentreOf(image, kBlack);
    // Rows run downwards, so a smaller y is higher up: the cyan band's centre lies above the
    // outline's, the grey shadow's below it and to the right.
    EXPECT_LT(CentreOf(image, cyan).y, outline.y);
    EXPECT_GT(CentreOf(image, grey).x, outline.x);
    EXPECT_GT(CentreOf(image, grey).y, outline.y);

    // At a slant, the outline's left end moves from row to row.
    std::set<int> leftEnds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kBlack) {
                // Only the first black pixel of a row counts, and rows without black add nothing.
                // An upright sheet would give one or two columns here; a slanted one has to give
                // at least three.
                leftEnds.insert(x);
                break;
            }
        }
    }
    EXPECT_GT(leftEnds.size(), 2u);
}

// The parameters are places in ProgramIconImages, so they begin at 1 to pass over the two-colour
// image.
INSTANTIATE_TEST_SUITE_P(Icon, SixteenColourIcon, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Large" : "Small"; });

// The window's icon is the sixteen-colour images, in the form a pixmap takes, at every size of
// kIconSizes: a desktop that asks for one of them (a dock, a task switcher) gets the drawing with
// each of its pixels a square of whole pixels, never a blurred enlargement.
TEST(Icon, GivesTheDrawingScaledByWholePixelsAtEverySize)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    std::set<int> offered;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        offered.insert(size.width());
    }
    std::set<int> expected;
    for (const IconSize& size : kIconSizes)
        expected.insert(size.pixels);
    // Equal sets mean that the icon offers no size beyond the table and lacks none of it.
    EXPECT_EQ(offered, expected);

    const std::vector<QImage> images = ProgramIconImages();
    for (const IconSize& size : kIconSizes) {
        // A drawing of 32 is the second image and any other the third; the width check below
        // catches an entry that names a size neither has. Both sides go to RGB32 so that their
        // pixels compare as plain colours.
        const QImage drawing = images.at(size.drawing == 32 ? 1 : 2).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawing.width(), size.drawing);
        const int factor = size.pixels / size.drawing;
        // Whole-number division drops the remainder, so multiplying back reveals it: 48 from 16
        // gives 3 and 48 again, but 48 from 32 gives 1 and 32, which fails.
        ASSERT_EQ(factor * size.drawing, size.pixels) << "not a whole multiple of the drawing";
        const QImage shown = icon.pixmap(QSize(size.pixels, size.pixels)).toImage().convertToFormat(QImage::Format_RGB32);
        // A pixmap may come back smaller than asked for, and the loops below would then read
        // outside it.
        ASSERT_EQ(shown.size(), QSize(size.pixels, size.pixels));
        int differing = 0;
        for (int y = 0; y < size.pixels; ++y) {
            // Dividing by the factor finds the source pixel: at 3 times, columns 0 to 2 come from
            // column 0 and 3 to 5 from column 1. Differences are counted, so a blurred size gives
            // one message and not thousands.
            for (int x = 0; x < size.pixels; ++x)
                differing += shown.pixel(x, y) != drawing.pixel(x / factor, y / factor);
        }
        EXPECT_EQ(differing, 0) << "pixels at " << size.pixels << " differ from the drawing scaled " << factor << " times";
    }
}

}  // namespace
}  // namespace plimo
