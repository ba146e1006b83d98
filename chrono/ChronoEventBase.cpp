/*
 * Parses the time stamp shared by all chronicle events and provides field helpers for the
 * subclasses.
 */
#include "chrono/ChronoEventBase.h"

ChronoEventBase::ChronoEventBase(const QStringList &fields, int type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
    // With fewer than two fields, the date and time stay empty.
    if (fields.size() < 2)
        return;
    const QString &stamp = fields.at(1);
    if (stamp.contains(QLatin1Char('T'))) {
        // value() gives an empty string for a missing piece, so a stamp without text after 'T'
        // yields an empty time.
        const QStringList pieces = stamp.split(QLatin1Char('T'));
        m_date = pieces.value(0);
        m_time = pieces.value(1);
    } else if (stamp.size() == 16) {
        // YYMMDD, one separator, hhmmss and milliseconds; the digits are taken as written.
        const QChar *c = stamp.constData();
        // For example, "240131 235959123" becomes the date "2024-01-31" and the time
        // "23:59:59.123". c[6] is skipped. A stamp of any other length with no 'T' leaves both
        // empty.
        const QChar date[] = {QLatin1Char('2'),
                              QLatin1Char('0'),
                              c[0],
                              c[1],
                              QLatin1Char('-'),
                              c[2],
                              c[3],
                              QLatin1Char('-'),
                              c[4],
                              c[5]};
        const QChar time[] = {c[7],  c[8],  QLatin1Char(':'), c[9],  c[10], QLatin1Char(':'),
                              c[11], c[12], QLatin1Char('.'), c[13], c[14], c[15]};
        m_date = QString(date, 10);
        m_time = QString(time, 12);
    }
}

int ChronoEventBase::number(const QString &field)
{
    return field.toInt(nullptr, 10);
}

QString ChronoEventBase::dot(const QString &field)
{
    if (field.isEmpty())
        return QStringLiteral(" .");
    QString text = field;
    // For example, "123" becomes "1.23".
    text.insert(1, QLatin1Char('.'));
    return text;
}

QString ChronoEventBase::celsius()
{
    return QStringLiteral("[\u00c2\u00b0C]");
}
