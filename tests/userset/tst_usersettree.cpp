/*
 * Exercises a UserSet tree of program groups, programs, levels, instruments and sub-instruments
 * through Qt Test slots. Each slot builds its own set with helpers such as addGroup, addProgram,
 * addTips and instrumentAt, after initTestCase has set up the test log and loaded the shipped
 * catalog. The checks cover clone and write-back through copyFromClone, the id registries reached
 * through findById, generated unique names, moves and deletions against the set's modified flag,
 * mark-for-delete rules, new-instrument values, display names, flow repair with its log warning,
 * and pictogram lists. Data-driven slots take one row at a time from the matching _data slot.
 */
#include "TestLog.h"
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "core/StringListModel.h"

#include <QSignalSpy>

class TestUserSetTree : public QObject
{
    Q_OBJECT

private:
    // Gives the group names in the set's current order, so one QStringList comparison checks both
    // membership and order.
    static QStringList groupNames(const UserSet &set)
    {
        QStringList names;
        for (const auto &group : set.programGroups())
            names << group->name();
        return names;
    }

private slots:
    void initTestCase()
    {
        // The log is set up before anything can write to it, so flowRepair can later read its
        // entries.
        TestLog::initialize();
        // If the catalog fails to load, initTestCase fails and Qt Test runs none of the other
        // slots.
        QVERIFY(loadShippedCatalog());
    }

    void writeBack_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("refused");
        // The expected names stay A and B in every row, because writing back the snapshot undoes
        // the edits. Only the delete row is refused, which leaves the live set with just A.
        QTest::newRow("unchanged") << "none" << QStringList{"A", "B"} << false;
        QTest::newRow("group added") << "add" << QStringList{"A", "B"} << false;
        QTest::newRow("renamed and moved") << "rename-move" << QStringList{"A", "B"} << false;
        QTest::newRow("group deleted") << "delete" << QStringList{"A", "B"} << true;
        // Adding C before deleting B is enough to keep this write-back from being refused, unlike
        // the plain delete row.
        QTest::newRow("added then deleted") << "add-delete" << QStringList{"A", "B"} << false;
    }

    void writeBack()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        QFETCH(bool, refused);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        ProgramGroup *a = addGroup(set, "A");
        addTips(*addProgram(*a, "P", 2, {"Multi_Griff", "APC_Sonde"}));
        ProgramGroup *b = addGroup(set, "B");
        const QString aId = a->id();
        const QString bId = b->id();
        set.setLastUsedProgramGroup(QStringLiteral("A"));

        // The clone copies group ids rather than issuing new ones, yet its objects report isClone.
        std::unique_ptr<UserSet> snapshot = set.clone();
        QVERIFY(snapshot->isClone());
        QCOMPARE(snapshot->programGroups().front()->id(), aId);
        QVERIFY(snapshot->programGroups().front()->isClone());
        // Look-ups always find the live objects, never the snapshot's.
        QCOMPARE(ProgramGroup::findById(aId), a);
        // Level 1, instrument 0 is the Multi_Griff added above; its first tip is a sub-instrument
        // that must stay registered through the whole round trip.
        const Instrument *liveSub
            = instrumentAt(*a->programs().front(), 1, 0)->subInstruments().front().get();
        QCOMPARE(Instrument::findById(liveSub->id()), liveSub);

        set.setLastUsedProgramGroup(QStringLiteral("B"));
        // "add" is matched with contains, so the add-delete row adds C as well as deleting B.
        if (edit.contains("add"))
            addGroup(set, "C");
        if (edit == "rename-move") {
            a->setName(QStringLiteral("renamed"));
            set.moveProgramGroupToEnd(aId);
        }
        if (edit.contains("delete"))
            set.deleteProgramGroup(bId);

        // The own fields are restored before the refusal shows, so the last-used check below holds
        // for every row.
        set.copyFromClone(*snapshot);
        QCOMPARE(set.lastUsedProgramGroup(), QStringLiteral("A")); // own fields always copied
        if (refused) {
            // In the refused case the live group list is left as edited, so B stays deleted.
            QCOMPARE(groupNames(set), QStringList{"A"});
            return;
        }
        QCOMPARE(groupNames(set), expected);
        // After write-back the front group is again the live object registered under A's id, not a
        // copy taken from the snapshot.
        QCOMPARE(set.programGroups().front().get(), ProgramGroup::findById(aId));
        QVERIFY(!set.programGroups().front()->isClone());
        // The snapshot can go without taking anything of the live tree with it.
        snapshot.reset();
        // The rename to "renamed" has been rolled back by the write-back.
        QCOMPARE(ProgramGroup::findById(aId)->name(), QStringLiteral("A"));
        QCOMPARE(Instrument::findById(liveSub->id()), liveSub);
        // The Multi_Griff at level 1 still has the two tips that addTips attached.
        QCOMPARE(instrumentAt(*a->programs().front(), 1, 0)->subInstruments().size(), size_t(2));
    }

    void writeBackTakesOverMissingChildren()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        ProgramGroup *group = addGroup(set, "A");
        UserProgram *program = addProgram(*group, "P", 2, {"Monopolar_Handgriff"});
        // The last of the two levels is the one removed below and then brought back from the
        // snapshot.
        const QString levelId = program->levels().back()->id();
        std::unique_ptr<UserProgram> snapshot = program->clone();
        // Adding a level before deleting one keeps the level count at two, matching the snapshot.
        program->addLevel(QString()); // so the write-back is not refused
        program->deleteLevel(levelId);
        QVERIFY(!ProgramLevel::findById(levelId));

        // The snapshot still holds the deleted level. The write-back takes it over under its old
        // id and gives it back to the live program.
        program->copyFromClone(*snapshot);
        snapshot.reset(); // must not free what the live tree took over
        ProgramLevel *restored = ProgramLevel::findById(levelId);
        QVERIFY(restored);
        // The restored level points at the live program, and its instrument points at the restored
        // level, so no link reaches into the freed snapshot.
        QCOMPARE(restored->program(), program);
        QVERIFY(!restored->isClone());
        const Instrument *instrument = restored->instruments().front().get();
        QCOMPARE(Instrument::findById(instrument->id()), instrument);
        QCOMPARE(instrument->level(), restored);
        QCOMPARE(program->levels().size(), size_t(2));
    }

    void cloneOfSubInstrumentHasNoParent()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "A"), "P", 1, {"Multi_Griff"});
        addTips(*program);
        const Instrument *parent = instrumentAt(*program, 0, 0);
        const Instrument *sub = parent->subInstruments().front().get();
        QCOMPARE(sub->parentId(), parent->id());
        // Cloning with no new parent clears the parent id instead of keeping the source's.
        QVERIFY(sub->clone(nullptr)->parentId().isEmpty());
    }

    void uniqueNames()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        ProgramGroup *a = addGroup(set, "A");
        addGroup(set, "B");
        // The results fit numbering by group count plus one. With A and B the candidate is 3;
        // after a third group named with 4, that candidate is taken and "2" is appended, giving
        // "...42".
        QCOMPARE(set.uniqueProgramGroupName(a, QString(), false, false),
                 QStringLiteral("Neue Programmgruppe3"));
        addGroup(set, "Neue Programmgruppe4");
        QCOMPARE(set.uniqueProgramGroupName(a, QString(), false, false),
                 QStringLiteral("Neue Programmgruppe42"));
        // The name A belongs to group a itself, so it is returned unchanged while the last flag is
        // false.
        QCOMPARE(set.uniqueProgramGroupName(a, QStringLiteral("A"), false, false),
                 QStringLiteral("A"));
        // With the last flag set, a's own name counts as taken as well, and A becomes A2.
        QCOMPARE(set.uniqueProgramGroupName(a, QStringLiteral("A"), false, true),
                 QStringLiteral("A2"));
        // B is held by another group, so the suffix 2 is appended.
        QCOMPARE(set.uniqueProgramGroupName(a, QStringLiteral("B"), false, false),
                 QStringLiteral("B2"));
        // With the third flag set and no name given, a's current name A comes back.
        QCOMPARE(set.uniqueProgramGroupName(a, QString(), true, false), QStringLiteral("A"));

        UserProgram *program = addProgram(*a, "P", 2, {"Monopolar_Handgriff", "APC_Sonde"});
        // With two levels already present, the new level gets the default name numbered 3. It also
        // gets copies of both instruments, each with a new id.
        program->addLevel(QString());
        QCOMPARE(program->levels().back()->name(), QStringLiteral("Neues Subprogramm3"));
        QCOMPARE(program->levels().back()->instruments().size(), size_t(2));
        QVERIFY(program->levels().back()->instruments().front()->id()
                != program->levels().front()->instruments().front()->id());
        // The two names are passed as equal strings, and that name comes back unchanged.
        QCOMPARE(program->uniqueInstrumentName(QStringLiteral("APC_Sonde name"),
                                               QStringLiteral("APC_Sonde name"), false, 0),
                 QStringLiteral("APC_Sonde name"));
        // With no first name, the second one is already in use by the instrument created by
        // addProgram, so 2 is appended.
        QCOMPARE(
            program->uniqueInstrumentName(QString(), QStringLiteral("APC_Sonde name"), false, 0),
            QStringLiteral("APC_Sonde name2"));
        // With both names empty, the default name is numbered 3 for a level that holds two
        // instruments.
        QCOMPARE(program->uniqueInstrumentName(QString(), QString(), false, 0),
                 QStringLiteral("Neues Instrument3"));
    }

    // Three groups, programs, levels and instruments; each moved in front of another (3: to the
    // end). A move that leaves the order as it was (onto itself, in front of the one behind it,
    // the last one to the end) changes nothing and does not mark the set; every other does.
    void movesMarkOnlyWhatChanges_data()
    {
        // from and to index the three elements; to equal to 3 means a move to the end instead of
        // in front of an element.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        for (const char *kind : {"group", "program", "level", "instrument"}) {
            // Builds one row per move for the current kind, named after the kind and the case.
            const auto row = [kind](const char *what, int from, int to, const char *expected) {
                QTest::addRow("%s %s", kind, what)
                    << QString::fromLatin1(kind) << from << to << QString::fromLatin1(expected);
            };
            row("onto itself", 1, 1, "012");
            row("in front of the next", 0, 1, "012");
            row("last to the end", 2, 3, "012");
            // Moving element 1 to the end turns 0 1 2 into 0 2 1.
            row("middle to the end", 1, 3, "021");
            row("last in front of the first", 2, 0, "201");
            // Moving element 0 in front of element 2 takes it out first, giving 1 0 2.
            row("first in front of the last", 0, 2, "102");
        }
    }
    void movesMarkOnlyWhatChanges()
    {
        QFETCH(QString, kind);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, expected);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        QList<ProgramGroup *> groups;
        for (const char *name : {"0", "1", "2"})
            groups << addGroup(set, QLatin1String(name));
        for (const char *name : {"0", "1", "2"})
            addProgram(*groups[0], QLatin1String(name), 1, {});
        UserProgram *program
            = addProgram(*groups[1], QStringLiteral("P"), 3,
                         {"Monopolar_Handgriff", "Bipolar_Pinzette", "Monopolar_Fussschalter"});
        // The levels are L0 L1 L2; the instruments are named after their types.
        const QStringList types{"Monopolar_Handgriff", "Bipolar_Pinzette",
                                "Monopolar_Fussschalter"};
        // Writes the current order as a string of digits. Levels drop the first character of names
        // like L0, and instruments are mapped to their position in types. The level argument only
        // matters for instruments.
        const auto order = [&](int level) {
            QString text;
            if (kind == "group")
                for (const auto &each : set.programGroups())
                    text += each->name();
            else if (kind == "program")
                for (const auto &each : groups[0]->programs())
                    text += each->name();
            else if (kind == "level")
                for (const auto &each : program->levels())
                    text += each->name().mid(1);
            else
                for (const auto &each : program->levels()[size_t(level)]->instruments())
                    text += QString::number(types.indexOf(each->type()));
            return text;
        };
        // For instruments, ids are taken from level 1, the level whose id is passed to the move.
        const auto idAt = [&](int index) -> QString {
            if (kind == "group")
                return set.programGroups()[size_t(index)]->id();
            if (kind == "program")
                return groups[0]->programs()[size_t(index)]->id();
            if (kind == "level")
                return program->levels()[size_t(index)]->id();
            return instrumentAt(*program, 1, index)->id();
        };
        const QString moved = idAt(from);
        // A move to the end has no target element, so the target stays empty.
        const QString target = to < 3 ? idAt(to) : QString();
        const QString levelId = program->levels()[1]->id();
        // The set starts unmodified, so any modification seen afterwards comes from the move
        // alone.
        set.clearModified();
        bool changed = false;
        if (kind == "group")
            changed
                = to < 3 ? set.moveProgramGroup(moved, target) : set.moveProgramGroupToEnd(moved);
        else if (kind == "program")
            changed = to < 3 ? groups[0]->moveProgram(moved, target)
                             : groups[0]->moveProgramToEnd(moved);
        else if (kind == "level")
            changed = to < 3 ? program->moveLevel(moved, target) : program->moveLevelToEnd(moved);
        else
            changed = to < 3 ? program->moveInstrument(levelId, moved, target)
                             : program->moveInstrumentToEnd(levelId, moved);
        QCOMPARE(order(0), expected);
        // The instrument move is made through level 1, but levels 0 and 2 must show the same new
        // order.
        QCOMPARE(order(2), expected); // instruments move in every level
        // The move's return value and the set's modified flag must both be true exactly when the
        // order differs from 012.
        QCOMPARE(changed, expected != QLatin1String("012"));
        QCOMPARE(set.isModified(), changed);
    }

    void groupOperations()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        const QString a = addGroup(set, "A")->id();
        const QString b = addGroup(set, "B")->id();
        const QString c = addGroup(set, "C")->id();
        // Moving a group onto itself leaves the order as it was.
        set.moveProgramGroup(a, a);
        QCOMPARE(groupNames(set), (QStringList{"A", "B", "C"}));
        set.moveProgramGroup(c, a);
        QCOMPARE(groupNames(set), (QStringList{"C", "A", "B"}));
        // An unknown target id leaves the order unchanged.
        set.moveProgramGroup(a, QStringLiteral("999999"));
        QCOMPARE(groupNames(set), (QStringList{"C", "A", "B"}));
        set.clearModified();
        // Deleting an unknown id still marks the set modified.
        set.deleteProgramGroup(QStringLiteral("999999"));
        QVERIFY(set.isModified());
        set.clearModified();
        set.markForDeleteProgramGroup(b, true);
        // Clearing the flag does not hide the pending mark, because isModified still reports true
        // while a group is marked for delete.
        set.clearModified();
        QVERIFY(set.isModified()); // a marked group counts
        // Removes the marked group B from the tree, frees it and drops its registration.
        set.deleteMarkedElements();
        QCOMPARE(groupNames(set), (QStringList{"C", "A"}));
        QVERIFY(!ProgramGroup::findById(b)); // freed and unregistered
    }

    void levelsAndInstruments()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {"Monopolar_Handgriff"});
        set.clearModified();
        // The only level is neither deleted nor marked, yet the set reports modified afterwards.
        program->deleteLevel(program->levels().front()->id());
        program->markForDeleteLevel(program->levels().front()->id(), true);
        QCOMPARE(program->levels().size(), size_t(1));
        QVERIFY(!program->levels().front()->markedForDelete());
        QVERIFY(set.isModified());

        program->addLevel(QStringLiteral("second"));
        program->addLevel(QStringLiteral("third"));
        for (int i = 0; i < 5; ++i)
            program->addInstrument(QStringLiteral("APC_Sonde"), QStringLiteral("x%1").arg(i));
        QCOMPARE(program->levels().back()->instruments().size(), size_t(6));
        // At six instruments the program refuses further additions.
        QVERIFY(!program->canAddInstrument());

        const QString first = instrumentAt(*program, 0, 0)->id();
        const QString third = instrumentAt(*program, 0, 2)->id();
        // Level 0 starts as M x0 x1 x2 x3 x4, with M the Monopolar_Handgriff. Moving M in front of
        // x1 gives x0 M x1 x2 x3 x4 at every level, so level 2 has M at index 1.
        program->moveInstrument(program->levels().front()->id(), first, third);
        QCOMPARE(instrumentAt(*program, 2, 1)->name(), QStringLiteral("Monopolar_Handgriff name"));
        // Moving x0, now first, to the end gives M x1 x2 x3 x4 x0, checked on level 1.
        program->moveInstrumentToEnd(program->levels().front()->id(),
                                     instrumentAt(*program, 0, 0)->id());
        QCOMPARE(instrumentAt(*program, 1, 5)->name(), QStringLiteral("x0"));

        // Renaming at all levels skips a level whose instrument has another alias type.
        instrumentAt(*program, 1, 0)->setAliasType(QStringLiteral("APC_Applikator"), 0);
        program->renameInstrument(instrumentAt(*program, 0, 0)->id(), QStringLiteral("new"), true);
        QCOMPARE(instrumentAt(*program, 0, 0)->name(), QStringLiteral("new"));
        QCOMPARE(instrumentAt(*program, 2, 0)->name(), QStringLiteral("new"));
        // The level 1 instrument carries another alias type, so the rename to "new" passes it by.
        QCOMPARE(instrumentAt(*program, 1, 0)->displayName(), QString());
        // One level: the alias type; all levels: the type, alias cleared.
        program->setAliasType(instrumentAt(*program, 2, 0)->id(), QStringLiteral("DuoArgon"),
                              false);
        // With the last argument false, only level 2 gets the alias, and level 0's alias type
        // stays empty.
        QCOMPARE(instrumentAt(*program, 2, 0)->effectiveType(), QStringLiteral("DuoArgon"));
        QCOMPARE(instrumentAt(*program, 0, 0)->alias().type, QString());
        program->setAliasType(instrumentAt(*program, 0, 0)->id(), QStringLiteral("APC_Sonde"),
                              true);
        // With the last argument true, every level's instrument takes APC_Sonde as its type, and
        // any alias type is cleared.
        for (int l = 0; l < 3; ++l) {
            QCOMPARE(instrumentAt(*program, l, 0)->type(), QStringLiteral("APC_Sonde"));
            QVERIFY(instrumentAt(*program, l, 0)->alias().type.isEmpty());
        }

        const QString doomed = instrumentAt(*program, 1, 3)->id();
        program->deleteInstrument(doomed);
        // The deleted instrument is unregistered, and the same position is removed from the other
        // levels, leaving five of the six.
        QVERIFY(!Instrument::findById(doomed));
        QCOMPARE(program->levels().front()->instruments().size(), size_t(5));
    }

    void markingSubInstruments()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 2, {"Multi_Griff"});
        addTips(*program);
        const Instrument *parent = instrumentAt(*program, 0, 0);
        const Instrument *spatula = parent->subInstruments()[0].get();
        const Instrument *argon = parent->subInstruments()[1].get();
        // Marking a tip marks the same tip at every level but leaves the parent unmarked.
        program->markForDeleteInstrument(spatula->id(), true);
        QVERIFY(spatula->markedForDelete());
        QVERIFY(!parent->markedForDelete());
        QVERIFY(instrumentAt(*program, 1, 0)->subInstruments()[0]->markedForDelete());
        // Once both tips are marked, the parent is marked too, at both levels.
        program->markForDeleteInstrument(argon->id(), true);
        for (int l = 0; l < 2; ++l)
            QVERIFY(instrumentAt(*program, l, 0)->markedForDelete());
        // Unmarking one tip unmarks the parent and the other tip at every level.
        program->markForDeleteInstrument(argon->id(), false);
        QVERIFY(!parent->markedForDelete());
        QVERIFY(!spatula->markedForDelete());
        QVERIFY(!instrumentAt(*program, 1, 0)->subInstruments()[0]->markedForDelete());
        program->markForDeleteInstrument(spatula->id(), true);
        // Only the spatula is marked at this point, so the argon tip remains as the single
        // sub-instrument.
        set.deleteMarkedElements();
        QCOMPARE(parent->subInstruments().size(), size_t(1));
        QCOMPARE(parent->subInstruments().front()->type(), QStringLiteral("ID_Multi_Argon"));
    }

    void newInstruments()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program
            = addProgram(*addGroup(set, "G"), "P", 1, {"Monopolar_Handgriff", "Bipolar_Pinzette"});
        const Instrument *hand = instrumentAt(*program, 0, 0);
        // The expected record number and the coag and cut settings below are the values a new
        // instrument of this type starts with.
        QCOMPARE(hand->recordNumber(), QStringLiteral("101"));
        QCOMPARE(hand->coag().selectedMode, QStringLiteral("COAG_B"));
        QCOMPARE(hand->coag().findMode(QStringLiteral("COAG_B"))->effect, QStringLiteral("35"));
        QCOMPARE(hand->cut().selectedMode, QStringLiteral("CUT_G"));
        QCOMPARE(hand->cut().findMode(QStringLiteral("CUT_G"))->effect, QStringLiteral("35"));
        const Instrument *forceps = instrumentAt(*program, 0, 1);
        QCOMPARE(forceps->cut().selectedMode, QStringLiteral("CUT_AUS"));
        // The forceps has a single cut mode, CUT_AUS, which is also the selected one.
        QCOMPARE(forceps->cut().modes().size(), size_t(1));

        // Sub-instruments follow their parent's unit settings, not the other way round.
        program->addParentInstrument(QStringLiteral("ID_Multi_Argon"), QStringLiteral("tip"),
                                     QStringLiteral("English"), 2);
        // The new parent is appended after the two existing instruments. It has the type and
        // record number checked below, while the given tip type becomes its sub-instrument.
        Instrument *parent = instrumentAt(*program, 0, 2);
        QCOMPARE(parent->type(), QStringLiteral("Multi_Griff"));
        QCOMPARE(parent->name(), QStringLiteral("Multi handle"));
        QCOMPARE(parent->recordNumber(), QStringLiteral("132"));
        Instrument *sub = parent->subInstruments().front().get();
        QCOMPARE(sub->coag().flow, QStringLiteral("0.6"));
        parent->setKaddoValue(QStringLiteral("80"));
        // Setting the value on the parent is passed down to its sub-instrument.
        QCOMPARE(sub->kaddo().value, QStringLiteral("80"));
        sub->setKaddoValue(QStringLiteral("20"));
        // Setting the value on the sub-instrument does not pass it up to the parent.
        QCOMPARE(parent->kaddo().value, QStringLiteral("80"));
    }

    void displayNamesAndFlows()
    {
        UserSet server(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
        server.setFileName(QStringLiteral("a_b_c_d_e_f.xml"), false);
        // For this set type, a_b_c_d_e_f.xml shows only fields b, d and e, joined with
        // underscores.
        QCOMPARE(server.displayName(), QStringLiteral("b_d_e"));
        UserSet local(UserSetTypeEnum::USER_TEMPLATE);
        local.setFileName(QStringLiteral("a_b_c_d_e_f.xml"), false);
        // For a template set, the display name is the file name without .xml.
        QCOMPARE(local.displayName(), QStringLiteral("a_b_c_d_e_f"));
        QCOMPARE(UserSet(UserSetTypeEnum::INVALID_USER_SET_TYPE).displayName(),
                 QStringLiteral("---"));

        UserProgram *program = addProgram(*addGroup(local, "G"), "P", 1,
                                          {"APC_Sonde", "APC_Sonde", "APC_Sonde", "Multi_Griff"});
        addTips(*program);
        instrumentAt(*program, 0, 0)->coag().flow = QStringLiteral("abc");
        instrumentAt(*program, 0, 1)->coag().flow = QStringLiteral("8.0"); // on the bound
        instrumentAt(*program, 0, 2)->coag().flow = QStringLiteral("9.5");
        Instrument *parent = instrumentAt(*program, 0, 3);
        Instrument *argonTip = parent->subInstruments()[1].get();
        argonTip->coag().selectedMode = QStringLiteral("COAG_C");
        argonTip->coag().flow = QStringLiteral("3.0");
        // Returns true because at least one flow was replaced. abc and 9.5 fall back to 0.8, 8.0
        // stays as it is, and the argon tip in COAG_C mode gets 0.6 instead of 3.0.
        QVERIFY(local.setInvalidFlowValuesToDefault());
        QCOMPARE(instrumentAt(*program, 0, 0)->coag().flow, QStringLiteral("0.8"));
        QCOMPARE(instrumentAt(*program, 0, 1)->coag().flow, QStringLiteral("8.0"));
        QCOMPARE(instrumentAt(*program, 0, 2)->coag().flow, QStringLiteral("0.8"));
        QCOMPARE(argonTip->coag().flow, QStringLiteral("0.6"));
        // A second call finds nothing left to repair and returns false.
        QVERIFY(!local.setInvalidFlowValuesToDefault());
        // Types are listed once each, so three APC_Sonde instruments give a single entry, and the
        // tips' types are not listed.
        QCOMPARE(local.instrumentTypes(), (QStringList{"APC_Sonde", "Multi_Griff"}));
    }

    // A probe's coag mode allows 0.1 to 8.0 with 0.8 as default; a flow that is no finite
    // number cannot be checked against that and is set to the default with a warning.
    void flowRepair_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warned");
        QTest::newRow("in range") << "2.5"
                                  << "2.5" << false;
        QTest::newRow("on the upper bound") << "8.0"
                                            << "8.0" << false;
        QTest::newRow("above the range") << "99"
                                         << "0.8" << false;
        // 0.0 lies below the 0.1 minimum, so it is replaced without a warning.
        QTest::newRow("below the range") << "0.0"
                                         << "0.8" << false;
        QTest::newRow("not a number") << "abc"
                                      << "0.8" << true;
        QTest::newRow("empty") << ""
                               << "0.8" << true;
        QTest::newRow("nan") << "nan"
                             << "0.8" << true;
        QTest::newRow("-nan") << "-nan"
                              << "0.8" << true;
        QTest::newRow("inf") << "inf"
                             << "0.8" << true;
        QTest::newRow("-inf") << "-inf"
                              << "0.8" << true;
    }

    void flowRepair()
    {
        QFETCH(QString, flow);
        QFETCH(QString, expected);
        QFETCH(bool, warned);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {"APC_Sonde"});
        Instrument *probe = instrumentAt(*program, 0, 0);
        probe->coag().flow = flow;
        // Earlier slots may have logged, so the log is emptied before this check.
        TestLog::clear();
        // The call returns true exactly when the flow was replaced.
        QCOMPARE(set.setInvalidFlowValuesToDefault(), expected != flow);
        QCOMPARE(probe->coag().flow, expected);
        const QString warning = "WARN  UserSet::setInvalidFlowValuesToDefault: Conversion of Flow "
            + flow + " to double failed. Setting Flow value to default";
        // Only flows that cannot be used as a number leave the warning. Out-of-range numbers are
        // replaced silently.
        QCOMPARE(TestLog::entries(), warned ? QStringList{warning} : QStringList());
    }

    void pictograms()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        ProgramGroup *group = addGroup(set, "G");
        // THORAX maps to KARDIO as its canonical name, and the image for the group ends in
        // pg_neutral.png.
        group->setPictogram(QStringLiteral("THORAX"));
        QVERIFY(group->pictogramImage().endsWith("pg_neutral.png"));
        QCOMPARE(ProgramGroup::canonicalPictogram(QStringLiteral("THORAX")),
                 QStringLiteral("KARDIO"));
        // An unknown pictogram has no canonical name and gives an empty string.
        QCOMPARE(ProgramGroup::canonicalPictogram(QStringLiteral("X")), QString());
        QCOMPARE(ProgramGroup::germanPictogramList()->rowCount(), 13);
        QCOMPARE(ProgramGroup::germanPictogramList()->getText(QStringLiteral("GYN")),
                 QStringLiteral("Gynäkologie"));
        QVERIFY(ProgramGroup::englishPictogramList()
                    ->getElement(QStringLiteral("ORTHO"))
                    ->imageSource()
                    .endsWith("pg_allgemein.png"));
        // The image list holds 11 rows, while the German name list holds 13.
        QCOMPARE(ProgramGroup::pictogramImageList()->rowCount(), 11);
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this source file.
OSTREL_TEST_MAIN(TestUserSetTree)
#include "tst_usersettree.moc"
