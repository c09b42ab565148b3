#include "ui/outputs/analysiswindow.h"

#include "costmodel/numberformat.h"
#include "project/factors.h"
#include "project/projecttables.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/outputs/analysischarts.h"
#include "ui/outputs/investmentview.h"
#include "ui/outputs/wrappingheader.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace jaravel {

namespace {

// Each option keeps its colour and its dash in the comparison chart, so that two lines are told apart also
// in grey print or by a reader who does not tell the colours apart.
struct OptionLook {
    QRgb colour;
    Qt::PenStyle dash;
};
// One entry per motor option, in the order of motorOptions. An option added there without an entry
// here would get zeros, and pen style 0 is Qt::NoPen, so its line would vanish from the chart.
constexpr std::array<OptionLook, motorOptions.size()> optionLooks = {{
    {qRgb(0, 102, 204), Qt::SolidLine},
    {qRgb(204, 102, 0), Qt::DashLine},
    {qRgb(68, 68, 68), Qt::DotLine},
}};

const QColor paysColour(198, 239, 206);
const QColor doesNotPayColour(255, 199, 206);

QString text(std::string_view s) {
    return uiText(s);
}

QChart* newChart() {
    auto* chart = new QChart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Without this the axes would ignore the locale that each update method sets on the chart.
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont titleFont = sansFont(8, true);
    chart->setTitleFont(titleFont);
    return chart;
}

// A value axis from zero (or from the lowest value, when one is below zero) to `high` with some room: a
// difference between two totals is seen at its true size, not magnified by an axis that starts near them.
void setRangeFromZero(QValueAxis* axis, double low, double high) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(low <= high)) {
        low = 0;
        high = 1;
    }
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    const double room = high > low ? (high - low) * 0.05 : 1.0;
    axis->setRange(low < 0 ? low - room : 0.0, high + room);
    axis->applyNiceNumbers();
}

// An axis of the factor's values with a tick, a grid line and a label at each level and nowhere else: the
// points are read off at the levels, not between them.
QCategoryAxis* levelAxis(const std::vector<double>& levels, QChar mark) {
    auto* axis = new QCategoryAxis();
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    std::vector<double> values;
    for (double v : levels)
        if (std::isfinite(v))
            values.push_back(v);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.empty()) {
        axis->setRange(0, 1);
        return axis;
    }
    // Some room either side, so that the points at the first and last levels are drawn whole.
    const double lo = values.front(), hi = values.back();
    const double room = lo < hi ? (hi - lo) * 0.04 : std::max(std::abs(lo) * 0.05, 1.0);
    axis->setStartValue(lo - room);
    for (double v : values) {
        const QString label = formatGeneral(v, mark);
        // Two values written alike are one label (the axis takes each label once).
        if (!axis->categoriesLabels().contains(label))
            axis->append(label, v);
    }
    axis->setRange(lo - room, hi + room);
    return axis;
}

// The short form of a heading, written where the whole headings would not let a table's columns fit the
// window (the whole heading is the tooltip): the long words of the repeated headings shortened. Empty when
// the heading has none.
QString shortHeading(const QString& heading) {
    static const std::array<std::pair<QString, QString>, 4> shortened = {{
        {QString::fromUtf8(": acréscimo necessário (%)"), QString::fromUtf8(": acrésc. (%)")},
        {QString::fromUtf8(": resultado líquido (R$/ha/ano)"), QString::fromUtf8(": líquido (R$/ha/ano)")},
        {QString::fromUtf8(": a mais que o mais barato"), QString::fromUtf8(": a mais")},
        {QString::fromUtf8("Produção (kg/ha)"), QString::fromUtf8("Prod. (kg/ha)")},
    }};
    for (const auto& [whole, brief] : shortened)
        if (heading.endsWith(whole))
            return heading.left(heading.size() - whole.size()) + brief;
    return {};
}

} // namespace

AnalysisWindow::AnalysisWindow(const ProjectTables& project, std::optional<double> expectedIncrease,
                               QWidget* parent)
    : QWidget(parent), project_(project) {
    setObjectName(QStringLiteral("analysisWindow"));
    setWindowTitle(QStringLiteral("Análise"));
    setWindowFlags(Qt::Window);
    setFont(sansFont(8));
    resize(openingSize(QSize(1280, 800)));

    headingLabel_ = new QLabel(this);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    headingLabel_->setFont(sansFont(9, true));
    headingLabel_->setWordWrap(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("analysisViews"));

    // "O que mais pesa": the percentage every input is moved by and the level it is moved at.
    auto* sensitivityControls = new QWidget(this);
    percentBox_ = new QSpinBox(sensitivityControls);
    percentBox_->setObjectName(QStringLiteral("movePercentBox"));
    percentBox_->setRange(static_cast<int>(minimumMovePercent), static_cast<int>(maximumMovePercent));
    percentBox_->setValue(static_cast<int>(defaultMovePercent));
    percentBox_->setSuffix(QStringLiteral(" %"));
    percentBox_->setAccessibleName(QStringLiteral("Variação de cada valor (%)"));
    auto* percentLabel = new QLabel(QStringLiteral("Va&riação de cada valor: ±"), sensitivityControls);
    percentLabel->setBuddy(percentBox_);
    levelBox_ = new QComboBox(sensitivityControls);
    levelBox_->setObjectName(QStringLiteral("levelBox"));
    levelBox_->setAccessibleName(QStringLiteral("Nível"));
    levelBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* levelLabel = new QLabel(QStringLiteral("&Nível:"), sensitivityControls);
    levelLabel->setBuddy(levelBox_);
    auto* sensitivityRow = new QHBoxLayout(sensitivityControls);
    sensitivityRow->setContentsMargins(0, 0, 0, 0);
    sensitivityRow->addWidget(percentLabel);
    sensitivityRow->addWidget(percentBox_);
    sensitivityRow->addSpacing(16);
    sensitivityRow->addWidget(levelLabel);
    sensitivityRow->addWidget(levelBox_);
    sensitivityRow->addStretch();

    // "Vale a pena?": the production increase the user expects, Brazilian number.
    auto* paysOffControls = new QWidget(this);
    expectedEdit_ = new QLineEdit(paysOffControls);
    expectedEdit_->setObjectName(QStringLiteral("expectedIncreaseEdit"));
    expectedEdit_->setAccessibleName(QStringLiteral("Aumento de produção esperado (%)"));
    expectedEdit_->setMaximumWidth(90);
    // A remembered value above the maximum (a settings file edited by hand) is no expected increase.
    if (expectedIncrease && (*expectedIncrease <= 0 || expectedIncreaseProblem(*expectedIncrease)))
        expectedIncrease.reset();
    if (expectedIncrease)
        expectedEdit_->setText(formatGeneral(*expectedIncrease, brazilianNumbers.mark));
    auto* expectedLabel =
        new QLabel(QStringLiteral("Aumento de produção &esperado com a irrigação (%):"), paysOffControls);
    expectedLabel->setBuddy(expectedEdit_);
    expectedProblem_ = new QLabel(paysOffControls);
    expectedProblem_->setObjectName(QStringLiteral("expectedIncreaseProblem"));
    auto* paysOffRow = new QHBoxLayout(paysOffControls);
    paysOffRow->setContentsMargins(0, 0, 0, 0);
    paysOffRow->addWidget(expectedLabel);
    paysOffRow->addWidget(expectedEdit_);
    paysOffRow->addWidget(expectedProblem_, 1);
    settings_.expectedIncrease = expectedIncrease && *expectedIncrease > 0 ? expectedIncrease : std::nullopt;

    const std::array<QString, Investment> tabTexts = {
        QStringLiteral("Qual &motor compensa"), QStringLiteral("&Composição do custo"),
        QStringLiteral("O que mais &pesa"), QStringLiteral("&Vale a pena?")};
    const std::array<QWidget*, Investment> controls = {nullptr, nullptr, sensitivityControls,
                                                       paysOffControls};
    for (int v = 0; v < Investment; ++v)
        tabs_->addTab(makeView(static_cast<View>(v), controls[static_cast<std::size_t>(v)]),
                      tabTexts[static_cast<std::size_t>(v)]);
    investmentView_ = new InvestmentView();
    tabs_->addTab(investmentView_, QStringLiteral("Vale o &investimento?"));
    tables_[Investment] = investmentView_->flowTable();
    subtitles_[Investment] = investmentView_->subtitleLabel();
    notes_[Investment] = investmentView_->notesLabel();
    chartViews_[Investment] = investmentView_->chartView();
    investmentView_->setExpectedIncrease(settings_.expectedIncrease, expectedEdit_->text());

    closeButton_ = makeButton(this, QStringLiteral("closeButton"), QStringLiteral("Fechar"));
    closeButton_->setMinimumWidth(100);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(
        new QLabel(QStringLiteral("Calculado dos valores do projeto; nada disto é gravado."), this), 1);
    buttons->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(headingLabel_);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    // Tab as each view is read: the tab bar, the view's controls above its table, the table, "Fechar" last
    // (the views not shown are skipped).
    chainTabOrder({tabs_->tabBar(), tables_[Comparison], tables_[Composition], percentBox_, levelBox_,
                   tables_[Sensitivity], expectedEdit_, tables_[PaysOff]});
    QWidget* previous = tables_[PaysOff];
    for (QWidget* control : investmentView_->controls()) {
        setTabOrder(previous, control);
        previous = control;
    }
    chainTabOrder({previous, investmentView_->flowTable(), investmentView_->gridTable(),
                   investmentView_->loanTable(), closeButton_});

    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(percentBox_, &QSpinBox::valueChanged, this, [this](int) {
        if (!filling_)
            updateSensitivity();
    });
    connect(levelBox_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_)
            updateSensitivity();
    });
    connect(expectedEdit_, &QLineEdit::textEdited, this, &AnalysisWindow::expectedIncreaseEdited);
    // The expected increase is one: typed in either view, both show it.
    connect(investmentView_, &InvestmentView::expectedIncreaseTyped, this, [this](const QString& typed) {
        expectedEdit_->setText(typed);
        expectedIncreaseEdited(typed);
    });
    connect(investmentView_, &InvestmentView::inputsChanged, this, &AnalysisWindow::investmentInputsChanged);
}

AnalysisWindow::~AnalysisWindow() = default;

QWidget* AnalysisWindow::makeView(View view, QWidget* controls) {
    static constexpr std::array<const char*, ViewCount> names = {"comparison", "composition", "sensitivity",
                                                                 "paysOff"};
    const QString name = QString::fromLatin1(names[static_cast<std::size_t>(view)]);
    auto* page = new QWidget();
    page->setObjectName(name + QStringLiteral("View"));
    auto* layout = new QVBoxLayout(page);
    // Narrow margins: the width goes to the tables' columns.
    layout->setContentsMargins(4, 4, 4, 4);
    if (controls) {
        controls->setParent(page);
        layout->addWidget(controls);
    }
    auto* subtitle = new QLabel(page);
    subtitle->setObjectName(name + QStringLiteral("Subtitle"));
    subtitle->setFont(sansFont(8, true));
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    subtitles_[view] = subtitle;

    if (view != PaysOff) {
        auto* chartView = new QChartView(newChart(), page);
        chartView->setObjectName(name + QStringLiteral("Chart"));
        chartView->setRenderHint(QPainter::Antialiasing);
        chartView->setMinimumHeight(200);
        chartView->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(chartView, 3);
        chartViews_[view] = chartView;
    }

    auto* table = new QTableWidget(page);
    table->setObjectName(name + QStringLiteral("Table"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->verticalHeader()->hide();
    new WrappingHeader(table);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    layout->addWidget(table, 2);
    tables_[view] = table;

    auto* notes = new QLabel(page);
    notes->setObjectName(name + QStringLiteral("Notes"));
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(notes);
    notes_[view] = notes;
    return page;
}

QString AnalysisWindow::notes(View view) const {
    return notes_[view]->text();
}

QString AnalysisWindow::subtitle(View view) const {
    return subtitles_[view]->text();
}

QChart* AnalysisWindow::chart(View view) const {
    return chartViews_[view] ? chartViews_[view]->chart() : nullptr;
}

void AnalysisWindow::showAnalysis(const EvaluationRecord& record, NumberStyle numbers) {
    numbers_ = numbers;
    choice_ = FactorChoice{record.factor, record.levelCount};
    settings_.option = optionOf(record);
    readInputs();

    QString heading = optionHeading(settings_.option);
    if (record.factor)
        heading += QString::fromUtf8(" — ") + text(factorInfo(*record.factor).caption);
    headingLabel_->setText(heading);

    // The level chooser lists this evaluation's levels and keeps the level chosen while it is one of them.
    {
        filling_ = true;
        const int kept = levelBox_->currentIndex();
        levelBox_->clear();
        if (inputs_)
            for (std::size_t i = 0; i < inputs_->levels.size(); ++i)
                levelBox_->addItem(QStringLiteral("%1: ").arg(i + 1) +
                                   levelCategory(inputs_->factor, inputs_->levels[i], numbers_.mark));
        levelBox_->setCurrentIndex(kept >= 0 && kept < levelBox_->count() ? kept : 0);
        levelBox_->setEnabled(levelBox_->count() > 0);
        filling_ = false;
    }
    updateComparison();
    updateComposition();
    updateSensitivity();
    updatePaysOff();
    investmentView_->setAnalysis(inputs_ ? &*inputs_ : nullptr, analysis_.error, settings_.option,
                                 numbers_.mark);
}

void AnalysisWindow::setInvestmentInputs(const InvestmentInputs& inputs) {
    investmentView_->setInputs(inputs);
}

// The project's values are read once per evaluation shown: moving the percentage, the level or the expected
// increase works the analysis out again from them without reading the tables.
void AnalysisWindow::readInputs() {
    // Both are emptied first, so a failure cannot leave an earlier evaluation's values or error
    // behind. On either failing path inputs_ stays empty, which makes the update methods skip
    // their calculation and leave their charts empty.
    inputs_.reset();
    analysis_ = Analysis{};
    if (!choice_.factor) {
        analysis_.error = QStringLiteral("Não há avaliação: escolha um fator e calcule primeiro.");
        return;
    }
    try {
        inputs_ = readAnalysisInputs(project_, choice_);
    } catch (const std::exception& e) {
        analysis_.error = QString::fromUtf8(e.what());
    }
}

void AnalysisWindow::fillView(View view, const AnalysisTable& t) {
    subtitles_[view]->setText(t.subtitle.isEmpty() ? t.title : t.title + QStringLiteral(" — ") + t.subtitle);
    QTableWidget* table = tables_[view];
    table->clear();
    table->setColumnCount(static_cast<int>(t.headings.size()));
    table->setRowCount(static_cast<int>(t.rows.size()));
    table->setHorizontalHeaderLabels(t.headings);
    // A heading wrapped into lines is also read whole where the pointer rests on it.
    for (int c = 0; c < table->columnCount(); ++c) {
        QTableWidgetItem* heading = table->horizontalHeaderItem(c);
        heading->setToolTip(t.headings[c]);
        heading->setData(WrappingHeader::ShortTextRole, shortHeading(t.headings[c]));
    }
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
        const QStringList& row = t.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    static_cast<WrappingHeader*>(table->horizontalHeader())->fitColumns();
    notes_[view]->setText(t.notes.join(QLatin1Char('\n')));
    notes_[view]->setVisible(!t.notes.isEmpty());
}

// ---- 1. Which motor pays: one line of total cost per complete option against the level value.

void AnalysisWindow::updateComparison() {
    if (inputs_)
        analysis_.comparison = compareMotors(*inputs_);
    const AnalysisTable t = analysis_.error.isEmpty() ? comparisonTable(analysis_.comparison, numbers_.mark)
                                                      : analysisTables(analysis_, numbers_.mark)[Comparison];
    fillView(Comparison, t);

    QChart* chart = this->chart(Comparison);
    clearChart(chart);
    chart->setLocale(chartLocale(numbers_));
    chart->setTitle(text(comparisonTitle));
    if (!inputs_)
        return;
    const MotorComparison& c = analysis_.comparison;
    QCategoryAxis* axisX = levelAxis(c.levels, numbers_.mark);
    axisX->setTitleText(factorAxisTitle(c.factor));
    auto* axisY = new QValueAxis();
    axisY->setTitleText(QStringLiteral("R$/ha/ano"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t o = 0; o < c.options.size(); ++o) {
        const OptionCosts& option = c.options[o];
        if (!option.complete())
            continue;
        auto* line = new QLineSeries();
        line->setName(optionHeading(option.option));
        const OptionLook look = optionLooks[o % optionLooks.size()];
        QPen pen{QColor(look.colour)};
        pen.setWidth(2);
        pen.setStyle(look.dash);
        line->setPen(pen);
        line->setPointsVisible(true);
        line->setMarkerSize(7);
        // The points in increasing order of the level values, as the lines meet along them.
        std::vector<QPointF> points;
        for (std::size_t i = 0; i < c.levels.size() && i < option.totals.size(); ++i) {
            points.emplace_back(c.levels[i], option.totals[i]);
            low = std::min(low, option.totals[i]);
            high = std::max(high, option.totals[i]);
        }
        std::sort(points.begin(), points.end(),
                  [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        for (const QPointF& p : points)
            line->append(p);
        chart->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
    setRangeFromZero(axisY, low, high);
}

// ---- 2. Where the money goes: each level's total in stacked parts.

void AnalysisWindow::updateComposition() {
    if (inputs_)
        analysis_.composition = costComposition(*inputs_, settings_.option);
    const AnalysisTable t = analysis_.error.isEmpty() ? compositionTable(analysis_.composition, numbers_.mark)
                                                      : analysisTables(analysis_, numbers_.mark)[Composition];
    fillView(Composition, t);

    // Nothing stale is drawn when the project's values could not be read.
    drawCompositionChart(chart(Composition), inputs_ ? analysis_.composition : CostComposition{},
                         numbers_.mark);
}

// ---- 3. What weighs most: a tornado of the changes, the largest on top.

void AnalysisWindow::updateSensitivity() {
    settings_.movePercent = percentBox_->value();
    settings_.level = std::max(levelBox_->currentIndex(), 0) + 1;
    if (inputs_)
        analysis_.sensitivity =
            sensitivity(*inputs_, settings_.option, settings_.level, settings_.movePercent);
    const AnalysisTable t = analysis_.error.isEmpty() ? sensitivityTable(analysis_.sensitivity, numbers_.mark)
                                                      : analysisTables(analysis_, numbers_.mark)[Sensitivity];
    fillView(Sensitivity, t);

    drawSensitivityChart(chart(Sensitivity), inputs_ ? analysis_.sensitivity : jaravel::Sensitivity{},
                         numbers_.mark);
}

// ---- 4. Does it pay: the table marked against the expected increase, by text and by colour.

void AnalysisWindow::updatePaysOff() {
    if (inputs_)
        analysis_.paysOff = paysOff(*inputs_, settings_.option, settings_.expectedIncrease);
    const AnalysisTable t = analysis_.error.isEmpty() ? paysOffTable(analysis_.paysOff, numbers_.mark)
                                                      : analysisTables(analysis_, numbers_.mark)[PaysOff];
    fillView(PaysOff, t);
    if (!analysis_.error.isEmpty() || !analysis_.paysOff.marked())
        return;
    // Each level has three columns after the productivity: needed %, pays?, net result.
    QTableWidget* table = tables_[PaysOff];
    for (int r = 0; r < table->rowCount(); ++r) {
        for (std::size_t l = 0; l < analysis_.paysOff.levels.size(); ++l) {
            const PaysOffLevel& level = analysis_.paysOff.levels[l];
            if (static_cast<std::size_t>(r) >= level.pays.size())
                continue;
            const bool pays = level.pays[static_cast<std::size_t>(r)];
            for (int c = 1 + 3 * static_cast<int>(l); c < 4 + 3 * static_cast<int>(l); ++c)
                if (QTableWidgetItem* item = table->item(r, c))
                    item->setBackground(pays ? paysColour : doesNotPayColour);
            if (QTableWidgetItem* item = table->item(r, 2 + 3 * static_cast<int>(l))) {
                QFont bold = item->font();
                bold.setBold(pays);
                item->setFont(bold);
                item->setTextAlignment(Qt::AlignCenter);
                item->setToolTip(pays ? QStringLiteral("A irrigação paga nesta produtividade")
                                      : QString::fromUtf8("A irrigação não paga nesta produtividade"));
            }
        }
    }
}

void AnalysisWindow::expectedIncreaseEdited(const QString& typed) {
    const TypedNumber number = readTypedNumber(typed);
    if (number.isRefused()) {
        expectedProblem_->setText(QString::fromUtf8("Não é um número: digite, por exemplo, 25 ou 12,5."));
        investmentView_->setExpectedIncreaseProblem(expectedProblem_->text(), typed);
        return;
    }
    std::optional<double> expected = number.stored();
    // Above the maximum it is said beside the box and changes nothing, as a text that is no number.
    if (expected && *expected > 0)
        if (const std::optional<QString> problem = expectedIncreaseProblem(*expected)) {
            expectedProblem_->setText(*problem);
            investmentView_->setExpectedIncreaseProblem(*problem, typed);
            return;
        }
    expectedProblem_->clear();
    if (expected && *expected <= 0)
        expected.reset();
    if (expected == settings_.expectedIncrease) {
        investmentView_->setExpectedIncrease(expected, typed);
        return;
    }
    settings_.expectedIncrease = expected;
    updatePaysOff();
    investmentView_->setExpectedIncrease(expected, typed);
    emit expectedIncreaseChanged(expected);
}

QSize AnalysisWindow::openingSize(QSize room) {
    // The window's frame (title bar and borders) is drawn around this size.
    const QSize frame(16, 48);
    return QSize(1264, 752).boundedTo(room - frame).expandedTo(QSize(320, 240));
}

void AnalysisWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window, as it does a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Other keys, and Esc together with a modifier such as Shift, get the default handling.
    QWidget::keyPressEvent(event);
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen()) {
            const QRect room = s->availableGeometry();
            resize(openingSize(room.size()));
            move(room.center() - rect().center());
        }
    }
    QWidget::showEvent(event);
}

} // namespace jaravel
