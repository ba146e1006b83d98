// ostrel-screenshots <folder>
// Runs the application, walks its pages and frame dialogs in both languages and saves a
// picture of each into <folder>. Meant for a throw-away HOME under xvfb-run.

#include "CopyPagePhotos.h"
#include "app/Manager.h"
#include "app/OstrelApplication.h"
#include "app/VersionInfo.h"
#include "core/FileSystem.h"
#include "core/MainViewController.h"
#include "core/SettingsService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QtWebEngine>

#include <functional>

namespace {

// Same as wait in CopyPagePhotos: a local event loop runs for ms milliseconds, so the UI keeps
// working while the caller blocks.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition before any pause, so a condition that already holds returns at once.
// Otherwise it polls every 50 ms until the deadline; with 10000 ms, for example, about 200 polls
// are made before false is returned.
bool waitUntil(const std::function<bool()> &condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        pause(50);
    }
    return true;
}

// Drives the running application through its pages and dialogs in each language and saves a PNG of
// the main window into one folder for each state.
class Photographer
{
public:
    Photographer(Manager &manager, const QString &folder)
        : m_manager(manager)
        , m_folder(folder)
    { }

    // Returns 0 after all pictures are taken. It returns 1 through fail when the window or the
    // dialog loader is missing, and does so before any picture is taken.
    int run()
    {
        // The main window exists only after the QML engine has loaded its root object inside the
        // event loop, hence the polling for up to 20 seconds.
        if (!waitUntil([this] { return window() != nullptr; }, 20000)) {
            return fail(QStringLiteral("the main window did not load"));
        }
        // A fixed window size gives every picture the same dimensions.
        window()->resize(1100, 900);
        // Accounts that a first-time user could take over.
        for (const char *account : {"previous.account@demo.ostrel.test", "ward3@demo.ostrel.test"})
            QDir().mkpath(FileSystem::getUsersFolderPath() + QLatin1String(account));
        // Every dialog in this run is shown and closed by name through this object.
        m_loader = window()->findChild<QObject *>(QStringLiteral("dialogLoader"));
        if (!m_loader)
            return fail(QStringLiteral("no dialog loader"));

        // setLanguage gets the display name and the prefix gets the code, so English pictures get
        // names such as en_login.png.
        const std::pair<const char *, const char *> languages[]
            = {{"English", "en"}, {"Deutsch", "de"}};
        for (const auto &[language, code] : languages) {
            m_manager.settingsService().setLanguage(QLatin1String(language));
            const QString prefix = QLatin1String(code) + QLatin1Char('_');

            // The login page is shown before signInPage, which waits for the dialog that this page
            // can open.
            page(MainViewController::PAGE_LOGIN);
            signInPage(prefix + QStringLiteral("login_signin"));
            shoot(prefix + QStringLiteral("login"));
            // Parameters go in the shape each dialog takes: a plain number, a bool, a string or a
            // list.
            dialog(prefix + QStringLiteral("login_error"), QStringLiteral("LoginErrorDialog"), 8);
            dialog(prefix + QStringLiteral("login_migration"), QStringLiteral("MigrationDialog"));
            dialog(prefix + QStringLiteral("login_migration_select"),
                   QStringLiteral("MigrationSelectUserDialog"), true);
            dialog(prefix + QStringLiteral("login_migration_progress"),
                   QStringLiteral("MigrationProgressDialog"));
            dialog(prefix + QStringLiteral("login_update_notice"),
                   QStringLiteral("NewLoginProcedureDialog"));
            dialog(prefix + QStringLiteral("login_external_link"),
                   QStringLiteral("ExternalLinkDialog"),
                   QVariantList{QStringLiteral("https://example.org/")});
            dialog(prefix + QStringLiteral("login_language"), QStringLiteral("LanguageDialog"));
            dialog(prefix + QStringLiteral("login_info"), QStringLiteral("InfoDialog"));
            dialog(prefix + QStringLiteral("login_gtc"), QStringLiteral("HtmlDialog"),
                   QVariantList{QStringLiteral("GTC")});
            dialog(prefix + QStringLiteral("login_privacy"), QStringLiteral("HtmlDialog"),
                   QVariantList{QStringLiteral("Privacy")});
            dialog(prefix + QStringLiteral("login_imprint"), QStringLiteral("HtmlDialog"),
                   QVariantList{QStringLiteral("Imprint")});

            page(MainViewController::PAGE_COPY);
            shoot(prefix + QStringLiteral("frame_copy"));
            dialog(prefix + QStringLiteral("module"), QStringLiteral("ModuleDialog"));
            dialog(prefix + QStringLiteral("user"), QStringLiteral("UserDialog"));
            // The adjust callback sets subMenu on the dialog after it is shown, so this picture
            // shows that sub menu.
            dialog(
                prefix + QStringLiteral("user_startmodule"), QStringLiteral("UserDialog"), {},
                [](QObject *item) { item->setProperty("subMenu", QStringLiteral("StartModule")); });
            dialog(prefix + QStringLiteral("user_language"), QStringLiteral("UserDialog"), {},
                   [](QObject *item) { item->setProperty("subMenu", QStringLiteral("Language")); });
            dialog(prefix + QStringLiteral("info"), QStringLiteral("InfoDialog"));
            dialog(prefix + QStringLiteral("help"), QStringLiteral("HtmlDialog"),
                   QVariantList{QStringLiteral("Help")});
            dialog(prefix + QStringLiteral("information"), QStringLiteral("InformationDialog"),
                   QVariantList{QStringLiteral("Ostrel"), QStringLiteral("Version 1.5.0")});
            dialog(prefix + QStringLiteral("log"), QStringLiteral("LogDialog"));
            dialog(prefix + QStringLiteral("relogin"), QStringLiteral("ReloginPromptDialog"));
            dialog(prefix + QStringLiteral("bubble_server"),
                   QStringLiteral("BubbleDialogKelvroServerConnection"));
            dialog(prefix + QStringLiteral("bubble_generator"),
                   QStringLiteral("BubbleDialogQuilo3Connection"));
            dialog(prefix + QStringLiteral("server_connection"),
                   QStringLiteral("ServerConnectionDialog"));
            dialog(prefix + QStringLiteral("quilo3_connection"),
                   QStringLiteral("Quilo3ConnectionDialog"));
            dialog(prefix + QStringLiteral("sync_error_timeout"), QStringLiteral("SyncErrorDialog"),
                   QVariantList{0, 2, QStringLiteral("FILE_SERVICECENTER")});
            dialog(prefix + QStringLiteral("sync_error_cancelled"),
                   QStringLiteral("SyncErrorDialog"), QVariantList{1, 0, QString()});
            dialog(prefix + QStringLiteral("sync_error_list_limit"),
                   QStringLiteral("SyncErrorDialog"),
                   QVariantList{2, 6, QStringLiteral("LIST_USERSET_TEMPLATES"), 1000});
            // A fresh CopyPagePhotos is built for each language, so its staging runs again each
            // time; the lambdas route its pictures through this object's shoot and dialog.
            synchronizePage(prefix + QStringLiteral("synchronize"));
            CopyPagePhotos(
                m_manager, m_loader, [this](const QString &name) { shoot(name); },
                [this](const QString &name, const QString &dialogName, const QVariant &parameters) {
                    dialog(name, dialogName, parameters);
                })
                .run(prefix);
            // The update page and its dialogs close the round for this language.
            page(MainViewController::PAGE_UPDATE);
            shoot(prefix + QStringLiteral("frame_update"));
            dialog(prefix + QStringLiteral("update_upload"),
                   QStringLiteral("Quilo3UpdatePageDialog"));
            dialog(prefix + QStringLiteral("update_upload_progress"),
                   QStringLiteral("FileUploadDialog"), 3);
            dialog(prefix + QStringLiteral("update_download_progress"),
                   QStringLiteral("FileDownloadDialog"));
            dialog(prefix + QStringLiteral("update_upload_outcome"),
                   QStringLiteral("UpdateQuilo3UploadDialog"));
            dialog(prefix + QStringLiteral("update_history_status"),
                   QStringLiteral("UpdateHistoryDialog"), QStringLiteral("1"));
        }
        return 0;
    }

private:
    // Gives the engine's first root object as a window; the result is null while nothing is loaded
    // or if that object is not a QQuickWindow.
    QQuickWindow *window() const
    {
        const QList<QObject *> roots = m_manager.engine().rootObjects();
        return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    }

    // Writes the message to stderr with the tool's name in front; the returned 1 becomes main's
    // exit code.
    int fail(const QString &why)
    {
        QTextStream(stderr) << "ostrel-screenshots: " << why << "\n";
        return 1;
    }

    void page(MainViewController::Page value)
    {
        // Switches the main page and allows 300 ms for the change to render.
        m_manager.mainViewController().setCurrentPage(value);
        pause(300);
    }

    // With the server up, the login page signs in at once and shows the identity provider's
    // page: that page is photographed and closed.
    void signInPage(const QString &name)
    {
        // Without a server connection this step is skipped and no picture is taken.
        if (!m_manager.communicationController().isKelvroServerConnected())
            return;
        // Waits up to 10 seconds for the loader to hold an HtmlDialog whose view has stopped
        // loading and carries a title; on timeout no picture is taken and nothing is closed.
        const bool shown = waitUntil(
            [this] {
                QObject *item = m_loader->property("item").value<QObject *>();
                QObject *view = item ? item->property("view").value<QObject *>() : nullptr;
                return m_loader->property("dialog").toString() == QLatin1String("HtmlDialog")
                    && view && !view->property("loading").toBool()
                    && !view->property("title").toString().isEmpty();
            },
            10000);
        if (!shown)
            return;
        shoot(name);
        // Closed through the loader with true as the second argument, unlike the other dialogs.
        QMetaObject::invokeMethod(m_loader, "closeDialog", Q_ARG(QVariant, false),
                                  Q_ARG(QVariant, true));
        pause(100);
    }

    // The page shows only while a run is active: for the picture the application's own run
    // is replaced by a stand-in in the middle of its uploads, and put back afterwards.
    void synchronizePage(const QString &name)
    {
        // The current SynchronizeService is saved before the map takes its place.
        QQmlContext *context = m_manager.engine().rootContext();
        const QVariant service = context->contextProperty(QStringLiteral("SynchronizeService"));
        // The map is built once and reused for the second language; only isActive changes between
        // calls.
        if (!m_run) {
            m_run = new QQmlPropertyMap(&m_manager);
            // Fixed status, position and count values, which the synchronize page reads to draw
            // its progress.
            const std::pair<const char *, int> values[] = {{"status", 1},
                                                           {"position", 3},
                                                           {"userSetUploadTotalCount", 4},
                                                           {"cUserSetUpload", 4},
                                                           {"appLogUploadTotalCount", 10},
                                                           {"cAppLogUpload", 6},
                                                           {"firmwareTotalCount", 0},
                                                           {"cFirmware", 0},
                                                           {"userSetTemplatesTotalCount", 0},
                                                           {"cUserSetTemplates", 0},
                                                           {"userSetDownloadTotalCount", 0},
                                                           {"cUserSetDownload", 0}};
            for (const auto &[key, value] : values)
                m_run->insert(QLatin1String(key), value);
            m_run->insert(QStringLiteral("canCancel"), true);
        }
        // Setting isActive to true is what makes the page show; the map is then installed as
        // SynchronizeService.
        m_run->insert(QStringLiteral("isActive"), true);
        context->setContextProperty(QStringLiteral("SynchronizeService"), m_run);
        pause(400);
        shoot(name);
        // The run is marked inactive before the saved service is restored; if no service was set
        // before, the map stays installed in its inactive state.
        m_run->insert(QStringLiteral("isActive"), false);
        pause(100);
        if (service.isValid())
            context->setContextProperty(QStringLiteral("SynchronizeService"), service);
    }

    // Shows the named dialog through the loader with the given parameters, lets adjust change the
    // shown item, photographs it and closes it. The pauses alone make each call take at least
    // about 700 ms.
    void dialog(const QString &name, const QString &dialogName, const QVariant &parameters = {},
                const std::function<void(QObject *)> &adjust = {})
    {
        QMetaObject::invokeMethod(m_loader, "showDialog", Q_ARG(QVariant, dialogName),
                                  Q_ARG(QVariant, parameters));
        // The loader's item is the dialog just created. It may be null, and then adjust and the
        // HTML wait are skipped, but the picture is still taken.
        QObject *item = m_loader->property("item").value<QObject *>();
        if (item && adjust)
            adjust(item);
        // HTML dialogs load their content asynchronously, so up to 10 seconds are allowed; the
        // picture is taken even if loading has not finished.
        if (item && dialogName == QLatin1String("HtmlDialog")) {
            waitUntil(
                [item] {
                    QObject *view = item->property("view").value<QObject *>();
                    return view && !view->property("loading").toBool();
                },
                10000);
        }
        // Together with the 200 ms pause inside shoot, this gives about 600 ms for the dialog to
        // settle.
        pause(400);
        shoot(name);
        // Here the second close argument is an empty QVariant.
        QMetaObject::invokeMethod(m_loader, "closeDialog", Q_ARG(QVariant, false),
                                  Q_ARG(QVariant, QVariant()));
        pause(100);
    }

    // Saves a grab of the main window as folder/name.png and prints that path on stdout, one line
    // per picture; a failed save is not reported.
    void shoot(const QString &name)
    {
        pause(200);
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        // window() is assumed non-null here; run has checked it before any picture is taken.
        window()->grabWindow().save(path);
        QTextStream(stdout) << path << "\n";
    }

    Manager &m_manager;
    QString m_folder;
    QObject *m_loader = nullptr;
    // Created on the first synchronizePage call and parented to the manager.
    QQmlPropertyMap *m_run = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    // A fixed hash seed makes QHash iteration order the same on every run, so anything built from
    // it comes out in the same order; it is set before Qt starts.
    qputenv("QT_HASH_SEED", "0");
    // Exit code 2 marks wrong usage, apart from the 1 that a failed run returns.
    if (argc < 2) {
        QTextStream(stderr) << "usage: ostrel-screenshots <folder>\n";
        return 2;
    }
    // Made absolute, so the picture paths do not depend on later changes of the working directory.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder);

    QCoreApplication::setApplicationName(QLatin1String(VersionInfo::ProductName));
    QCoreApplication::setApplicationVersion(QLatin1String(VersionInfo::FileVersion));
    // Context sharing and QtWebEngine::initialize must both come before the application object is
    // created, as QtWebEngine requires.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngine::initialize();
    OstrelApplication app(argc, argv);
    // The version is set again after construction, this time from ApplicationVersion.
    QCoreApplication::setApplicationVersion(QLatin1String(VersionInfo::ApplicationVersion));
    app.initializeManager();

    Photographer photographer(*app.manager(), folder);
    int result = 0;
    // Let the start-up events (the main window load among them) run first.
    QTimer::singleShot(100, &app, [&] {
        result = photographer.run();
        app.quit();
    });
    app.exec();
    return result;
}
