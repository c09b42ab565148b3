// A project on disk in a temporary directory, filled with the worked example, for the window tests: the
// motor, results and chart windows, and the Program that connects them.
#pragma once

#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/fixtures/scripteddialogs.h"
#include "tests/fixtures/scriptedprinters.h"
#include "ui/mainwindow.h"
#include "ui/outputs/chartwindow.h"
#include "ui/outputs/outputs.h"
#include "ui/program.h"
#include "ui/resultswindow.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace jaravel::testing {

// The worked example's base inputs without the tariff, which setMain takes on its own.
inline Row workedBaseInputs() {
    Row main = workedMainRecord();
    main.erase("MOTOR");
    return main;
}

// The ten tables of `tables` created in a temporary directory, open, each current record in edit, as New
// leaves them.
class EvaluationProject {
public:
    explicit EvaluationProject(ProjectTables& tables) : c(tables) {
        mainFile = dir.filePath(QStringLiteral("fazenda.jrv"));
        const auto names = ProjectFiles::projectFileNames(mainFile);
        for (int i = 1; i <= 10; ++i) {
            Table& t = c.table(i);
            t.close();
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
    void setMain(const Row& values, int motor = 0) {
        Table& t = c.mainTable();
        t.edit();
        for (const auto& [column, value] : values)
            t.setFloat(column, value);
        t.setInteger("MOTOR", motor);
        t.storeAndEdit();
    }
    void setMainValue(const std::string& column, std::optional<double> value) {
        c.mainTable().edit();
        c.mainTable().setValue(column, value);
        c.mainTable().storeAndEdit();
    }

    // Every factor but `chosen` gets its single worked value (overridable); the chosen one gets its levels.
    void setFactors(Factor chosen, const std::vector<double>& levels, std::map<Factor, double> singles = {}) {
        for (Factor k : allFactors) {
            Table& t = c.factorTable(k);
            const std::string_view column = factorInfo(k).valueColumn;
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
                                       : workedFactorValues[static_cast<std::size_t>(factorIndex(k))]);
                t.storeAndEdit();
            }
        }
    }

    // The stored value of a row of table `number`, read back from its file by a second table object (also
    // once the program closed the project).
    std::optional<double> stored(int number, int row, const std::string& column) {
        Table& t = c.table(number);
        Table copy("copy", t.columns());
        copy.setFileName(ProjectFiles::projectFileNames(mainFile)[static_cast<std::size_t>(number - 1)]);
        copy.open();
        const std::optional<double> v = copy.rowValue(row, column);
        copy.close();
        return v;
    }

    QTemporaryDir dir;
    QString mainFile;
    ProjectTables& c;
};

// A Program as main() makes it, its tables holding a project on disk that the test fills: the hand-overs
// between its windows (motor window, chart, results, main window) run as in the program. Its outputs are
// those linked into the test, printing to `printers`.
class EvaluationProgram {
public:
    // Chooses `choice` in the main window as a user would (the factor's item, then the level count; with no
    // factor the list is left alone) and clicks the main window's motor button `motorButton`
    // ("electricButton" or "dieselButton"). The main window hides and the motor window comes up.
    void openMotorWindow(const FactorChoice& choice, const char* motorButton) {
        MainWindow& main = program.mainWindow();
        if (choice.factor) {
            const QByteArray item = "factorItem" + QByteArray::number(factorIndex(*choice.factor));
            child<QRadioButton>(&main, item.constData())->click();
            child<QSpinBox>(&main, "levelCountBox")->setValue(choice.levels);
        }
        QTest::mouseClick(child<QPushButton>(&main, motorButton), Qt::LeftButton);
    }

    ScriptedDialogs dialogs;
    ScriptedPrinters printers;
    Program program{dialogs, WindowOutputs{&linkedOutputs(), &printers}};
    // Declared after the program: its tables are closed before the program and its windows go.
    EvaluationProject project{program.tables()};
};

// What a save the program refused must leave alone, at a path: its type and its bytes, or the target of a
// link; empty when nothing is there.
inline QByteArray standingAt(const QString& path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return {};
    QByteArray out = QByteArray::number(st.st_mode & S_IFMT) + ':';
    if (S_ISLNK(st.st_mode)) {
        out += QFile::encodeName(QFile::symLinkTarget(path));
    } else if (S_ISREG(st.st_mode)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out += f.readAll();
    }
    return out;
}

// The bytes of the ten files of the project whose tables are `tables`.
inline QList<QByteArray> projectFileBytes(const ProjectTables& tables) {
    QList<QByteArray> out;
    for (int t = 1; t <= 10; ++t)
        out << standingAt(tables.table(t).fileName());
    return out;
}

// Makes at `path` what a save must not write into: "hard link" (to `projectFile`), "fifo", or "link" (to a
// user's file "alvo.txt" beside it). False when it could not be made.
inline bool makeProtected(const QString& kind, const QString& path, const QString& projectFile) {
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("hard link"))
        return ::link(QFile::encodeName(projectFile).constData(), native.constData()) == 0;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(native.constData(), 0600) == 0;
    if (kind == QLatin1String("link")) {
        QFile target(QFileInfo(path).dir().filePath(QStringLiteral("alvo.txt")));
        return target.open(QIODevice::WriteOnly) && target.write("do usuário") > 0 &&
               ::symlink("alvo.txt", native.constData()) == 0;
    }
    return false;
}

// y values of a chart series, in point order.
inline QList<double> seriesY(const ChartWindow* chart, int j) {
    QList<double> ys;
    for (const QPointF& p : chart->series(j)->points())
        ys << p.y();
    return ys;
}

// The production-increase grid's column j (all 7 rows) as a list.
inline QStringList gridColumn(const ResultsWindow* r, int column) {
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

// Where a chart window's chart has laid out its parts, in chart coordinates: the plot area, the titles of
// its bottom and left axes (an empty rectangle when not shown) and its legend.
struct ChartParts {
    QRectF plot;
    QRectF bottomTitle;
    QRectF leftTitle;
    QRectF legend;
    bool legendShown = false;
};

inline ChartParts chartParts(const ChartWindow* window) {
    QChart* chart = window->chart();
    QCoreApplication::sendPostedEvents();
    chart->layout()->activate();
    ChartParts parts;
    parts.plot = chart->plotArea();
    parts.legend = chart->legend()->geometry();
    parts.legendShown = chart->legend()->isVisible();
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        const QRectF at = chart->mapRectFromScene(text->sceneBoundingRect());
        if (text->toPlainText() == window->bottomAxis()->titleText())
            parts.bottomTitle = at;
        else if (text->toPlainText() == window->leftAxis()->titleText())
            parts.leftTitle = at;
    }
    return parts;
}

} // namespace jaravel::testing
