// The big whole number of the exact conversions, checked against python3's integers:
// every expected value below was worked out there (v << b, v >> b, round(Fraction(v,
// 2**b)), divmod, 10**n), not with this code.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "exact/big_uint.hpp"
#include "support/case_name.hpp"

namespace {

using exact::BigUint;

// The number written in decimal digits, built a digit at a time.
BigUint from_decimal(std::string_view digits) {
    BigUint n;
    for (const char c : digits) n.mul_add(10, static_cast<std::uint32_t>(c - '0'));
    return n;
}

struct Shift {
    const char* name;
    const char* value;
    long long bits;
    const char* expected;
};

struct ShiftRight {
    const char* name;
    const char* value;
    long long bits;
    const char* dropped;  // the rest dropped
    const char* rounded;  // to nearest, ties to even
};

struct Division {
    const char* name;
    const char* value;
    std::uint32_t divisor;
    const char* quotient;
    std::uint32_t remainder;
};

// value << bits
const Shift SHIFTS_LEFT[] = {
    {"Small_By0", "12345", 0,
     "12345"},
    {"Small_By1", "12345", 1,
     "24690"},
    {"Small_By31", "12345", 31,
     "26510685634560"},
    {"Small_By32", "12345", 32,
     "53021371269120"},
    {"Small_By33", "12345", 33,
     "106042742538240"},
    {"AWholeLimb_By64", "4294967295", 64,
     "79228162495817593519834398720"},
    {"Three_By1000", "3", 1000,
     "32145258215588019628452751471800054316842144351166008223312511651110531533748083"
     "67479595136447087574382784018752659440475561435857076942130795373272409572441180"
     "37033244726929562632238151871134256338625464591394249507458238021963026774966318"
     "38231188743713589433059626502981289494957873160511617004208128"},
    {"TwoLimbs_By1500", "18446744073709551615", 1500,
     "64701331542301405887128933156194880906316565096654121889887217324296935284524046"
     "00090743796984631075875494352226626263885068807601695294510649196996065126120024"
     "50217416184624384557426077131266564031083302068907179470407615416193636994105908"
     "24836275543443706129833797384391162661311954047775807300947023906743077340119823"
     "11639657345925359884897326068576760439149833930519722602002287010316262882862622"
     "56518771533861118073044085314627405689766721250815364112171489548042240"},
};
// value >> bits, dropped and rounded to nearest with ties to even (python3: v >> b and
// round(Fraction(v, 2**b)))
const ShiftRight SHIFTS_RIGHT[] = {
    {"TwoAndAHalfToTwo", "5", 1, "2", "2"},
    {"ThreeAndAHalfToFour", "7", 1, "3", "4"},
    {"OneAndAHalfToTwo", "6", 2, "1", "2"},
    {"TwoAndAHalfByFourToTwo", "10", 2, "2", "2"},
    {"TwoAndThreeQuartersToThree", "11", 2, "2", "3"},
    {"TwoAndAQuarterToTwo", "9", 2, "2", "2"},
    {"TieOverWholeLimbsToEven", "1606938044258990275541962092341796427822317108483541186904064", 100, "1267650600228229401496703205376", "1267650600228229401496703205376"},
    {"JustOverTheTie", "1606938044258990275541962092341796427822317108483541186904065", 100, "1267650600228229401496703205376", "1267650600228229401496703205377"},
    {"OneAndAHalfLimbsUp", "1606938044258990275541962092343064078422545337885037890109440", 100, "1267650600228229401496703205377", "1267650600228229401496703205378"},
    {"JustUnderOne", "18446744073709551615", 64, "0", "1"},
    {"HalfToZero", "9223372036854775808", 64, "0", "0"},
    {"FarBeyondTheNumber", "1", 200, "0", "0"},
    {"AllOnesToTwo", "10715086071862673209484250490600018105614048117055336074437503883703510511249361"
     "22493198378815695858127594672917553146825187145285692314043598457757469857480393"
     "45677748242309854210746050623711418779541821530464749835819412673987675591655439"
     "46077062914571196477686542167660429831652624386837205668069375", 999, "1", "2"},
    {"ThreeAndAHalfOver500BitsToFour", "11456867127636496545046163938896597032758247161150726763191519788336468287416360"
     "942091445323140664550028103394446460248532260397910598875686649846562816", 500, "3", "4"},
    {"TwoThirdsToOne", "10000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000001", 997, "0", "1"},
};
// divmod(value, d)
const Division DIVISIONS[] = {
    {"FortyDigitsByAPrime", "10000000000000000000000000000000000012345", 999999937u, "10000000630000039690002500470157", 529632236u},
    {"BelowTheDivisor", "123456789", 1000000000u, "0", 123456789u},
    {"SevenByNine", "7", 9u, "0", 7u},
    {"ThreeLimbsByTheLargestLimb", "79228162514264337593543950341", 4294967295u, "18446744078004518913", 6u},
};

class ShiftLeft : public ::testing::TestWithParam<Shift> {};

TEST_P(ShiftLeft, MultipliesByAPowerOfTwoInPlaceAndInACopy) {
    const Shift& c = GetParam();
    const BigUint n = from_decimal(c.value);
    EXPECT_EQ(n.shifted_left(c.bits).to_decimal(), c.expected);
    EXPECT_EQ(n.to_decimal(), c.value) << "the copy changed the original";
    BigUint m = n;
    m.shift_left(c.bits);
    EXPECT_EQ(m.to_decimal(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, ShiftLeft, ::testing::ValuesIn(SHIFTS_LEFT), testing_support::CaseName{});

class ShiftRightBy : public ::testing::TestWithParam<ShiftRight> {};

TEST_P(ShiftRightBy, DropsOrRoundsToNearestWithTiesToEven) {
    const ShiftRight& c = GetParam();
    BigUint dropped = from_decimal(c.value);
    dropped.shift_right(c.bits);
    EXPECT_EQ(dropped.to_decimal(), c.dropped);
    BigUint rounded = from_decimal(c.value);
    rounded.shift_right_rounded(c.bits);
    EXPECT_EQ(rounded.to_decimal(), c.rounded);
}

INSTANTIATE_TEST_SUITE_P(Values, ShiftRightBy, ::testing::ValuesIn(SHIFTS_RIGHT), testing_support::CaseName{});

class DivideBy : public ::testing::TestWithParam<Division> {};

TEST_P(DivideBy, GivesTheQuotientInPlaceAndTheRemainder) {
    const Division& c = GetParam();
    BigUint n = from_decimal(c.value);
    EXPECT_EQ(n.divide(c.divisor), c.remainder);
    EXPECT_EQ(n.to_decimal(), c.quotient);
}

INSTANTIATE_TEST_SUITE_P(Values, DivideBy, ::testing::ValuesIn(DIVISIONS), testing_support::CaseName{});

TEST(BigUint, HoldsWhatItIsMadeFromAndWritesItBack) {
    EXPECT_EQ(BigUint().to_decimal(), "0");
    EXPECT_TRUE(BigUint().is_zero());
    EXPECT_TRUE(BigUint(0).is_zero());
    EXPECT_EQ(BigUint(18446744073709551615u).to_decimal(), "18446744073709551615");
    EXPECT_EQ(BigUint(4294967296u).to_decimal(), "4294967296");
    // Digits that cross many limbs, with zeros inside a chunk of nine.
    const char* digits = "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000007";
    EXPECT_EQ(from_decimal(digits).to_decimal(), digits);
    // Multiplying by 0 leaves the added part alone.
    BigUint n = from_decimal("98765432109876543210");
    n.mul_add(0, 42);
    EXPECT_EQ(n.to_decimal(), "42");
}

TEST(BigUint, MultipliesByPowersOfTen) {
    for (const long long n : {0LL, 1LL, 8LL, 9LL, 10LL, 18LL, 19LL, 100LL, 308LL}) {
        BigUint v(1);
        v.mul_pow10(n);
        std::string expected(static_cast<std::size_t>(n) + 1, '0');
        expected.front() = '1';
        EXPECT_EQ(v.to_decimal(), expected) << n;
    }
    // The largest the decimal reader makes: 10**1126 has 3741 bits, and
    // 10**1126 % 4294967291 == 4032111535.
    BigUint big(1);
    big.mul_pow10(1126);
    EXPECT_EQ(big.bit_length(), 3741);
    EXPECT_EQ(big.divide(4294967291u), 4032111535u);
}

TEST(BigUint, SubtractsWithBorrowsAcrossEveryLimb) {
    BigUint n = BigUint(1).shifted_left(4000);
    n.subtract(BigUint(1));
    EXPECT_EQ(n.bit_length(), 4000);
    for (long long b = 0; b < 4000; ++b) ASSERT_TRUE(n.bit(b)) << b;
    EXPECT_FALSE(n.bit(4000));
    // (2**4000 - 1) // 10 has 1204 digits, begins 131820409343094310010388979423, and is
    // 78794359 modulo 1000000007; the remainder is 5.
    EXPECT_EQ(n.divide(10), 5u);
    const std::string q = n.to_decimal();
    EXPECT_EQ(q.size(), 1204u);
    EXPECT_EQ(q.substr(0, 30), "131820409343094310010388979423");
    EXPECT_EQ(n.divide(1000000007u), 78794359u);

    BigUint a = from_decimal("79228162514264337593543950341");  // 2**96 + 5
    a.subtract(from_decimal("4294967303"));                    // 2**32 + 7
    EXPECT_EQ(a.to_decimal(), "79228162514264337589248983038");
    BigUint same = from_decimal("123456789012345678901234567890");
    same.subtract(from_decimal("123456789012345678901234567890"));
    EXPECT_TRUE(same.is_zero());
}

TEST(BigUint, ComparesAndMeasuresBits) {
    const BigUint a = from_decimal("79228162514264337593543950341");
    const BigUint b = from_decimal("79228162514264337593543950340");
    const BigUint c = from_decimal("18446744073709551616");  // 2**64: one limb fewer
    EXPECT_EQ(compare(a, b), 1);
    EXPECT_EQ(compare(b, a), -1);
    EXPECT_EQ(compare(a, a), 0);
    EXPECT_EQ(compare(c, b), -1);
    EXPECT_EQ(compare(BigUint(), BigUint(0)), 0);
    EXPECT_EQ(BigUint().bit_length(), 0);
    EXPECT_EQ(BigUint(1).bit_length(), 1);
    EXPECT_EQ(c.bit_length(), 65);
    EXPECT_EQ(a.bit_length(), 97);
    EXPECT_TRUE(c.bit(64));
    EXPECT_FALSE(c.bit(63));
    EXPECT_FALSE(c.bit(-1));
    EXPECT_FALSE(c.bit(100000));
    // The largest it holds: 2**4095, 4096 bits.
    EXPECT_EQ(BigUint(1).shifted_left(4095).bit_length(), 4096);
}

}  // namespace
