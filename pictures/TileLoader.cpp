// Every tile takes one way: the file read in one go into a buffer kept for the next one, the header
// checks that keep a damaged file from showing as a picture, then Qt's BMP decoder. A cell shows
// only some of a large picture's rows, and Qt's stretch picks a row the same whatever the
// picture's width and pixels, so only those rows are decoded (and hashed for the memo): Qt's
// decoder and stretch still make every pixel a cell shows, from a file of those rows alone.
#include "pictures/TileLoader.h"

#include "pictures/LittleEndian.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#endif

namespace plimo {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;

// The largest file a tile may be: its most pixels at 4 bytes each (32 bits a pixel, or a column
// of pixels whose rows are padded to 4 bytes), with room for the largest headers, a colour table
// and whatever a drawing program appends. Keeps a stray huge file from being read into memory.
constexpr qint64 kMaxTileFileBytes = kMostTilePixels * 4 + 1024 * 1024;

std::uint32_t ReadU16(QByteArrayView bytes, qsizetype at) { return LittleU16(bytes.data() + at); }
std::uint32_t ReadU32(QByteArrayView bytes, qsizetype at) { return LittleU32(bytes.data() + at); }
std::int32_t ReadI32(QByteArrayView bytes, qsizetype at) { return LittleI32(bytes.data() + at); }

// How a run-length stream ends: at its end code or at the end of its last row, or by running
// past its data or the picture, or with its data used up inside the picture.
enum class RunsEnd { Whole, Overrun, CutShort };

// Walks run-length coded pixel data, calling draw(row, x, count) for each run of pixels it
// draws, rows counted in the stream's order. The pixels it jumps over, or leaves after ending a
// row or the picture early, are drawn by no run. A stream whose data ends just as its last row
// is full, without the end code that would follow, is whole: Qt draws all of it.
template <typename Draw>
RunsEnd WalkRuns(QByteArrayView data, std::uint64_t width, std::uint64_t rows, bool fourBitPixels, Draw&& draw)
{
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    const auto byteAt = [&data](qsizetype at) { return static_cast<std::uint8_t>(data[at]); };
    qsizetype at = 0;
    for (; at + 1 < data.size();) {
        const std::uint8_t count = byteAt(at);
        const std::uint8_t code = byteAt(at + 1);
        at += 2;
        if (count != 0) {  // a run of one value
            if (x + count > width)
                return RunsEnd::Overrun;
            draw(y, x, count);
            x += count;
        } else if (code == 0) {  // end of the row
            x = 0;
            if (++y == rows)
                return RunsEnd::Whole;
        } else if (code == 1) {  // end of the picture
            return RunsEnd::Whole;
        } else if (code == 2) {  // a jump along the row and on by rows
            if (at + 1 >= data.size())
                return RunsEnd::Overrun;
            x += byteAt(at);
            y += byteAt(at + 1);
            at += 2;
            if (x > width || y >= rows)
                return RunsEnd::Overrun;
        } else {  // `code` pixels as they are, padded to two bytes
            const std::uint64_t bytes = fourBitPixels ? (code + 1u) / 2 : code;
            const auto padded = static_cast<qsizetype>((bytes + 1) / 2 * 2);
            if (x + code > width || padded > data.size() - at)
                return RunsEnd::Overrun;
            draw(y, x, code);
            x += code;
            at += padded;
        }
    }
    if (at < data.size())  // half a code
        return RunsEnd::Overrun;
    return y + 1 == rows && x == width ? RunsEnd::Whole : RunsEnd::CutShort;
}

// What the header checks found out about a picture: its size and row order as its headers give
// them and where its pixels lie.
struct BmpFacts {
    std::int64_t width = 0;
    std::int64_t rows = 0;
    bool topDown = false;
    std::uint32_t infoBytes = 0;
    qsizetype pixelsAt = 0;
    qsizetype rowBytes = 0;  // uncompressed pixels: one row's bytes, padding included
    bool runLength = false;
    bool fourBitRuns = false;
    qsizetype runsBytes = 0;
};

// The information header sizes Qt's BMP reader takes: OS/2 1.x, Windows 3, OS/2 2.x, V4 and V5.
constexpr std::array<std::uint32_t, 5> kInfoHeaderSizes = {12, 40, 64, 108, 124};

// Checks the headers of a BMP file's bytes against the file's length and against what Qt reads;
// a run-length stream is walked only when the picture is decoded (CheckRuns).
BmpFacts CheckHeaders(const QString& path, QByteArrayView bytes)
{
    const auto size = static_cast<std::uint64_t>(bytes.size());
    if (size == 0)
        throw TileError(path, "the file is empty");
    if (size < kFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        throw TileError(path, "not a BMP picture");

    const std::uint64_t pixelOffset = ReadU32(bytes, 10);
    const std::uint32_t infoBytes = ReadU32(bytes, 14);
    if (std::find(kInfoHeaderSizes.begin(), kInfoHeaderSizes.end(), infoBytes) == kInfoHeaderSizes.end())
        throw TileError(path, "unknown BMP header");
    if (size < kFileHeaderBytes + infoBytes)
        throw TileError(path, "the file is cut off inside its header");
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
    } else {
        width = ReadI32(bytes, 18);
        height = ReadI32(bytes, 22);
        bitsPerPixel = ReadU16(bytes, 28);
        compression = ReadU32(bytes, 30);
        imageBytes = ReadU32(bytes, 34);
        coloursUsed = ReadU32(bytes, 46);
    }

    if (width <= 0 || height == 0)
        throw TileError(path, "the picture has no pixels");
    const std::int64_t rows = height < 0 ? -height : height;
    const auto sides = [&] { return std::to_string(width) + " by " + std::to_string(rows) + " pixels"; };
    if (width * rows > kMostTilePixels)
        throw TileError(path, "the picture is too large for a tile (" + sides() + "; a tile may have at most "
                                  + std::to_string(kMostTilePixels) + " pixels, as many as 4096 by 4096)");
    if (width > kMostTileSide || rows > kMostTileSide)
        throw TileError(path, "the picture is too large for a tile (" + sides() + "; a side may be at most "
                                  + std::to_string(kMostTileSide) + " pixels)");
    BmpFacts facts;
    facts.width = width;
    facts.rows = rows;
    facts.topDown = height < 0;
    facts.infoBytes = infoBytes;
    if (pixelOffset < kFileHeaderBytes + infoBytes || pixelOffset > size)
        throw TileError(path, "the pixel data lies outside the file");
    facts.pixelsAt = static_cast<qsizetype>(pixelOffset);

    constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
    // Qt reads the colour table, or the colour masks that follow a Windows 3 or OS/2 2.x header,
    // before it moves on to the pixel offset: an offset inside them would have it take their bytes
    // and what follows them for pixels, and make up the ones the file then lacks.
    std::uint64_t tableBytes = 0;
    if (bitsPerPixel <= 8)
        tableBytes = (coloursUsed != 0 ? coloursUsed : std::uint64_t{1} << bitsPerPixel) * (infoBytes == 12 ? 3 : 4);
    else if (compression == kBitFields && (infoBytes == 40 || infoBytes == 64))
        tableBytes = 12;
    if (pixelOffset < kFileHeaderBytes + infoBytes + tableBytes)
        throw TileError(path, "the pixel data overlaps the colour table");

    const std::uint64_t available = size - pixelOffset;
    const auto urows = static_cast<std::uint64_t>(rows);
    const auto uwidth = static_cast<std::uint64_t>(width);
    if (compression == kRgb || compression == kBitFields) {
        if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24
            && bitsPerPixel != 32)
            throw TileError(path, "unsupported number of bits per pixel");
        const std::uint64_t rowBytes = (uwidth * bitsPerPixel + 31) / 32 * 4;
        if (rowBytes * urows > available)
            throw TileError(path, "the file is cut off: its pixel data is shorter than its header says");
        facts.rowBytes = static_cast<qsizetype>(rowBytes);
    } else if (compression == kRle8 || compression == kRle4) {
        if (imageBytes == 0 || imageBytes > available)
            throw TileError(path, "the file is cut off: its pixel data is shorter than its header says");
        // Two bytes a pixel, a run of one each, and an end code a row: no picture needs more,
        // and walking a longer stream of codes that draw nothing would hold up the repaint.
        if (imageBytes > 2 * uwidth * urows + 2 * urows + 2)
            throw TileError(path, "its compressed pixel data is longer than any picture of its size needs");
        facts.runLength = true;
        facts.fourBitRuns = compression == kRle4;
        facts.runsBytes = static_cast<qsizetype>(imageBytes);
    } else {
        throw TileError(path, "unsupported BMP compression");
    }
    return facts;
}

// Walks the stream of a run-length picture whose headers passed; true when it leaves pixels undrawn.
bool CheckRuns(const QString& path, QByteArrayView bytes, const BmpFacts& facts)
{
    std::uint64_t drawn = 0;
    const RunsEnd end = WalkRuns(bytes.sliced(facts.pixelsAt, facts.runsBytes), static_cast<std::uint64_t>(facts.width),
                                 static_cast<std::uint64_t>(facts.rows), facts.fourBitRuns,
                                 [&drawn](std::uint64_t, std::uint64_t, std::uint64_t count) { drawn += count; });
    if (end == RunsEnd::Overrun)
        throw TileError(path, "its compressed pixel data runs past its end or past the picture");
    if (end == RunsEnd::CutShort)
        throw TileError(path, "the file is cut off: its compressed pixel data stops inside the picture, with no end code");
    // Runs move only right and up, so they never draw a pixel twice.
    return drawn < static_cast<std::uint64_t>(facts.width * facts.rows);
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

// The run-length picture with every pixel its stream leaves undrawn transparent: all its rows, or
// only the picture rows `shown`, in that order. Qt leaves the undrawn pixels as they were in fresh
// memory, so only the pixels the runs draw are read from it.
QImage WithGapsTransparent(const QImage& decoded, QByteArrayView bytes, const BmpFacts& facts, const std::vector<int>& shown)
{
    const auto rows = static_cast<std::size_t>(facts.rows);
    std::vector<int> firstShownAs(rows, -1);  // the picture's row -> the first row that shows it
    for (std::size_t at = shown.size(); at-- > 0;)
        firstShownAs[static_cast<std::size_t>(shown[at])] = static_cast<int>(at);
    if (shown.empty()) {
        for (std::size_t row = 0; row < rows; ++row)
            firstShownAs[row] = static_cast<int>(row);
    }
    QImage picture(decoded.width(), shown.empty() ? decoded.height() : static_cast<int>(shown.size()), QImage::Format_ARGB32);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    const QList<QRgb> table = decoded.colorTable();  // padded: every index has its entry
    WalkRuns(bytes.sliced(facts.pixelsAt, facts.runsBytes), static_cast<std::uint64_t>(facts.width),
             static_cast<std::uint64_t>(facts.rows), facts.fourBitRuns,
             [&](std::uint64_t streamRow, std::uint64_t x, std::uint64_t count) {
                 // The stream's rows run from the bottom up, unless the height says top-down.
                 const auto y = static_cast<int>(facts.topDown ? streamRow : facts.rows - 1 - streamRow);
                 const int to = firstShownAs[static_cast<std::size_t>(y)];
                 if (to < 0)
                     return;
                 const uchar* from = decoded.constScanLine(y) + x;
                 auto* line = reinterpret_cast<QRgb*>(picture.scanLine(to)) + x;
                 for (std::uint64_t i = 0; i < count; ++i)
                     line[i] = table.at(from[i]);
             });
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const int first = firstShownAs[static_cast<std::size_t>(shown[at])];
        if (first != static_cast<int>(at))
            std::memcpy(picture.scanLine(static_cast<int>(at)), picture.constScanLine(first),
                        static_cast<std::size_t>(picture.bytesPerLine()));
    }
    return picture;
}

// The picture from bytes whose headers passed, at its full size, or for a run-length picture with
// gaps only the picture rows `shown` where they are given; throws TileError when Qt can't decode it.
QImage DecodeChecked(const QString& path, QByteArrayView bytes, const BmpFacts& facts, const std::vector<int>& shown = {})
{
    const bool gaps = facts.runLength && CheckRuns(path, bytes, facts);
    // The bytes are decoded where they lie, with the format fixed. Qt reads a run-length stream
    // until its end code, not its size: one that stops as its last row fills would read on into
    // whatever follows it in the file as more runs, drawn over pixels the stream already drew.
    const qsizetype decoded = facts.runLength ? facts.pixelsAt + facts.runsBytes : bytes.size();
    QByteArray unowned = QByteArray::fromRawData(bytes.data(), decoded);
    QBuffer device(&unowned);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (!reader.read(&picture)) {
        // Qt says no more than that it failed. A valid tile fails when its picture is over Qt's
        // allocation limit (which QT_IMAGEIO_MAXALLOC may lower) or finds no memory.
        const qint64 limitBytes = qint64{QImageReader::allocationLimit()} * 1024 * 1024;
        if (limitBytes > 0 && facts.width * facts.rows * 4 > limitBytes)
            throw TileError(path, "the picture is larger than Qt's image allocation limit of "
                                      + std::to_string(QImageReader::allocationLimit()) + " MB");
        const QImage room(static_cast<int>(facts.width), static_cast<int>(facts.rows), QImage::Format_ARGB32);
        throw TileError(path, room.isNull() ? "there is not enough memory to decode it" : "not a readable BMP picture");
    }
    PadColourTable(picture);
    if (gaps) {
        picture = WithGapsTransparent(picture, bytes, facts, shown);
        if (picture.isNull())
            throw TileError(path, "there is not enough memory to decode it");
    }
    return picture;
}

// The picture rows, top first, that the device rows of a cell of this look show of a picture of
// `rows` rows decoded in `format`, as Qt's stretch picks them: found by stretching a picture one
// pixel wide whose rows carry their numbers in their colours, in as many passes as the format's
// colours need (15 for two colours, 2 for 256, 1 for 32-bit pixels).
std::vector<int> RowsShown(int rows, QImage::Format format, const PictureLook& look)
{
    QImage numbered(1, rows, format);
    const bool indexed = numbered.depth() <= 8;
    const int bits = indexed ? numbered.depth() : 15;
    const int most = (1 << bits) - 1;
    if (indexed) {
        QList<QRgb> reds;
        for (int index = 0; index <= most; ++index)
            reds.push_back(qRgb(index * 255 / most, 0, 0));
        numbered.setColorTable(reds);
    }
    std::vector<int> shown(static_cast<std::size_t>(look.deviceSize.height()), 0);
    for (int shift = 0; shift < 15; shift += bits) {
        for (int y = 0; y < rows; ++y) {
            const int part = (y >> shift) & most;
            numbered.setPixel(0, y, indexed ? static_cast<uint>(part) : qRgb(part & 0xFF, part >> 8, 0));
        }
        const QImage stretched = StretchedPicture(numbered, look);
        for (std::size_t dy = 0; dy < shown.size(); ++dy) {
            const QRgb colour = stretched.pixel(0, static_cast<int>(dy));
            shown[dy] |= (indexed ? qRed(colour) * most / 255 : qRed(colour) | qGreen(colour) << 8) << shift;
        }
    }
    return shown;
}

// The rows of the file, in the file's order, that hold the picture rows `shown`.
std::vector<qsizetype> FileRows(const std::vector<int>& shown, const BmpFacts& facts)
{
    std::vector<qsizetype> fileRows(shown.size());
    const std::size_t count = shown.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A file row i holds picture row i top-down, or counted from the bottom otherwise.
        const int pictureRow = shown[facts.topDown ? i : count - 1 - i];
        fileRows[i] = facts.topDown ? pictureRow : facts.rows - 1 - pictureRow;
    }
    return fileRows;
}

// The same file cut down to the given rows of pixels: its headers and colour table as they are,
// with the new height, then the rows.
QByteArray WithRowsOnly(QByteArrayView bytes, const BmpFacts& facts, const std::vector<qsizetype>& fileRows)
{
    const auto count = static_cast<std::uint32_t>(fileRows.size());
    QByteArray cut;
    cut.reserve(facts.pixelsAt + facts.rowBytes * static_cast<qsizetype>(count));
    cut.append(bytes.first(facts.pixelsAt));
    if (facts.infoBytes == 12) {
        cut[20] = static_cast<char>(count & 0xFF);
        cut[21] = static_cast<char>(count >> 8);
    } else {
        const std::uint32_t height = facts.topDown ? 0u - count : count;
        const auto imageBytes = static_cast<std::uint32_t>(facts.rowBytes) * count;
        for (int i = 0; i < 4; ++i) {
            cut[22 + i] = static_cast<char>(height >> (8 * i) & 0xFF);
            cut[34 + i] = static_cast<char>(imageBytes >> (8 * i) & 0xFF);
        }
    }
    for (const qsizetype row : fileRows)
        cut.append(bytes.sliced(facts.pixelsAt + row * facts.rowBytes, facts.rowBytes));
    return cut;
}

// A hash of the bytes a cell's picture is made from: strong enough that two files giving the same
// hash give the same picture, and seeded anew at every start so that no file can be made to match
// another's.
class BytesHash {
public:
    // A seeded reset derives its secret from the seed only when the state's seed differs, so a
    // state that holds whatever was on the stack is first cleared to none.
    BytesHash()
    {
        XXH3_INITSTATE(&state_);
        XXH3_128bits_reset_withSeed(&state_, Seed());
    }
    void add(QByteArrayView bytes) { XXH3_128bits_update(&state_, bytes.data(), static_cast<std::size_t>(bytes.size())); }
    template <typename Value>
    void addValue(const Value& value)
    {
        XXH3_128bits_update(&state_, &value, sizeof value);
    }
    XXH128_hash_t digest() const { return XXH3_128bits_digest(&state_); }
    static XXH128_hash_t Of(QByteArrayView bytes)
    {
        return XXH3_128bits_withSeed(bytes.data(), static_cast<std::size_t>(bytes.size()), Seed());
    }

private:
    static XXH64_hash_t Seed()
    {
        static const XXH64_hash_t seed = QRandomGenerator::system()->generate64();
        return seed;
    }
    XXH3_state_t state_;
};

// What a tile keeps between repaints: for the look, headers and length it last had, which rows of
// the picture a cell shows; and the hash of the bytes its picture was made from, with that picture.
struct TileMemo {
    PictureLook look;
    XXH128_hash_t headers{};
    QImage::Format format = QImage::Format_RGB32;  // Qt's decode of the headers, once seen
    std::vector<int> shown;                        // empty: every row, and every byte counts
    XXH128_hash_t bytes{};
    QImage picture;
};

QImage CellPicture(const QString& path, QByteArrayView bytes, const PictureLook& look, TileMemo& memo)
{
    const BmpFacts facts = CheckHeaders(path, bytes);
    const int cellRows = look.deviceSize.height();
    // Which rows a cell shows depends on the headers and the file's length, where it has more rows
    // than the cell.
    XXH128_hash_t headers{};
    if (facts.rows > cellRows) {
        BytesHash hash;
        hash.addValue(bytes.size());
        hash.add(bytes.first(facts.pixelsAt));
        headers = hash.digest();
    }
    // A picture with more rows than the cell shows is cut down to the rows the cell shows, where
    // Qt stretches such a cut picture's rows one to one over the cell: an uncompressed file to
    // those rows before it is decoded, a run-length picture with gaps as it is made transparent.
    const auto findRows = [&] {
        memo.shown.clear();
        if (facts.rows <= cellRows)
            return;
        const QImage::Format format = facts.runLength ? QImage::Format_ARGB32 : memo.format;
        std::vector<int> oneToOne(static_cast<std::size_t>(cellRows));
        for (int row = 0; row < cellRows; ++row)
            oneToOne[static_cast<std::size_t>(row)] = row;
        if (RowsShown(cellRows, format, look) == oneToOne)
            memo.shown = RowsShown(static_cast<int>(facts.rows), format, look);
    };
    if (!(memo.look == look) || !XXH128_isEqual(headers, memo.headers)) {
        memo = {look, headers, QImage::Format_RGB32, {}, {}, {}};
        findRows();
    }
    // The bytes the picture is made from: the file, or its rows shown (which with its headers,
    // as the memo has them, make the file cut down to them).
    XXH128_hash_t madeHash{};
    const auto cut = [&] { return !facts.runLength && !memo.shown.empty(); };
    const auto takeBytes = [&] {
        if (!cut()) {
            madeHash = BytesHash::Of(bytes);
            return;
        }
        BytesHash hash;
        for (const qsizetype row : FileRows(memo.shown, facts))
            hash.add(bytes.sliced(facts.pixelsAt + row * facts.rowBytes, facts.rowBytes));
        madeHash = hash.digest();
    };
    const auto decode = [&] {
        if (!cut())
            return DecodeChecked(path, bytes, facts, memo.shown);
        const QByteArray cutBytes = WithRowsOnly(bytes, facts, FileRows(memo.shown, facts));
        return DecodeChecked(path, cutBytes, CheckHeaders(path, cutBytes));
    };
    takeBytes();
    if (!memo.picture.isNull() && XXH128_isEqual(madeHash, memo.bytes))
        return memo.picture;

    memo.picture = {};
    QImage decoded = decode();
    if (cut() && decoded.format() != memo.format) {
        // The rows were found for another format than Qt decodes these headers to.
        memo.format = decoded.format();
        findRows();
        takeBytes();
        decoded = decode();
    }
    memo.bytes = madeHash;
    memo.picture = StretchedPicture(decoded, look);
    return memo.picture;
}

// One buffer for every read, kept at the size of the largest file read so far, so that reading
// a large tile again finds its memory ready. It starts on a page: the kernel copies a file into a
// buffer that starts a few bytes off a cache line several times slower on some processors.
QByteArrayView ReadBuffer(qint64 size)
{
    constexpr std::align_val_t kPage{4096};
    struct Free {
        void operator()(char* buffer) const { ::operator delete[](buffer, kPage); }
    };
    static std::unique_ptr<char[], Free> buffer;
    static qint64 capacity = 0;
    if (size > capacity) {
        buffer.reset();
        buffer.reset(static_cast<char*>(::operator new[](static_cast<std::size_t>(size), kPage)));
        capacity = size;
    }
    return {buffer.get(), static_cast<qsizetype>(size)};
}

constexpr const char* kFileTooLarge = "the file is too large for a tile";

#ifdef Q_OS_WIN
QByteArrayView ReadTileFile(const std::wstring&, const QString& path)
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
    if (size > kMaxTileFileBytes)
        throw TileError(path, kFileTooLarge);
    const QByteArrayView buffer = ReadBuffer(size);
    const qint64 done = file.read(const_cast<char*>(buffer.data()), size);
    if (done < 0)
        throw TileError(path, file.errorString().toStdString());
    return buffer.first(static_cast<qsizetype>(done));
}
#else
std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Reads the whole file `name`, which `path` names in messages. Only the length fstat saw is read:
// a file cut off meanwhile comes out short and is refused by its headers; one that grew is read
// as it was.
QByteArrayView ReadTileFile(const std::string& name, const QString& path)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused as no regular file.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (size > kMaxTileFileBytes)
        throw TileError(path, kFileTooLarge);
    const QByteArrayView buffer = ReadBuffer(size);
    char* const data = const_cast<char*>(buffer.data());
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
    return buffer.first(static_cast<qsizetype>(done));
}
#endif

}  // namespace

TileError::TileError(const QString& path, const std::string& reason)
    : RunTimeError("Can't load the tile picture \"" + path.toStdString() + "\": " + reason)
{
}

TileFolderReader::TileFolderReader()
    : folder_(TileFolderPath().native())
    , folderText_(TileFolder())
{
}

QImage TileFolderReader::cellPicture(Tile tile, const PictureLook& look) const
{
    static std::array<TileMemo, kTileCount> memos;
    const std::string_view name = TileFileName(tile);
    const QString path = folderText_ + QLatin1StringView(name.data(), static_cast<qsizetype>(name.size()));
    return CellPicture(path, ReadTileFile(folder_ + std::filesystem::path::string_type(name.begin(), name.end()), path), look,
                       memos[static_cast<std::size_t>(tile)]);
}

QImage DecodeTile(const QString& path, QByteArrayView bytes, const PictureLook& look)
{
    TileMemo memo;
    return CellPicture(path, bytes, look, memo);
}

}  // namespace plimo
