// The quick fraction search against the long one on millions of random values, too many for
// the unit tests' time: uniform values, values a few doubles from a fraction with a
// denominator below the bound, halfway points, and magnitudes down to the tiniest.
//
//   wks_fraction_check [--values N] [--seed N] [--smoke]
//
// Prints how many values of each kind were compared and how many differed; exits 1 on any
// difference.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "format/fraction_search.h"
#include "literal_fraction_search.h"

namespace {

constexpr uint64_t kDefaultValues = 4000000;
constexpr uint64_t kSmokeValues = 2000;
constexpr int kReportedDifferences = 10;
// How far from a fraction the near values step, in doubles.
constexpr int kNearSteps = 4;

enum Kind { kUniform, kNearFraction, kNearHalfway, kAnyMagnitude, kKinds };
const char* const kKindNames[kKinds] = {"uniform in [0, 1)", "near n/d", "near (2n+1)/2d",
                                        "2^-1074 to 1, log-uniform"};

} // namespace

int main(int argc, char** argv) {
    uint64_t values = kDefaultValues;
    uint64_t seed = 12;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            values = kSmokeValues;
        } else if (arg == "--values" && i + 1 < argc) {
            values = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [--values N] [--seed N] [--smoke]\n", argv[0]);
            return 2;
        }
    }
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int32_t> denominator(2, wks::kSearchEnd - 1);
    std::uniform_int_distribution<int> step(-kNearSteps, kNearSteps);
    std::uniform_int_distribution<int> exponent(-1074, 0);

    uint64_t compared[kKinds] = {};
    uint64_t differed[kKinds] = {};
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < values; ++i) {
        const auto kind = static_cast<Kind>(i % kKinds);
        double f = 0.0;
        switch (kind) {
        case kUniform: f = unit(random); break;
        case kNearFraction:
        case kNearHalfway: {
            const int32_t d = denominator(random);
            const auto n = static_cast<int32_t>(unit(random) * d);
            f = kind == kNearFraction ? static_cast<double>(n) / d : (2.0 * n + 1) / (2.0 * d);
            for (int s = step(random); s != 0; s += s > 0 ? -1 : 1)
                f = std::nextafter(f, s > 0 ? 1.0 : 0.0);
            break;
        }
        case kAnyMagnitude: f = std::ldexp(0.5 + unit(random) / 2, exponent(random)); break;
        case kKinds: break;
        }
        if (!(f >= 0.0 && f < 1.0)) continue;
        ++compared[kind];
        const wks::Fraction quick = wks::ClosestFraction(f);
        const wks::Fraction literal = wkstest::LiteralClosestFraction(f);
        if (quick.numerator != literal.numerator || quick.denominator != literal.denominator) {
            if (++differed[kind] <= kReportedDifferences) {
                std::printf("differs: %a: %d/%d, the long search %d/%d\n", f, quick.numerator,
                            quick.denominator, literal.numerator, literal.denominator);
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t total = 0;
    uint64_t totalDiffered = 0;
    std::printf("| values | compared | differed |\n|---|---:|---:|\n");
    for (int k = 0; k < kKinds; ++k) {
        std::printf("| %s | %llu | %llu |\n", kKindNames[k],
                    static_cast<unsigned long long>(compared[k]),
                    static_cast<unsigned long long>(differed[k]));
        total += compared[k];
        totalDiffered += differed[k];
    }
    std::printf("| all (seed %llu, %.1f s) | %llu | %llu |\n",
                static_cast<unsigned long long>(seed), seconds,
                static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(totalDiffered));
    return totalDiffered == 0 ? 0 : 1;
}
