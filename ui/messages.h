// The program's message boxes: the plain message (text, OK, no icon), the Yes/No question and the default
// error box, all captioned with the application title "Jaravel".
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace jaravel {

// Text, one OK button, no icon, caption "Jaravel".
void plainMessage(QWidget* parent, const QString& text);
// Yes and No; true for Yes.
bool confirmYesNo(QWidget* parent, const QString& text);
// The default error box (critical icon).
void errorBox(QWidget* parent, const QString& text);

// Test hook: while set, the three functions above show nothing; they record their texts here and
// confirmYesNo answers confirmAnswer.
struct MessageHook {
    QStringList messages;
    QStringList errors;
    QStringList questions;
    bool confirmAnswer = true;
};
// nullptr restores the real boxes.
void setMessageHook(MessageHook* hook);
MessageHook* messageHook();

} // namespace jaravel
