#include "userset/UserSetName.h"

namespace {

UserSetName::Clock &injectedClock()
{
    static UserSetName::Clock current;
    return current;
}

QString baseOf(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QDateTime stampOf(const QString &date, const QString &time)
{
    // A name without date and time parts (every new set's) has no stamp: not read, as a read
    // that fails takes as long as one that succeeds.
    if (date.isEmpty() && time.isEmpty())
        return QDateTime();
    return QDateTime::fromString(QStringLiteral("20") + date + time,
                                 QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

UserSetName::UserSetName(const QString &name)
{
    setFileName(name, false);
}

UserSetName::UserSetName(const UserSetName &other)
    : QObject()
{
    copyFrom(other);
}

UserSetName &UserSetName::operator=(const UserSetName &other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

// A copy is its file name set anew; the stamp goes with it unless the parts it is read from
// came out otherwise (a name of fewer parts keeps the parts it replaces).
void UserSetName::copyFrom(const UserSetName &other)
{
    setParts(other.m_fileName, false);
    m_timestamp = m_parts[3] == other.m_parts[3] && m_parts[4] == other.m_parts[4]
        ? other.m_timestamp
        : stampOf(m_parts[3], m_parts[4]);
}

void UserSetName::setClock(Clock clockFunction)
{
    injectedClock() = std::move(clockFunction);
}

QDateTime UserSetName::currentUtc()
{
    return injectedClock() ? injectedClock()() : QDateTime::currentDateTimeUtc();
}

void UserSetName::setFileName(const QString &name, bool restamp)
{
    setParts(name, restamp);
    m_timestamp = stampOf(m_parts[3], m_parts[4]);
}

void UserSetName::setParts(const QString &name, bool restamp)
{
    m_fileName = name;
    QStringList pieces = baseOf(name).split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (restamp) {
        // A short name is padded with empty parts so the stamp always has its place.
        while (pieces.size() < 5)
            pieces.append(QString());
        const QDateTime now = currentUtc().toUTC();
        pieces[3] = now.toString(QStringLiteral("yyMMdd"));
        pieces[4] = now.toString(QStringLiteral("hhmmss"));
        m_fileName = pieces.join(QLatin1Char('_')) + QStringLiteral(".xml");
    }
    for (int i = 0; i < 6 && i < pieces.size(); ++i)
        m_parts[i] = pieces.at(i);
}

QString UserSetName::fullFileName() const
{
    const int dot = m_fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? m_fileName : m_fileName.mid(dot + 1);
    return QStringLiteral("%1_%2_%3_%4_%5_%6.%7")
        .arg(m_parts[0], m_parts[1], m_parts[2], m_parts[3], m_parts[4], m_parts[5], extension);
}

QString UserSetName::baseName() const
{
    return baseOf(m_fileName);
}

QString UserSetName::shortName() const
{
    return QStringLiteral("%1_%2_%3").arg(m_parts[1], m_parts[3], m_parts[4]);
}

void UserSetName::appendVersion(const QString &text)
{
    m_parts[5] = m_parts[5].isEmpty() ? text : m_parts[5] + QLatin1Char('-') + text;
}
