#pragma once

#include <QString>

#include <utility>
#include <vector>

class ProgramGroup;
class QObject;
class StringListModel;

// The program lists of the shown set's groups, one per group and found by the group's id. Every
// page that shows a group's programs is handed the one list the edits change, so that a program
// added, moved or marked is drawn at once. The lists are children of the owner and live until
// dropped.
class ProgramModelList
{
public:
    explicit ProgramModelList(QObject *owner);
    ~ProgramModelList();
    ProgramModelList(const ProgramModelList &) = delete;
    ProgramModelList &operator=(const ProgramModelList &) = delete;

    // The group's kept list, made from the group when there is none and brought in line with
    // the group when it differs (after a restore, say).
    StringListModel *forGroup(const ProgramGroup &group);
    // An empty list for a group that has just been created.
    StringListModel *append(const QString &groupId);
    StringListModel *find(const QString &groupId) const;
    StringListModel *first() const;
    // The first list that holds the program.
    StringListModel *holding(const QString &programId) const;
    int count() const { return int(m_models.size()); }

    // The lists follow the order of their groups.
    void move(const QString &groupId, const QString &beforeGroupId);
    void moveToEnd(const QString &groupId);

    // Drops every list; QML may still hold one for the frame being drawn.
    void clear();

private:
    using Entry = std::pair<QString, StringListModel *>;
    std::vector<Entry>::iterator entry(const QString &groupId);

    QObject *m_owner;
    std::vector<Entry> m_models;
};
