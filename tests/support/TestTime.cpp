#include "TestTime.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>
#include <QVariantMap>
#include <QtGlobal>

#include <mutex>

int TestTime::factor()
{
    const QString value = qEnvironmentVariable(FactorVariable);
    const int factor = factorOf(value);
    if (factor > 0)
        return factor;
    // Guards are computed often; one line per bad value is enough to see it.
    // A standard mutex, not Qt's: the thread sanitizer sees the order it makes.
    static std::mutex lock;
    static QSet<QString> warned;
    const std::lock_guard<std::mutex> locker(lock);
    if (!warned.contains(value)) {
        warned.insert(value);
        qWarning("%s=\"%s\" is no whole number from 1 to %d: guards keep their normal length",
                 FactorVariable, qPrintable(value), MaxFactor);
    }
    return 1;
}

int TestTime::guard(int milliseconds)
{
    return milliseconds * factor();
}

int TestTime::factorOf(const QString &value)
{
    if (value.isEmpty())
        return 1;
    // Digits only: no sign, no blanks, no fraction.
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const int factor = value.toInt(&ok);
    return ok && factor >= 1 && factor <= MaxFactor ? factor : 0;
}

void TestTime::exposeTo(QQmlEngine *engine)
{
    engine->rootContext()->setContextProperty(QStringLiteral("TestTime"),
                                              QVariantMap{{QStringLiteral("factor"), factor()}});
}
