/*
 * Shows an evaluation's chart in its own window and carries it out as a clipboard picture, a
 * printed page or a saved PNG or SVG file. A record goes to the EvaluationChart, which fills the
 * series and axes, and the view then paints the scene holding that chart. Copying and PNG saving
 * share one grab of the view, printing hands over the whole window, and SVG is rendered from the
 * scene without the view. The grab and the printing each hold a guard that hides the view's focus
 * frame until it ends. Saving settles the path and any question to the user before it makes a
 * picture.
 */
#include "ui/outputs/chartwindow.h"

#include "project/outputdestination.h"
#include "ui/look/savednotice.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/outputs/printing.h"
#include "ui/windowdialogs.h"

#include <QAction>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSvgGenerator>

#include <optional>
#include <stdexcept>

namespace jaravel {

namespace {

// The chart's view: with the focus, reached by the keyboard, it draws a dotted frame inside its border, as
// the program's other controls show theirs; the pictures taken of it (copied, saved, printed) leave the frame
// out.
class ChartView : public QChartView {
public:
    using QChartView::QChartView;

    // The update only schedules a repaint, while grabbing the view paints it at once with the flag
    // as it then stands.
    void setFocusFrameShown(bool shown) {
        focusFrameShown_ = shown;
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QChartView::paintEvent(event);
        // As the style marks the buttons: once the keyboard has moved the focus in the window.
        if (!focusFrameShown_ || !hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        // A scroll area's content is painted on its viewport, so the painter opens there and not
        // on the view itself.
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // A one-pixel outline covers one column and one row more than the rectangle's size. In a
        // viewport 100 wide the rectangle starts at 2 and is 95 wide, so it paints columns 2 to 97
        // and leaves two free on either side.
        painter.drawRect(viewport()->rect().adjusted(2, 2, -3, -3));
    }
    void focusInEvent(QFocusEvent* event) override {
        QChartView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QChartView::focusOutEvent(event);
        viewport()->update();
    }

private:
    bool focusFrameShown_ = true;
};

// The chart's pictures are taken without the focus frame.
class WithoutFocusFrame {
public:
    // The cast is unchecked: the view passed must be a ChartView, as the one ChartWindow's
    // constructor makes is.
    explicit WithoutFocusFrame(QChartView* view) : view_(static_cast<ChartView*>(view)) {
        view_->setFocusFrameShown(false);
    }
    // Sets the frame shown whatever it was before, so two guards on one view must not overlap: the
    // inner one's end would bring the frame back too early.
    ~WithoutFocusFrame() { view_->setFocusFrameShown(true); }
    WithoutFocusFrame(const WithoutFocusFrame&) = delete;
    WithoutFocusFrame& operator=(const WithoutFocusFrame&) = delete;

private:
    ChartView* view_;
};

} // namespace

// The project, dialogs and printers are kept as references and must outlive the window.
ChartWindow::ChartWindow(const ProjectTables& project, WindowDialogs& dialogs, Printers& printers,
                         QWidget* parent)
    : QWidget(parent), project_(project), dialogs_(dialogs), printers_(printers),
      evaluation_(new EvaluationChart(EvaluationChart::Look::Window, this)) {
    setUpFixedWindow(this, QStringLiteral("chartWindow"), QStringLiteral("Gráfico"), closableWindow, 632,
                     453);

    // The view's scene takes the chart over here, and ~EvaluationChart then leaves its deletion to
    // the scene.
    chartView_ = new ChartView(evaluation_->chart(), this);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    chartView_->setLineWidth(1);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setFocusPolicy(Qt::StrongFocus);

    // Made before the buttons, so it lies beneath them: its area, 408 to 449 down, encloses
    // theirs, 416 to 441.
    buttonFrame_ = makeBevel(this, QStringLiteral("buttonFrame"));
    copyButton_ = makeButton(this, QStringLiteral("copyButton"), QStringLiteral("Copiar"));
    printButton_ = makeButton(this, QStringLiteral("printButton"), QStringLiteral("Imprimir"));
    closeButton_ = makeButton(this, QStringLiteral("closeButton"), QStringLiteral("Fechar"));
    place({
        {chartView_, {4, 8, 624, 393}},
        {buttonFrame_, {8, 408, 617, 41}},
        {copyButton_, {152, 416, 75, 25}},
        {printButton_, {276, 416, 75, 25}},
        {closeButton_, {400, 416, 75, 25}},
    });
    // The Tab key goes from the chart to print, close and then copy, not in the buttons' order
    // from left to right.
    chainTabOrder({chartView_, printButton_, closeButton_, copyButton_});

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    QAction* copyAction = contextMenu_->addAction(QStringLiteral("Copiar"));
    copyAction->setObjectName(QStringLiteral("copyAction"));
    QAction* printAction = contextMenu_->addAction(QStringLiteral("Imprimir"));
    printAction->setObjectName(QStringLiteral("printAction"));
    // Ctrl+P prints the chart from anywhere in the window; the menu shows the key.
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printAction->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works through a widget that holds its action. The popup menu is not open when the
    // key is pressed, so the window holds the action too.
    addAction(printAction);
    QAction* saveAction = contextMenu_->addAction(QStringLiteral("Salvar imagem…"));
    saveAction->setObjectName(QStringLiteral("saveImageAction"));
    chartView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chartView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu_->popup(chartView_->mapToGlobal(at)); });

    connect(copyButton_, &QPushButton::clicked, this, &ChartWindow::copyChart);
    connect(copyAction, &QAction::triggered, this, &ChartWindow::copyChart);
    connect(printButton_, &QPushButton::clicked, this, &ChartWindow::printChart);
    connect(printAction, &QAction::triggered, this, &ChartWindow::printChart);
    connect(saveAction, &QAction::triggered, this, &ChartWindow::saveChartImage);
    // Hiding keeps the window and its drawn chart, so showChart can bring both back.
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);
    // A file saved is said over the foot of the chart: the buttons fill the window's foot.
    SavedNotice::placeOver(this, chartView_);
    // Esc does what "Fechar" does.
    connect(makeEscapeKey(this), &QShortcut::activated, this, &QWidget::hide);
}

ChartWindow::~ChartWindow() = default;

// The axes are set first, and repaint() paints before it returns, where update() would wait for
// the event loop.
void ChartWindow::repaintChart() {
    evaluation_->updateAxes();
    chartView_->viewport()->repaint();
}

// show() does nothing for a window already visible, so raising and activating bring forward one
// that lies behind others.
void ChartWindow::showChart() {
    show();
    raise();
    activateWindow();
}

void ChartWindow::showEvent(QShowEvent* event) {
    // Centred on the first showing only; later ones leave the window where the user moved it. With
    // 1920 by 1040 available from the origin, the centres (959, 519) and (315, 226) put a 632 by
    // 453 window at (644, 293).
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

QImage ChartWindow::chartImage() const {
    const WithoutFocusFrame plain(chartView_);
    return chartView_->grab().toImage();
}

void ChartWindow::copyChart() {
    QGuiApplication::clipboard()->setImage(chartImage());
}

void ChartWindow::printChart() {
    // Held until printWindow returns, so the frame stays hidden at whatever moment of the call the
    // window is drawn.
    const WithoutFocusFrame plain(chartView_);
    printWindow(this, {printButton_, closeButton_, copyButton_, buttonFrame_}, project_, dialogs_, printers_);
}

QByteArray ChartWindow::chartSvg() const {
    // The chart's own items drawn into the generator: lines as paths, texts as text, at the size shown.
    const QRectF source = evaluation_->chart()->sceneBoundingRect();
    // Rounded to whole pixels, as the generator takes an integer size: 622.4 by 390.6 becomes 622
    // by 391.
    const QSize size = source.size().toSize();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // chartTitle() gives the title as it was set, empty when there is none, not the blank the
    // chart draws to keep its room.
    generator.setTitle(chartTitle().isEmpty() ? windowTitle() : chartTitle());
    QPainter painter;
    if (!painter.begin(&generator))
        return {};
    painter.setRenderHint(QPainter::Antialiasing);
    // Source and target have the same size, so nothing is scaled; only the chart's offset in the
    // scene is taken out.
    evaluation_->chart()->scene()->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    // The generator completes the document when painting ends, so the buffer is read only after
    // this.
    painter.end();
    return buffer.data();
}

ChartWindow::ImageFile ChartWindow::imageFileFor(const QString& chosen) {
    // The suffix is what follows the last dot: "grafico.v2" has "v2" and becomes "grafico.v2.png",
    // while "grafico.SVG" is kept as it is.
    const QString suffix = QFileInfo(chosen).suffix();
    if (suffix.compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0)
        return {chosen, true};
    if (suffix.compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
        return {chosen, false};
    // "grafico." becomes "grafico.png", not "grafico..png".
    return {chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("png")
                                              : chosen + QStringLiteral(".png"),
            false};
}

void ChartWindow::saveChartImage() {
    const std::optional<QString> chosen = dialogs_.askSaveFileName(
        {QStringLiteral("Salvar imagem"),
         {QStringLiteral("Imagem PNG (*.png)"), QStringLiteral("Imagem SVG (*.svg)")},
         QStringLiteral("grafico.png")});
    // No value and an empty name both end the saving without a message.
    if (!chosen || chosen->isEmpty())
        return;
    const ImageFile file = imageFileFor(*chosen);
    // Refused before the question below: replacing a file that may not be replaced is not offered.
    if (const std::optional<QString> refused = outputDestinationRefusal(file.path, project_)) {
        dialogs_.showMessage(*refused);
        return;
    }
    // The dialog asked before overwriting the name chosen, not the one with ".png" added.
    if (file.path != *chosen && QFileInfo::exists(file.path) &&
        !dialogs_.confirm(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                              .arg(QDir::toNativeSeparators(file.path))))
        return;

    // Made whole in memory first, then stored as the tables are: a failed store leaves no torn picture.
    QByteArray bytes;
    if (file.svg) {
        bytes = chartSvg();
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        // A failed write may leave part of a picture in the bytes; clearing them lets the test
        // below catch it together with a failed SVG.
        if (!writer.write(chartImage()))
            bytes.clear();
    }
    if (bytes.isEmpty()) {
        dialogs_.showMessage(
            QStringLiteral("Não foi possível gravar o arquivo %1: a imagem não pôde ser gerada")
                .arg(QDir::toNativeSeparators(file.path)));
        return;
    }
    try {
        storeOutputFile(file.path, bytes, project_);
    } catch (const std::exception& e) {
        dialogs_.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    showSaved(this, file.path, dialogs_);
}

// draw() sets the axes itself, so only the painting is left to do here.
void ChartWindow::showResults(const EvaluationRecord& record, NumberStyle numbers) {
    evaluation_->draw(record, numbers);
    chartView_->viewport()->repaint();
}

} // namespace jaravel
