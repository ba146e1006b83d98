#include "../userset/ShippedCatalog.h"
#include "../userset/TreeBuilder.h"
#include "LogTail.h"
#include "TestEnvironment.h"
#include "app/Manager.h"
#include "core/ProtectedNameService.h"
#include "userset/ModeType.h"
#include "userset/ProgramViewController.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QtQuickTest>

#include <memory>

// The user set the page works on, rebuilt for each test case from QML.
class Fixture : public QObject
{
    Q_OBJECT

public:
    explicit Fixture(ProgramViewController *controller)
        : m_controller(controller)
    { }

    // levels: how many; types: one instrument per type in every level.
    Q_INVOKABLE void build(int levels, const QStringList &types)
    {
        // This releases the controller's current program before the reassignment below destroys
        // the previous set, so the controller is not left holding a program from a freed set.
        m_controller->userHasLoggedOut();
        m_set = std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE);
        ProgramGroup *group = addGroup(*m_set, QStringLiteral("Chirurgie"));
        m_program = addProgram(*group, QStringLiteral("Laparoskopie"), levels, types);
        addTips(*m_program);
        // The selection goes by the ids of set, group and program, and only after the tips are
        // added, so the page opens on the finished program.
        m_controller->processProgramSelection(m_set->id(), group->id(), m_program->id());
        // As a set read from its file: nothing changed yet.
        m_set->clearModified();
    }
    Q_INVOKABLE QString instrumentId(int level, int index) const
    {
        // level and index are passed on unchecked. The indices address the tree that build made,
        // counted per level in the order of the types list.
        return instrumentAt(*m_program, level, index)->id();
    }
    Q_INVOKABLE QString instrumentName(int level, int index) const
    {
        return instrumentAt(*m_program, level, index)->displayName();
    }
    Q_INVOKABLE QString effectiveType(int level, int index) const
    {
        return instrumentAt(*m_program, level, index)->effectiveType();
    }
    Q_INVOKABLE QString levelName(int level) const
    {
        // The level index is cast to size_t and used with no bounds check here, so a negative or
        // too-large value from QML is not caught.
        return m_program->levels()[size_t(level)]->name();
    }
    Q_INVOKABLE QStringList levelNames() const
    {
        QStringList names;
        for (const auto &level : m_program->levels())
            names << level->name();
        return names;
    }
    Q_INVOKABLE void setCutMode(int level, int index, const QString &mode)
    {
        // The instrument's index within its level is also passed as the second argument of
        // setCutMode.
        instrumentAt(*m_program, level, index)->setCutMode(mode, index);
    }
    Q_INVOKABLE QString coagEffect(int level, int index, const QString &mode) const
    {
        const ModeType *found = instrumentAt(*m_program, level, index)->coag().findMode(mode);
        // An empty string when the instrument has no coag mode of that name, so QML can compare
        // against "" instead of null.
        return found ? found->effect : QString();
    }
    Q_INVOKABLE void setCoagEffect(int level, int index, const QString &mode, const QString &text)
    {
        Instrument *instrument = instrumentAt(*m_program, level, index);
        // addMode runs first so that findMode on the next line returns a mode for this name before
        // it is dereferenced. A new mode is created for the instrument's effective type.
        instrument->coag().addMode(mode, instrument->effectiveType());
        instrument->coag().findMode(mode)->effect = text;
    }
    Q_INVOKABLE bool modified() const { return m_set->isModified(); }
    Q_INVOKABLE QString subInstrumentId(int level, int index, int sub) const
    {
        return instrumentAt(*m_program, level, index)->subInstruments()[size_t(sub)]->id();
    }
    // The set's program let go, as a save of the set under a new name does.
    Q_INVOKABLE void releaseProgram() { m_controller->userHasLoggedOut(); }
    // The ERROR and WARN lines written since startLog.
    Q_INVOKABLE void startLog() { m_log.reset(); }
    Q_INVOKABLE QStringList loggedProblems() const
    {
        // Empty lines are dropped before matching.
        const QStringList lines = m_log.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList problems;
        for (const QString &line : lines) {
            // The trailing blank keeps the match to whole level words. A line containing "WARN
            // disk" counts, but "WARNING" alone does not.
            if (line.contains(QLatin1String("ERROR ")) || line.contains(QLatin1String("WARN ")))
                problems << line;
        }
        return problems;
    }

private:
    LogTail m_log;
    // Not owned. Setup owns the controller and destroys it only after this fixture.
    ProgramViewController *m_controller;
    std::unique_ptr<UserSet> m_set;
    // Null until build runs, and replaced by each later build.
    UserProgram *m_program = nullptr;
};

// Records what the page asks of the copy controller.
class CopyStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls MEMBER m_calls)
    Q_PROPERTY(bool modified MEMBER m_modified)

public:
    // The set id is ignored. The answer is whatever QML last wrote to the modified property, false
    // at start.
    Q_INVOKABLE bool isUserSetModified(const QString &) const { return m_modified; }
    Q_INVOKABLE void exitEditMode(bool restore)
    {
        // Logged as text, for example "exitEditMode true", so QML can compare the whole calls
        // list.
        m_calls << QStringLiteral("exitEditMode %1").arg(restore ? "true" : "false");
    }

private:
    QStringList m_calls;
    bool m_modified = false;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        Manager::registerQmlTypes();
        loadShippedCatalog();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QQmlContext *context = engine->rootContext();
        // An empty updateString, which the page's bindings can read as a property of the
        // translation service.
        m_translation.insert(QStringLiteral("updateString"), QString());
        m_login.insert(QStringLiteral("isAllowedCopyEdit"), true);
        m_main.insert(QStringLiteral("currentPage"), 3);
        m_controller = std::make_unique<ProgramViewController>(context, nullptr, nullptr);
        // The fixture receives the controller it drives, so build's selections reach the same
        // controller the page is bound to.
        m_fixture = std::make_unique<Fixture>(m_controller.get());
        context->setContextProperty(QStringLiteral("TranslationService"), &m_translation);
        context->setContextProperty(QStringLiteral("LoginViewController"), &m_login);
        context->setContextProperty(QStringLiteral("MainViewController"), &m_main);
        context->setContextProperty(QStringLiteral("ProgramViewController"), m_controller.get());
        context->setContextProperty(QStringLiteral("ProtectedNameService"), &m_names);
        context->setContextProperty(QStringLiteral("CopyViewController"), &m_copy);
        context->setContextProperty(QStringLiteral("Fixture"), m_fixture.get());
    }
    void cleanupTestCase()
    {
        // The fixture goes first because it holds a raw pointer to the controller reset on the
        // next line.
        m_fixture.reset();
        m_controller.reset();
    }

private:
    QQmlPropertyMap m_translation;
    QQmlPropertyMap m_login;
    QQmlPropertyMap m_main;
    ProtectedNameService m_names;
    CopyStandIn m_copy;
    std::unique_ptr<ProgramViewController> m_controller;
    std::unique_ptr<Fixture> m_fixture;
};

// A static object, so it is constructed before main runs the test cases.
static TestEnvironment environment;
QUICK_TEST_MAIN_WITH_SETUP(programpage, Setup)

#include "tst_programpage.moc"
