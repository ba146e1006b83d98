#pragma once

#include <QMetaEnum>
#include <QObject>

// Base of the enumeration holders: each holder carries one enumeration in its meta-object,
// so the key names serve as display and file texts and are visible to QML.
class BasicEnum : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Empty for a value without a key. Takes the number, not the enumeration: numbers come
    // from files and peers, and one beyond the enumeration's range may not be converted to it.
    template<typename Enum> static QString keyOf(int value)
    {
        return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
    }

    // -1 when the key is unknown. The whole text must equal a key: keyToValue would stop at a
    // NUL and take a "Class::" scope in front.
    template<typename Enum> static int valueOf(const QString &key)
    {
        return valueOf(QMetaEnum::fromType<Enum>(), key);
    }

private:
    static int valueOf(const QMetaEnum &enumeration, const QString &key);
};
