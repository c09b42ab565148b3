/*
 * Shows whether irrigation pays as an investment: inputs at the top, then indicators, a chart of
 * the cumulative discounted flow, and tables of the cash flow, of the levels and of the loan. An
 * evaluation arrives through setAnalysis(), and edits of the boxes arrive through inputsEdited();
 * both lead to an Investment kept in investment_, which fill() and fillChart() turn into what is
 * seen. The inputs last accepted are kept in members apart from the texts in the boxes, so a
 * refused text can stay on screen while the figures remain those of the inputs before. The flag
 * filling_ silences the boxes' signals while code, not the user, sets them. The expected increase
 * is not decided here: the typed text is passed on by a signal and comes back through
 * setExpectedIncrease() or setExpectedIncreaseProblem().
 */
#include "ui/outputs/investmentview.h"

#include "costmodel/numberformat.h"
#include "project/factors.h"
#include "ui/look/uistyle.h"
#include "ui/outputs/wrappingheader.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace jaravel {

namespace {

// Every table given to fillTable() has to be made here, because that function casts the horizontal
// header to WrappingHeader without checking it.
QTableWidget* newTable(QWidget* parent, const QString& name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    // The row height follows the font, with 6 pixels to spare. The header is hidden but still
    // keeps the row heights, and fill() reads its length to size the grid.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    new WrappingHeader(table);
    return table;
}

// A table of texts shown in `table`: the items kept and their texts replaced, so that a change of an input
// redraws without building the table again.
void fillTable(QTableWidget* table, const AnalysisTable& t) {
    const int columns = static_cast<int>(t.headings.size());
    const int rows = static_cast<int>(t.rows.size());
    if (table->columnCount() != columns)
        table->setColumnCount(columns);
    if (table->rowCount() != rows)
        table->setRowCount(rows);
    for (int c = 0; c < columns; ++c) {
        QTableWidgetItem* heading = table->horizontalHeaderItem(c);
        if (!heading) {
            heading = new QTableWidgetItem();
            table->setHorizontalHeaderItem(c, heading);
        }
        // An unchanged heading is left alone. The tooltip is set together with the text, so the
        // two cannot differ.
        if (heading->text() != t.headings[c]) {
            heading->setText(t.headings[c]);
            heading->setToolTip(t.headings[c]);
        }
    }
    for (int r = 0; r < rows; ++r) {
        const QStringList& row = t.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem* item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem();
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                // Set once, when the item is made: the first column reads as labels, the others as
                // numbers aligned on the right.
                item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                              : Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
            // A row shorter than the headings leaves blanks: with 5 headings and 3 texts, columns
            // 3 and 4 are emptied, which also wipes what an earlier fill left there.
            item->setText(c < row.size() ? row[c] : QString());
        }
    }
    // Done after the headings and cells have their new texts, so that the columns are fitted to
    // what is now shown.
    static_cast<WrappingHeader*>(table->horizontalHeader())->fitColumns();
    // An empty table (no expected increase yet) is no stop of the keyboard: it could show no focus.
    table->setFocusPolicy(rows > 0 ? Qt::StrongFocus : Qt::NoFocus);
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(sansFont(8, true));
    label->setWordWrap(true);
    return label;
}

// A box for a number typed the Brazilian way; blank takes the value shown in grey.
QLineEdit* numberEdit(QWidget* parent, const QString& name, const QString& accessible) {
    // There is no validator on the box: any text can be typed, and inputsEdited() reads it with
    // readTypedNumber() and says when it is no number.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    edit->setMaximumWidth(80);
    return edit;
}

// The text for an input box or its grey default. It uses the decimal comma whatever mark_ is;
// mark_ applies to the results and the level names.
QString numberText(double v) {
    return formatGeneral(v, QLatin1Char(','));
}

} // namespace

// The order matters here: all widgets are made first, then setInputs() fills them, which already
// runs through inputsEdited() to fill() and fillChart(), and only then are the signals connected.
// A widget that those methods touch must therefore be created before the call of setInputs().
InvestmentView::InvestmentView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("investmentView"));

    // ---- The inputs, in three rows: the project's, the money's, the loan's.
    auto* inputs = new QWidget(this);
    auto* rows = new QVBoxLayout(inputs);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    std::array<QHBoxLayout*, 3> row{};
    for (QHBoxLayout*& r : row) {
        r = new QHBoxLayout();
        r->setSpacing(6);
        rows->addLayout(r);
    }
    // The buddy makes the letter after & in the caption move the focus to the box. The letters
    // used in this view all differ (e, d, o, l, t, h, f, a, j, z, n, r); a repeated one would be
    // ambiguous, so a new caption needs a free letter.
    const auto add = [&](int r, const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, inputs);
        label->setBuddy(box);
        row[static_cast<std::size_t>(r)]->addWidget(label);
        row[static_cast<std::size_t>(r)]->addWidget(box);
        row[static_cast<std::size_t>(r)]->addSpacing(10);
    };

    levelBox_ = new QComboBox(inputs);
    levelBox_->setObjectName(QStringLiteral("investmentLevelBox"));
    levelBox_->setAccessibleName(QString::fromUtf8("Nível"));
    levelBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    add(0, QString::fromUtf8("Nív&el:"), levelBox_);
    productivityEdit_ = numberEdit(inputs, QStringLiteral("productivityEdit"),
                                   QString::fromUtf8("Produtividade de sequeiro (kg/ha)"));
    add(0, QString::fromUtf8("Pro&dutividade de sequeiro (kg/ha):"), productivityEdit_);
    expectedEdit_ = numberEdit(inputs, QStringLiteral("investmentExpectedEdit"),
                               QString::fromUtf8("Aumento de produção esperado (%)"));
    add(0, QString::fromUtf8("Aumento esperad&o (%):"), expectedEdit_);
    yearsToFullBox_ = new QSpinBox(inputs);
    yearsToFullBox_->setObjectName(QStringLiteral("yearsToFullBox"));
    yearsToFullBox_->setAccessibleName(QString::fromUtf8("Anos até o aumento pleno"));
    yearsToFullBox_->setRange(minimumYearsToFull, maximumYearsToFull);
    add(0, QString::fromUtf8("Anos até o aumento p&leno:"), yearsToFullBox_);
    rateEdit_ = numberEdit(inputs, QStringLiteral("discountRateEdit"), QString::fromUtf8("TMA (% a.a.)"));
    add(1, QString::fromUtf8("&TMA (% a.a.):"), rateEdit_);
    horizonBox_ = new QSpinBox(inputs);
    horizonBox_->setObjectName(QStringLiteral("horizonBox"));
    horizonBox_->setAccessibleName(QString::fromUtf8("Horizonte (anos)"));
    // 0 is no horizon of its own: the level's system life rounded up.
    horizonBox_->setRange(0, maximumHorizon);
    // A spin box shows this text in place of its minimum, here 0. fill() adds the number of years
    // once an investment has been worked out.
    horizonBox_->setSpecialValueText(QString::fromUtf8("vida útil"));
    horizonBox_->setMinimumWidth(110);
    add(1, QString::fromUtf8("&Horizonte (anos):"), horizonBox_);
    financedBox_ = new QCheckBox(QString::fromUtf8("&Financiar parte do investimento inicial"), inputs);
    financedBox_->setObjectName(QStringLiteral("financedBox"));
    row[1]->addWidget(financedBox_);

    shareEdit_ =
        numberEdit(inputs, QStringLiteral("financedShareEdit"), QString::fromUtf8("Parcela financiada (%)"));
    add(2, QString::fromUtf8("P&arcela financiada (%):"), shareEdit_);
    loanRateEdit_ = numberEdit(inputs, QStringLiteral("loanRateEdit"),
                               QString::fromUtf8("Juros do financiamento (% a.a.)"));
    add(2, QString::fromUtf8("&Juros (% a.a.):"), loanRateEdit_);
    termBox_ = new QSpinBox(inputs);
    termBox_->setObjectName(QStringLiteral("loanTermBox"));
    termBox_->setAccessibleName(QString::fromUtf8("Prazo (anos)"));
    termBox_->setRange(1, maximumLoanTerm);
    add(2, QString::fromUtf8("Pra&zo (anos):"), termBox_);
    graceBox_ = new QSpinBox(inputs);
    graceBox_->setObjectName(QStringLiteral("graceBox"));
    graceBox_->setAccessibleName(QString::fromUtf8("Carência (anos)"));
    // The upper end follows the longest loan term, not the term chosen in the box beside it; the
    // two values go to investment() as entered.
    graceBox_->setRange(0, maximumLoanTerm - 1);
    add(2, QString::fromUtf8("Carê&ncia (anos):"), graceBox_);
    systemBox_ = new QComboBox(inputs);
    systemBox_->setObjectName(QStringLiteral("amortizationBox"));
    systemBox_->setAccessibleName(QString::fromUtf8("Amortização"));
    // The order is relied on elsewhere: setInputs() and inputsEdited() take index 1 as Price and
    // anything else as SAC.
    systemBox_->addItems({QStringLiteral("SAC"), QStringLiteral("Price")});
    add(2, QString::fromUtf8("Amo&rtização:"), systemBox_);
    for (QHBoxLayout* r : row)
        r->addStretch();

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("investmentProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    problem_->hide();
    subtitle_ = boldLabel(QString(), this);
    subtitle_->setObjectName(QStringLiteral("investmentSubtitle"));

    // ---- The indicators, in large type.
    auto* indicators = new QHBoxLayout();
    indicators->setSpacing(16);
    // The number of places is fixed by the array. fill() blanks those for which the current
    // investment has no indicator.
    for (std::size_t i = 0; i < indicatorValues_.size(); ++i) {
        auto* box = new QVBoxLayout();
        box->setSpacing(0);
        indicatorCaptions_[i] = new QLabel(this);
        indicatorValues_[i] = new QLabel(this);
        indicatorValues_[i]->setObjectName(QStringLiteral("indicator%1").arg(i));
        indicatorValues_[i]->setFont(sansFont(13, true));
        indicatorValues_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // On a narrow screen an indicator may be cut rather than make the window wider than the screen.
        indicatorCaptions_[i]->setMinimumWidth(40);
        indicatorValues_[i]->setMinimumWidth(40);
        box->addWidget(indicatorCaptions_[i]);
        box->addWidget(indicatorValues_[i]);
        indicators->addLayout(box);
    }
    indicators->addStretch();

    // ---- The chart of the cumulative discounted flow.
    auto* chart = new QChart();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setTitleFont(sansFont(8, true));
    chart->setTitle(QString::fromUtf8("Fluxo de caixa acumulado descontado (R$/ha)"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The axis labels are written the Brazilian way whatever the locale of the system.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The series and axes are made without a parent: addSeries() and addAxis() below hand them to
    // the chart, and the members are kept so that fillChart() can change them.
    cumulative_ = new QLineSeries();
    cumulative_->setName(QString::fromUtf8("Acumulado descontado"));
    QPen line{QColor(0, 102, 204)};
    line.setWidth(2);
    cumulative_->setPen(line);
    cumulative_->setPointsVisible(true);
    zero_ = new QLineSeries();
    zero_->setName(QStringLiteral("Zero"));
    QPen zeroPen{QColor(90, 90, 90)};
    zeroPen.setStyle(Qt::DashLine);
    zero_->setPen(zeroPen);
    payback_ = new QScatterSeries();
    payback_->setObjectName(QStringLiteral("paybackPoint"));
    payback_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    payback_->setMarkerSize(12);
    payback_->setColor(QColor(200, 30, 30));
    payback_->setBorderColor(QColor(120, 0, 0));
    axisX_ = new QValueAxis();
    axisX_->setTitleText(QStringLiteral("Ano"));
    axisX_->setLabelFormat(QStringLiteral("%.0f"));
    // Ticks are counted from the anchor at 0 in steps set by fillChart(), so they fall on whole
    // years: with a step of 5 they stand at 0, 5, 10 and so on.
    axisX_->setTickType(QValueAxis::TicksDynamic);
    axisX_->setTickAnchor(0);
    axisY_ = new QValueAxis();
    axisY_->setTitleText(QStringLiteral("R$/ha"));
    chart->addAxis(axisX_, Qt::AlignBottom);
    chart->addAxis(axisY_, Qt::AlignLeft);
    // The axes are already in the chart and each series is added before it is attached, as Qt
    // Charts requires of both. Later series are drawn over earlier ones, so the payback marker
    // comes last to stay on top of the lines.
    for (QXYSeries* s : {static_cast<QXYSeries*>(zero_), static_cast<QXYSeries*>(cumulative_),
                         static_cast<QXYSeries*>(payback_)}) {
        chart->addSeries(s);
        s->attachAxis(axisX_);
        s->attachAxis(axisY_);
    }
    chartView_ = new QChartView(chart, this);
    chartView_->setObjectName(QStringLiteral("investmentChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(180);
    chartView_->setFocusPolicy(Qt::NoFocus);

    flowTable_ = newTable(this, QStringLiteral("investmentFlowTable"));
    gridTable_ = newTable(this, QStringLiteral("investmentGridTable"));
    loanTable_ = newTable(this, QStringLiteral("investmentLoanTable"));
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("investmentNotes"));
    notes_->setWordWrap(true);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    loanNotes_ = new QLabel(this);
    loanNotes_->setObjectName(QStringLiteral("loanNotes"));
    loanNotes_->setWordWrap(true);
    loanNotes_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // ---- Laid out: inputs, indicators, then the chart beside the cash flow, the grid beside the loan.
    auto* middle = new QHBoxLayout();
    middle->addWidget(chartView_, 4);
    auto* flowColumn = new QVBoxLayout();
    flowColumn->addWidget(boldLabel(QStringLiteral("Fluxo de caixa (R$/ha)"), this));
    flowColumn->addWidget(flowTable_, 1);
    middle->addLayout(flowColumn, 5);
    auto* bottom = new QHBoxLayout();
    auto* gridColumn = new QVBoxLayout();
    gridColumn->addWidget(
        boldLabel(QString::fromUtf8("VPL por nível e produtividade de sequeiro (R$/ha)"), this));
    gridColumn->addWidget(gridTable_, 1);
    bottom->addLayout(gridColumn, 5);
    // The loan's heading, table and notes share one widget, so that fill() can hide them together
    // when there is no loan and leave the room to the grid.
    loanPanel_ = new QWidget(this);
    auto* loanColumn = new QVBoxLayout(loanPanel_);
    loanColumn->setContentsMargins(0, 0, 0, 0);
    loanColumn->addWidget(boldLabel(QStringLiteral("Financiamento (R$/ha)"), loanPanel_));
    loanColumn->addWidget(loanTable_, 1);
    loanColumn->addWidget(loanNotes_);
    bottom->addWidget(loanPanel_, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // On a screen too narrow for the two rows of inputs they scroll sideways, rather than make the window
    // wider than the screen.
    inputsPanel_ = inputs;
    inputsArea_ = new QScrollArea(this);
    inputsArea_->setObjectName(QStringLiteral("investmentInputs"));
    inputsArea_->setWidget(inputs);
    // The inputs stretch with the area and shrink down to their minimum width; below that the area
    // scrolls sideways.
    inputsArea_->setWidgetResizable(true);
    inputsArea_->setFrameShape(QFrame::NoFrame);
    inputsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputsArea_->setFixedHeight(inputs->sizeHint().height());
    // The inputs inside take the focus, not the area around them.
    inputsArea_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(inputsArea_);
    layout->addWidget(problem_);
    layout->addWidget(subtitle_);
    layout->addLayout(indicators);
    layout->addLayout(middle, 2);
    layout->addLayout(bottom, 1);
    layout->addWidget(notes_);

    // The Tab order, the inputs as they are read (the window sets it: controls()).
    const QList<QWidget*> order = controls();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    setInputs(InvestmentInputs{});

    // The argument true marks a change made by the user, the only kind that inputsEdited() reports
    // with inputsChanged.
    const auto edited = [this] { inputsEdited(true); };
    connect(levelBox_, &QComboBox::currentIndexChanged, this, edited);
    // textEdited fires for typing but not for setText(), unlike valueChanged, toggled and
    // currentIndexChanged, which also fire when code sets a value and so need the filling_ guard.
    connect(productivityEdit_, &QLineEdit::textEdited, this, edited);
    connect(rateEdit_, &QLineEdit::textEdited, this, edited);
    connect(shareEdit_, &QLineEdit::textEdited, this, edited);
    connect(loanRateEdit_, &QLineEdit::textEdited, this, edited);
    connect(yearsToFullBox_, &QSpinBox::valueChanged, this, edited);
    connect(horizonBox_, &QSpinBox::valueChanged, this, edited);
    connect(termBox_, &QSpinBox::valueChanged, this, edited);
    connect(graceBox_, &QSpinBox::valueChanged, this, edited);
    connect(systemBox_, &QComboBox::currentIndexChanged, this, edited);
    connect(financedBox_, &QCheckBox::toggled, this, edited);
    // The expected increase takes another way: inputsEdited() does not read this box, and
    // expected_ changes only when setExpectedIncrease() is called with the number.
    connect(expectedEdit_, &QLineEdit::textEdited, this, &InvestmentView::expectedIncreaseTyped);
}

InvestmentView::~InvestmentView() = default;

void InvestmentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The sideways scroll bar, when the inputs need it, below their rows rather than over the last one.
    const bool scrolls = inputsPanel_->minimumSizeHint().width() > width() - 8;
    inputsArea_->setFixedHeight(inputsPanel_->sizeHint().height() +
                                (scrolls ? inputsArea_->horizontalScrollBar()->sizeHint().height() : 0));
}

QChart* InvestmentView::chart() const {
    return chartView_->chart();
}

QList<QWidget*> InvestmentView::controls() const {
    return {levelBox_,    productivityEdit_, expectedEdit_, yearsToFullBox_, rateEdit_, horizonBox_,
            financedBox_, shareEdit_,        loanRateEdit_, termBox_,        graceBox_, systemBox_};
}

// isHidden() tells whether the label itself was hidden, so a problem is still reported while the
// whole view is not on screen, when isVisible() would be false.
QString InvestmentView::problem() const {
    return problem_->isHidden() ? QString() : problem_->text();
}

// The index counts from 0 and must be below the number of indicators shown by the view; it is not
// checked.
QString InvestmentView::indicatorText(int i) const {
    return indicatorValues_[static_cast<std::size_t>(i)]->text();
}

// Levels count from 1 while the box counts from 0: index 2 gives level 3. An empty box has index
// -1, which is raised to 0 and gives level 1. The other values are the members, not the texts in
// the boxes, so a caller stores new values before asking.
InvestmentSettings InvestmentView::settings() const {
    return inputs_.settings(std::max(levelBox_->currentIndex(), 0) + 1, productivity_, expected_);
}

// The pointer is kept, not the data, and is read again at each edit: the inputs must stay alive
// until another call replaces them. Null means there is no evaluation, and the error then says
// why. The levels are filled before recomputing because settings() reads the level from the box.
void InvestmentView::setAnalysis(const AnalysisInputs* inputs, const QString& error, MotorOption option,
                                 QChar mark) {
    analysisInputs_ = inputs;
    error_ = error;
    option_ = option;
    mark_ = mark;
    fillLevels();
    recompute();
}

void InvestmentView::fillLevels() {
    // Clearing, adding and selecting each change the current index and would start inputsEdited()
    // on a half-filled box; the flag holds that back, and setAnalysis() recomputes once
    // afterwards.
    filling_ = true;
    const int kept = levelBox_->currentIndex();
    levelBox_->clear();
    if (analysisInputs_) {
        const QString unit = uiText(factorInfo(analysisInputs_->factor).unit);
        for (std::size_t i = 0; i < analysisInputs_->levels.size(); ++i) {
            const QString value = formatGeneral(analysisInputs_->levels[i], mark_);
            levelBox_->addItem(QStringLiteral("%1: ").arg(i + 1) +
                               (unit.isEmpty() ? value : value + QLatin1Char(' ') + unit));
        }
    }
    // The choice is kept by position, not by value. If the fourth level was chosen and only three
    // remain, index 3 is out of range and the first level is taken.
    levelBox_->setCurrentIndex(kept >= 0 && kept < levelBox_->count() ? kept : 0);
    levelBox_->setEnabled(levelBox_->count() > 0);
    filling_ = false;
}

void InvestmentView::setExpectedIncrease(std::optional<double> percent, const QString& typed) {
    // Setting a text moves the cursor to the end, so a text that merely comes back from this box
    // is not written again while the user is typing in it.
    if (expectedEdit_->text() != typed)
        expectedEdit_->setText(typed);
    expected_ = percent;
    // Every box read again: a problem said before goes, or the one of another box is said again.
    inputsEdited(false);
}

// Only the text and the message change; expected_ and the figures stay as they were.
void InvestmentView::setExpectedIncreaseProblem(const QString& problem, const QString& typed) {
    if (expectedEdit_->text() != typed)
        expectedEdit_->setText(typed);
    showProblem(problem);
}

// Puts a whole set of inputs in the boxes under filling_, then has them read back once by
// inputsEdited(false), which redraws without emitting inputsChanged. As the boxes are read back, a
// value outside a spin box's range ends up limited to it: a term of 0 becomes 1. The productivity
// is not part of these inputs and keeps its text.
void InvestmentView::setInputs(const InvestmentInputs& in) {
    filling_ = true;
    inputs_ = in;
    yearsToFullBox_->setValue(in.yearsToFull);
    horizonBox_->setValue(in.horizon.value_or(0));
    rateEdit_->setText(in.discountRate ? numberText(*in.discountRate) : QString());
    financedBox_->setChecked(in.financed);
    shareEdit_->setText(numberText(in.loan.sharePercent));
    loanRateEdit_->setText(numberText(in.loan.ratePercent));
    termBox_->setValue(in.loan.termYears);
    graceBox_->setValue(in.loan.graceYears);
    systemBox_->setCurrentIndex(in.loan.system == Amortization::Price ? 1 : 0);
    filling_ = false;
    inputsEdited(false);
}

void InvestmentView::showProblem(const QString& text) {
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

// Reads all boxes but the expected increase, tries the result and either keeps it or goes back.
// The steps run from cheap to dear: texts that are no numbers, then blanks a loan cannot have,
// then whatever investment() refuses. Each failure says its problem and returns before anything is
// redrawn or emitted.
void InvestmentView::inputsEdited(bool typed) {
    if (filling_)
        return;
    // Done before any return below, so that ticking the box takes effect even when some text is
    // refused.
    for (QWidget* loanBox :
         std::initializer_list<QWidget*>{shareEdit_, loanRateEdit_, termBox_, graceBox_, systemBox_})
        loanBox->setEnabled(financedBox_->isChecked());
    // The numbers typed: a text that is no number is said, and nothing else changes.
    const QString notANumber = QString::fromUtf8(": não é um número; digite, por exemplo, 8 ou 8,5.");
    const TypedNumber productivity = readTypedNumber(productivityEdit_->text());
    const TypedNumber rate = readTypedNumber(rateEdit_->text());
    const TypedNumber share = readTypedNumber(shareEdit_->text());
    const TypedNumber loanRate = readTypedNumber(loanRateEdit_->text());
    // The order decides which problem is said when several texts are refused: only the first one
    // found is shown.
    const std::array<std::pair<const TypedNumber*, InvestmentField>, 4> typedNumbers = {{
        {&productivity, InvestmentField::Productivity},
        {&rate, InvestmentField::DiscountRate},
        {&share, InvestmentField::FinancedShare},
        {&loanRate, InvestmentField::FinancingRate},
    }};
    for (const auto& [number, field] : typedNumbers)
        if (number->isRefused()) {
            showProblem(investmentFieldName(field) + notANumber);
            return;
        }
    // A loan's share or rate left blank is none the loan can be worked out with.
    if (financedBox_->isChecked())
        for (const auto& [number, field] : {std::pair{&share, InvestmentField::FinancedShare},
                                            std::pair{&loanRate, InvestmentField::FinancingRate}})
            if (!number->stored()) {
                showProblem(investmentFieldName(field) + QString::fromUtf8(": informe um valor."));
                return;
            }

    InvestmentInputs in;
    in.yearsToFull = yearsToFullBox_->value();
    in.horizon = horizonBox_->value() > 0 ? std::optional<int>(horizonBox_->value()) : std::nullopt;
    in.discountRate = rate.stored();
    in.financed = financedBox_->isChecked();
    // The share and the rate are plain numbers that cannot be blank. Starting from the loan kept
    // before, a box emptied while nothing is financed leaves its old number: a share of 60 stays
    // 60.
    in.loan = inputs_.loan;
    if (share.stored())
        in.loan.sharePercent = *share.stored();
    if (loanRate.stored())
        in.loan.ratePercent = *loanRate.stored();
    in.loan.termYears = termBox_->value();
    in.loan.graceYears = graceBox_->value();
    in.loan.system = systemBox_->currentIndex() == 1 ? Amortization::Price : Amortization::Sac;

    // settings() reads the members, so the new values must be stored before the investment can be
    // tried. These copies bring the old ones back if it is refused.
    const InvestmentInputs before = inputs_;
    const std::optional<double> productivityBefore = productivity_;
    inputs_ = in;
    productivity_ = productivity.stored();
    // Without an evaluation there is nothing to try the inputs against: they are kept for when one
    // arrives, and recompute() says why there are no figures.
    if (!analysisInputs_) {
        recompute();
        return;
    }
    Investment worked = jaravel::investment(*analysisInputs_, option_, settings());
    // A setting the investment refuses is said, and the figures shown stay those of the inputs before (an
    // expected increase not given is said in the figures' place, as in "Vale a pena?").
    if (worked.problem && *worked.problem != InvestmentField::ExpectedIncrease) {
        // Only the members go back; the boxes keep what was typed, so that it can be corrected.
        inputs_ = before;
        productivity_ = productivityBefore;
        showProblem(worked.error);
        return;
    }
    showProblem(QString());
    investment_ = std::move(worked);
    fill();
    // The level and the productivity are not part of inputs_, so a change of these alone redraws
    // the view but is not reported. Neither is another way of writing the same number, such as 8,0
    // for 8.
    if (typed && !(inputs_ == before))
        emit inputsChanged(inputs_);
}

// Works out the investment from the members and the chosen level, without reading the other boxes.
// Unlike inputsEdited() it does not go back on a refusal: the result is stored as it comes, and
// fill() shows the texts made for it.
void InvestmentView::recompute() {
    showProblem(QString());
    if (!analysisInputs_) {
        investment_ = Investment{};
        investment_.option = option_;
        investment_.error = error_.isEmpty()
                                ? QString::fromUtf8("Não há avaliação: escolha um fator e calcule primeiro.")
                                : error_;
    } else {
        investment_ = jaravel::investment(*analysisInputs_, option_, settings());
    }
    fill();
}

// Writes investment_ into every output, whether it succeeded or not; the texts come from
// investmentTexts(), and what needs a worked-out result is guarded by ok().
void InvestmentView::fill() {
    const Investment& v = investment_;
    const InvestmentTexts t = investmentTexts(v, mark_);
    subtitle_->setText(t.subtitle.isEmpty() ? t.title : t.title + QStringLiteral(" — ") + t.subtitle);

    // The defaults the blank boxes stand for, in grey.
    if (v.ok()) {
        productivityEdit_->setPlaceholderText(numberText(v.productivity));
        rateEdit_->setPlaceholderText(numberText(v.discountRate));
        // Seen only while the box stands at 0, when the horizon used is the level's own: for 15
        // years it reads "vida útil (15)".
        horizonBox_->setSpecialValueText(QString::fromUtf8("vida útil (%1)").arg(v.horizon));
    }

    for (std::size_t i = 0; i < indicatorValues_.size(); ++i) {
        const bool shown = i < t.indicators.size();
        indicatorCaptions_[i]->setText(shown ? t.indicators[i].caption : QString());
        indicatorValues_[i]->setText(shown ? t.indicators[i].value : QString());
        indicatorValues_[i]->setToolTip(shown ? t.indicators[i].note : QString());
    }
    fillTable(flowTable_, t.flowTable);
    fillTable(gridTable_, t.gridTable);
    // The grid is as tall as its levels, no taller: the room left goes to the chart and the cash flow.
    gridTable_->setMaximumHeight(gridTable_->horizontalHeader()->sizeHint().height() +
                                 gridTable_->verticalHeader()->length() + 2 * gridTable_->frameWidth() +
                                 gridTable_->horizontalScrollBar()->sizeHint().height());
    // The row of the level shown stands out.
    if (v.ok())
        gridTable_->selectRow(v.level - 1);
    loanPanel_->setVisible(t.loanTable.has_value());
    if (t.loanTable) {
        fillTable(loanTable_, *t.loanTable);
        loanNotes_->setText(t.loanTable->notes.join(QLatin1Char('\n')));
    } else {
        loanNotes_->clear();
    }
    // The sentences of the loan are said under its table, once.
    QStringList notes;
    // The notes of the cash flow are added only when there is one. A note that also stands among
    // the loan's is left out here.
    for (const QString& note : v.ok() ? t.notes + t.flowTable.notes : t.notes)
        if (!t.loanTable || !t.loanTable->notes.contains(note))
            notes << note;
    notes_->setText(notes.join(QLatin1Char('\n')));
    notes_->setVisible(!notes.isEmpty());
    fillChart();
}

// Redraws the series and fits the axes. Without a flow it still leaves a valid empty chart, with
// the zero line from 0 to 1.
void InvestmentView::fillChart() {
    const Investment& v = investment_;
    QList<QPointF> points;
    // Both start at 0, so the zero line is inside the range even when every value lies on one side
    // of it.
    double low = 0, high = 0;
    for (const CashFlowYear& y : v.flow) {
        // A value that is infinite or not a number would spoil the range of the axis, so its year
        // is left out of the line.
        if (!std::isfinite(y.cumulativeDiscounted))
            continue;
        points.append(QPointF(y.year, y.cumulativeDiscounted));
        low = std::min(low, y.cumulativeDiscounted);
        high = std::max(high, y.cumulativeDiscounted);
    }
    cumulative_->replace(points);
    // At least 1, since an axis from 0 to 0 would have no length.
    const int horizon = v.ok() ? std::max(v.horizon, 1) : 1;
    zero_->replace(QList<QPointF>{QPointF(0, 0), QPointF(horizon, 0)});
    if (v.ok() && v.discountedPayback) {
        // The marker sits on the zero line at the moment of payback, which may fall between two
        // years.
        payback_->replace(QList<QPointF>{QPointF(*v.discountedPayback, 0)});
        // Rounded to two decimals for the legend only: 6.4567 becomes 646 / 100 = 6.46, while the
        // marker keeps the exact place.
        payback_->setName(QString::fromUtf8("Payback descontado: %1 anos")
                              .arg(formatGeneral(std::round(*v.discountedPayback * 100) / 100, mark_)));
    } else {
        payback_->clear();
        // The series has no point now, but its name remains in the legend and carries the answer
        // there.
        payback_->setName(v.ok() ? QString::fromUtf8("Não se paga em %1 anos").arg(v.horizon)
                                 : QString::fromUtf8("Payback descontado"));
    }
    axisX_->setRange(0, horizon);
    // Keeps the year labels from crowding: a horizon of 12 has a tick each year, 20 every 2 years,
    // 30 every 5.
    axisX_->setTickInterval(horizon <= 12 ? 1 : horizon <= 25 ? 2 : 5);
    // A margin of 5% above and below: from -10000 to 6000 it is 800, giving -10800 to 6800 before
    // the ends are moved to round numbers. When all values are 0 a margin of 1 keeps the axis from
    // being empty.
    const double room = high > low ? (high - low) * 0.05 : 1.0;
    axisY_->setRange(low - room, high + room);
    axisY_->applyNiceNumbers();
}

} // namespace jaravel
