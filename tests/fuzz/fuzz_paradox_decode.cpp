// Fuzz target: any byte string given to the table decoder either raises FormatError or gives a table that
// holds together and survives being written and read again.
#include "project/paradox.h"

#include <cstdint>
#include <cstdlib>

using namespace jaravel::paradox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Table table;
    try {
        table = decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const FormatError&) {
        return 0;
    }
    const int rs = recordSize(table.fields);
    if (table.fields.empty() || table.fields.size() > 255 || rs <= 0)
        std::abort();
    for (const QByteArray& record : table.records) {
        if (record.size() != rs)
            std::abort();
        for (int i = 0; i < static_cast<int>(table.fields.size()); ++i) {
            if (!isNumeric(table.fields[static_cast<std::size_t>(i)].type))
                continue;
            try {
                readNumber(table.fields, record, i);
            } catch (const FormatError&) {
                // a stored NaN or infinity
            }
        }
    }
    QByteArray again;
    try {
        again = encode(table);
    } catch (const jaravel::DatabaseError&) {
        return 0; // e.g. a field name longer than this program writes
    }
    if (decode(again).records != table.records)
        std::abort();
    return 0;
}
