#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

// A user-set file name: six parts joined by underscores (the second identifies the set, the
// fourth and fifth hold the UTC date and time of the last stamping) and an extension.
class UserSetName : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    UserSetName() = default;
    explicit UserSetName(const QString &name);
    UserSetName(const UserSetName &other);
    UserSetName &operator=(const UserSetName &other);

    // Tests set a fixed clock; the default is the current UTC time.
    static void setClock(Clock clock);
    static QDateTime currentUtc();

    void setFileName(const QString &name, bool restamp);
    QString fileName() const { return m_fileName; }
    QString fullFileName() const;
    QString baseName() const;
    QString shortName() const;
    QString idPart() const { return m_parts[1]; }
    QString part(int index) const { return (index >= 0 && index < 6) ? m_parts[index] : QString(); }
    // The date and time parts read as local time: "20" + the date part + the time part.
    // Read once, when the name is set, and copied with it.
    QDateTime timestamp() const { return m_timestamp; }
    // Whether a server record of a generator download's identifying part, stamped
    // serverStamp, holds the download stamped localStamp: only a readable server stamp that
    // is earlier asks for the download's upload.
    static bool heldByServer(const QDateTime &localStamp, const QDateTime &serverStamp)
    {
        return !(serverStamp.isValid() && serverStamp < localStamp);
    }
    void appendVersion(const QString &text);

private:
    void setParts(const QString &name, bool restamp);
    void copyFrom(const UserSetName &other);

    QString m_fileName;
    QString m_parts[6];
    // Read from the parts after every setFileName: a local-time read is slow, and a reload
    // compares the stamps of thousands of names.
    QDateTime m_timestamp;
};
