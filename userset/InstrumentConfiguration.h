#pragma once

#include <QString>
#include <QVector>

class InstrumentDefinition;

// The loaded instrument catalogue: process-wide, GUI thread only. Callers never keep a
// definition pointer across a load.
class InstrumentConfiguration
{
public:
    InstrumentConfiguration() = delete;

    // Replaces the catalogue by the file's types. A file that cannot be read, or holds no
    // type, leaves the catalogue in use untouched; the result tells which happened.
    static bool initializeInstrumentCatalog(const QString &path);
    static InstrumentDefinition *getInstrumentDefinition(const QString &type);
    // The same without a log line, for queries where an unknown type is an ordinary answer.
    static InstrumentDefinition *findDefinition(const QString &type);
    static InstrumentDefinition *getInstrumentDefinitionByRecordNumber(const QString &recordNumber);
    // Every definition, in type order.
    static QVector<const InstrumentDefinition *> definitions();
    static void clear();
};
