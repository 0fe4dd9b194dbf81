// The text of a real value: its grammar, the order of its faults, and its conversion to the
// nearest single by way of the nearest double, checked against the C library's strtod.
//
// The differential check runs on 150,000 generated texts with the other tests. A longer run of
// the same check, on 10,000,000 texts, is left out of the normal run (about 40 s on one
// 2.25 GHz Zen 2 core):
//   console_unit_tests --gtest_also_run_disabled_tests --gtest_filter='RealText.DISABLED_*'
#include "real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <float.h>
#endif

namespace {

using console::RealTextOutcome;
using console::RealTextResult;

constexpr double singleLimit = 0x1.fffffe0000001p+127;

// The text goes in a heap block of exactly its length, so that the sanitizer build sees any
// byte read beyond it.
RealTextResult convert(const std::string& text) {
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    return console::convertRealText(bytes.data(), bytes.size());
}

const char* outcomeName(RealTextOutcome outcome) {
    switch (outcome) {
    case RealTextOutcome::converted:
        return "converted";
    case RealTextOutcome::beyondDouble:
        return "beyondDouble";
    case RealTextOutcome::notNumber:
        return "notNumber";
    case RealTextOutcome::beyondSingle:
        return "beyondSingle";
    }
    return "?";
}

// The programs run with invalid operation, division by zero and overflow trapping, and so do
// these tests: a conversion that traps ends the test process with SIGFPE.
void setTraps(bool enabled) {
#if defined(__GLIBC__)
    const int traps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (enabled) {
        feenableexcept(traps);
    } else {
        fedisableexcept(traps);
    }
#elif defined(_WIN32)
    unsigned int current = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    _controlfp_s(&current,
                 enabled ? _MCW_EM & ~(_EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW) : _MCW_EM,
                 _MCW_EM);
#else
    (void)enabled; // no portable way to unmask traps here: the tests run untrapped
#endif
}

class RealText : public ::testing::Test {
  protected:
    void SetUp() override { setTraps(true); }
    void TearDown() override { setTraps(false); }
};

struct Case {
    std::string text;
    RealTextOutcome outcome;
    float value = 0.0f; // compared bit for bit when converted
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text.substr(0, 60) + "\" (" + std::to_string(c.text.size()) +
                     " bytes)");
        const RealTextResult result = convert(c.text);
        EXPECT_STREQ(outcomeName(result.outcome), outcomeName(c.outcome));
        if (c.outcome == RealTextOutcome::converted) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(result.value),
                      std::bit_cast<std::uint32_t>(c.value))
                << result.value << " instead of " << c.value;
        }
    }
}

constexpr RealTextOutcome ok = RealTextOutcome::converted;
constexpr RealTextOutcome notNumber = RealTextOutcome::notNumber;
constexpr RealTextOutcome beyondDouble = RealTextOutcome::beyondDouble;
constexpr RealTextOutcome beyondSingle = RealTextOutcome::beyondSingle;

TEST_F(RealText, FormsOfANumber) {
    expectCases({
        {"85", ok, 85.0f},
        {"+85", ok, 85.0f},
        {"85.", ok, 85.0f},
        {".5", ok, 0.5f},
        {"+.5", ok, 0.5f},
        {"-.5e-3", ok, -0.0005f},
        {"-0.4", ok, -0.4f},
        {"1e2", ok, 100.0f},
        {"1E2", ok, 100.0f},
        {"1D2", ok, 100.0f},
        {"1d2", ok, 100.0f},
        {"1.5e+3", ok, 1500.0f},
        {"1.e5", ok, 100000.0f},
        {"1d+2", ok, 100.0f},
        {"25D-2", ok, 0.25f},
        {"0085.50", ok, 85.5f},
        {"1.5+3", ok, 1500.0f},
        {"1-2", ok, 0.01f},
        {"5+0", ok, 5.0f},
        {"90.49", ok, 90.48999786376953125f},
        {"-0", ok, -0.0f},
        {"-0.0e0", ok, -0.0f},
        {"0e99999999999999999999", ok, 0.0f},
        {"1e0000000000000000000000000000002", ok, 100.0f},
        {"000000000000000000000000000000000000000085", ok, 85.0f},
    });
}

TEST_F(RealText, TextsThatAreNoNumbers) {
    expectCases({
        {"", notNumber},      {"abc", notNumber},   {".", notNumber},       {"+", notNumber},
        {"-", notNumber},     {"1e", notNumber},    {"1e+", notNumber},     {"1+", notNumber},
        {"1.2.3", notNumber}, {"1e5.5", notNumber}, {"0x10", notNumber},    {"1q2", notNumber},
        {"inf", notNumber},   {"nan", notNumber},   {"e5", notNumber},      {".e5", notNumber},
        {"++1", notNumber},   {"+-1", notNumber},   {"1..2", notNumber},    {"1e2e3", notNumber},
        {"1ee2", notNumber},  {"1+2+3", notNumber}, {"85abc", notNumber},   {"8.5.", notNumber},
        {"5 ", notNumber},    {" 5", notNumber},    {"1,5", notNumber},     {"1e+-2", notNumber},
        {"\x1a", notNumber},  {"1E2D", notNumber},  {"1.5+3.0", notNumber},
    });
}

// The longest leading number is converted before the rest of the text is looked at.
TEST_F(RealText, BeyondDoubleComesBeforeMalformedThenBeyondSingle) {
    expectCases({
        {"1e400x", beyondDouble},
        {"1e400.5", beyondDouble},
        {"-1e400-", beyondDouble},
        {"1d400e", beyondDouble},
        {"1e39x", notNumber},
        {"1e-400x", notNumber},
        {"x1e400", notNumber},
        {"1e40", beyondSingle},
        {"-1e40", beyondSingle},
        {"1e400", beyondDouble},
        {"-1e400", beyondDouble},
        {"1+400", beyondDouble},
    });
}

TEST_F(RealText, EdgesOfDoublePrecision) {
    const std::string leadingZeros(400, '0');
    expectCases({
        {"1.7976931348623157e308", beyondSingle},
        {"1.7976931348623158079e308", beyondSingle}, // below the midpoint to the next power
        {"17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901"
         "7"
         "97758720709633028641669288791094655554785194040263065748867150582068190890200070838367627"
         "3"
         "85484581771153176447573027006985557136695962284291481986083493647529271907416844436551070"
         "4"
         "342711559699508093042880177904174497792",
         beyondDouble}, // the midpoint itself rounds to even, away from the largest double
        {"1.7976931348623159e308", beyondDouble},
        {"1e-50", ok, 0.0f},
        {"-1e-50", ok, -0.0f},
        {"1e-310", ok, 0.0f},
        {"2.4703282292062327e-324", ok, 0.0f}, // under half the smallest subnormal double
        {"-1e-400", ok, -0.0f},
        {"-1e-99999999999999999999", ok, -0.0f},
        {"1e99999999999999999999", beyondDouble},
        // Too large or too small goes by the magnitude of the whole number, not by the sign of
        // its exponent.
        {"0." + leadingZeros + "1e70", ok, 0.0f},
        {"0." + leadingZeros + "1e710", beyondDouble},
        {"1" + leadingZeros + "e-730", ok, 0.0f},
        {"1" + leadingZeros + "e-99", beyondSingle},
        {"1" + leadingZeros + "e-91", beyondDouble},
    });
}

TEST_F(RealText, EdgesOfSinglePrecision) {
    const float largest = FLT_MAX;
    expectCases({
        {"3.40282346e38", ok, largest},
        {"3.4028234663852886e38", ok, largest},
        {"-3.40282346e38", ok, -largest},
        {"3.4028235e38", beyondSingle},
        // B itself, and a text whose nearest double is B, round down to the largest single.
        {"340282346638528897590636046441678635008", ok, largest},
        {"340282346638528897590636046441678635009", ok, largest},
        {"-340282346638528897590636046441678635008", ok, -largest},
        // The next double above B.
        {"340282346638528935369567909398840344576", beyondSingle},
        {"1.4e-45", ok, 0x1p-149f},
        {"-1.4e-45", ok, -0x1p-149f},
        {"7.1e-46", ok, 0x1p-149f},
        {"7e-46", ok, 0.0f},
        {"1e-40", ok, 1e-40f},
        {"1.1754943508222875e-38", ok, FLT_MIN},
    });
}

TEST_F(RealText, TiesRoundToEvenAfterTheNearestDouble) {
    const std::string tie = "1.000000059604644775390625"; // 1 + 2^-24, halfway between singles
    expectCases({
        {tie, ok, 1.0f},
        {"1.000000178813934326171875", ok, 0x1.000004p+0f}, // 1 + 3 * 2^-24: up, to even
        // A text above the tie by less than half a double's unit has the tie as its nearest
        // double, which then rounds to even.
        {tie + "1", ok, 1.0f},
        {tie + std::string(40, '0') + "1", ok, 1.0f},
        // 1 + 2^-24 + 2^-52, the next double above the tie, rounds up.
        {"1.0000000596046449974352299250313080847263336181640625", ok, 0x1.000002p+0f},
        {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743"
         "319094181060791015625e-46",
         ok, 0.0f}, // half the smallest subnormal single, exactly: to even, zero
    });
}

TEST_F(RealText, LongestTextIsConverted) {
    const std::string digits = "1." + std::string(517, '0') + "1";
    ASSERT_EQ(digits.size(), console::realTextCapacity);
    // The longest form fast_float is handed: a 0 put before the point and an e before the
    // bare exponent sign make 522 bytes.
    const std::string widest = "-." + std::string(516, '1') + "+1";
    ASSERT_EQ(widest.size(), console::realTextCapacity);
    expectCases({{digits, ok, 1.0f},
                 {"-" + std::string(519, '9'), beyondDouble},
                 {widest, ok, -0x1.1c71c8p+0f}});
}

// Every text of up to five bytes over a small alphabet: valid exactly when it matches the
// grammar written as a regular expression.
TEST_F(RealText, GrammarMatchesItsRegularExpression) {
    const std::regex number("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([EeDd][+-]?[0-9]+|[+-][0-9]+)?");
    const std::string alphabet = "1.eD+-x";
    std::vector<std::string> texts{""};
    int checked = 0;
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts) {
            for (char byte : alphabet) {
                longer.push_back(text + byte);
            }
        }
        texts = longer;
        for (const std::string& text : texts) {
            const bool valid = std::regex_match(text, number);
            const RealTextOutcome outcome = convert(text).outcome;
            ASSERT_EQ(outcome != RealTextOutcome::notNumber, valid) << '"' << text << '"';
            ASSERT_NE(outcome, RealTextOutcome::beyondDouble) << '"' << text << '"';
            ++checked;
        }
    }
    EXPECT_EQ(checked, 19607);
}

// ---- differential test against strtod followed by rounding to single ----

// A generated number: the reader's text for it and the same number in C syntax for strtod.
struct Generated {
    std::string text;
    std::string reference;
};

class Generator {
  public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    Generated next() {
        switch (pick(9)) {
        case 0:
            return randomDigits(pick(25) + 1, pick(101) - 50);
        case 1: // near the double limits
            return randomDigits(pick(20) + 1, pick(2) == 0 ? 295 + pick(20) : -335 + pick(25));
        case 2: // near the single limits
            return randomDigits(pick(12) + 1, pick(2) == 0 ? 33 + pick(8) : -50 + pick(14));
        case 3:
            return nearLargestSingle();
        case 4:
            return singleHalfway();
        case 5:
            return doubleHalfway();
        case 6:
            return nearSmallestSubnormal();
        case 7:
            return nearSingleLimit();
        default:
            return manyDigits();
        }
    }

  private:
    int pick(int count) { return static_cast<int>(random_() % static_cast<std::uint64_t>(count)); }
    char digit() { return static_cast<char>('0' + pick(10)); }

    // Digits d.ddd with a decimal exponent, restyled as styled() does.
    Generated randomDigits(int count, int exponent) {
        std::string digits;
        for (int index = 0; index < count; ++index) {
            digits += digit();
        }
        return styled(pick(2) == 0, digits, exponent);
    }

    // Decimal prefixes of the largest single, of B and of the midpoint above the largest
    // single, with the last digit moved up or down.
    Generated nearLargestSingle() {
        static const char* const exact[] = {"340282346638528859811704183484516925440",
                                            "340282346638528897590636046441678635008",
                                            "340282356779733661637539395458142568448"};
        std::string digits = exact[pick(3)];
        digits.resize(static_cast<std::size_t>(6 + pick(34)));
        char& last = digits.back();
        last = static_cast<char>(std::clamp(last + pick(3) - 1, int{'0'}, int{'9'}));
        return styled(pick(4) == 0, digits, 38);
    }

    // The exact midpoint between a random single and the next, or just beside it.
    Generated singleHalfway() {
        // Any finite single below the largest, so that the next one is finite too.
        const std::uint32_t bits = static_cast<std::uint32_t>(random_() % 0x7f7fffffu);
        const float low = std::bit_cast<float>(bits);
        const double midpoint =
            (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
        return exactDecimal(static_cast<long double>(midpoint));
    }

    // The exact midpoint between a random double of single range and the next.
    Generated doubleHalfway() {
        const double magnitude = std::pow(10.0, pick(80) - 42);
        const double low =
            magnitude * (1.0 + std::ldexp(static_cast<double>(random_() >> 12), -52));
        const long double midpoint = (static_cast<long double>(low) +
                                      static_cast<long double>(std::nextafter(low, INFINITY))) /
                                     2;
        return exactDecimal(midpoint);
    }

    // A small multiple of the smallest subnormal single or double, or the midpoint between two
    // such multiples. The double's midpoints need some 750 digits: they are written to 480,
    // which leaves them a hair above or below the midpoint.
    Generated nearSmallestSubnormal() {
        const bool single = pick(2) == 0;
        const long double unit = std::ldexp(1.0L, single ? -149 : -1074);
        const long double multiple = static_cast<long double>(pick(16)) + (pick(2) == 0 ? 0.5L : 0);
        return exactDecimal(unit * multiple, single ? 250 : 480);
    }

    // A double at most three units from the largest single or from B, or the midpoint between
    // it and the next double.
    Generated nearSingleLimit() {
        double value = pick(2) == 0 ? static_cast<double>(FLT_MAX) : singleLimit;
        for (int steps = pick(7) - 3; steps != 0; steps += steps < 0 ? 1 : -1) {
            value = std::nextafter(value, steps < 0 ? 0.0 : INFINITY);
        }
        long double exact = value;
        if (pick(2) == 0) {
            exact = (exact + static_cast<long double>(std::nextafter(value, INFINITY))) / 2;
        }
        return exactDecimal(exact);
    }

    // More significant digits than a double can tell apart, in the range of single precision,
    // near its limits and near the smallest doubles.
    Generated manyDigits() {
        const int exponents[] = {pick(81) - 40, 34 + pick(8), -46 + pick(10), -330 + pick(20)};
        return randomDigits(25 + pick(96), exponents[pick(4)]);
    }

    // value in decimal to precision digits after the first, all exact where they reach
    // (long double holds a double's midpoint exactly), then one of: as it is, cut short, or
    // nudged up in a far digit; of either sign.
    Generated exactDecimal(long double value, int precision = 250) {
        char printed[600];
        std::snprintf(printed, sizeof printed, "%.*Le", precision, value);
        const std::string text = printed;
        const std::size_t letter = text.find('e');
        std::string digits = text.substr(0, 1) + text.substr(2, letter - 2);
        const int exponent = std::atoi(text.c_str() + letter + 1);
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
        }
        switch (pick(3)) {
        case 0:
            break;
        case 1:
            digits.resize(std::min(digits.size(), static_cast<std::size_t>(10 + pick(20))));
            break;
        default:
            digits += std::string(static_cast<std::size_t>(pick(5)), '0') + "1";
            break;
        }
        return styled(pick(4) == 0, digits, exponent);
    }

    // The number 0.d1 d2 ... or d1.d2 ... times ten to exponent, written with a random sign,
    // point position, exponent letter or bare exponent sign, and leading or trailing zeros.
    Generated styled(bool negative, const std::string& digits, int exponent) {
        // Move the point: integer digits [0, digits.size()], exponent compensates.
        const int integerCount = pick(static_cast<int>(digits.size()) + 1);
        exponent -= integerCount - 1;
        std::string integer = digits.substr(0, static_cast<std::size_t>(integerCount));
        std::string fraction = digits.substr(static_cast<std::size_t>(integerCount));
        if (pick(4) == 0) {
            integer.insert(0, static_cast<std::size_t>(pick(3) + 1), '0');
        }
        if (pick(4) == 0 && integer.size() + fraction.size() < 60) {
            fraction += std::string(static_cast<std::size_t>(pick(3) + 1), '0');
        }
        if (integer.empty() && fraction.empty()) {
            integer = "0";
        }
        std::string mantissa = integer;
        if (!fraction.empty() || pick(3) == 0) {
            mantissa += "." + fraction;
        }
        const std::string exponentDigits =
            std::string(static_cast<std::size_t>(pick(4) == 0 ? pick(3) : 0), '0') +
            std::to_string(std::abs(exponent));
        const char* sign = negative ? "-" : (pick(3) == 0 ? "+" : "");

        Generated generated;
        generated.reference = std::string(negative ? "-" : "") + mantissa + "e" +
                              (exponent < 0 ? "-" : "+") + exponentDigits;
        std::string exponentText;
        const int style = pick(6);
        const char exponentSign = exponent < 0 ? '-' : '+';
        if (style < 4) {
            exponentText = std::string(1, "EeDd"[style]);
            if (exponent < 0 || pick(2) == 0) {
                exponentText += exponentSign;
            }
            exponentText += exponentDigits;
        } else if (style == 4) {
            exponentText = std::string(1, exponentSign) + exponentDigits;
        } else if (exponent != 0) {
            exponentText = "e" + std::string(1, exponentSign) + exponentDigits;
        }
        generated.text = sign + mantissa + exponentText;
        return generated;
    }

    std::mt19937_64 random_;
};

struct Expected {
    RealTextOutcome outcome;
    float value;
};

// strtod and the rounding to single, with the traps held: strtod traps on overflow.
Expected reference(const std::string& text) {
    std::fenv_t environment;
    std::feholdexcept(&environment);
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    const bool overflow = errno == ERANGE && std::isinf(value);
    Expected expected{RealTextOutcome::converted, 0.0f};
    if (overflow) {
        expected.outcome = RealTextOutcome::beyondDouble;
    } else if (std::fabs(value) > singleLimit) {
        expected.outcome = RealTextOutcome::beyondSingle;
    } else {
        expected.value = static_cast<float>(value);
    }
    std::fesetenv(&environment);
    return expected;
}

// Significant digits of a mantissa in C syntax, leading zeros left out, trailing ones counted.
int significantDigits(const std::string& reference) {
    int count = 0;
    for (char byte : reference.substr(0, reference.find('e'))) {
        if (byte >= '1' && byte <= '9') {
            ++count;
        } else if (byte == '0' && count > 0) {
            ++count;
        }
    }
    return count;
}

struct DifferentialCounts {
    long outcomes[4] = {};
    long longTexts = 0; // texts of more than 24 significant digits
};

// Converts count generated texts and compares each with strtod rounded to single, bit for bit;
// stops at the first difference.
void expectMatchesStrtod(std::uint64_t seed, long count, DifferentialCounts& counts) {
    Generator generator(seed);
    for (long index = 0; index < count; ++index) {
        const Generated generated = generator.next();
        ASSERT_LE(generated.text.size(), console::realTextCapacity) << generated.text;
        const Expected expected = reference(generated.reference);
        const RealTextResult result = convert(generated.text);
        ASSERT_STREQ(outcomeName(result.outcome), outcomeName(expected.outcome))
            << generated.text << " (strtod: " << generated.reference << ")";
        ASSERT_EQ(std::bit_cast<std::uint32_t>(result.value),
                  std::bit_cast<std::uint32_t>(expected.value))
            << generated.text << " gave " << result.value << ", strtod " << expected.value;
        ++counts.outcomes[static_cast<int>(result.outcome)];
        counts.longTexts += significantDigits(generated.reference) > 24 ? 1 : 0;
    }
}

// The texts reach every outcome a number can have, and long texts, in good numbers.
void expectEveryKindOfText(const DifferentialCounts& counts, long count) {
    EXPECT_GT(counts.outcomes[static_cast<int>(RealTextOutcome::converted)], count / 2);
    EXPECT_GT(counts.outcomes[static_cast<int>(RealTextOutcome::beyondDouble)], count / 100);
    EXPECT_GT(counts.outcomes[static_cast<int>(RealTextOutcome::beyondSingle)], count / 50);
    EXPECT_GT(counts.longTexts, count / 5);
}

TEST_F(RealText, MatchesStrtodRoundedToSingleOnGeneratedTexts) {
    constexpr long textCount = 150000;
    DifferentialCounts counts;
    expectMatchesStrtod(0x5eed2026, textCount, counts);
    if (!HasFatalFailure()) {
        expectEveryKindOfText(counts, textCount);
    }
}

// The long run: the same check on 10,000,000 texts from another seed.
TEST_F(RealText, DISABLED_MatchesStrtodRoundedToSingleOnTenMillionTexts) {
    constexpr long textCount = 10000000;
    DifferentialCounts counts;
    expectMatchesStrtod(0x10e7, textCount, counts);
    std::printf("%ld texts: %ld converted, %ld beyond double, %ld beyond single; %ld of more than "
                "24 significant digits\n",
                textCount, counts.outcomes[static_cast<int>(RealTextOutcome::converted)],
                counts.outcomes[static_cast<int>(RealTextOutcome::beyondDouble)],
                counts.outcomes[static_cast<int>(RealTextOutcome::beyondSingle)], counts.longTexts);
    if (!HasFatalFailure()) {
        expectEveryKindOfText(counts, textCount);
    }
}

} // namespace
