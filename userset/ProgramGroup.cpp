/*
 * Keeps a program group that owns its programs and registers itself by id in InstanceMap, so
 * findById can reach it. Editing works on snapshots: clone builds an unregistered deep copy that
 * keeps the ids, and copy or copyFromClone later writes that snapshot back through
 * writeBackChildren and adopt. Program moves go through marksMove, so only real reorders mark the
 * user set modified. Pictogram keys map to image resources and to German or English choice lists.
 */
#include "userset/ProgramGroup.h"

#include "core/StringListModel.h"
#include "userset/InstanceMap.h"
#include "userset/MoveInFront.h"
#include "userset/TreeCopy.h"
#include "userset/UniqueName.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"

#include <QCoreApplication>
#include <QHash>

namespace {

int &counter()
{
    // The counter is shared by all groups and never reset, so the first group gets id "2001" and
    // each later one the next number.
    static int value = 2000;
    return value;
}

const QString ImageFolder = QStringLiteral("qrc:/Resources/Images/CopyModul/Programmgruppen/");

const QHash<QString, QString> &imageTable()
{
    // The table is keyed by pictogram id; "THORAX" and "ORTHO" have no entry of their own, while
    // "KARDIO" has an image but no list row.
    static const QHash<QString, QString> table{
        {"ALLGEMEIN", ImageFolder + "pg_allgemein.png"},
        {"DERMA", ImageFolder + "pg_derma.png"},
        {"GASTRO", ImageFolder + "pg_gastro.png"},
        {"GYN", ImageFolder + "pg_gyn.png"},
        {"HNO", ImageFolder + "pg_hno.png"},
        {"KARDIO", ImageFolder + "pg_kardio.png"},
        {"NEURO", ImageFolder + "pg_neuro.png"},
        {"NEUTRAL", ImageFolder + "pg_neutral.png"},
        {"OPHTA", ImageFolder + "pg_ophta.png"},
        {"PNEU", ImageFolder + "pg_pneu.png"},
        {"URO", ImageFolder + "pg_urologie.png"},
        {"USER", ImageFolder + "pg_user.png"},
    };
    return table;
}

struct PictogramRow
{
    const char *id;
    const char *german;
    const char *english;
};

const PictogramRow pictogramRows[] = {
    {"ALLGEMEIN", "Allgemein- und Viszeralchirurgie", "General and visceral surgery"},
    {"GASTRO", "Gastroenterologie", "Gastroenterology"},
    {"GYN", "Gynäkologie", "Gynecology"},
    {"PNEU", "Pneumologie", "Pulmonology"},
    {"URO", "Urologie", "Urology"},
    {"THORAX", "Thoraxchirurgie", "Thoracic surgery"},
    {"ORTHO", "Orthopädie", "Orthopedics"},
    {"HNO", "HNO", "ENT"},
    {"OPHTA", "Ophthalmologie", "Ophthalmology"},
    {"DERMA", "Dermatologie", "Dermatology"},
    {"NEURO", "Neurologie", "Neurology"},
    {"USER", "Nutzer", "User"},
    {"NEUTRAL", "Freitext", "Free text"},
};

std::unique_ptr<StringListModel> buildPictogramList(bool german)
{
    auto list = std::make_unique<StringListModel>();
    for (const PictogramRow &row : pictogramRows) {
        const QString id = QString::fromUtf8(row.id);
        // The image goes through canonicalPictogram, so "THORAX" shows the "KARDIO" image.
        list->addElement(id, QString::fromUtf8(german ? row.german : row.english), false,
                         imageTable().value(ProgramGroup::canonicalPictogram(id)));
    }
    return list;
}

} // namespace

ProgramGroup::ProgramGroup(UserSet *set)
    : m_id(QString::number(++counter()))
    , m_userSet(set)
{
    InstanceMap<ProgramGroup>::insert(m_id, this);
}

ProgramGroup::ProgramGroup(UserSet *set, const ProgramGroup &other)
    : ProgramGroup(set)
{
    m_name = other.m_name;
    m_lastUsedProgram = other.m_lastUsedProgram;
    m_pictogram = other.m_pictogram;
    for (const auto &program : other.m_programs)
        m_programs.push_back(std::make_unique<UserProgram>(this, *program));
}

ProgramGroup::ProgramGroup(CloneTag)
    : m_isClone(true)
{ }

ProgramGroup::~ProgramGroup()
{
    // Programs go before the group leaves the registry. A clone was never registered and shares
    // its id with the live group, so it does not remove it.
    m_programs.clear();
    if (!m_isClone)
        InstanceMap<ProgramGroup>::remove(m_id, this);
}

std::unique_ptr<ProgramGroup> ProgramGroup::clone() const
{
    auto snapshot = std::unique_ptr<ProgramGroup>(new ProgramGroup(CloneTag{}));
    // The deep branch of copy only reads other, so casting away const does not change this group.
    snapshot->copy(const_cast<ProgramGroup &>(*this), true);
    return snapshot;
}

void ProgramGroup::copy(ProgramGroup &other, bool deep)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_lastUsedProgram = other.m_lastUsedProgram;
    m_pictogram = other.m_pictogram;
    m_markedForDelete = other.m_markedForDelete;
    // A deep copy makes this a clone, and a write-back makes it a live group again.
    m_isClone = deep;
    if (deep) {
        m_programs.clear();
        for (const auto &program : other.m_programs) {
            std::unique_ptr<UserProgram> snapshot = program->clone();
            snapshot->m_group = this;
            m_programs.push_back(std::move(snapshot));
        }
        return;
    }
    // Programs are written back through writeBackChildren, with a callback that re-parents each
    // child to this group.
    writeBackChildren(m_programs, other.m_programs, "ProgramGroup::copy",
                      [this](UserProgram &child) { child.adopt(this); });
}

void ProgramGroup::copyFromClone(ProgramGroup &other)
{
    if (other.m_isClone)
        copy(other, false);
}

void ProgramGroup::adopt(UserSet *set)
{
    m_userSet = set;
    m_isClone = false;
    // The group registers under the id kept from the original; with the clone flag cleared, the
    // destructor will remove it again.
    InstanceMap<ProgramGroup>::insert(m_id, this);
    for (const auto &program : m_programs)
        program->adopt(this);
}

ProgramGroup *ProgramGroup::findById(const QString &id)
{
    return InstanceMap<ProgramGroup>::find(id, "ProgramGroup");
}

void ProgramGroup::appendProgram(std::unique_ptr<UserProgram> program)
{
    program->m_group = this;
    m_programs.push_back(std::move(program));
}

void ProgramGroup::setModified() const
{
    if (m_userSet)
        m_userSet->setModified();
}

QString ProgramGroup::uniqueProgramName(const UserProgram *program, const QString &wantedName,
                                        bool keepCurrent, bool force) const
{
    const QString current = program ? program->name() : QString();
    QString wanted = wantedName;
    if (wanted.isEmpty()) {
        // Example: an empty wantedName, keepCurrent false and three programs give the translated
        // "Neues Programm" with 4 appended, before the clash check.
        wanted = keepCurrent ? current
                             : QCoreApplication::translate("QObject", "Neues Programm")
                + QString::number(m_programs.size() + 1);
    }
    // The program's own name is in the taken list, so keeping it unchanged returns early unless
    // force asks for the check.
    if (wanted == current && !force)
        return wanted;
    QStringList taken;
    for (const auto &each : m_programs)
        taken.append(each->name());
    return firstFreeName(wanted, taken);
}

int ProgramGroup::indexOfProgram(const QString &programId) const
{
    const UserProgram *program = UserProgram::findById(programId);
    const auto it = std::find_if(m_programs.begin(), m_programs.end(),
                                 [program](const auto &entry) { return entry.get() == program; });
    // An unknown id, or one that names a program of another group, gives -1.
    return program && it != m_programs.end() ? int(it - m_programs.begin()) : -1;
}

bool ProgramGroup::moveProgram(const QString &programId, const QString &targetProgramId)
{
    const int from = indexOfProgram(programId);
    const int to = indexOfProgram(targetProgramId);
    // Example with four programs: from 2 to 3 returns false unmarked, from 3 to 1 marks the set
    // and moves the program to index 1, and an unknown id marks the set but returns false.
    if (!marksMove(from, to, int(m_programs.size()), [this] { setModified(); }))
        return false;
    moveInFront(m_programs, from, to);
    return true;
}

bool ProgramGroup::moveProgramToEnd(const QString &programId)
{
    const int from = indexOfProgram(programId);
    const int count = int(m_programs.size());
    // Moving the last program to the end is no change and marks nothing.
    if (!marksMove(from, count, count, [this] { setModified(); }))
        return false;
    moveInFront(m_programs, from, count);
    return true;
}

void ProgramGroup::deleteMarkedElements()
{
    // Removing a marked program destroys it, and only the survivors are searched further.
    m_programs.erase(std::remove_if(m_programs.begin(), m_programs.end(),
                                    [](const std::unique_ptr<UserProgram> &program) {
                                        return program->markedForDelete();
                                    }),
                     m_programs.end());
    for (const auto &program : m_programs)
        program->deleteMarkedElements();
}

QString ProgramGroup::pictogramImage() const
{
    // Unknown keys fall back to the "NEUTRAL" image.
    return imageTable().value(m_pictogram, imageTable().value(QStringLiteral("NEUTRAL")));
}

QString ProgramGroup::canonicalPictogram(const QString &key)
{
    if (key == QLatin1String("THORAX"))
        return QStringLiteral("KARDIO");
    if (key == QLatin1String("ORTHO"))
        return QStringLiteral("ALLGEMEIN");
    return imageTable().contains(key) ? key : QString();
}

StringListModel *ProgramGroup::germanPictogramList()
{
    // The list is built once on the first call and kept for the program's run, so callers must not
    // delete it.
    static const std::unique_ptr<StringListModel> list = buildPictogramList(true);
    return list.get();
}

StringListModel *ProgramGroup::englishPictogramList()
{
    static const std::unique_ptr<StringListModel> list = buildPictogramList(false);
    return list.get();
}

std::unique_ptr<StringListModel> ProgramGroup::pictogramImageList()
{
    auto list = std::make_unique<StringListModel>();
    const StringListModel *english = englishPictogramList();
    for (int row = 0; row < english->rowCount(); ++row) {
        const StringListElement *element = english->elementAt(row);
        // This keeps the 11 of 13 rows whose key has an image, dropping "THORAX" and "ORTHO"; the
        // texts are the English ones.
        if (imageTable().contains(element->id()))
            list->addElement(element->id(), element->text(), element->markedForDelete(),
                             element->imageSource());
    }
    return list;
}
