#include "userset/InstrumentConfiguration.h"

#include "core/Logger.h"
#include "core/SettingsFormat.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"

#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <map>
#include <memory>

namespace {

struct Catalog
{
    std::map<QString, std::unique_ptr<InstrumentDefinition>> byType;
    QHash<QString, InstrumentDefinition *> byRecordNumber;
};

Catalog &catalog()
{
    static Catalog instance;
    return instance;
}

} // namespace

bool InstrumentConfiguration::initializeInstrumentCatalog(const QString &path)
{
    const QString origin = QStringLiteral("InstrumentConfiguration::initializeInstrumentCatalog");
    if (!QFileInfo(path).isFile()) {
        Logger::error(QStringLiteral("%1: cannot read %2").arg(origin, path));
        return false;
    }
    QSettings settings(path, SettingsFormat::registerFormat());
    const QStringList groups = settings.childGroups();
    if (settings.status() != QSettings::NoError) {
        Logger::error(QStringLiteral("%1: cannot read %2").arg(origin, path));
        return false;
    }

    // Built aside and swapped in only when it holds something, so a broken download never
    // leaves the editor without a catalogue.
    Catalog fresh;
    const QStringList keys = InstrumentDefinition::getPropertyNames();
    for (const QString &group : groups) {
        if (group.toLower() == QLatin1String("dummy"))
            continue;
        auto definition = std::make_unique<InstrumentDefinition>(group);
        for (const QString &key : keys) {
            const QString keyPath = QStringLiteral("%1/%2").arg(group, key);
            if (settings.contains(keyPath))
                definition->setPropertyValue(key, settings.value(keyPath));
        }
        if (fresh.byType.count(group) != 0)
            Logger::warn(
                QStringLiteral("%1: instrumentType=%2 is beeing redefined").arg(origin, group));
        const QString number = definition->datensatzNummer;
        if (!number.isEmpty() && number != QLatin1String("0")) {
            if (fresh.byRecordNumber.contains(number))
                Logger::warn(QStringLiteral("%1: instrumentTpe=%2 re-defines datensatzNummer=%3")
                                 .arg(origin, group, number));
            fresh.byRecordNumber.insert(number, definition.get());
        }
        fresh.byType[group] = std::move(definition);
    }
    if (fresh.byType.empty()) {
        Logger::error(QStringLiteral("%1: no instrument type in %2").arg(origin, path));
        return false;
    }
    std::swap(catalog(), fresh);

    const QVector<const InstrumentDefinition *> all = definitions();
    ModeCatalog::instance().setInstrumentDefinitions(all);
    InstrumentActivation::setRestrictions(all);
    return true;
}

InstrumentDefinition *InstrumentConfiguration::getInstrumentDefinition(const QString &type)
{
    if (type == QLatin1String("Nothing"))
        return nullptr;
    const auto it = catalog().byType.find(type);
    if (it == catalog().byType.end()) {
        Logger::error(
            QStringLiteral(
                "InstrumentConfiguration::getInstrumentDefinition: unknown instrumentType=%1")
                .arg(type));
        return nullptr;
    }
    return it->second.get();
}

InstrumentDefinition *InstrumentConfiguration::findDefinition(const QString &type)
{
    const auto it = catalog().byType.find(type);
    return it == catalog().byType.end() ? nullptr : it->second.get();
}

InstrumentDefinition *
InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(const QString &recordNumber)
{
    if (recordNumber == QLatin1String("-1") || recordNumber == QLatin1String("0")
        || recordNumber == QLatin1String("65535"))
        return nullptr;
    return catalog().byRecordNumber.value(recordNumber, nullptr);
}

QVector<const InstrumentDefinition *> InstrumentConfiguration::definitions()
{
    QVector<const InstrumentDefinition *> result;
    result.reserve(int(catalog().byType.size()));
    for (const auto &entry : catalog().byType)
        result.append(entry.second.get());
    return result;
}

void InstrumentConfiguration::clear()
{
    catalog().byRecordNumber.clear();
    catalog().byType.clear();
}
