#include "TestMain.h"

class TestStandInIdentityProvider : public QObject
{
    Q_OBJECT
};

OSTREL_TEST_MAIN(TestStandInIdentityProvider)
#include "tst_standinidentityprovider.moc"
