/*
 * Reads an instrument catalogue from a settings file into a fresh InstrumentCatalog and publishes
 * it through one shared-pointer slot swapped by atomic store and load. Only after publishing do
 * ModeCatalog and then InstrumentActivation get the new definitions. Every lookup takes the
 * current catalogue through current() and asks it.
 */
#include "userset/InstrumentConfiguration.h"

#include "core/Logger.h"
#include "core/SettingsFormat.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentCatalog.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"

#include <QFileInfo>
#include <QSettings>

#include <atomic>
#include <memory>

namespace {

// Published with atomic loads and stores: readers on pool threads take their own reference,
// so a load never frees a catalogue someone still reads.
std::shared_ptr<const InstrumentCatalog> &slot()
{
    // Starts empty, so current() has a catalogue before any load.
    static std::shared_ptr<const InstrumentCatalog> catalog
        = std::make_shared<const InstrumentCatalog>();
    return catalog;
}

void publish(std::shared_ptr<const InstrumentCatalog> catalog)
{
    std::atomic_store(&slot(), std::move(catalog));
}

} // namespace

bool InstrumentConfiguration::initializeInstrumentCatalog(const QString &path)
{
    const QString origin = QStringLiteral("InstrumentConfiguration::initializeInstrumentCatalog");
    // QSettings reports no error for a missing file, so existence is checked first.
    if (!QFileInfo(path).isFile()) {
        Logger::error(QStringLiteral("%1: cannot read %2").arg(origin, path));
        return false;
    }
    QSettings settings(path, SettingsFormat::registerFormat());
    const QStringList groups = settings.childGroups();
    // A read or format error fails the whole load; nothing from the file is used.
    if (settings.status() != QSettings::NoError) {
        Logger::error(QStringLiteral("%1: cannot read %2").arg(origin, path));
        return false;
    }

    // Built aside and swapped in only when it holds something, so a broken download never
    // leaves the editor without a catalogue.
    auto fresh = std::make_shared<InstrumentCatalog>();
    const QStringList keys = InstrumentDefinition::getPropertyNames();
    for (const QString &group : groups) {
        // A group named "dummy" in any letter case is skipped.
        if (group.toLower() == QLatin1String("dummy"))
            continue;
        auto definition = std::make_unique<InstrumentDefinition>(group);
        // Only the known property names are read; other keys are ignored and absent ones leave the
        // member untouched.
        for (const QString &key : keys) {
            const QString keyPath = QStringLiteral("%1/%2").arg(group, key);
            if (settings.contains(keyPath))
                definition->setPropertyValue(key, settings.value(keyPath));
        }
        // Read before the move, since insert takes ownership.
        const QString number = definition->datensatzNummer;
        const InstrumentCatalog::Insertion insertion = fresh->insert(std::move(definition));
        // Redefinitions only warn; the later group wins.
        if (insertion.typeRedefined)
            Logger::warn(
                QStringLiteral("%1: instrumentType=%2 is beeing redefined").arg(origin, group));
        if (insertion.recordNumberRedefined)
            Logger::warn(QStringLiteral("%1: instrumentTpe=%2 re-defines datensatzNummer=%3")
                             .arg(origin, group, number));
    }
    if (fresh->isEmpty()) {
        Logger::error(QStringLiteral("%1: no instrument type in %2").arg(origin, path));
        return false;
    }
    // The pointers handed on below stay valid since fresh is held here and now by the slot.
    publish(fresh);

    const QVector<const InstrumentDefinition *> all = fresh->definitions();
    ModeCatalog::instance().setInstrumentDefinitions(all);
    InstrumentActivation::setRestrictions(all);
    return true;
}

std::shared_ptr<const InstrumentCatalog> InstrumentConfiguration::current()
{
    return std::atomic_load(&slot());
}

// The GUI thread alone replaces the catalogue, so the one in use outlives each call below.
const InstrumentDefinition *InstrumentConfiguration::getInstrumentDefinition(const QString &type)
{
    // "Nothing" gives null without a log line.
    if (type == QLatin1String("Nothing"))
        return nullptr;
    const InstrumentDefinition *definition = current()->find(type);
    if (!definition)
        Logger::error(
            QStringLiteral(
                "InstrumentConfiguration::getInstrumentDefinition: unknown instrumentType=%1")
                .arg(type));
    return definition;
}

const InstrumentDefinition *InstrumentConfiguration::findDefinition(const QString &type)
{
    return current()->find(type);
}

const InstrumentDefinition *
InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(const QString &recordNumber)
{
    return current()->findByRecordNumber(recordNumber);
}

QVector<const InstrumentDefinition *> InstrumentConfiguration::definitions()
{
    return current()->definitions();
}

void InstrumentConfiguration::clear()
{
    // Every lookup then returns null, while holders of the previous catalogue keep theirs.
    publish(std::make_shared<const InstrumentCatalog>());
}
