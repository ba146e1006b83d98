#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class Manager;
class QObject;
class QQmlPropertyMap;

// Pictures of the copy, edit and program pages and their dialogs, over demo sets placed in
// a user folder and with a user who holds every copy right.
class CopyPagePhotos
{
public:
    using Shoot = std::function<void(const QString &name)>;
    using Dialog = std::function<void(const QString &name, const QString &dialogName,
                                      const QVariant &parameters)>;

    CopyPagePhotos(Manager &manager, QObject *dialogLoader, Shoot shoot, Dialog dialog);

    void run(const QString &prefix);

private:
    void prepare();
    QObject *page() const;
    void call(QObject *target, const char *method, const QVariant &argument = QVariant());

    Manager &m_manager;
    QObject *m_loader;
    Shoot m_shoot;
    Dialog m_dialog;
    QQmlPropertyMap *m_rights = nullptr;
    bool m_prepared = false;
};
