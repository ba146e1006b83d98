#pragma once

#include "userset/Instrument.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"

#include <QStringList>

#include <memory>

// Builds small user sets for tests: groups of one program with the given number of levels,
// each level holding instruments of the given types.
inline ProgramGroup *addGroup(UserSet &set, const QString &name)
{
    auto group = std::make_unique<ProgramGroup>(&set);
    group->setName(name);
    ProgramGroup *added = group.get();
    set.appendProgramGroup(std::move(group));
    return added;
}

inline UserProgram *addProgram(ProgramGroup &group, const QString &name, int levels,
                               const QStringList &types)
{
    auto program = std::make_unique<UserProgram>(&group);
    program->setName(name);
    for (int l = 0; l < levels; ++l) {
        auto level = std::make_unique<ProgramLevel>(program.get());
        level->setName(QStringLiteral("L%1").arg(l));
        for (const QString &type : types)
            level->appendInstrument(std::make_unique<Instrument>(
                level.get(), type, type + QStringLiteral(" name"), QString()));
        program->appendLevel(std::move(level));
    }
    UserProgram *added = program.get();
    group.appendProgram(std::move(program));
    return added;
}

inline Instrument *instrumentAt(const UserProgram &program, int level, int index)
{
    return program.levels()[size_t(level)]->instrumentAt(index);
}

// Gives every parent instrument of the program the catalogue's two tips, as a file would.
inline void addTips(UserProgram &program)
{
    for (const auto &level : program.levels()) {
        for (const auto &instrument : level->instruments()) {
            if (instrument->type() != QLatin1String("Multi_Griff"))
                continue;
            for (const char *type : {"ID_Multi_Spatel", "ID_Multi_Argon"})
                instrument->addSubInstrument(
                    std::make_unique<Instrument>(level.get(), QLatin1String(type),
                                                 QLatin1String(type), instrument->id()),
                    0);
        }
    }
}
