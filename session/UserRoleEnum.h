#pragma once

#include "core/BasicEnum.h"

// The user roles the server assigns; the key names are also the role texts of the
// credentials line and of the activity log.
class UserRoleEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum UserRole {
        NO_ROLE = 0,
        SALES_MARKETING_KELVRO = 1,
        CUSTOMER_SUPPORT_KELVRO = 2,
        ADMIN = 3,
        PRODUCTION_QW = 4,
        SALES_MARKETING_DEALER = 5,
        SERVICE_DEALER = 6,
        SALES_MARKETING_PREMIUM_DEALER = 7,
        SERVICE_PREMIUM_DEALER = 8,
        MEDIC_NURSE = 9,
        HOSPITAL_TECHNICIAN = 10,
        EMERGENCY_CONTACT = 11,
        USER_ROLES_COUNT = 12
    };
    Q_ENUM(UserRole)

    using BasicEnum::BasicEnum;

    // Empty for a value without a key.
    static QString keyOf(int role) { return BasicEnum::keyOf<UserRole>(role); }
    // -1 for an unknown key.
    static int valueOf(const QString &key) { return BasicEnum::valueOf<UserRole>(key); }
};
