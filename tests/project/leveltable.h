// What the store tests share: a small level table on disk and reading and writing whole files.
#pragma once

#include "project/paradox.h"
#include "project/table.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace jaravel::testing {

inline QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The file's bytes; empty when it cannot be read.
inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline std::vector<ColumnDef> levelColumns() {
    return {ColumnDef{"FATOR", FieldClass::Float, paradox::Number, true},
            ColumnDef{"VALOR", FieldClass::Float, paradox::Number, false},
            ColumnDef{"MOTOR", FieldClass::Integer, paradox::LongInt, false}};
}

// A level table "t.db" with rows FATOR 1..3, open and browsing on the first row; its stores go through
// `sync`.
template <typename Sync> class LevelTableTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        table.setFileName(path);
        table.create();
        table.open();
        for (int i = 1; i <= 3; ++i) {
            table.append();
            table.setFloat("FATOR", i);
            table.setFloat("VALOR", 10.0 * i);
        }
        table.post();
        table.first();
    }

    QTemporaryDir dir;
    QString path = dir.filePath("t.db");
    Sync sync;
    Table table{"T", levelColumns(), sync};
};

} // namespace jaravel::testing
