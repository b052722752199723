// The file formats' little-endian numbers: what is appended reads back the same, byte order and
// sign included.
#include "pictures/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace plimo {
namespace {

TEST(LittleEndianTest, ReadsTheLowestByteFirst)
{
    // The last byte, 0x80, sets the top bit, so the signed and unsigned 32-bit readings differ:
    // -2147483648 + 0x0C36 (3126) = -2147480522.
    constexpr std::array<unsigned char, 4> bytes = {0x36, 0x0C, 0x00, 0x80};
    static_assert(LittleU16(bytes.data()) == 0x0C36);
    static_assert(LittleU32(bytes.data()) == 0x80000C36u);
    static_assert(LittleI32(bytes.data()) == -2147480522);
    // Bytes 00 80 must give 32768, with no sign extension.
    EXPECT_EQ(LittleU16(bytes.data() + 2), 0x8000);
}

TEST(LittleEndianTest, AppendedValuesReadBack)
{
    for (const std::uint32_t value : {0u, 1u, 0x3126u, 0xFFFFu, 0x10000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        // The leading byte shows that appending keeps earlier content, and it puts the numbers at
        // odd offsets, 1 and 5.
        std::string buffer = "x";
        AppendLittleU32(buffer, value);
        AppendLittleU16(buffer, static_cast<std::uint16_t>(value));
        ASSERT_EQ(buffer.size(), 7u);
        EXPECT_EQ(buffer[0], 'x');
        EXPECT_EQ(LittleU32(buffer.data() + 1), value);
        // Only the low half survives the cast: 0xDEADBEEF is stored as 0xBEEF, and 0x10000 as 0.
        EXPECT_EQ(LittleU16(buffer.data() + 5), static_cast<std::uint16_t>(value));
        EXPECT_EQ(static_cast<unsigned char>(buffer[1]), value & 0xFF) << "lowest byte first";
    }
}

}  // namespace
}  // namespace plimo
