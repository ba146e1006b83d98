#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// One chronicle event: a line of an event file, split into its fields. Field 0 names the
// type, field 1 is the time stamp; each subclass checks the field count its type accepts and
// composes the detail text from the other fields. Built on a pool thread, without a parent;
// whoever holds the list owns the events.
class ChronoEventBase : public QObject
{
    Q_OBJECT

public:
    ChronoEventBase(const QStringList &fields, int type, QObject *parent = nullptr);

    virtual QString detailString() const = 0;

    int type() const { return m_type; }
    QString date() const { return m_date; }
    QString time() const { return m_time; }
    bool valid() const { return m_valid; }
    void setValid(bool valid) { m_valid = valid; }
    // Takes the other event's date text when it is the same, so that a day's events share
    // one copy.
    void shareDate(const QString &date)
    {
        if (m_date == date)
            m_date = date;
    }

protected:
    // A field that is no decimal integer reads as 0.
    static int number(const QString &field);
    // The field with a decimal point after its first character; an empty field gives " .".
    static QString dot(const QString &field);
    // The temperature unit as the generator writes it, five characters.
    static QString celsius();

private:
    int m_type;
    QString m_date;
    QString m_time;
    bool m_valid = false;
};
