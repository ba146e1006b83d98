/*
 * Scans the catalogue folder for files named <prefix>_<code>.qm and maps each language's visible
 * name, read from the catalogue's own LanguageName entry, to its code, adding English if no file
 * supplies it. loadLanguage keeps one application translator installed and falls back to the
 * English catalogue for any code it cannot load. It then installs Qt's qtbase catalogue of the
 * same code where one exists, sets the default QLocale and emits currentLanguageChanged.
 * switchLanguage turns a visible name into a code, switchToNextLanguage steps through the names in
 * case-insensitive order, and selectSystemLanguage derives the code from the system locale name.
 * No language is installed until one of these three is called after construction.
 */
#include "core/TranslationService.h"

#include "core/Logger.h"
#include "core/ResourceHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

#include <algorithm>

namespace {

// Prefix of the application catalogues; readLanguageFiles and loadLanguage both build file names
// as prefix + "_" + code + ".qm".
const QLatin1String kPrefix("Ostrel");
// Qt's own catalogues are named with this prefix and the language code, for example
// "qtbase_de.qm".
const QLatin1String kQtPrefix("qtbase_");
// Context under which every catalogue stores its LanguageName entry; it must match the "main"
// given to QT_TRANSLATE_NOOP3 below.
const char *const kNameContext = "main";
// Every catalogue names its own language under this entry.
struct SourceText
{
    const char *source;
    const char *comment;
};
// The macro also marks the entry for extraction, so each catalogue carries a translation of
// "LanguageName" that holds the language's own name.
const SourceText kName
    = QT_TRANSLATE_NOOP3("main", "LanguageName", "Visible name of language in selection dialog");

} // namespace

// The language list is read once here and never re-read, which is why the languages property is
// CONSTANT.
TranslationService::TranslationService(QObject *parent, const QString &catalogueFolder)
    : QObject(parent)
    , m_catalogueFolder(catalogueFolder.isEmpty() ? ResourceHelper::getResourcePath(
                            QStringLiteral("Resources/Translations"))
                                                  : catalogueFolder)
{
    readLanguageFiles();
}

TranslationService::~TranslationService()
{
    // Both translators are members, so they are taken out of QCoreApplication before they are
    // destroyed.
    QCoreApplication::removeTranslator(&m_translator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
}

QString TranslationService::visibleName(const QTranslator &translator)
{
    // QTranslator::translate returns an empty string when the entry is missing, and
    // readLanguageFiles skips such catalogues.
    return translator.translate(kNameContext, kName.source, kName.comment);
}

void TranslationService::readLanguageFiles()
{
    // QDir::Files keeps directories that match the pattern out of the list.
    const QStringList files
        = QDir(m_catalogueFolder).entryList({kPrefix + QStringLiteral("_*.qm")}, QDir::Files);
    // Starts empty, so the map holds only languages found in this scan plus the English entry
    // added at the end.
    m_languages.clear();
    if (files.isEmpty()) {
        Logger::warn(QStringLiteral("TranslationService::readLanguageFiles")
                     + QStringLiteral(": no files found in m_translationSourceDir=%1")
                           .arg(m_catalogueFolder));
    }
    for (const QString &file : files) {
        const int underscore = file.lastIndexOf(QLatin1Char('_'));
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        // The code is the text between the last underscore and the last dot. For example, in
        // "P_de.qm" the underscore is at 1 and the dot at 4, so mid(2, 2) gives "de". For
        // "P_pt_BR.qm" the result is "BR".
        const QString code = file.mid(underscore + 1, dot - underscore - 1);
        QTranslator translator;
        // A catalogue that fails to load is skipped and never becomes selectable.
        if (!translator.load(file, m_catalogueFolder)) {
            Logger::warn(QStringLiteral("TranslationService::readLanguageFiles")
                         + QStringLiteral(": No language name found in file %1").arg(file));
            continue;
        }
        const QString name = visibleName(translator);
        if (name.isEmpty()) {
            Logger::warn(QStringLiteral("TranslationService::readLanguageFiles")
                         + QStringLiteral(": No language name found in file %1").arg(file));
            continue;
        }
        // With two files naming the same language, the one listed first is kept and later ones are
        // discarded.
        if (m_languages.contains(name)) {
            Logger::warn(QStringLiteral("TranslationService::readLanguageFiles")
                         + QStringLiteral(": Duplicate file found for language \"%1\", "
                                          "discarding file %2")
                               .arg(name, file));
            continue;
        }
        m_languages.insert(name, code);
    }
    // English is always selectable, even with no English catalogue, because loadLanguage falls
    // back to "en" for anything it cannot load.
    if (!m_languages.contains(QStringLiteral("English")))
        m_languages.insert(QStringLiteral("English"), QStringLiteral("en"));
}

bool TranslationService::loadLanguage(const QString &code)
{
    // Only bare codes name a catalogue; anything else falls back to English below.
    const bool plainCode = !code.isEmpty()
        && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetterOrNumber(); });
    // A code that is not plain never reaches load, so a value such as "../x" or "de_DE" takes the
    // English branch.
    const bool loaded = plainCode
        && m_translator.load(kPrefix + QLatin1Char('_') + code + QStringLiteral(".qm"),
                             m_catalogueFolder);
    // Taken out before any re-install, so the translator is registered only once.
    QCoreApplication::removeTranslator(&m_translator);
    if (loaded) {
        QCoreApplication::installTranslator(&m_translator);
        m_currentLanguageName = visibleName(m_translator);
        m_currentLanguageCode = code;
    } else {
        // The result of this load is ignored. If the English catalogue is missing, the translator
        // stays empty because QTranslator::load discards its old contents first, and the
        // untranslated source texts show.
        m_translator.load(kPrefix + QStringLiteral("_en.qm"), m_catalogueFolder);
        QCoreApplication::installTranslator(&m_translator);
        m_currentLanguageName = QStringLiteral("English");
        m_currentLanguageCode = QStringLiteral("en");
    }
    // Must run after m_currentLanguageCode is set, because the qtbase file name is built from it.
    loadQtCatalogue();
    // Sets the default locale used by later QLocale() calls, such as the sort language in
    // ContactViewController::rebuild. For example, "de" gives German formatting.
    QLocale::setDefault(QLocale(m_currentLanguageCode));
    emit currentLanguageChanged(m_currentLanguageName);
    // Both branches return true, so callers learn of an English fallback only through the new
    // currentLanguage.
    return true;
}

void TranslationService::loadQtCatalogue()
{
    const QString folder = m_qtCatalogueFolder.isEmpty()
        ? QLibraryInfo::location(QLibraryInfo::TranslationsPath)
        : m_qtCatalogueFolder;
    const QString file = kQtPrefix + m_currentLanguageCode + QStringLiteral(".qm");
    QCoreApplication::removeTranslator(&m_qtTranslator);
    // The existence check comes first so that a missing file leads straight to the info line and
    // leaves m_qtTranslator uninstalled.
    if (QFileInfo(folder, file).isFile() && m_qtTranslator.load(file, folder)) {
        QCoreApplication::installTranslator(&m_qtTranslator);
        return;
    }
    Logger::info(QStringLiteral("TranslationService::loadQtCatalogue")
                 + QStringLiteral(": no catalogue %1 in %2, so Qt's own dialogs stay English")
                       .arg(file, folder));
}

QString TranslationService::systemLocaleName() const
{
    // The test override wins when it is set, for example "de_DE"; otherwise the real system locale
    // name is used.
    return m_systemLocaleName.isEmpty() ? QLocale::system().name() : m_systemLocaleName;
}

void TranslationService::selectSystemLanguage()
{
    const QString name = systemLocaleName();
    const int underscore = name.lastIndexOf(QLatin1Char('_'));
    // "de_DE" gives "de". A name without an underscore, such as "C", gives an empty code, which
    // loadLanguage turns into English.
    loadLanguage(underscore < 0 ? QString() : name.left(underscore));
}

bool TranslationService::switchLanguage(const QString &languageName)
{
    // Choosing the current language again reloads nothing and emits no signal.
    if (languageName == m_currentLanguageName)
        return true;
    QString code = m_languages.value(languageName);
    // An unknown name is only logged. Its code is then empty, so loadLanguage falls back to
    // English.
    if (!m_languages.contains(languageName) && languageName != QLatin1String("None")) {
        Logger::error(QStringLiteral("TranslationService::switchLanguage")
                      + QStringLiteral(": Language \"%1\" not found").arg(languageName));
    }
    if (languageName == QLatin1String("None"))
        code = systemLocaleName().left(2);
    return loadLanguage(code);
}

bool TranslationService::switchToNextLanguage(bool increment)
{
    QStringList names = m_languages.keys();
    // Case-insensitive order, so "english" and "English" sort together regardless of case.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    const int index = names.indexOf(m_currentLanguageName);
    // Fails when the current name is not in the map, for example before any language has been
    // loaded.
    if (index < 0)
        return false;
    const int count = names.size();
    // Wraps around at both ends. With 3 names, stepping forward from index 2 gives (2+1)%3 = 0,
    // and stepping back from index 0 gives (0-1+3)%3 = 2.
    const int next = increment ? (index + 1) % count : (index - 1 + count) % count;
    return switchLanguage(names.at(next));
}
