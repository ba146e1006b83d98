/*
 * Drives a user's login and logout. loginUser either signs in offline from the stored credentials
 * line when the server is unreachable, or starts a token refresh or a sign-in through
 * m_openIdConnect; the provider's named user is written to credentials and sent to the server, and
 * only a server reply that confirms the same user with a role finishes the login. m_loginWanted,
 * m_loginRequestPending and m_loginTimedOut drop results and replies that belong to no current
 * request. Rights come from an authorization matrix read from file and replaced by the server; the
 * class also serves update info, the log file and the takeover of another user's folder on worker
 * threads.
 */
#include "session/LoginViewController.h"

#include "communication/UpdateInfoReply.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/LoggingService.h"
#include "core/ResourceHelper.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "core/SettingsService.h"
#include "session/ILoginPeers.h"
#include "session/UserRoleEnum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QWebEngineCookieStore>
#include <QtConcurrent>
#include <QtWebEngine/QQuickWebEngineProfile>

namespace {

// Holds the user of the last finished login; tryOfflineLogin signs this user in, and
// logoutUser(true) removes it.
const QString LastUserNameKey = QStringLiteral("Preferences/LastUserName");
// Holds the account loginUser preloads credentials and a refresh token for; reportLoginResult sets
// it for any named user not refused for lacking a role, and forgetRefusedAccount removes it.
const QString DefaultLoginUserNameKey = QStringLiteral("Preferences/DefaultLoginUserName");

// Prefix for log messages, e.g. origin("getLogfile") gives "LoginViewController::getLogfile".
QString origin(const char *method)
{
    return QStringLiteral("LoginViewController::") + QLatin1String(method);
}

// A caller may pass its own Settings; otherwise the application-wide instance is used.
Settings *settingsOrInstance(Settings *settings)
{
    return settings ? settings : Settings::instance();
}

// Reads the sign-in configuration from the settings, or uses a default configuration when there
// are none.
OpenIdConnect::Configuration configurationFrom(const Settings *settings)
{
    return settings ? OpenIdConnect::Configuration::fromSettings(*settings)
                    : OpenIdConnect::Configuration();
}

// A folder name that can stand for a user's folder below the users folder.
bool isUsableFolderName(const QString &folderName)
{
    // Both checks must pass before a name may become the folder of a logged-in user.
    return FileSystem::isBareUserFolderName(folderName)
        && FileSystem::isValidUserFolderName(folderName);
}

} // namespace

LoginViewController::LoginViewController(ILoginPeers *peers, SettingsService *settingsService,
                                         LoggingService *loggingService,
                                         TranslationService *translationService, QObject *parent,
                                         Settings *settings)
    : QObject(parent)
    , m_peers(peers)
    , m_settingsService(settingsService)
    , m_loggingService(loggingService)
    , m_translationService(translationService)
    , m_settings(settingsOrInstance(settings))
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_openIdConnect(configurationFrom(m_settings), this)
{
    // Registration lets these types travel through queued signal connections and QVariant.
    qRegisterMetaType<UserCredentials>("UserCredentials");
    qRegisterMetaType<LoginErrorEnum::Error>("LoginErrorEnum::Error");

    m_loginTimer.setSingleShot(true);
    m_loginTimer.setInterval(LoginTimeoutMs);
    m_refreshGraceTimer.setSingleShot(true);
    m_refreshGraceTimer.setInterval(RefreshGraceMs);
    connect(&m_loginTimer, &QTimer::timeout, this, &LoginViewController::onLoginTimerTimeout);
    // After a refresh started by loginUser, if no server session exists and no login finished
    // within RefreshGraceMs, the interactive sign-in is started instead.
    connect(&m_refreshGraceTimer, &QTimer::timeout, this, [this] {
        if (!m_isKelvroM2MConnected && !m_loggedIn)
            m_openIdConnect.grant();
    });

    connect(&m_openIdConnect, &OpenIdConnect::startAuthorization, this,
            &LoginViewController::showAuthenticationPage);
    connect(&m_openIdConnect, &OpenIdConnect::successfulLogin, this,
            &LoginViewController::onIdentityProviderLogin);
    connect(&m_openIdConnect, &OpenIdConnect::errorOccurred, this,
            &LoginViewController::onIdentityProviderError);
    // The refresh token is taken from the flow once a login is accepted; one reported for a
    // refused result would land under the wrong user.
    connect(this, &LoginViewController::userLoginReply, this,
            &LoginViewController::kelvroM2MConnectionStatusChanged);

    connect(&m_copyWatcher, &QFutureWatcher<bool>::finished, this,
            &LoginViewController::onFinishedUserDataCopy);
    connect(&m_removalWatcher, &QFutureWatcher<bool>::finished, this,
            &LoginViewController::onResetMigrationFinished);

    // Starts with reset credentials, so rights are evaluated for the role those carry until a
    // login sets one.
    m_credentials.reset(now());
    loadAuthorizationMatrix();
}

LoginViewController::~LoginViewController()
{
    // The folder tasks touch only the file system; waiting keeps them from outliving us.
    m_copyWatcher.waitForFinished();
    m_removalWatcher.waitForFinished();
}

void LoginViewController::loadAuthorizationMatrix()
{
    // Fails closed: without a readable matrix no role is granted anything.
    if (!m_matrix.load(FileSystem::getAuthorizationMatrixPath())) {
        // Replacing the matrix discards whatever a failed load left behind, so isAllowed then
        // grants nothing.
        m_matrix = AuthorizationMatrix();
        Logger::warn(QStringLiteral("LoginViewController::LoginViewController")
                     + QStringLiteral(": AuthorizationMatrix could not be loaded - no function "
                                      "is enabled"));
    }
}

QString LoginViewController::settingValue(const QString &key, const QString &defaultValue) const
{
    return m_settings ? m_settings->getValue(key, defaultValue) : defaultValue;
}

void LoginViewController::setSetting(const QString &key, const QString &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

void LoginViewController::removeSetting(const QString &key)
{
    if (m_settings)
        m_settings->remove(key);
}

// ---- Rights ----------------------------------------------------------------------------------

bool LoginViewController::isAllowed(UserFunctionEnum::UserFunction function) const
{
    // Rights follow the role in the current credentials, so they change as soon as a login or
    // logout replaces m_credentials.
    return m_matrix.isAllowed(m_credentials.role, int(function));
}

bool LoginViewController::isAllowedModuleInformation() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_INFORMATION);
}
bool LoginViewController::isAllowedModuleCopy() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_COPY);
}
bool LoginViewController::isAllowedCopyEdit() const
{
    return isAllowed(UserFunctionEnum::COPY_EDIT);
}
bool LoginViewController::isAllowedCopyDeviceFiletransfer() const
{
    return isAllowed(UserFunctionEnum::COPY_DEVICE_FILETRANSFER);
}
bool LoginViewController::isAllowedCopyServerFiletransfer() const
{
    return isAllowed(UserFunctionEnum::COPY_SERVER_FILETRANSFER);
}
bool LoginViewController::isAllowedCopyImportExport() const
{
    return isAllowed(UserFunctionEnum::COPY_IMPORT_EXPORT);
}
bool LoginViewController::isAllowedModuleUpdate() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_UPDATE);
}
bool LoginViewController::isAllowedUpdateDeviceFiletransferWithStk() const
{
    return isAllowed(UserFunctionEnum::UPDATE_DEVICE_FILETRANSFER_WITH_STK);
}
bool LoginViewController::isAllowedUpdateServerFiletransferWithStk() const
{
    return isAllowed(UserFunctionEnum::UPDATE_SERVER_FILETRANSFER_WITH_STK);
}
bool LoginViewController::isAllowedModuleContact() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_CONTACT);
}
bool LoginViewController::isAllowedContactMessage() const
{
    return isAllowed(UserFunctionEnum::CONTACT_MESSAGE);
}
bool LoginViewController::isAllowedContactAllServiceCenters() const
{
    return isAllowed(UserFunctionEnum::CONTACT_ALL_SERVICECENTERS);
}
bool LoginViewController::isAllowedModuleChrono() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_CHRONO);
}
bool LoginViewController::isAllowedChronoDeviceFiletransferErrorEvents() const
{
    return isAllowed(UserFunctionEnum::CHRONO_DEVICE_FILETRANSFER_ERROR_EVENTS);
}
bool LoginViewController::isAllowedChronoServerFiletransferErrorEvents() const
{
    return isAllowed(UserFunctionEnum::CHRONO_SERVER_FILETRANSFER_ERROR_EVENTS);
}
bool LoginViewController::isAllowedModuleRemote() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_REMOTE);
}
bool LoginViewController::isAllowedModuleDoku() const
{
    return isAllowed(UserFunctionEnum::MODULE_AVAILABILITY_DOKU);
}

// Only notifies QML that rights may have changed; the values are re-read through the getters.
void LoginViewController::emitRightsSignals()
{
    emit isQuilo3DownloadAllowedChanged();
    emit isQuilo3UploadAllowedChanged();
    emit isKelvroServerViewAllowedChanged();
    emit isSaveUserSetAllowedChanged();
    emit isMultipleUserSetSelectionAllowedChanged();
    emit isUserSetImportAllowedChanged();
    emit isContactMailPageAllowedChanged();
}

QString LoginViewController::getStartModule() const
{
    // Without a settings service an empty stored module is checked, which yields the first allowed
    // module.
    return allowedStartModule(m_settingsService ? m_settingsService->getStartModule() : QString());
}

QString LoginViewController::allowedStartModule(const QString &stored) const
{
    // The order of this list also decides the fallback when the stored page is not allowed.
    const std::pair<const char *, UserFunctionEnum::UserFunction> modules[] = {
        {"CopyPage", UserFunctionEnum::MODULE_AVAILABILITY_COPY},
        {"UpdatePage", UserFunctionEnum::MODULE_AVAILABILITY_UPDATE},
        {"ContactPage", UserFunctionEnum::MODULE_AVAILABILITY_CONTACT},
        {"ChronoPage", UserFunctionEnum::MODULE_AVAILABILITY_CHRONO},
    };
    // Example: stored "UpdatePage" with update not allowed but copy allowed returns "CopyPage";
    // with none allowed the result is "LogInPage".
    for (const auto &[page, function] : modules) {
        if (stored == QLatin1String(page) && isAllowed(function))
            return stored;
    }
    for (const auto &[page, function] : modules) {
        if (isAllowed(function))
            return QLatin1String(page);
    }
    return QStringLiteral("LogInPage");
}

// ---- Peers ----------------------------------------------------------------------------------

bool LoginViewController::isKelvroServerConnected() const
{
    // A missing peers object reads as not connected.
    return m_peers && m_peers->isKelvroServerConnected();
}

bool LoginViewController::isQuilo3Connected() const
{
    return m_peers && m_peers->isQuilo3Connected();
}

void LoginViewController::refreshSession()
{
    // Setting the flag first makes the refresh's result be acted on rather than dropped.
    m_loginWanted = true;
    if (!m_openIdConnect.refresh())
        Logger::info(QStringLiteral("There is no refresh token; a new sign-in is needed."));
}

void LoginViewController::sendLoginRequest()
{
    // The pending flag lets userLoginReplyReceived tell the answer to this request from an unasked
    // reply.
    m_loginRequestPending = true;
    m_peers->sendUserLoginRequest(m_openIdConnect.token());
}

// ---- Login ----------------------------------------------------------------------------------

void LoginViewController::loginUser()
{
    m_loginWanted = true;
    const QString defaultUser = settingValue(DefaultLoginUserNameKey, QString());
    if (!defaultUser.isEmpty()) {
        // A default user whose line cannot be read gets reset credentials, so the refresh token
        // set is theirs and the sign-in page follows.
        m_credentials = readLocalUserCredentials(defaultUser);
        m_openIdConnect.setRefreshToken(m_credentials.refreshToken);
    }
    if (!isKelvroServerConnected()) {
        tryOfflineLogin();
        return;
    }
    // The outbox learns the user once the identity provider has named it.
    if (!m_openIdConnect.refreshToken().isEmpty()) {
        // The grace timer bounds how long the refresh may take before the sign-in page is shown.
        m_openIdConnect.refresh();
        m_refreshGraceTimer.start();
    } else {
        m_openIdConnect.grant();
    }
}

// A result that comes after the logout belongs to no login: acting on it would log the user
// back in and store a token the logout has just forgotten.
void LoginViewController::onIdentityProviderLogin(const UserLoginReply &reply)
{
    if (m_loginWanted)
        azureADLoginResultReceived(reply);
}

void LoginViewController::onIdentityProviderError(bool isAuthenticated, LoginErrorEnum::Error cause)
{
    if (m_loginWanted)
        emit userLoginReply(isAuthenticated, cause);
}

void LoginViewController::azureADLoginResultReceived(const UserLoginReply &succesfulLoggedIn)
{
    const UserLoginReply &reply = succesfulLoggedIn;
    // The folder name is derived from the provider's user name before any checks, so both are
    // judged together.
    const QString folderName = UserCredentials::folderNameFor(reply.UserName);
    // An empty or odd name would make the users folder, or a folder outside it, the user's.
    if (reply.UserName.isEmpty() || !isUsableFolderName(folderName)) {
        Logger::info(QStringLiteral("The identity provider named no usable user."));
        m_openIdConnect.discardTokens();
        emit userLoginReply(false, LoginErrorEnum::Authentication_Error);
        return;
    }
    // User names are compared without regard to letter case, so a different spelling of the same
    // account counts as the same user.
    const bool sameUser = m_credentials.userName.compare(reply.UserName, Qt::CaseInsensitive) == 0;
    // Switching users takes a logout first; a refresh must not swap the user under a session.
    if (m_loggedIn && !sameUser) {
        Logger::info(QStringLiteral("The identity provider named another user than the one "
                                    "logged in."));
        // Its tokens must not stand for this session on a later reconnect.
        m_openIdConnect.discardTokens();
        emit userLoginReply(false, LoginErrorEnum::Authentication_Error);
        return;
    }
    // The grace timer after a refresh keeps running: only the server's acceptance keeps the
    // sign-in page away, or a user it refuses could never sign in as anyone else.

    if (!sameUser) {
        // Another user than the one whose line was read keeps nothing of it: not the company,
        // the institutions or the refresh token.
        const std::optional<UserCredentials> stored = storedCredentials(reply.UserName);
        // A user seen before keeps their stored line; a new one starts from empty credentials.
        m_credentials = stored ? *stored : UserCredentials();
        m_credentials.institution1.clear();
        m_credentials.institution2.clear();
    }
    // The flow holds the refresh token that came with this identity token, or this user's
    // earlier one.
    m_credentials.refreshToken = m_openIdConnect.refreshToken();
    m_credentials.userName = reply.UserName;
    m_credentials.folderName = folderName;
    // The role written here is the provider's; the server's reply is compared with it later and
    // decides the login.
    m_credentials.role = reply.Role;
    m_credentials.firstName = reply.FirstName;
    m_credentials.lastName = reply.LastName;
    m_credentials.lastLogin = now();
    m_credentials.valid = true;
    // The line is written before the server answers, so the refresh token is kept even if the
    // confirmation never comes.
    writeCredentials();

    m_currentUserName = reply.UserName;

    if (isQuilo3Connected())
        m_peers->requestDeviceInformation();
    if (isKelvroServerConnected()) {
        // Clearing the time-out flag lets the reply to this request be heard; the timer bounds the
        // wait at LoginTimeoutMs.
        m_loginTimedOut = false;
        m_loginTimer.start();
        sendLoginRequest();
    } else {
        // Without the server nobody would ever answer; the page must not wait for ever.
        Logger::info(QStringLiteral("The server is not connected; the login cannot be "
                                    "confirmed."));
        emit userLoginReply(false, LoginErrorEnum::No_Reply_Server);
    }
}

void LoginViewController::userLoginReplyReceived(const UserLoginReply &reply)
{
    // After a time-out, replies stay ignored until a new login request or a reconnect clears the
    // flag.
    if (m_loginTimedOut)
        return;
    if (!m_loginRequestPending) {
        Logger::info(QStringLiteral("A login reply came without a login request; it is "
                                    "ignored."));
        return;
    }
    m_loginRequestPending = false;
    m_loginTimer.stop();

    // A web dialog open during a session shows help or legal pages, not the sign-in: only a
    // login under way starts the sign-in again.
    if (m_isLoginDialogActive && !m_loggedIn) {
        m_openIdConnect.grant();
        return;
    }

    // The server must confirm the user the identity provider named, not another one.
    const bool sameUser = m_credentials.valid && !m_credentials.userName.isEmpty()
        && reply.UserName.compare(m_credentials.userName, Qt::CaseInsensitive) == 0;
    const bool result = reply.Result && sameUser;
    if (reply.Result && !sameUser)
        Logger::info(QStringLiteral("The server confirmed another user than the one signed in."));

    if (!result) {
        Logger::info(QStringLiteral("M2M could not authenticate the user properly."));
        emit userLoginReply(false, LoginErrorEnum::Authentication_Error);
        // At most one refresh follows a refusal; m_refreshTried is cleared only on logout and
        // reconnect, which keeps a refused refresh from looping.
        if (!m_refreshTried) {
            Logger::info(QStringLiteral("Trying to refresh the access token."));
            refreshSession();
            m_refreshTried = true;
        }
    }
    // A refusal names no role; only an accepted user can lack one.
    if (result && reply.Role == 0) {
        Logger::info(QStringLiteral("The user has no role"));
        emit userLoginReply(false, LoginErrorEnum::No_Role);
    }

    // An accepted login needs both the confirmed user and a non-zero role.
    const bool accepted = result && reply.Role != 0;
    if (accepted) {
        // A mismatch is only logged; the server's company and institutions then replace the stored
        // ones.
        const bool matching = m_credentials.userName == reply.UserName
            && m_credentials.folderName == UserCredentials::folderNameFor(reply.UserName)
            && m_credentials.role == reply.Role && m_credentials.firstName == reply.FirstName
            && m_credentials.lastName == reply.LastName && m_credentials.company == reply.Company
            && m_credentials.institution1 == reply.Institution1
            && m_credentials.institution2 == reply.Institution2;
        if (!matching)
            Logger::info(QStringLiteral("Information from Authentication and M2M are not "
                                        "matching."));
        m_credentials.company = reply.Company;
        m_credentials.institution1 = reply.Institution1;
        m_credentials.institution2 = reply.Institution2;
        m_credentials.institutionsFromServer = true;
        m_credentials.lastLogin = now();
        m_credentials.valid = true;
        writeCredentials();
        // Only an accepted reply marks the server session as up.
        setKelvroM2MConnected(true);
    }

    // An already logged-in user, offline or after a reconnect, is not logged in a second time; the
    // reply can only confirm an offline login.
    if (m_loggedIn) {
        if (accepted && m_awaitingOnlineConfirmation) {
            m_awaitingOnlineConfirmation = false;
            emit offlineLoginConfirmed();
        }
        return;
    }

    if (accepted) {
        finishLogin();
        reportLoginResult(true, reply.UserName, LoginErrorEnum::Undefined);
    } else {
        // Reaching here with result true means the role was 0, so the cause is No_Role; any
        // refusal gives Credentials_Incorrect.
        const LoginErrorEnum::Error cause
            = result ? LoginErrorEnum::No_Role : LoginErrorEnum::Credentials_Incorrect;
        if (cause == LoginErrorEnum::No_Role)
            forgetRefusedAccount();
        // When the server named another user, the stored name is reported instead of the server's.
        reportLoginResult(false, sameUser ? reply.UserName : m_credentials.userName, cause);
    }
    emitRightsSignals();
}

void LoginViewController::forgetRefusedAccount()
{
    // The account's kept token would sign it in again at the next "Sign in/up", only to be
    // refused once more before the provider's page lets anyone sign in.
    removeSetting(DefaultLoginUserNameKey);
    m_openIdConnect.discardTokens();
    m_credentials.refreshToken.clear();
    writeCredentials();
}

void LoginViewController::onLoginTimerTimeout()
{
    m_loginTimer.stop();
    // Replies arriving after this point are dropped by the flag in userLoginReplyReceived.
    m_loginTimedOut = true;
    m_loginRequestPending = false;
    // An empty user name leaves the default login user unchanged.
    reportLoginResult(false, QString(), LoginErrorEnum::No_Reply_Server);
}

void LoginViewController::reportLoginResult(bool ok, const QString &userName,
                                            LoginErrorEnum::Error cause)
{
    if (ok)
        setSetting(LastUserNameKey, userName);
    // An account without a role is not offered again.
    if (!userName.isEmpty() && cause != LoginErrorEnum::No_Role)
        setSetting(DefaultLoginUserNameKey, userName);
    emit userLoginReply(ok, cause);
}

void LoginViewController::finishLogin()
{
    const QString version = QCoreApplication::applicationVersion();
    // The entry comes before the session loads the user's settings, and names what the
    // session will open with: the user's own choices, read from the user's file.
    const QString folder = m_credentials.folderName;
    // The stored start module is checked against the role of the credentials just written, e.g. a
    // role without update rights never opens on "UpdatePage".
    const QString startModule = allowedStartModule(
        m_settingsService ? m_settingsService->storedStartModule(folder) : QString());
    const QString language
        = m_settingsService ? m_settingsService->storedLanguage(folder) : QString();
    if (m_loggingService) {
        m_loggingService->login(m_credentials.userName, m_credentials.folderName,
                                UserRoleEnum::keyOf(m_credentials.role), language, startModule,
                                version);
    }
    if (isQuilo3Connected())
        m_peers->sendUserLoginLogInfo(m_credentials.userName, m_credentials.role);
    // The flag is set after the login is logged and before the signals, so their receivers already
    // see a logged-in controller.
    m_loggedIn = true;
    emit userHasLoggedInSignal(m_credentials);
    emit loginUserChanged();
}

void LoginViewController::tryOfflineLogin()
{
    const QString lastUser = settingValue(LastUserNameKey, QString());
    if (lastUser.isEmpty()) {
        emit userLoginReply(false, LoginErrorEnum::No_Server_Connection_Local_Invalid);
        return;
    }
    // The line of the last user is read from the settings alone; no server or provider is asked.
    const UserCredentials credentials = readLocalUserCredentials(lastUser);
    // A line that cannot be read names no folder; logging in without one would hand every
    // module the users folder itself.
    if (!credentials.valid || !isUsableFolderName(credentials.folderName)) {
        emit userLoginReply(false, LoginErrorEnum::No_Server_Connection_Local_Invalid);
        return;
    }
    m_credentials = credentials;
    // With the user's own token the server's first refusal is answered by a refresh, which
    // confirms the user online without a sign-in page.
    m_openIdConnect.setRefreshToken(credentials.refreshToken);
    m_loginWanted = true;
    // The first accepted server reply then emits offlineLoginConfirmed instead of finishing the
    // login again.
    m_awaitingOnlineConfirmation = true;
    finishLogin();
    setSetting(LastUserNameKey, lastUser);
    setSetting(DefaultLoginUserNameKey, lastUser);
    emit userLoginReply(true, LoginErrorEnum::Undefined);
    // The reply's notice counts an accepted login as a session with the server; an offline
    // login has none until the server confirms it.
    setKelvroM2MConnected(false);
    // Rights are re-announced because m_credentials now holds the stored role.
    emitRightsSignals();
}

void LoginViewController::kelvroM2MConnectionStatusChanged(bool isAuthenticated,
                                                           LoginErrorEnum::Error)
{
    // Every emitted login result sets the session flag: a refusal clears it, an acceptance sets
    // it.
    setKelvroM2MConnected(isAuthenticated);
}

void LoginViewController::setKelvroM2MConnected(bool connected)
{
    // Emits only on a real change, so repeated results do not notify QML again.
    if (m_isKelvroM2MConnected == connected)
        return;
    m_isKelvroM2MConnected = connected;
    emit kelvroM2MConnectionStatusChangedSignal();
}

// ---- Logout ---------------------------------------------------------------------------------

void LoginViewController::logoutUser()
{
    logoutUser(true);
}

void LoginViewController::logoutUser(bool removeLastUsername)
{
    // The logout request goes out first, while the server may still be connected.
    if (isKelvroServerConnected())
        m_peers->sendUserLogoutRequest();
    // Clearing the flag first makes any sign-in result still on its way be dropped.
    m_loginWanted = false;
    m_refreshGraceTimer.stop();
    m_loginTimer.stop();
    m_loginRequestPending = false;
    m_openIdConnect.logout();
    // Stops a sign-in or refresh under way and forgets the tokens here and in the user's
    // credentials line.
    m_openIdConnect.cancel();
    // Must run before the reset below: writeCredentials needs the user name, which the reset
    // clears, to write the emptied token into the right line.
    if (!m_credentials.refreshToken.isEmpty())
        refreshTokenRecieved(QString());
    if (m_loggingService) {
        // Logged before the reset so the entry names the user and role that are leaving.
        m_loggingService->logout(m_credentials.userName, UserRoleEnum::keyOf(m_credentials.role));
        m_loggingService->stopLoggingToFile();
    }
    m_loggedIn = false;
    m_refreshTried = false;
    m_awaitingOnlineConfirmation = false;
    emit userHasLoggedOutSignal(true);
    // Rights now follow the reset credentials, which the loginUserChanged emitted below tells QML
    // about.
    m_credentials.reset(now());
    if (removeLastUsername)
        removeSetting(LastUserNameKey);
    // The rights and names shown fall back to those of nobody.
    emit loginUserChanged();
}

// ---- Credentials ----------------------------------------------------------------------------

std::optional<UserCredentials> LoginViewController::storedCredentials(const QString &userName) const
{
    // No stored line gives nullopt; a line that fails to parse is passed on as the parser's
    // result.
    const QString line = settingValue(UserCredentials::credentialsKey(userName), QString());
    if (line.isEmpty())
        return std::nullopt;
    return UserCredentials::fromCredentialsLine(userName, line);
}

UserCredentials LoginViewController::readLocalUserCredentials(const QString &userName) const
{
    const QString line = settingValue(UserCredentials::credentialsKey(userName), QString());
    const std::optional<UserCredentials> credentials
        = UserCredentials::fromCredentialsLine(userName, line);
    // Unlike storedCredentials, a missing or unreadable line yields reset credentials, which are
    // not valid, instead of nullopt.
    if (!credentials) {
        Logger::error(origin("readLocalUserCredentials")
                      + QStringLiteral(": Invalid format for local credentials."));
        UserCredentials reset;
        reset.reset(now());
        return reset;
    }
    return *credentials;
}

void LoginViewController::writeCredentials()
{
    // Without a user the key would name no one.
    if (m_credentials.userName.isEmpty())
        return;
    // The line goes under the user's own key, so each user's credentials are kept apart.
    setSetting(UserCredentials::credentialsKey(m_credentials.userName),
               m_credentials.toCredentialsLine());
}

void LoginViewController::refreshTokenRecieved(const QString &refreshToken)
{
    // Passing an empty token both clears it in memory and writes the cleared value to the user's
    // line.
    m_credentials.refreshToken = refreshToken;
    writeCredentials();
}

QString LoginViewController::getLastUserName() const
{
    return settingValue(LastUserNameKey, QString());
}

void LoginViewController::setLastUserName(const QString &userName)
{
    setSetting(LastUserNameKey, userName);
}

void LoginViewController::setDefaultLoginUserName(const QString &loginUserName)
{
    setSetting(DefaultLoginUserNameKey, loginUserName);
}

// ---- Connections and records ----------------------------------------------------------------

void LoginViewController::onKelvroServerConnected()
{
    if (m_loggingService && m_peers) {
        const ILoginPeers::Address address = m_peers->kelvroServerAddress();
        m_loggingService->connectKelvroServer(address.host, address.port, address.encrypted);
    }
    // A time-out on the last connection must not make the replies on this one ignored.
    m_loginTimedOut = false;
    // A logged-in user is confirmed again on each new connection, and gets one more refresh if
    // refused.
    if (m_loggedIn && isKelvroServerConnected()) {
        m_refreshTried = false;
        sendLoginRequest();
    }
}

void LoginViewController::onKelvroServerDisconnected()
{
    if (m_loggingService && m_peers) {
        const ILoginPeers::Address address = m_peers->kelvroServerAddress();
        m_loggingService->disconnectKelvroServer(address.host, address.port, address.encrypted);
    }
    setKelvroM2MConnected(false);
}

void LoginViewController::onQuilo3ServerConnected()
{
    if (m_loggingService && m_peers) {
        const ILoginPeers::Address address = m_peers->quilo3Address();
        m_loggingService->connectQuilo3Server(address.host, address.port, address.encrypted);
    }
    // The generator learns the logged-in user again after each reconnect.
    if (m_loggedIn && isQuilo3Connected())
        m_peers->sendUserLoginLogInfo(m_credentials.userName, m_credentials.role);
}

void LoginViewController::onQuilo3ServerDisconnected()
{
    if (m_loggingService && m_peers) {
        const ILoginPeers::Address address = m_peers->quilo3Address();
        m_loggingService->disconnectQuilo3Server(address.host, address.port, address.encrypted);
    }
}

void LoginViewController::onQuilo3DeviceInformation(const QString &name, const QString &type,
                                                    const QString &serialNumber,
                                                    const QString &softwareVersion, const QString &)
{
    // The logging service takes the values in a different order than they arrive: serial number
    // first, then name, version and type.
    if (m_loggingService)
        m_loggingService->quilo3DeviceInfo(serialNumber, name, softwareVersion, type);
}

void LoginViewController::onAuthorizationMatrixReceived(const AuthorizationMatrix &matrix)
{
    // The whole record, header included: the file holds the bytes the server sent.
    m_matrix = matrix;
    const QString path = FileSystem::getAuthorizationMatrixPath();
    // If saving fails the new matrix is still used for this run.
    if (m_matrix.save(path)) {
        Logger::info(QStringLiteral("LoginViewController::onAuthorizationMatrixReceived")
                     + QStringLiteral(": authorization matrix of %1 roles stored")
                           .arg(m_matrix.NumberOfRoles));
    }
    emitRightsSignals();
}

void LoginViewController::onUpdateInfoReply(const UpdateInfoReply &reply)
{
    // Index order for getUpdateInfo: 0 to 5 are the DE texts and links, 6 to 11 the EN ones, e.g.
    // index 6 is HeadlineEN.
    m_updateInfo = QStringList{
        reply.HeadlineDE,        reply.TextDE,        reply.LinkTextiOSDE,     reply.LinkiOSDE,
        reply.LinkTextWindowsDE, reply.LinkWindowsDE, reply.HeadlineEN,        reply.TextEN,
        reply.LinkTextiOSEN,     reply.LinkiOSEN,     reply.LinkTextWindowsEN, reply.LinkWindowsEN};
    // An update type of 1 blocks the login.
    m_isLoginBlocked = reply.UpdateTyp == 1;
    emit updateInfoReceived();
}

QString LoginViewController::getUpdateInfo(int index) const
{
    // An index outside 0 to 11 returns an empty string.
    return m_updateInfo.value(index);
}

void LoginViewController::checkKelvroServer()
{
    if (isKelvroServerConnected())
        m_peers->requestUpdateInfo();
}

// ---- Sign-in page ---------------------------------------------------------------------------

bool LoginViewController::isRedirectUrl(const QString &url) const
{
    // Strict parsing makes a malformed URL invalid instead of silently repaired, so it cannot
    // match the redirect URL.
    return m_openIdConnect.isRedirectUrl(QUrl(url, QUrl::StrictMode));
}

bool LoginViewController::isSignInPage(const QString &url) const
{
    return m_openIdConnect.isAuthorizationOrigin(QUrl(url, QUrl::StrictMode));
}

bool LoginViewController::redirectAccessCode(const QString &url)
{
    const bool handled = m_openIdConnect.handleRedirect(QUrl(url, QUrl::StrictMode));
    if (!handled)
        Logger::info(origin("redirectAccessCode") + QStringLiteral(": not the redirect URL"));
    return handled;
}

void LoginViewController::deleteCookies(QObject *profile)
{
    // Any object that is not a web engine profile is ignored.
    auto *webProfile = qobject_cast<QQuickWebEngineProfile *>(profile);
    if (webProfile && webProfile->cookieStore())
        webProfile->cookieStore()->deleteAllCookies();
}

// ---- Application log ------------------------------------------------------------------------

QStringList LoginViewController::getLogfile() const
{
    QFile file;
    QString reason;
    // openRegular reports a reason on failure, which goes into the error message; the caller then
    // gets an empty list.
    if (!SafeFile::openRegular(FileSystem::getLogFilePath(), file,
                               QIODevice::ReadOnly | QIODevice::Text, &reason)) {
        Logger::error(
            QStringLiteral("LoginViewController::getLogfile")
            + QStringLiteral(": cannot read %1 (%2)").arg(FileSystem::getLogFilePath(), reason));
        return {};
    }
    QStringList lines;
    QTextStream in(&file);
    // The log is read as UTF-8 whatever the system locale.
    in.setCodec("UTF-8");
    while (!in.atEnd())
        lines.append(in.readLine());
    return lines;
}

void LoginViewController::clearLogfile()
{
    // Emptied in place only as a regular file of its own: never through a link.
    const QFileInfo info(FileSystem::getLogFilePath());
    if (info.isFile() && !info.isSymLink())
        QFile(info.filePath()).resize(0);
}

// ---- Takeover of another user's folder ------------------------------------------------------

QStringList LoginViewController::getUsersDirEntryList() const
{
    return FileSystem::getUserFolderNames();
}

bool LoginViewController::isMigrationRunning() const
{
    // Copy and removal both count, so no new takeover can start while a failed one is still being
    // cleaned up.
    return m_copyWatcher.isRunning() || m_removalWatcher.isRunning();
}

void LoginViewController::doUserDataMigration(const QString &sourceAccount)
{
    const QString originText = origin("doUserDataMigration");
    if (isMigrationRunning()) {
        Logger::warn(originText + QStringLiteral(": a takeover is already running"));
        return;
    }
    const QString target = m_credentials.folderName;
    const QStringList existing = FileSystem::getUserFolderNames();
    // The source must be an existing bare folder name other than the user's own, and the target
    // must not exist yet. Example: logged in with folder "anna", source "bob" existing and no
    // "anna" folder starts the copy.
    const bool sourceOk = FileSystem::isBareUserFolderName(sourceAccount)
        && existing.contains(sourceAccount)
        && sourceAccount.compare(target, Qt::CaseInsensitive) != 0;
    const bool targetOk = m_loggedIn && isUsableFolderName(target)
        && !existing.contains(target, Qt::CaseInsensitive);
    if (!sourceOk || !targetOk) {
        Logger::warn(originText
                     + QStringLiteral(": refused the takeover of <%1> into <%2>")
                           .arg(sourceAccount, target));
        emit showMigrationDialog(true);
        return;
    }
    const QString users = FileSystem::getUsersFolderPath();
    // The target is remembered so a failed copy can be removed in onFinishedUserDataCopy.
    m_migrationTarget = users + target;
    const QString source = users + sourceAccount;
    const QString destination = m_migrationTarget;
    // The copy runs on the thread pool; the lambda holds its own copies of both paths, so it does
    // not touch members.
    m_copyWatcher.setFuture(QtConcurrent::run(
        [source, destination] { return ResourceHelper::copyDirectory(source, destination); }));
}

void LoginViewController::onFinishedUserDataCopy()
{
    // A true result from the copy keeps the target and ends the takeover.
    if (m_copyWatcher.result()) {
        m_migrationTarget.clear();
        emit userDataMigrationFinished(false);
        return;
    }
    // The target did not exist before the copy, so everything in it is the copy's own.
    const QString target = m_migrationTarget;
    m_removalWatcher.setFuture(
        QtConcurrent::run([target] { return QDir(target).removeRecursively(); }));
}

void LoginViewController::onResetMigrationFinished()
{
    m_migrationTarget.clear();
    // The dialog is shown again after the removal, whatever its result.
    emit showMigrationDialog(true);
}
