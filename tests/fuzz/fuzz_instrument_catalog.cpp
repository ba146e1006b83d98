// An instrument catalogue as it arrives from the server and is loaded from the user's folder.
// The first byte picks what the rest is, as for the settings file: 0 the file's bytes; 1 a
// payload (the serialised map), sealed as our writer seals it; 2 deciphered content. A load
// that is refused leaves the catalogue in use; one that is accepted holds only well-formed
// definitions, and the editor's tables and a user set read with it stay consistent.
#include "FuzzSupport.h"

#include "ValidUserSetDocument.h"
#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"
#include "core/StringListModel.h"
#include "core/UserSetTypeEnum.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentCatalog.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"
#include "userset/UserSet.h"
#include "userset/XmlUserSetSerializer.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

QString catalogPath()
{
    return QDir::homePath() + QStringLiteral("/ostrel_copy_instruments_250605_000000_V150.ini");
}

bool isUnset(double value)
{
    return value == InstrumentDefinition::UnsetValue;
}

void checkDefinition(const InstrumentDefinition &definition)
{
    FUZZ_CHECK(definition.type.toLower() != QLatin1String("dummy"));
    FUZZ_CHECK(InstrumentConfiguration::findDefinition(definition.type) == &definition);
    // The off modes and their effects stay in front of whatever the catalogue lists.
    FUZZ_CHECK(definition.cutModes.value(0) == QLatin1String("CUT_AUS"));
    FUZZ_CHECK(definition.coagModes.value(0) == QLatin1String("COAG_AUS"));
    FUZZ_CHECK(definition.defaultCoagMode.value(0) == QLatin1String("COAG_AUS"));
    FUZZ_CHECK(definition.defaultCoagEffekt.value(0) == QLatin1String("0"));
    FUZZ_CHECK(!definition.maxCutEffektTexts.isEmpty()
               && definition.maxCutEffektTexts.first().isEmpty());
    FUZZ_CHECK(!definition.maxCoagEffektTexts.isEmpty()
               && definition.maxCoagEffektTexts.first().isEmpty());
    FUZZ_CHECK(definition.maxCutEffektValues.size() < definition.maxCutEffektTexts.size());
    FUZZ_CHECK(definition.maxCoagEffektValues.size() < definition.maxCoagEffektTexts.size());

    double minFlow = 0;
    double maxFlow = 0;
    const bool ranged = definition.getFlowRange(definition.cutModes.value(1), minFlow, maxFlow);
    FUZZ_CHECK(ranged == (!isUnset(definition.minFlow) && !isUnset(definition.maxFlow)));
    if (!ranged)
        FUZZ_CHECK(isUnset(minFlow) && isUnset(maxFlow));

    // Every position of the number lists answers, and one past either end is unset.
    for (int index = -1; index <= definition.maxCoagEffektValues.size(); ++index) {
        double value = 0;
        const bool found = definition.getMaxCoagEffekt(index, value);
        FUZZ_CHECK(found == (index >= 0 && index < definition.maxCoagEffektValues.size()));
        FUZZ_CHECK(found || isUnset(value));
    }
    for (int index = -1; index <= definition.maxCutEffektValues.size(); ++index) {
        double value = 0;
        const bool found = definition.getMaxCutEffekt(index, value);
        FUZZ_CHECK(found == (index >= 0 && index < definition.maxCutEffektValues.size()));
        FUZZ_CHECK(found || isUnset(value));
    }
    for (const QString &mode : definition.cutModes + definition.coagModes) {
        double value = 0;
        if (!definition.maxEffectOfMode(mode, value))
            FUZZ_CHECK(isUnset(value));
    }
    (void)definition.getName(QStringLiteral("Deutsch")).size();

    // The number stands for the type unless a later type took it over.
    const InstrumentDefinition *byNumber
        = InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(
            definition.datensatzNummer);
    if (byNumber)
        FUZZ_CHECK(byNumber->datensatzNummer == definition.datensatzNummer);
}

// The editor's choice lists are rebuilt from the catalogue: they name catalogue types only.
void checkChoiceLists(const QVector<const InstrumentDefinition *> &definitions)
{
    const ModeCatalog &modes = ModeCatalog::instance();
    for (const QString &language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
        (void)modes.getMonoInstrumentModel(language)->rowCount();
        (void)modes.getBipoInstrumentModel(language)->rowCount();
        for (int i = 0; i < definitions.size() && i < 8; ++i)
            (void)modes.getSubInstrumentModel(language, definitions.at(i)->type)->rowCount();
    }
    for (const QString &type : modes.getNonIOSKInstrumentTypes()) {
        const InstrumentDefinition *definition = InstrumentConfiguration::findDefinition(type);
        FUZZ_CHECK(definition && !definition->isIOSK());
    }
}

// A user set read with this catalogue: the reader repairs what the catalogue rejects, and the
// writer's bytes are stable and read again.
void checkUserSet()
{
    XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
    const auto set
        = serializer.readFromBytes(QByteArray(validDocument), UserSetTypeEnum::USER_TEMPLATE);
    if (set->loadState() == 0)
        return;
    (void)set->setInvalidFlowValuesToDefault();
    const QByteArray written = serializer.toBytes(*set);
    FUZZ_CHECK(serializer.toBytes(*set) == written);
    const auto again = serializer.readFromBytes(written, UserSetTypeEnum::USER_TEMPLATE);
    FUZZ_CHECK(again->loadState() != 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    SettingsFormat::registerFormat();
    InstrumentActivation::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    QByteArray bytes;
    switch (data[0] % 3) {
    case 0:
        bytes = rest;
        break;
    case 1:
        bytes = Fuzz::sealedSettingsFile(rest.left(SettingsCipher::MaxPayloadSize));
        break;
    default:
        bytes = Fuzz::encipheredSettingsFile(rest);
        break;
    }
    QFile file(catalogPath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();

    InstrumentConfiguration::clear();
    const std::shared_ptr<const InstrumentCatalog> before = InstrumentConfiguration::current();
    const bool accepted = InstrumentConfiguration::initializeInstrumentCatalog(catalogPath());
    const QVector<const InstrumentDefinition *> definitions
        = InstrumentConfiguration::definitions();
    if (!accepted) {
        // The catalogue in use stays as it was.
        FUZZ_CHECK(InstrumentConfiguration::current() == before);
        return 0;
    }
    FUZZ_CHECK(!definitions.isEmpty());
    for (int i = 1; i < definitions.size(); ++i)
        FUZZ_CHECK(definitions.at(i - 1)->type < definitions.at(i)->type);
    for (const InstrumentDefinition *definition : definitions)
        checkDefinition(*definition);
    checkChoiceLists(definitions);
    checkUserSet();
    return 0;
}
