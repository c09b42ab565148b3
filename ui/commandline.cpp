/*
 * Turns the argument list into decisions: whether help or the version is asked for, which project
 * to open, and what to tell the user about the rest. The two readers share no state, and both take
 * the first "--" as the end of the options. infoRequest() reacts only to the words it knows, while
 * readStartArguments() gathers whatever isOption() accepts as unknown.
 */
#include "ui/commandline.h"

namespace jaravel {

namespace {

const QString endOfOptions = QStringLiteral("--");

bool isOption(const QString& argument) {
    return argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
}

} // namespace

QString usageText() {
    return QString::fromUtf8("Uso: jaravel [--] [PROJETO.jrv]\n"
                             "Avaliação Econômica da Irrigação na Jaravel. Com o nome de um projeto, abre-o "
                             "como o comando Abrir.\n"
                             "Um nome que começa com um traço vem depois de --, como em: jaravel -- -x.jrv\n"
                             "\n"
                             "  -h, --help, --ajuda  mostra este texto\n"
                             "  --version            mostra a versão\n");
}

InfoRequest infoRequest(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == endOfOptions)
            break;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
            argument == QLatin1String("--ajuda"))
            return InfoRequest::Help;
        if (argument == QLatin1String("--version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

StartArguments readStartArguments(const QStringList& arguments) {
    StartArguments start;
    QStringList unknown;
    QStringList unused;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // Only the first "--" is a marker: in "-- --" the second one becomes the project's name.
        if (!optionsEnded && argument == endOfOptions) {
            optionsEnded = true;
        } else if (!optionsEnded && isOption(argument)) {
            unknown << argument;
        } else if (start.project.isEmpty()) {
            // An empty argument leaves the place free, so a name after it is still taken as the
            // project.
            start.project = argument;
        } else {
            unused << argument;
        }
    }
    QStringList lines;
    if (!unknown.isEmpty()) {
        lines << (unknown.size() == 1 ? QString::fromUtf8("Opção desconhecida: %1")
                                      : QString::fromUtf8("Opções desconhecidas: %1"))
                     .arg(unknown.join(QStringLiteral(", ")));
        // Only the first unknown argument serves as the sample: "-a -b" lists both above and
        // suggests "jaravel -- -a".
        lines << QString::fromUtf8("Para abrir um projeto cujo nome começa com um traço, escreva -- antes do "
                                   "nome: jaravel -- %1")
                     .arg(unknown.first());
    }
    if (!unused.isEmpty())
        lines << (unused.size() == 1
                      ? QString::fromUtf8("Só um projeto é aberto por vez; não foi aberto: %1")
                      : QString::fromUtf8("Só um projeto é aberto por vez; não foram abertos: %1"))
                     .arg(unused.join(QStringLiteral(", ")));
    // With no lines the join gives an empty string, which means there is nothing to tell.
    start.message = lines.join(QLatin1Char('\n'));
    return start;
}

} // namespace jaravel
