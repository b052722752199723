// The file is read in one go, into a buffer on the stack when it fits, and decoded: a small tile
// in the game's own 24-bit form here, any other by Qt's BMP decoder; the header checks first are
// what keep a damaged file from showing as a picture. A repaint reads 31 files, so every system
// call and allocation per file shows in how fast the board follows a press
// (bench/RepaintBench.cpp measures it): a repaint opens its folder once and the files relative to
// it, builds a file's path only to name it in an error, and decodes only bytes that differ from
// those its memo last decoded.
#include "pictures/TileLoader.h"

#include "pictures/Drawings.h"
#include "pictures/LittleEndian.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <system_error>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plimo {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;

// The largest file a tile may be: the largest tile at 32 bits a pixel, with room for the largest
// headers, a colour table and whatever a drawing program appends. Keeps a stray huge file from
// being read into memory.
constexpr qint64 kMaxTileFileBytes = qint64{kLargestTileSide} * kLargestTileSide * 4 + 1024 * 1024;

// Room on the stack for a 24-bit tile of up to 64 by 64 pixels (12,342 bytes).
constexpr std::size_t kSmallTileFileBytes = 16 * 1024;

// The largest file whose bytes a tile's memo keeps: a memo of 13 such files stays small beside
// one decoded large tile. A larger file is decoded at every repaint.
constexpr qsizetype kLargestMemoFileBytes = 256 * 1024;

std::uint32_t ReadU16(QByteArrayView bytes, qsizetype at) { return LittleU16(bytes.data() + at); }
std::uint32_t ReadU32(QByteArrayView bytes, qsizetype at) { return LittleU32(bytes.data() + at); }
std::int32_t ReadI32(QByteArrayView bytes, qsizetype at) { return LittleI32(bytes.data() + at); }

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Whether run-length coded pixel data draws every pixel and ends within itself. Qt leaves the
// pixels that a stream skips (by a jump or a short row) as they were in fresh memory, and reads on
// past the data, into whatever follows, for a stream that lacks its end.
bool RunsDrawEveryPixel(QByteArrayView data, std::uint64_t width, std::uint64_t rows, bool fourBitPixels)
{
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    for (qsizetype at = 0; at + 1 < data.size(); at += 2) {
        const auto count = static_cast<std::uint8_t>(data[at]);
        const auto code = static_cast<std::uint8_t>(data[at + 1]);
        if (count != 0) {
            x += count;  // a run of one value
        } else if (code == 0) {  // end of the row
            if (x != width)
                return false;
            x = 0;
            if (++y == rows)
                return true;
        } else if (code == 1) {  // end of the picture
            return x == width && y + 1 == rows;
        } else if (code == 2) {  // a jump over pixels
            return false;
        } else {  // `code` pixels as they are, padded to two bytes
            x += code;
            const std::uint64_t bytes = fourBitPixels ? (code + 1u) / 2 : code;
            at += static_cast<qsizetype>((bytes + 1) / 2 * 2);
        }
        if (x > width)
            return false;
    }
    return false;
}

// The picture's size in pixels as its headers give it.
struct BmpSize {
    std::int64_t width = 0;
    std::int64_t rows = 0;
};

std::optional<std::string> CheckBmp(QByteArrayView bytes, BmpSize& pictureSize)
{
    const auto size = static_cast<std::uint64_t>(bytes.size());
    if (size == 0)
        return "the file is empty";
    if (size < kFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return "not a BMP picture";

    const std::uint64_t pixelOffset = ReadU32(bytes, 10);
    const std::uint64_t infoBytes = ReadU32(bytes, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint64_t imageBytes = 0;
    std::uint64_t coloursUsed = 0;
    if (infoBytes == 12) {
        // The format gives an OS/2 header's width and height as unsigned; Qt reads them signed.
        // The largest tile's sides fit in 15 bits, so every accepted size reads alike both ways.
        width = ReadU16(bytes, 18);
        height = ReadU16(bytes, 20);
        bitsPerPixel = ReadU16(bytes, 24);
    } else if (infoBytes >= 40 && infoBytes <= 124) {
        if (size < kFileHeaderBytes + infoBytes)
            return "the file is cut off inside its header";
        width = ReadI32(bytes, 18);
        height = ReadI32(bytes, 22);
        bitsPerPixel = ReadU16(bytes, 28);
        compression = ReadU32(bytes, 30);
        imageBytes = ReadU32(bytes, 34);
        coloursUsed = ReadU32(bytes, 46);
    } else {
        return "unknown BMP header";
    }

    if (width <= 0 || height == 0)
        return "the picture has no pixels";
    const std::int64_t rows = height < 0 ? -height : height;
    static_assert(kLargestTileSide < (1 << 15), "an OS/2 header's sides must read the same signed and unsigned");
    if (width > kLargestTileSide || rows > kLargestTileSide)
        return "the picture is too large for a tile (" + std::to_string(width) + " by " + std::to_string(rows)
            + " pixels; the largest is " + std::to_string(kLargestTileSide) + " by " + std::to_string(kLargestTileSide)
            + ")";
    pictureSize = {width, rows};
    if (pixelOffset < kFileHeaderBytes + infoBytes || pixelOffset > size)
        return "the pixel data lies outside the file";

    constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
    // Qt reads the colour table, or a plain information header's colour masks, before it moves on
    // to the pixel offset: an offset inside them would have it take their bytes and what follows
    // them for pixels, and make up the ones the file then lacks.
    std::uint64_t tableBytes = 0;
    if (bitsPerPixel <= 8)
        tableBytes = (coloursUsed != 0 ? coloursUsed : std::uint64_t{1} << bitsPerPixel) * (infoBytes == 12 ? 3 : 4);
    else if (compression == kBitFields && infoBytes == 40)
        tableBytes = 12;
    if (pixelOffset < kFileHeaderBytes + infoBytes + tableBytes)
        return "the pixel data overlaps the colour table";

    const std::uint64_t available = size - pixelOffset;
    const auto urows = static_cast<std::uint64_t>(rows);
    if (compression == kRgb || compression == kBitFields) {
        if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24
            && bitsPerPixel != 32)
            return "unsupported number of bits per pixel";
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
        if (rowBytes * urows > available)
            return "the file is cut off: its pixel data is shorter than its header says";
    } else if (compression == kRle8 || compression == kRle4) {
        if (imageBytes == 0 || imageBytes > available)
            return "the file is cut off: its pixel data is shorter than its header says";
        if (!RunsDrawEveryPixel(bytes.sliced(static_cast<qsizetype>(pixelOffset), static_cast<qsizetype>(imageBytes)),
                                static_cast<std::uint64_t>(width), urows, compression == kRle4))
            return "its compressed pixel data does not draw the whole picture";
    } else {
        return "unsupported BMP compression";
    }
    return std::nullopt;
}

// QImageReader asks Qt's image-plugin loader which plugins read a format at every read, even with
// the format fixed, and the loader scans the plugin folders when it is first asked. The game
// reads BMP only, with Qt's built-in decoder, and needs no plugin once its window stands: the
// first decode empties the plugin search path, so that nothing is scanned, at the first press or
// later, and no plugin is ever loaded to read a tile.
void StopLookingForImagePlugins()
{
    static const bool stopped = [] {
        QCoreApplication::setLibraryPaths({});
        return true;
    }();
    (void)stopped;
}

// The most pixels a picture decoded by DecodeTileForm may have: 64 by 64, 16 KB decoded, so far
// under the smallest allocation limit Qt can be given (1 MB) that Qt would never refuse it.
constexpr std::int64_t kTileFormMostPixels = 64 * 64;

// A tile in the form the game writes its own: a plain 40-byte information header, one plane, 24
// bits a pixel, uncompressed, and small. Decoded here straight from the bytes, pixel for pixel
// and field for field as Qt's BMP decoder gives it (opaque 32-bit pixels, the header's dots per
// metre), without Qt's buffered device, its read per row and its format lookups, which cost the
// first press far more than the pixels. Null for any other form, which Qt decodes.
QImage DecodeTileForm(QByteArrayView bytes, const BmpSize& size)
{
    constexpr std::uint32_t kPlainInfoBytes = 40;
    if (ReadU32(bytes, 14) != kPlainInfoBytes || ReadU16(bytes, 26) != 1 || ReadU16(bytes, 28) != 24
        || ReadU32(bytes, 30) != 0 || size.width * size.rows > kTileFormMostPixels)
        return {};
    const int width = static_cast<int>(size.width);
    const int rows = static_cast<int>(size.rows);
    QImage picture(width, rows, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // CheckBmp saw every row within the file.
    const bool bottomUp = ReadI32(bytes, 22) > 0;
    const qsizetype rowBytes = (qsizetype{width} * 3 + 3) / 4 * 4;
    const auto* const pixels = reinterpret_cast<const uchar*>(bytes.data()) + ReadU32(bytes, 10);
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    for (int y = 0; y < rows; ++y) {
        const uchar* from = pixels + (bottomUp ? rows - 1 - y : y) * rowBytes;
        auto* const to = reinterpret_cast<QRgb*>(bits + y * stride);
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Blue, green and red and the next byte, read as one number, are the pixel with that
            // byte in place of its opaque alpha; the row's last pixel is read byte by byte, as
            // the byte after it may lie past the file's end.
            for (; x + 1 < width; ++x, from += 3) {
                std::uint32_t bgrx;
                std::memcpy(&bgrx, from, sizeof bgrx);
                to[x] = bgrx | 0xFF000000u;
            }
        }
        for (; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | (QRgb{from[2]} << 16) | (QRgb{from[1]} << 8) | QRgb{from[0]};
    }
    picture.setDotsPerMeterX(ReadI32(bytes, 38));
    picture.setDotsPerMeterY(ReadI32(bytes, 42));
    return picture;
}

// The picture from bytes that CheckBmp accepted, or a null picture with the reason in `problem`.
QImage DecodeChecked(QByteArrayView bytes, const BmpSize& size, std::string& problem)
{
    StopLookingForImagePlugins();
    if (QImage picture = DecodeTileForm(bytes, size); !picture.isNull())
        return picture;
    // The bytes are decoded where they lie, with the format fixed.
    QByteArray unowned = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&unowned);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (!reader.read(&picture)) {
        // Qt says no more than that it failed. A valid tile fails when its picture is over Qt's
        // allocation limit (which QT_IMAGEIO_MAXALLOC may lower) or finds no memory.
        const qint64 limitBytes = qint64{QImageReader::allocationLimit()} * 1024 * 1024;
        if (limitBytes > 0 && size.width * size.rows * 4 > limitBytes) {
            problem = "the picture is larger than Qt's image allocation limit of "
                + std::to_string(QImageReader::allocationLimit()) + " MB";
        } else {
            const QImage room(static_cast<int>(size.width), static_cast<int>(size.rows), QImage::Format_ARGB32);
            problem = room.isNull() ? "there is not enough memory to decode it" : "not a readable BMP picture";
        }
        return {};
    }
    // Qt keeps a colour table as short as the file's, and painting a pixel that indexes past it
    // reads whatever memory follows. Every missing entry is opaque black instead.
    if (picture.colorCount() > 0) {
        const int given = picture.colorCount();
        const int entries = 1 << std::min(picture.depth(), 8);
        if (given < entries) {
            picture.setColorCount(entries);
            for (int index = given; index < entries; ++index)
                picture.setColor(index, qRgb(0, 0, 0));
        }
    }
    return picture;
}

QImage DecodeOrProblem(QByteArrayView bytes, std::string& problem)
{
    BmpSize size;
    if (auto found = CheckBmp(bytes, size)) {
        problem = std::move(*found);
        return {};
    }
    return DecodeChecked(bytes, size, problem);
}

// A buffer for a file's bytes: `small` when they fit, so that reading a game-sized tile allocates
// nothing, else `large`. Null for a file too large for a tile.
char* BufferFor(qint64 size, std::span<char> small, QByteArray& large)
{
    if (size > kMaxTileFileBytes)
        return nullptr;
    if (size <= static_cast<qint64>(small.size()))
        return small.data();
    large.resize(static_cast<qsizetype>(size));
    return large.data();
}

constexpr const char* kFileTooLarge = "the file is too large for a tile";

#ifdef Q_OS_WIN
QByteArrayView ReadTileFile(const QString& path, std::span<char> small, QByteArray& large)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw TileError(path, "file not found");
    if (!info.isFile())
        throw TileError(path, "not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TileError(path, file.errorString().toStdString());
    const qint64 size = file.size();
    char* const data = BufferFor(size, small, large);
    if (data == nullptr)
        throw TileError(path, kFileTooLarge);
    const qint64 done = file.read(data, size);
    if (done < 0)
        throw TileError(path, file.errorString().toStdString());
    return {data, static_cast<qsizetype>(done)};
}
#else
// Reads the open file and closes it; `path` names it in an error. Only the length fstat saw is
// read: a file cut off meanwhile comes out short and is refused by its headers; one that grew is
// read as it was.
template <typename Path>
QByteArrayView ReadOpenFile(int fd, const Path& path, std::span<char> small, QByteArray& large)
{
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw TileError(path(), ErrnoText(errno));
    if (!S_ISREG(status.st_mode))
        throw TileError(path(), "not a regular file");
    const qint64 size = status.st_size;
    char* const data = BufferFor(size, small, large);
    if (data == nullptr)
        throw TileError(path(), kFileTooLarge);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, static_cast<std::size_t>(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw TileError(path(), ErrnoText(errno));
        if (got == 0)
            break;
        done += got;
    }
    return {data, static_cast<qsizetype>(done)};
}

// O_NONBLOCK: opening a pipe must not wait for a writer; it is refused as no regular file.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

QByteArrayView ReadTileFile(const QString& path, std::span<char> small, QByteArray& large)
{
    const int fd = ::open(QFile::encodeName(path).constData(), kOpenFlags);
    const auto name = [&path] { return path; };
    if (fd < 0)
        throw TileError(path, ErrnoText(errno));
    return ReadOpenFile(fd, name, small, large);
}
#endif

bool Holds(const TileMemo& memo, QByteArrayView bytes, const PictureLook& look)
{
    return !memo.picture.isNull() && memo.look == look && memo.bytes.size() == bytes.size()
        && std::memcmp(memo.bytes.constData(), bytes.data(), static_cast<std::size_t>(bytes.size())) == 0;
}

std::array<TileMemo, kTileCount>& TileMemos()
{
    static std::array<TileMemo, kTileCount> memos;
    return memos;
}

}  // namespace

TileError::TileError(const QString& path, const std::string& reason)
    : RunTimeError("Can't load the tile picture \"" + path.toStdString() + "\": " + reason)
{
}

std::optional<std::string> BmpProblem(QByteArrayView bytes)
{
    BmpSize size;
    return CheckBmp(bytes, size);
}

QImage DecodeTile(const QString& path, QByteArrayView bytes)
{
    std::string problem;
    QImage picture = DecodeOrProblem(bytes, problem);
    if (picture.isNull())
        throw TileError(path, problem);
    return picture;
}

QImage LoadTile(const QString& path)
{
    std::array<char, kSmallTileFileBytes> small;
    QByteArray large;
    return DecodeTile(path, ReadTileFile(path, small, large));
}

TileFolderReader::TileFolderReader()
{
#ifndef Q_OS_WIN
#ifdef O_PATH
    // O_PATH: the folder is only looked up, so it needs no read permission; each file needs what
    // it needed when opened by its full path.
    constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    folder_ = ::open(TileFolderPath().c_str(), kFolderFlags);
    if (folder_ < 0)
        openError_ = errno;
#endif
}

TileFolderReader::~TileFolderReader()
{
#ifndef Q_OS_WIN
    if (folder_ >= 0)
        ::close(folder_);
#endif
}

QImage TileFolderReader::cellPicture(Tile tile, const PictureLook& look)
{
    std::array<char, kSmallTileFileBytes> small;
    QByteArray large;
#ifdef Q_OS_WIN
    const QByteArrayView bytes = ReadTileFile(TilePath(tile), small, large);
#else
    const auto path = [tile] { return TilePath(tile); };
    if (folder_ < 0)
        throw TileError(path(), ErrnoText(openError_));
    const int fd = ::openat(folder_, TileFileName(tile).data(), kOpenFlags);
    if (fd < 0)
        throw TileError(path(), ErrnoText(errno));
    const QByteArrayView bytes = ReadOpenFile(fd, path, small, large);
#endif

    const bool keptInMemo = bytes.size() <= kLargestMemoFileBytes;
    TileMemo& memo = keptInMemo ? TileMemos()[static_cast<std::size_t>(tile)] : recentLarge_;
    if (Holds(memo, bytes, look))
        return memo.picture;

    memo = {};  // what it held is no use now, and a large tile needs the room
    std::string problem;
    // The game's own file for the tile reads as its drawing, which the program holds already.
    const std::span<const char> own = TileFile(tile);
    const bool ownFile = bytes.size() == static_cast<qsizetype>(own.size())
        && std::memcmp(bytes.data(), own.data(), own.size()) == 0;
    QImage shown = ownFile ? TilePicture(tile) : DecodeOrProblem(bytes, problem);
    if (shown.isNull())
        throw TileError(TilePath(tile), problem);
    shown = StretchedPicture(shown, look);  // the full-size picture goes here
    if (keptInMemo) {
        memo = {bytes.toByteArray(), look, shown};
    } else {
        large.resize(bytes.size());  // the bytes are in it; shrinking keeps them where they are
        memo = {std::move(large), look, shown};
    }
    return shown;
}

}  // namespace plimo
