/*
 * Looks a key up by exact, case-sensitive comparison with each key in turn.
 */
#include "core/BasicEnum.h"

int BasicEnum::valueOf(const QMetaEnum &enumeration, const QString &key)
{
    for (int i = 0; i < enumeration.keyCount(); ++i) {
        if (key == QLatin1String(enumeration.key(i)))
            return enumeration.value(i);
    }
    return -1;
}
