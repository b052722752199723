// The little-endian whole numbers of the BMP and ICO file formats, read from bytes and appended
// to a byte buffer. Plain C++, so that the tile reader, the icon writer, the tests and the fuzzer
// all spell them the same way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plimo {

// Any one-byte element type: char, unsigned char, std::uint8_t, std::byte.
template <typename Byte>
concept OneByte = sizeof(Byte) == 1;

// The 16-bit value whose lowest byte is at[0]. The caller checks that two bytes are there.
template <OneByte Byte>
constexpr std::uint16_t LittleU16(const Byte* at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(at[0]) | static_cast<std::uint8_t>(at[1]) << 8);
}

// The 32-bit value whose lowest byte is at[0]. The caller checks that four bytes are there.
template <OneByte Byte>
constexpr std::uint32_t LittleU32(const Byte* at)
{
    return LittleU16(at) | static_cast<std::uint32_t>(LittleU16(at + 2)) << 16;
}

// The same four bytes read as a two's-complement signed value (a BMP's width and height).
template <OneByte Byte>
constexpr std::int32_t LittleI32(const Byte* at)
{
    return static_cast<std::int32_t>(LittleU32(at));
}

// Appends the value's two bytes, the lowest first, to anything with push_back of a char
// (QByteArray, std::string, std::vector<char>).
template <typename Buffer>
void AppendLittleU16(Buffer& buffer, std::uint16_t value)
{
    buffer.push_back(static_cast<char>(value & 0xFF));
    buffer.push_back(static_cast<char>(value >> 8));
}

// Appends the value's four bytes, the lowest first.
template <typename Buffer>
void AppendLittleU32(Buffer& buffer, std::uint32_t value)
{
    AppendLittleU16(buffer, static_cast<std::uint16_t>(value & 0xFFFF));
    AppendLittleU16(buffer, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace plimo
