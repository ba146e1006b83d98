#pragma once

#include <QString>
#include <QVector>

#include <memory>

class InstrumentCatalog;
class InstrumentDefinition;

// The catalogue in use, process-wide. Loads happen on the GUI thread; the lookups below
// are for the GUI thread and their pointers are not kept across a load. Work on another
// thread takes the catalogue with current() before it starts and reads only that one.
class InstrumentConfiguration
{
public:
    InstrumentConfiguration() = delete;

    // Replaces the catalogue by the file's types. A file that cannot be read, or holds no
    // type, leaves the catalogue in use untouched; the result tells which happened.
    static bool initializeInstrumentCatalog(const QString &path);
    // Never null. Whoever holds it keeps it whole, whatever later loads replace.
    static std::shared_ptr<const InstrumentCatalog> current();
    static const InstrumentDefinition *getInstrumentDefinition(const QString &type);
    // The same without a log line, for queries where an unknown type is an ordinary answer.
    static const InstrumentDefinition *findDefinition(const QString &type);
    static const InstrumentDefinition *
    getInstrumentDefinitionByRecordNumber(const QString &recordNumber);
    // Every definition, in type order.
    static QVector<const InstrumentDefinition *> definitions();
    static void clear();
};
