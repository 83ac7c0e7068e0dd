// Writes a CSV table of random water samples, the same for the same seed on
// every machine (the values come from the raw 64-bit Mersenne Twister, whose
// sequence the C++ standard fixes): T 0.5-90 °C, pH 4.5-10, TDS 10-9,000
// mg/L, calcium hardness and alkalinity 5-900 mg/L as CaCO3, each with two
// decimals.
// Usage: corvane_random_rows ROWS SEED
//        corvane_random_rows --ln ROWS SEED
//   With --ln it writes instead the C library's ln of every value the
//   calculation takes the logarithm of (T + 273, TDS, hardness,
//   alkalinity), in hexadecimal: what two libm paths give can be compared.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// A value from `low` to `high` in hundredths.
double hundredths(std::mt19937_64 &random, int low, int high)
{
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return (low + static_cast<int>(random() % span)) / 100.0;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool logs = argc == 4 && std::strcmp(argv[1], "--ln") == 0;
    if (argc != 3 && !logs) {
        std::fputs("usage: corvane_random_rows [--ln] ROWS SEED\n", stderr);
        return 2;
    }
    const long rows = std::atol(argv[logs ? 2 : 1]);
    std::mt19937_64 random(std::strtoull(argv[logs ? 3 : 2], nullptr, 10));
    if (!logs)
        std::printf("T (\xC2\xB0"
                    "C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),M.Alk. (mg/L CaCO3)\n");
    for (long i = 0; i < rows; ++i) {
        const double t = hundredths(random, 50, 9000);
        const double pH = hundredths(random, 450, 1000);
        const double tds = hundredths(random, 1000, 900000);
        const double ca = hundredths(random, 500, 90000);
        const double alk = hundredths(random, 500, 90000);
        if (logs)
            std::printf("%a %a %a %a\n", std::log(t + 273.0), std::log(tds), std::log(ca),
                        std::log(alk));
        else
            std::printf("%.2f,%.2f,%.2f,%.2f,%.2f\n", t, pH, tds, ca, alk);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
