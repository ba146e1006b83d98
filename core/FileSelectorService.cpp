/*
 * Shows folder and file dialogs through a replaceable chooser and keeps four start places: one
 * shared by the plain folder and file pickers, one for update files, one for chronicle files and
 * one for getDirectory. Each getter opens in its own place and moves that place only when the user
 * picked something, so a cancelled dialog leaves it unchanged.
 */
#include "core/FileSelectorService.h"

#include "core/ResourceHelper.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The default chooser opens its dialogs without a parent window, and only the file dialog is given
// the filter.
QString showPlatformDialog(FileSelectorService::DialogKind kind, const QString &caption,
                           const QString &startFolder, const QString &filter)
{
    if (kind == FileSelectorService::DialogKind::Folder)
        return QFileDialog::getExistingDirectory(nullptr, caption, startFolder,
                                                 QFileDialog::ShowDirsOnly);
    return QFileDialog::getOpenFileName(nullptr, caption, startFolder, filter);
}

// Folder of a chosen file, made absolute: "/x/y/a.esb" gives "/x/y".
QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

} // namespace

// The start places begin in the user's home; the chronicle files usually sit in Documents.
FileSelectorService::FileSelectorService(QObject *parent)
    : QObject(parent)
    , m_lastFolder(QDir::homePath())
    , m_lastUpdateFileFolder(QDir::homePath())
    , m_chronoFolder(ResourceHelper::getWritableLocation())
    , m_directoryFolder(QDir::home())
    , m_chooser(showPlatformDialog)
{ }

QString FileSelectorService::getExistingDirectory(const QString &caption)
{
    const QString folder = m_chooser(DialogKind::Folder, caption, m_lastFolder, QString());
    if (!folder.isEmpty())
        m_lastFolder = folder;
    return folder;
}

QString FileSelectorService::getExistingFile(const QString &caption)
{
    const QString file = m_chooser(DialogKind::OpenFile, caption, m_lastFolder, QString());
    if (!file.isEmpty())
        m_lastFolder = folderOf(file);
    return file;
}

QString FileSelectorService::getEsbFile(const QString &caption)
{
    const QString file = m_chooser(DialogKind::OpenFile, caption, m_lastUpdateFileFolder,
                                   QStringLiteral("Update Files (*.esb)"));
    if (!file.isEmpty())
        m_lastUpdateFileFolder = folderOf(file);
    return file;
}

QString FileSelectorService::getChronoFiles(const QString &caption)
{
    const QString file = m_chooser(DialogKind::OpenFile, caption, m_chronoFolder.absolutePath(),
                                   QStringLiteral("Chrono Files (*.fix *.flex *.zip)"));
    if (!file.isEmpty())
        m_chronoFolder.setPath(folderOf(file));
    return file;
}

QString FileSelectorService::getDirectory(const QString &caption)
{
    const QString folder
        = m_chooser(DialogKind::Folder, caption, m_directoryFolder.absolutePath(), QString());
    // Remembers the parent of the chosen folder, not the folder itself: "/home/u/data/" is cleaned
    // to "/home/u/data", and the next dialog starts in "/home/u".
    if (!folder.isEmpty())
        m_directoryFolder.setPath(QFileInfo(QDir::cleanPath(folder)).path());
    return folder;
}
