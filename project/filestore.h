// Storing a whole file crash-safely: the tables, the report, the exports and the pictures of the chart.
//
// A store writes the new content to a temporary file in the folder of the file it replaces, flushes it to
// disk, swaps it with the old file in one step (renameat2 RENAME_EXCHANGE; a name where there was no file
// takes it with RENAME_NOREPLACE) and flushes the folder, so that a crash or a power cut at any instant
// leaves the old file or the new one, never a torn one. What the swap took out is looked at before it is
// removed: when it is not what the store may replace (a FIFO or a folder put there meanwhile, a file that
// another program wrote since its caller read it) the two are swapped back, and the store fails. The
// temporary file is unnamed while it is written (O_TMPFILE) and takes a name only for the swap (the file
// it replaced holds that name until it is removed); that name carries a marker that nothing else makes
// (".fazenda.jv5.jaravel-tmp-Ab12Cd"), so that what a killed store leaves behind can be told from a user's
// own copy ("fazenda.jv5.backup", "fazenda.jv5.202412") and removed without touching it.
#pragma once

#include "project/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace jaravel {

// The marker in the name of every store's temporary file: "." + the file's name + the marker + six letters
// or digits.
inline constexpr char storeTemporaryMarker[] = ".jaravel-tmp-";
// How many characters a store's temporary file adds to the name of the file it replaces.
inline constexpr qsizetype storeTemporaryExtraLength = 1 + qsizetype(sizeof storeTemporaryMarker) - 1 + 6;

// True when the folder entry `entry` is the name a store gives its temporary file for the file `name` (both
// file-name parts, in the file-name encoding).
bool isStoreTemporaryOf(QByteArrayView entry, QByteArrayView name);
// True when `entry` has the form of a store's temporary file for some file: "." + a name + the marker + six
// letters or digits. The clean-up of a folder may remove any such name.
bool isStoreTemporaryName(QByteArrayView entry);

// The system calls by which a store makes itself durable. Every store is given them by its owner: a table
// by the ProjectTables it belongs to, a file written for the user (the report, an export, a picture of the
// chart) by the project it is written beside; the program passes the system's own (systemStoreSync()), a
// test its own to count them or make them fail. Each takes a descriptor and returns 0, or -1 with errno
// set, like the system call it stands for.
class StoreSync {
public:
    virtual ~StoreSync() = default;
    // Writes the temporary file's data out and waits for it: sync_file_range(WAIT_BEFORE | WRITE |
    // WAIT_AFTER) over the whole file.
    virtual int writeOutData(int fd) = 0;
    // The same where the system has no sync_file_range for this file (ENOSYS, EINVAL, ESPIPE): fdatasync.
    virtual int syncData(int fd) = 0;
    // Flushes the folder once the temporary file is renamed into place: fsync.
    virtual int syncDirectory(int fd) = 0;
};

// The system's calls. Holds no state: one object serves every store of every thread.
StoreSync& systemStoreSync();

struct StoreOptions {
    // A symbolic link at the path is followed and the file it names is replaced (a table reached through a
    // linked main file). Without it a link is refused, and should one be put there while the store runs,
    // the link itself is replaced, never the file it names.
    bool followLinks = true;
    // Before writing, removes what killed stores of the same file left in its folder (the report or an
    // export stored under a name the user chose; the tables are cleaned when their project is opened).
    bool removeLeftovers = false;
    // The file as its caller last read or wrote it (a table): the store replaces the file only while it
    // holds exactly these bytes, and writes it again where it was deleted. A file another program wrote,
    // replaced or created meanwhile stays as that program left it, and the store fails with
    // changedByAnotherProgramMessage(). Null: any regular file at the name is replaced.
    const QByteArray* unchangedFrom = nullptr;
};

// Replaces the file at `path` with `bytes` crash-safely (see above). An existing file keeps its permissions;
// a new one gets those the user's umask gives. Refused, before anything is written: a path that is a
// folder, a FIFO, a device or anything but a regular file; a file protected against writing; a symbolic
// link that names no file, or any link without `followLinks`. Refused once the new file is written, the
// entry at the name left as it is: anything but a regular file (or, without `followLinks`, a link) found
// there at the swap, a file that differs from `unchangedFrom`, and a folder whose file system cannot swap
// two files in one step (it could not tell what it replaced). Throws StorageError with a Portuguese message
// naming the file. A failure before the swap leaves the old file untouched; a failure of the folder flush
// leaves the new file, whole, in place, but not known to be on the disk, and fails the store all the same.
// The data and the folder are flushed through `sync`.
void storeFileAtomically(const QString& path, const QByteArray& bytes, StoreSync& sync,
                         const StoreOptions& options = {});

// Removes, from the folder `folder` (native path), the temporary files of killed stores of the files
// `names` (file-name parts): regular files, never through a symbolic link, named as a store names its
// temporary, and held by no store running now. Anything else stays.
void removeStoreLeftovers(const QByteArray& folder, const std::vector<QByteArray>& names);

// The message of a store that failed: "Não foi possível gravar o arquivo <path>: <reason>".
QString storeFailureMessage(const QString& path, const QString& reason);
// The message of a store refused because another program changed the file since it was read: "O arquivo
// <path> foi alterado por outro programa depois de aberto; …".
QString changedByAnotherProgramMessage(const QString& path);

} // namespace jaravel
