// Every decode takes one way: the file read in one go (into a buffer on the stack when it fits),
// the header checks that keep a damaged file from showing as a picture, then Qt's BMP decoder.
// A repaint reads 31 files, so it opens its folder once and the files relative to it.
#include "pictures/TileLoader.h"

#include "pictures/LittleEndian.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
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

// The largest file a tile may be: its most pixels at 4 bytes each (32 bits a pixel, or a row of
// one pixel padded to 4 bytes), with room for the largest headers, a colour table and whatever a
// drawing program appends. Keeps a stray huge file from being read into memory.
constexpr qint64 kMaxTileFileBytes = kMostTilePixels * 4 + 1024 * 1024;

// An OS/2 header's sides are 16 bits, unsigned as the format has them and signed as Qt reads them:
// only sides that read alike both ways are accepted.
constexpr std::int64_t kMostOs2Side = 32767;

// Room on the stack for a 24-bit tile of up to 64 by 64 pixels (12,342 bytes).
constexpr std::size_t kSmallTileFileBytes = 16 * 1024;

// The largest file whose bytes a tile's memo keeps: a memo of 13 such files stays small beside
// one decoded large tile. A larger file is decoded at every repaint.
constexpr qsizetype kLargestMemoFileBytes = 256 * 1024;

std::uint32_t ReadU16(QByteArrayView bytes, qsizetype at) { return LittleU16(bytes.data() + at); }
std::uint32_t ReadU32(QByteArrayView bytes, qsizetype at) { return LittleU32(bytes.data() + at); }
std::int32_t ReadI32(QByteArrayView bytes, qsizetype at) { return LittleI32(bytes.data() + at); }

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Walks run-length coded pixel data, calling draw(row, x, count) for each run of pixels it
// draws, rows counted in the stream's order. True when the stream stays within the picture and
// within the data and ends there: at its end-of-picture code, or at the end of its last row. The
// pixels it jumps over, or leaves after ending a row or the picture early, are drawn by no run.
template <typename Draw>
bool WalkRuns(QByteArrayView data, std::uint64_t width, std::uint64_t rows, bool fourBitPixels, Draw&& draw)
{
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    const auto byteAt = [&data](qsizetype at) { return static_cast<std::uint8_t>(data[at]); };
    for (qsizetype at = 0; at + 1 < data.size();) {
        const std::uint8_t count = byteAt(at);
        const std::uint8_t code = byteAt(at + 1);
        at += 2;
        if (count != 0) {  // a run of one value
            if (x + count > width)
                return false;
            draw(y, x, count);
            x += count;
        } else if (code == 0) {  // end of the row
            x = 0;
            if (++y == rows)
                return true;
        } else if (code == 1) {  // end of the picture
            return true;
        } else if (code == 2) {  // a jump along the row and on by rows
            if (at + 1 >= data.size())
                return false;
            x += byteAt(at);
            y += byteAt(at + 1);
            at += 2;
            if (x > width || y >= rows)
                return false;
        } else {  // `code` pixels as they are, padded to two bytes
            const std::uint64_t bytes = fourBitPixels ? (code + 1u) / 2 : code;
            const auto padded = static_cast<qsizetype>((bytes + 1) / 2 * 2);
            if (x + code > width || padded > data.size() - at)
                return false;
            draw(y, x, code);
            x += code;
            at += padded;
        }
    }
    return false;
}

// What the checks found out about a picture: its size as its headers give it and, for run-length
// coded pixels, where they lie and whether they leave pixels undrawn.
struct BmpFacts {
    std::int64_t width = 0;
    std::int64_t rows = 0;
    bool topDown = false;
    bool runLength = false;
    bool fourBitRuns = false;
    qsizetype runsAt = 0;
    qsizetype runsBytes = 0;
    bool runsLeaveGaps = false;
};

std::optional<std::string> CheckBmp(QByteArrayView bytes, BmpFacts& facts)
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
    const std::string sides = std::to_string(width) + " by " + std::to_string(rows) + " pixels";
    if (infoBytes == 12 && (width > kMostOs2Side || rows > kMostOs2Side))
        return "the picture is too large for a tile (" + sides + "; an OS/2 header's sides may be at most "
            + std::to_string(kMostOs2Side) + ")";
    if (width * rows > kMostTilePixels)
        return "the picture is too large for a tile (" + sides + "; a tile may have at most "
            + std::to_string(kMostTilePixels) + " pixels, as many as 4096 by 4096)";
    facts.width = width;
    facts.rows = rows;
    facts.topDown = height < 0;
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
        facts.runLength = true;
        facts.fourBitRuns = compression == kRle4;
        facts.runsAt = static_cast<qsizetype>(pixelOffset);
        facts.runsBytes = static_cast<qsizetype>(imageBytes);
        std::uint64_t drawn = 0;
        if (!WalkRuns(bytes.sliced(facts.runsAt, facts.runsBytes), static_cast<std::uint64_t>(width), urows,
                      facts.fourBitRuns, [&drawn](std::uint64_t, std::uint64_t, std::uint64_t count) { drawn += count; }))
            return "its compressed pixel data runs past its end or past the picture";
        // Runs move only right and up, so they never draw a pixel twice.
        facts.runsLeaveGaps = drawn < static_cast<std::uint64_t>(width) * urows;
    } else {
        return "unsupported BMP compression";
    }
    return std::nullopt;
}

// Qt keeps a colour table as short as the file's, and painting a pixel that indexes past it
// reads whatever memory follows. Every missing entry is opaque black instead.
void PadColourTable(QImage& picture)
{
    if (picture.colorCount() == 0)
        return;
    const int inFile = picture.colorCount();
    const int entries = 1 << std::min(picture.depth(), 8);
    if (inFile < entries) {
        picture.setColorCount(entries);
        for (int index = inFile; index < entries; ++index)
            picture.setColor(index, qRgb(0, 0, 0));
    }
}

// The run-length picture with every pixel its stream leaves undrawn transparent. Qt leaves those
// pixels as they were in fresh memory, so only the pixels the runs draw are read from it.
QImage WithGapsTransparent(const QImage& decoded, QByteArrayView bytes, const BmpFacts& facts)
{
    QImage picture(decoded.size(), QImage::Format_ARGB32);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    picture.setDotsPerMeterX(decoded.dotsPerMeterX());
    picture.setDotsPerMeterY(decoded.dotsPerMeterY());
    const QList<QRgb> table = decoded.colorTable();  // padded: every index has its entry
    WalkRuns(bytes.sliced(facts.runsAt, facts.runsBytes), static_cast<std::uint64_t>(facts.width),
             static_cast<std::uint64_t>(facts.rows), facts.fourBitRuns,
             [&](std::uint64_t streamRow, std::uint64_t x, std::uint64_t count) {
                 // The stream's rows run from the bottom up, unless the height says top-down.
                 const auto y = static_cast<int>(facts.topDown ? streamRow : facts.rows - 1 - streamRow);
                 const uchar* from = decoded.constScanLine(y) + x;
                 auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y)) + x;
                 for (std::uint64_t i = 0; i < count; ++i)
                     to[i] = table.at(from[i]);
             });
    return picture;
}

// The picture from bytes that CheckBmp accepted, or a null picture with the reason in `problem`.
QImage DecodeChecked(QByteArrayView bytes, const BmpFacts& facts, std::string& problem)
{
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
        if (limitBytes > 0 && facts.width * facts.rows * 4 > limitBytes) {
            problem = "the picture is larger than Qt's image allocation limit of "
                + std::to_string(QImageReader::allocationLimit()) + " MB";
        } else {
            const QImage room(static_cast<int>(facts.width), static_cast<int>(facts.rows), QImage::Format_ARGB32);
            problem = room.isNull() ? "there is not enough memory to decode it" : "not a readable BMP picture";
        }
        return {};
    }
    PadColourTable(picture);
    if (facts.runsLeaveGaps) {
        picture = WithGapsTransparent(picture, bytes, facts);
        if (picture.isNull())
            problem = "there is not enough memory to decode it";
    }
    return picture;
}

QImage DecodeOrProblem(QByteArrayView bytes, std::string& problem)
{
    BmpFacts facts;
    if (auto found = CheckBmp(bytes, facts)) {
        problem = std::move(*found);
        return {};
    }
    return DecodeChecked(bytes, facts, problem);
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

bool MemoMatches(const TileMemo& memo, QByteArrayView bytes, const PictureLook& look)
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
    if (MemoMatches(memo, bytes, look))
        return memo.picture;

    memo = {};  // what it held is no use now, and a large tile needs the room
    std::string problem;
    QImage picture = DecodeOrProblem(bytes, problem);
    if (picture.isNull())
        throw TileError(TilePath(tile), problem);
    picture = StretchedPicture(picture, look);  // the full-size picture goes here
    if (keptInMemo) {
        memo = {bytes.toByteArray(), look, picture};
    } else {
        large.resize(bytes.size());  // the bytes are in it; shrinking keeps them where they are
        memo = {std::move(large), look, picture};
    }
    return picture;
}

}  // namespace plimo
