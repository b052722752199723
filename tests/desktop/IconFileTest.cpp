// The icon's images and the Windows icon file: the images in their palettes against the icon
// drawings, the file's directory and bitmaps read back field by field and pixel by pixel, Qt's
// own icon reader agreeing, and the build writing that very file; the window's icon and the icon
// theme's pictures, the drawing scaled by whole pixels; and that scaling itself.
#include "TestSupport.h"

#include "desktop/IconFile.h"
#include "pictures/Drawings.h"
#include "pictures/IconSizes.h"
#include "pictures/LittleEndian.h"
#include "pictures/QtText.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace plimo {
namespace {

// The file's bytes from `at` on, of which `count` must be there: a short file fails the test
// instead of being read past its end.
const char* Bytes(const QByteArray& bytes, qsizetype at, qsizetype count)
{
    // A read may end exactly at the end of the file: four bytes at 62 of a 66-byte file pass, at
    // 63 they throw.
    if (at < 0 || at + count > bytes.size())
        throw std::out_of_range("the icon file ends before byte " + std::to_string(at + count));
    return bytes.constData() + at;
}

// The cast through uint8_t comes first because char may be signed: a byte 0xFF must widen to 255,
// not to 0xFFFFFFFF.
std::uint32_t U8(const QByteArray& bytes, qsizetype at) { return static_cast<std::uint8_t>(*Bytes(bytes, at, 1)); }
std::uint32_t U16(const QByteArray& bytes, qsizetype at) { return LittleU16(Bytes(bytes, at, 2)); }
std::uint32_t U32(const QByteArray& bytes, qsizetype at) { return LittleU32(Bytes(bytes, at, 4)); }

struct IconImageCase {
    const char* name;
    std::size_t index;  // in ProgramIconImages()
    int size;
    int bitsPerPixel;
    int colours;  // as the directory entry gives them
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IconImageCase; a failure then shows the case's name instead of its raw bytes.
void PrintTo(const IconImageCase& image, std::ostream* out) { *out << image.name; }

// Each index is the image's place both in ProgramIconImages() and in the file's directory, so a
// change in the order of the images has to be made here too.
const IconImageCase kIconImages[] = {
    {"Large2Colours", 0, 32, 1, 2},
    {"Large16Colours", 1, 32, 4, 16},
    {"Small16Colours", 2, 16, 4, 16},
};

// Builds the icon file afresh in memory for each test, next to the image it was made from, so the
// tests compare the bytes with their source.
class IconFileImageTest : public ::testing::TestWithParam<IconImageCase> {
protected:
    const QByteArray ico = IconFileBytes(ProgramIconImages());
    const QImage drawing = ProgramIconImages().at(GetParam().index);
    // Where this image's directory entry starts: a header of 6 bytes, then 16 bytes an entry, so
    // index 2 starts at byte 38.
    const qsizetype entry = 6 + 16 * static_cast<qsizetype>(GetParam().index);
};

// Header and entry fields are checked against the case table, while the length is worked out from
// the bitmap's layout: header, palette, colour rows, mask rows.
TEST_P(IconFileImageTest, DirectoryEntryDescribesTheImage)
{
    const IconImageCase& c = GetParam();
    // The header is three 16-bit fields: a reserved zero, the type and the number of images. The
    // offsets expected below rest on that count of three.
    ASSERT_EQ(U16(ico, 0), 0u);
    ASSERT_EQ(U16(ico, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(U16(ico, 4), 3u);
    EXPECT_EQ(U8(ico, entry), static_cast<std::uint32_t>(c.size));
    EXPECT_EQ(U8(ico, entry + 1), static_cast<std::uint32_t>(c.size));
    EXPECT_EQ(U8(ico, entry + 2), static_cast<std::uint32_t>(c.colours));
    EXPECT_EQ(U16(ico, entry + 4), 1u) << "planes";
    EXPECT_EQ(U16(ico, entry + 6), static_cast<std::uint32_t>(c.bitsPerPixel));
    const std::uint32_t length = U32(ico, entry + 8);
    const std::uint32_t offset = U32(ico, entry + 12);
    // Bitmap rows are padded to whole groups of four bytes: 32 pixels of 4 bits are 128 bits, so
    // 16 bytes; 32 pixels of 1 bit take 4.
    const int xorRow = (c.size * c.bitsPerPixel + 31) / 32 * 4;
    // The mask has one bit a pixel whatever the colour depth, with the same padding: 16 pixels
    // fill 2 bytes and still take 4.
    const int andRow = (c.size + 31) / 32 * 4;
    // For the large sixteen-colour image this is 40 + 4 * 16 + (16 + 4) * 32 = 744 bytes; for the
    // two-colour one 40 + 4 * 2 + (4 + 4) * 32 = 304.
    EXPECT_EQ(length, static_cast<std::uint32_t>(40 + 4 * (1 << c.bitsPerPixel) + (xorRow + andRow) * c.size));
    EXPECT_LE(offset + length, static_cast<std::uint32_t>(ico.size()));
    // The images follow the directory in its order, with no gaps.
    const std::uint32_t expectedOffset
        = c.index == 0 ? 6 + 16 * 3 : U32(ico, entry - 16 + 12) + U32(ico, entry - 16 + 8);
    // The first image starts at 54. Later ones start where the entry before says its image ends:
    // 54 + 304 = 358 for the second, 358 + 744 = 1102 for the third.
    EXPECT_EQ(offset, expectedOffset);
}

// Decodes the bitmap by hand, from the offset the directory gives, so that the check does not
// depend on an image library's reading of the format.
TEST_P(IconFileImageTest, BitmapHoldsTheDrawingsPixelsAllOpaque)
{
    const IconImageCase& c = GetParam();
    const qsizetype at = U32(ico, entry + 12);
    ASSERT_EQ(U32(ico, at), 40u) << "a BITMAPINFOHEADER";
    EXPECT_EQ(U32(ico, at + 4), static_cast<std::uint32_t>(c.size));
    // The header's height counts both bitmaps, one stacked on the other, so a 32-pixel image says
    // 64.
    EXPECT_EQ(U32(ico, at + 8), static_cast<std::uint32_t>(2 * c.size)) << "colour bitmap and mask";
    EXPECT_EQ(U16(ico, at + 12), 1u);
    EXPECT_EQ(U16(ico, at + 14), static_cast<std::uint32_t>(c.bitsPerPixel));
    EXPECT_EQ(U32(ico, at + 16), 0u) << "uncompressed";

    const qsizetype palette = at + 40;
    // The palette has one four-byte entry for each value a pixel can take, 2 or 16, and the colour
    // rows start right after it.
    const qsizetype xorBits = palette + 4 * (qsizetype{1} << c.bitsPerPixel);
    const int xorRow = (c.size * c.bitsPerPixel + 31) / 32 * 4;
    const qsizetype andBits = xorBits + xorRow * c.size;
    const int andRow = (c.size + 31) / 32 * 4;
    int differing = 0;
    for (int y = 0; y < c.size; ++y) {
        const qsizetype row = xorBits + static_cast<qsizetype>(c.size - 1 - y) * xorRow;  // bottom-up
        for (int x = 0; x < c.size; ++x) {
            // The pixel's first bit within its row. Pixels are packed from the high end of each
            // byte: at 4 bits a pixel, x = 3 gives bit 12, which is byte 1 with a shift of 8 - 4 -
            // 4 = 0, the low half.
            const int bit = x * c.bitsPerPixel;
            const std::uint32_t index
                = (U8(ico, row + bit / 8) >> (8 - c.bitsPerPixel - bit % 8)) & ((1u << c.bitsPerPixel) - 1);
            const qsizetype quad = palette + 4 * static_cast<qsizetype>(index);
            // Palette entries are stored blue, green, red, so the bytes are read in reverse. qRgb
            // makes the colour opaque, which the comparison needs, since QImage::pixel returns the
            // alpha as well.
            const QRgb colour = qRgb(static_cast<int>(U8(ico, quad + 2)), static_cast<int>(U8(ico, quad + 1)),
                                     static_cast<int>(U8(ico, quad)));
            if (colour != drawing.pixel(x, y))
                ++differing;
        }
    }
    // Differences are counted and reported once, so a wrong palette gives one failure instead of
    // up to 1024.
    EXPECT_EQ(differing, 0) << "pixels differ from the icon drawing";
    // A zero mask bit means the pixel's colour is drawn, a one lets the background through. If the
    // file ends early, mid returns fewer bytes and the comparison fails on length.
    EXPECT_EQ(ico.mid(andBits, andRow * c.size), QByteArray(andRow * c.size, '\0')) << "every pixel opaque";
}

// A second opinion on the same bytes: a mistake about the format shared by the writer and the hand
// decoding above would show here.
TEST_P(IconFileImageTest, QtsIconReaderSeesTheDrawing)
{
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    ASSERT_TRUE(reader.jumpToImage(static_cast<int>(GetParam().index))) << reader.errorString().toStdString();
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    // QImage's comparison also takes the format into account, and the reader chooses its own, so
    // both sides are brought to RGB32 first.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), drawing.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(ProgramIcon, IconFileImageTest, ::testing::ValuesIn(kIconImages), test::CaseName());

TEST(IconFileTest, TheBuildWritesTheIconFileOfTheDrawing)
{
    // PLIMO_ICON_DIR has to be a string literal, since it is joined to the slash at compile time.
    // The comparison is byte for byte, so an out-of-date file in that directory fails too.
    QFile built(QStringLiteral(PLIMO_ICON_DIR "/") + ToQString(kIconFileName));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << built.fileName().toStdString();
    EXPECT_EQ(built.readAll(), IconFileBytes(ProgramIconImages()));
}

TEST(IconFileTest, RefusesAPictureWithoutAColourTable)
{
    // RGB32 keeps colours in the pixels themselves and has no table from which a palette could be
    // written.
    QImage truecolour(16, 16, QImage::Format_RGB32);
    truecolour.fill(Qt::white);
    EXPECT_THROW(IconFileBytes({truecolour}), std::invalid_argument);
}

// ---- The icon's images ----

constexpr QRgb Rgb(std::uint32_t hex) { return 0xFF000000u | hex; }

// Rgb sets the alpha to 255, as QImage::pixel reports for opaque pixels; without it no comparison
// with a pixel would match.
constexpr QRgb kWhite = Rgb(0xFFFFFF);
constexpr QRgb kBlack = Rgb(0x000000);

// The order matters: the sixteen-colour images' tables are compared with this list entry by entry,
// and a pixel's index is a position in it.
const QList<QRgb> kStandardPalette = {
    Rgb(0x000000), Rgb(0x800000), Rgb(0x008000), Rgb(0x808000), Rgb(0x000080), Rgb(0x800080),
    Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0xFFFF00),
    Rgb(0x0000FF), Rgb(0xFF00FF), Rgb(0x00FFFF), Rgb(0xFFFFFF),
};

TEST(IconFileImagesTest, HasA32PixelTwoColourImageAndTwoSixteenColourImages)
{
    const std::vector<QImage> images = ProgramIconImages();
    // An assertion, not an expectation, because the lines below index the vector.
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].size(), QSize(32, 32));
    EXPECT_EQ(images[0].format(), QImage::Format_Mono);
    EXPECT_EQ(images[0].colorCount(), 2);
    EXPECT_EQ(images[1].size(), QSize(32, 32));
    // In memory a sixteen-colour pixel takes a whole byte; it is in the file that it takes four
    // bits.
    EXPECT_EQ(images[1].format(), QImage::Format_Indexed8);
    EXPECT_EQ(images[1].colorTable(), kStandardPalette);
    EXPECT_EQ(images[2].size(), QSize(16, 16));
    EXPECT_EQ(images[2].format(), QImage::Format_Indexed8);
    EXPECT_EQ(images[2].colorTable(), kStandardPalette);
}

// The drawing as the icon file holds it: every pixel opaque, white around the sheet.
QImage OnWhite(const QImage& drawing)
{
    // Only a fully clear pixel turns white and nothing is blended. That is enough because
    // IconDrawingTest requires each pixel to be either clear or fully opaque.
    QImage onWhite(drawing.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x)
            onWhite.setPixel(x, y, qAlpha(drawing.pixel(x, y)) == 0 ? kWhite : drawing.pixel(x, y));
    }
    return onWhite;
}

// The palette forms have the drawings' pixels, on white.
TEST(IconFileImagesTest, ImagesShowTheIconDrawingsOnWhite)
{
    const std::vector<QImage> images = ProgramIconImages();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].convertToFormat(QImage::Format_RGB32), IconDrawingInTwoColours());
    EXPECT_EQ(images[1].convertToFormat(QImage::Format_RGB32), OnWhite(IconDrawing(32)));
    EXPECT_EQ(images[2].convertToFormat(QImage::Format_RGB32), OnWhite(IconDrawing(16)));
}

// Every drawing of the icon shows the sheet and its shadow in the standard palette's colours and
// nothing around them: its corners, which the sheet leaves out, are transparent, so a panel of any
// colour shows through, and the rest is opaque.
class IconDrawingTest : public testing::TestWithParam<int> {};

TEST_P(IconDrawingTest, IsTheSheetOnNothing)
{
    const QImage drawing = IconDrawing(GetParam());
    ASSERT_EQ(drawing.size(), QSize(GetParam(), GetParam()));
    ASSERT_TRUE(drawing.hasAlphaChannel());
    const int last = GetParam() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        EXPECT_EQ(drawing.pixel(corner), qRgba(0, 0, 0, 0)) << "corner " << corner.x() << "," << corner.y();
    // Clear means all four channels are zero. A pixel with zero alpha but some colour left in it
    // counts as out of palette.
    int clear = 0;
    int outOfPalette = 0;
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            const QRgb pixel = drawing.pixel(x, y);
            if (pixel == qRgba(0, 0, 0, 0))
                ++clear;
            else if (qAlpha(pixel) != 255 || !kStandardPalette.contains(pixel))
                ++outOfPalette;
        }
    }
    EXPECT_EQ(outOfPalette, 0) << "pixels neither clear nor an opaque colour of the standard palette";
    // Rough bounds on the shape: at side 16 more than 64 of the 256 pixels must be clear, and more
    // than 42 white.
    EXPECT_GT(clear, GetParam() * GetParam() / 4) << "the sheet is no parallelogram";
    EXPECT_GT(test::CountPixels(drawing, kWhite), GetParam() * GetParam() / 6) << "the sheet is not white";
}

TEST(IconDrawingSidesTest, RefusesASideItIsNotDrawnAt)
{
    // A side between two drawings, such as 20, is refused rather than rounded to the nearest one,
    // and so are sides beyond the largest.
    for (int side : {0, 8, 20, 48, 64})
        EXPECT_THROW(IconDrawing(side), std::invalid_argument) << side;
}

// This covers the IconDrawingTest further down as well: GoogleTest pairs tests with their values
// when it starts, not in the order of the source.
INSTANTIATE_TEST_SUITE_P(Icon, IconDrawingTest, testing::Values(16, 22, 24, 32),
                         [](const testing::TestParamInfo<int>& info) { return "Side" + std::to_string(info.param); });

TEST(IconFileImagesTest, TwoColourImageIsBlackAndWhite)
{
    const QImage image = ProgramIconImages()[0];
    const QList<QRgb> table = image.colorTable();
    // Compared as sets, so either colour may come first in the table.
    EXPECT_EQ(std::set<QRgb>(table.begin(), table.end()), (std::set<QRgb>{kBlack, kWhite}));
    EXPECT_GT(test::CountPixels(image, kBlack), 0);
    EXPECT_GT(test::CountPixels(image, kWhite), 0);
}

struct Centre {
    double x = 0;
    double y = 0;
};

// The mean position of the pixels of one colour: x of 2 and 6 add 1 and 3, giving 4. For a colour
// that is absent nothing is divided and the result is (0, 0).
Centre CentreOf(const QImage& image, QRgb colour)
{
    Centre centre;
    const int count = test::CountPixels(image, colour);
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

TEST_P(IconDrawingTest, ShowsASlantedSheetWithABandAboveAndAShadowBelowRight)
{
    const QImage image = IconDrawing(GetParam());
    const QRgb cyan = Rgb(0x00FFFF);
    const QRgb grey = Rgb(0x808080);
    // The colours must be present before their centres are compared: a missing cyan would have its
    // centre at 0 and pass as lying above the outline.
    ASSERT_GT(test::CountPixels(image, kWhite), 0);
    ASSERT_GT(test::CountPixels(image, cyan), 0);
    ASSERT_GT(test::CountPixels(image, grey), 0);
    const Centre outline = CentreOf(image, kBlack);
    // y grows downwards, so a smaller y is higher in the picture.
    EXPECT_LT(CentreOf(image, cyan).y, outline.y);
    EXPECT_GT(CentreOf(image, grey).x, outline.x);
    EXPECT_GT(CentreOf(image, grey).y, outline.y);

    // At a slant, the outline's left end moves from row to row.
    std::set<int> leftEnds;
    // The first black pixel of each row is its left end, and rows without black add nothing. An
    // upright rectangle would leave a single value in the set.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kBlack) {
                leftEnds.insert(x);
                break;
            }
        }
    }
    EXPECT_GT(leftEnds.size(), 2u);
}

// The window's icon is the sixteen-colour images, in the form a pixmap takes, at every size of
// kIconSizes: a desktop that asks for one of them (a dock, a task switcher) gets the drawing with
// each of its pixels a square of whole pixels, never a blurred enlargement.
TEST(IconFileImagesTest, GivesTheDrawingScaledByWholePixelsAtEverySize)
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
    // Equality of the sets catches both a size that is missing and one that is offered without
    // being listed.
    EXPECT_EQ(offered, expected);

    for (const IconSize& size : kIconSizes) {
        const QImage drawing = IconDrawing(size.drawing);
        ASSERT_EQ(drawing.width(), size.drawing);
        const int factor = size.pixels / size.drawing;
        // Integer division drops the remainder, so multiplying back reveals it: 48 from a drawing
        // of 32 gives factor 1 and 32, not 48.
        ASSERT_EQ(factor * size.drawing, size.pixels) << "not a whole multiple of the drawing";
        const QImage shown = icon.pixmap(QSize(size.pixels, size.pixels)).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may return a smaller pixmap than it was asked for, so the size is settled before
        // the pixels are read.
        ASSERT_EQ(shown.size(), QSize(size.pixels, size.pixels));
        int differing = 0;
        // Dividing by the factor leads back to the source pixel: at factor 2, columns 6 and 7 both
        // come from column 3. Each mismatch adds one to the count.
        for (int y = 0; y < size.pixels; ++y) {
            for (int x = 0; x < size.pixels; ++x)
                differing += shown.pixel(x, y) != drawing.pixel(x / factor, y / factor);
        }
        EXPECT_EQ(differing, 0) << "pixels at " << size.pixels << " differ from the drawing scaled " << factor << " times";
    }
}

// ---- The icon theme's pictures ----

class IconFileThemeImageTest : public ::testing::TestWithParam<IconSize> {};

TEST_P(IconFileThemeImageTest, IsTheSixteenColourDrawingWithEachPixelASquare)
{
    const IconSize& size = GetParam();
    const QImage drawing = IconDrawing(size.drawing);
    ASSERT_EQ(drawing.width(), size.drawing);
    const int factor = size.pixels / size.drawing;
    ASSERT_EQ(factor * size.drawing, size.pixels) << "not a whole multiple of the drawing";
    const QImage image = IconThemeImage(size);
    ASSERT_EQ(image.size(), QSize(size.pixels, size.pixels));
    ASSERT_TRUE(image.hasAlphaChannel()) << "a panel's colour would not show around the sheet";
    int differing = 0;
    for (int y = 0; y < size.pixels; ++y) {
        for (int x = 0; x < size.pixels; ++x)
            differing += image.pixel(x, y) != drawing.pixel(x / factor, y / factor);
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(IconFileThemeImageTest, TheBuildWritesItAsThePngOfItsSize)
{
    const QString path = QStringLiteral(PLIMO_ICON_DIR "/") + QString::fromStdString(IconPngFileName(GetParam().pixels));
    const QImage built(path, "PNG");
    ASSERT_FALSE(built.isNull()) << path.toStdString();
    // The PNG reader picks its own pixel format, so both pictures are converted; ARGB32 keeps the
    // transparency in the comparison.
    EXPECT_EQ(built.convertToFormat(QImage::Format_ARGB32), IconThemeImage(GetParam()).convertToFormat(QImage::Format_ARGB32));
}

// The test names come from the pixel size alone, and GoogleTest requires them to be unique, so no
// two entries of kIconSizes may share a size.
INSTANTIATE_TEST_SUITE_P(ProgramIcon, IconFileThemeImageTest, ::testing::ValuesIn(kIconSizes),
                         [](const auto& info) { return "Size" + std::to_string(info.param.pixels); });

// ---- Scaling by whole pixels ----

struct WholePixelCase {
    const char* name;
    QImage::Format format;
    int factor;
};

void PrintTo(const WholePixelCase& scale, std::ostream* out) { *out << scale.name; }

// The cases cover pixels of one byte and of four, and a factor of 1, which has to give the same
// picture back.
const WholePixelCase kWholePixelCases[] = {
    {"IndexedOnce", QImage::Format_Indexed8, 1},
    {"IndexedThrice", QImage::Format_Indexed8, 3},
    {"RgbTwice", QImage::Format_RGB32, 2},
    {"ArgbEightTimes", QImage::Format_ARGB32, 8},
};

// A picture of 5 by 3 pixels whose every pixel differs from its neighbours.
QImage Distinct(QImage::Format format)
{
    QImage image(5, 3, format);
    if (format == QImage::Format_Indexed8) {
        // Sixteen entries cover the indexes 0 to 14 used below. The blue channel alternates
        // between 0 and 255, so entries next to each other are far apart.
        QList<QRgb> table;
        for (int i = 0; i < 16; ++i)
            table.append(qRgb(i * 16, 255 - i * 16, i % 2 * 255));
        image.setColorTable(table);
    }
    // Indexes run along the rows, from 0 to 2 * 5 + 4 = 14. In the other formats each channel
    // stays within 0 to 255, and the alpha falls to 155 in the last row, so ARGB32 shows whether
    // alpha survives the scaling.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (format == QImage::Format_Indexed8)
                image.setPixel(x, y, static_cast<uint>(y * 5 + x));
            else
                image.setPixel(x, y, qRgba(x * 60, y * 100, 255 - x * 30, 255 - y * 50));
        }
    }
    return image;
}

class IconFileWholePixelScaleTest : public ::testing::TestWithParam<WholePixelCase> {};

TEST_P(IconFileWholePixelScaleTest, EachPixelBecomesASquareOfItsOwnValue)
{
    const WholePixelCase& c = GetParam();
    const QImage image = Distinct(c.format);
    const QImage scaled = ScaledByWholePixels(image, c.factor);
    ASSERT_EQ(scaled.size(), image.size() * c.factor);
    EXPECT_EQ(scaled.format(), image.format());
    EXPECT_EQ(scaled.colorTable(), image.colorTable());
    int differing = 0;
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x) {
            // The expected value is read from the unscaled picture, for instance x = 39 at factor
            // 8 from column 4, the last.
            const QRgb wanted = image.pixel(x / c.factor, y / c.factor);
            differing += scaled.pixel(x, y) != wanted;
            if (c.format == QImage::Format_Indexed8)
                differing += scaled.pixelIndex(x, y) != image.pixelIndex(x / c.factor, y / c.factor);
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, IconFileWholePixelScaleTest, ::testing::ValuesIn(kWholePixelCases), test::CaseName());

TEST(IconFileWholePixelScaleTest, RefusesAFactorBelowOneAndPixelsOfOtherSizes)
{
    EXPECT_THROW(ScaledByWholePixels(Distinct(QImage::Format_RGB32), 0), std::invalid_argument);
    EXPECT_THROW(ScaledByWholePixels(Distinct(QImage::Format_RGB32), -2), std::invalid_argument);
    // Mono packs eight pixels into a byte and RGB888 takes three bytes a pixel; both are refused,
    // unlike the one-byte and four-byte pixels of the cases above.
    EXPECT_THROW(ScaledByWholePixels(QImage(8, 8, QImage::Format_Mono), 2), std::invalid_argument);
    EXPECT_THROW(ScaledByWholePixels(QImage(8, 8, QImage::Format_RGB888), 2), std::invalid_argument);
}

}  // namespace
}  // namespace plimo
