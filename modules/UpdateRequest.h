#pragma once

#include <QString>

// One entry of the update history: which device got which software, and how it went.
// Every entry registers under its id for the life of the object.
class UpdateRequest
{
public:
    // The id comes from a process-wide counter, so entries read back from a file get new ids.
    UpdateRequest();
    virtual ~UpdateRequest();

    UpdateRequest(const UpdateRequest &) = delete;
    UpdateRequest &operator=(const UpdateRequest &) = delete;

    // The registered entry, or null with two warnings.
    static UpdateRequest *find(const QString &id);

    QString id() const { return m_id; }

    QString transferStatus;
    QString date;
    QString oldVersion;
    QString newVersion;
    QString updateStatus;
    QString serialNumber;
    QString type;

private:
    const QString m_id;
};
