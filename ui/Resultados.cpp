#include "Resultados.h"

#include "appstate.h"
#include "grafico.h"
#include "mainwindowref.h"
#include "messages.h"
#include "printing.h"
#include "productionincrease.h"
#include "uistyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QWindow>

#include <algorithm>

namespace jaravel {

TFResultados* FResultados = nullptr;

namespace {

constexpr int GridRows = 7;
constexpr int DesignedColumns = 9;
constexpr int BoundaryGrip = 3; // pixels either side of a column boundary that start a resize

QLabel* boldLabel(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setFont(sansFont(8, true));
    label->setGeometry(left, top, width, 13);
    return label;
}

QPushButton* button(QWidget* parent, const QString& text, int top) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(424, top, 129, 25);
    return b;
}

} // namespace

TFResultados::TFResultados(TFContainer& project, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      project_(project) {
    setWindowTitle(QStringLiteral("Resultados"));
    setFont(sansFont());
    fixClientSize(this, 632, 453);

    Label2 =
        boldLabel(this,
                  QStringLiteral("Acréscimo de Produção necessário para pagar o custo total da irrigação "
                                 "para cada fator da variável"),
                  3, 8, 569);
    Label2->setObjectName(QStringLiteral("Label2"));

    StringGrid1 = new QTableWidget(GridRows, DesignedColumns, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(3, 24, 625, 193);
    // The fixed row and column are cells of the grid, drawn as headers.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(5);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(65);
    StringGrid1->verticalHeader()->setMinimumSectionSize(5);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setShowGrid(true);
    StringGrid1->setWordWrap(false);
    StringGrid1->viewport()->installEventFilter(this);
    StringGrid1->viewport()->setMouseTracking(true);
    for (int column = 0; column < DesignedColumns; ++column)
        for (int row = 0; row < GridRows; ++row)
            setCell(column, row, QString());

    Label1 = boldLabel(this, QStringLiteral("Fator da Variável x custo Total Anual"), 3, 232, 212);
    Label1->setObjectName(QStringLiteral("Label1"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(3, 248, 273, 193);
    DBGrid1->setReadOnly(true);
    DBGrid1->setIndicator(true);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(392, 232, 193, 209);

    Button2 = button(this, QStringLiteral("Fechar"), 248);
    Button3 = button(this, QStringLiteral("Imprimir Formulário"), 324);
    Button1 = button(this, QStringLiteral("Ver o Gráfico"), 392);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1->setObjectName(QStringLiteral("Button1"));

    setTabOrder(DBGrid1, StringGrid1);
    setTabOrder(StringGrid1, Button2);
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, Button3);

    connect(Button1, &QPushButton::clicked, this, &TFResultados::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFResultados::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFResultados::Button3Click);

    // Remember whether the window focused before this one was modal. The activation event and the focus
    // signal come in either order, so only other windows are recorded.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (!window || window == windowHandle())
            return;
        currentFocusModal_ = window->modality() != Qt::NonModal;
    });
}

TFResultados::~TFResultados() {
    if (FResultados == this)
        FResultados = nullptr;
}

QString TFResultados::cell(int column, int row) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

void TFResultados::setCell(int column, int row, const QString& text) {
    QTableWidgetItem* item = StringGrid1->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        if (row == 0 || column == 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette().button());
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        StringGrid1->setItem(row, column, item);
    }
    item->setText(text);
}

bool TFResultados::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Coming back from a message box or a dialog (the error box of an activation among them) is not an
        // activation; coming back from another window of the program is.
        const bool fromModal = currentFocusModal_;
        currentFocusModal_ = false;
        if (!fromModal)
            FormActivate();
    }
    return QWidget::event(event);
}

void TFResultados::FormActivate() {
    const FactorKind k = factorChoice ? factorChoice->chosenFactor() : NoFactor;
    const int n = std::clamp(factorChoice ? factorChoice->levelCount() : 1, 1, MaxLevels);
    const QString point = QLocale().decimalPoint();
    const QChar separator = point.isEmpty() ? QChar(',') : point.at(0);

    // The grid of levels is bound first, so that it follows the cursor as the build walks the records
    // and ends marking the record the walk ends on. With no factor chosen there is nothing to list.
    if (isFactor(k)) {
        const FactorInfo& info = factorInfo(k);
        DBGrid1->setDataSource(&project_.factorDataSource(k));
        DBGrid1->setColumns({
            DBGridColumn{std::string(info.valueColumn), QString::fromUtf8(info.levelCaption), Qt::AlignLeft,
                         QString()},
            DBGridColumn{"CTOTAL", QStringLiteral("Custo Total Anual"), Qt::AlignCenter,
                         QStringLiteral("######.#0")},
        });
    } else {
        DBGrid1->setDataSource(nullptr);
    }

    ProductionIncreaseTable table;
    try {
        table = buildProductionIncreaseTable(project_, k, n, separator);
    } catch (const std::exception& e) {
        errorBox(this, QString::fromUtf8(e.what()));
        return;
    }

    // Every cell is written from this activation's build: a column it did not reach is left empty rather
    // than showing an earlier evaluation's numbers.
    StringGrid1->setColumnCount(n + 1);
    StringGrid1->setRowCount(GridRows);
    for (int column = 0; column <= n; ++column) {
        for (int row = 0; row < GridRows; ++row) {
            QString text;
            if (static_cast<std::size_t>(column) < table.cells.size() &&
                static_cast<std::size_t>(row) < table.cells[static_cast<std::size_t>(column)].size())
                text = table.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            setCell(column, row, text);
        }
    }

    // With no factor chosen the level columns stay empty and the chart is not touched.
    if (!isFactor(k))
        return;

    // Before any sweep (the diesel window closed without one) there is no chart yet: make an empty one so
    // that "Ver o Gráfico" shows these results.
    TFGrafico* chart = FGrafico ? FGrafico : recreateChartWindow();
    const int done = std::min<int>(table.columnsDone, static_cast<int>(table.series.size()));
    for (int j = 1; j <= done; ++j) {
        chart->activateSeries(j);
        chart->clearSeries(j);
        chart->setSeriesTitle(j, table.series[static_cast<std::size_t>(j - 1)].title);
    }
    if (table.failed) {
        errorBox(this, table.error);
        return;
    }
    chart->setChartTitle(table.chartTitle);
    for (int j = 1; j <= done; ++j) {
        for (const SeriesPoint& p : table.series[static_cast<std::size_t>(j - 1)].points)
            chart->addPoint(j, p.x, p.y, p.label, TFGrafico::seriesColour(j));
        chart->repaintChart();
    }
}

void TFResultados::Button1Click() {
    TFGrafico* chart = FGrafico ? FGrafico : recreateChartWindow();
    chart->showChart();
}

void TFResultados::Button2Click() {
    close();
    showMainWindow();
}

void TFResultados::Button3Click() {
    printWindow(this, {Bevel1, Button1, Button2, Button3});
}

void TFResultados::FormClose() {
    showMainWindow();
}

void TFResultados::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TFResultados::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

// The columns can be widened or narrowed by dragging a column boundary in the fixed row.
bool TFResultados::eventFilter(QObject* watched, QEvent* event) {
    if (watched != StringGrid1->viewport())
        return QWidget::eventFilter(watched, event);
    const auto boundaryAt = [this](const QPoint& pos) {
        if (pos.y() < 0 || pos.y() >= StringGrid1->rowHeight(0))
            return -1;
        for (int column = 0; column < StringGrid1->columnCount(); ++column) {
            const int edge = StringGrid1->columnViewportPosition(column) + StringGrid1->columnWidth(column);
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
            const int left = StringGrid1->columnViewportPosition(resizingColumn_);
            StringGrid1->setColumnWidth(resizingColumn_, std::max(5, pos.x() - left));
            return true;
        }
        if (boundaryAt(pos) >= 0)
            StringGrid1->viewport()->setCursor(Qt::SplitHCursor);
        else
            StringGrid1->viewport()->unsetCursor();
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
