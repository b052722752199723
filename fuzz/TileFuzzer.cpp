// libFuzzer target over the bytes of a tile file. Players put their own files in the tile
// folder, so any bytes at all must either give a picture that a cell can show or be refused with
// a TileError; never a crash, undefined behaviour, a hang or a runaway allocation.
#include "display/TileLoader.h"

#include <QImage>
#include <QPainter>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::int64_t Little(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return bytes == 4 ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
}

// The picture's size as its header gives it: a BITMAPCOREHEADER's 16-bit fields or a later
// header's 32-bit ones, the height negative for a top-down picture.
QSize HeaderSize(const std::uint8_t* data)
{
    if (Little(data + 14, 4) == 12)
        return {static_cast<int>(Little(data + 18, 2)), static_cast<int>(Little(data + 20, 2))};
    return {static_cast<int>(Little(data + 18, 4)), static_cast<int>(std::llabs(Little(data + 22, 4)))};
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
    QImage picture;
    try {
        picture = plimo::DecodeTile(QStringLiteral("fuzz.bmp"), bytes);
    } catch (const plimo::TileError&) {
        return 0;
    }
    // An accepted file gives the picture whose size its headers were checked for, and all of its
    // pixels come from the file: bytes after its end change none of them. (A cut-off file that
    // slipped through would show half drawn, its missing pixels made up by the decoder.)
    if (picture.isNull() || picture.size() != HeaderSize(data))
        __builtin_trap();
    // Compared as shown: QImage's own comparison of colour-table pictures reads past the table
    // for a pixel whose index lies beyond it, where the conversion uses a fallback colour.
    const QByteArray longer = bytes.toByteArray() + QByteArray(4096, '\xa5');
    const QImage fromLonger = plimo::DecodeTile(QStringLiteral("fuzz.bmp"), longer);
    if (fromLonger.convertToFormat(QImage::Format_ARGB32) != picture.convertToFormat(QImage::Format_ARGB32))
        __builtin_trap();
    QImage cell(32, 32, QImage::Format_RGB32);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(cell.rect(), picture);
    return 0;
}
