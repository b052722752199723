// The file is read in one go and handed to Qt's BMP decoder; the header checks first are what
// keep a damaged file from showing as a picture.
#include "TileLoader.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdint>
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

QByteArray ReadTileFile(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists())
        throw TileError(path, "file not found");
    if (!info.isFile())
        throw TileError(path, "not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TileError(path, file.errorString().toStdString());
    if (file.size() > kMaxTileFileBytes)
        throw TileError(path, "file too large for a tile");
    return file.readAll();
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
    if (status.st_size > kMaxTileFileBytes)
        throw TileError(path, "file too large for a tile");
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw TileError(path, ErrnoText(errno));
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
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

    const std::uint64_t available = size - pixelOffset;
    constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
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
    } else {
        return "unsupported BMP compression";
    }
    return std::nullopt;
}

QImage DecodeTile(const QString& path, QByteArrayView bytes)
{
    if (const auto problem = BmpProblem(bytes))
        throw TileError(path, *problem);
    QImage picture = QImage::fromData(bytes, "BMP");
    if (picture.isNull())
        throw TileError(path, "not a readable BMP picture");
    return picture;
}

QImage LoadTile(const QString& path)
{
    const QByteArray bytes = ReadTileFile(path);
    return DecodeTile(path, bytes);
}

}  // namespace plimo
