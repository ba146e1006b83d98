/*
 * Points HOME and the XDG folders at a fresh temporary directory, clears the variables that could
 * bring in a real documents folder or settings secrets, and picks an offscreen, software-drawn
 * platform when none is set. The directory lives as long as the object, so it must be built before
 * anything reads these variables.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

TestEnvironment::TestEnvironment()
    : m_home(QDir::tempPath() + QStringLiteral("/ostrel-test-XXXXXX"))
{
    const QString home = m_home.path();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // Owner-only access (0700), as the XDG base directory rules require of the runtime folder.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qunsetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("OSTREL_SETTINGS_PASSPHRASE");
    qunsetenv("OSTREL_SETTINGS_KEY_FILE");
    // A fixed hash seed makes the iteration order of Qt hashes the same on every run.
    qputenv("QT_HASH_SEED", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform has no OpenGL: Qt Quick draws in software there.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen"
        && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // documents() reads HOME back from the environment, so this has to come after HOME is set.
    QDir().mkpath(documents());
}

TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::home() const
{
    return m_home.path();
}

QString TestEnvironment::documents()
{
    // Built from HOME as it is at call time, not from the object, which lets it be static.
    return QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/Documents");
}

int TestEnvironment::modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and the setuid, setgid and sticky bits; a folder made 0700
    // gives 448.
    return int(info.st_mode & 0777);
}
