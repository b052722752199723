// How much a repaint costs over the bare file reads it can't avoid. RedrawBoard runs on a real
// window, reading the real tile files; the floor opens, reads and closes the same files in the
// same order, once each. The two alternate round by round, so that whatever else the machine is
// doing weighs on both alike, and the figure is their ratio.
//
// With "large" instead of ROUNDS it measures memory instead: the peak resident memory of repaints
// from 13 tiles of 4096 by 4096 pixels (the most pixels a tile may have), over the figure after a
// repaint from the game's own tiles, in units of one such tile decoded.
//
// Usage: plimo-bench-repaint [ROUNDS | large]. Prints "name value" lines that bench/run.sh reads.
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

// The most resident memory the process has used so far, in bytes.
double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail("can't read /proc/self/status");
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() * 1024;
    }
    Fail("no VmHWM in /proc/self/status");
}

void AppendLittle(QByteArray& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A valid 24-bit tile of the largest size, black, stored sparse: its pixels take no disk space.
void WriteLargestTile(const QString& path)
{
    constexpr std::uint32_t kPixelBytes = kLargestSide * kLargestSide * 3;
    QByteArray header = "BM";
    for (const std::uint32_t field : {54 + kPixelBytes, 0u, 54u, 40u, kLargestSide, kLargestSide})
        AppendLittle(header, field, 4);
    AppendLittle(header, 1, 2);  // planes
    AppendLittle(header, 24, 2);  // bits a pixel
    for (const std::uint32_t field : {0u, kPixelBytes, 3780u, 3780u, 0u, 0u})
        AppendLittle(header, field, 4);
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || !file.resize(54 + kPixelBytes))
        Fail("can't write " + path.toStdString());
}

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
    const QStringList files = folder.entryList(QDir::Files);
    if (files.isEmpty())
        Fail("no tile files in " + TileFolder().toStdString());
    for (const QString& file : files)
        WriteLargestTile(folder.filePath(file));
    const double oneTile = double{kLargestSide} * kLargestSide * 4;  // decoded at 32 bits a pixel
    std::vector<double> times;
    for (int repaint = 0; repaint < kRepaints; ++repaint) {
        times.push_back(Microseconds([&] { RedrawBoard(game, window.cells()); }) / 1000);
        QApplication::processEvents();
    }
    const double peak = PeakResidentBytes();

    std::printf("memory.large.side %u\n", kLargestSide);
    std::printf("memory.large.tiles %lld\n", static_cast<long long>(files.size()));
    std::printf("memory.large.start.mb %.1f\n", start / 1e6);
    std::printf("memory.large.peak.mb %.1f\n", peak / 1e6);
    std::printf("memory.large.tile.mb %.1f\n", oneTile / 1e6);
    std::printf("memory.large.ratio %.3f\n", (peak - start) / oneTile);
    std::printf("memory.large.repaint.ms.median %.1f\n", Quantile(times, 0.5));
    return EXIT_SUCCESS;
}

}  // namespace
}  // namespace plimo

int main(int argc, char* argv[])
{
    const bool large = argc > 1 && std::string(argv[1]) == "large";
    const int rounds = large ? 1 : argc > 1 ? std::atoi(argv[1]) : plimo::kDefaultRounds;
    if (rounds < 1)
        plimo::Fail("usage: plimo-bench-repaint [ROUNDS | large]");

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
