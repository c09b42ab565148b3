/*
 * Draws the covers, the tool icons, the arrow and the window icon with QPainter, from fixed
 * coordinates and colours. Each cover goes through scenery(), which paints sky and ground and then
 * hands the painter to a lambda for what stands on them; drawPalm() serves two covers and the
 * window icon, outline() the polygons of the small pictures. Later shapes cover earlier ones, so
 * the order of the drawing calls sets the depth. Nothing is kept between calls, but a QPixmap
 * needs a QGuiApplication, so drawcovers.cpp creates one before it asks for the covers.
 */
#include "ui/look/pictures.h"

#include "ui/look/uistyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <initializer_list>

namespace jaravel {

namespace {

const QColor leafDark(34, 96, 40);
const QColor leafLight(76, 150, 60);
const QColor trunkColor(120, 100, 72);

// A palm: a slightly curved trunk and a crown of arched fronds.
void drawPalm(QPainter& p, QPointF base, double height, double lean, double scale) {
    // drawCoverTitle calls this in a loop and then goes on with the same painter, so its pen and
    // brush are put back at the end.
    p.save();
    const QPointF top(base.x() + lean, base.y() - height);
    QPainterPath trunk;
    // The trunk narrows from 8 * scale at the base to 4 * scale at the top. The control points
    // stand at half height but only 0.3 of the lean across, so it starts nearly upright and bends
    // further up.
    trunk.moveTo(base.x() - 4 * scale, base.y());
    trunk.quadTo(base.x() + lean * 0.3 - 3 * scale, base.y() - height * 0.5, top.x() - 2 * scale, top.y());
    trunk.lineTo(top.x() + 2 * scale, top.y());
    trunk.quadTo(base.x() + lean * 0.3 + 3 * scale, base.y() - height * 0.5, base.x() + 4 * scale, base.y());
    trunk.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(trunkColor);
    p.drawPath(trunk);

    const int fronds = 9;
    for (int i = 0; i < fronds; ++i) {
        // Angles are negative because y grows downwards. The steps of 20 degrees are shifted by -4
        // and +6 in turn, so the gaps alternate between 30 and 10: -174, -144, -134 and so on to
        // -14.
        const double angle = -170.0 + i * (160.0 / (fronds - 1)) + (i % 2 ? 6 : -4);
        const double rad = angle * M_PI / 180.0;
        const double len = (38 + (i % 3) * 7) * scale;
        // The added 0.35 * len makes the frond droop: at -174 degrees the tip lies about 0.29 *
        // len below the crown, while the control point stays above it.
        const QPointF tip(top.x() + std::cos(rad) * len, top.y() + std::sin(rad) * len * 0.55 + len * 0.35);
        const QPointF ctrl(top.x() + std::cos(rad) * len * 0.5, top.y() + std::sin(rad) * len * 0.9);
        QPainterPath frond;
        frond.moveTo(top);
        frond.quadTo(ctrl + QPointF(0, -4 * scale), tip);
        frond.quadTo(ctrl + QPointF(0, 4 * scale), top);
        p.setBrush(i % 2 ? leafDark : leafLight);
        p.drawPath(frond);
    }
    p.restore();
}

// `horizon` is a y coordinate between the top and bottom of `r`. Taking a QRectF matters: its
// bottom is top + height, so the ground reaches the last pixel row, where QRect::bottom() would
// stop one short.
void drawSkyAndGround(QPainter& p, const QRectF& r, double horizon) {
    QLinearGradient sky(r.topLeft(), QPointF(r.left(), horizon));
    sky.setColorAt(0, QColor(92, 148, 212));
    sky.setColorAt(1, QColor(214, 232, 246));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), horizon - r.top()), sky);
    QLinearGradient ground(QPointF(r.left(), horizon), r.bottomLeft());
    ground.setColorAt(0, QColor(110, 150, 70));
    ground.setColorAt(1, QColor(58, 98, 40));
    p.fillRect(QRectF(r.left(), horizon, r.width(), r.bottom() - horizon), ground);
}

QPixmap blank(int w, int h) {
    QPixmap pm(w, h);
    // A new QPixmap holds undefined pixels until it is filled.
    pm.fill(Qt::white);
    return pm;
}

// A closed outline through `points`.
QPainterPath outline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    for (const QPointF& point : points) {
        // The first point must be a moveTo: a lineTo on an empty path would start from (0, 0).
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A cover picture: sky and ground meeting at `horizon`, and what `draw` puts on them.
template <typename Draw> QPixmap scenery(int w, int h, int horizon, Draw draw) {
    QPixmap pm = blank(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawSkyAndGround(p, pm.rect(), horizon);
    draw(p);
    return pm;
}

} // namespace

QPixmap drawCoverTitle() {
    return scenery(640, 373, 230, [](QPainter& p) {
        // Rows of palms, the far ones smaller.
        for (int row = 0; row < 3; ++row) {
            // Rows stand at y = 236, 281 and 326, all below the horizon at 230, with scales 0.6,
            // 0.95 and 1.3 and 9, 7 and 5 palms. The farthest row is drawn first, so that nearer
            // palms overlap it.
            const double y = 236 + row * 45;
            const double s = 0.6 + row * 0.35;
            for (int i = 0; i < 9 - row * 2; ++i) {
                const double x = 20 + i * (640.0 / (9 - row * 2)) + row * 25;
                drawPalm(p, QPointF(x, y), 70 * s, (i % 3 - 1) * 6 * s, s);
            }
        }
        // Title band.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(40, 28, 560, 120), 10, 10);
        // serifFont takes points and sets pixels: 26 gives 35 pixels for the 50-pixel title box,
        // 16 gives 21 for the two lines in the 56-pixel box below.
        QFont f = serifFont(26);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(128, 0, 0));
        p.drawText(QRectF(40, 34, 560, 50), Qt::AlignCenter, QStringLiteral("Jaravel"));
        QFont g = serifFont(16);
        g.setItalic(true);
        p.setFont(g);
        p.setPen(QColor(20, 60, 20));
        p.drawText(QRectF(40, 84, 560, 56), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Avaliação Econômica da Irrigação\nna cultura da palmeira para palmito"));
    });
}

QPixmap drawCoverFruit() {
    return scenery(310, 373, 300, [](QPainter& p) {
        // The crown comes out at (163, 82); the bunches below are placed by hand around that point
        // and must move with it.
        drawPalm(p, QPointF(155, 372), 290, 8, 2.2);
        // Bunches of fruit hanging below the crown.
        const QPointF bunches[] = {{130, 120}, {178, 126}, {152, 140}};
        for (const QPointF& b : bunches) {
            for (int i = 0; i < 22; ++i) {
                // Each fruit turns 2.4 radians (about 137 degrees) from the last, at a radius
                // cycling from 3 to 16.2. The 0.8 per fruit lets the bunch hang: the last one sits
                // 16.8 lower than the first and in front of it.
                const double a = i * 2.4;
                const double rr = 3 + (i % 7) * 2.2;
                const QPointF c(b.x() + std::cos(a) * rr, b.y() + std::sin(a) * rr * 1.4 + i * 0.8);
                QRadialGradient g(c - QPointF(2, 2), 7);
                g.setColorAt(0, QColor(255, 170, 80));
                g.setColorAt(1, QColor(196, 40, 24));
                p.setPen(Qt::NoPen);
                p.setBrush(g);
                p.drawEllipse(c, 5.5, 5.5);
            }
        }
    });
}

QPixmap drawCoverPlants() {
    return scenery(321, 373, 200, [](QPainter& p) {
        // Young plants in a row, each with a seed at its foot.
        for (int i = 0; i < 4; ++i) {
            // Plants stand 78 apart and leaves reach 34 to each side, so neighbours do not touch;
            // the last leaf ends at 279 + 34 = 313, inside the width of 321.
            const double x = 45 + i * 78;
            const double y = 250 + (i % 2) * 50;
            p.setPen(QPen(QColor(60, 110, 40), 3));
            p.drawLine(QPointF(x, y), QPointF(x, y - 60));
            for (int k = 0; k < 4; ++k) {
                QPainterPath leaf;
                // Leaves alternate left and right, each joined to the stem 8 higher than the one
                // before: from 30 up to 54 above the foot, within the 60 of the stem.
                const double dir = (k % 2 ? 1 : -1);
                leaf.moveTo(x, y - 30 - k * 8);
                leaf.quadTo(x + dir * 20, y - 70 - k * 8, x + dir * 34, y - 50 - k * 10);
                leaf.quadTo(x + dir * 14, y - 44 - k * 8, x, y - 30 - k * 8);
                p.setPen(Qt::NoPen);
                p.setBrush(k % 2 ? leafLight : leafDark);
                p.drawPath(leaf);
            }
            // One gradient, centred midway between the two ellipses at x - 12 and x + 6, shades
            // both. They have no outline because the leaf loop left the painter without a pen.
            QRadialGradient g(QPointF(x - 3, y + 4), 10);
            g.setColorAt(0, QColor(200, 160, 110));
            g.setColorAt(1, QColor(110, 70, 40));
            p.setBrush(g);
            p.drawEllipse(QPointF(x + 6, y + 6), 9, 7);
            p.drawEllipse(QPointF(x - 12, y + 10), 7, 6);
        }
    });
}

QIcon toolIcon(ToolIcon which) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto page = [&p] {
        const QPainterPath path = outline({{5, 2}, {15, 2}, {20, 7}, {20, 22}, {5, 22}});
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.drawLine(QPointF(15, 2), QPointF(15, 7));
        p.drawLine(QPointF(15, 7), QPointF(20, 7));
    };
    // There is no default case: a ToolIcon added without a case here would give a fully
    // transparent icon.
    switch (which) {
    case ToolIcon::New:
        page();
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(QPointF(12.5, 10), QPointF(12.5, 18));
        p.drawLine(QPointF(8.5, 14), QPointF(16.5, 14));
        break;
    case ToolIcon::Open: {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(230, 190, 80));
        // Half-pixel coordinates let a 1-pixel line fill whole pixels instead of being smeared
        // over two by the antialiasing.
        p.drawRect(QRectF(2.5, 7.5, 17, 13));
        const QPainterPath flap = outline({{2.5, 20.5}, {6.5, 11.5}, {22.5, 11.5}, {19.5, 20.5}});
        p.setBrush(QColor(250, 220, 120));
        p.drawPath(flap);
        break;
    }
    case ToolIcon::Reopen: {
        // The open folder with a green arrow turning back over it.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(2.5, 11.5, 15, 10));
        p.setBrush(QColor(250, 220, 120));
        p.drawPath(outline({{2.5, 21.5}, {5.5, 14.5}, {20.5, 14.5}, {17.5, 21.5}}));
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // thus starts at (20, 7), the middle of the arrowhead's base, and sweeps 200 degrees over
        // the top.
        p.drawArc(QRectF(8, 1.5, 12, 11), 0, 200 * 16);
        p.setBrush(QColor(0, 128, 0));
        p.setPen(Qt::NoPen);
        p.drawPath(outline({{17, 7}, {23, 7}, {20, 11.5}}));
        break;
    }
    case ToolIcon::Delete:
        page();
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(QPointF(8, 10), QPointF(17, 19));
        p.drawLine(QPointF(17, 10), QPointF(8, 19));
        break;
    case ToolIcon::Exit:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(4.5, 2.5, 11, 19));
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawLine(QPointF(21, 12), QPointF(17, 8));
        p.drawLine(QPointF(21, 12), QPointF(17, 16));
        break;
    }
    // Painting ends before the icon takes the pixmap.
    p.end();
    return QIcon(pm);
}

QPixmap arrowPicture() {
    QPixmap pm(73, 33);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow is symmetrical about y = 16.5, half of the 33-pixel height, and the margin of 2
    // keeps the outline inside the pixmap.
    const QPainterPath arrow = outline({{2, 10}, {46, 10}, {46, 2}, {71, 16.5}, {46, 31}, {46, 23}, {2, 23}});
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(QColor(230, 0, 0));
    p.drawPath(arrow);
    return pm;
}

// The caller's painter is left without a pen and with the pale blue brush; save it first if more
// is to be drawn.
void drawWindowIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 230, 250));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    drawPalm(p, QPointF(16, 30), 18, 1, 0.35);
}

QIcon windowIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawWindowIcon(p);
    p.end();
    return QIcon(pm);
}

} // namespace jaravel
