#pragma once

#include <QMap>
#include <QString>

// One device-software description (".esb"): the version and the release notes in German and
// English, read once from an INI file. The container beside it is never looked into.
class UpdateInfo
{
public:
    explicit UpdateInfo(const QString &path);
    ~UpdateInfo();

    UpdateInfo(const UpdateInfo &) = delete;
    UpdateInfo &operator=(const UpdateInfo &) = delete;

    // languageName is the translation service's display-language name ("Deutsch", "English").
    QString getVersion(const QString &languageName) const;
    QString getHint(const QString &languageName) const;
    QString getChange1(const QString &languageName) const;
    QString getChange2(const QString &languageName) const;
    QString getChange3(const QString &languageName) const;

private:
    struct Entry
    {
        QString version;
        QString hint;
        QString change1;
        QString change2;
        QString change3;
    };

    const Entry *entry(const QString &languageName, const char *getter) const;
    // The entry's field for the language, or the fallback where the language is missing.
    QString text(const QString &languageName, const char *getter, QString Entry::*field,
                 const QString &fallback) const;

    QMap<QString, Entry> m_entries;
};
