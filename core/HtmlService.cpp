#include "core/HtmlService.h"

#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"
#include "core/Settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kResourceRoot(":/Resources/Html");
const QLatin1String kFolderName("/KelvroOstrel_Html");

// A folder only this user can enter, never one where another user could plant pages under a
// predictable name: the runtime folder as Qt checks it (ours, mode 0700; when the session's
// is not safe, Qt makes a private one of its own or gives none), else the cache folder.
QString defaultRoot()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/Ostrel");
    return base + kFolderName;
}

// The copy is made anew at every start and thrown away at the next, so it is written without
// the sync to disk that a lasting file gets. Owner-only from its creation; O_EXCL and
// O_NOFOLLOW, as the tree was just removed and nothing may stand in for a page.
bool copyPage(const QString &source, const QString &target)
{
    QFile in;
    if (!SafeFile::openRegular(source, in))
        return false;
    const QByteArray bytes = in.readAll();
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    bool written = false;
    {
        QFile out;
        if (out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            written = out.write(bytes) == bytes.size() && out.flush();
    }
    return ::close(fd) == 0 && written;
}

bool isOneName(const QString &part)
{
    return FileSystem::isBareFileName(part);
}

} // namespace

HtmlService::HtmlService(QObject *parent, const QString &root)
    : QObject(parent)
    , m_root(root.isEmpty() ? defaultRoot() : root)
{ }

QString HtmlService::getHtmlFromFile(const QString &filename) const
{
    QFile file;
    QString reason;
    if (!SafeFile::openRegular(filename, file, &reason)) {
        Logger::error(QStringLiteral("HtmlService::getHtmlFromFile")
                      + QStringLiteral(": cannot read %1 (%2)").arg(filename, reason));
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString HtmlService::urlFor(const QString &relativePath) const
{
    return QUrl::fromLocalFile(m_root + relativePath).toString();
}

QString HtmlService::getUrlForHelp(const QString &platform, const QString &language,
                                   const QString &module) const
{
    // QML hands in the names; a part that is not one plain name points at no page.
    if (!isOneName(language) || !isOneName(module))
        return QStringLiteral("about:blank");
    const QString platformFolder
        = platform == QLatin1String("ios") ? QStringLiteral("iOS") : QStringLiteral("Windows");
    return urlFor(QStringLiteral("/Help/%1/%2/%3.html").arg(platformFolder, language, module));
}

QString HtmlService::getUrlForGTC(const QString &language) const
{
    return isOneName(language) ? urlFor(QStringLiteral("/Legal/%1/GTC.html").arg(language))
                               : QStringLiteral("about:blank");
}

QString HtmlService::getUrlForImprint(const QString &language) const
{
    return isOneName(language) ? urlFor(QStringLiteral("/Legal/%1/Imprint.html").arg(language))
                               : QStringLiteral("about:blank");
}

QString HtmlService::getUrlForPrivacy(const QString &language) const
{
    return isOneName(language)
        ? urlFor(QStringLiteral("/Legal/%1/PrivacyPolicy.html").arg(language))
        : QStringLiteral("about:blank");
}

void HtmlService::requestShowHtmlDialog(const QString &page)
{
    emit showHtmlDialog(page);
}

void HtmlService::requestHideHtmlDialog()
{
    emit hideHtmlDialog();
}

QString HtmlService::getDefaultLoginUserName() const
{
    const Settings *settings = Settings::instance();
    return settings
        ? settings->getValue(QStringLiteral("Preferences/DefaultLoginUserName"), QString())
        : QString();
}

bool HtmlService::copyHtmlResources()
{
    QDir(m_root).removeRecursively();
    if (!FileSystem::createDirectory(m_root))
        return false;
    bool complete = true;
    QDirIterator it(kResourceRoot, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = m_root + source.mid(kResourceRoot.size());
        if (it.fileInfo().isDir()) {
            complete = FileSystem::createDirectory(target) && complete;
        } else {
            FileSystem::createDirectory(QFileInfo(target).path());
            complete = copyPage(source, target) && complete;
        }
    }
    return complete;
}
