/*
 * A shared event filter answers a cursor-rectangle input method query with an empty rectangle and
 * consumes the query.
 */
#include "userset/ImFixer.h"

#include <QInputMethodQueryEvent>
#include <QRectF>

ImFixer *ImFixer::instance()
{
    static ImFixer fixer;
    return &fixer;
}

bool ImFixer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::InputMethodQuery) {
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        // Only a query for exactly the cursor rectangle is answered; combined queries pass on.
        if (query->queries() == Qt::ImCursorRectangle) {
            query->setValue(Qt::ImCursorRectangle, QRectF());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
