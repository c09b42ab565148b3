#include "project/systemerror.h"

#include <cerrno>
#include <cstring>

namespace jaravel {

QString systemErrorText(int error, FileAccess access) {
    const bool reading = access == FileAccess::Read;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("não há espaço livre no disco");
    case EFBIG:
        // A file-size limit (ulimit -f) or the largest file the file system takes: the disk may have room.
        return QStringLiteral("o arquivo passaria do tamanho máximo permitido para um arquivo");
    case EACCES:
    case EPERM:
        return reading ? QStringLiteral("sem permissão de leitura")
                       : QStringLiteral("sem permissão de gravação nesta pasta");
    case EROFS:
        return QStringLiteral("o disco é somente leitura");
    case ENOENT:
        return reading ? QStringLiteral("o arquivo não existe") : QStringLiteral("a pasta não existe mais");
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
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace jaravel
