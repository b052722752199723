// libFuzzer target over the bytes of a tile file, along the whole way a tile takes: decoded,
// made into a cell's picture at each display scale, and painted into a window's image. Players
// put their own files in the tile folder, so any bytes at all must either give a picture that a
// cell shows the same at every press, or be refused with a TileError; never a crash, undefined
// behaviour, a hang or a runaway allocation.
//
// Qt itself is not instrumented, so a read past a buffer inside its painting goes unseen by the
// sanitizers; the checks below catch what it would show instead: the same bytes give the same
// pixels, and painting gives the same pixels whatever was there before.
#include "pictures/LittleEndian.h"
#include "pictures/StretchedPicture.h"
#include "pictures/TileLoader.h"

#include <QImage>
#include <QPainter>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using plimo::LittleI32;
using plimo::LittleU16;
using plimo::LittleU32;

// The picture's size as its header gives it: a BITMAPCOREHEADER's 16-bit fields or a later
// header's 32-bit ones, the height negative for a top-down picture.
QSize HeaderSize(const std::uint8_t* data)
{
    if (LittleU32(data + 14) == 12)
        return {LittleU16(data + 18), LittleU16(data + 20)};
    return {LittleI32(data + 18), static_cast<int>(std::llabs(LittleI32(data + 22)))};
}

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A cell's box at display scales 1, 1.5 and 2, and two backgrounds that a transparent pixel
// would show through.
struct Look {
    QSize deviceSize;
    qreal ratio;
};
constexpr std::array<Look, 3> kLooks = {{{{32, 32}, 1}, {{48, 48}, 1.5}, {{64, 64}, 2}}};
constexpr QRgb kBackground = 0xFFD4D0C8;

// The cell's picture painted onto a window image that held `before`, as a picture control does.
QImage PaintedOver(const QImage& shown, QRgb before)
{
    QImage window(shown.size(), QImage::Format_RGB32);
    window.fill(before);
    QPainter painter(&window);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(window.rect(), shown);
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt warns on stderr about every odd colour table it meets: noise, at thousands of inputs a
    // second. A fatal message still aborts.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz.bmp");
    QImage picture;
    try {
        // At the picture's own size, a cell shows every pixel as it is.
        if (size < 26)
            throw plimo::TileError(name, "too short for its size");
        picture = plimo::DecodeTile(name, bytes, {HeaderSize(data), 1, kBackground});
    } catch (const plimo::TileError&) {
        return 0;
    }
    // An accepted file gives the picture whose size its headers were checked for, and all of its
    // pixels come from the file: bytes after its end change none of them. (A cut-off file that
    // slipped through would show half drawn, its missing pixels made up by the decoder.)
    Check(!picture.isNull() && picture.size() == HeaderSize(data) && !picture.hasAlphaChannel());
    const QByteArray longer = bytes.toByteArray() + QByteArray(4096, '\xa5');
    Check(plimo::DecodeTile(name, longer, {HeaderSize(data), 1, kBackground}) == picture);

    // Qt's own picture of the bytes, where it has neither a colour table nor run-length gaps to
    // mend: a cell shows it as Qt stretches it, though only the rows it shows were decoded.
    const bool plain = LittleU32(data + 14) != 12 && LittleU16(data + 28) >= 16;
    const QImage byQt = plain ? QImage::fromData(bytes, "BMP") : QImage();
    for (const Look& look : kLooks) {
        const QImage shown = plimo::DecodeTile(name, bytes, {look.deviceSize, look.ratio, kBackground});
        Check(shown.size() == look.deviceSize && !shown.hasAlphaChannel());
        Check(PaintedOver(shown, 0xFF000000) == PaintedOver(shown, 0xFFFFFFFF));
        if (plain)
            Check(shown == plimo::StretchedPicture(byQt, {look.deviceSize, look.ratio, kBackground}));
    }
    return 0;
}
