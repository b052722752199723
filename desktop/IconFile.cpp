// An icon file is a directory of images followed by the images, each a bitmap without its file
// header: an information header giving twice the image's height, since the colour pixels (XOR
// bitmap) are followed by a 1-bit transparency mask (AND bitmap) of the same size; a colour table;
// then both bitmaps, rows bottom-up, each row padded to a multiple of 4 bytes.
#include "desktop/IconFile.h"

#include "pictures/Drawings.h"
#include "pictures/LittleEndian.h"
#include "pictures/QtText.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <stdexcept>

namespace plimo {
namespace {

constexpr int kDirectoryBytes = 6;
constexpr int kEntryBytes = 16;
constexpr int kInfoHeaderBytes = 40;

constexpr QRgb Rgb(std::uint32_t hex) { return 0xFF000000u | hex; }

// The standard 16-colour palette, in its usual order.
constexpr std::array<QRgb, 16> kStandardPalette = {
    Rgb(0x000000), Rgb(0x800000), Rgb(0x008000), Rgb(0x808000),
    Rgb(0x000080), Rgb(0x800080), Rgb(0x008080), Rgb(0xC0C0C0),
    Rgb(0x808080), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0xFFFF00),
    Rgb(0x0000FF), Rgb(0xFF00FF), Rgb(0x00FFFF), Rgb(0xFFFFFF),
};

// The icon file keeps the icon as it was first drawn, every pixel opaque: white around the sheet.
QImage OnWhite(const QImage& drawing)
{
    QImage opaque = drawing.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x) {
            if (qAlpha(pixels[x]) == 0)
                pixels[x] = kStandardPalette.back();  // white
        }
    }
    return opaque.convertToFormat(QImage::Format_RGB32);
}

QImage InStandardPalette(const QImage& drawing)
{
    QImage indexed(drawing.size(), QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(kStandardPalette.begin(), kStandardPalette.end()));
    for (int y = 0; y < drawing.height(); ++y) {
        uchar* entryIndex = indexed.scanLine(y);
        for (int x = 0; x < drawing.width(); ++x) {
            const auto entry = std::find(kStandardPalette.begin(), kStandardPalette.end(), drawing.pixel(x, y));
            if (entry == kStandardPalette.end())
                throw std::logic_error("ProgramIconImages: a colour outside the standard palette");
            entryIndex[x] = static_cast<uchar>(entry - kStandardPalette.begin());
        }
    }
    return indexed;
}

// Each scan line holds one bit a pixel, the leftmost pixel in the highest bit of the first byte;
// bit 0 is black and bit 1 white.
QImage InBlackAndWhite(const QImage& drawing)
{
    constexpr QRgb kBlack = Rgb(0x000000);
    constexpr QRgb kWhite = Rgb(0xFFFFFF);
    QImage mono(drawing.size(), QImage::Format_Mono);
    mono.setColorTable({kBlack, kWhite});
    for (int y = 0; y < drawing.height(); ++y) {
        uchar* bits = mono.scanLine(y);
        std::fill(bits, bits + mono.bytesPerLine(), uchar{0});
        for (int x = 0; x < drawing.width(); ++x) {
            const QRgb colour = drawing.pixel(x, y);
            if (colour != kBlack && colour != kWhite)
                throw std::logic_error("ProgramIconImages: the two-colour drawing is not black and white");
            if (colour == kWhite)
                bits[x / 8] |= static_cast<uchar>(0x80u >> (x % 8));
        }
    }
    return mono;
}

void AppendU8(QByteArray& bytes, int value) { bytes.append(static_cast<char>(value & 0xFF)); }

int BitsPerPixel(const QImage& image)
{
    if (image.colorCount() < 1 || image.colorCount() > 256 || image.width() < 1 || image.width() > 256
        || image.height() < 1 || image.height() > 256)
        throw std::invalid_argument("IconFileBytes: an icon image must be indexed, up to 256 colours and 256 pixels");
    if (image.colorCount() <= 2)
        return 1;
    return image.colorCount() <= 16 ? 4 : 8;
}

int RowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// The information header, colour table, XOR bitmap and AND bitmap of one image.
QByteArray ImageBytes(const QImage& image)
{
    const int bits = BitsPerPixel(image);
    const int width = image.width();
    const int height = image.height();
    const int xorRowBytes = RowBytes(width, bits);
    const int andRowBytes = RowBytes(width, 1);

    QByteArray bytes;
    AppendLittleU32(bytes, kInfoHeaderBytes);
    AppendLittleU32(bytes, static_cast<std::uint32_t>(width));
    AppendLittleU32(bytes, static_cast<std::uint32_t>(height * 2));
    AppendLittleU16(bytes, 1);  // planes
    AppendLittleU16(bytes, static_cast<std::uint16_t>(bits));
    AppendLittleU32(bytes, 0);  // uncompressed
    AppendLittleU32(bytes, static_cast<std::uint32_t>((xorRowBytes + andRowBytes) * height));
    AppendLittleU32(bytes, 0);  // pixels per metre: unused in icons
    AppendLittleU32(bytes, 0);
    AppendLittleU32(bytes, 0);  // all 2^bits colours in the table
    AppendLittleU32(bytes, 0);

    for (int entry = 0; entry < (1 << bits); ++entry) {
        const QRgb colour = entry < image.colorCount() ? image.color(entry) : 0;
        AppendU8(bytes, qBlue(colour));
        AppendU8(bytes, qGreen(colour));
        AppendU8(bytes, qRed(colour));
        AppendU8(bytes, 0);
    }

    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(xorRowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int bitOffset = x * bits;
            const int shift = 8 - bits - bitOffset % 8;  // the leftmost pixel in the high bits
            row[bitOffset / 8] = static_cast<char>(row[bitOffset / 8] | image.pixelIndex(x, y) << shift);
        }
        bytes.append(row);
    }
    bytes.append(QByteArray(andRowBytes * height, '\0'));  // a clear mask: every pixel opaque
    return bytes;
}

}  // namespace

std::vector<QImage> ProgramIconImages()
{
    return {InBlackAndWhite(IconDrawingInTwoColours()), InStandardPalette(OnWhite(IconDrawing(32))),
            InStandardPalette(OnWhite(IconDrawing(16)))};
}

std::string IconPngFileName(int pixels) { return "plimo-" + std::to_string(pixels) + ".png"; }

QImage IconThemeImage(const IconSize& size)
{
    return ScaledByWholePixels(IconDrawing(size.drawing), size.pixels / size.drawing);
}

QByteArray IconFileBytes(const std::vector<QImage>& images)
{
    std::vector<QByteArray> bitmaps;
    for (const QImage& image : images)
        bitmaps.push_back(ImageBytes(image));

    QByteArray bytes;
    AppendLittleU16(bytes, 0);  // reserved
    AppendLittleU16(bytes, 1);  // an icon, not a cursor
    AppendLittleU16(bytes, static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = kDirectoryBytes + kEntryBytes * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        const int bits = BitsPerPixel(image);
        AppendU8(bytes, image.width() % 256);  // 0 stands for 256
        AppendU8(bytes, image.height() % 256);
        AppendU8(bytes, bits < 8 ? 1 << bits : 0);  // colours; 0 for 256
        AppendU8(bytes, 0);
        AppendLittleU16(bytes, 1);
        AppendLittleU16(bytes, static_cast<std::uint16_t>(bits));
        AppendLittleU32(bytes, static_cast<std::uint32_t>(bitmaps[i].size()));
        AppendLittleU32(bytes, offset);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const QByteArray& bitmap : bitmaps)
        bytes.append(bitmap);
    return bytes;
}

bool WriteIconFiles(const QString& folder, std::ostream& report)
{
    if (!QDir().mkpath(folder)) {
        report << "Can't create the folder " << QDir::toNativeSeparators(folder).toStdString() << '\n';
        return false;
    }
    const QDir dir(folder);
    const auto path = [&dir](std::string_view name) {
        return dir.filePath(ToQString(name));
    };
    bool allWritten = true;
    const auto failed = [&report, &allWritten](const QString& file) {
        report << "Can't write " << QDir::toNativeSeparators(file).toStdString() << '\n';
        allWritten = false;
    };

    for (const IconSize& size : kIconSizes) {
        const QString file = path(IconPngFileName(size.pixels));
        if (!IconThemeImage(size).save(file, "PNG"))
            failed(file);
    }

    const QString icoPath = path(kIconFileName);
    QFile ico(icoPath);
    const QByteArray icoBytes = IconFileBytes(ProgramIconImages());
    if (!ico.open(QIODevice::WriteOnly | QIODevice::Truncate) || ico.write(icoBytes) != icoBytes.size() || !ico.flush())
        failed(icoPath);
    return allWritten;
}

}  // namespace plimo
