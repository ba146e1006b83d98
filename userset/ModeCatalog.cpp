/*
 * Holds the process-wide table of cut and coag modes: each mode key maps to an ordered list of
 * parameter templates, the effect first and the flow last, with every template owned once and
 * shared between modes. A mode's stored values live in named fields of a ModeType, and homeOf maps
 * a parameter index to the field that holds it. Reading, writing and showing parameter values all
 * go through that mapping. Separately, setInstrumentDefinitions rebuilds German and English
 * instrument choice lists and the IOSK type split from the catalogue, refilling the same list
 * objects so that pointers handed out earlier stay valid.
 */
#include "userset/ModeCatalog.h"

#include "core/StringListModel.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeData.h"
#include "userset/ModeListModel.h"
#include "userset/ModeType.h"

#include <QCoreApplication>

namespace {

// The off keys sit in the mode table with no templates, so each accessor tests them before looking
// parameters up.
const QString CutOff = QStringLiteral("CUT_AUS");
const QString CoagOff = QStringLiteral("COAG_AUS");

// Joins every stored parameter field; a single write changes only one field, so the joined text
// differs exactly when that field's value changed.
QString allValues(const ModeType &mode)
{
    return mode.effect + mode.cutDuration + mode.cutInterval + mode.app + mode.fast + mode.mic
        + mode.modulation;
}

// How many leading parameters a summary shows: two for the modes whose second parameter has a
// field in homeOf (besides CUT_D), three for the CUT_D modes, otherwise the effect alone.
int summaryLength(const QString &key)
{
    static const QStringList two{"CUT_B", "COAG_B", "SEAL_B", "ARGON_C", "COAG_B_BIPOLAR"};
    static const QStringList three{"CUT_D1", "CUT_D2", "CUT_D3"};
    if (two.contains(key))
        return 2;
    return three.contains(key) ? 3 : 1;
}

} // namespace

// The empty list is handed out for parent types that have no sub-instruments, so callers never get
// null.
ModeCatalog::ChoiceLists::ChoiceLists()
    : mono(std::make_unique<StringListModel>())
    , bipo(std::make_unique<StringListModel>())
    , empty(std::make_unique<StringListModel>())
{ }

ModeCatalog::ChoiceLists::~ChoiceLists() = default;

ModeCatalog &ModeCatalog::instance()
{
    // Built on first use, which also builds the mode table exactly once.
    static ModeCatalog catalog;
    return catalog;
}

ModeCatalog::ModeCatalog()
    : m_kaddoValues(std::make_unique<StringListModel>())
    , m_dussoValues(std::make_unique<StringListModel>())
{
    buildModeTable();
}

ModeCatalog::~ModeCatalog() = default;

void ModeCatalog::buildModeTable()
{
    // Each template is owned by m_templates; the table below stores only raw pointers, so one
    // template can serve several modes.
    const auto add = [this](ModeData *data) {
        m_templates.emplace_back(data);
        return data;
    };
    // Templates, numbered as the mode table below refers to them. Their names are the German
    // source texts of the catalogue; ModeData::displayName shows them translated.
    ModeData *t[17] = {};
    // Slot 0 of t stays null and is never named in the table below.
    t[1] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Flow"), 0.0, 8.0, 0.1, 0.0, 1));
    t[2] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 0.1, 10.0, 0.1, 1.0, 1));
    t[3] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 1, 10, 1, 1));
    t[4] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 1, 4, 1, 1));
    t[5] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 1, 1, 1, 1));
    // Templates 6, 15 and 16 are built from a name and a flag alone, with no range.
    t[6] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "miC"), false));
    t[7] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Dauer"), 1, 4, 1, 1));
    t[8] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Intervall"), 1, 10, 1, 1));
    t[9] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Flow"), 0.0, 8.0, 0.1, 0.0, 1));
    t[10] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Modulation"), 5, 300, 5, 5));
    t[11] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 0.1, 10.0, 0.1, 1.0, 1));
    t[12] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 1, 10, 1, 1));
    t[13] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 1, 4, 1, 1));
    t[14] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "Effekt"), 1, 2, 1, 1));
    t[15] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "QuickStart"), false));
    t[16] = add(new ModeData(QT_TRANSLATE_NOOP("QObject", "FAST"), false));

    // Registers a mode's templates in the given order; a template's position is the parameter
    // index used by homeOf and the summaries. Cut keys are collected in registration order.
    const auto mode = [this, &t](const char *key, std::initializer_list<int> numbers, bool cut) {
        QVector<ModeData *> list;
        for (int n : numbers)
            list.append(t[n]);
        m_modeTable.insert(QLatin1String(key), list);
        if (cut)
            m_cutKeys.append(QLatin1String(key));
    };
    // The off keys get empty lists: isKnownMode is true for them, but templatesOf yields nothing
    // and neither is a cut key.
    mode("CUT_AUS", {}, false);
    // Each list ends with a flow template, 1 for cut and 9 for coag, and homeOf has no field for
    // it.
    mode("CUT_G", {2, 1}, true);
    mode("CUT_B", {2, 6, 1}, true);
    mode("CUT_C", {2, 1}, true);
    mode("CUT_D1", {4, 7, 8, 1}, true);
    mode("CUT_D2", {4, 7, 8, 1}, true);
    mode("CUT_D3", {4, 7, 8, 1}, true);
    mode("CUT_BIPOLAR", {2, 1}, true);
    mode("CUT_C_BIPOLAR", {3, 1}, true);
    mode("CUT_F", {5, 1}, true);
    mode("COAG_AUS", {}, false);
    mode("COAG_H", {11, 9}, false);
    mode("COAG_B", {11, 15, 9}, false);
    mode("COAG_C", {11, 9}, false);
    mode("COAG_D", {11, 9}, false);
    mode("CLASSIC_E", {11, 9}, false);
    mode("COAG_E", {11, 9}, false);
    mode("SEAL_A", {14, 9}, false);
    mode("SEAL_B", {13, 10, 9}, false);
    mode("ARGON_A", {11, 9}, false);
    mode("ARGON_B", {12, 9}, false);
    mode("ARGON_C", {11, 16, 9}, false);
    mode("ARGON_D", {11, 9}, false);
    mode("ARGON_E", {14, 9}, false);
    mode("COAG_B_BIPOLAR", {11, 15, 9}, false);
    mode("COAG_B_BIPOLAR_SA", {12, 9}, false);
    mode("COAG_C_BIPOLAR", {11, 9}, false);
    mode("COAG_B_BIPOLAR_EX", {13, 9}, false);
}

QVector<ModeData *> ModeCatalog::templatesOf(const QString &modeKey) const
{
    return m_modeTable.value(modeKey);
}

ModeListModel *ModeCatalog::createModeListModel(const QString &modeKey) const
{
    // Unknown keys give null; the off keys, being in the table, give a model with no rows.
    if (!m_modeTable.contains(modeKey))
        return nullptr;
    auto *model = new ModeListModel(m_modeTable.value(modeKey));
    // The model learns whether it edits a cut mode from the cut key list.
    model->isCut = m_cutKeys.contains(modeKey);
    return model;
}

QString ModeCatalog::getModeDisplayName(const QString &modeKey, bool hasGasChannel)
{
    static const QHash<QString, QString> names{
        {"CUT_G", "cutG"},
        {"CUT_B", "cutB"},
        {"CUT_C", "cutC"},
        {"CUT_D1", "cutD 1"},
        {"CUT_D2", "cutD 2"},
        {"CUT_D3", "cutD 3"},
        {"CUT_BIPOLAR", "cutG bipolar"},
        {"CUT_C_BIPOLAR", "cutC bipolar"},
        {"CUT_F", "cutF"},
        {"COAG_B", "coagB"},
        {"COAG_H", "coagH"},
        {"COAG_C", "coagC"},
        {"COAG_D", "coagD"},
        {"CLASSIC_E", "cutE"},
        {"COAG_E", "coagE"},
        {"SEAL_A", "sealA"},
        {"SEAL_B", "sealB"},
        {"ARGON_A", "argonA"},
        {"ARGON_B", "argonB"},
        {"ARGON_C", "argonC"},
        {"ARGON_D", "argonD"},
        {"ARGON_E", "argonE"},
        {"COAG_B_BIPOLAR", "coagB bipolar"},
        {"COAG_B_BIPOLAR_SA", "coagB bipolar"},
        {"COAG_B_BIPOLAR_EX", "coagB bipolar"},
        {"COAG_C_BIPOLAR", "coagC bipolar"},
    };
    // The off keys are translated; any other key uses the fixed label table, and an unknown key is
    // shown as the key itself.
    if (modeKey == CutOff)
        return QCoreApplication::translate("QObject", "CUT aus");
    if (modeKey == CoagOff)
        return QCoreApplication::translate("QObject", "COAG aus");
    QString name = names.value(modeKey, modeKey);
    static const QStringList argonModes{"ARGON_A", "ARGON_B", "ARGON_C", "ARGON_D", "ARGON_E"};
    // With a gas channel, non-argon modes get a suffix: COAG_B becomes "coagB argon", while
    // ARGON_A stays "argonA".
    if (hasGasChannel && !argonModes.contains(modeKey))
        name += QStringLiteral(" argon");
    return name;
}

QString *ModeCatalog::homeOf(ModeType &mode, int index)
{
    const QString &key = mode.name;
    // Static, so the table is reached through instance(); off and unknown keys have no fields at
    // all.
    if (key == CutOff || key == CoagOff || !instance().m_modeTable.contains(key))
        return nullptr;
    // Index 0 is the effect for every known mode.
    if (index == 0)
        return &mode.effect;
    // Index 1 has a field only where the second template is not the flow; in modes such as CUT_G
    // index 1 is the flow and yields null.
    if (index == 1) {
        if (key == QLatin1String("CUT_B"))
            return &mode.mic;
        if (key.startsWith(QLatin1String("CUT_D")))
            return &mode.cutDuration;
        if (key == QLatin1String("COAG_B") || key == QLatin1String("COAG_B_BIPOLAR"))
            return &mode.app;
        if (key == QLatin1String("SEAL_B"))
            return &mode.modulation;
        if (key == QLatin1String("ARGON_C"))
            return &mode.fast;
    }
    // Only the CUT_D modes store a third parameter; any later index, the flow included, has no
    // field.
    if (index == 2 && key.startsWith(QLatin1String("CUT_D")))
        return &mode.cutInterval;
    return nullptr;
}

QString ModeCatalog::getParameterText(const ModeType &mode, int index) const
{
    if (mode.name == CutOff || mode.name == CoagOff)
        return {};
    // The cast only lets the shared mapping be reused; the field is read here, never written.
    QString *home = homeOf(const_cast<ModeType &>(mode), index);
    // A parameter without a field, such as the flow, reads as "?".
    return home ? *home : QStringLiteral("?");
}

bool ModeCatalog::setParameterText(ModeType &mode, int index, const QString &value) const
{
    // Returns false without writing when the index has no field.
    QString *home = homeOf(mode, index);
    if (!home)
        return false;
    const QString before = allValues(mode);
    *home = value;
    // True only when the value actually differed, e.g. writing "3" over "3" reports no change.
    return allValues(mode) != before;
}

QString ModeCatalog::getParameterDisplayText(const ModeType &mode, int index) const
{
    QString text = getParameterText(mode, index);
    const QVector<ModeData *> templates = templatesOf(mode.name);
    // Decimal parameters are reparsed and reformatted with the template's decimal count through a
    // throwaway template, so stored text is shown in that template's form.
    if (index >= 0 && index < templates.size()
        && templates.at(index)->type() == ModeData::Decimal) {
        const ModeData *data = templates.at(index);
        ModeData reader(data->name(), 0.0, 0.0, 0.0, 0.0, data->decimals());
        reader.setValueFromText(text);
        text = reader.valueText(false);
    }
    // Switch values stored as EIN and AUS are shown translated.
    if (text == QLatin1String("EIN"))
        return QCoreApplication::translate("QObject", "ein");
    if (text == QLatin1String("AUS"))
        return QCoreApplication::translate("QObject", "aus");
    return text;
}

QString ModeCatalog::getModeValuesSummary(const ModeType &mode) const
{
    if (mode.name == CutOff || mode.name == CoagOff)
        return {};
    // Off modes show nothing and unknown modes a single "?".
    if (!m_modeTable.contains(mode.name))
        return QStringLiteral("?");
    QStringList parts;
    // E.g. CUT_D1 joins effect, duration and interval as three parts separated by '/', while
    // COAG_H shows the effect alone with no separator.
    const int count = summaryLength(mode.name);
    for (int index = 0; index < count; ++index)
        parts.append(getParameterDisplayText(mode, index));
    return parts.join(QLatin1Char('/'));
}

void ModeCatalog::setModeDefaults(ModeType &mode, const QString &instrumentType) const
{
    QString catalogEffect;
    QString catalogModulation;
    if (const InstrumentDefinition *definition
        = InstrumentConfiguration::getInstrumentDefinition(instrumentType)) {
        // The catalogue's default coag modes and effects are parallel lists: with modes [COAG_AUS,
        // COAG_B] and effects ["0", "4"], COAG_B starts at "4". A mode not listed, or listed past
        // the end of the effects, takes the template minimum instead.
        const int position = definition->defaultCoagMode.indexOf(mode.name);
        if (position >= 0 && position < definition->defaultCoagEffekt.size())
            catalogEffect = definition->defaultCoagEffekt.at(position);
        catalogModulation = definition->defaultModulation;
    }
    // The three switches are reset first, even for off or unknown modes, which return just below.
    mode.app = QStringLiteral("AUS");
    mode.fast = QStringLiteral("AUS");
    mode.mic = QStringLiteral("AUS");
    const QVector<ModeData *> templates = templatesOf(mode.name);
    if (templates.isEmpty())
        return;
    // Without a catalogue effect the effect starts at the first template's minimum.
    mode.effect = catalogEffect.isEmpty() ? templates.first()->minText() : catalogEffect;
    // Skips index 0, set above, and the last template, the flow, which has no field.
    for (int index = 1; index < templates.size() - 1; ++index) {
        QString *home = homeOf(mode, index);
        if (!home)
            continue;
        // Only the modulation field takes the catalogue default; every other field with a home, a
        // switch reset above included, takes its template's minimum.
        if (home == &mode.modulation)
            *home
                = catalogModulation.isEmpty() ? templates.at(index)->minText() : catalogModulation;
        else
            *home = templates.at(index)->minText();
    }
}

void ModeCatalog::setInstrumentDefinitions(const QVector<const InstrumentDefinition *> &definitions)
{
    // Fills one language's lists from the definitions in the order given.
    const auto fill = [&definitions](ChoiceLists &lists, const QString &language) {
        // Views and controllers may hold any of these lists: they are refilled in place, and
        // a parent type the new catalogue lacks keeps its list, empty.
        lists.mono->clear();
        lists.bipo->clear();
        for (auto &entry : lists.sub)
            entry.second->clear();
        for (const InstrumentDefinition *definition : definitions) {
            const bool hasParent = !definition->subinstrumentVon.isEmpty();
            // Types starting with ID are left out of the top-level lists, while sub-instruments
            // are kept whatever their type.
            if (definition->type.startsWith(QLatin1String("ID")) && !hasParent)
                continue;
            const QString image
                = QStringLiteral("qrc:/Resources/Images/CopyModul/Instrumente/instrument_grau_%1")
                      .arg(definition->icon);
            const QString name = definition->getName(language);
            if (!hasParent) {
                // Top-level types go to the mono or bipo list by their polarity.
                StringListModel &list = definition->isMonopolar() ? *lists.mono : *lists.bipo;
                list.addElement(definition->type, name, false, image);
                continue;
            }
            // A parent's sub list is created on first use and then kept across later calls.
            auto &sub = lists.sub[definition->subinstrumentVon];
            if (!sub)
                sub = std::make_unique<StringListModel>();
            sub->addElement(definition->type, name, definition->subinstrumentVon, false, image);
        }
    };
    // The German lists take names for the Deutsch language name, the English ones for English.
    fill(m_german, QStringLiteral("Deutsch"));
    fill(m_english, QStringLiteral("English"));

    // The IOSK split is rebuilt from scratch and covers every definition, ID types and
    // sub-instruments included.
    m_ioskTypes.clear();
    m_nonIoskTypes.clear();
    for (const InstrumentDefinition *definition : definitions)
        (definition->isIOSK() ? m_ioskTypes : m_nonIoskTypes).append(definition->type);
}

const ModeCatalog::ChoiceLists &ModeCatalog::listsFor(const QString &language) const
{
    // Any language name other than Deutsch gets the English lists.
    return language == QLatin1String("Deutsch") ? m_german : m_english;
}

StringListModel *ModeCatalog::getMonoInstrumentModel(const QString &language) const
{
    return listsFor(language).mono.get();
}

StringListModel *ModeCatalog::getBipoInstrumentModel(const QString &language) const
{
    return listsFor(language).bipo.get();
}

StringListModel *ModeCatalog::getSubInstrumentModel(const QString &language,
                                                    const QString &parentType) const
{
    const ChoiceLists &lists = listsFor(language);
    const auto it = lists.sub.find(parentType);
    // A parent with no sub list gets the shared empty list, so the result is never null.
    return it == lists.sub.end() ? lists.empty.get() : it->second.get();
}

int ModeCatalog::getKaddoValueIndex(const QString &value) const
{
    const int row = m_kaddoValues->indexOf(value);
    // A value not in the list selects row 0.
    return row < 0 ? 0 : row;
}
