#pragma once

#include "communication/MessageBase.h"

#include <QtGlobal>

#include <array>

// Which functions each user role may use (command type 8): one 64-bit mask per role, bit f
// of mask r granting function f to role r. Also the content of the "AuthorizationMatrix"
// file. A record always holds exactly RoleCount masks; one that announces another count or
// ends early is refused, leaving every mask 0 (nothing granted).
class AuthorizationMatrix : public MessageBase
{
public:
    static constexpr int RoleCount = 12;
    static constexpr int FunctionCount = 64;

    AuthorizationMatrix();
    explicit AuthorizationMatrix(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    QString toString() const override;

    void allowAll();
    bool isAllowed(int role, int function) const;
    bool load(const QString &path);
    bool save(const QString &path) const;

    int NumberOfRoles = RoleCount;
    std::array<qint64, RoleCount> Masks{};
};
