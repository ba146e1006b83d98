#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

class InstrumentDefinition;
class ModeData;
class ModeListModel;
class ModeType;
class StringListModel;

// Knows every cut and coag mode's parameters (ranges, steps, display names), how a mode's
// stored texts map to parameter indexes, the defaults of a newly chosen mode, and the
// instrument choice lists built from the catalogue. Process-wide, GUI thread only.
class ModeCatalog
{
public:
    static ModeCatalog &instance();
    ~ModeCatalog();
    ModeCatalog(const ModeCatalog &) = delete;
    ModeCatalog &operator=(const ModeCatalog &) = delete;

    // The parameter templates of a mode, the flow last; empty for off and unknown keys.
    QVector<ModeData *> templatesOf(const QString &modeKey) const;
    bool isKnownMode(const QString &modeKey) const { return m_modeTable.contains(modeKey); }
    bool isCutMode(const QString &modeKey) const { return m_cutKeys.contains(modeKey); }
    QStringList cutModeKeys() const { return m_cutKeys; }
    // A new model over the mode's templates, owned by the caller; null for an unknown key.
    ModeListModel *createModeListModel(const QString &modeKey) const;

    static QString getModeDisplayName(const QString &modeKey, bool hasGasChannel);
    QString getParameterText(const ModeType &mode, int index) const;
    bool setParameterText(ModeType &mode, int index, const QString &value) const;
    QString getParameterDisplayText(const ModeType &mode, int index) const;
    QString getModeValuesSummary(const ModeType &mode) const;
    void setModeDefaults(ModeType &mode, const QString &instrumentType) const;

    // Refills the choice lists in place: the lists handed out below live for the whole run.
    void setInstrumentDefinitions(const QVector<const InstrumentDefinition *> &definitions);
    StringListModel *getMonoInstrumentModel(const QString &language) const;
    StringListModel *getBipoInstrumentModel(const QString &language) const;
    StringListModel *getSubInstrumentModel(const QString &language,
                                           const QString &parentType) const;
    QStringList getNonIOSKInstrumentTypes() const { return m_nonIoskTypes; }
    bool isIOSKInstrument(const QString &type) const { return m_ioskTypes.contains(type); }
    StringListModel *getKaddoValueModel() const { return m_kaddoValues.get(); }
    StringListModel *getDussoValueModel() const { return m_dussoValues.get(); }
    int getKaddoValueIndex(const QString &value) const;

private:
    struct ChoiceLists
    {
        ChoiceLists();
        ~ChoiceLists();
        std::unique_ptr<StringListModel> mono;
        std::unique_ptr<StringListModel> bipo;
        std::unique_ptr<StringListModel> empty;
        std::map<QString, std::unique_ptr<StringListModel>> sub;
    };

    ModeCatalog();
    void buildModeTable();
    static QString *homeOf(ModeType &mode, int index);
    const ChoiceLists &listsFor(const QString &language) const;

    std::vector<std::unique_ptr<ModeData>> m_templates;
    QHash<QString, QVector<ModeData *>> m_modeTable;
    QStringList m_cutKeys;
    ChoiceLists m_german;
    ChoiceLists m_english;
    QStringList m_ioskTypes;
    QStringList m_nonIoskTypes;
    std::unique_ptr<StringListModel> m_kaddoValues;
    std::unique_ptr<StringListModel> m_dussoValues;
};
