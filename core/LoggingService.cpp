/*
 * Keeps a per-user activity log as an XML file. Each call escapes its values into one element
 * line, writes a one-line summary to the application log and adds the element to an in-memory
 * list. saveLogfile hands m_file only the entries past m_entriesInFile and falls back to writing
 * every entry whole when m_file answers NotTheSameFile. login must come first: it sets the folder
 * name and role from which formPath derives the path. logout writes a closing entry, then clears
 * all per-user state. Entries that fail to reach the file stay listed for the next save.
 */
#include "core/LoggingService.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QTextCodec>

namespace {

// Where a value stands: inside an attribute, or as the text of an element.
enum class Place { Attribute, Text };

// Values come from peers and users (device names, file names): they must never be able to
// end an attribute or open an element of their own. XML 1.0 cannot carry most control
// characters, lone surrogates or U+FFFE and U+FFFF at all, not even as references: each
// becomes "?", as in the application log, so the entry keeps its shape and the file stays
// well formed. Tab, line feed and carriage return are characters XML carries; inside an
// attribute they are written as references, else reading would turn them into blanks.
QString escaped(const QString &value, Place place = Place::Attribute)
{
    QString result;
    result.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Works on UTF-16 code units, so a character outside the basic plane arrives as two units
        // and is handled in the default branch.
        switch (c.unicode()) {
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '\'':
            result += QLatin1String("&apos;");
            break;
        case '\t':
        case '\n':
        case '\r':
            // In an attribute, arg writes the code in decimal: tab becomes "&#9;", line feed
            // "&#10;" and carriage return "&#13;".
            if (place == Place::Attribute)
                result += QStringLiteral("&#%1;").arg(c.unicode());
            else
                result += c;
            break;
        default:
            // A high surrogate followed by a low one is a valid pair: both units are copied and i
            // skips the low one. A high surrogate at the end of the value, or one followed by
            // anything else, falls through to "?".
            if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
                result += c;
                result += value.at(++i);
            } else if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE) {
                result += QLatin1Char('?');
            } else {
                result += c;
            }
            break;
        }
    }
    return result;
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString origin(const char *operation)
{
    return QStringLiteral("LoggingService::") + QLatin1String(operation);
}

// The file is read on Windows-style systems: CR LF line ends throughout, in its code page.
QByteArray encoded(QString text)
{
    // Line ends are first made plain "\n" so an existing CR LF does not become CR CR LF:
    // "a\r\nb\n" becomes "a\nb\n", then "a\r\nb\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QTextCodec *codec = QTextCodec::codecForName("windows-1252");
    // Without the windows-1252 codec the text is written as Latin-1 instead.
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

// The file's lines of the entries from the given one on.
QByteArray entryLines(const QStringList &entries, int from)
{
    QString text;
    // Each entry is one line indented by four spaces. When from is at or past the end of the list,
    // the result is empty.
    for (int i = from; i < entries.size(); ++i)
        text += QStringLiteral("    ") + entries.at(i) + QLatin1Char('\n');
    return encoded(text);
}

} // namespace

// m_file is given the encoded XML declaration and opening root element, and the encoded closing
// root element, alongside the entries. The clock defaults to the current local time.
LoggingService::LoggingService(QObject *parent)
    : QObject(parent)
    , m_file(encoded(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                                    "<OstrelUserLog XMLDokumententypversion=\"1.0\">\n")),
             encoded(QStringLiteral("</OstrelUserLog>\n")))
    , m_clock([] { return QDateTime::currentDateTime(); })
{ }

LoggingService::~LoggingService() = default;

QString LoggingService::now() const
{
    return m_clock().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

void LoggingService::append(const QString &entry)
{
    // The entry is kept even while file logging is off, so startLoggingToFile can later write
    // everything gathered since login.
    m_entries.append(entry);
    if (m_loggingToFile)
        saveLogfile();
}

void LoggingService::formPath()
{
    // Cleared first, so every refusal below leaves the path empty, and saveLogfile then reports
    // that there is no file to write.
    m_logFilePath.clear();
    if (!FileSystem::isValidUserFolderName(m_folderName))
        return;
    // The name takes the form ostrel_<folder>_<role>_<yyMMdd_hhmmss>.xml. The time comes from
    // m_clock when the path is formed.
    const QString name
        = QStringLiteral("ostrel_%1_%2_%3.%4")
              .arg(m_folderName, m_roleKey, m_clock().toString(QStringLiteral("yyMMdd_hhmmss")),
                   QStringLiteral("xml"));
    // The role key is not checked anywhere else, so the whole name is checked here. A role
    // containing a separator therefore yields no path.
    if (!FileSystem::isBareUserFolderName(name))
        return;
    const QString folder
        = FileSystem::getUserFolderPath(m_folderName, QStringLiteral("ostrel_logFiles"));
    // getUserFolderPath can return an empty path; no file path is formed from it.
    if (!folder.isEmpty())
        m_logFilePath = folder + QLatin1Char('/') + name;
}

void LoggingService::login(const QString &user, const QString &folderName, const QString &roleKey,
                           const QString &language, const QString &startModule,
                           const QString &appVersion)
{
    m_userName = user;
    m_folderName = folderName;
    m_roleKey = roleKey;
    // The path is formed before the Login entry is appended, so that entry can already be saved
    // when file logging is on.
    formPath();
    Logger::info(origin("login")
                 + QStringLiteral(": userName=%1, role=%2, language=%3, startModule=%4, "
                                  "appVersion=%5")
                       .arg(user, roleKey, language, startModule, appVersion));
    append(QStringLiteral("<Login      Datetime=\"%1\" UserID=\"%2\" Rolle=\"%3\" Sprache=\"%4\" "
                          "Startmodul=\"%5\" AppVersion=\"%6\" />")
               .arg(now(), escaped(user), escaped(roleKey), escaped(language), escaped(startModule),
                    escaped(appVersion)));
}

void LoggingService::logout(const QString &user, const QString &roleKey)
{
    Logger::info(origin("logout") + QStringLiteral(": userName=%1, role=%2").arg(user, roleKey));
    // Added directly rather than through append, so saveLogfile runs exactly once whether or not
    // file logging is on.
    m_entries.append(
        QStringLiteral("<Logout     Datetime=\"%1\" UserID=\"%2\" />").arg(now(), escaped(user)));
    saveLogfile();
    m_entries.clear();
    // The count and m_file are reset together with the entries, so the next login starts from an
    // empty list and a count of zero.
    m_entriesInFile = 0;
    m_file.forget();
    m_userName.clear();
    m_folderName.clear();
    m_roleKey.clear();
    m_logFilePath.clear();
}

void LoggingService::connectionEntry(const char *operation, const QString &element,
                                     const QString &systemName, const QString &host,
                                     const QString &port, bool ssl)
{
    Logger::info(origin(operation)
                 + QStringLiteral(": systemName=%1, hostIpAddr=%2, port=%3, sslEncryption=%4")
                       .arg(systemName, host, port, trueFalse(ssl)));
    // Each element string carries its own trailing blanks, which line up the first attribute
    // across entry kinds.
    append(element
           + QStringLiteral(
                 "Datetime=\"%1\" System=\"%2\" Host=\"%3\" Port=\"%4\" SslEncryption=\"%5\" />")
                 .arg(now(), escaped(systemName), escaped(host), escaped(port), trueFalse(ssl)));
}

void LoggingService::connectSystem(const QString &systemName, const QString &host,
                                   const QString &port, bool ssl)
{
    connectionEntry("connectSystem", QStringLiteral("<Connect    "), systemName, host, port, ssl);
}

void LoggingService::disconnectSystem(const QString &systemName, const QString &host,
                                      const QString &port, bool ssl)
{
    connectionEntry("disconnectSystem", QStringLiteral("<Disconnect "), systemName, host, port,
                    ssl);
}

void LoggingService::connectQuilo3Server(const QString &host, const QString &port, bool ssl)
{
    connectSystem(QLatin1String(Quilo3System), host, port, ssl);
}

void LoggingService::disconnectQuilo3Server(const QString &host, const QString &port, bool ssl)
{
    disconnectSystem(QLatin1String(Quilo3System), host, port, ssl);
}

void LoggingService::connectKelvroServer(const QString &host, const QString &port, bool ssl)
{
    connectSystem(QLatin1String(KelvroServerSystem), host, port, ssl);
}

void LoggingService::disconnectKelvroServer(const QString &host, const QString &port, bool ssl)
{
    disconnectSystem(QLatin1String(KelvroServerSystem), host, port, ssl);
}

void LoggingService::transferEntry(const char *operation, const QString &element,
                                   const QString &fileType, const QString &system,
                                   const QString &filename)
{
    Logger::info(
        origin(operation)
        + QStringLiteral(": fileType=%1, system=%2, filename=%3").arg(fileType, system, filename));
    append(element
           + QStringLiteral("Datetime=\"%1\" FileType=\"%2\" System=\"%3\" Filename=\"%4\" />")
                 .arg(now(), escaped(fileType), escaped(system), escaped(filename)));
}

void LoggingService::upload(const QString &fileType, const QString &system, const QString &filename)
{
    transferEntry("upload", QStringLiteral("<Upload     "), fileType, system, filename);
}

void LoggingService::download(const QString &fileType, const QString &system,
                              const QString &filename)
{
    transferEntry("download", QStringLiteral("<Download   "), fileType, system, filename);
}

void LoggingService::error(const QString &message)
{
    Logger::info(origin("error") + QStringLiteral(": errorMessage=%1").arg(message));
    // The message becomes element text, so Place::Text keeps its line breaks raw while markup
    // characters are still escaped.
    append(QStringLiteral("<Error      Datetime=\"%1\" > \n%2\n</Error>")
               .arg(now(), escaped(message, Place::Text)));
}

void LoggingService::quilo3DeviceInfo(const QString &serialNumber, const QString &name,
                                      const QString &softwareVersion, const QString &type)
{
    Logger::info(origin("quilo3DeviceInfo")
                 + QStringLiteral(": serialNumber=%1, name=%2, softwareVersion=%3, type=%4")
                       .arg(serialNumber, name, softwareVersion, type));
    append(QStringLiteral("<DeviceInfo Datetime=\"%1\" SerialNumber=\"%2\" Name=\"%3\" "
                          "SoftwareVersion=\"%4\" Type=\"%5\" />")
               .arg(now(), escaped(serialNumber), escaped(name), escaped(softwareVersion),
                    escaped(type)));
}

void LoggingService::startLoggingToFile()
{
    m_loggingToFile = true;
    // The path is formed here only when there is none yet and login has set a folder and role; the
    // log line is written only in that case.
    if (m_logFilePath.isEmpty() && !m_folderName.isEmpty() && !m_roleKey.isEmpty()) {
        formPath();
        Logger::info(origin("startLoggingToFile")
                     + QStringLiteral(": userName=%1, roleAsString=%2, logfileFullpath=%3")
                           .arg(m_userName, m_roleKey, m_logFilePath));
    }
    // Saves at once, so entries gathered before file logging started reach the file.
    saveLogfile();
}

void LoggingService::stopLoggingToFile()
{
    m_loggingToFile = false;
}

bool LoggingService::saveLogfile()
{
    if (m_logFilePath.isEmpty() && !m_folderName.isEmpty() && !m_roleKey.isEmpty())
        formPath();
    if (m_logFilePath.isEmpty()) {
        Logger::error(origin("saveLogfile") + QStringLiteral(": no activity log file to write"));
        return false;
    }
    // Only the entries not yet in the file are added, so an entry costs the same however long
    // the log is; a file that is not the one written last is written whole.
    QString reason;
    ActivityLogFile::Outcome outcome
        = m_file.append(m_logFilePath, entryLines(m_entries, m_entriesInFile), &reason);
    // Falls back to a whole write, for example after logout or when this path is not the file last
    // written. The whole write uses all entries from index 0.
    if (outcome == ActivityLogFile::Outcome::NotTheSameFile)
        outcome = m_file.writeWhole(m_logFilePath, entryLines(m_entries, 0), &reason);
    if (outcome != ActivityLogFile::Outcome::Written) {
        Logger::error(origin("saveLogfile")
                      + QStringLiteral(": Could not write the activity log %1 (%2); its entries "
                                       "are kept for the next write")
                            .arg(m_logFilePath, reason));
        return false;
    }
    // Advanced only on success. With 5 entries and 3 already written, append received entries 3
    // and 4, and the count becomes 5. After a failure the count stays at 3, so the next save
    // retries the same entries.
    m_entriesInFile = m_entries.size();
    return true;
}
