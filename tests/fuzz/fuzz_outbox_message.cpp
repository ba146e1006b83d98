// An outbox message file as it lies in the user's folder, possibly altered. The first byte
// picks whether the id is the file's own digest (an intact file) or one taken from the bytes;
// the rest is the stored file. Only an intact file with a separator is read, and what is read
// stores back to the same bytes.
#include "FuzzSupport.h"

#include "session/Outbox.h"

#include <QCryptographicHash>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stored = Fuzz::bytesOf(data + 1, size - 1);
    const QByteArray digest
        = QCryptographicHash::hash(Outbox::restore(stored), QCryptographicHash::Sha256);
    const QByteArray id = (data[0] & 1U) ? digest : stored.left(32);
    QString name;
    QByteArray message;
    const bool read = Outbox::readMessage(stored, id, name, message);
    const bool intact = id == digest && Outbox::restore(stored).contains(';');
    FUZZ_CHECK(read == intact);
    if (read)
        FUZZ_CHECK(Outbox::substitute(Outbox::restore(stored)) == stored
                   && Outbox::restore(stored).endsWith(message)
                   && Outbox::restore(stored).indexOf(';') + 1 + message.size() == stored.size());
    else
        FUZZ_CHECK(name.isEmpty() && message.isEmpty());
    return 0;
}
