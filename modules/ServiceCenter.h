#pragma once

#include "modules/SCTranslation.h"

#include <QList>
#include <QString>

// A service centre of the service-centre list. Every centre registers under its record id,
// decimal text from a process-wide counter, until it is destroyed.
class ServiceCenter
{
public:
    ServiceCenter();
    virtual ~ServiceCenter();
    ServiceCenter(const ServiceCenter &) = delete;
    ServiceCenter &operator=(const ServiceCenter &) = delete;

    static ServiceCenter *findById(const QString &id);

    QString id() const { return m_id; }

    // The translation for the language code; "en" unless that code has one; null when
    // neither exists.
    const SCTranslation *translation(const QString &languageCode) const;
    // Takes ownership.
    void addTranslation(SCTranslation *translation) { m_translations.append(translation); }
    const QList<SCTranslation *> &translations() const { return m_translations; }

    QString serviceCenterId;
    QString countryTag;
    QString organization;
    QString address1;
    QString address2;
    QString city;
    QString zip;
    QString phone;
    QString fax;
    QString web;
    QString email;

private:
    QString m_id;
    QList<SCTranslation *> m_translations;
};
