// The calculation memo (results/memo.h) as a document: an OpenDocument text that LibreOffice and Word open,
// or an A4 PDF file, laid out from one QTextDocument.
#pragma once

#include "results/memo.h"

#include <QByteArray>

#include <memory>

class QTextDocument;

namespace jaravel {

// The memo laid out as a rich text document: the title, the heading, the notes, a table of the inputs of
// each window, then each section with one paragraph per worked formula (its text is MemoLine::text()).
std::unique_ptr<QTextDocument> memoDocument(const CalculationMemo& memo);

// The bytes of the memo's file of kind `kind`; empty when it could not be made. Needs a QGuiApplication.
QByteArray memoFile(const CalculationMemo& memo, MemoFileKind kind);

} // namespace jaravel
