// The windows' labels read the one table of captions and units that the record of an evaluation and every
// output read (captions.h), and show exactly the texts they always showed.
#include "project/captions.h"
#include "project/columns.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/variableswindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Checks that each label, unit and heading on screen equals both a text written out here and the
// entry of the caption table it should come from. The data function lists one widget per row, with
// its window, its key in the table and the expected text. The test function then builds a program
// for that row, finds the widget by object name and makes the two comparisons. Labels that exist
// once per factor are checked in a separate loop, which derives the widget names from the factor
// table.
enum class Window { Main, Electric, Diesel, Variables };
// Which text of the table a widget shows.
enum class Part { Label, Unit, Heading };

} // namespace

// QFETCH and addColumn work only with types known to the meta-type system. The macro specialises a
// Qt template, so it has to stand outside the namespaces and before the first use of the type in a
// column.
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Part)
Q_DECLARE_METATYPE(jaravel::InputGroup)

class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first data function, so the locale is set before any
    // program or window is made.
    void initTestCase() { useBrazilianLocale(); }
    // Qt Test pairs this with the test of the same name by the "_data" suffix; renaming one
    // without the other would leave the test without its rows.
    void windowsReadTheTable_data();
    void windowsReadTheTable();
    void variableWindowLabelsAreTheFactorsCaptions();
};

void TestCaptions::windowsReadTheTable_data() {
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<InputGroup>("group");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Part>("part");
    QTest::addColumn<QString>("text"); // as the window always showed it

    using G = InputGroup;
    // The column may be empty, as the heading rows pass it, because a heading is looked up by its
    // group alone.
    const auto row = [](Window w, const char* widget, G g, std::string_view column, Part part,
                        const char* text) {
        // The widget's object name doubles as the row's tag, so a failure names the widget. The
        // column travels as a QString and is turned back into a view by the test. The expected
        // text is read as UTF-8 because it holds accented letters.
        QTest::addRow("%s", widget) << w << QString::fromLatin1(widget) << g << uiText(column) << part
                                    << QString::fromUtf8(text);
    };
    row(Window::Main, "minProductivityLabel", G::Production, column::PRODMI, Part::Label, "Mínimo");
    row(Window::Main, "minProductivityUnitLabel", G::Production, column::PRODMI, Part::Unit, "kg/ha");
    row(Window::Main, "maxProductivityLabel", G::Production, column::PRODMA, Part::Label, "Máximo");
    row(Window::Main, "maxProductivityUnitLabel", G::Production, column::PRODMA, Part::Unit, "kg/ha");
    row(Window::Main, "profitabilityLabel", G::Profitability, column::LUC, Part::Label,
        "Lucratividade (1 a 100%)");
    row(Window::Main, "priceLabel", G::Production, column::PPAL, Part::Label, "Preço do palmito de primeira");
    row(Window::Main, "priceUnitLabel", G::Production, column::PPAL, Part::Unit, "R$/kg");
    row(Window::Main, "maintenanceLabel", G::Maintenance, column::MANUT, Part::Label,
        "Custo de Manutenção =");
    row(Window::Main, "maintenanceUnitLabel", G::Maintenance, column::MANUT, Part::Unit,
        "% do Custo de Energia");
    row(Window::Main, "operatingDaysLabel", G::Maintenance, column::DIASMES, Part::Label,
        "dias de operação/mês");
    row(Window::Main, "labourButton", G::Labour, {}, Part::Heading, "Custo da Mão de Obra");
    // The same heading appears on two widgets, the button and this label, so each has its own row.
    row(Window::Main, "labourCostLabel", G::Labour, {}, Part::Heading, "Custo da Mão de Obra");
    row(Window::Main, "salaryLabel", G::Labour, column::SALARIO, Part::Label, "salário anual/funcionário");
    row(Window::Main, "salaryUnitLabel", G::Labour, column::SALARIO, Part::Unit, "R$/ano");
    row(Window::Main, "employeesLabel", G::Labour, column::NFUN, Part::Label, "número de funcionários/ha");
    row(Window::Main, "socialSecurityLabel", G::Labour, column::INSS, Part::Label, "INSS / FGTS");
    row(Window::Main, "holidayLabel", G::Labour, column::FERIAS, Part::Label, "1/3 férias");
    row(Window::Main, "dieselButton", G::DieselMotor, {}, Part::Heading, "Motor Diesel");
    row(Window::Main, "electricButton", G::ElectricMotor, {}, Part::Heading, "Motor elétrico");
    row(Window::Electric, "powerFactorLabel", G::ElectricMotor, column::FPOTENCIA, Part::Label,
        "Fator de potência medido (mínimo 0,92)");
    row(Window::Electric, "networkDistanceLabel", G::ElectricMotor, column::DISRELETRICA, Part::Label,
        "Distância da Rede Elétrica (km) a instalar");
    row(Window::Electric, "networkCostLabel", G::ElectricMotor, column::PREDEELET, Part::Label,
        "custo da Rede Elétrica (R$/km)");
    row(Window::Electric, "icmsLabel", G::ElectricMotor, column::ICMS, Part::Label, "ICMS (%)");
    row(Window::Electric, "networkLifeLabel", G::ElectricMotor, column::VURED, Part::Label,
        "Vida Útil da Rede Elétrica (anos)");
    row(Window::Electric, "greenTariffButton", G::GreenTariff, {}, Part::Heading, "Tarifa Verde");
    row(Window::Electric, "conventionalTariffButton", G::ConventionalTariff, {}, Part::Heading,
        "Tarifa Convencional A");
    row(Window::Electric, "greenConsumptionLabel", G::GreenTariff, column::TCONSUMOV, Part::Label,
        "Tarifa de Consumo (R$/kWh)");
    row(Window::Electric, "discountLabel", G::GreenTariff, column::DESC, Part::Label,
        "Desconto da Portaria 105 (%)");
    row(Window::Electric, "greenDemandLabel", G::GreenTariff, column::TDEMANDAA, Part::Label,
        "Tarifa de Demanda (R$/kW)");
    row(Window::Electric, "discountHoursLabel", G::GreenTariff, column::HDESC, Part::Label,
        "horas com desconto");
    row(Window::Electric, "conventionalConsumptionLabel", G::ConventionalTariff, column::TCONSUMOA,
        Part::Label, "Tarifa de consumo (R$/kWh)");
    // The group is part of the key: TDEMANDAA is also used for the green tariff, where its label
    // reads "Tarifa de Demanda" with a capital D, while here it is "Tarifa de demanda".
    row(Window::Electric, "conventionalDemandLabel", G::ConventionalTariff, column::TDEMANDAA, Part::Label,
        "Tarifa de demanda (R$/kW)");
    row(Window::Diesel, "fuelPriceLabel", G::DieselMotor, column::POLEO, Part::Label,
        "Preço do Óleo Diesel na Propriedade (R$/litro) :");
    row(Window::Diesel, "consumptionLabel", G::DieselMotor, column::CONSESPEC, Part::Label,
        "Consumo Específico (g/cv.h) :");
}

void TestCaptions::windowsReadTheTable() {
    QFETCH(Window, window);
    QFETCH(QString, widget);
    QFETCH(InputGroup, group);
    QFETCH(QString, column);
    QFETCH(Part, part);
    QFETCH(QString, text);
    // Each row gets its own program, so no window state carries over from one row to the next. It
    // also has to outlive the window pointer below.
    EvaluationProgram run;
    QWidget* w = nullptr;
    switch (window) {
    case Window::Main:
        w = &run.program.mainWindow();
        // The labour panel is made when first needed; asking for the bound boxes makes it.
        run.program.mainWindow().boundEdits();
        break;
    case Window::Electric:
        w = &run.program.electricMotorWindow();
        break;
    case Window::Diesel:
        w = &run.program.dieselMotorWindow();
        break;
    case Window::Variables:
        w = &run.program.variablesWindow();
        break;
    }
    // The search goes through all descendants, so a label inside a nested panel is found too. A
    // missing widget ends the row at the next line, before the pointer is used.
    QWidget* shown = w->findChild<QWidget*>(widget);
    QVERIFY2(shown, qPrintable(widget));
    // Stays empty when the widget is neither a label nor a button, and the comparison below then
    // fails, since each row expects some text.
    QString onScreen;
    if (auto* label = qobject_cast<QLabel*>(shown))
        onScreen = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(shown))
        onScreen = button->text();
    QCOMPARE(onScreen, text);
    // The view below does not own its characters, so the bytes need a named variable that lives
    // until the lookups are done.
    const QByteArray name = column.toLatin1();
    const std::string_view col(name.constData(), static_cast<std::size_t>(name.size()));
    // The table is held to the same literal as the screen. Comparing only the two with each other
    // would miss a change of wording that reached both.
    switch (part) {
    case Part::Label:
        QCOMPARE(uiText(inputCaption(group, col).label), text);
        break;
    case Part::Unit:
        QCOMPARE(uiText(inputCaption(group, col).unit), text);
        break;
    case Part::Heading:
        QCOMPARE(groupHeading(group), text);
        break;
    }
}

// The variable entry window's labels are the factors' own; the record names the factor without the unit the
// label shows in parentheses.
void TestCaptions::variableWindowLabelsAreTheFactorsCaptions() {
    EvaluationProgram run;
    VariablesWindow& window = run.program.variablesWindow();
    auto* heading = window.findChild<QLabel*>(QStringLiteral("singleValuesLabel"));
    QVERIFY(heading);
    QCOMPARE(heading->text(), QStringLiteral("Variáveis de 1 nível"));
    // Together with the literal above, this ties the table's heading to the exact wording as well.
    QCOMPARE(heading->text(), uiText(singleValuesHeading));
    for (Factor k : allFactors) {
        const FactorInfo& info = factorInfo(k);
        // The object name is the factor's value column in lower case plus "Label", so a column
        // named "ABC" would need a widget called "abcLabel". Renaming either side breaks the
        // search.
        const QString name = uiText(info.valueColumn).toLower() + QStringLiteral("Label");
        auto* label = window.findChild<QLabel*>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), uiText(info.entryLabel));
        // Only the start is compared, so the label may go on after the caption; the full text is
        // already checked by the line above.
        QVERIFY2(label->text().startsWith(uiText(info.caption)), qPrintable(label->text()));
    }
}

// Supplies main() with the application object that widgets need before they can be built. The moc
// file included next describes the private slots, which is how Qt Test finds the tests to run.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
