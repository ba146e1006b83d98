/*
 * Converts between a plain-text source of "[Group]" headers and "Key=Value" lines and a
 * QSettings::SettingsMap. read walks the file line by line and keeps the current group. It inserts
 * each value under "group/key", after parseValue has turned the "@List(...)" form into a string
 * list. write goes the other way: it splits each map key at its last slash and writes a group
 * header whenever the group changes between consecutive keys. It formats values with formatValue,
 * so the lists it writes read back as lists.
 */
#include "PlainSettings.h"

#include <QFile>
#include <QTextStream>

namespace {

const QString ListPrefix = QStringLiteral("@List(");

QVariant parseValue(const QString &text)
{
    // Anything not wrapped in "@List(" and ")" stays one plain string, so "a, b" alone is kept as
    // the single text "a, b".
    if (!text.startsWith(ListPrefix) || !text.endsWith(QLatin1Char(')')))
        return text;
    // Drops the prefix and the closing parenthesis: "@List(x, y)" leaves the inner text "x, y".
    const QString inner = text.mid(ListPrefix.size(), text.size() - ListPrefix.size() - 1);
    QStringList items;
    // A blank inner part gives an empty list rather than a list holding one empty item.
    if (!inner.trimmed().isEmpty()) {
        const QStringList parts = inner.split(QLatin1Char(','));
        for (const QString &part : parts)
            items.append(part.trimmed());
    }
    return items;
}

QString formatValue(const QVariant &value)
{
    // Only string-list values get the list form, joined with ", " so that parseValue splits them
    // back into the same trimmed items; every other type goes through QVariant::toString.
    if (value.userType() == QMetaType::QStringList)
        return ListPrefix + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(')');
    return value.toString();
}

} // namespace

bool PlainSettings::read(const QString &path, QSettings::SettingsMap &map, QString &error)
{
    QFile file(path);
    // On failure the error names the path and the map is left untouched.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString group;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank and comment lines are counted too, so the number in an error message matches the
        // line in the file.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))
            || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A header replaces the current group; "[]" returns to the top level, so later keys
            // are inserted without a prefix.
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 rejects both a line without "=" and one that starts with "=" (an empty key);
        // entries inserted before the bad line stay in the map.
        if (equals <= 0) {
            error = QStringLiteral("%1:%2: expected Key=Value").arg(path).arg(lineNumber);
            return false;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // A repeated key overwrites the earlier value, because insert replaces.
        map.insert(group.isEmpty() ? key : group + QLatin1Char('/') + key, parseValue(value));
    }
    return true;
}

QString PlainSettings::write(const QSettings::SettingsMap &map)
{
    QString out;
    QString currentGroup;
    bool first = true;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // The last slash decides the split: "A/B/key" goes under group "A/B" with key "key", and a
        // key without a slash is written before any header.
        const int slash = it.key().lastIndexOf(QLatin1Char('/'));
        const QString group = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        if (first || group != currentGroup) {
            // A blank line separates groups but is not written before the first one.
            if (!first)
                out += QLatin1Char('\n');
            if (!group.isEmpty())
                out += QLatin1Char('[') + group + QStringLiteral("]\n");
            currentGroup = group;
            first = false;
        }
        out += key + QLatin1Char('=') + formatValue(it.value()) + QLatin1Char('\n');
    }
    return out;
}
