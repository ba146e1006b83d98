#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <map>
#include <memory>

class InstrumentDefinition;

// One loaded instrument catalogue: the definitions by type and by record number. Built in
// one go and never changed once it is in use, so whoever holds it may read it from any
// thread while a newer catalogue replaces it.
class InstrumentCatalog
{
public:
    struct Insertion
    {
        bool typeRedefined = false;
        bool recordNumberRedefined = false;
    };

    InstrumentCatalog();
    ~InstrumentCatalog();
    InstrumentCatalog(const InstrumentCatalog &) = delete;
    InstrumentCatalog &operator=(const InstrumentCatalog &) = delete;

    // While building: a later definition of a type or record number replaces the earlier.
    Insertion insert(std::unique_ptr<InstrumentDefinition> definition);

    // Null for an unknown type.
    const InstrumentDefinition *find(const QString &type) const;
    // Null for an unknown number and for the numbers that stand for none ("-1", "0", "65535").
    const InstrumentDefinition *findByRecordNumber(const QString &recordNumber) const;
    // In type order.
    QVector<const InstrumentDefinition *> definitions() const;
    bool isEmpty() const { return m_byType.empty(); }

private:
    std::map<QString, std::unique_ptr<const InstrumentDefinition>> m_byType;
    QHash<QString, const InstrumentDefinition *> m_byRecordNumber;
};
