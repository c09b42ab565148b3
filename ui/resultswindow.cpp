#include "ui/resultswindow.h"

#include "costmodel/numberformat.h"
#include "project/columns.h"
#include "project/outputdestination.h"
#include "project/projecttables.h"
#include "results/analysis.h"
#include "results/comparescenarios.h"
#include "results/evaluationheading.h"
#include "results/investment.h"
#include "results/memo.h"
#include "results/recordheading.h"
#include "results/reportdetails.h"
#include "ui/boundcontrols.h"
#include "ui/gridcopy.h"
#include "ui/look/savednotice.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/resultoutputs.h"
#include "ui/usersettings.h"
#include "ui/windowdialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QWindow>

#include <algorithm>

namespace jaravel {

namespace {

constexpr int GridRows = 7;
constexpr int DesignedColumns = 9;
constexpr int BoundaryGrip = 3; // pixels either side of a column boundary that start a resize

} // namespace

ResultsWindow::ResultsWindow(ProjectTables& project, WindowDialogs& dialogs, WindowOutputs outputs,
                             NumberStyle numbers, QWidget* parent)
    : QWidget(parent), project_(project), dialogs_(dialogs), outputs_(outputs), numbers_(numbers) {
    // The button panel reaches lower than the grids to hold "Relatório…" and "Exportar…" under the three
    // buttons of the window's first design, which keep their places.
    setUpFixedWindow(this, QStringLiteral("resultsWindow"), QStringLiteral("Resultados"), closableWindow, 632,
                     481);

    headingLabel_ = makeLabel(this, QStringLiteral("headingLabel"), QString(), sansFont(8, true));
    headingLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    increaseLabel_ = makeLabel(this, QStringLiteral("increaseLabel"),
                               QStringLiteral("Acréscimo de Produção necessário para pagar o custo total da "
                                              "irrigação para cada fator da variável"),
                               sansFont(8, true));
    increaseGrid_ = new QTableWidget(GridRows, DesignedColumns, this);
    increaseGrid_->setObjectName(QStringLiteral("increaseGrid"));
    // The fixed row and column are cells of the grid, drawn as headers.
    increaseGrid_->horizontalHeader()->hide();
    increaseGrid_->verticalHeader()->hide();
    increaseGrid_->horizontalHeader()->setMinimumSectionSize(5);
    increaseGrid_->horizontalHeader()->setDefaultSectionSize(65);
    increaseGrid_->verticalHeader()->setMinimumSectionSize(5);
    increaseGrid_->verticalHeader()->setDefaultSectionSize(24);
    increaseGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys go from cell to cell; Tab goes on to the buttons (a table view keeps it among its cells,
    // round and round, and the buttons would be out of the keyboard's reach).
    increaseGrid_->setTabKeyNavigation(false);
    increaseGrid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    increaseGrid_->setShowGrid(true);
    increaseGrid_->setWordWrap(false);
    increaseGrid_->viewport()->installEventFilter(this);
    increaseGrid_->viewport()->setMouseTracking(true);
    for (int column = 0; column < DesignedColumns; ++column)
        for (int row = 0; row < GridRows; ++row)
            setCell(column, row, QString());

    levelCostLabel_ = makeLabel(this, QStringLiteral("levelCostLabel"),
                                QStringLiteral("Fator da Variável x custo Total Anual"), sansFont(8, true));
    levelCostGrid_ = new BoundGrid(dialogs_, this);
    levelCostGrid_->setObjectName(QStringLiteral("levelCostGrid"));
    levelCostGrid_->setReadOnly(true);
    levelCostGrid_->setIndicator(true);
    // Each grid is named by the heading above it.
    increaseGrid_->setAccessibleName(increaseLabel_->text());
    levelCostGrid_->setAccessibleName(levelCostLabel_->text());
    installGridCopy(increaseGrid_); // Ctrl+C: the selected cells, tab-separated
    installGridCopy(levelCostGrid_);

    buttonFrame_ = makeBevel(this, QStringLiteral("buttonFrame"));
    closeButton_ = makeButton(this, QStringLiteral("closeButton"), QStringLiteral("Fechar"));
    printButton_ = makeButton(this, QStringLiteral("printButton"), QStringLiteral("Imprimir Formulário"));
    chartButton_ = makeButton(this, QStringLiteral("chartButton"), QStringLiteral("Ver o Gráfico"));
    reportButton_ = makeButton(this, QStringLiteral("reportButton"), QStringLiteral("Relatório…"));
    exportButton_ = makeButton(this, QStringLiteral("exportButton"), QStringLiteral("Exportar…"));
    // "Análise…" stands between "Fechar" and "Imprimir Formulário", in the room the first design left there.
    analysisButton_ = makeButton(this, QStringLiteral("analysisButton"), QStringLiteral("&Análise…"));
    analysisButton_->setToolTip(QStringLiteral(
        "Qual motor compensa, de onde vem o custo, o que mais pesa e se a irrigação vale a pena"));
    // "Simular…" stands beside the level grid it works again.
    simulateButton_ = makeButton(this, QStringLiteral("simulateButton"), QStringLiteral("&Simular…"));
    simulateButton_->setToolTip(
        QStringLiteral("Muda valores e vê o resultado na hora, sem gravar; guarda e compara cenários"));
    reportButton_->setToolTip(QStringLiteral("Salva o relatório da avaliação em PDF"));
    memoButton_ = makeButton(this, QStringLiteral("memoButton"), QStringLiteral("Memória de cálculo…"));
    memoButton_->setToolTip(
        QStringLiteral("Salva cada custo com sua fórmula e os números desta avaliação (ODT ou PDF)"));
    exportButton_->setToolTip(QStringLiteral("Salva as duas tabelas em CSV, para planilhas"));

    // The heading line stands over the tables in the room the grid kept under its seven rows.
    place({
        {headingLabel_, {3, 6, 625, 14}},
        {increaseLabel_, {3, 24, 569, 13}},
        {increaseGrid_, {3, 40, 625, 177}},
        {levelCostLabel_, {3, 232, 212, 13}},
        {levelCostGrid_, {3, 248, 273, 193}},
        {buttonFrame_, {392, 232, 193, 241}},
        {closeButton_, {424, 248, 129, 25}},
        {analysisButton_, {424, 286, 129, 25}},
        {printButton_, {424, 324, 129, 25}},
        {memoButton_, {424, 358, 129, 25}},
        {chartButton_, {424, 392, 129, 25}},
        {reportButton_, {400, 436, 86, 25}},
        {exportButton_, {491, 436, 86, 25}},
        {simulateButton_, {284, 248, 100, 25}},
    });
    // Tab leaves the level/cost grid at once, as it leaves the other (the arrows move inside).
    levelCostGrid_->setTabKeyNavigation(false);
    chainTabOrder({levelCostGrid_, increaseGrid_, closeButton_, analysisButton_, chartButton_, printButton_,
                   reportButton_, exportButton_, memoButton_, simulateButton_});
    // Esc closes the window, as "Fechar" does.
    connect(makeEscapeKey(this), &QShortcut::activated, this, &QWidget::close);

    connect(chartButton_, &QPushButton::clicked, this, &ResultsWindow::chartRequested);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(printButton_, &QPushButton::clicked, this, &ResultsWindow::print);
    // Ctrl+P prints the window, as its button does.
    auto* printKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    printKey->setObjectName(QStringLiteral("printShortcut"));
    printKey->setContext(Qt::WindowShortcut);
    connect(printKey, &QShortcut::activated, this, &ResultsWindow::print);
    connect(analysisButton_, &QPushButton::clicked, this, [this] {
        if (evaluationRecord())
            emit analysisRequested();
    });
    connect(simulateButton_, &QPushButton::clicked, this, [this] {
        if (evaluationRecord())
            emit simulationRequested();
    });
    connect(reportButton_, &QPushButton::clicked, this, &ResultsWindow::saveReport);
    connect(exportButton_, &QPushButton::clicked, this, &ResultsWindow::exportCsv);
    connect(memoButton_, &QPushButton::clicked, this, &ResultsWindow::saveMemo);
}

ResultsWindow::~ResultsWindow() = default;

QString ResultsWindow::cell(int column, int row) const {
    const QTableWidgetItem* item = increaseGrid_->item(row, column);
    return item ? item->text() : QString();
}

void ResultsWindow::setCell(int column, int row, const QString& text) {
    QTableWidgetItem* item = increaseGrid_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        if (row == 0 || column == 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette().button());
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        increaseGrid_->setItem(row, column, item);
    }
    item->setText(text);
}

bool ResultsWindow::event(QEvent* event) {
    // A production-increase table that could not be worked out is said when the window comes up, once.
    if (event->type() == QEvent::WindowActivate && !errorDue_.isEmpty()) {
        const QString error = errorDue_;
        errorDue_.clear();
        dialogs_.showError(error);
    }
    return QWidget::event(event);
}

void ResultsWindow::showEvaluation(const EvaluationRecord& record) {
    record_ = record;
    errorDue_ = record.factor && record.increase.failed ? record.increase.error : QString();
    fill();
}

// Both grids from the record; no number is worked out here.
void ResultsWindow::fill() {
    const EvaluationRecord& r = *record_;
    headingLabel_->setText(evaluationHeading(r, numbers_.mark));
    const std::optional<Factor> factor = r.factor;
    const int n = std::clamp(r.levelCount, 1, maxLevels);

    if (factor) {
        const FactorInfo& info = factorInfo(*factor);
        levelCostGrid_->setColumns({
            BoundGridColumn{std::string(info.valueColumn), uiText(info.levelCaption), Qt::AlignLeft,
                            QString()},
            BoundGridColumn{
                std::string(column::CTOTAL), uiText(termCaption(column::CTOTAL).label), Qt::AlignCenter,
                QString::fromUtf8(pictureTotalCost.data(), static_cast<qsizetype>(pictureTotalCost.size()))},
        });
        GridValues rows;
        for (const RecordLevel& level : r.levels)
            rows.push_back({level.value, level.terms.CTOTAL});
        const int marked = r.lastRow < static_cast<int>(rows.size()) ? r.lastRow : -1;
        levelCostGrid_->setRows(std::move(rows), marked);
        // The factor's table is left on the record the level grid marks, as a walk of its rows in step with
        // the columns would leave it: that row's value is the factor's single value in a later evaluation.
        try {
            if (r.lastRow >= 0)
                project_.factorTable(*factor).moveTo(r.lastRow);
        } catch (const std::exception& e) {
            dialogs_.showError(QString::fromUtf8(e.what()));
        }
    } else {
        levelCostGrid_->setRows({}, -1);
    }

    // Every cell is written from this record: a column its table did not reach is left empty rather than
    // showing an earlier evaluation's numbers.
    const std::vector<std::vector<QString>> cells = increaseGridTexts(r, numbers_.mark);
    increaseGrid_->setColumnCount(n + 1);
    increaseGrid_->setRowCount(GridRows);
    for (int column = 0; column <= n; ++column) {
        for (int row = 0; row < GridRows; ++row) {
            QString text;
            if (static_cast<std::size_t>(column) < cells.size())
                text = cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            setCell(column, row, text);
        }
    }
}

void ResultsWindow::print() {
    if (ResultOutputs* outputs = outputs_.get(dialogs_))
        outputs->printWindow(this,
                             {buttonFrame_, chartButton_, closeButton_, printButton_, reportButton_,
                              exportButton_, analysisButton_, memoButton_, simulateButton_},
                             record_ ? projectAndDateLine(*record_) : QString(), project_, dialogs_,
                             outputs_.printersOf(*outputs));
}

std::optional<EvaluationRecord> ResultsWindow::evaluationRecord() {
    if (!record_ || !record_->factor) {
        dialogs_.showMessage(QStringLiteral("Não há avaliação: escolha um fator e calcule primeiro."));
        return std::nullopt;
    }
    return record_;
}

// The file is made whole in memory and then stored as the tables are: a crash leaves the old file or the
// new one, never half of it. A name that would put it over a file of the project (or of any project, a
// Paradox table, a link, a device) is refused with the reason, and nothing is written.
std::optional<QString> ResultsWindow::askOutputFile(const QString& title, const QString& filter,
                                                    const QString& suffix) {
    const QString proposed = QFileInfo(project_.mainTable().fileName()).completeBaseName();
    return dialogs_.askSaveFileName(
        {title,
         {filter},
         (proposed.isEmpty() ? QStringLiteral("avaliacao") : proposed) + QLatin1Char('.') + suffix});
}

// A file stored is said in the window's foot, with its folder a click away.
bool ResultsWindow::storeFile(const QString& file, const QByteArray& bytes) {
    try {
        storeOutputFile(file, bytes, project_);
    } catch (const std::exception& e) {
        dialogs_.showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    showSaved(this, file, dialogs_);
    return true;
}

bool ResultsWindow::saveFile(const QString& title, const QString& filter, const QString& suffix,
                             const QByteArray& bytes) {
    const std::optional<QString> file = askOutputFile(title, filter, suffix);
    return file && storeFile(*file, bytes);
}

// The report: its file, then "Dados do relatório" (the client, the consultant and registration offered as
// last stored, the expected increase); the analyses of the project for the evaluation's motor and tariff.
void ResultsWindow::saveReport() {
    // The report is Brazilian, as the batch command's: the comma whatever the system's language.
    const std::optional<EvaluationRecord> report = evaluationRecord();
    if (!report)
        return;
    ResultOutputs* outputs = outputs_.get(dialogs_);
    if (!outputs)
        return;
    const std::optional<QString> file = askOutputFile(
        QStringLiteral("Salvar o relatório"), QStringLiteral("Arquivos PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!file)
        return;
    // The expected increase is the one "Vale a pena?" of the analysis window remembers, and what is typed
    // here is remembered for it in turn.
    const ReportAuthor author = storedReportAuthor();
    const std::optional<WindowDialogs::ReportHeading> heading = dialogs_.askReportHeading(
        {QString(), author.consultant, author.registration, rememberedExpectedIncrease()});
    if (!heading)
        return;
    storeReportAuthor({heading->consultant, heading->registration});
    rememberExpectedIncrease(heading->expectedIncrease);
    AnalysisSettings settings;
    settings.option = optionOf(*report);
    settings.expectedIncrease = heading->expectedIncrease;
    ReportDetails details;
    details.analysis = analyse(project_, FactorChoice{report->factor, report->levelCount}, settings);
    details.investment = windowInvestment(*report, heading->expectedIncrease);
    details.client = heading->client;
    details.consultant = heading->consultant;
    details.registration = heading->registration;
    details.scenarios = reportScenarioComparison(project_, *report, heading->expectedIncrease);
    const QByteArray pdf = outputs->evaluationReportPdf(*report, details);
    if (pdf.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("O relatório não pôde ser gerado."));
        return;
    }
    storeFile(*file, pdf);
}

void ResultsWindow::exportCsv() {
    const std::optional<EvaluationRecord> report = evaluationRecord();
    if (!report)
        return;
    // Brazilian spreadsheets read a comma as the decimal mark; the separator of the fields is ';'.
    saveFile(QStringLiteral("Exportar as tabelas"), QStringLiteral("Planilhas CSV (*.csv)"),
             QStringLiteral("csv"), resultsCsv(*report, numbers_.mark));
}

// The memo of every level, for the first productivity of the table. A name the output rule refuses is said
// first; then one that ends neither in .odt nor in .pdf.
// The investment the report and the memo carry: with an expected increase, level 1 at the table's first
// productivity, with the inputs "Vale o investimento?" remembers; none without one.
std::optional<Investment> ResultsWindow::windowInvestment(const EvaluationRecord& record,
                                                          std::optional<double> expectedIncrease) const {
    if (!expectedIncrease)
        return std::nullopt;
    return investment(project_, FactorChoice{record.factor, record.levelCount}, optionOf(record),
                      rememberedInvestmentInputs().settings(1, std::nullopt, expectedIncrease));
}

void ResultsWindow::saveMemo() {
    const std::optional<EvaluationRecord> record = evaluationRecord();
    if (!record)
        return;
    ResultOutputs* outputs = outputs_.get(dialogs_);
    if (!outputs)
        return;
    const QString proposed = QFileInfo(project_.mainTable().fileName()).completeBaseName();
    const std::optional<QString> file = dialogs_.askSaveFileName(
        {QStringLiteral("Salvar a memória de cálculo"),
         {QStringLiteral("Texto OpenDocument (*.odt)"), QStringLiteral("Arquivos PDF (*.pdf)")},
         (proposed.isEmpty() ? QStringLiteral("avaliacao") : proposed) + QStringLiteral("-memoria.odt")});
    if (!file)
        return;
    if (const std::optional<QString> refused = outputDestinationRefusal(*file, project_)) {
        dialogs_.showMessage(*refused);
        return;
    }
    const std::optional<MemoFileKind> kind = memoFileKind(*file);
    if (!kind) {
        dialogs_.showMessage(memoFileKindRefusal(*file));
        return;
    }
    MemoOptions options;
    options.investment = windowInvestment(*record, rememberedExpectedIncrease());
    const QByteArray bytes = outputs->calculationMemoFile(calculationMemo(*record, options), *kind);
    if (bytes.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("A memória de cálculo não pôde ser gerada."));
        return;
    }
    storeFile(*file, bytes);
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void ResultsWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

// The columns can be widened or narrowed by dragging a column boundary in the fixed row.
bool ResultsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != increaseGrid_->viewport())
        return QWidget::eventFilter(watched, event);
    const auto boundaryAt = [this](const QPoint& pos) {
        if (pos.y() < 0 || pos.y() >= increaseGrid_->rowHeight(0))
            return -1;
        for (int column = 0; column < increaseGrid_->columnCount(); ++column) {
            const int edge =
                increaseGrid_->columnViewportPosition(column) + increaseGrid_->columnWidth(column);
            if (std::abs(pos.x() - edge) <= BoundaryGrip)
                return column;
        }
        return -1;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int column = boundaryAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && column >= 0) {
            resizingColumn_ = column;
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (resizingColumn_ >= 0) {
            const int left = increaseGrid_->columnViewportPosition(resizingColumn_);
            increaseGrid_->setColumnWidth(resizingColumn_, std::max(5, pos.x() - left));
            return true;
        }
        if (boundaryAt(pos) >= 0)
            increaseGrid_->viewport()->setCursor(Qt::SplitHCursor);
        else
            increaseGrid_->viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (resizingColumn_ >= 0) {
            resizingColumn_ = -1;
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace jaravel
