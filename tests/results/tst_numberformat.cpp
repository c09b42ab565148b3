/*
 * Checks how numbers become text and how typed text becomes numbers, by comparing exact strings
 * and exact doubles with no tolerance. The table-driven suites share one shape: a struct holds a
 * case, PrintTo names it in failures, a fixture carries it, a TEST_P body runs it, and
 * INSTANTIATE_TEST_SUITE_P supplies the rows. Plain tests then tie the functions to each other: a
 * rounded value must match its text, general notation must read back, and JSON must parse to the
 * same doubles. The tests share no mutable state, so they can run in any order.
 */
#include "costmodel/numberformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace jaravel;

namespace {

// One row of the Pictures table. The name becomes part of the test's name, so it must be unique
// within the table and use only letters, digits and underscores.
struct PictureCase {
    const char* name;
    double value;
    // A view, not a copy: the characters must outlive the test run, which string literals such as
    // "#.##" do.
    std::string_view picture;
    char separator;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failure would show the parameter as raw bytes instead of the case's
// name.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, Format) {
    const auto& c = GetParam();
    // The separator and the expected text are plain Latin-1 characters in the table and are
    // converted here, so the comparison is between two QStrings and a failure shows both texts.
    EXPECT_EQ(formatPicture(c.value, c.picture, QLatin1Char(c.separator)), QString::fromLatin1(c.expected));
}

// The rows fix rounding as half away from zero on the decimal as written. 0.125 is an exact tie in
// binary and must give ,13, where half-to-even would give ,12. 2.675 is stored slightly below the
// tie, yet must give 2,68. The sign is decided after rounding: -0.001 becomes ,00 without a minus,
// while -0.456 keeps it as -,46. A # position is optional and a 0 is required, so 1.5 with "#.##"
// gives 1,5 and 0.5 with "0.00" gives 0,50.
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

// The one formatter of each kind of number, with and without the leading zero the windows' grids leave out.
enum class Kind { Money, Percentage, Productivity, ProductivityGrouped, Factor, GeneralGrouped };

// One row of the Formatters table, where kind selects the function that the test body calls.
struct FormatterCase {
    const char* name;
    Kind kind;
    double value;
    // Used only for Money, Percentage and Productivity. The other three kinds are called without
    // it, so their rows hold a value here merely to fill the field.
    LeadingZero zero;
    char mark;
    const char* expected;
};

void PrintTo(const FormatterCase& c, std::ostream* os) {
    *os << c.name;
}

class Formatters : public ::testing::TestWithParam<FormatterCase> {};

TEST_P(Formatters, WriteThePictureRule) {
    const auto& c = GetParam();
    const QChar mark = QLatin1Char(c.mark);
    QString text;
    // There is no default branch, so a compiler can warn when a new Kind is not handled. An
    // unhandled kind would leave text empty and fail the comparison, as no row expects an empty
    // text.
    switch (c.kind) {
    case Kind::Money:
        text = formatMoney(c.value, mark, c.zero);
        break;
    case Kind::Percentage:
        text = formatPercentage(c.value, mark, c.zero);
        break;
    case Kind::Productivity:
        text = formatProductivity(c.value, mark, c.zero);
        break;
    case Kind::ProductivityGrouped:
        text = formatProductivityGrouped(c.value, mark);
        break;
    case Kind::Factor:
        text = formatFactor(c.value, mark);
        break;
    case Kind::GeneralGrouped:
        text = formatGeneralGrouped(c.value, mark);
        break;
    }
    // Outside the switch, so every kind is held to the same exact comparison.
    EXPECT_EQ(text, QString::fromLatin1(c.expected));
}

// Short names for the table below. With this one a value under one keeps its zero: 0.456 as a
// percentage is 0,46.
constexpr LeadingZero written = LeadingZero::Written;
// Here the zero is left out, so 0.456 is ,46. It changes nothing from one upwards: 1299.031 is
// 1299,03 either way.
constexpr LeadingZero left = LeadingZero::Left;

INSTANTIATE_TEST_SUITE_P(
    NumberFormat, Formatters,
    ::testing::Values(
        // 0,075 is stored just below the half cent; the picture rule rounds the decimal a person reads.
        FormatterCase{"MoneyHalfCent", Kind::Money, 0.075, written, ',', "0,08"},
        FormatterCase{"MoneyHalfCentInAWindow", Kind::Money, 0.075, left, ',', ",08"},
        FormatterCase{"MoneyTotal", Kind::Money, 1299.031, written, ',', "1299,03"},
        FormatterCase{"MoneyTotalInAWindow", Kind::Money, 1299.031, left, ',', "1299,03"},
        FormatterCase{"MoneyNegativeHalf", Kind::Money, -2.675, written, ',', "-2,68"},
        FormatterCase{"MoneyNegativeRoundingToZero", Kind::Money, -0.004, written, ',', "0,00"},
        FormatterCase{"MoneyPoint", Kind::Money, 0.5, written, '.', "0.50"},
        FormatterCase{"MoneyLarge", Kind::Money, 123456789.125, written, ',', "123456789,13"},
        FormatterCase{"Percentage", Kind::Percentage, 92.785, written, ',', "92,79"},
        FormatterCase{"PercentageBelowOne", Kind::Percentage, 0.456, written, ',', "0,46"},
        FormatterCase{"PercentageBelowOneInAWindow", Kind::Percentage, 0.456, left, ',', ",46"},
        FormatterCase{"Productivity", Kind::Productivity, 1000, written, ',', "1000,0"},
        FormatterCase{"ProductivityHalf", Kind::Productivity, 100.05, written, ',', "100,1"},
        FormatterCase{"ProductivityBelowOneInAWindow", Kind::Productivity, 0.5, left, ',', ",5"},
        FormatterCase{"ProductivityBelowOne", Kind::Productivity, 0.5, written, ',', "0,5"},
        // Productivities for a reader: thousands grouped, the tenth only when it is not 0.
        FormatterCase{"GroupedThousand", Kind::ProductivityGrouped, 1000, written, ',', "1.000"},
        FormatterCase{"GroupedTenth", Kind::ProductivityGrouped, 1250.46, written, ',', "1.250,5"},
        FormatterCase{"GroupedMillions", Kind::ProductivityGrouped, 12345678.9, written, ',', "12.345.678,9"},
        FormatterCase{"GroupedHundreds", Kind::ProductivityGrouped, 999.96, written, ',', "1.000"},
        FormatterCase{"GroupedBelowThousand", Kind::ProductivityGrouped, 800, written, ',', "800"},
        FormatterCase{"GroupedBelowOne", Kind::ProductivityGrouped, 0.5, written, ',', "0,5"},
        FormatterCase{"GroupedNegative", Kind::ProductivityGrouped, -4200.25, written, ',', "-4.200,3"},
        FormatterCase{"GroupedNegativeHundreds", Kind::ProductivityGrouped, -420, written, ',', "-420"},
        FormatterCase{"GroupedPoint", Kind::ProductivityGrouped, 2500.5, written, '.', "2,500.5"},
        FormatterCase{"GroupedZero", Kind::ProductivityGrouped, 0, written, ',', "0"},
        // Capital recovery factors: four decimals, a fifth when it is not 0.
        FormatterCase{"FactorFiveDecimals", Kind::Factor, 0.17698416274529, written, ',', "0,17698"},
        FormatterCase{"FactorFourDecimals", Kind::Factor, 0.0993, written, ',', "0,0993"},
        FormatterCase{"FactorFifthDecimalRoundsAway", Kind::Factor, 0.099349, written, ',', "0,09935"},
        FormatterCase{"FactorAboveOne", Kind::Factor, 1.12, written, ',', "1,1200"},
        FormatterCase{"FactorPoint", Kind::Factor, 0.0993, written, '.', "0.0993"},
        // General notation with the thousands grouped, as the messages write the ends of a range.
        FormatterCase{"GeneralGroupedMillion", Kind::GeneralGrouped, 1000000, written, ',', "1.000.000"},
        FormatterCase{"GeneralGroupedCents", Kind::GeneralGrouped, 0.01, written, ',', "0,01"},
        FormatterCase{"GeneralGroupedFraction", Kind::GeneralGrouped, 12500.25, written, ',', "12.500,25"},
        FormatterCase{"GeneralGroupedHundreds", Kind::GeneralGrouped, 100, written, ',', "100"},
        FormatterCase{"GeneralGroupedNegative", Kind::GeneralGrouped, -1234.5, written, ',', "-1.234,5"},
        FormatterCase{"GeneralGroupedPoint", Kind::GeneralGrouped, 1234.5, written, '.', "1,234.5"},
        FormatterCase{"GeneralGroupedTiny", Kind::GeneralGrouped, 1.5e-7, written, ',', "0,00000015"},
        FormatterCase{"GeneralGroupedHuge", Kind::GeneralGrouped, 1e20, written, ',',
                      "100.000.000.000.000.000.000"},
        FormatterCase{"GeneralGroupedZero", Kind::GeneralGrouped, 0, written, ',', "0"},
        FormatterCase{"GeneralGroupedInfinite", Kind::GeneralGrouped, std::numeric_limits<double>::infinity(),
                      written, ',', "INF"}),
    [](const auto& info) { return std::string(info.param.name); });

// The number a picture shows is the double nearest to the decimal it writes: read back from the text with
// the C library, as a spreadsheet would read it, it is the same double.
struct RoundedCase {
    const char* name;
    double value;
    // Must be 1 or 2, the two precisions pictureWith can express.
    int decimals;
};

void PrintTo(const RoundedCase& c, std::ostream* os) {
    *os << c.name;
}

// Ties two functions together: the number from roundedAsShown and the text from formatPicture, for
// the same value and precision.
class Rounded : public ::testing::TestWithParam<RoundedCase> {};

// Any argument other than 1 gets the two-decimal picture, so a row with 0 or 3 decimals would
// compare a value and a text of different precision. The required integer digit makes the text
// start with a digit, as in 0.08.
std::string_view pictureWith(int decimals) {
    return decimals == 1 ? std::string_view("0.0") : std::string_view("0.00");
}

TEST_P(Rounded, IsTheDecimalShown) {
    const auto& c = GetParam();
    const double shown = roundedAsShown(c.value, c.decimals);
    // The separator is a point because strtod expects one in the C locale. With a comma it would
    // stop early and read 0,08 as 0.
    const QString text = formatPicture(c.value, pictureWith(c.decimals), QLatin1Char('.'));
    // Exact equality is intended. For 0.075 the text is 0.08, and the rounded value must be the
    // very double nearest to 0.08, not a neighbour left by scaling and dividing. The text is added
    // to the failure message.
    EXPECT_EQ(shown, std::strtod(text.toLatin1().constData(), nullptr)) << text.toStdString();
    // Needs its own check because -0.0 == 0.0 is true, so the comparison above would let a
    // negative zero through. The row with -0.004 is the one that rounds to zero from below.
    EXPECT_FALSE(std::signbit(shown) && shown == 0) << "a zero shown has no sign";
    // Shown again, it writes the same text.
    EXPECT_EQ(formatPicture(shown, pictureWith(c.decimals), QLatin1Char('.')), text);
}

// The last rows lie above 2^53, where doubles are too far apart to hold any fraction. Nothing is
// left to round to cents there, but the value and the text still have to agree.
INSTANTIATE_TEST_SUITE_P(
    NumberFormat, Rounded,
    ::testing::Values(RoundedCase{"HalfCent", 0.075, 2}, RoundedCase{"TypedHalf", 2.675, 2},
                      RoundedCase{"NegativeHalf", -2.675, 2}, RoundedCase{"NegativeToZero", -0.004, 2},
                      RoundedCase{"Carry", 99.995, 2}, RoundedCase{"Tiny", 1e-300, 2},
                      RoundedCase{"Productivity", 100.04, 1}, RoundedCase{"ProductivityHalf", 100.05, 1},
                      RoundedCase{"Huge", 1e20, 2}, RoundedCase{"PastFifteenDigits", 123456789012345678.0, 2},
                      RoundedCase{"HugePercentage", 9.87654321e22, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers many ordinary amounts instead of hand-picked ties, using an independent way to get the
// expected number.
TEST(NumberFormat, RoundedValuesAreWholeCentsOverAHundred) {
    // Over a spread of costs: the rounded value is the count of cents the text shows, divided by 100.
    for (int i = -2000; i <= 2000; ++i) {
        // The quadratic term keeps the fractions from repeating in a simple pattern. Over the loop
        // the values run from about -679 to about 3491, so both signs are covered. i * i is an int
        // product of at most 4,000,000, which fits.
        const double value = i * 1.0037 + i * i * 0.000371;
        // Removing the point turns the text into a count of cents: for i = 1 the value is
        // 1.004071, the text 1.00 and the count 100. toLongLong reads base 10, so leading zeros do
        // no harm.
        const QString text = formatMoney(value, QLatin1Char('.')).remove(QLatin1Char('.'));
        // The count and 100 are both exact as doubles, so the single division gives the double
        // nearest to the decimal, which is what roundedMoney must return. Multiplying by 0.01
        // instead could miss it by one step.
        EXPECT_EQ(roundedMoney(value), static_cast<double>(text.toLongLong()) / 100.0) << value;
    }
}

TEST(NumberFormat, RoundingLeavesNumbersThatAreNotFinite) {
    // NaN is not equal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(roundedAsShown(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(roundedAsShown(std::numeric_limits<double>::infinity(), 1),
              std::numeric_limits<double>::infinity());
}

// One row of the General table. It has no separator field because the test body uses the comma for
// all of them.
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

// Fifteen significant digits are kept, so 0.1 + 0.2, stored as 0.30000000000000004, shows as 0,3,
// and a third shows fifteen threes. Several rows sit where printf's %.15g would change to an
// exponent: 0.00001 would be 1e-05 and 1e15 would be 1e+15. Here both must be written out. Zeros
// are dropped only after the decimal separator, so 3000 keeps its own.
INSTANTIATE_TEST_SUITE_P(NumberFormat, General,
                         ::testing::Values(GeneralCase{"Fraction", 4.5, "4,5"}, GeneralCase{"Whole", 6, "6"},
                                           GeneralCase{"Zero", 0, "0"}, GeneralCase{"BelowOne", 0.05, "0,05"},
                                           GeneralCase{"Negative", -2.5, "-2,5"},
                                           GeneralCase{"FifteenDigits", 1.0 / 3.0, "0,333333333333333"},
                                           GeneralCase{"BinaryNoiseHidden", 0.1 + 0.2, "0,3"},
                                           GeneralCase{"LargeWhole", 123456789012345, "123456789012345"},
                                           GeneralCase{"TrailingZerosOfWhole", 3000, "3000"},
                                           GeneralCase{"Small", 0.00001, "0,00001"},
                                           GeneralCase{"VerySmall", 1.5e-7, "0,00000015"},
                                           GeneralCase{"VeryLarge", 1e20, "100000000000000000000"},
                                           GeneralCase{"SixteenDigitsWhole", 1e15, "1000000000000000"},
                                           GeneralCase{"NegativeVerySmall", -2.5e-9, "-0,0000000025"}),
                         [](const auto& info) { return std::string(info.param.name); });

// No exponent at either end of the range of a double: the digits are written out.
TEST(NumberFormat, GeneralNotationNeverWritesAnExponent) {
    const QString largest = formatGeneral(1e308, QLatin1Char(','));
    // A 1 and 308 zeros, not the exact binary value of the double, whose later digits are not
    // zeros. Digits past the fifteenth are filled with zeros.
    EXPECT_EQ(largest, QLatin1Char('1') + QString(308, QLatin1Char('0')));
    // The smallest doubles hold fewer digits than 15; what they hold is written after the zeros.
    const QString tiny = formatGeneral(1e-310, QLatin1Char(','));
    // 1e-310 is a subnormal double with reduced precision, and what it holds falls just under the
    // decimal typed. That is why there are 310 zeros before the nines, where an exact 1e-310 would
    // have 309 zeros and then a 1.
    EXPECT_EQ(tiny,
              QStringLiteral("0,") + QString(310, QLatin1Char('0')) + QStringLiteral("999999999999997"));
    // The first digit of 1.25e-20 is in the twentieth decimal place, hence nineteen zeros. The
    // sign stays in front of the leading zero.
    EXPECT_EQ(formatGeneral(-1.25e-20, QLatin1Char('.')),
              QStringLiteral("-0.") + QString(19, QLatin1Char('0')) + QStringLiteral("125"));
}

// The JSON of the outputs: Qt's indented layout, every number in full, strings untouched, the same doubles
// read back.
TEST(NumberFormat, JsonWithoutExponents) {
    // The string value looks like numbers with exponents and contains escaped quotes. A rewrite
    // that did not follow string boundaries, including the \" escapes, would change it.
    const QJsonObject object{{QStringLiteral("pequeno"), 0.00001},
                             {QStringLiteral("grande"), 1e16},
                             {QStringLiteral("texto"), QStringLiteral("1e-05 \"2E+3\"")},
                             {QStringLiteral("lista"), QJsonArray{1e308, -2.5e-7, 0.05, 123}},
                             {QStringLiteral("nada"), QJsonValue::Null}};
    const QByteArray json = jsonWithoutExponents(object);
    // These checks look at the raw text, because parsing would hide the notation: 1e-05 and
    // 0.00001 read back as the same number.
    EXPECT_TRUE(json.contains("\"pequeno\": 0.00001")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"grande\": 10000000000000000")) << json.toStdString();
    EXPECT_TRUE(json.contains("-0.00000025")) << json.toStdString();
    // In the JSON the inner quotes are escaped with a backslash, so the expected bytes need both
    // levels of escaping.
    EXPECT_TRUE(json.contains("\"1e-05 \\\"2E+3\\\"\"")) << json.toStdString();
    EXPECT_TRUE(json.contains("1" + std::string(308, '0'))) << json.toStdString();
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(json, &error);
    // Stops the test here on a parse error, since the checks below would only repeat the same
    // failure against an empty object.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // The same doubles (a whole number may come back as an integer: its value is compared).
    const QJsonObject o = back.object();
    // QJsonObject returns its keys sorted, so this compares the sets of keys and not the order
    // they were written in.
    EXPECT_EQ(o.keys(), object.keys());
    EXPECT_EQ(o[QStringLiteral("pequeno")].toDouble(), 0.00001);
    EXPECT_EQ(o[QStringLiteral("grande")].toDouble(), 1e16);
    EXPECT_EQ(o[QStringLiteral("texto")], object[QStringLiteral("texto")]);
    const QJsonArray list = o[QStringLiteral("lista")].toArray();
    // The size comes first and is fatal, so that the indexes below refer to elements that exist.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toDouble(), 1e308);
    EXPECT_EQ(list[1].toDouble(), -2.5e-7);
    EXPECT_EQ(list[2].toDouble(), 0.05);
    EXPECT_EQ(list[3].toDouble(), 123);
    EXPECT_TRUE(o[QStringLiteral("nada")].isNull());
    // Without numbers to rewrite, the text is Qt's own.
    const QJsonObject plain{{QStringLiteral("a"), 1.5}, {QStringLiteral("b"), QJsonArray{}}};
    // Byte-for-byte equality also fixes the indentation and line breaks, which the contains checks
    // above do not cover. 1.5 is a number too, but it has no exponent and must stay as it is.
    EXPECT_EQ(jsonWithoutExponents(plain), QJsonDocument(plain).toJson(QJsonDocument::Indented));
}

// A picture's text shows the number roundedAsShown gives: formatted again it writes the same text.
TEST(NumberFormat, PictureTextsShowTheRoundedNumber) {
    // Each picture is paired with its own count of decimals, and the two must match. Rounding to
    // two decimals before a one-decimal picture would round twice: 0.046 would become 0.05 and
    // then 0.1, although directly it is 0.0.
    const std::vector<std::pair<std::string_view, int>> pictures = {
        {pictureProductivity, 1}, {pictureCost, 2}, {picturePercentage, 2}};
    for (double v : {1234.567, 0.125, -7.005, 5000.0, 99.995, 0.0})
        for (const auto& [picture, decimals] : pictures) {
            const QString text = formatPicture(v, picture, QLatin1Char(','));
            // Rounding must be stable: 99.995 becomes 100 at two decimals, and formatting 100 has
            // to give the same 100,00 again.
            EXPECT_EQ(formatPicture(roundedAsShown(v, decimals), picture, QLatin1Char(',')), text);
        }
}

// General notation keeps fifteen significant digits: these values read back exactly.
TEST(NumberFormat, GeneralTextsReadBackExactly) {
    // The values are chosen to need no more than fifteen digits. 1.0 / 3.0 * 3 evaluates to 1,
    // whereas a third alone would not read back exactly from its fifteen threes.
    for (double v : {4.5, 0.05, 1.0 / 3.0 * 3, 123456.789, -0.001, 1.5e-7})
        EXPECT_EQ(std::strtod(formatGeneral(v, QLatin1Char('.')).toLatin1().constData(), nullptr), v);
}

// What a person types into a number field, read the Brazilian way first.
struct TypedCase {
    const char* name;
    // An owned string, unlike the pointers in the other tables, because the length cases build
    // their text at run time.
    std::string text;
    // The outcome expected from the reader. Blank and Refused are separate results, although
    // neither has a value to store.
    TypedNumber::Kind kind;
    double value; // when kind is Number
};

// Prints the typed text in quotes as well as the name, so that blanks around or inside it can be
// seen in a failure.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << '"';
}

class Typed : public ::testing::TestWithParam<TypedCase> {};

constexpr auto blank = TypedNumber::Kind::Blank;
constexpr auto number = TypedNumber::Kind::Number;
constexpr auto refused = TypedNumber::Kind::Refused;

// Checks the whole contract of a read: the kind, the value, stored() and isRefused(). stored() is
// empty for both blank and refused text, so isRefused() is what tells an empty field from a
// mistyped one.
TEST_P(Typed, Reads) {
    const auto& c = GetParam();
    // fromStdString decodes UTF-8, which lets a row give a character outside ASCII as escaped
    // bytes.
    const TypedNumber read = readTypedNumber(QString::fromStdString(c.text));
    EXPECT_EQ(read.kind, c.kind);
    if (c.kind == number) {
        // Exact comparison with the literal in the row, so 0.05 typed must become the same double
        // the compiler makes of 0.05.
        EXPECT_EQ(read.value, c.value);
        // The comparison above cannot tell -0 from 0, so rows such as -0 and -0,0 need the sign
        // bit checked.
        if (c.value == 0) {
            EXPECT_FALSE(std::signbit(read.value)) << "-0 is stored as 0";
        }
        EXPECT_EQ(read.stored(), std::optional<double>(c.value));
    } else {
        EXPECT_EQ(read.stored(), std::nullopt);
    }
    EXPECT_EQ(read.isRefused(), c.kind == refused);
}

// Points group thousands only when the first part has one to three digits without a leading zero
// and the later groups have exactly three. So 3.000 is 3000, but 0.050 and 1234.567 are decimals.
// Once a comma follows, points can only be grouping, so 1.2,5 is refused. Results outside the
// range are refused instead of stored as infinity or zero: 1e309 and 1e-400. A text may have 400
// characters, not counting blanks around it: "1," plus 398 zeros passes and one more zero fails.
INSTANTIATE_TEST_SUITE_P(
    NumberFormat, Typed,
    ::testing::Values(
        // Blank.
        TypedCase{"Empty", "", blank, 0}, TypedCase{"OnlyBlanks", "   ", blank, 0},
        TypedCase{"Tab", "\t", blank, 0},
        // Whole numbers and the comma as the decimal separator.
        TypedCase{"Whole", "1500", number, 1500}, TypedCase{"Zero", "0", number, 0},
        TypedCase{"LeadingZeros", "007", number, 7}, TypedCase{"Comma", "12,75", number, 12.75},
        TypedCase{"TrailingComma", "3,", number, 3}, TypedCase{"LeadingComma", ",5", number, 0.5},
        TypedCase{"BlanksAround", " 7 ", number, 7}, TypedCase{"Plus", "+3", number, 3},
        TypedCase{"Minus", "-2,5", number, -2.5}, TypedCase{"MinusZero", "-0", number, 0},
        TypedCase{"MinusZeroFraction", "-0,0", number, 0},
        TypedCase{"MinusLeadingComma", "-,46", number, -0.46},
        // Points grouping thousands.
        TypedCase{"ThreeThousand", "3.000", number, 3000},
        TypedCase{"OneAndAHalfThousand", "1.500", number, 1500},
        TypedCase{"TwelveAndAHalfMillion", "12.500.000", number, 12500000},
        TypedCase{"ThreeDigitFirstGroup", "999.999", number, 999999},
        TypedCase{"GroupsAndComma", "1.234,56", number, 1234.56},
        TypedCase{"GroupsAndTrailingComma", "1.000,", number, 1000},
        TypedCase{"MillionsAndComma", "12.500.000,25", number, 12500000.25},
        TypedCase{"NegativeGroups", "-3.000", number, -3000},
        TypedCase{"NegativeGroupsAndComma", "-1.234,5", number, -1234.5},
        TypedCase{"GroupsWithBlanksAround", "  3.000  ", number, 3000},
        // A point that cannot group thousands is the decimal point.
        TypedCase{"PointBelowOne", "0.05", number, 0.05}, TypedCase{"PointOneDigit", "1.5", number, 1.5},
        TypedCase{"PointTwoDigits", "12.75", number, 12.75},
        TypedCase{"PointFourDigits", "1.2345", number, 1.2345},
        TypedCase{"LongFirstPart", "1234.567", number, 1234.567},
        TypedCase{"ZeroFirstPart", "0.050", number, 0.05},
        TypedCase{"ZeroFirstPartThree", "0.500", number, 0.5},
        TypedCase{"LeadingZeroFirstPart", "01.500", number, 1.5},
        TypedCase{"LeadingPoint", ".500", number, 0.5}, TypedCase{"LeadingPointShort", ".5", number, 0.5},
        TypedCase{"TrailingPoint", "3.", number, 3}, TypedCase{"NegativePoint", "-1.5", number, -1.5},
        // Exponents after a mantissa without groups.
        TypedCase{"Exponent", "1e308", number, 1e308}, TypedCase{"ExponentComma", "1,5E-7", number, 1.5e-7},
        TypedCase{"ExponentPoint", "1.5e3", number, 1500}, TypedCase{"ExponentPlus", "2E+2", number, 200},
        TypedCase{"GeneralNotationOfLarge", "1E20", number, 1e20},
        TypedCase{"ExponentAfterGroups", "1.000e3", refused, 0},
        TypedCase{"ExponentAfterGroupsAndComma", "1.000,5e3", refused, 0},
        TypedCase{"ExponentWithoutDigits", "1e", refused, 0}, TypedCase{"ExponentOnly", "e5", refused, 0},
        TypedCase{"ExponentWithFraction", "1e2,5", refused, 0},
        // Texts that are no number.
        TypedCase{"PointsNotGroups", "1.2.3", refused, 0}, TypedCase{"TwoCommas", "1,2,3", refused, 0},
        TypedCase{"ShortGroupBeforeComma", "1.2,5", refused, 0},
        TypedCase{"LongGroupBeforeComma", "1.2345,6", refused, 0},
        TypedCase{"LongFirstGroupBeforeComma", "1234.567,8", refused, 0},
        TypedCase{"ZeroFirstGroupBeforeComma", "0.500,5", refused, 0},
        TypedCase{"EnglishGrouping", "1,234.56", refused, 0},
        TypedCase{"PointAfterComma", "1,5.0", refused, 0},
        TypedCase{"GroupAfterGroupsShort", "1.000.00", refused, 0},
        TypedCase{"TwoPointsTogether", "1..000", refused, 0}, TypedCase{"Letters", "abc", refused, 0},
        TypedCase{"TrailingLetter", "12a", refused, 0}, TypedCase{"LeadingLetter", "R$5", refused, 0},
        TypedCase{"InnerBlank", "1 000", refused, 0}, TypedCase{"SignOnly", "-", refused, 0},
        TypedCase{"TwoSigns", "+-3", refused, 0}, TypedCase{"CommaOnly", ",", refused, 0},
        TypedCase{"PointOnly", ".", refused, 0}, TypedCase{"SignAndComma", "-,", refused, 0},
        TypedCase{"Nan", "nan", refused, 0}, TypedCase{"Inf", "inf", refused, 0},
        TypedCase{"Overflow", "1e309", refused, 0}, TypedCase{"NegativeOverflow", "-1e309", refused, 0},
        TypedCase{"Underflow", "1e-400", refused, 0}, TypedCase{"OtherScriptDigits", "\xd9\xa3", refused, 0},
        // The length limit alone: "1," and zeros is 1 however many zeros.
        TypedCase{"LongestAccepted", "1," + std::string(398, '0'), number, 1},
        TypedCase{"TooLong", "1," + std::string(399, '0'), refused, 0},
        TypedCase{"LongestWithBlanksAround", "  1," + std::string(398, '0') + "  ", number, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// What the controls show for a stored value reads back as that value.
TEST(NumberFormat, GeneralTextsReadBackAsTyped) {
    // Formats with a comma as the controls do. General notation writes no grouping points, so 3000
    // appears as 3000 and the reader has no point to interpret.
    for (double v : {3000.0, 1234.56, 0.05, -1.5, 12500000.0, 1.0 / 3.0, 1e20, 1.5e-7, 123456789012345.0}) {
        const QString shown = formatGeneral(v, QLatin1Char(','));
        const TypedNumber read = readTypedNumber(shown);
        ASSERT_EQ(read.kind, TypedNumber::Kind::Number) << shown.toStdString();
        // Compares texts, not doubles, because a third loses digits when shown: 0,333333333333333
        // reads back as a slightly different double, but that double must show the same text.
        // Displaying and reading again therefore never changes what the person sees for these
        // values.
        EXPECT_EQ(formatGeneral(read.value, QLatin1Char(',')), shown);
    }
}

} // namespace
