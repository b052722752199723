// A long game on the real window: 100,000 clicks that never win, refusals among them. The
// counter must count every one, and a repaint must give back all it takes (each reads 31 files
// and replaces 25 pictures), so memory stays flat however long the game goes on.
#include "TestSupport.h"

#include "rules/Moves.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#define PLIMO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLIMO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef PLIMO_ADDRESS_SANITIZER
// From the sanitizer runtime's allocator interface; GCC ships the runtime but not its headers.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace plimo {
namespace {

constexpr int kPresses = 100000;
constexpr int kWarmUpPresses = 5000;
constexpr long kMaxGrowthKiB = 1024;

// Along the top row between UUL and UUR, never reaching a corner (so the block never moves and
// no plate latches), and UP against the top edge once a round.
constexpr std::string_view kRound = "RLLRU";
constexpr int kRefusalsPerRound = 1;

// Resident memory (VmRSS), in KiB. AddressSanitizer holds freed memory back in quarantine, which
// would swamp it; under it the live heap is measured instead, which shows a leak just as well.
struct Memory {
    const char* what;
    long kib;
};

Memory MeasureMemory()
{
#ifdef PLIMO_ADDRESS_SANITIZER
    return {"live heap", static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024)};
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line; !(line = status.readLine()).isEmpty();) {
            if (line.startsWith("VmRSS:"))
                return {"resident memory", line.mid(6).trimmed().split(' ').front().toLong()};
        }
    }
    return {"resident memory", -1};
#endif
}

TEST(LongPlayTest, CountsEveryPressAndMemoryStaysFlat)
{
    const test::TileFolderFixture tiles;
    GameState game;
    Form1 window(game);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QString edgeMessage = QString::fromUtf8(kEdgeMessage.data(), static_cast<qsizetype>(kEdgeMessage.size()));
    int edgeRefusals = 0;
    int otherBoxes = 0;
    const auto press = [&](int index) {
        QPushButton* button
            = window.findChild<QPushButton*>(test::PressOf(kRound[static_cast<std::size_t>(index) % kRound.size()]).button);
        for (const test::AnsweredBox& box : test::AnswerBoxes([&] { QTest::mouseClick(button, Qt::LeftButton); }))
            ++(box.text == edgeMessage ? edgeRefusals : otherBoxes);
        QCoreApplication::processEvents();  // the cells' paints, as the event loop would run them
    };

    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < kWarmUpPresses; ++index)
        press(index);
    const Memory warmedUp = MeasureMemory();
    for (int index = kWarmUpPresses; index < kPresses; ++index)
        press(index);
    const Memory atTheEnd = MeasureMemory();
    const long growthKiB = atTheEnd.kib - warmedUp.kib;
    const qint64 elapsed = clock.elapsed();

    std::cout << kPresses << " presses in " << elapsed / 1000.0 << " s; counter \"" << window.CounterText() << "\"; "
              << warmedUp.what << " " << warmedUp.kib << " KiB after " << kWarmUpPresses << " presses, " << atTheEnd.kib
              << " KiB at the end (a change of " << growthKiB << " KiB)\n";
    RecordProperty("Counter", window.CounterText());
    RecordProperty("MemoryGrowthKiB", std::to_string(growthKiB));
    RecordProperty("Milliseconds", std::to_string(elapsed));

    EXPECT_EQ(window.CounterText(), std::to_string(kPresses));
    EXPECT_EQ(edgeRefusals, kPresses / static_cast<int>(kRound.size()) * kRefusalsPerRound);
    EXPECT_EQ(otherBoxes, 0);
    for (const Plate& plate : kPlates)
        EXPECT_EQ(game.*plate.latch, kFalse) << test::NameOf(plate.position);
    ASSERT_GT(warmedUp.kib, 0);
    EXPECT_LT(growthKiB, kMaxGrowthKiB);
}

}  // namespace
}  // namespace plimo
