#pragma once

#include <QObject>

// Answers an input method's question for the cursor rectangle with an empty rectangle, so
// that the on-screen keyboard does not move the value editors' fields about. One instance
// serves every item it is installed on.
class ImFixer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static ImFixer *instance();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
