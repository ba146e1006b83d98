// A user-set document as the reader gets it from a peer or a file. The first byte picks the
// language and the kind of set; the rest is the document. The writer changes nothing, and a
// document that is accepted writes bytes that are accepted again, twice over. (The bytes need
// not stay put: a side written with an empty mode list reads back with the new instrument's
// "off" mode, whose missing values the next read fills in.)
#include "FuzzSupport.h"

#include "ShippedCatalog.h"
#include "core/UserSetTypeEnum.h"
#include "userset/XmlUserSetSerializer.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    if (!loadShippedCatalog()) {
        std::fprintf(stderr, "the shipped instrument catalogue did not load\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool german = data[0] & 1U;
    const int type = (data[0] >> 1) % 6; // every UserSetTypeEnum value, the invalid one too
    XmlUserSetSerializer serializer(nullptr, german ? QStringLiteral("de") : QStringLiteral("en"),
                                    german ? QStringLiteral("Deutsch") : QStringLiteral("English"));
    const auto set = serializer.readFromBytes(Fuzz::bytesOf(data + 1, size - 1), type);
    if (set->loadState() == 0)
        return 0;
    const QByteArray written = serializer.toBytes(*set);
    FUZZ_CHECK(serializer.toBytes(*set) == written); // the writer changes nothing
    const auto again = serializer.readFromBytes(written, type);
    FUZZ_CHECK(again->loadState() == set->loadState());
    const auto third = serializer.readFromBytes(serializer.toBytes(*again), type);
    FUZZ_CHECK(third->loadState() == set->loadState());
    return 0;
}
