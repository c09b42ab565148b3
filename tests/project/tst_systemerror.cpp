// The one wording of a failed system call: the same cause reads the same wherever it happened (a read, a
// store, the project's lock, the batch command's output), and differs only where the place changes what it
// means to the user. The system's own English text never stands alone.
#include "project/systemerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace jaravel;

namespace {

struct ErrorCase {
    const char* name;
    int error;
    FileAccess access;
    const char* text;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SystemErrorText : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SystemErrorText, SaysTheCauseInPortuguese) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(systemErrorText(c.error, c.access).toStdString(), std::string(c.text));
}

using A = FileAccess;

INSTANTIATE_TEST_SUITE_P(
    Causes, SystemErrorText,
    ::testing::Values(
        // The same words wherever the cause arises.
        ErrorCase{"FullDiskOnStore", ENOSPC, A::Write, "não há espaço livre no disco"},
        ErrorCase{"FullDiskOnLock", ENOSPC, A::Lock, "não há espaço livre no disco"},
        ErrorCase{"FullDiskOnOutput", ENOSPC, A::Output, "não há espaço livre no disco"},
        ErrorCase{"QuotaOnOutput", EDQUOT, A::Output, "não há espaço livre no disco"},
        ErrorCase{"SizeLimitOnOutput", EFBIG, A::Output,
                  "o arquivo passaria do tamanho máximo permitido para um arquivo"},
        ErrorCase{"ReadOnlyDiskOnLock", EROFS, A::Lock, "o disco é somente leitura"},
        ErrorCase{"LongNameOnStore", ENAMETOOLONG, A::Write, "o nome do arquivo é longo demais"},
        ErrorCase{"LongNameOnLock", ENAMETOOLONG, A::Lock, "o nome do arquivo é longo demais"},
        ErrorCase{"TooManyOpenOnLock", EMFILE, A::Lock, "há arquivos abertos demais"},
        ErrorCase{"TooManyOpenInTheSystemOnLock", ENFILE, A::Lock, "há arquivos abertos demais"},
        ErrorCase{"DiskErrorOnLock", EIO, A::Lock, "erro de leitura ou gravação no disco"},
        // Locks the file system does not take.
        ErrorCase{"NoLocksOnLock", ENOLCK, A::Lock, "o sistema de arquivos não permite bloquear arquivos"},
        ErrorCase{"LocksNotSupportedOnLock", EOPNOTSUPP, A::Lock,
                  "o sistema de arquivos não permite bloquear arquivos"},
        // Permission: what was refused depends on the place.
        ErrorCase{"PermissionOnRead", EACCES, A::Read, "sem permissão de leitura"},
        ErrorCase{"PermissionOnStore", EACCES, A::Write, "sem permissão de gravação nesta pasta"},
        ErrorCase{"NotPermittedOnStore", EPERM, A::Write, "sem permissão de gravação nesta pasta"},
        ErrorCase{"PermissionOnLock", EACCES, A::Lock, "sem permissão de acesso ao arquivo"},
        ErrorCase{"PermissionOnOutput", EACCES, A::Output, "sem permissão de gravação"},
        ErrorCase{"MissingOnRead", ENOENT, A::Read, "o arquivo não existe"},
        ErrorCase{"MissingOnStore", ENOENT, A::Write, "a pasta não existe mais"},
        // The standard output: closed, or its reader gone.
        ErrorCase{"ClosedOutput", EBADF, A::Output, "a saída padrão está fechada"},
        ErrorCase{"ReaderGoneOnOutput", EPIPE, A::Output, "quem lia a saída padrão a fechou"},
        ErrorCase{"OutputNotTakingMore", EAGAIN, A::Output, "a saída padrão não aceita mais dados agora"},
        ErrorCase{"BusyOnStore", EAGAIN, A::Write, "o arquivo está em uso por outro programa"}),
    [](const auto& info) { return std::string(info.param.name); });

// A rare cause is named by the system, with its number, so that it can still be looked up; for a cause only
// one place knows, another place says the same.
TEST(SystemErrorText, ARareCauseGivesTheSystemsTextAndNumber) {
    for (FileAccess access : {A::Read, A::Write, A::Lock, A::Output}) {
        const QString text = systemErrorText(EXDEV, access);
        EXPECT_EQ(text, QStringLiteral("erro do sistema %1 (%2)")
                            .arg(EXDEV)
                            .arg(QString::fromLocal8Bit(std::strerror(EXDEV))))
            << static_cast<int>(access);
    }
    EXPECT_EQ(systemErrorText(EPIPE, A::Write), systemErrorText(EPIPE, A::Lock));
    EXPECT_NE(systemErrorText(EPIPE, A::Write), systemErrorText(EPIPE, A::Output));
}

} // namespace
