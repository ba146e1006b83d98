#pragma once

#include <QObject>

#include <memory>

class QTimer;

// The process-wide busy state of long operations on the GUI thread. Long loops call tick,
// which lets the event loop run every so many items so the window stays responsive.
class Processing : public QObject
{
    Q_OBJECT

public:
    enum EProcessType {
        NoProcess = 0,
        LoadUserSet = 1,
        FilterUserSets = 2,
        RefilterLongUserSetList = 3,
    };
    Q_ENUM(EProcessType)

    static Processing &instance();
    ~Processing() override;

    void start(unsigned delayMs, EProcessType type);
    // every must be at least 1.
    void tick(bool finished, quint16 every);
    void end();
    EProcessType processType() const { return m_processType; }

signals:
    void deviceBusyChanged(bool isBusy);
    void processFinished(Processing::EProcessType procType);

public slots:
    bool isBusy() const { return m_busy; }
    void onExpired();

protected:
    Processing();

private:
    void dropDelayTimer();

    quint16 m_ticks = 0;
    std::unique_ptr<QTimer> m_delayTimer;
    EProcessType m_processType = NoProcess;
    bool m_busy = false;
};
