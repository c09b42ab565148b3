// The outputs plugin as the programs themselves find it: this test is built into the programs' folder and
// does not link the outputs code, so the chart window and printing come from the plugin loaded beside it
// (or, copied into an installation's bin folder, from the private library folder). Plugins of another kind
// or version are refused with the reason.
#include "project/projecttables.h"
#include "tests/fixtures/scripteddialogs.h"
#include "tests/fixtures/scriptedprinters.h"
#include "ui/program.h"
#include "ui/resultoutputs.h"
#include "ui/resultswindow.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace jaravel;

namespace {

// The plugin file the programs use: the first of the files looked for that exists.
QString pluginFile() {
    for (const QString& file : outputsPluginFiles())
        if (QFileInfo::exists(file))
            return file;
    return {};
}

} // namespace

class TestOutputsModule : public QObject {
    Q_OBJECT

private slots:
    void loadsThePluginAndReportsItsVersion() {
        const QString file = pluginFile();
        QVERIFY2(!file.isEmpty(), qPrintable(outputsPluginFiles().join(QLatin1Char(' '))));
        const LoadedPlugin plugin = loadOutputsPlugin(file);
        QVERIFY2(plugin.outputs, qPrintable(plugin.error));
        QVERIFY(plugin.error.isEmpty());
        QCOMPARE(plugin.version, QStringLiteral(JARAVEL_VERSION));
        QString error;
        QCOMPARE(outputsPlugin(&error), plugin.outputs); // the programs' loader finds the same one
        QCOMPARE(outputsPlugin(), plugin.outputs);       // and keeps it

        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrinters printers;
        ProjectTables tables;
        std::unique_ptr<QWidget> chart = plugin.outputs->newChartWindow(tables, dialogs, printers);
        QVERIFY(chart);
        QCOMPARE(chart->metaObject()->className(), "jaravel::ChartWindow");
        QVERIFY(chart->findChild<QWidget*>(QStringLiteral("chartView")));
    }

    // Printing through the plugin reaches this program's printers: the page goes to the PDF file that
    // stands for the printer.
    void printsThroughThePlugin() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        testing::ScriptedDialogs dialogs;
        testing::ScriptedPrinters printers;
        printers.printerPdf = dir.filePath(QStringLiteral("pagina.pdf"));
        QLabel window(QStringLiteral("Resultados"));
        window.resize(200, 100);
        ResultOutputs* outputs = outputsPlugin();
        QVERIFY(outputs);
        ProjectTables tables;
        QVERIFY(outputs->printWindow(&window, {}, QStringLiteral("Projeto: fazenda.jrv"), tables, dialogs,
                                     printers));
        QCOMPARE(printers.pagesTaken, 1);
        QCOMPARE(printers.lastPage.size(), QSize(200, 100));
        QCOMPARE(printers.lastHeading, QStringLiteral("Projeto: fazenda.jrv"));
        QFile pdf(printers.printerPdf);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(dialogs.errors.isEmpty());
    }

    // A Program given no outputs, as main() makes it, draws its chart with the plugin's.
    void aProgramGivenNoOutputsUsesThePlugin() {
        testing::ScriptedDialogs dialogs;
        Program program(dialogs);
        QVERIFY(!program.chartWindow());
        ResultsWindow& results = program.resultsWindow();
        auto* chartButton = results.findChild<QPushButton*>(QStringLiteral("chartButton"));
        QVERIFY(chartButton);
        chartButton->click();
        QWidget* chart = program.chartWindow();
        QVERIFY2(chart, qPrintable(dialogs.errors.join(QLatin1Char('|'))));
        QCOMPARE(chart->metaObject()->className(), "jaravel::ChartWindow");
        QVERIFY(dialogs.errors.isEmpty());
    }

    void refusesAnotherPlugin_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason"); // after the file's name
        const QString iid = QStringLiteral(JaravelResultOutputs_iid);
        QTest::newRow("an older number of the interface")
            << QStringLiteral(OTHER_PLUGIN_1)
            << QStringLiteral(" é de outra versão da interface (io.github.jaravel.Outputs/1.1; este programa "
                              "usa %1)")
                   .arg(iid);
        QTest::newRow("another version of the program")
            << QStringLiteral(OTHER_PLUGIN_2)
            << QStringLiteral(" é da versão 0.9.0 do Jaravel; este programa é a versão " JARAVEL_VERSION);
        QTest::newRow("another interface")
            << QStringLiteral(OTHER_PLUGIN_3)
            << QStringLiteral(" não é o módulo de gráficos e impressão (interface org.example.Other/1)");
        QTest::newRow("the interface id over something else")
            << QStringLiteral(OTHER_PLUGIN_4) << QStringLiteral(" não pôde ser carregado");
        QTest::newRow("not a plugin")
            << QStringLiteral(JARAVEL_TEST_SOURCE) << QStringLiteral(" não é um módulo do programa");
        QTest::newRow("no file") << QStringLiteral("/nao/existe/libjaravel_outputs.so")
                                 << QStringLiteral(" não existe");
    }

    void refusesAnotherPlugin() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const LoadedPlugin plugin = loadOutputsPlugin(file);
        QVERIFY(!plugin.outputs);
        QVERIFY2(plugin.error.contains(file + reason), qPrintable(plugin.error));
        // Told in the program's words.
        const QString message = outputsMissingMessage(plugin.error);
        QVERIFY(message.startsWith(
            QStringLiteral("Não foi possível carregar o módulo de gráficos e impressão do programa")));
        QVERIFY(message.endsWith(plugin.error));
    }
};

QTEST_MAIN(TestOutputsModule)
#include "tst_outputsmodule.moc"
