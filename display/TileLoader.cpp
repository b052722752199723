// The file is read in one go, into a buffer on the stack when it fits, and handed to Qt's BMP
// decoder; the header checks first are what keep a damaged file from showing as a picture. A
// repaint reads 31 files, so every system call and allocation per file shows in how fast the
// board follows a press (bench/RepaintBench.cpp measures it).
#include "TileLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <array>
#include <cerrno>
#include <cstdint>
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

// Larger than any sensible tile; keeps a stray huge file from being read into memory.
constexpr qint64 kMaxTileFileBytes = 64 * 1024 * 1024;

// Room on the stack for a 24-bit tile of up to 64 by 64 pixels (12,342 bytes).
constexpr std::size_t kSmallTileFileBytes = 16 * 1024;

constexpr std::uint32_t kFileHeaderBytes = 14;

std::uint32_t ReadU16(QByteArrayView bytes, qsizetype at)
{
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
}

std::uint32_t ReadU32(QByteArrayView bytes, qsizetype at)
{
    return ReadU16(bytes, at) | ReadU16(bytes, at + 2) << 16;
}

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

// The file's bytes: in `small` when they fit, so that reading a game-sized tile allocates
// nothing, else in `large`. The view lives as long as both do.
QByteArrayView ReadTileFile(const QString& path, std::span<char> small, QByteArray& large)
{
    const auto bufferFor = [&](qint64 size) {
        if (size > kMaxTileFileBytes)
            throw TileError(path, "file too large for a tile");
        if (size <= static_cast<qint64>(small.size()))
            return small.data();
        large.resize(static_cast<qsizetype>(size));
        return large.data();
    };
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists())
        throw TileError(path, "file not found");
    if (!info.isFile())
        throw TileError(path, "not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TileError(path, file.errorString().toStdString());
    const qint64 size = file.size();
    char* const data = bufferFor(size);
    const qint64 done = file.read(data, size);
    if (done < 0)
        throw TileError(path, file.errorString().toStdString());
    return {data, static_cast<qsizetype>(done)};
#else
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below as no regular file.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw TileError(path, ErrnoText(errno));
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw TileError(path, ErrnoText(errno));
    if (!S_ISREG(status.st_mode))
        throw TileError(path, "not a regular file");
    const qint64 size = status.st_size;
    char* const data = bufferFor(size);
    // Only the length fstat saw is read: a file cut off meanwhile comes out short and is refused
    // by its headers; one that grew is read as it was.
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, static_cast<std::size_t>(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw TileError(path, ErrnoText(errno));
        if (got == 0)
            break;
        done += got;
    }
    return {data, static_cast<qsizetype>(done)};
#endif
}

}  // namespace

TileError::TileError(const QString& path, const std::string& reason)
    : RunTimeError("Can't load the tile picture \"" + path.toStdString() + "\": " + reason)
{
}

std::optional<std::string> BmpProblem(QByteArrayView bytes)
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
        width = ReadU16(bytes, 18);
        height = ReadU16(bytes, 20);
        bitsPerPixel = ReadU16(bytes, 24);
    } else if (infoBytes >= 40 && infoBytes <= 124) {
        if (size < kFileHeaderBytes + infoBytes)
            return "the file is cut off inside its header";
        width = static_cast<std::int32_t>(ReadU32(bytes, 18));
        height = static_cast<std::int32_t>(ReadU32(bytes, 22));
        bitsPerPixel = ReadU16(bytes, 28);
        compression = ReadU32(bytes, 30);
        imageBytes = ReadU32(bytes, 34);
        coloursUsed = ReadU32(bytes, 46);
    } else {
        return "unknown BMP header";
    }

    if (width <= 0 || height == 0)
        return "the picture has no pixels";
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    if (static_cast<std::uint64_t>(width) * rows > (std::uint64_t{1} << 26))
        return "the picture is too large for a tile";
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
    if (compression == kRgb || compression == kBitFields) {
        if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24
            && bitsPerPixel != 32)
            return "unsupported number of bits per pixel";
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
        if (rowBytes * rows > available)
            return "the file is cut off: its pixel data is shorter than its header says";
    } else if (compression == kRle8 || compression == kRle4) {
        if (imageBytes == 0 || imageBytes > available)
            return "the file is cut off: its pixel data is shorter than its header says";
        if (!RunsDrawEveryPixel(bytes.sliced(static_cast<qsizetype>(pixelOffset), static_cast<qsizetype>(imageBytes)),
                                static_cast<std::uint64_t>(width), rows, compression == kRle4))
            return "its compressed pixel data does not draw the whole picture";
    } else {
        return "unsupported BMP compression";
    }
    return std::nullopt;
}

QImage DecodeTile(const QString& path, QByteArrayView bytes)
{
    if (const auto problem = BmpProblem(bytes))
        throw TileError(path, *problem);
    // The bytes are decoded where they lie. The format is fixed, so no image plugin is loaded or
    // asked whether it would rather read them; with detection on, the first press loads them all.
    QByteArray unowned = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&unowned);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (!reader.read(&picture))
        throw TileError(path, "not a readable BMP picture");
    return picture;
}

QImage LoadTile(const QString& path)
{
    std::array<char, kSmallTileFileBytes> small;
    QByteArray large;
    return DecodeTile(path, ReadTileFile(path, small, large));
}

}  // namespace plimo
