#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

// Records a signal's arguments like QSignalSpy, but through a queued connection: a signal
// emitted on a worker thread is recorded on the test's thread, without a data race and
// without being missed by a wait that starts after the emission.
class QueuedSignalSpy : public QObject
{
public:
    template<typename Sender, typename... Args>
    QueuedSignalSpy(Sender *sender, void (Sender::*signal)(Args...))
    {
        connect(
            sender, signal, this,
            [this](Args... args) { m_calls.append(QVariantList{QVariant::fromValue(args)...}); },
            Qt::QueuedConnection);
    }

    int count() const { return m_calls.size(); }
    const QVariantList &at(int index) const { return m_calls.at(index); }
    void clear() { m_calls.clear(); }

private:
    QList<QVariantList> m_calls;
};
