#pragma once

#include "core/Logger.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// The write-back of a snapshot's children into a live tree, shared by every tree class.
// Children the live tree still has take the snapshot's state; children only the snapshot
// has are taken over from it (adopt makes them live members); live children the snapshot
// lacks are freed, which unregisters them.
template<typename Child, typename Adopt>
bool writeBackChildren(std::vector<std::unique_ptr<Child>> &mine,
                       std::vector<std::unique_ptr<Child>> &theirs, const char *origin, Adopt adopt)
{
    if (mine.size() < theirs.size()) {
        Logger::error(QStringLiteral("%1: Invalid clone! clone: %2 elements - this: %3 elements")
                          .arg(QLatin1String(origin))
                          .arg(theirs.size())
                          .arg(mine.size()));
        return false;
    }
    std::vector<std::unique_ptr<Child>> remembered;
    remembered.swap(mine);
    mine.reserve(theirs.size());
    for (auto &other : theirs) {
        auto match = std::find_if(remembered.begin(), remembered.end(),
                                  [&other](const std::unique_ptr<Child> &child) {
                                      return child && child->id() == other->id();
                                  });
        if (match != remembered.end()) {
            (*match)->copyFromClone(*other);
            mine.push_back(std::move(*match));
        } else {
            adopt(*other);
            mine.push_back(std::move(other));
        }
    }
    theirs.erase(std::remove(theirs.begin(), theirs.end(), nullptr), theirs.end());
    return true;
}
