/*
 * Runs each message box modally and returns once the user has closed it. While a hook is set, the
 * three box functions instead add their text to its lists and return at once, so nothing waits for
 * a user.
 */
#include "messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace jaravel {

namespace {

// Not owned: just the pointer is kept, so the hook must stay alive until setMessageHook replaces
// it or sets nullptr.
MessageHook* hook = nullptr;

// The application title, caption of every box.
QString caption() {
    return QStringLiteral("Jaravel");
}

} // namespace

void setMessageHook(MessageHook* h) {
    hook = h;
}
MessageHook* messageHook() {
    return hook;
}

void plainMessage(QWidget* parent, const QString& text) {
    if (hook) {
        hook->messages << text;
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool confirmYesNo(QWidget* parent, const QString& text) {
    if (hook) {
        hook->questions << text;
        return hook->confirmAnswer;
    }
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void errorBox(QWidget* parent, const QString& text) {
    if (hook) {
        hook->errors << text;
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace jaravel
