/*
 * Installs a process-wide message handler that appends warnings and worse to a static list; debug
 * and info messages are not recorded.
 */
#include "QmlProblems.h"

#include <QtGlobal>

namespace {

void recordProblems(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        QmlProblems::list() << message;
}

} // namespace

void QmlProblems::install()
{
    qInstallMessageHandler(recordProblems);
}

QStringList &QmlProblems::list()
{
    // Function-local static, created on first use and shared by the handler and the tests.
    static QStringList problems;
    return problems;
}
