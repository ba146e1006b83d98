#pragma once

#include "communication/AuthorizationMatrix.h"
#include "communication/UserLoginReply.h"
#include "session/LoginErrorEnum.h"
#include "session/OpenIdConnect.h"
#include "session/UserCredentials.h"
#include "session/UserFunctionEnum.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class ILoginPeers;
class LoggingService;
class Settings;
class SettingsService;
class TranslationService;
class UpdateInfoReply;

// Logs a user in (a stored refresh token, the identity provider's sign-in page, or offline
// as the last user), confirms the login with the server, keeps the user's credentials and
// one credentials line per user, holds the authorization matrix and publishes the user's
// rights, keeps the server's update notice, takes over another user's folder on request and
// logs out.
class LoginViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString loginFirstName READ loginFirstName NOTIFY loginUserChanged)
    Q_PROPERTY(QString loginLastName READ loginLastName NOTIFY loginUserChanged)
    Q_PROPERTY(QString loginCompany READ loginCompany NOTIFY loginUserChanged)
    Q_PROPERTY(
        bool isAllowedModuleInformation READ isAllowedModuleInformation NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedModuleCopy READ isAllowedModuleCopy NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedCopyEdit READ isAllowedCopyEdit NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedCopyDeviceFiletransfer READ isAllowedCopyDeviceFiletransfer NOTIFY
                   loginUserChanged)
    Q_PROPERTY(bool isAllowedCopyServerFiletransfer READ isAllowedCopyServerFiletransfer NOTIFY
                   loginUserChanged)
    Q_PROPERTY(
        bool isAllowedCopyImportExport READ isAllowedCopyImportExport NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedModuleUpdate READ isAllowedModuleUpdate NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedUpdateDeviceFiletransferWithStk READ
                   isAllowedUpdateDeviceFiletransferWithStk NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedUpdateServerFiletransferWithStk READ
                   isAllowedUpdateServerFiletransferWithStk NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedModuleContact READ isAllowedModuleContact NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedContactMessage READ isAllowedContactMessage NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedContactAllServiceCenters READ isAllowedContactAllServiceCenters NOTIFY
                   loginUserChanged)
    Q_PROPERTY(bool isAllowedModuleChrono READ isAllowedModuleChrono NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedChronoDeviceFiletransferErrorEvents READ
                   isAllowedChronoDeviceFiletransferErrorEvents NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedChronoServerFiletransferErrorEvents READ
                   isAllowedChronoServerFiletransferErrorEvents NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedModuleRemote READ isAllowedModuleRemote NOTIFY loginUserChanged)
    Q_PROPERTY(bool isAllowedModuleDoku READ isAllowedModuleDoku NOTIFY loginUserChanged)
    Q_PROPERTY(bool isKelvroM2MConnected READ isKelvroM2MConnected NOTIFY
                   kelvroM2MConnectionStatusChangedSignal)
    // Set by the dialog loader while a web dialog is open.
    Q_PROPERTY(bool isLoginDialogActive READ isLoginDialogActive WRITE setIsLoginDialogActive)

public:
    static constexpr int LoginTimeoutMs = 15000;
    static constexpr int RefreshGraceMs = 3000;
    static constexpr int UpdateInfoCount = 12;

    // peers null: neither peer is ever connected. settings null: the process-wide store.
    LoginViewController(ILoginPeers *peers, SettingsService *settingsService,
                        LoggingService *loggingService, TranslationService *translationService,
                        QObject *parent = nullptr, Settings *settings = nullptr);
    ~LoginViewController() override;

    QString loginFirstName() const { return m_credentials.firstName; }
    QString loginLastName() const { return m_credentials.lastName; }
    QString loginCompany() const { return m_credentials.company; }

    bool isAllowed(UserFunctionEnum::UserFunction function) const;
    bool isAllowedModuleInformation() const;
    bool isAllowedModuleCopy() const;
    bool isAllowedCopyEdit() const;
    bool isAllowedCopyDeviceFiletransfer() const;
    bool isAllowedCopyServerFiletransfer() const;
    bool isAllowedCopyImportExport() const;
    bool isAllowedModuleUpdate() const;
    bool isAllowedUpdateDeviceFiletransferWithStk() const;
    bool isAllowedUpdateServerFiletransferWithStk() const;
    bool isAllowedModuleContact() const;
    bool isAllowedContactMessage() const;
    bool isAllowedContactAllServiceCenters() const;
    bool isAllowedModuleChrono() const;
    bool isAllowedChronoDeviceFiletransferErrorEvents() const;
    bool isAllowedChronoServerFiletransferErrorEvents() const;
    bool isAllowedModuleRemote() const;
    bool isAllowedModuleDoku() const;

    bool isLoginDialogActive() const { return m_isLoginDialogActive; }

    Q_INVOKABLE void loginUser();
    Q_INVOKABLE void logoutUser(bool removeLastUsername);
    Q_INVOKABLE void logoutUser();
    Q_INVOKABLE void checkKelvroServer();
    Q_INVOKABLE QStringList getUsersDirEntryList() const;
    Q_INVOKABLE void doUserDataMigration(const QString &sourceAccount);
    Q_INVOKABLE QString getLastUserName() const;
    Q_INVOKABLE void setLastUserName(const QString &userName);
    Q_INVOKABLE void setDefaultLoginUserName(const QString &loginUserName);
    Q_INVOKABLE QString getUpdateInfo(int index) const;
    Q_INVOKABLE bool isLoginBlocked() const { return m_isLoginBlocked; }
    // profile is the web view's QQuickWebEngineProfile.
    Q_INVOKABLE void deleteCookies(QObject *profile);
    Q_INVOKABLE QStringList getLogfile() const;
    Q_INVOKABLE void clearLogfile();
    // True when url is the configured redirect URL itself (scheme, host, port and path).
    Q_INVOKABLE bool isRedirectUrl(const QString &url) const;
    // Hands the redirect's query to the sign-in; a URL other than the redirect URL is refused.
    Q_INVOKABLE bool redirectAccessCode(const QString &url);
    // True when url is a page of the identity provider's sign-in (the authorization
    // endpoint's scheme, host and port): only there may the sign-in form be filled in.
    Q_INVOKABLE bool isSignInPage(const QString &url) const;
    Q_INVOKABLE bool isKelvroM2MConnected() const { return m_isKelvroM2MConnected; }
    Q_INVOKABLE QString getStartModule() const;
    Q_INVOKABLE void setIsLoginDialogActive(bool active) { m_isLoginDialogActive = active; }

    // Called by the Manager.
    void onKelvroServerConnected();
    void onKelvroServerDisconnected();
    void onQuilo3ServerConnected();
    void onQuilo3ServerDisconnected();
    void onQuilo3DeviceInformation(const QString &name, const QString &type,
                                   const QString &serialNumber, const QString &softwareVersion,
                                   const QString &fifth);
    void onAuthorizationMatrixReceived(const AuthorizationMatrix &matrix);
    void onUpdateInfoReply(const UpdateInfoReply &reply);
    void tryOfflineLogin();

    const UserCredentials &credentials() const { return m_credentials; }
    QString folderName() const { return m_credentials.folderName; }
    QString currentUserName() const { return m_currentUserName; }
    bool isLoggedIn() const { return m_loggedIn; }
    const AuthorizationMatrix &authorizationMatrix() const { return m_matrix; }
    OpenIdConnect &openIdConnect() { return m_openIdConnect; }
    // The credentials line of a user; reset credentials (and an ERROR line) when it is
    // malformed or missing.
    UserCredentials readLocalUserCredentials(const QString &userName) const;

    // For tests: the login reply time-out, the wait before the sign-in page after a refresh,
    // and the clock of the last-login times.
    void setLoginTimeout(int milliseconds) { m_loginTimer.setInterval(milliseconds); }
    void setRefreshGraceInterval(int milliseconds)
    {
        m_refreshGraceTimer.setInterval(milliseconds);
    }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    bool isMigrationRunning() const;

signals:
    void userLoginReply(bool isAuthenticated, LoginErrorEnum::Error cause);
    void updateInfoReceived();
    void loginUserChanged();
    void isQuilo3DownloadAllowedChanged();
    void isQuilo3UploadAllowedChanged();
    void isKelvroServerViewAllowedChanged();
    void isSaveUserSetAllowedChanged();
    void isMultipleUserSetSelectionAllowedChanged();
    void isUserSetImportAllowedChanged();
    void isContactMailPageAllowedChanged();
    void showMigrationDialog(bool isRetry);
    void showAuthenticationPage(QUrl url);
    void authenticationCanceled();
    void kelvroM2MConnectionStatusChangedSignal();
    void userHasLoggedInSignal(UserCredentials credentials);
    void userHasLoggedOutSignal(bool restore = false);
    void userDataMigrationFinished(bool wasSkipped);
    // The server has accepted the user of an offline login: the session is online from now
    // on. Emitted once per offline login; no second log-in signal comes with it.
    void offlineLoginConfirmed();

public slots:
    void userLoginReplyReceived(const UserLoginReply &reply);
    void azureADLoginResultReceived(const UserLoginReply &succesfulLoggedIn);
    void refreshTokenRecieved(const QString &refreshToken);

private slots:
    void onLoginTimerTimeout();
    void onIdentityProviderLogin(const UserLoginReply &reply);
    void onIdentityProviderError(bool isAuthenticated, LoginErrorEnum::Error cause);
    void onFinishedUserDataCopy();
    void onResetMigrationFinished();
    void kelvroM2MConnectionStatusChanged(bool isAuthenticated, LoginErrorEnum::Error cause);

private:
    bool isKelvroServerConnected() const;
    bool isQuilo3Connected() const;
    void sendLoginRequest();
    void refreshSession();
    void finishLogin();
    // stored when the role may open it, else the first module the role may open.
    QString allowedStartModule(const QString &stored) const;
    void reportLoginResult(bool ok, const QString &userName, LoginErrorEnum::Error cause);
    void forgetRefusedAccount();
    void emitRightsSignals();
    void writeCredentials();
    void setKelvroM2MConnected(bool connected);
    void loadAuthorizationMatrix();
    std::optional<UserCredentials> storedCredentials(const QString &userName) const;
    QDateTime now() const { return m_clock(); }
    // Without a settings store nothing is read or kept.
    QString settingValue(const QString &key, const QString &defaultValue) const;
    void setSetting(const QString &key, const QString &value);
    void removeSetting(const QString &key);

    ILoginPeers *m_peers;
    SettingsService *m_settingsService;
    LoggingService *m_loggingService;
    TranslationService *m_translationService;
    Settings *m_settings;
    std::function<QDateTime()> m_clock;

    OpenIdConnect m_openIdConnect;
    UserCredentials m_credentials;
    AuthorizationMatrix m_matrix;
    bool m_loggedIn = false;
    bool m_loginTimedOut = false;
    bool m_loginRequestPending = false;
    bool m_refreshTried = false;
    // On from a login (or a refresh of the session) until the logout: the identity provider's
    // results count only while it is on.
    bool m_loginWanted = false;
    // On from an offline login until the server accepts that user, or the logout.
    bool m_awaitingOnlineConfirmation = false;
    bool m_isKelvroM2MConnected = false;
    bool m_isLoginDialogActive = false;
    bool m_isLoginBlocked = false;
    QStringList m_updateInfo;
    QString m_currentUserName;
    QTimer m_loginTimer;
    QTimer m_refreshGraceTimer;

    QFutureWatcher<bool> m_copyWatcher;
    QFutureWatcher<bool> m_removalWatcher;
    QString m_migrationTarget;
};
