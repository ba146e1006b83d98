/*
 * Reads one update description as an INI file at construction and keeps, per display language, its
 * version, hint and three change texts. The INI groups de and en are filed under the names Deutsch
 * and English, which are the names the getters are asked for. Each getter goes through text and
 * entry, which return the stored field or, for an unknown language, log a warning and return the
 * key name itself as a fallback. Keys missing from the file, or a file that cannot be read, leave
 * empty texts but still create both language entries.
 */
#include "modules/UpdateInfo.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QSettings>

namespace {

// Line breaks travel as the two characters backslash and "n", left over after the INI
// reader's own unescaping.
QString withLineBreaks(QString text)
{
    // Example: the read text a\nb, with a real backslash, becomes a, CR LF, b.
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

} // namespace

UpdateInfo::UpdateInfo(const QString &path)
{
    // No codec is set: descriptions are Latin-1, which is what the INI reader reads then.
    const QSettings file(
        FileSystem::settingsFileName(path, QStringLiteral("UpdateInfo::UpdateInfo")),
        QSettings::IniFormat);
    // Each pair maps an INI group to the language name callers pass in.
    const std::pair<const char *, const char *> groups[] = {{"de", "Deutsch"}, {"en", "English"}};
    for (const auto &[group, language] : groups) {
        const QString prefix = QLatin1String(group) + QLatin1Char('/');
        auto read = [&](const char *key) {
            return file.value(prefix + QLatin1String(key), QString()).toString();
        };
        Entry entry;
        entry.version = read("Version");
        entry.hint = withLineBreaks(read("Hint"));
        entry.change1 = withLineBreaks(read("Change1"));
        entry.change2 = withLineBreaks(read("Change2"));
        entry.change3 = withLineBreaks(read("Change3"));
        m_entries.insert(QLatin1String(language), entry);
    }
}

UpdateInfo::~UpdateInfo() = default;

// The getter's name only goes into the warning.
const UpdateInfo::Entry *UpdateInfo::entry(const QString &languageName, const char *getter) const
{
    const auto found = m_entries.constFind(languageName);
    if (found != m_entries.constEnd())
        return &found.value();
    Logger::warn(QStringLiteral("UpdateInfo::") + QLatin1String(getter)
                 + QStringLiteral(": language not found, languageName=%1").arg(languageName));
    return nullptr;
}

QString UpdateInfo::text(const QString &languageName, const char *getter, QString Entry::*field,
                         const QString &fallback) const
{
    const Entry *found = entry(languageName, getter);
    // Example: getHint for Nederlands logs a warning and returns the text Hint.
    return found ? found->*field : fallback;
}

QString UpdateInfo::getVersion(const QString &languageName) const
{
    return text(languageName, "getVersion", &Entry::version, QStringLiteral("Version"));
}

QString UpdateInfo::getHint(const QString &languageName) const
{
    return text(languageName, "getHint", &Entry::hint, QStringLiteral("Hint"));
}

QString UpdateInfo::getChange1(const QString &languageName) const
{
    return text(languageName, "getChange1", &Entry::change1, QStringLiteral("Change1"));
}

QString UpdateInfo::getChange2(const QString &languageName) const
{
    return text(languageName, "getChange2", &Entry::change2, QStringLiteral("Change2"));
}

QString UpdateInfo::getChange3(const QString &languageName) const
{
    return text(languageName, "getChange3", &Entry::change3, QStringLiteral("Change3"));
}
