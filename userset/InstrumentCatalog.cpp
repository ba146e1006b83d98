/*
 * Owns the definitions in a type-ordered map and indexes them by record number with non-owning
 * pointers into that map. insert keeps both consistent when a type comes again; the finders only
 * read.
 */
#include "userset/InstrumentCatalog.h"

#include "userset/InstrumentDefinition.h"

InstrumentCatalog::InstrumentCatalog() = default;

InstrumentCatalog::~InstrumentCatalog() = default;

InstrumentCatalog::Insertion
InstrumentCatalog::insert(std::unique_ptr<InstrumentDefinition> definition)
{
    Insertion result;
    const QString type = definition->type;
    const QString number = definition->datensatzNummer;
    // Empty and "0" record numbers are never indexed.
    const bool numbered = !number.isEmpty() && number != QLatin1String("0");
    result.recordNumberRedefined = numbered && m_byRecordNumber.contains(number);
    const auto previous = m_byType.find(type);
    result.typeRedefined = previous != m_byType.end();
    if (result.typeRedefined) {
        // The replaced definition goes; no record number may point at it any longer.
        for (auto it = m_byRecordNumber.begin(); it != m_byRecordNumber.end();) {
            // Matched by pointer, so the replaced definition's number goes even when it differs
            // from the new one's.
            if (it.value() == previous->second.get())
                it = m_byRecordNumber.erase(it);
            else
                ++it;
        }
    }
    if (numbered)
        m_byRecordNumber.insert(number, definition.get());
    // Moved last so definition.get() above was still valid; this assignment destroys any replaced
    // definition.
    m_byType[type] = std::move(definition);
    return result;
}

const InstrumentDefinition *InstrumentCatalog::find(const QString &type) const
{
    const auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second.get();
}

const InstrumentDefinition *InstrumentCatalog::findByRecordNumber(const QString &recordNumber) const
{
    if (recordNumber == QLatin1String("-1") || recordNumber == QLatin1String("0")
        || recordNumber == QLatin1String("65535"))
        return nullptr;
    return m_byRecordNumber.value(recordNumber, nullptr);
}

QVector<const InstrumentDefinition *> InstrumentCatalog::definitions() const
{
    QVector<const InstrumentDefinition *> result;
    result.reserve(int(m_byType.size()));
    for (const auto &entry : m_byType)
        result.append(entry.second.get());
    return result;
}
