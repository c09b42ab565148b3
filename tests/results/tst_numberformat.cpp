#include "numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace jaravel;

namespace {

struct PictureCase {
    const char* name;
    double value;
    std::string_view picture;
    char separator;
    const char* expected;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, Format) {
    const auto& c = GetParam();
    EXPECT_EQ(formatPicture(c.value, c.picture, QLatin1Char(c.separator)), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    NumberFormat, Pictures,
    ::testing::Values(PictureCase{"HalfRoundsAwayFromZero", 0.125, picturePercentage, ',', ",13"},
                      PictureCase{"NegativeHalfRoundsAwayFromZero", -0.125, picturePercentage, ',', "-,13"},
                      PictureCase{"CostTwoDecimals", 1234.567, pictureCost, ',', "1234,57"},
                      PictureCase{"NoLeadingZero", 0.456, picturePercentage, ',', ",46"},
                      PictureCase{"ProductivityOneDecimal", 5000, pictureProductivity, ',', "5000,0"},
                      PictureCase{"Negative", -1234.567, pictureCost, ',', "-1234,57"},
                      PictureCase{"NegativeBelowOne", -0.456, picturePercentage, ',', "-,46"},
                      PictureCase{"Zero", 0, picturePercentage, ',', ",00"},
                      PictureCase{"ZeroProductivity", 0, pictureProductivity, ',', ",0"},
                      PictureCase{"NegativeRoundingToZeroHasNoSign", -0.001, picturePercentage, ',', ",00"},
                      PictureCase{"CarryIntoTheIntegerPart", 0.995, picturePercentage, ',', "1,00"},
                      PictureCase{"CarryAddsADigit", 99.995, picturePercentage, ',', "100,00"},
                      PictureCase{"IntegerPartShowsAllDigits", 123456789, picturePercentage, ',',
                                  "123456789,00"},
                      PictureCase{"HugeValue", 1e20, pictureProductivity, ',', "100000000000000000000,0"},
                      PictureCase{"DecimalTypedHalf", 2.675, pictureCost, ',', "2,68"},
                      PictureCase{"BelowHalfOfLastPlace", 0.0049, picturePercentage, ',', ",00"},
                      PictureCase{"HalfOfLastPlace", 0.005, picturePercentage, ',', ",01"},
                      PictureCase{"TinyValue", 1e-300, pictureCost, ',', ",00"},
                      PictureCase{"TotalCost", 1299.031, pictureTotalCost, ',', "1299,03"},
                      PictureCase{"DotSeparator", 1234.567, pictureCost, '.', "1234.57"},
                      PictureCase{"OptionalFractionDigitsDropTrailingZeros", 1.5, "#.##", ',', "1,5"},
                      PictureCase{"RequiredIntegerDigit", 0.5, "0.00", ',', "0,50"}),
    [](const auto& info) { return std::string(info.param.name); });

struct GeneralCase {
    const char* name;
    double value;
    const char* expected;
};

void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.name;
}

class General : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(General, Format) {
    EXPECT_EQ(formatGeneral(GetParam().value, QLatin1Char(',')), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(NumberFormat, General,
                         ::testing::Values(GeneralCase{"Fraction", 4.5, "4,5"}, GeneralCase{"Whole", 6, "6"},
                                           GeneralCase{"Zero", 0, "0"}, GeneralCase{"BelowOne", 0.05, "0,05"},
                                           GeneralCase{"Negative", -2.5, "-2,5"},
                                           GeneralCase{"FifteenDigits", 1.0 / 3.0, "0,333333333333333"},
                                           GeneralCase{"BinaryNoiseHidden", 0.1 + 0.2, "0,3"},
                                           GeneralCase{"LargeWhole", 123456789012345, "123456789012345"},
                                           GeneralCase{"TrailingZerosOfWhole", 3000, "3000"},
                                           GeneralCase{"Small", 0.00001, "0,00001"},
                                           GeneralCase{"VerySmall", 1.5e-7, "1,5E-7"},
                                           GeneralCase{"VeryLarge", 1e20, "1E20"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    char separator;
    std::optional<double> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Reads) {
    const auto& c = GetParam();
    EXPECT_EQ(parseNumber(QString::fromUtf8(c.text), QLatin1Char(c.separator)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    NumberFormat, Parse,
    ::testing::Values(
        ParseCase{"Comma", "1234,57", ',', 1234.57}, ParseCase{"LeadingSeparator", ",46", ',', 0.46},
        ParseCase{"NegativeLeadingSeparator", "-,46", ',', -0.46}, ParseCase{"Dot", "1234.57", '.', 1234.57},
        ParseCase{"Whole", "6", ',', 6.0}, ParseCase{"Blanks", " 12,5 ", ',', 12.5},
        ParseCase{"Plus", "+3", ',', 3.0}, ParseCase{"TrailingSeparator", "5,", ',', 5.0},
        ParseCase{"Exponent", "1,5E-7", ',', 1.5e-7}, ParseCase{"OtherSeparator", "1.5", ',', std::nullopt},
        ParseCase{"TwoSeparators", "1,2,3", ',', std::nullopt}, ParseCase{"Empty", "", ',', std::nullopt},
        ParseCase{"SignOnly", "-", ',', std::nullopt}, ParseCase{"SeparatorOnly", ",", ',', std::nullopt},
        ParseCase{"Letters", "12a", ',', std::nullopt},
        ParseCase{"ExponentWithoutDigits", "1E", ',', std::nullopt},
        ParseCase{"Overflow", "1E400", ',', std::nullopt},
        ParseCase{"ThousandsSeparator", "1.234,5", ',', std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberFormat, PictureTextsReadBackAsTheRoundedNumber) {
    for (double v : {1234.567, 0.125, -7.005, 5000.0, 99.995, 0.0})
        for (std::string_view picture : {pictureProductivity, pictureCost, picturePercentage}) {
            const QString text = formatPicture(v, picture, QLatin1Char(','));
            const std::optional<double> back = parseNumber(text, QLatin1Char(','));
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            EXPECT_EQ(formatPicture(*back, picture, QLatin1Char(',')), text);
        }
}

TEST(NumberFormat, GeneralTextsReadBackExactly) {
    for (double v : {4.5, 0.05, 1.0 / 3.0 * 3, 123456.789, -0.001, 1.5e-7})
        EXPECT_EQ(parseNumber(formatGeneral(v, QLatin1Char('.')), QLatin1Char('.')), v);
}

} // namespace
