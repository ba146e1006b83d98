#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

// Finds the compiled-in translation catalogues, offers their languages by visible name and
// keeps exactly one of them installed, together with Qt's own catalogue of that language
// (qtbase_<code>.qm, for the file dialogs and the like) where the system has it. QML appends
// updateString to every translated text so that each binding is evaluated anew when the
// language changes.
class TranslationService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString updateString READ updateString NOTIFY currentLanguageChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY currentLanguageChanged)

public:
    // catalogueFolder empty means the compiled-in "Resources/Translations".
    explicit TranslationService(QObject *parent = nullptr,
                                const QString &catalogueFolder = QString());
    ~TranslationService() override;

    QString updateString() const { return QString(); }
    QStringList languages() const { return m_languages.keys(); }
    QString currentLanguage() const { return m_currentLanguageName; }
    QString currentLanguageCode() const { return m_currentLanguageCode; }

    Q_INVOKABLE bool switchLanguage(const QString &languageName);
    Q_INVOKABLE bool switchToNextLanguage(bool increment);
    Q_INVOKABLE QString languageName() const { return m_currentLanguageName; }

    void selectSystemLanguage();

    // The system locale name (such as "de_DE"); empty means the real one. For tests.
    void setSystemLocaleName(const QString &name) { m_systemLocaleName = name; }
    // Where Qt's own catalogues lie; empty means Qt's translations folder. For tests.
    void setQtCatalogueFolder(const QString &folder) { m_qtCatalogueFolder = folder; }

signals:
    void currentLanguageChanged(const QString &newLanguage);

private:
    void readLanguageFiles();
    bool loadLanguage(const QString &code);
    void loadQtCatalogue();
    QString systemLocaleName() const;
    static QString visibleName(const QTranslator &translator);

    QString m_currentLanguageCode;
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    QString m_qtCatalogueFolder;
    QString m_currentLanguageName;
    QString m_catalogueFolder;
    QMap<QString, QString> m_languages;
    QString m_systemLocaleName;
};
