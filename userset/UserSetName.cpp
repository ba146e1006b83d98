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

} // namespace

UserSetName::UserSetName(const QString &name)
{
    setFileName(name, false);
}

UserSetName::UserSetName(const UserSetName &other)
    : QObject()
{
    setFileName(other.m_fileName, false);
}

UserSetName &UserSetName::operator=(const UserSetName &other)
{
    if (this != &other)
        setFileName(other.m_fileName, false);
    return *this;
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

QDateTime UserSetName::timestamp() const
{
    return QDateTime::fromString(QStringLiteral("20") + m_parts[3] + m_parts[4],
                                 QStringLiteral("yyyyMMddHHmmss"));
}

void UserSetName::appendVersion(const QString &text)
{
    m_parts[5] = m_parts[5].isEmpty() ? text : m_parts[5] + QLatin1Char('-') + text;
}
