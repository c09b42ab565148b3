/*
 * Puts the program's questions and messages to the user in modal Qt boxes, each call blocking
 * until its box is closed. A question for a file or a report heading returns an empty optional
 * when cancelled, so callers can tell that from an answer. The project questions share
 * askProjectFile(), which opens in the remembered folder and remembers the one chosen;
 * askSaveFileName() starts there too but leaves it unchanged. These methods only return names:
 * reading, writing and deleting are left to the caller.
 */
#include "ui/qtdialogs.h"

#include "costmodel/numberformat.h"
#include "ui/numberstyle.h"
#include "ui/recentprojects.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

namespace jaravel {

namespace {

// The boxes stand over the window the user is working in.
QWidget* boxParent() {
    // A box opened while a modal one is up belongs to that one, not to the window behind it. When
    // no window is active either, the result is nullptr and the box has no parent.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The application title, caption of every box.
QString caption() {
    return QStringLiteral("Jaravel");
}

} // namespace

QString QtDialogs::fileFilter() {
    return QStringLiteral("Arquivos Jaravel (*.jrv)");
}
// Written without the dot, as setDefaultSuffix() is given it. It has to match the pattern in
// fileFilter(), or a name typed without a suffix would become a file the dialogs do not list.
QString QtDialogs::defaultSuffix() {
    return QStringLiteral("jrv");
}
QString QtDialogs::deleteDialogTitle() {
    return QStringLiteral("Apagar Arquivos");
}

std::optional<QString> QtDialogs::askProjectFile(bool save, const QString& title) {
    // The dialogs start in the folder used last.
    QFileDialog dialog(boxParent(), title, lastProjectFolder(), fileFilter());
    dialog.setDefaultSuffix(defaultSuffix());
    // Save asks before overwriting an existing file (its default). Open accepts a name that does not exist,
    // like the old dialogs: the commands deal with it.
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    // Reached only after a file was accepted, so cancelling leaves the remembered folder as it
    // was.
    setLastProjectFolder(dialog.directory().absolutePath());
    return files.first();
}

std::optional<QString> QtDialogs::askNewFileName() {
    return askProjectFile(true, QStringLiteral("Salvar como"));
}
std::optional<QString> QtDialogs::askOpenFileName() {
    return askProjectFile(false, QStringLiteral("Abrir"));
}
// Asks in open mode, because save mode would ask about overwriting the file that is to be deleted.
std::optional<QString> QtDialogs::askDeleteFileName() {
    return askProjectFile(false, deleteDialogTitle());
}

void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, boxParent());
    box.exec();
}

// Enter answers Yes, the default button; Escape or closing the box counts as No, the only button
// with a rejecting role. The new button texts do not affect the result, which is compared by
// standard button.
bool QtDialogs::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No, boxParent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption(), text, QMessageBox::Ok, boxParent());
    box.exec();
}

std::optional<QString> QtDialogs::askPdfFileName() {
    const QString name = QFileDialog::getSaveFileName(boxParent(), QStringLiteral("Salvar a página como PDF"),
                                                      QString(), QStringLiteral("Arquivos PDF (*.pdf)"));
    // getSaveFileName() reports a cancelled dialog as an empty name.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

namespace {

// The suffix of a filter such as "Imagem SVG (*.svg)": "svg".
QString suffixOfFilter(const QString& filter) {
    // Takes the letters and digits after the first "*.": "Imagem JPEG (*.jpeg *.jpg)" gives
    // "jpeg", stopping at the space. A filter without "*.", or with "*.*", gives an empty suffix.
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return {};
    QString suffix;
    for (qsizetype i = star + 2; i < filter.size() && filter.at(i).isLetterOrNumber(); ++i)
        suffix += filter.at(i);
    return suffix;
}

} // namespace

// The folder and the proposed name go in as one path, which QFileDialog splits into the folder to
// show and the name to fill in.
std::optional<QString> QtDialogs::askSaveFileName(const SaveRequest& request) {
    // The files the program writes for the user start in the folder of the projects.
    QFileDialog dialog(boxParent(), request.title, QDir(lastProjectFolder()).filePath(request.proposedName));
    dialog.setNameFilters(request.filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // filterSelected is emitted only when the user picks a type, so the suffix of the first
    // filter, selected at the start, is set here. Qt adds the suffix only to a name typed without
    // one.
    if (!request.filters.isEmpty())
        dialog.setDefaultSuffix(suffixOfFilter(request.filters.first()));
    // The suffix follows the type chosen, so that "grafico" saved as SVG becomes grafico.svg.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

// The dialog lives on the stack and owns its widgets, so every return frees them. The number is
// checked while the dialog is still open, so the user can correct it without typing the other
// fields again.
std::optional<WindowDialogs::ReportHeading> QtDialogs::askReportHeading(const ReportHeading& proposed) {
    QDialog dialog(boxParent());
    dialog.setObjectName(QStringLiteral("reportHeadingDialog"));
    dialog.setWindowTitle(QStringLiteral("Dados do relatório"));
    auto* form = new QFormLayout(&dialog);
    // Adds one labelled row and returns its box. addRow() ties the label to the box, so the letter
    // after & in the label moves the keyboard there.
    const auto field = [&dialog, form](const char* name, const QString& label, const QString& text) {
        auto* edit = new QLineEdit(text, &dialog);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(200);
        edit->setMinimumWidth(280);
        form->addRow(label, edit);
        return edit;
    };
    QLineEdit* client = field("clientEdit", QStringLiteral("&Cliente:"), proposed.client);
    QLineEdit* consultant = field("consultantEdit", QStringLiteral("C&onsultor:"), proposed.consultant);
    QLineEdit* registration =
        field("registrationEdit", QStringLiteral("&Registro profissional:"), proposed.registration);
    // With no increase proposed the box starts empty; a 0 in its place would be refused by the
    // check below.
    QLineEdit* expected =
        field("expectedIncreaseEdit", QStringLiteral("&Aumento de produção esperado (%):"),
              proposed.expectedIncrease ? formatGeneral(*proposed.expectedIncrease, brazilianNumbers.mark)
                                        : QString());
    expected->setToolTip(QStringLiteral("Opcional: marca, na tabela do relatório, onde a irrigação paga."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    form->addRow(buttons);
    // Set by the handler of the Ok button and read after exec() returns; it outlives the dialog's
    // event loop, so the handler can hold it by reference.
    std::optional<double> increase;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Ok does not close the dialog directly: accept() is called only after the number has passed.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&]() {
        const TypedNumber typed = readTypedNumber(expected->text());
        // Two cases keep the dialog open: a text that cannot be read as a number, and a number not
        // above 0, such as 0 or -5. The text is then selected so that typing replaces it.
        if (typed.isRefused() || (typed.kind == TypedNumber::Kind::Number && typed.value <= 0)) {
            QMessageBox::information(&dialog, caption(),
                                     QStringLiteral("O aumento de produção esperado deve ser um número maior "
                                                    "que 0 (em %), ou ficar em branco."));
            expected->setFocus();
            expected->selectAll();
            return;
        }
        increase = typed.stored();
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The texts are trimmed, so a field holding only spaces comes back empty.
    return ReportHeading{client->text().trimmed(), consultant->text().trimmed(),
                         registration->text().trimmed(), increase};
}

// fromLocalFile() builds the URL from a plain path, so a # or % in a folder's name stays part of
// the path.
void QtDialogs::openFolder(const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace jaravel
