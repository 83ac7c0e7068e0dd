// Writes the logarithm of a fixed set of arguments, each line the bits of
// the argument and of its logarithm in hexadecimal: the temperatures 0 to 90 °C at two
// decimals plus 273 and 273.15, the values k/100 up to 20,000 that labs
// write, and 200,000 doubles from their bit patterns (xorshift64, seed
// fixed). check_log_platforms.sh compares what two builds of it write.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/NaturalLog.h"

namespace {

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The bits, not %a, which C libraries write differently for subnormals.
void put(double x)
{
    std::printf("%016" PRIx64 " %016" PRIx64 "\n", bitsOf(x), bitsOf(runtime::naturalLog(x)));
}

} // namespace

int main()
{
    for (int k = 0; k <= 9000; ++k) {
        put(k / 100.0 + 273.0);
        put(k / 100.0 + 273.15);
    }
    for (int k = 1; k <= 2000000; ++k)
        put(k / 100.0);
    std::uint64_t state = 20261214;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::uint64_t bits = state & 0x7fefffffffffffff; // positive, finite
        double x;
        std::memcpy(&x, &bits, sizeof x);
        put(x);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
