// The outputs module as the program itself finds it: this test is built into the program's folder and does
// not link the module, so the chart window and printing come from the library loaded beside it.
#include "project/projecttables.h"
#include "tests/fixtures/scripteddialogs.h"
#include "ui/resultoutputs.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace jaravel;

class TestOutputsModule : public QObject {
    Q_OBJECT

private slots:
    void loadsTheModuleBesideTheProgram() {
        QString error;
        ResultOutputs* outputs = resultOutputs(&error);
        QVERIFY2(outputs, qPrintable(error));
        QCOMPARE(resultOutputs(), outputs); // loaded once

        testing::ScriptedDialogs dialogs;
        ProjectTables tables;
        std::unique_ptr<QWidget> chart = outputs->newChartWindow(tables, dialogs);
        QVERIFY(chart);
        QCOMPARE(chart->metaObject()->className(), "jaravel::ChartWindow");
        QVERIFY(chart->findChild<QWidget*>(QStringLiteral("chartView")));
    }

    // Printing through the module reaches this program's dialogs: the page goes to the PDF file that
    // stands for the printer.
    void printsThroughTheModule() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testing::ScriptedDialogs dialogs;
        dialogs.printerPdf = dir.filePath(QStringLiteral("pagina.pdf"));
        QLabel window(QStringLiteral("Resultados"));
        window.resize(200, 100);
        ResultOutputs* outputs = resultOutputs();
        QVERIFY(outputs);
        ProjectTables tables;
        QVERIFY(outputs->printWindow(&window, {}, tables, dialogs));
        QCOMPARE(dialogs.pagesTaken, 1);
        QFile pdf(dialogs.printerPdf);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }
};

QTEST_MAIN(TestOutputsModule)
#include "tst_outputsmodule.moc"
