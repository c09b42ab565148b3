#include "ui/resultoutputs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <dlfcn.h>

namespace jaravel {

namespace {

using Entry = ResultOutputs* (*)();
constexpr const char* entryName = "jaravelResultOutputs";

} // namespace

ResultOutputs* resultOutputs(QString* error) {
    static ResultOutputs* outputs = nullptr;
    if (outputs)
        return outputs;
    // Linked into this program already (the tests and benchmarks link the module).
    if (auto entry = reinterpret_cast<Entry>(::dlsym(RTLD_DEFAULT, entryName))) {
        outputs = entry();
        return outputs;
    }
    const QDir programFolder(QCoreApplication::applicationDirPath());
    QStringList tried;
    for (const QString& folder :
         {programFolder.path(), programFolder.filePath(QStringLiteral(JARAVEL_OUTPUTS_DIR))}) {
        QLibrary module(QDir(folder).filePath(QStringLiteral("libjaravel_outputs")));
        if (auto entry = reinterpret_cast<Entry>(module.resolve(entryName))) {
            outputs = entry();
            return outputs;
        }
        tried << module.errorString();
    }
    if (error)
        *error = tried.join(QLatin1Char('\n'));
    return nullptr;
}

QString outputsMissingMessage(const QString& error) {
    return QStringLiteral("Não foi possível carregar o módulo de gráficos e impressão do programa "
                          "(libjaravel_outputs). Reinstale o programa.\n") +
           error;
}

} // namespace jaravel
