/*
 * Finds the outputs plugin, checks it and hands out its single instance. outputsPlugin tries the
 * candidate files in order through loadOutputsPlugin, which turns each refusal into a Portuguese
 * reason. The first plugin accepted is kept for later calls, while a failed search is not
 * remembered.
 */
#include "ui/resultoutputs.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace jaravel {

namespace {

// The folder of the running program, read from the system rather than from the application object: the
// batch command loads the plugin before it has one.
QString programFolder() {
    // The canonical path follows the link to the real executable, so a start through a symbolic
    // link still looks beside the real file.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// "io.github.jaravel.Outputs" of "io.github.jaravel.Outputs/1.2".
QString interfaceName(const QString& iid) {
    // An id without '/' comes back whole and an empty one stays empty.
    return iid.section(QLatin1Char('/'), 0, 0);
}

} // namespace

QStringList outputsPluginFiles() {
    const QDir folder(programFolder());
    const QString name = QStringLiteral(JARAVEL_OUTPUTS_FILE);
    // QDir::filePath returns an absolute name unchanged, so JARAVEL_OUTPUTS_DIR may be absolute or
    // relative to the program's folder.
    return {folder.filePath(name),
            QDir::cleanPath(folder.filePath(QStringLiteral(JARAVEL_OUTPUTS_DIR) + QLatin1Char('/') + name))};
}

LoadedPlugin loadOutputsPlugin(const QString& file) {
    LoadedPlugin found;
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile()) {
        found.error = QStringLiteral("o arquivo %1 não existe").arg(shown);
        return found;
    }
    QPluginLoader loader(file);
    // The metadata is read from the file without loading it: a plugin of another kind or version never runs
    // any of its code here.
    const QJsonObject meta = loader.metaData();
    if (meta.isEmpty()) {
        found.error =
            QStringLiteral("o arquivo %1 não é um módulo do programa (%2)").arg(shown, loader.errorString());
        return found;
    }
    const QString iid = meta.value(QStringLiteral("IID")).toString();
    found.version =
        meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("version")).toString();
    const QString expected = QStringLiteral(JaravelResultOutputs_iid);
    // The name is compared before the whole id to give the right reason:
    // "io.github.jaravel.Outputs/1.1" passes here and is refused below as another version.
    if (interfaceName(iid) != interfaceName(expected)) {
        found.error = QStringLiteral("o arquivo %1 não é o módulo de gráficos e impressão (interface %2)")
                          .arg(shown, iid.isEmpty() ? QStringLiteral("nenhuma") : iid);
        return found;
    }
    if (iid != expected) {
        found.error = QStringLiteral("o módulo %1 é de outra versão da interface (%2; este programa usa %3)")
                          .arg(shown, iid, expected);
        return found;
    }
    if (found.version != QStringLiteral(JARAVEL_VERSION)) {
        found.error =
            QStringLiteral("o módulo %1 é da versão %2 do Jaravel; este programa é a versão %3")
                .arg(shown, found.version.isEmpty() ? QStringLiteral("desconhecida") : found.version,
                     QStringLiteral(JARAVEL_VERSION));
        return found;
    }
    // instance() is what loads the library. The cast turns a null instance into null, so one test
    // covers a failed load and a wrong type. The loader's destructor does not unload the library,
    // so the pointer outlives this function.
    found.outputs = qobject_cast<ResultOutputs*>(loader.instance());
    if (!found.outputs)
        found.error =
            QStringLiteral("o módulo %1 não pôde ser carregado (%2)").arg(shown, loader.errorString());
    return found;
}

ResultOutputs* outputsPlugin(QString* error) {
    static ResultOutputs* outputs = nullptr;
    if (outputs)
        return outputs;
    QStringList tried;
    for (const QString& file : outputsPluginFiles()) {
        const LoadedPlugin plugin = loadOutputsPlugin(file);
        if (plugin.outputs) {
            outputs = plugin.outputs;
            return outputs;
        }
        tried << plugin.error;
    }
    // Reached only when every file failed; on success `error` is left untouched.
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
