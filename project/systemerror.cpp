#include "project/systemerror.h"

#include <cerrno>
#include <cstring>

namespace jaravel {

namespace {

// What a cause means at one place only; a null string where the place adds nothing to the common words.
QString atPlace(int error, FileAccess access) {
    switch (access) {
    case FileAccess::Read:
        if (error == EACCES || error == EPERM)
            return QStringLiteral("sem permissão de leitura");
        if (error == ENOENT)
            return QStringLiteral("o arquivo não existe");
        break;
    case FileAccess::Write:
        if (error == EACCES || error == EPERM)
            return QStringLiteral("sem permissão de gravação nesta pasta");
        if (error == ENOENT)
            return QStringLiteral("a pasta não existe mais");
        break;
    case FileAccess::Lock:
        // The lock file is opened for writing, or else for reading; either way the system said no.
        if (error == EACCES || error == EPERM)
            return QStringLiteral("sem permissão de acesso ao arquivo");
        if (error == EOPNOTSUPP)
            return QStringLiteral("o sistema de arquivos não permite bloquear arquivos");
        break;
    case FileAccess::Output:
        if (error == EACCES || error == EPERM)
            return QStringLiteral("sem permissão de gravação");
        if (error == EBADF)
            return QStringLiteral("a saída padrão está fechada");
        if (error == EPIPE)
            return QStringLiteral("quem lia a saída padrão a fechou");
        // A standard output that does not wait (a full pipe opened without blocking): no other program is
        // holding a file here.
        if (error == EAGAIN)
            return QStringLiteral("a saída padrão não aceita mais dados agora");
        break;
    }
    return {};
}

} // namespace

QString systemErrorText(int error, FileAccess access) {
    if (QString text = atPlace(error, access); !text.isNull())
        return text;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("não há espaço livre no disco");
    case EFBIG:
        // A file-size limit (ulimit -f) or the largest file the file system takes: the disk may have room.
        return QStringLiteral("o arquivo passaria do tamanho máximo permitido para um arquivo");
    case EROFS:
        return QStringLiteral("o disco é somente leitura");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EISDIR:
        return QStringLiteral("há uma pasta com esse nome");
    case ENOTDIR:
        return QStringLiteral("parte do caminho não é uma pasta");
    case ELOOP:
        return QStringLiteral("há links simbólicos demais no caminho");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais");
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return QStringLiteral("o arquivo está em uso por outro programa");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case ESTALE:
    case ENOTCONN:
        return QStringLiteral("a pasta de rede não está mais acessível");
    case ENOLCK:
        return QStringLiteral("o sistema de arquivos não permite bloquear arquivos");
    default:
        // A rare cause: the system's own words, and the number by which it can be looked up.
        return QStringLiteral("erro do sistema %1 (%2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace jaravel
