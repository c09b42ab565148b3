// The CSV field writer of the exports.
#include "results/csv.h"

#include <gtest/gtest.h>

using namespace jaravel;

namespace {

TEST(Csv, FieldIsQuotedOnlyWhenItMustBe) {
    struct Case {
        const char* text;
        const char* field;
    };
    // A semicolon, a double quote, \n or \r forces quoting, and inner quotes are doubled; the
    // decimal comma does not, since fields are split at ';'.
    for (const Case& c :
         {Case{"", ""}, Case{"1.234,56", "1.234,56"}, Case{"Custo (R$/ha/ano)", "Custo (R$/ha/ano)"},
          Case{"a;b", "\"a;b\""}, Case{"o \"nível\"", "\"o \"\"nível\"\"\""},
          Case{"linha\noutra", "\"linha\noutra\""}, Case{"fim\r", "\"fim\r\""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csvField(QString::fromUtf8(c.text)), QString::fromUtf8(c.field));
    }
}

TEST(Csv, LineJoinsItsFieldsBySemicolons) {
    EXPECT_EQ(csvLine({}), QStringLiteral("\n"));
    EXPECT_EQ(csvLine({QStringLiteral("Erro")}), QStringLiteral("Erro\n"));
    // The null last field still gets its separator, so three fields give two semicolons.
    EXPECT_EQ(csvLine({QStringLiteral("1,5"), QStringLiteral("a;b"), QString()}),
              QStringLiteral("1,5;\"a;b\";\n"));
}

TEST(Csv, FileIsUtf8AfterAByteOrderMark) {
    EXPECT_EQ(csvFile(QString()), QByteArray("\xEF\xBB\xBF"));
    // Each hex escape ends at N, v or r; a following letter from a to f would be read as part of
    // it.
    EXPECT_EQ(csvFile(QString::fromUtf8("Nível;Área (ha)\n")),
              QByteArray("\xEF\xBB\xBFN\xC3\xADvel;\xC3\x81rea (ha)\n"));
}

} // namespace
