#include "ui/commandline.h"

#include <QCommandLineParser>

#include <algorithm>

namespace jaravel {

namespace {

// The command line as the toolkit's parser splits it: what begins with a dash is an option (a word after
// one dash is one option, so that "-x.jrv" stays whole), nothing after "--" is one, and "-" alone is a
// name.
struct SplitLine {
    // The options, as they were written ("-x.jrv", "--fator=3"), in their order.
    QStringList options;
    QStringList names;
};

// Whether `argument` is how the option the parser names `name` was written: the parser gives the name
// without its dashes and without a value after "=".
bool spells(const QString& argument, const QString& name) {
    // "-" alone is a name and "--" ends the options: neither is an option, even one with an empty name
    // ("-=").
    if (argument == QLatin1String("-") || argument == QLatin1String("--"))
        return false;
    for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")})
        if (argument.startsWith(dashes)) {
            const QString rest = argument.mid(dashes.size());
            return rest == name || rest.startsWith(name + QLatin1Char('='));
        }
    return false;
}

SplitLine splitLine(const QStringList& arguments) {
    // No option is declared: the parser's option names lose how an option was written (one dash or two, a
    // value after "="), and "-help" or "--help=x" are not the help. Every option is one it does not know,
    // and parse() answers false for it; the start goes on. parse() rather than process(): process() would
    // print its own English texts and end the program.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.parse(QStringList{QStringLiteral("jaravel")} + arguments);
    SplitLine line;
    line.names = parser.positionalArguments();
    // The option names come in the order of the arguments they were read from, all before any "--"; each
    // is found among them (the name with two dashes only stands in should one not be).
    qsizetype next = 0;
    for (const QString& name : parser.unknownOptionNames()) {
        while (next < arguments.size() && !spells(arguments[next], name))
            ++next;
        line.options << (next < arguments.size() ? arguments[next++] : QStringLiteral("--") + name);
    }
    return line;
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
    for (const QString& option : splitLine(arguments).options) {
        if (option == QLatin1String("--help") || option == QLatin1String("-h") ||
            option == QLatin1String("--ajuda"))
            return InfoRequest::Help;
        if (option == QLatin1String("--version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

StartArguments readStartArguments(const QStringList& arguments) {
    StartArguments start;
    // Help and version were answered before the start: here every option is one the program does not use.
    const SplitLine line = splitLine(arguments);
    const QStringList& unknown = line.options;
    // An empty argument names nothing: the first name that is not empty is opened, and the arguments after
    // it are not used.
    const auto named = std::find_if(line.names.cbegin(), line.names.cend(),
                                    [](const QString& argument) { return !argument.isEmpty(); });
    QStringList unused;
    if (named != line.names.cend()) {
        start.project = *named;
        unused = QStringList(named + 1, line.names.cend());
    }
    QStringList lines;
    if (!unknown.isEmpty()) {
        lines << (unknown.size() == 1 ? QString::fromUtf8("Opção desconhecida: %1")
                                      : QString::fromUtf8("Opções desconhecidas: %1"))
                     .arg(unknown.join(QStringLiteral(", ")));
        lines << QString::fromUtf8("Para abrir um projeto cujo nome começa com um traço, escreva -- antes do "
                                   "nome: jaravel -- %1")
                     .arg(unknown.first());
    }
    if (!unused.isEmpty())
        lines << (unused.size() == 1
                      ? QString::fromUtf8("Só um projeto é aberto por vez; não foi aberto: %1")
                      : QString::fromUtf8("Só um projeto é aberto por vez; não foram abertos: %1"))
                     .arg(unused.join(QStringLiteral(", ")));
    start.message = lines.join(QLatin1Char('\n'));
    return start;
}

} // namespace jaravel
