// How much a repaint costs over the bare file reads it can't avoid. RedrawBoard runs on a real
// window, reading the real tile files; the floor opens, reads and closes the same files in the
// same order, once each. The two alternate round by round, so that whatever else the machine is
// doing weighs on both alike, and the figure is their ratio.
//
// With "large" instead of ROUNDS it measures memory instead: the peak resident memory of repaints
// from 13 tiles of the most pixels a tile may have (4096 by 4096), in each of the shapes that
// need the most memory, over the figure after a repaint from the game's own tiles, in units of
// one such tile decoded; and whether 500 repaints of 1024 by 1024 pixel tiles grow it.
//
// With "reads NAME" it measures the floor of a press on the tile folder of the home HOME is set
// to: the 31 files a repaint reads, in its order, each opened, read in full into one buffer and
// closed, from caches filled with other things as a press finds them, the median of 15 rounds,
// printed as reads.NAME.ms.
//
// Usage: plimo-bench-repaint [ROUNDS | large | reads NAME]. Prints "name value" lines that
// bench/run.sh reads.
#include "display/BoardRenderer.h"
#include "display/Form1.h"
#include "pictures/Tiles.h"
#include "tiles/TileWriter.h"

#include "rules/GameState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace plimo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 3000;
constexpr int kWarmUpRounds = 200;
// The side of the largest square tile: 4096 by 4096 pixels is the most a tile may have.
constexpr std::uint32_t kLargestSide = 4096;

constexpr std::array<std::pair<const char*, double>, 4> kSpreadQuantiles = {{
    {"p10", 0.10},
    {"p25", 0.25},
    {"p75", 0.75},
    {"p90", 0.90},
}};

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "plimo-bench-repaint: %s\n", why.c_str());
    std::exit(EXIT_FAILURE);
}

double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

template <typename Work>
double Microseconds(Work&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The first repaint of the process, which decodes every tile it paints (later ones find each in its memo).
double firstRepaintMicroseconds = 0;

// The files one repaint opens, in its order, as the kernel saw them opened. Two repaints are
// watched, which also shows that the second one reads every file again rather than keeping them.
// Closes are watched too: the kernel merges an event that repeats the one before it.
std::vector<std::string> OpenedByRepaint(const GameState& game, const BoardCells& cells)
{
    const QByteArray folder = QFile::encodeName(TileFolder());
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || inotify_add_watch(watcher, folder.constData(), IN_OPEN | IN_CLOSE_NOWRITE) < 0)
        Fail("can't watch the tile folder");
    firstRepaintMicroseconds = Microseconds([&] { RedrawBoard(game, cells); });
    RedrawBoard(game, cells);

    std::vector<std::string> opened;
    alignas(inotify_event) char events[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(watcher, events, sizeof events);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && (event->mask & IN_OPEN) != 0)
                opened.emplace_back(folder.toStdString() + event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watcher);

    if (opened.size() % 2 != 0)
        Fail("the two repaints opened an odd number of files");
    const std::vector<std::string> first(opened.begin(), opened.begin() + static_cast<long>(opened.size() / 2));
    const std::vector<std::string> second(opened.begin() + static_cast<long>(opened.size() / 2), opened.end());
    if (first.empty() || first != second)
        Fail("a repaint did not open every tile file again");
    return first;
}

// The least any repaint has to do: open, read and close each file, with one read call.
void ReadFloor(const std::vector<std::string>& paths)
{
    char buffer[16 * 1024];
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::read(fd, buffer, sizeof buffer) <= 0)
            Fail("can't read " + path);
        ::close(fd);
    }
}

int Run(int rounds)
{
    GameState game;
    Form1 window(game);
    window.show();
    QApplication::processEvents();

    const std::vector<std::string> paths = OpenedByRepaint(game, window.cells());
    const auto repaint = [&] { RedrawBoard(game, window.cells()); };
    const auto floor = [&] { ReadFloor(paths); };

    std::vector<double> repaintTimes, floorTimes, ratios;
    for (int round = -kWarmUpRounds; round < rounds; ++round) {
        // Widgets clean again, as between two presses; the paint itself is not the repaint's.
        QApplication::processEvents();
        double repaintTime = 0, floorTime = 0;
        if (round % 2 == 0) {
            repaintTime = Microseconds(repaint);
            floorTime = Microseconds(floor);
        } else {
            floorTime = Microseconds(floor);
            repaintTime = Microseconds(repaint);
        }
        if (round < 0)
            continue;
        repaintTimes.push_back(repaintTime);
        floorTimes.push_back(floorTime);
        ratios.push_back(repaintTime / floorTime);
    }

    std::printf("repaint.files %zu\n", paths.size());
    std::printf("repaint.rounds %d\n", rounds);
    std::printf("repaint.us.median %.1f\n", Quantile(repaintTimes, 0.5));
    std::printf("repaint.floor.us.median %.1f\n", Quantile(floorTimes, 0.5));
    std::printf("repaint.ratio.median %.3f\n", Quantile(ratios, 0.5));
    std::printf("repaint.first.us %.1f\n", firstRepaintMicroseconds);
    for (const auto& [name, q] : kSpreadQuantiles)
        std::printf("repaint.ratio.%s %.3f\n", name, Quantile(ratios, q));
    return EXIT_SUCCESS;
}

// A memory figure of /proc/self/status, in bytes: "VmHWM", the most resident memory the process
// has used so far, or "VmRSS", what it holds now.
double StatusBytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail("can't read /proc/self/status");
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble() * 1024;
    }
    Fail("no " + field.toStdString() + " in /proc/self/status");
}

double PeakResidentBytes() { return StatusBytes("VmHWM"); }

void AppendLittle(QByteArray& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// The two headers of a tile `side` pixels square at `bits` a pixel: a Windows 3 header, or with
// `v5` a V5 header with an alpha mask (compression 3); `table` colours, `compression` as given.
QByteArray Headers(std::uint32_t side, std::uint16_t bits, std::uint32_t compression, std::uint32_t dataBytes,
                   std::uint32_t tableBytes, bool v5)
{
    const std::uint32_t infoBytes = v5 ? 124 : 40;
    const std::uint32_t offset = 14 + infoBytes + tableBytes;
    QByteArray header = "BM";
    for (const std::uint32_t field : {offset + dataBytes, 0u, offset, infoBytes, side, side})
        AppendLittle(header, field, 4);
    AppendLittle(header, 1, 2);  // planes
    AppendLittle(header, bits, 2);
    for (const std::uint32_t field : {compression, dataBytes, 3780u, 3780u, tableBytes / 4, 0u})
        AppendLittle(header, field, 4);
    if (v5) {
        for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            AppendLittle(header, mask, 4);
        header.append(static_cast<qsizetype>(14 + infoBytes) - header.size(), '\0');
    }
    return header;
}

// A tile file of these bytes, its pixels (`size` bytes in all) stored sparse where the bytes stop:
// zero bytes that take no disk space.
void WriteTile(const QString& path, const QByteArray& bytes, qint64 size)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.resize(size))
        Fail("can't write " + path.toStdString());
}

// The shapes of the largest tiles that need the most memory, each written over every tile file:
// a 24-bit square; a 32-bit V5 square with bytes after its pixels up to the largest file a tile
// may be (64 MiB and 1 MiB); a run-length square
// whose stream is as long as a picture may need, a run of one pixel each, that leaves the last
// pixel of every row undrawn (so that the picture is made transparent there).
struct LargeShape {
    const char* name;
    void (*write)(const QStringList& paths);
};

// Black 24-bit tiles `side` pixels square.
void WriteBits24(const QStringList& paths, std::uint32_t side)
{
    const std::uint32_t pixelBytes = side * side * 3;
    for (const QString& path : paths)
        WriteTile(path, Headers(side, 24, 0, pixelBytes, 0, false), 54 + pixelBytes);
}

void WriteV5WithTrailingBytes(const QStringList& paths)
{
    constexpr std::uint32_t kPixelBytes = kLargestSide * kLargestSide * 4;
    for (const QString& path : paths)
        WriteTile(path, Headers(kLargestSide, 32, 3, kPixelBytes, 0, true), qint64{kPixelBytes} + 1024 * 1024);
}

void WriteLongestRuns(const QStringList& paths)
{
    QByteArray row;
    for (std::uint32_t x = 0; x + 1 < kLargestSide; ++x)
        row.append("\x01", 1).append(static_cast<char>(x % 2));
    row.append(2, '\0');  // the row ends a pixel early
    QByteArray table;
    for (const std::uint32_t colour : {0x000000u, 0xFFFFFFu})
        AppendLittle(table, colour, 4);
    const auto streamBytes = static_cast<std::uint32_t>(row.size()) * kLargestSide;
    // Written a row at a time, so that the peak memory measured is the game's, not this writer's.
    QFile::remove(paths.front());
    QFile file(paths.front());
    if (!file.open(QIODevice::WriteOnly) || file.write(Headers(kLargestSide, 8, 1, streamBytes, 8, false) + table) < 0)
        Fail("can't write " + paths.front().toStdString());
    for (std::uint32_t y = 0; y < kLargestSide; ++y) {
        if (y + 1 == kLargestSide)
            row[row.size() - 1] = '\x01';  // the last row ends the picture
        if (file.write(row) != row.size())
            Fail("can't write " + paths.front().toStdString());
    }
    file.close();
    // The other tiles are the same file under their names: each is read in full all the same.
    for (const QString& path : paths.mid(1)) {
        QFile::remove(path);
        if (::link(QFile::encodeName(paths.front()).constData(), QFile::encodeName(path).constData()) != 0)
            Fail("can't link " + path.toStdString());
    }
}

constexpr std::array<LargeShape, 3> kLargeShapes = {{
    {"bits24", [](const QStringList& paths) { WriteBits24(paths, kLargestSide); }},
    {"v5trailing", WriteV5WithTrailingBytes},
    {"rle8longest", WriteLongestRuns},
}};

int RunLarge()
{
    constexpr int kRepaints = 3;
    GameState game;
    Form1 window(game);
    window.show();
    QApplication::processEvents();
    RedrawBoard(game, window.cells());
    QApplication::processEvents();
    const double start = PeakResidentBytes();

    // Every tile file the game wrote, whatever the game calls it.
    const QDir folder(TileFolder());
    QStringList paths;
    for (const QString& file : folder.entryList(QDir::Files))
        paths.push_back(folder.filePath(file));
    if (paths.isEmpty())
        Fail("no tile files in " + TileFolder().toStdString());
    const double oneTile = double{kLargestSide} * kLargestSide * 4;  // decoded at 32 bits a pixel
    std::printf("memory.large.side %u\n", kLargestSide);
    std::printf("memory.large.tiles %lld\n", static_cast<long long>(paths.size()));
    std::printf("memory.large.start.mb %.1f\n", start / 1e6);
    std::printf("memory.large.tile.mb %.1f\n", oneTile / 1e6);
    // The shapes in turn: the peak can only grow, so each is measured over the one before.
    double peakBefore = start;
    double worst = 0;
    for (const LargeShape& shape : kLargeShapes) {
        shape.write(paths);
        std::vector<double> times;
        for (int repaint = 0; repaint < kRepaints; ++repaint) {
            times.push_back(Microseconds([&] { RedrawBoard(game, window.cells()); }) / 1000);
            QApplication::processEvents();
        }
        const double peak = PeakResidentBytes();
        // What this shape needs on top of the start, at the least what the shapes before it left.
        const double ratio = (std::max(peak, peakBefore) - start) / oneTile;
        worst = std::max(worst, ratio);
        peakBefore = peak;
        std::printf("memory.large.%s.ratio %.3f\n", shape.name, ratio);
        std::printf("memory.large.%s.peak.mb %.1f\n", shape.name, peak / 1e6);
        std::printf("memory.large.%s.first.ms %.1f\n", shape.name, times.front());
        std::printf("memory.large.%s.repaint.ms.median %.1f\n", shape.name, Quantile(times, 0.5));
    }
    std::printf("memory.large.peak.mb %.1f\n", peakBefore / 1e6);
    std::printf("memory.large.ratio %.3f\n", worst);

    // 500 repaints of 1024 by 1024 pixel tiles: what the process holds grows by nothing.
    WriteBits24(paths, 1024);
    for (int repaint = 0; repaint < 20; ++repaint)
        RedrawBoard(game, window.cells());
    const double before = StatusBytes("VmRSS");
    for (int repaint = 0; repaint < 500; ++repaint) {
        RedrawBoard(game, window.cells());
        QApplication::processEvents();
    }
    std::printf("memory.flat.growth.mb %.2f\n", (StatusBytes("VmRSS") - before) / 1e6);
    return EXIT_SUCCESS;
}

// The floor of a press: the 31 files of a repaint of the start position (the same files as any
// press that leaves the character and the block on the board), in the repaint's order.
int RunReads(const std::string& name)
{
    GameState start;
    ResetGameState(start);
    std::vector<std::string> paths;
    for (const CellPaint& paint : RepaintPlan(start))
        paths.push_back(QFile::encodeName(TilePath(paint.tile)).toStdString());
    if (paths.size() != kMostPaints)
        Fail("the start position's repaint reads " + std::to_string(paths.size()) + " files, not "
             + std::to_string(kMostPaints));
    // One buffer for all, on a page of its own (the kernel copies into a buffer a few bytes off a
    // cache line several times slower on some processors), as large as the largest file.
    std::size_t largest = 0;
    for (const std::string& path : paths) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            Fail("can't read " + path);
        largest = std::max(largest, static_cast<std::size_t>(status.st_size));
    }
    char* const buffer = static_cast<char*>(std::aligned_alloc(4096, (largest + 4095) / 4096 * 4096));
    const auto readAll = [&] {
        for (const std::string& path : paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat status {};
            if (fd < 0 || ::fstat(fd, &status) != 0)
                Fail("can't read " + path);
            for (off_t done = 0; done < status.st_size;) {
                const ssize_t got = ::read(fd, buffer + done, static_cast<std::size_t>(status.st_size - done));
                if (got <= 0)
                    Fail("can't read " + path);
                done += got;
            }
            ::close(fd);
        }
    };
    readAll();  // into the page cache
    // A press comes after the player's hand has moved and the machine has done other things, so
    // its files are no longer in the processor's caches: each round first fills them with 64 MB
    // of something else.
    std::vector<char> elsewhere(64 << 20);
    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        std::fill(elsewhere.begin(), elsewhere.end(), static_cast<char>(round));
        times.push_back(Microseconds(readAll) / 1000);
    }
    std::free(buffer);
    std::printf("reads.%s.files %zu\n", name.c_str(), paths.size());
    std::printf("reads.%s.ms %.3f\n", name.c_str(), Quantile(times, 0.5));
    return EXIT_SUCCESS;
}

}  // namespace
}  // namespace plimo

int main(int argc, char* argv[])
{
    if (argc == 3 && std::string(argv[1]) == "reads")
        return plimo::RunReads(argv[2]);  // on the tiles of the HOME it is given
    const bool large = argc > 1 && std::string(argv[1]) == "large";
    const int rounds = large ? 1 : argc > 1 ? std::atoi(argv[1]) : plimo::kDefaultRounds;
    if (rounds < 1)
        plimo::Fail("usage: plimo-bench-repaint [ROUNDS | large | reads NAME]");

    // A home of its own, so the tiles read are the game's own drawings and nobody's real folder.
    QTemporaryDir home;
    if (!home.isValid())
        plimo::Fail("can't make a temporary home folder");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    std::ostringstream report;
    if (!plimo::WriteMissingTiles(plimo::TileFolderPath(), report, report))
        plimo::Fail(report.str());
    return large ? plimo::RunLarge() : plimo::Run(rounds);
}
