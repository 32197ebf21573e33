/*
 * Computes the TPF member checksum by XOR-folding whole 32-bit words. Each word is built from its
 * bytes, so the result does not depend on host byte order.
 */
#include "datafile/tpf_format.h"

namespace ostrel::tpf {

std::uint32_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    // Clearing the low two bits rounds down to a multiple of four: 7 bytes give 4, so bytes 4 to 6
    // are ignored.
    const std::size_t whole = bytes.size() & ~std::size_t{3};
    for (std::size_t i = 0; i < whole; i += 4) {
        sum ^= static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
               (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
    }
    return sum;
}

} // namespace ostrel::tpf
