#pragma once

#include <QMetaType>
#include <QString>

class QJsonObject;

// What a verified identity token says about its user: the claims the login reads.
class IdentityClaims
{
public:
    QString userName;
    int role = 0;
    QString firstName;
    QString lastName;

    // "email", "ul_role" (a JSON string holding a base-10 number, else 0), "given_name",
    // "family_name".
    static IdentityClaims fromPayload(const QJsonObject &payload);

    bool operator==(const IdentityClaims &other) const;
    bool operator!=(const IdentityClaims &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(IdentityClaims)
