#pragma once

#include <QString>

#include <memory>
#include <vector>

class QDomDocument;
class QFile;
class UpdateRequest;

// Reads and writes "UpdateLog.xml", the per-user update history.
class XmlUpdateLogSerializer
{
public:
    using Requests = std::vector<std::unique_ptr<UpdateRequest>>;

    // Appends every "Request" element found at any depth; entries read before a failure stay.
    // A document with a DTD is refused: the file is ours and never carries one.
    bool parseUpdateRequests(QFile &file, Requests &requests) const;
    void writeUpdateRequests(QDomDocument &document, const Requests &requests,
                             const QString &userName) const;

    // The text without the characters XML 1.0 cannot carry, so that what is written can be
    // read back.
    static QString xmlSafe(const QString &text);
};
