// The built-in drawings against what their descriptions say: the file form, the seven colours,
// the shapes, the turned tiles, the plus the five block pieces make, and the frame.
#include "TestSupport.h"

#include "pictures/Drawings.h"
#include "pictures/TileLoader.h"
#include "tiles/TileWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace plimo {
namespace {

// Draws the tiles and frame pieces and compares them pixel by pixel with colours, spans and letter
// pictures written out here. Parameterized suites put one check to many tiles, while the single
// tests look closely at one drawing. Details are mostly tested on the upright switch and block
// arm, and the turned-tile suite carries them over to the other three directions. BlockPlus joins
// the five block pieces into one picture for the tests of their common shape. The tests share no
// changing state, so their order doesn't matter. Rgb sets the alpha byte to 255 because
// QImage::pixel returns it so for opaque pictures, and the comparisons take in the whole value.
constexpr QRgb Rgb(std::uint32_t hex) { return 0xFF000000u | hex; }

constexpr QRgb kWhite = Rgb(0xFFFFFF);
constexpr QRgb kBlack = Rgb(0x000000);
constexpr QRgb kRed = Rgb(0xFF0000);
constexpr QRgb kYellow = Rgb(0xFFFF00);
constexpr QRgb kBlue = Rgb(0x0000FF);
constexpr QRgb kOrange = Rgb(0xFF8040);
constexpr QRgb kBrown = Rgb(0x804000);

// Built from kTiles at compile time, so the suites that run over it follow that table and need no
// list of their own.
constexpr std::array<Tile, kTileCount> kAllTiles = [] {
    std::array<Tile, kTileCount> tiles{};
    for (std::size_t i = 0; i < kTiles.size(); ++i)
        tiles[i] = kTiles[i].tile;
    return tiles;
}();

std::string NameOf(Tile tile) { return std::string(TileName(tile)); }

std::string CaseNameOf(const testing::TestParamInfo<Tile>& info) { return NameOf(info.param); }

// Clockwise on screen, since rows run downwards.
QImage TurnedClockwise(const QImage& image, int quarterTurns)
{
    // Multiples of 90 degrees carry whole pixels to whole pixels, so no colours are blended and
    // the result can be compared exactly.
    return image.transformed(QTransform().rotate(90.0 * quarterTurns));
}

// Compares colours through pixel(), so format and resolution play no part and a turned copy may
// differ in them. The result carries the place of the first difference into the failure message.
testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected)
{
    // Checked first because the loops read both pictures at the coordinates of the actual one.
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

// Any third colour becomes '?', which no expected row contains, so a stray pixel shows up as a
// mismatch.
char BlackOrWhite(QRgb colour) { return colour == kBlack ? 'K' : colour == kWhite ? 'W' : '?'; }

// ---- Every tile ----

class TileDrawingsEveryTileTest : public testing::TestWithParam<Tile> {};

TEST_P(TileDrawingsEveryTileTest, IsThirtyTwoSquareOpaqueAnd3780PixelsPerMetre)
{
    const QImage image = TileDrawing(GetParam());
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // 3780 pixels per metre times 0.0254 metres is about 96 pixels per inch.
    EXPECT_EQ(image.dotsPerMeterX(), 3780);
    EXPECT_EQ(image.dotsPerMeterY(), 3780);
}

TEST_P(TileDrawingsEveryTileTest, SavesAsThe3126ByteBmpForm)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(TileDrawing(GetParam()).save(&buffer, "BMP"));
    // 54 bytes of headers and 32 * 32 pixels of 3 bytes, 3072, make 3126; a row of 96 bytes is a
    // multiple of four and needs no padding. The assertion also keeps the reads below inside the
    // array.
    ASSERT_EQ(bytes.size(), 3126);
    // char may be signed, and a byte above 127 would then turn negative and spoil the values put
    // together from two bytes.
    const auto byteAt = [&bytes](int offset) { return static_cast<unsigned char>(bytes[offset]); };
    EXPECT_EQ(byteAt(10), 54) << "pixel data offset";
    EXPECT_EQ(byteAt(28), 24) << "bits per pixel";
    // Little-endian: 3780 is 14 * 256 + 196, so byte 38 holds 196 and byte 39 holds 14.
    EXPECT_EQ(byteAt(38) | byteAt(39) << 8, 3780) << "horizontal pixels per metre";
    EXPECT_EQ(byteAt(42) | byteAt(43) << 8, 3780) << "vertical pixels per metre";
}

// The SHA-256 of each tile's file as the game has always written it, in the order of the tiles:
// players' tools and the tile folders already out there rely on these very bytes.
constexpr std::array<const char*, kTileCount> kTileFileSha256 = {
    "9a6ccf1fc25aeff7a57c00a6e8a005b3a6ca4d7a5c8d9b02a2fae0323825f2cd",  // Blank
    "f03e768d82788b913626deaff72527e44ca5156dfe26f4ce645ebfc835f7c8b4",  // ButtonU
    "8d5060ede80a32c6176eb56e40bbb27395fcd101750c9ad35ba85055fa3d95c7",  // ButtonR
    "9a26d8361e40fcc2e0ef8b1ec75e423bad4753a5a2b8a1acb0a6eb78e462f20b",  // ButtonD
    "e44d52c55b67adb2a550f0b66720e8e4cade3a24ab78021059b42372a0c07f69",  // ButtonL
    "2dce58e4e4b9438933606a1d5dbe27b4130485fb13917023b35c0a7b43c6143b",  // BButtonRed
    "7343a2f5510b849da734df67189427a3260ea4d966e6e7155d476ef0cdd474fc",  // BButtonGreen
    "15713872d9e151c75c94ba1b8a455a1efa239b660b3092ab94e7c6d6999d6adb",  // Character
    "0dbe507472825c7b425185a170abcd05ebb14a5823b5883715d801d4d53a8e47",  // ShiftingBlockA
    "0ec17b48a2a0fd901aa04b9214905cb11e89b593b0c012aee8c5cd175d95f07c",  // ShiftingBlockU
    "43b3f5aacba5c793064c5b57fe7e1df3646f726d392a195aab202e64ce6fa299",  // ShiftingBlockD
    "0854f0a11b41a237305f491dba30ec16d3a40596fe43eb9d2b1bb0589aa51866",  // ShiftingBlockL
    "1f3d7c86d9c2c77ef16d21d47366310c43f8c020dc0617dc3429f62fe02431ee",  // ShiftingBlockR
};

// The file the game writes for a tile holds the bytes it has always written, and reading it gives
// the drawing the window shows.
TEST_P(TileDrawingsEveryTileTest, FileIsTheOneTheGameHasAlwaysWrittenAndReadsAsItsDrawing)
{
    const QByteArray bytes = TileFileBytes(GetParam());
    // The table is indexed by the tile's enum value, so its rows must stay in the order of the
    // enum. toHex writes lower-case digits, as the table does.
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              kTileFileSha256[static_cast<std::size_t>(GetParam())]);

    const QImage drawing = TileDrawing(GetParam());
    const QImage read = DecodeTile(QStringLiteral("tile.bmp"), bytes, {drawing.size(), 1, 0});
    EXPECT_EQ(read.format(), drawing.format());
    // QImage's == does not compare the resolution, so it is checked on its own, here and in the
    // next line.
    EXPECT_EQ(read.dotsPerMeterX(), drawing.dotsPerMeterX());
    EXPECT_EQ(read.dotsPerMeterY(), drawing.dotsPerMeterY());
    EXPECT_EQ(read, drawing);
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileDrawingsEveryTileTest, testing::ValuesIn(kAllTiles), CaseNameOf);

// The latched plate is ours to draw and may use a colour of its own.
class TileDrawingsDescribedTileTest : public testing::TestWithParam<Tile> {};

TEST_P(TileDrawingsDescribedTileTest, UsesOnlyTheSevenColours)
{
    const std::set<QRgb> seven = {kWhite, kBlack, kRed, kYellow, kBlue, kOrange, kBrown};
    const QImage image = TileDrawing(GetParam());
    // The assertion inside leaves the test at the first stray pixel, so one wrong area doesn't
    // report hundreds of failures.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(seven.count(image.pixel(x, y)) == 1) << "column " << x << ", row " << y;
    }
}

// Twelve tiles listed by hand, all but BButtonGreen. A new tile is not picked up here as it is by
// kAllTiles.
INSTANTIATE_TEST_SUITE_P(Tiles, TileDrawingsDescribedTileTest,
                         testing::Values(Tile::Blank, Tile::ButtonU, Tile::ButtonR, Tile::ButtonD, Tile::ButtonL,
                                         Tile::BButtonRed, Tile::Character, Tile::ShiftingBlockA,
                                         Tile::ShiftingBlockU, Tile::ShiftingBlockD, Tile::ShiftingBlockL,
                                         Tile::ShiftingBlockR),
                         CaseNameOf);

TEST(TileDrawingsTest, BlankIsAllWhite)
{
    // 32 * 32 = 1024, so no pixel is left for another colour.
    EXPECT_EQ(test::CountPixels(TileDrawing(Tile::Blank), kWhite), 1024);
}

// ---- Turned tiles ----

struct TurnCase {
    Tile turned;
    Tile upright;
    // Clockwise: the drawing that points up points right after 1, down after 2 and left after 3.
    int quarterTurns;
};

class TileDrawingsTurnedTileTest : public testing::TestWithParam<TurnCase> {};

TEST_P(TileDrawingsTurnedTileTest, IsTheUprightDrawingTurnedClockwise)
{
    EXPECT_TRUE(SamePixels(TileDrawing(GetParam().turned), TurnedClockwise(TileDrawing(GetParam().upright), GetParam().quarterTurns)));
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileDrawingsTurnedTileTest,
                         testing::Values(TurnCase{Tile::ButtonR, Tile::ButtonU, 1}, TurnCase{Tile::ButtonD, Tile::ButtonU, 2},
                                         TurnCase{Tile::ButtonL, Tile::ButtonU, 3},
                                         TurnCase{Tile::ShiftingBlockR, Tile::ShiftingBlockU, 1},
                                         TurnCase{Tile::ShiftingBlockD, Tile::ShiftingBlockU, 2},
                                         TurnCase{Tile::ShiftingBlockL, Tile::ShiftingBlockU, 3}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return NameOf(info.param.turned); });

// ---- Corner switches ----

TEST(TileDrawingsTest, SwitchPointersRunToTheEdgeTheSwitchShiftsTowards)
{
    // The pointer is two pixels wide and eight long, from the tile's edge to the row before the
    // disc begins at 8. A clockwise quarter turn takes (x, y) to (31 - y, x), which gives the
    // coordinates for ButtonR. For D and L the turn also mirrors across, but 31 - 15 is 16, so
    // columns 15 and 16 merely change places and the test can leave that out.
    for (int along = 0; along <= 7; ++along) {
        for (int across = 15; across <= 16; ++across) {
            EXPECT_EQ(TileDrawing(Tile::ButtonU).pixel(across, along), kBlack);
            EXPECT_EQ(TileDrawing(Tile::ButtonR).pixel(31 - along, across), kBlack);
            EXPECT_EQ(TileDrawing(Tile::ButtonD).pixel(across, 31 - along), kBlack);
            EXPECT_EQ(TileDrawing(Tile::ButtonL).pixel(along, across), kBlack);
        }
    }
    // Beside the pointer: white outside the square, yellow inside it.
    EXPECT_EQ(TileDrawing(Tile::ButtonU).pixel(14, 2), kWhite);
    EXPECT_EQ(TileDrawing(Tile::ButtonU).pixel(17, 2), kWhite);
    // Row 6 lies below the square's outline in row 4 and above the disc, so the yellow ground
    // shows on both sides of the pointer.
    EXPECT_EQ(TileDrawing(Tile::ButtonU).pixel(14, 6), kYellow);
    EXPECT_EQ(TileDrawing(Tile::ButtonU).pixel(17, 6), kYellow);
}

TEST(TileDrawingsTest, SwitchYellowSquareHasAOnePixelBlackOutline)
{
    const QImage image = TileDrawing(Tile::ButtonU);
    // The square runs from 4 to 27 in both directions, 24 pixels a side, and the loop walks its
    // four sides at once. The pointer crosses the top side at columns 15 and 16, which are black
    // either way.
    for (int i = 4; i <= 27; ++i) {
        EXPECT_EQ(image.pixel(i, 4), kBlack);
        EXPECT_EQ(image.pixel(i, 27), kBlack);
        EXPECT_EQ(image.pixel(4, i), kBlack);
        EXPECT_EQ(image.pixel(27, i), kBlack);
    }
    EXPECT_EQ(image.pixel(5, 5), kYellow);
    EXPECT_EQ(image.pixel(26, 26), kYellow);
    // The disc's bounding box starts at 8, so (9, 9) is inside the box but outside the round
    // outline.
    EXPECT_EQ(image.pixel(9, 9), kYellow) << "outside the disc's rounded corner";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inSquare = x >= 4 && x <= 27 && y >= 4 && y <= 27;
            // The pointer sticks out of the square in rows 0 to 3 and would otherwise be taken for
            // a fault in the white margin.
            const bool onPointer = x >= 15 && x <= 16 && y <= 7;
            if (!inSquare && !onPointer) {
                ASSERT_EQ(image.pixel(x, y), kWhite) << "column " << x << ", row " << y;
            }
        }
    }
}

TEST(TileDrawingsTest, SwitchDiscOutlineIsBlackAsTabulated)
{
    const QImage image = TileDrawing(Tile::ButtonU);
    // The flat parts of the outline: six pixels on each side of a disc that spans 8 to 23.
    for (int i = 13; i <= 18; ++i) {
        EXPECT_EQ(image.pixel(i, 8), kBlack);
        EXPECT_EQ(image.pixel(i, 23), kBlack);
        EXPECT_EQ(image.pixel(8, i), kBlack);
        EXPECT_EQ(image.pixel(23, i), kBlack);
    }
    // Points on the rounded corners, in pairs that a half turn exchanges: (11, 9) goes to (31 -
    // 11, 31 - 9), which is (20, 22).
    for (const QPoint black : {QPoint(11, 9), QPoint(12, 9), QPoint(19, 22), QPoint(20, 22), QPoint(10, 10),
                               QPoint(21, 21), QPoint(9, 11), QPoint(22, 20)})
        EXPECT_EQ(image.pixel(black), kBlack) << "column " << black.x() << ", row " << black.y();
}

// Red lies strictly between a row's outermost black disc pixels, and only there within the disc.
TEST(TileDrawingsTest, SwitchRedFillsTheDiscBetweenItsOutline)
{
    const QImage image = TileDrawing(Tile::ButtonU);
    EXPECT_EQ(test::CountPixels(image.copy(0, 8, 32, 1), kRed), 0) << "row 8";
    EXPECT_EQ(test::CountPixels(image.copy(0, 23, 32, 1), kRed), 0) << "row 23";
    for (int y = 9; y <= 22; ++y) {
        // The search starts at the disc's own left bound, since the square's outline at column 4
        // is black too and would be found first. Each row from 9 to 22 must have black disc pixels
        // for the searches to end.
        int first = 8;
        while (image.pixel(first, y) != kBlack)
            ++first;
        int last = 23;
        while (image.pixel(last, y) != kBlack)
            --last;
        // Steps over the whole black run, which is wider than one pixel where the outline curves:
        // row 9 is black at columns 11 and 12, so firstRed becomes 13.
        int firstRed = first;
        while (image.pixel(firstRed, y) == kBlack)
            ++firstRed;
        int lastRed = last;
        while (image.pixel(lastRed, y) == kBlack)
            --lastRed;
        // Runs over the full width, so red outside the disc fails as surely as a gap inside it.
        for (int x = 0; x < 32; ++x) {
            const bool red = image.pixel(x, y) == kRed;
            EXPECT_EQ(red, x >= firstRed && x <= lastRed) << "column " << x << ", row " << y;
        }
    }
    for (int x = 13; x <= 18; ++x) {
        EXPECT_EQ(image.pixel(x, 9), kRed) << "rows 9 and 22 are red between 12 and 19";
        EXPECT_EQ(image.pixel(x, 22), kRed);
    }
    // In the middle rows the outline is one pixel thick, at 8 and 23, so red reaches from 9 to 22.
    EXPECT_EQ(image.pixel(9, 15), kRed);
    EXPECT_EQ(image.pixel(22, 15), kRed);
}

// ---- Plate indicators ----

TEST(TileDrawingsTest, OpenPlateIsA640PixelRedOctagonOnWhite)
{
    const QImage image = TileDrawing(Tile::BButtonRed);
    // Rows 2 to 9 widen by two pixels each, from 12 to 26, which makes 152; rows 22 to 29 mirror
    // them. With the 12 full rows of 28 between, 336, the sum is 152 + 336 + 152 = 640.
    EXPECT_EQ(test::CountPixels(image, kRed), 640);
    // Red and white together account for the 1024 pixels, which rules out a third colour.
    EXPECT_EQ(test::CountPixels(image, kWhite), 1024 - 640);
}

TEST(TileDrawingsTest, OpenPlateRowsSpanAsDescribed)
{
    struct Span {
        int row;
        int from;
        int to;
    };
    const QImage image = TileDrawing(Tile::BButtonRed);
    for (const Span span : {Span{2, 10, 21}, Span{8, 4, 27}, Span{9, 3, 28}, Span{10, 2, 29}, Span{15, 2, 29},
                            Span{21, 2, 29}, Span{22, 3, 28}, Span{23, 4, 27}, Span{29, 10, 21}}) {
        // Equality of the two conditions checks both sides: red within the span, and no red beyond
        // its ends.
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(image.pixel(x, span.row) == kRed, x >= span.from && x <= span.to)
                << "column " << x << ", row " << span.row;
    }
    for (const int row : {0, 1, 30, 31})
        EXPECT_EQ(test::CountPixels(image.copy(0, row, 32, 1), kWhite), 32) << "row " << row;
}

TEST(TileDrawingsTest, OpenPlateIsUnchangedByAQuarterTurn)
{
    const QImage image = TileDrawing(Tile::BButtonRed);
    // A quarter turn swaps rows and columns, so this extends the row spans tested above to the
    // columns.
    EXPECT_TRUE(SamePixels(TurnedClockwise(image, 1), image));
}

// Thresholds instead of one exact colour leave the shade open. White fails through its red and
// blue parts, yellow through its red.
bool Greenish(QRgb colour) { return qGreen(colour) >= 128 && qRed(colour) < 64 && qBlue(colour) < 64; }

TEST(TileDrawingsTest, LatchedPlateIsMostlyGreenWhereTheOpenPlateIsRedAndNowhereRed)
{
    const QImage open = TileDrawing(Tile::BButtonRed);
    const QImage latched = TileDrawing(Tile::BButtonGreen);
    int greenInOctagon = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Rules out pure red anywhere on the tile, not just in the octagon; other reddish
            // shades pass.
            ASSERT_NE(latched.pixel(x, y), kRed);
            if (open.pixel(x, y) == kRed && Greenish(latched.pixel(x, y)))
                ++greenInOctagon;
        }
    }
    // Three quarters of the octagon's 640 pixels are 480, and the count must be above that, which
    // leaves room for a mark in another colour.
    EXPECT_GT(greenInOctagon, 640 * 3 / 4);
}

// ---- The character ----

TEST(TileDrawingsTest, CharacterIsItsOwnMirrorImage)
{
    const QImage image = TileDrawing(Tile::Character);
    for (int y = 0; y < 32; ++y) {
        // Half the columns are enough: column 0 is compared with 31 and column 15 with 16.
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(image.pixel(x, y), image.pixel(31 - x, y)) << "column " << x << ", row " << y;
    }
}

TEST(TileDrawingsTest, CharacterFillsColumns9To22AndRows4To27AndNothingOutside)
{
    const QImage image = TileDrawing(Tile::Character);
    // The bounds start inside out, so the first pixel that isn't white sets all four. A blank
    // picture would leave them at 32 and -1 and fail below.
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
    EXPECT_EQ(left, 9);
    EXPECT_EQ(right, 22);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 27);
}

struct CharacterSpot {
    const char* name;  // the part of the character
    int row;
    // Both ends of the span belong to it, so a single pixel such as an eye has from equal to to.
    int from;
    int to;
    QRgb colour;
};

class TileDrawingsCharacterPartTest : public testing::TestWithParam<CharacterSpot> {};

TEST_P(TileDrawingsCharacterPartTest, HasItsColour)
{
    const QImage image = TileDrawing(Tile::Character);
    // Parts listed on one side, such as the hand at columns 9 and 10, are covered on the other by
    // the mirror test.
    for (int x = GetParam().from; x <= GetParam().to; ++x)
        EXPECT_EQ(image.pixel(x, GetParam().row), GetParam().colour) << "column " << x;
}

INSTANTIATE_TEST_SUITE_P(Character, TileDrawingsCharacterPartTest,
                         testing::Values(CharacterSpot{"Hair", 4, 12, 19, kBrown}, CharacterSpot{"LeftEye", 5, 14, 14, kBlue},
                                         CharacterSpot{"RightEye", 5, 17, 17, kBlue},
                                         CharacterSpot{"Mouth", 8, 14, 17, kRed},
                                         CharacterSpot{"Hand", 11, 9, 10, kYellow},
                                         CharacterSpot{"Shirt", 16, 13, 18, kRed},
                                         CharacterSpot{"Trousers", 20, 12, 19, kBlue},
                                         CharacterSpot{"Shoe", 27, 9, 13, kOrange}),
                         test::CaseName());

// ---- The shifting block ----

TEST(TileDrawingsTest, BlockCentreIsOrangeWithBrownCornerPixels)
{
    const QImage image = TileDrawing(Tile::ShiftingBlockA);
    // 1024 less the four corner pixels is 1020, so together with the corner checks the count fixes
    // the colour of the whole piece.
    EXPECT_EQ(test::CountPixels(image, kOrange), 1020);
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        EXPECT_EQ(image.pixel(corner), kBrown);
}

TEST(TileDrawingsTest, BlockArmArrowPointsUpAwayFromTheCentre)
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
    const QImage image = TileDrawing(Tile::ShiftingBlockU);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inArt = y >= 9 && y <= 22 && x >= 9 && x <= 22;
            // inArt is tested first because the indices are valid only inside the art, where y - 9
            // and x - 9 run from 0 to 13. The tip at row 9 has '#' at positions 6 and 7, which are
            // columns 15 and 16.
            const bool black = inArt && arrow[static_cast<std::size_t>(y - 9)][static_cast<std::size_t>(x - 9)] == '#';
            EXPECT_EQ(image.pixel(x, y) == kBlack, black) << "column " << x << ", row " << y;
        }
    }
}

// The five pieces side by side, centre in the middle of a 96 by 96 picture.
QImage BlockPlus()
{
    // This format has no alpha, and pixel() then returns it as 255, so the colour constants still
    // compare equal.
    QImage plus(96, 96, QImage::Format_RGB888);
    // The four corner squares get no piece and must be white, because the tests below take white
    // for the outside of the shape.
    plus.fill(Qt::white);
    // Column and row count tiles, not pixels: the piece at column 2, row 1 starts at (64, 32).
    const auto place = [&plus](Tile tile, int column, int row) {
        const QImage piece = TileDrawing(tile);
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

TEST(TileDrawingsTest, BlockPlusIsOneShape)
{
    const QImage plus = BlockPlus();
    // One flag for each pixel, row by row, at y * 96 + x.
    std::vector<bool> seen(96 * 96, false);
    std::queue<QPoint> next;
    // A flood fill from the middle of the centre piece, which covers 32 to 63 both ways.
    next.push(QPoint(48, 48));
    seen[48 * 96 + 48] = true;
    int reached = 0;
    while (!next.empty()) {
        const QPoint p = next.front();
        next.pop();
        ++reached;
        // Steps go along rows and columns only, so parts that touch just at a corner don't count
        // as joined.
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            // The bounds must be tested before seen and pixel are read at q.
            if (q.x() < 0 || q.y() < 0 || q.x() >= 96 || q.y() >= 96 || seen[q.y() * 96 + q.x()] || plus.pixel(q) == kWhite)
                continue;
            // Marked when queued, not when taken out: a pixel reached from two neighbours would
            // otherwise be queued and counted twice.
            seen[q.y() * 96 + q.x()] = true;
            next.push(q);
        }
    }
    EXPECT_EQ(reached, 96 * 96 - test::CountPixels(plus, kWhite)) << "every coloured pixel joins the centre";
}

TEST(TileDrawingsTest, BlockPlusHasNoWhiteWhereTheArmsMeetTheCentre)
{
    // The strips checked below are as wide as a tile and 96 - 2 * 12 = 72 pixels long, so the
    // upright one covers rows 12 to 83 and crosses both of its seams.
    const QImage plus = BlockPlus();
    // Below the arms' rounded caps, which start 12 pixels in from each end.
    EXPECT_EQ(test::CountPixels(plus.copy(32, 12, 32, 72), kWhite), 0);
    EXPECT_EQ(test::CountPixels(plus.copy(12, 32, 72, 32), kWhite), 0);
}

TEST(TileDrawingsTest, BlockPlusIsOutlinedInBrown)
{
    const QImage plus = BlockPlus();
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const QRgb colour = plus.pixel(x, y);
            if (colour == kWhite)
                continue;
            // Black is allowed for the arrows on the arms.
            ASSERT_TRUE(colour == kOrange || colour == kBrown || colour == kBlack) << "column " << x << ", row " << y;
            // The picture's edge counts as white, since an arm's end lies against it and needs its
            // outline there too.
            bool besideWhite = x == 0 || y == 0 || x == 95 || y == 95;
            // Diagonal neighbours are left out. The centre's corner at (32, 32) meets white only
            // diagonally, at (31, 31), so this rule doesn't reach it and the loop at the end
            // checks it separately.
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint q = QPoint(x, y) + step;
                // q may lie outside the picture, so the bounds come before the pixel is read.
                besideWhite = besideWhite || (q.x() >= 0 && q.y() >= 0 && q.x() < 96 && q.y() < 96 && plus.pixel(q) == kWhite);
            }
            if (besideWhite) {
                // The rule goes one way: brown is required beside white but not forbidden
                // elsewhere.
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
    // The first pixel of the arm's line along the seam; centreStart is its neighbour across the
    // seam, and step leads along both lines.
    QPoint armStart;
    QPoint centreStart;
    QPoint step;
};

class TileDrawingsBlockSeamTest : public testing::TestWithParam<Seam> {};

TEST_P(TileDrawingsBlockSeamTest, IsOpenButForItsEnds)
{
    const QImage plus = BlockPlus();
    for (const QPoint start : {GetParam().armStart, GetParam().centreStart}) {
        for (int i = 0; i < 32; ++i) {
            const QPoint p = start + i * GetParam().step;
            // Pixels 0 and 31 belong to the brown outline of the plus; the 30 between must be
            // orange, so that no line divides the arm from the centre.
            EXPECT_EQ(plus.pixel(p), i == 0 || i == 31 ? kBrown : kOrange) << "column " << p.x() << ", row " << p.y();
        }
    }
}

// For the upper arm, row 31 is the last row of its tile and row 32 the first of the centre. For
// the lower arm the order is reversed, with the arm at 64 and the centre at 63.
INSTANTIATE_TEST_SUITE_P(BlockPlus, TileDrawingsBlockSeamTest,
                         testing::Values(Seam{"Up", QPoint(32, 31), QPoint(32, 32), QPoint(1, 0)},
                                         Seam{"Down", QPoint(32, 64), QPoint(32, 63), QPoint(1, 0)},
                                         Seam{"Left", QPoint(31, 32), QPoint(32, 32), QPoint(0, 1)},
                                         Seam{"Right", QPoint(64, 32), QPoint(63, 32), QPoint(0, 1)}),
                         test::CaseName());

// ---- The frame ----

struct FrameCase {
    const char* name;
    // A pointer to the drawing function, so the picture is made when the test runs and not while
    // the cases are being registered.
    QImage (*draw)();
    std::vector<std::string> rows;
};

class TileDrawingsFramePieceTest : public testing::TestWithParam<FrameCase> {};

TEST_P(TileDrawingsFramePieceTest, IsExactlyAsDrawnInOpaquePixels)
{
    const QImage image = GetParam().draw();
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Comparing the spelled rows checks the size as well: the corner must be 5 by 5, the vertical
    // edge 5 wide and 32 high, and the horizontal edge 32 wide and 5 high.
    EXPECT_EQ(Spelled(image, BlackOrWhite), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, TileDrawingsFramePieceTest,
    testing::Values(FrameCase{"Corner", FrameCornerDrawing, {"WKKKW", "KKKKK", "KKKKK", "KKKKK", "WKKKW"}},
                    FrameCase{"VerticalEdge", FrameVerticalEdgeDrawing, std::vector<std::string>(32, "WKKKW")},
                    FrameCase{"HorizontalEdge", FrameHorizontalEdgeDrawing,
                              {std::string(32, 'W'), std::string(32, 'K'), std::string(32, 'K'), std::string(32, 'K'),
                               std::string(32, 'W')}}),
    test::CaseName());

}  // namespace
}  // namespace plimo
