// Writes a CSV table of water samples as a lab system exports them, the same
// for the same seed: a sample number, a date, the five measurements in
// realistic ranges and a site, some of whose names need quotes. About one
// row in 200 lacks its pH, as a real table does. With --ions, chloride and
// sulfate columns follow the alkalinity, from a random stream of their own,
// so that the other columns are those of the same rows without the option;
// one sulfate in 100 is below the lab's limit ("<1").
// Usage: corvane_batch_samples ROWS [SEED] [--ions]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    std::vector<const char *> given;
    bool ions = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ions") == 0)
            ions = true;
        else
            given.push_back(argv[i]);
    }
    if (given.empty()) {
        std::fputs("usage: corvane_batch_samples ROWS [SEED] [--ions]\n", stderr);
        return 2;
    }
    const long long rows = std::atoll(given[0]);
    const unsigned long long seed
        = given.size() > 1 ? std::strtoull(given[1], nullptr, 10) : 20261213;
    std::mt19937_64 random(seed);
    std::mt19937_64 ionRandom(seed + 1);
    std::uniform_int_distribution<int> chloride(2, 400);
    std::uniform_int_distribution<int> sulfate(1, 600);
    std::uniform_int_distribution<int> censored(0, 99);
    std::uniform_real_distribution<double> temperature(4.0, 45.0);
    std::uniform_real_distribution<double> pH(6.5, 9.2);
    std::uniform_int_distribution<int> tds(80, 3500);
    std::uniform_real_distribution<double> hardness(20.0, 900.0);
    std::uniform_int_distribution<int> alkalinity(10, 450);
    std::uniform_int_distribution<int> day(0, 27);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> missing(0, 199);
    const char *const sites[]
        = {"Intake", "Clarifier", "Filter 3", "\"Cooling tower, north\"", "Boiler feed"};
    std::uniform_int_distribution<int> site(0, 4);

    std::string out = "Sample,Date,T (\xC2\xB0"
                      "C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),"
                      "M.Alk. (mg/L CaCO3),";
    if (ions)
        out += "Cl (mg/L),SO4 (mg/L),";
    out += "Site\n";
    char line[160];
    for (long long i = 1; i <= rows; ++i) {
        const double t = temperature(random);
        const double p = pH(random);
        const int solids = tds(random);
        const double ca = hardness(random);
        const int alk = alkalinity(random);
        const int d = day(random) + 1;
        const int m = month(random);
        const bool noPh = missing(random) == 0;
        const char *where = sites[site(random)];
        char pText[16] = "";
        if (!noPh)
            std::snprintf(pText, sizeof pText, "%.2f", p);
        char ionText[32] = "";
        if (ions) {
            const int cl = chloride(ionRandom);
            const int so4 = sulfate(ionRandom);
            if (censored(ionRandom) == 0)
                std::snprintf(ionText, sizeof ionText, "%d,<1,", cl);
            else
                std::snprintf(ionText, sizeof ionText, "%d,%d,", cl, so4);
        }
        std::snprintf(line, sizeof line, "S%07lld,2024-%02d-%02d,%.1f,%s,%d,%.1f,%d,%s%s\n", i, m,
                      d, t, pText, solids, ca, alk, ionText, where);
        out += line;
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
