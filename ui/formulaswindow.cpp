/*
 * Shows a scrolling page of explanatory texts with typeset formulas between them. Each formula is
 * built as a tree of boxes that know their size, how to draw themselves and how they read as one
 * line of text; formulaPicture shrinks the tree until it fits a fixed picture size and paints it.
 * The window builds its page once, when first shown or when a text or label is asked for, by
 * walking pageItems from top to bottom. Keys pressed in the scroll area are routed through the
 * window's own handler, so that scrolling has one set of rules.
 */
#include "ui/formulaswindow.h"

#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>

#include <functional>
#include <memory>
#include <vector>

namespace jaravel {

namespace {

// ---------------------------------------------------------------------------------------------------------
// A small formula typesetter: boxes with a width, a height above the baseline and a depth below it.

struct Box {
    // Sizes are in pixels. The full height of a box is ascent + descent, both measured from the
    // baseline it shares with its neighbours.
    double width = 0;
    double ascent = 0;
    double descent = 0;
    // Takes the box's left edge and its baseline, not its top. A compound box captures its parts
    // as shared pointers, so holding the outermost box keeps the whole tree alive.
    std::function<void(QPainter&, double x, double baseline)> draw;
    QString plain; // the formula as one line of text
};
using BoxPtr = std::shared_ptr<Box>;

struct Style {
    double size; // pixel size of the main text
    QFont font(double scale = 1.0) const {
        QFont f = serifFont(10);
        f.setItalic(true);
        // Qt takes whole pixel sizes, so the size is rounded and never goes below 6: 14.5 becomes
        // 15, and a script at 15 * 0.7 = 10.5 becomes 11.
        f.setPixelSize(std::max(6, static_cast<int>(size * scale + 0.5)));
        return f;
    }
};

// A positive shift moves the text down, a negative one up, and the extents move with it. At size
// 15 a superscript has a shift of -6, which adds 6 to its ascent and takes 6 from its descent, so
// that the descent may even become negative.
BoxPtr text(const Style& st, const QString& s, double scale = 1.0, double shift = 0) {
    const QFont f = st.font(scale);
    const QFontMetricsF fm(f);
    auto b = std::make_shared<Box>();
    b->width = fm.horizontalAdvance(s);
    b->ascent = fm.ascent() - shift;
    b->descent = fm.descent() + shift;
    // Everything is captured by value, because the drawing happens after this function and its
    // arguments are gone.
    b->draw = [f, s, shift](QPainter& p, double x, double baseline) {
        p.setFont(f);
        p.drawText(QPointF(x, baseline + shift), s);
    };
    b->plain = s;
    return b;
}

// Sets the items side by side on one baseline. The maxima start from zero, so a raised script with
// a negative descent cannot reduce the row's depth, and an empty row has no size.
BoxPtr row(std::vector<BoxPtr> items) {
    auto b = std::make_shared<Box>();
    for (const BoxPtr& i : items) {
        b->plain += i->plain;
        b->width += i->width;
        b->ascent = std::max(b->ascent, i->ascent);
        b->descent = std::max(b->descent, i->descent);
    }
    b->draw = [items](QPainter& p, double x, double baseline) {
        for (const BoxPtr& i : items) {
            i->draw(p, x, baseline);
            x += i->width;
        }
    };
    return b;
}

// A superscript or subscript in a smaller size.
BoxPtr sup(const Style& st, const QString& s) {
    BoxPtr b = text(st, s, 0.7, -st.size * 0.4);
    // Replaces the text set by text(), since the one-line form has no raised letters: the power in
    // formula 1 reads "(juros + 1)^(vida útil)".
    b->plain = QStringLiteral("^(") + s + QLatin1Char(')');
    return b;
}
BoxPtr sub(const Style& st, const QString& s) {
    BoxPtr b = text(st, s, 0.7, st.size * 0.25);
    // The one-line form marks a subscript with an underscore, as in "FRC_rede".
    b->plain = QLatin1Char('_') + s;
    return b;
}

// A built-up fraction, its bar on the math axis.
BoxPtr frac(const Style& st, BoxPtr num, BoxPtr den) {
    // The bar lies this far above the baseline, 4.5 pixels at size 15, so that it lines up with
    // the middle of the signs beside it.
    const double axis = st.size * 0.3;
    const double gap = 1.5;
    auto b = std::make_shared<Box>();
    b->plain = QLatin1Char('(') + num->plain + QStringLiteral(") / (") + den->plain + QLatin1Char(')');
    // The 4 extra pixels leave 2 on each side of the wider part; the bar starts 1 pixel in and so
    // reaches 1 pixel past that part at both ends.
    b->width = std::max(num->width, den->width) + 4;
    b->ascent = axis + gap + num->ascent + num->descent;
    // The denominator hangs from the bar, which is itself above the baseline, so the axis is taken
    // off its depth. With an axis of 4.5, a gap of 1.5 and a denominator 20 high, the descent is
    // 1.5 + 20 - 4.5 = 17.
    b->descent = std::max(0.0, gap + den->ascent + den->descent - axis);
    b->draw = [num, den, axis, gap, w = b->width](QPainter& p, double x, double baseline) {
        const double bar = baseline - axis;
        p.drawLine(QPointF(x + 1, bar), QPointF(x + w - 1, bar));
        // Drawing needs a baseline, so the numerator's is raised by its descent to put its bottom
        // edge one gap above the bar; the denominator's is lowered by its ascent for the same
        // reason.
        num->draw(p, x + (w - num->width) / 2, bar - gap - num->descent);
        den->draw(p, x + (w - den->width) / 2, bar + gap + den->ascent);
    };
    return b;
}

// Parentheses as tall as their content.
BoxPtr paren(const Style& st, BoxPtr inner) {
    const double pw = std::max(4.0, st.size * 0.35);
    auto b = std::make_shared<Box>();
    b->plain = QLatin1Char('(') + inner->plain + QLatin1Char(')');
    b->width = inner->width + 2 * pw + 2;
    b->ascent = inner->ascent + 1;
    b->descent = inner->descent + 1;
    // The box is captured as a plain pointer on purpose: a shared pointer to itself inside its own
    // draw would keep it from ever being freed. The pointer holds as long as draw is called
    // through its box, so do not copy draw out and let the box go.
    b->draw = [inner, pw, b = b.get()](QPainter& p, double x, double baseline) {
        const double top = baseline - b->ascent;
        const double bottom = baseline + b->descent;
        const double mid = (top + bottom) / 2;
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1.1));
        QPainterPath left;
        // The control point sits on the outer edge, and a quadratic curve goes only halfway
        // towards it, so the parenthesis bulges by half of pw.
        left.moveTo(x + pw, top);
        left.quadTo(x, mid, x + pw, bottom);
        QPainterPath right;
        const double rx = x + pw + 2 + inner->width;
        right.moveTo(rx, top);
        right.quadTo(rx + pw, mid, rx, bottom);
        p.drawPath(left);
        p.drawPath(right);
        // The heavier pen must not reach the content, whose fraction bars are drawn with the
        // painter's current pen.
        p.restore();
        inner->draw(p, x + pw + 1, baseline);
    };
    return b;
}

// Both signs carry their own spaces, so the formulas add none around them.
const QString dot = QStringLiteral(" \u00B7 ");
const QString minus = QStringLiteral(" \u2212 ");

// The formula of one picture at a given text size.
BoxPtr formula(int number, const Style& st) {
    auto t = [&st](const QString& s) { return text(st, s); };
    switch (number) {
    case 1: {
        // Called twice, once for the numerator and once for the denominator, so that the two
        // powers cannot drift apart when one is edited.
        auto power = [&] {
            return row({t(QStringLiteral("(juros + 1)")), sup(st, QStringLiteral("vida útil"))});
        };
        return row({t(QStringLiteral("FRC = ")), frac(st, row({t(QStringLiteral("juros") + dot), power()}),
                                                      row({power(), t(minus + "1")}))});
    }
    case 2:
        // The network's cost over the area, recovered over the network's life (FRCREDE).
        return row({t(QStringLiteral("CE = ")),
                    frac(st, t(QStringLiteral("distância da rede elétrica") + dot + "preço da rede elétrica"),
                         t(QStringLiteral("área"))),
                    t(dot + QStringLiteral("FRC")), sub(st, QStringLiteral("rede"))});
    case 3:
        return t(QStringLiteral("CF Anual = FRC") + dot + "preço de aquisição do sistema + CE");
    case 4:
        return row({t(QStringLiteral("Custo de Energia = (Demanda Anual + Consumo Anual) * ")),
                    paren(st, frac(st, t(QStringLiteral("0,92")), t(QStringLiteral("cos \u03C6"))))});
    case 5:
        return t(QStringLiteral("Custo Manutenção = %") + dot + "custo da energia");
    case 6: {
        auto inner = frac(st, t(QStringLiteral("%férias + %13° salário + %INSS + %INSS 13°")),
                          t(QStringLiteral("100")));
        return row({t(QStringLiteral("mo = salário anual") + dot),
                    paren(st, row({t(QStringLiteral("1 + ")), paren(st, inner)})),
                    t(dot + QStringLiteral("funcionários/ha"))});
    }
    case 7:
        // md is explained at the end of text 4, which stands just above this formula on the page:
        // 8 months of operation give 8 + 4 · 10% = 8.4.
        return t(QStringLiteral("Demanda anual = md") + dot + "tarifa de demanda" + dot +
                 "potência do motor" + dot + "0,73259" + dot + "(1 + ICMS/100)");
    case 8:
        return t(QStringLiteral("Consumo anual = a") + dot + "dias de operação" + dot + "potência do motor" +
                 dot + "0,73259" + dot + "(1 + ICMS/100)");
    case 9:
        return t(QStringLiteral("Custo da água = ETC") + dot + "dias operação" + dot + "meses de operação" +
                 dot + "preço da água" + dot + "10");
    case 10:
        // The profitability enters as a fraction, as in the example of text 11: a total cost of
        // 1400 against an income of 7000 at 0.8 gives 1400 / 5600 · 100 = 25.
        return row({t(QStringLiteral("Acréscimo de Produção = ")),
                    paren(st, frac(st, t(QStringLiteral("Custo Total")),
                                   t(QStringLiteral("Renda") + dot + "Lucratividade"))),
                    t(dot + QStringLiteral("100"))});
    case 11:
        return t(QStringLiteral(
            "CV = Custo de energia + custo de manutenção + custo anual da água + custo de mão de obra"));
    case 12:
        return t(QStringLiteral("Custo Total Anual = Custos Fixos + Custos Variáveis"));
    case 13:
        return t(QStringLiteral("Renda = Produção de palmito de primeira") + dot +
                 "preço do palmito de primeira");
    case 14:
        // This is the "a" of formula 8, and the page shows it right after that one. With 8 months,
        // 50 hours at a discount of 80 and 100 hours without, it is 8 · (50 · 0.2 + 100) = 880
        // times the tariff.
        return t(QStringLiteral("a = meses de operação") + dot + "(horas com desc" + dot + "(1" + minus +
                 "desc/100) + horas sem desc)" + dot + "tarifa de consumo");
    default:
        return t(QString());
    }
}

// Picture sizes of formulas 1..14.
constexpr std::array<QSize, 14> pictureSizes = {{{231, 52},
                                                 {430, 44},
                                                 {384, 22},
                                                 {383, 44},
                                                 {321, 21},
                                                 {531, 42},
                                                 {540, 23},
                                                 {500, 20},
                                                 {443, 18},
                                                 {326, 44},
                                                 {520, 19},
                                                 {305, 19},
                                                 {428, 19},
                                                 {540, 20}}};

// The number counts from 1 and selects a text (1 to 11) or a formula (1 to 14) depending on memo.
// The 25 items of the page name each of them once, and buildPage fills texts_ and formulas_ from
// that list alone, so an item taken out leaves its slot without a widget.
struct PageItem {
    bool memo;
    int number; // text n or formula n
};

// The page, top to bottom: each item stands below the one before, as tall as it needs.
constexpr std::array<PageItem, 25> pageItems = {{
    {true, 2},  {false, 1},  {true, 1},   {false, 2},  {true, 3},   {false, 3}, {true, 4},
    {false, 7}, {false, 8},  {false, 14}, {false, 4},  {true, 5},   {false, 5}, {true, 6},
    {false, 6}, {true, 7},   {false, 9},  {true, 8},   {false, 11}, {true, 9},  {false, 12},
    {true, 10}, {false, 13}, {true, 11},  {false, 10},
}};

// The gap above and below a formula picture.
constexpr int formulaGap = 6;

// The texts 1..11, line by line.
const std::array<std::vector<const char*>, 11> memoLines = {{
    // text 1
    {"",
     "  b)Custo da Rede Elétrica (CE), que leva em consideração a distância (km) a ser instalada de rede "
     "elétrica, o ",
     "preço da rede elétrica (R$/km), a área do módulo considerado (ha) e o FRC da rede elétrica (FRC rede), "
     "o FRC ",
     "calculado com a vida útil da rede elétrica (anos)."},
    // text 2
    {"6.1 Custos Fixos", "",
     "  Os custos fixos são aqueles que ocorrem independente do número de horas anuais de operação  do "
     "sistema de ",
     "irrigação.  Para calcular os custos fixos anuais (R$/ano/ha) utilizou-se:", "",
     "  a)Fator de Recuperação de Capital (FRC), que  leva  em  conta  a  vida útil do equipamento (anos) e "
     "a taxa de ",
     "juros ao ano (na fórmula, juros = taxa em % / 100).", ""},
    // text 3
    {"",
     "  c)Calculo do custo fixo, que leva em conta o FRC, o CE e o preço de aquisição do sistema (R$/ha).",
     ""},
    // text 4
    {"", "6.2 Custos Variáveis", "",
     "  No cálculo dos custos variáveis (R$/ano/ha) da irrigação, estão envolvidos os custos de manutenção, "
     "mão de ",
     "obra, energia e custo da água. Utilizou-se a Tarifa Verde com Portaria 105 e Tarifa Convencional A, "
     "considerando ",
     "o fator de potência para correção.", "",
     "  a)Custo de Energia leva em conta os meses de operação/ano, o  número de horas por mês operando (com ",
     "desconto da Portaria 105 e sem desconto),  a  potência do motor (cv/ha), o ICMS cobrado no Estado (%).",
     "  A demanda é cobrada nos meses de operação e a 10% nos outros: md = meses de operação + (12 − meses "
     "de "
     "operação) · 10%."},
    // text 5
    {"",
     "  b)Custo de Manutenção (manut), leva  em  conta  uma  porcentagem do custo de Energia, esta "
     "porcentagem é ",
     "um valor de entrada no programa."},
    // text 6
    {"",
     "  c)Custo da Mão de Obra (mo), leva em consideração o salário anual pago a cada funcionário, o número "
     "de ",
     "funcionários por hectare e os encargos pagos sobre o salário, resultando em R$/ano/ha.", ""},
    // text 7
    {"",
     "  d)Custo da Água, leva  em  conta  a  evapotranspiração  da cultura, dias /mês irrigando, número de "
     "meses por ",
     "ano e o preço da água (R$/m3).", ""},
    // text 8
    {"", "e) Custo Total Variável Anual (CV).", ""},
    // text 9
    {"", "6.3 Custo Total", "", "  O Custo total é a soma dos custos fixos e dos custo variáveis.", ""},
    // text 10
    {"", "6.4. Renda", "",
     "  A  renda (R$/ano/ha)  foi  calculada  considerando a produção de palmitos de primeira em kg/ha/ano e "
     " o  custo ",
     "do  palmito  no  mercado  interno (R$/kg).", ""},
    // text 11
    {"", "6.5. Acréscimo de Produção Necessária", "",
     "  Calculou-se este acréscimo baseado no Custo Total Anual obtido e no acréscimo da Renda obtida para  "
     "pagar ",
     "este  Custo Total,  consideradno-se a lucratividade média, isto é, de  cada  kg  de  palmito  de  "
     "primeira produzido  ",
     "a mais qual a porcentagem de lucro real que esta produz. Por exemplo:", "  Produção a mais = 10 kg",
     "  Preço por kg = R$ 7,00", "  lucratividade = 80%",
     "10 * 7 * 0,8 = R$ 56,00 este é o acréscimo de renda real e não 7 * 10 = R$70,00", "",
     "para cada produção média versus custo Total obteve-se um ponto, resultando numa curva para cada Custo ",
     "Total.", ""},
}};

// The height of `text` in a read-only box of the page: every line wrapped at `width`, an empty line one
// line high, and the box's margins.
int textHeight(const QString& text, const QFontMetrics& metrics, int width) {
    // The caller passes 8 pixels less than the box's width, though the document margin takes only
    // 2 of them. Lines are thus measured as wrapping a little early, which errs towards a box too
    // tall rather than one that cuts off its last line.
    int height = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            height += metrics.lineSpacing();
        else
            height += metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, line).height();
    }
    return height + 6;
}

} // namespace

// Returns one of the explanatory texts, not a formula. The number must be from 1 to 11; at()
// throws for others, including 0, which wraps to a huge index.
QString formulaText(int number) {
    QStringList lines;
    for (const char* line : memoLines.at(static_cast<std::size_t>(number - 1)))
        lines << QString::fromUtf8(line);
    return lines.join(QLatin1Char('\n'));
}

// Formula 1 reads "FRC = (juros · (juros + 1)^(vida útil)) / ((juros + 1)^(vida útil) − 1)". The
// size of 15 has no effect on the words, but the boxes still measure fonts, so a GUI application
// must exist. A number out of range gives an empty string.
QString formulaPlainText(int number) {
    if (number < 1 || number > 14)
        return QString();
    return formula(number, Style{15})->plain;
}

QPixmap formulaPicture(int imageNumber) {
    if (imageNumber < 1 || imageNumber > 14)
        return QPixmap();
    const QSize size = pictureSizes[static_cast<std::size_t>(imageNumber - 1)];
    QPixmap pm(size);
    pm.fill(Qt::white);
    // One text size for every formula, made smaller only where a formula would not fit its picture.
    Style st{15};
    BoxPtr f = formula(imageNumber, st);
    // Two pixels stay free on each side, matching the 2 at which drawing starts. The loop stops at
    // size 7 even if the formula is still too large, so a longer formula may need a larger entry
    // in pictureSizes.
    while (st.size > 7 && (f->width > size.width() - 4 || f->ascent + f->descent > size.height())) {
        st.size -= 0.5;
        // The boxes hold their fonts and sizes by value, so a new size needs a new tree. The first
        // step, to 14.5, still rounds to 15 for the main text but takes the scripts from 11 pixels
        // to 10.
        f = formula(imageNumber, st);
    }
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    // Centres the formula vertically: in a picture 44 high, an ascent of 24 and a descent of 10
    // leave 10 free, so the baseline is at 5 + 24 = 29.
    const double baseline = (size.height() - (f->ascent + f->descent)) / 2 + f->ascent;
    f->draw(p, 2, baseline);
    return pm;
}

// Prepares only the empty scroll area; the costly texts and pictures wait for buildPage.
FormulasWindow::FormulasWindow(QWidget* parent) : QWidget(parent) {
    setUpFixedWindow(this, QStringLiteral("formulasWindow"), QStringLiteral("Formulas Utilizadas"),
                     closableWindow, 632, 453);

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName(QStringLiteral("scrollArea"));
    scrollArea_->setGeometry(0, 0, 632, 453);
    // A two-pixel sunken border leaves 449 pixels of the page visible.
    scrollArea_->setFrameShape(QFrame::Panel);
    scrollArea_->setFrameShadow(QFrame::Sunken);
    scrollArea_->setLineWidth(2);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is shown all the time because buildPage subtracts its width from the page. With the
    // horizontal bar off, a page wider than the viewport would be cut at the right.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea_->verticalScrollBar()->setTracking(true);
    scrollArea_->setWidgetResizable(false);
    QPalette white = scrollArea_->palette();
    // Window colours the page and the area around it, Base the text boxes; buildPage takes this
    // same palette, so no edges show between them.
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    scrollArea_->setPalette(white);
    scrollArea_->viewport()->setAutoFillBackground(true);
    scrollArea_->setFocusPolicy(Qt::StrongFocus);
    scrollArea_->installEventFilter(this);
    // Esc closes the window, as its close box does.
    connect(makeEscapeKey(this), &QShortcut::activated, this, &QWidget::close);
}

void FormulasWindow::buildPage() {
    // The scroll area's widget doubles as the mark that the page is built, so later calls cost
    // nothing and the stored pointers stay valid.
    if (scrollArea_->widget())
        return;
    QPalette white = scrollArea_->palette();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setAutoFillBackground(true);
    page->setPalette(white);
    const int frame = 2 * scrollArea_->frameWidth();
    // With a bar 17 pixels wide this gives 632 - 4 - 17 = 611, more than the widest formula
    // picture (540).
    const int pageWidth = 632 - frame - scrollArea_->verticalScrollBar()->sizeHint().width();
    const QFont memoFont = serifFont(10);
    int y = 0;
    for (const PageItem& item : pageItems) {
        if (item.memo) {
            auto* memo = new QPlainTextEdit(page);
            memo->setObjectName(QStringLiteral("text%1").arg(item.number));
            memo->setFont(memoFont);
            memo->setFrameShape(QFrame::NoFrame);
            memo->setReadOnly(true);
            // Without focus or text interaction the boxes cannot take the keys away from the
            // scroll area, and show no caret or selection.
            memo->setFocusPolicy(Qt::NoFocus);
            memo->setTextInteractionFlags(Qt::NoTextInteraction);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo->document()->setDocumentMargin(1);
            memo->setPalette(white);
            memo->setPlainText(formulaText(item.number));
            // As tall as its lines, wrapped at the page's width, so that every paragraph shows whole.
            const int height = textHeight(memo->toPlainText(), QFontMetrics(memo->font()), pageWidth - 8);
            memo->setGeometry(0, y, pageWidth, height);
            texts_[static_cast<std::size_t>(item.number - 1)] = memo;
            y += height;
        } else {
            auto* image = new QLabel(page);
            image->setObjectName(QStringLiteral("formula%1").arg(item.number));
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            image->setPixmap(formulaPicture(item.number));
            const QSize size = pictureSizes[static_cast<std::size_t>(item.number - 1)];
            // Centres the picture: one 540 wide on a page of 611 starts at x = 35.
            image->setGeometry((pageWidth - size.width()) / 2, y + formulaGap, size.width(), size.height());
            formulas_[static_cast<std::size_t>(item.number - 1)] = image;
            // Counts the gap above and the gap below: formula 1, 52 high, moves the next item down
            // by 64.
            y += size.height() + 2 * formulaGap;
        }
    }
    // By now y is the sum of all the items' heights. The size is fixed before the page is handed
    // over, because the scroll area does not resize it and scrolls over just this height;
    // setWidget also makes the area its owner.
    page->setFixedSize(std::max(pageWidth, 1), y);
    scrollArea_->setWidget(page);
}

// Works before the window was ever shown, since it builds the page if needed. Numbers count from
// 1, as in formulaText.
QPlainTextEdit* FormulasWindow::textBox(int number) {
    buildPage();
    return texts_.at(static_cast<std::size_t>(number - 1));
}

QLabel* FormulasWindow::formulaLabel(int number) {
    buildPage();
    return formulas_.at(static_cast<std::size_t>(number - 1));
}

// Also runs when the window is restored from being minimised; the page and position are then left
// alone, and only the focus returns to the scroll area.
void FormulasWindow::showEvent(QShowEvent* event) {
    buildPage();
    // The window first opens in the middle of its screen, at the top of the page; later it keeps where the
    // user left it and its scroll position.
    if (!shownOnce_) {
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
    if (!shownOnce_) {
        // Set only after the base class has handled the event, since both first-time steps, before
        // and after that call, test it.
        shownOnce_ = true;
        scrollArea_->verticalScrollBar()->setValue(0);
    }
    // The page takes the keys: Page Up/Down, the arrows, Home and End scroll it.
    scrollArea_->setFocus(Qt::OtherFocusReason);
}

void FormulasWindow::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = scrollArea_->verticalScrollBar();
    // Keys of the numeric pad carry KeypadModifier, so without the second test its arrows and Page
    // keys would do nothing.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_PageUp:
            // The actions use the bar's own step sizes and stop at its ends, so no range check is
            // needed here.
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            return;
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return;
        case Qt::Key_Up:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_Down:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        case Qt::Key_Home:
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            return;
        case Qt::Key_End:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

// Sees the events of the scroll area before the area does, as installed in the constructor.
bool FormulasWindow::eventFilter(QObject* watched, QEvent* event) {
    // The scroll area would take some of the keys itself (and Home and End not at all): the window scrolls
    // for every one of them, the same way.
    if (watched == scrollArea_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            keyPressEvent(key);
            // True keeps the key from the scroll area, which would otherwise scroll a second time.
            // This holds with Ctrl or Shift too: keyPressEvent scrolls nothing then, and the area
            // does not get the key either.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace jaravel
