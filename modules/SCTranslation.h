#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One language's texts of a service centre: the country's name, the contact languages and
// the lines of opening hours (Days, Hours).
class SCTranslation
{
public:
    SCTranslation() = default;
    virtual ~SCTranslation();

    QString translationLanguage;
    QString country;
    QString languages;
    QList<QPair<QString, QString>> reachabilities;
};
