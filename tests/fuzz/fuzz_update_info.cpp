// A device-software description (".esb") as the update page reads it: an INI file from the
// server or a chosen folder, read in both languages.
#include "FuzzSupport.h"

#include "modules/UpdateInfo.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir::homePath() + QStringLiteral("/fuzz_description.esb");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Fuzz::bytesOf(data, size));
    }
    const UpdateInfo info(path);
    for (const QString &language : {QStringLiteral("Deutsch"), QStringLiteral("English")}) {
        info.getVersion(language);
        // Every backslash-"n" left by the INI reader becomes a line break.
        for (const QString &text : {info.getHint(language), info.getChange1(language),
                                    info.getChange2(language), info.getChange3(language)})
            FUZZ_CHECK(!text.contains(QLatin1String("\\n")));
    }
    return 0;
}
