// A project on disk in a temporary directory, filled with the worked example, the factor choice the main
// window would hold, and the globals the result windows use. Shared by the motor, results and chart tests.
#pragma once

#include "Resultados.h"
#include "appstate.h"
#include "container.h"
#include "grafico.h"
#include "messages.h"
#include "printing.h"
#include "projectfiles.h"

#include <QLineSeries>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jaravel::testing {

// What the main window's factor list and level count hold.
class StubChoice : public FactorChoiceSource {
public:
    FactorKind k = NoFactor;
    int n = 1;
    FactorKind chosenFactor() const override { return k; }
    int levelCount() const override { return n; }
};

// The worked example's base inputs, with a productivity range, palm-heart price and profitability for the
// results and the two diesel inputs.
inline std::map<std::string, double> workedMainRecord() {
    return {{"DIASMES", 20},      {"MANUT", 10},       {"SALARIO", 300},    {"NFUN", 0.1},
            {"INSS", 20},         {"FERIAS", 3},       {"SAL13", 8},        {"INSS13", 2},
            {"TCONSUMOV", 0.1},   {"TCONSUMOA", 0.12}, {"DESC", 70},        {"HDESC", 6},
            {"TDEMANDAA", 5},     {"ICMS", 17},        {"FPOTENCIA", 0.85}, {"DISRELETRICA", 2},
            {"PREDEELET", 10000}, {"VURED", 20},       {"PRODMI", 1000},    {"PRODMA", 2000},
            {"PPAL", 2},          {"LUC", 50},         {"POLEO", 0.5},      {"CONSESPEC", 200}};
}

// The single values of the nine factors in the worked example, by factor.
inline const std::vector<double>& workedFactorValues() {
    static const std::vector<double> values = {5, 6, 10, 2, 3000, 12, 0.05, 10, 8};
    return values;
}

class EvaluationProject {
public:
    EvaluationProject() {
        mainFile = dir.filePath(QStringLiteral("fazenda.jrv"));
        const auto names = ProjectFiles::projectFileNames(mainFile);
        for (int i = 1; i <= 10; ++i) {
            Table& t = c.table(i);
            t.setFileName(names[static_cast<std::size_t>(i - 1)]);
            t.create();
            t.open();
            t.edit();
        }
    }
    ~EvaluationProject() {
        for (int i = 1; i <= 10; ++i)
            c.table(i).close();
    }

    // Writes the values into the main record and stores it, leaving it in edit mode as the windows do.
    void setMain(const std::map<std::string, double>& values, int motor = 0) {
        Table& t = c.Table1;
        t.edit();
        for (const auto& [column, value] : values)
            t.setFloat(column, value);
        t.setInteger("MOTOR", motor);
        t.post();
        t.edit();
    }
    void setMainValue(const std::string& column, std::optional<double> value) {
        c.Table1.edit();
        c.Table1.setValue(column, value);
        c.Table1.post();
        c.Table1.edit();
    }

    // Every factor but `chosen` gets its single worked value (overridable); the chosen one gets its levels.
    void setFactors(FactorKind chosen, const std::vector<double>& levels,
                    std::map<FactorKind, double> singles = {}) {
        for (FactorKind k = 0; k < FactorCount; ++k) {
            Table& t = c.factorTable(k);
            const std::string column(factorInfo(k).valueColumn);
            if (k == chosen) {
                for (std::size_t i = 0; i < levels.size(); ++i) {
                    if (i > 0)
                        t.append();
                    t.setFloat("FATOR", static_cast<double>(i + 1));
                    t.setFloat(column, levels[i]);
                }
                t.post();
                t.first();
                t.edit();
            } else {
                const auto single = singles.find(k);
                t.edit();
                t.setFloat(column, single != singles.end()
                                       ? single->second
                                       : workedFactorValues()[static_cast<std::size_t>(k)]);
                t.post();
                t.edit();
            }
        }
    }

    // The stored value of a row of table `number`, read back from its file by a second table object.
    std::optional<double> stored(int number, int row, const std::string& column) {
        Table& t = c.table(number);
        Table copy("copy", t.columns());
        copy.setFileName(t.fileName());
        copy.open();
        const std::optional<double> v = copy.rowValue(row, column);
        copy.close();
        return v;
    }

    QTemporaryDir dir;
    QString mainFile;
    TFContainer c;
};

// The globals the windows reach: factor choice, main window, message hook, results window.
class WindowGlobals {
public:
    explicit WindowGlobals(TFContainer& c) {
        factorChoice = &choice;
        mainWindow = &main;
        setMessageHook(&messages);
        results = std::make_unique<TFResultados>(c);
        FResultados = results.get();
    }
    ~WindowGlobals() {
        results.reset();
        delete FGrafico;
        FGrafico = nullptr;
        setMessageHook(nullptr);
        mainWindow = nullptr;
        factorChoice = nullptr;
    }

    StubChoice choice;
    QWidget main;
    MessageHook messages;
    std::unique_ptr<TFResultados> results;
};

// y values of a chart series, in point order.
inline QList<double> seriesY(TFGrafico* chart, int j) {
    QList<double> ys;
    for (const QPointF& p : chart->series(j)->points())
        ys << p.y();
    return ys;
}

// The grid's column j (all 7 rows) as a list.
inline QStringList gridColumn(const TFResultados* r, int column) {
    QStringList texts;
    for (int row = 0; row < 7; ++row)
        texts << r->cell(column, row);
    return texts;
}

// The next widget that Tab reaches, hidden or not (frames, labels and viewports take no focus).
inline QWidget* nextTabStop(QWidget* from) {
    QWidget* w = from->nextInFocusChain();
    while (w != from && !(w->focusPolicy() & Qt::TabFocus))
        w = w->nextInFocusChain();
    return w;
}

inline void useBrazilianLocale() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// Types `text` into a bound box as a user would, replacing its content.
inline void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace jaravel::testing
