// The floor for the start-up comparison: the least a Qt Widgets program of the same shape does before its
// main window is on the screen. A main window with a fixed-size empty client area of the main window's
// size (632 x 434) under a menu bar with the same two menus and seven commands, and nothing else: no other
// windows, no resources, no translations, no data module.
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Jaravel floor"));
    auto* client = new QWidget(&window);
    client->setFixedSize(632, 434);
    window.setCentralWidget(client);

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Novo"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addAction(QStringLiteral("A&brir"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    file->addAction(QStringLiteral("A&pagar"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addAction(QStringLiteral("&Sair"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("Ajuda"));
    help->addAction(QStringLiteral("Help"));
    help->addAction(QString::fromUtf8("Fórmulas"));
    help->addAction(QStringLiteral("Sobre"));
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    window.show();
    return QApplication::exec();
}
