#pragma once

#include <QObject>
#include <QString>

// Serves the compiled-in help and legal pages to the web view: copies them once per start
// into a folder of the user's own and hands out local file addresses into that copy.
class HtmlService : public QObject
{
    Q_OBJECT

public:
    // root empty means the user's runtime folder (or cache folder) + "/KelvroOstrel_Html".
    explicit HtmlService(QObject *parent = nullptr, const QString &root = QString());

    Q_INVOKABLE QString getHtmlFromFile(const QString &filename) const;
    Q_INVOKABLE QString getUrlForHelp(const QString &platform, const QString &language,
                                      const QString &module) const;
    Q_INVOKABLE QString getUrlForGTC(const QString &language) const;
    Q_INVOKABLE QString getUrlForImprint(const QString &language) const;
    Q_INVOKABLE QString getUrlForPrivacy(const QString &language) const;
    Q_INVOKABLE void requestShowHtmlDialog(const QString &page);
    Q_INVOKABLE void requestHideHtmlDialog();
    Q_INVOKABLE QString getDefaultLoginUserName() const;

    bool copyHtmlResources();
    QString rootFolder() const { return m_root; }

signals:
    void showHtmlDialog(const QString &page);
    void hideHtmlDialog();

private:
    QString urlFor(const QString &relativePath) const;

    QString m_root;
};
