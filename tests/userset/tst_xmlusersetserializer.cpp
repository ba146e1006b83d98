#include "TestMain.h"
class TestXmlUserSetSerializer : public QObject
{
    Q_OBJECT
};
OSTREL_TEST_MAIN(TestXmlUserSetSerializer)
#include "tst_xmlusersetserializer.moc"
