/*
 * Each hook override appends its own name to a list that is shared with the test, so the test
 * reads the calls in order even after this object is destroyed.
 */
#include "RecordingNativeFunctions.h"

RecordingNativeFunctions::RecordingNativeFunctions(std::shared_ptr<QStringList> calls)
    : m_calls(std::move(calls))
{ }

void RecordingNativeFunctions::operation1()
{
    // One entry is appended per call, and repeated calls are all kept.
    m_calls->append(QStringLiteral("operation1"));
}
void RecordingNativeFunctions::startPreventLock()
{
    m_calls->append(QStringLiteral("startPreventLock"));
}
void RecordingNativeFunctions::endPreventLock()
{
    m_calls->append(QStringLiteral("endPreventLock"));
}
void RecordingNativeFunctions::operation4()
{
    m_calls->append(QStringLiteral("operation4"));
}
void RecordingNativeFunctions::operation5()
{
    m_calls->append(QStringLiteral("operation5"));
}
void RecordingNativeFunctions::operation6()
{
    m_calls->append(QStringLiteral("operation6"));
}
