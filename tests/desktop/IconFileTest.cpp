// The Windows icon file: its directory and bitmaps read back field by field and pixel by pixel
// against the icon drawing, Qt's own icon reader agreeing, and the build writing that very file;
// the icon theme's pictures, the drawing scaled by whole pixels; and that scaling itself.
#include "RulesTestSupport.h"

#include "desktop/IconFile.h"
#include "display/Drawings.h"
#include "display/IconSizes.h"
#include "display/LittleEndian.h"
#include "display/QtText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace plimo {
namespace {

// The file's bytes from `at` on, of which `count` must be there: a short file fails the test
// instead of being read past its end.
const char* Bytes(const QByteArray& bytes, qsizetype at, qsizetype count)
{
    if (at < 0 || at + count > bytes.size())
        throw std::out_of_range("the icon file ends before byte " + std::to_string(at + count));
    return bytes.constData() + at;
}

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

void PrintTo(const IconImageCase& image, std::ostream* out) { *out << image.name; }

const IconImageCase kIconImages[] = {
    {"Large2Colours", 0, 32, 1, 2},
    {"Large16Colours", 1, 32, 4, 16},
    {"Small16Colours", 2, 16, 4, 16},
};

class IconFileImageTest : public ::testing::TestWithParam<IconImageCase> {
protected:
    const QByteArray ico = IconFileBytes(ProgramIconImages());
    const QImage drawing = ProgramIconImages().at(GetParam().index);
    const qsizetype entry = 6 + 16 * static_cast<qsizetype>(GetParam().index);
};

TEST_P(IconFileImageTest, DirectoryEntryDescribesTheImage)
{
    const IconImageCase& c = GetParam();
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
    const int xorRow = (c.size * c.bitsPerPixel + 31) / 32 * 4;
    const int andRow = (c.size + 31) / 32 * 4;
    EXPECT_EQ(length, static_cast<std::uint32_t>(40 + 4 * (1 << c.bitsPerPixel) + (xorRow + andRow) * c.size));
    EXPECT_LE(offset + length, static_cast<std::uint32_t>(ico.size()));
    // The images follow the directory in its order, with no gaps.
    const std::uint32_t expectedOffset
        = c.index == 0 ? 6 + 16 * 3 : U32(ico, entry - 16 + 12) + U32(ico, entry - 16 + 8);
    EXPECT_EQ(offset, expectedOffset);
}

TEST_P(IconFileImageTest, BitmapHoldsTheDrawingsPixelsAllOpaque)
{
    const IconImageCase& c = GetParam();
    const qsizetype at = U32(ico, entry + 12);
    ASSERT_EQ(U32(ico, at), 40u) << "a BITMAPINFOHEADER";
    EXPECT_EQ(U32(ico, at + 4), static_cast<std::uint32_t>(c.size));
    EXPECT_EQ(U32(ico, at + 8), static_cast<std::uint32_t>(2 * c.size)) << "colour bitmap and mask";
    EXPECT_EQ(U16(ico, at + 12), 1u);
    EXPECT_EQ(U16(ico, at + 14), static_cast<std::uint32_t>(c.bitsPerPixel));
    EXPECT_EQ(U32(ico, at + 16), 0u) << "uncompressed";

    const qsizetype palette = at + 40;
    const qsizetype xorBits = palette + 4 * (qsizetype{1} << c.bitsPerPixel);
    const int xorRow = (c.size * c.bitsPerPixel + 31) / 32 * 4;
    const qsizetype andBits = xorBits + xorRow * c.size;
    const int andRow = (c.size + 31) / 32 * 4;
    int differing = 0;
    for (int y = 0; y < c.size; ++y) {
        const qsizetype row = xorBits + static_cast<qsizetype>(c.size - 1 - y) * xorRow;  // bottom-up
        for (int x = 0; x < c.size; ++x) {
            const int bit = x * c.bitsPerPixel;
            const std::uint32_t index
                = (U8(ico, row + bit / 8) >> (8 - c.bitsPerPixel - bit % 8)) & ((1u << c.bitsPerPixel) - 1);
            const qsizetype quad = palette + 4 * static_cast<qsizetype>(index);
            const QRgb colour = qRgb(static_cast<int>(U8(ico, quad + 2)), static_cast<int>(U8(ico, quad + 1)),
                                     static_cast<int>(U8(ico, quad)));
            if (colour != drawing.pixel(x, y))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differ from the icon drawing";
    EXPECT_EQ(ico.mid(andBits, andRow * c.size), QByteArray(andRow * c.size, '\0')) << "every pixel opaque";
}

TEST_P(IconFileImageTest, QtsIconReaderSeesTheDrawing)
{
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    ASSERT_TRUE(reader.jumpToImage(static_cast<int>(GetParam().index))) << reader.errorString().toStdString();
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), drawing.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(ProgramIcon, IconFileImageTest, ::testing::ValuesIn(kIconImages), test::CaseName());

TEST(IconFileTest, TheBuildWritesTheIconFileOfTheDrawing)
{
    QFile built(QStringLiteral(PLIMO_ICON_DIR "/") + ToQString(kIconFileName));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << built.fileName().toStdString();
    EXPECT_EQ(built.readAll(), IconFileBytes(ProgramIconImages()));
}

TEST(IconFileTest, RefusesAPictureWithoutAColourTable)
{
    QImage truecolour(16, 16, QImage::Format_RGB32);
    truecolour.fill(Qt::white);
    EXPECT_THROW(IconFileBytes({truecolour}), std::invalid_argument);
}

// ---- The icon theme's pictures ----

class IconThemeImageTest : public ::testing::TestWithParam<IconSize> {};

TEST_P(IconThemeImageTest, IsTheSixteenColourDrawingWithEachPixelASquare)
{
    const IconSize& size = GetParam();
    const QImage drawing = ProgramIconImages().at(size.drawing == 32 ? 1 : 2);
    ASSERT_EQ(drawing.width(), size.drawing);
    const int factor = size.pixels / size.drawing;
    const QImage image = IconThemeImage(size);
    ASSERT_EQ(image.size(), QSize(size.pixels, size.pixels));
    EXPECT_EQ(image.colorTable(), drawing.colorTable()) << "the drawing's own sixteen colours";
    int differing = 0;
    for (int y = 0; y < size.pixels; ++y) {
        for (int x = 0; x < size.pixels; ++x)
            differing += image.pixelIndex(x, y) != drawing.pixelIndex(x / factor, y / factor);
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(IconThemeImageTest, TheBuildWritesItAsThePngOfItsSize)
{
    const QString path = QStringLiteral(PLIMO_ICON_DIR "/") + QString::fromStdString(IconPngFileName(GetParam().pixels));
    const QImage built(path, "PNG");
    ASSERT_FALSE(built.isNull()) << path.toStdString();
    EXPECT_EQ(built.convertToFormat(QImage::Format_RGB32), IconThemeImage(GetParam()).convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(ProgramIcon, IconThemeImageTest, ::testing::ValuesIn(kIconSizes),
                         [](const auto& info) { return "Size" + std::to_string(info.param.pixels); });

// ---- Scaling by whole pixels ----

struct WholePixelCase {
    const char* name;
    QImage::Format format;
    int factor;
};

void PrintTo(const WholePixelCase& scale, std::ostream* out) { *out << scale.name; }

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
        QList<QRgb> table;
        for (int i = 0; i < 16; ++i)
            table.append(qRgb(i * 16, 255 - i * 16, i % 2 * 255));
        image.setColorTable(table);
    }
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

class WholePixelScaleTest : public ::testing::TestWithParam<WholePixelCase> {};

TEST_P(WholePixelScaleTest, EachPixelBecomesASquareOfItsOwnValue)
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
            const QRgb wanted = image.pixel(x / c.factor, y / c.factor);
            differing += scaled.pixel(x, y) != wanted;
            if (c.format == QImage::Format_Indexed8)
                differing += scaled.pixelIndex(x, y) != image.pixelIndex(x / c.factor, y / c.factor);
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, WholePixelScaleTest, ::testing::ValuesIn(kWholePixelCases), test::CaseName());

TEST(WholePixelScale, RefusesAFactorBelowOneAndPixelsOfOtherSizes)
{
    EXPECT_THROW(ScaledByWholePixels(Distinct(QImage::Format_RGB32), 0), std::invalid_argument);
    EXPECT_THROW(ScaledByWholePixels(Distinct(QImage::Format_RGB32), -2), std::invalid_argument);
    EXPECT_THROW(ScaledByWholePixels(QImage(8, 8, QImage::Format_Mono), 2), std::invalid_argument);
    EXPECT_THROW(ScaledByWholePixels(QImage(8, 8, QImage::Format_RGB888), 2), std::invalid_argument);
}

}  // namespace
}  // namespace plimo
