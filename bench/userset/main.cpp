// Reads and writes the largest user set the limits allow (20 groups, 15 programs, 6 levels,
// 6 instruments with their modes) through the serializer, and the same bytes through a bare
// stream reader and writer, and prints each time and the ratios.

#include "core/SettingsFormat.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/XmlUserSetSerializer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Groups, Programs, Levels and InstrumentsPerLevel multiply to 20 × 15 × 6 × 6 = 10800 instruments
// in the built set.
constexpr int Groups = 20;
constexpr int Programs = 15;
constexpr int Levels = 6;
constexpr int InstrumentsPerLevel = 6;
// Each timed piece of work runs this many times, and only the fastest run is reported.
constexpr int Runs = 5;

const char *const types[InstrumentsPerLevel]
    = {"Monopolar_Handgriff", "Bipolar_Pinzette", "APC_Sonde",
       "Multi_Griff",         "Bipolar_Klemme",   "APC_Applikator"};

// The instrument definitions are looked up in the catalog, so main must load it before this is
// called.
std::unique_ptr<UserSet> buildLargestSet()
{
    auto set = std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE);
    set->setDocumentTypeVersion(QStringLiteral("1"));
    set->setDevice("Bench", "Q3", "0001", "1.5.0", "2030-01-01");
    // The setup entries are filled with "1", "2", … up to the size of UserSet::Setup.
    UserSet::Setup setup;
    for (size_t i = 0; i < setup.size(); ++i)
        setup[i] = QString::number(i + 1);
    set->setSetup(setup);
    for (int g = 0; g < Groups; ++g) {
        auto group = std::make_unique<ProgramGroup>(set.get());
        group->setName(QStringLiteral("Gruppe %1").arg(g));
        for (int p = 0; p < Programs; ++p) {
            auto program = std::make_unique<UserProgram>(group.get());
            program->setName(QStringLiteral("Programm %1").arg(p));
            for (int l = 0; l < Levels; ++l) {
                auto level = std::make_unique<ProgramLevel>(program.get());
                level->setName(QStringLiteral("Ebene %1").arg(l));
                for (const char *type : types) {
                    auto instrument = std::make_unique<Instrument>(level.get(), QLatin1String(type),
                                                                   QLatin1String(type), QString());
                    // The coag and cut modes come from the catalog definition of each type, so the
                    // set's size depends on the loaded catalog as well as on the constants.
                    const InstrumentDefinition *definition
                        = InstrumentConfiguration::findDefinition(QLatin1String(type));
                    for (const QString &mode : definition->coagModes)
                        instrument->coag().addMode(mode, QLatin1String(type));
                    for (const QString &mode : definition->cutModes)
                        instrument->cut().addMode(mode, QStringLiteral("Nothing"));
                    level->appendInstrument(std::move(instrument));
                }
                program->appendLevel(std::move(level));
            }
            group->appendProgram(std::move(program));
        }
        set->appendProgramGroup(std::move(group));
    }
    return set;
}

// The best of several runs, in milliseconds.
double timeIt(const std::function<void()> &work)
{
    // nsecsElapsed divided by 1e6 gives milliseconds. For example, runs of 12.4, 11.9 and 13.0 ms
    // report 11.9.
    std::vector<double> runs;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(runs.begin(), runs.end());
}

// One start or end element that the bare writer replays. End elements keep an empty name because
// writeEndElement closes whatever is open.
struct Token
{
    QXmlStreamReader::TokenType type;
    QString name;
    QXmlStreamAttributes attributes;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Registration and activation run before the catalog is loaded. A catalog that fails to load
    // ends the bench with exit code 1 before anything is timed.
    SettingsFormat::registerFormat();
    InstrumentActivation::initialize();
    if (!InstrumentConfiguration::initializeInstrumentCatalog(
            QStringLiteral(":/Resources/Config/ostrel_copy_instruments_250605_000000_V150.ini")))
        return 1;

    const std::unique_ptr<UserSet> set = buildLargestSet();
    XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
    // The first read fills every default in; the measured bytes are the stable form.
    const QByteArray bytes
        = serializer.toBytes(*serializer.readFromBytes(serializer.toBytes(*set), 2));

    // The result is kept outside the lambda so that each timed call produces bytes that are kept.
    QByteArray written;
    const double write = timeIt([&] { written = serializer.toBytes(*set); });
    std::unique_ptr<UserSet> read;
    // Each run after the first assigns a new set over the old one, so destroying the previous set
    // falls inside the timed region.
    const double readTime = timeIt([&] { read = serializer.readFromBytes(bytes, 2); });
    // A read that does not report load state 2 ends the bench with exit code 1, so ratios are
    // never printed for a failed read.
    if (read->loadState() != 2)
        return 1;

    // The bare reader only walks the tokens and looks at their attributes.
    qsizetype attributeCount = 0;
    const double bareRead = timeIt([&] {
        // Reset in every run, so the printed count is the number of attributes in one pass over
        // the bytes.
        attributeCount = 0;
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                attributeCount += reader.attributes().size();
        }
    });
    // The bare writer's input, gathered outside any timing.
    std::vector<Token> tokens;
    QXmlStreamReader collector(bytes);
    while (!collector.atEnd()) {
        const QXmlStreamReader::TokenType type = collector.readNext();
        // Only start and end elements are kept. Text, comments and other tokens are dropped, so
        // the bare writer produces elements and attributes only.
        if (type == QXmlStreamReader::StartElement)
            tokens.push_back({type, collector.name().toString(), collector.attributes()});
        else if (type == QXmlStreamReader::EndElement)
            tokens.push_back({type, QString(), {}});
    }
    const double bareWrite = timeIt([&] {
        // Each run writes into a fresh buffer that is thrown away when the lambda returns.
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(4);
        writer.writeStartDocument();
        for (const Token &token : tokens) {
            if (token.type == QXmlStreamReader::StartElement) {
                writer.writeStartElement(token.name);
                writer.writeAttributes(token.attributes);
            } else {
                writer.writeEndElement();
            }
        }
        writer.writeEndDocument();
    });
    // This is timed last, on the same set that the write timing serialized.
    const double cloneAndWriteBack = timeIt([&] {
        std::unique_ptr<UserSet> snapshot = set->clone();
        set->copyFromClone(*snapshot);
    });

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    // The integer division truncates: 1,500,000 bytes prints as 1464 KiB.
    out << "user set: " << Groups << " groups x " << Programs << " programs x " << Levels
        << " levels x " << InstrumentsPerLevel << " instruments, " << bytes.size() / 1024
        << " KiB, " << attributeCount << " attributes, best of " << Runs << " runs\n";
    out << "serializer read:   " << readTime << " ms\n";
    out << "bare reader:       " << bareRead << " ms\n";
    out << "serializer write:  " << write << " ms\n";
    out << "bare writer:       " << bareWrite << " ms\n";
    out << "clone + write-back: " << cloneAndWriteBack << " ms\n";
    out.setRealNumberPrecision(2);
    // The targets are only printed. The exit code stays 0 whether or not a ratio meets them.
    out << "read ratio:  " << readTime / bareRead << " (target <= 3)\n";
    out << "write ratio: " << write / bareWrite << " (target <= 3)\n";
    out << "clone + write-back / read: " << cloneAndWriteBack / readTime << " (target < 1)\n";
    return 0;
}
