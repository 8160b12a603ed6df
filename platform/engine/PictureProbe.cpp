/*
 * Walks a PNG's chunks in file order over bytes read whole into memory, without inflating pixel
 * data. The first chunk must be the header, which gives the size; the walk then runs to IEND, and
 * a checksum mismatch or too few bytes ends it with false. The size may already be written by
 * then.
 */
#include "PictureProbe.h"

#include "Files.h"
#include "PixelBudget.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// CRC-32 as PNG chunks carry it (ISO 3309, the polynomial reflected).
uint32_t crc32Of(const unsigned char* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on entry and exit lets an earlier result be passed as crc to carry on over more
    // bytes; 0 starts afresh.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

bool probePng(const std::string& path, int& width, int& height) {
    const auto file = readFile(path);
    if (!file) return false;
    const auto* data = reinterpret_cast<const unsigned char*>(file->data());
    const size_t size = file->size();
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
    bool header = false, pixels = false;
    for (size_t at = sizeof kSignature;;) {
        // Each chunk: its length, its type, its data and the checksum of type and data.
        if (size - at < 12) return false;
        const uint32_t length = bigEndian(data + at);
        // Compared by subtraction, as length + 12 could wrap in 32 bits; past this test the whole
        // chunk lies in the buffer.
        if (length > size - at - 12) return false;
        const unsigned char* type = data + at + 4;
        if (crc32Of(type, size_t(length) + 4) != bigEndian(type + 4 + length)) return false;
        const bool ihdr = std::memcmp(type, "IHDR", 4) == 0;
        if (!header) {
            if (!ihdr || length != 13) return false;
            width = int(bigEndian(type + 4) & 0x7fffffffu);
            height = int(bigEndian(type + 8) & 0x7fffffffu);
            header = true;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) pixels = true;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        // A 13-byte header moves at from 8 to 33; at never passes size, so size - at cannot wrap.
        at += size_t(length) + 12;
    }
    // The budget accepts a side of zero, so that is refused here.
    return pixels && width > 0 && height > 0 && withinPixelBudget(width, height);
}

} // namespace engine
