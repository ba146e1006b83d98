#include "TestMain.h"

#include "userset/Instrument.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"

// The id counters are process-wide and never reset, so they get a process of their own.
class TestUserSetIds : public QObject
{
    Q_OBJECT

private slots:
    void countersStartPerClassAndClonesTakeNoNumber()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        auto group = std::make_unique<ProgramGroup>(&set);
        auto program = std::make_unique<UserProgram>(group.get());
        auto level = std::make_unique<ProgramLevel>(program.get());
        auto instrument = std::make_unique<Instrument>(level.get());
        QCOMPARE(set.id(), QStringLiteral("1001"));
        QCOMPARE(group->id(), QStringLiteral("2001"));
        QCOMPARE(program->id(), QStringLiteral("3001"));
        QCOMPARE(level->id(), QStringLiteral("4001"));
        QCOMPARE(instrument->id(), QStringLiteral("5001"));
        level->appendInstrument(std::move(instrument));
        program->appendLevel(std::move(level));
        group->appendProgram(std::move(program));
        set.appendProgramGroup(std::move(group));

        // A set clone is built as an ordinary set first: one set number is used up, none of
        // the others.
        const std::unique_ptr<UserSet> snapshot = set.clone();
        QCOMPARE(snapshot->id(), QStringLiteral("1001"));
        UserSet next(UserSetTypeEnum::USER_TEMPLATE);
        QCOMPARE(next.id(), QStringLiteral("1003"));
        ProgramGroup nextGroup(&next);
        QCOMPARE(nextGroup.id(), QStringLiteral("2002"));

        // The copy constructor numbers the whole tree anew.
        const UserSet copy(set);
        QCOMPARE(copy.id(), QStringLiteral("1004"));
        QCOMPARE(copy.programGroups().front()->id(), QStringLiteral("2003"));
        QCOMPARE(copy.programGroups().front()->programs().front()->id(), QStringLiteral("3002"));
        const ProgramLevel &copiedLevel
            = *copy.programGroups().front()->programs().front()->levels().front();
        QCOMPARE(copiedLevel.id(), QStringLiteral("4002"));
        QCOMPARE(copiedLevel.instruments().front()->id(), QStringLiteral("5002"));
    }
};

OSTREL_TEST_MAIN(TestUserSetIds)
#include "tst_userset_ids.moc"
