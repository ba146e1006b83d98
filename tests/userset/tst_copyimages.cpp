/*
 * Checks that every image URL the copy module can name resolves to a compiled-in resource. It
 * covers instrument list rows, the per-language mode choice lists, activation pictograms in both
 * colours, program-group pictograms, and paths written in the QML documents under :/Gui. Both
 * tests collect URLs into a QSet, so repeats collapse, then hand the set to missing(). That
 * function maps each URL to a resource path and returns the absent ones sorted. Comparing the
 * result with an empty list makes a failure print every missing image at once rather than only the
 * first.
 */
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "core/StringListModel.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentDefinition.h"
#include "userset/InstrumentListModel.h"
#include "userset/ModeCatalog.h"
#include "userset/ProgramGroup.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

// Every image the copy module's models and pages can name is compiled in.
class TestCopyImages : public QObject
{
    Q_OBJECT

private:
    // Dropping the first three characters turns "qrc:/Resources/a.png" into ":/Resources/a.png",
    // the form QFile resolves against the resource system. A string without the "qrc:" prefix
    // passes through unchanged.
    static QString resourceOf(const QString &url)
    {
        return url.startsWith(QLatin1String("qrc:")) ? url.mid(3) : url;
    }

    // Collects the URLs whose resource file does not exist; an empty result means every image is
    // present.
    static QStringList missing(const QSet<QString> &urls)
    {
        QStringList absent;
        for (const QString &url : urls) {
            if (!QFile::exists(resourceOf(url)))
                absent << url;
        }
        // QSet iteration order is not fixed, so sorting keeps the failure message the same from
        // run to run.
        absent.sort();
        return absent;
    }

private slots:
    // The shipped catalogue has to be loaded before the model test asks InstrumentConfiguration
    // for its definitions.
    void initTestCase() { QVERIFY(loadShippedCatalog()); }

    // Builds a user template whose one group G holds program P with the first six catalogue types
    // and program Q with the rest, so each definition shows up as a row in some
    // InstrumentListModel.
    void modelImagesExist()
    {
        QSet<QString> urls;
        // Instrument rows and choice lists, for every catalogue icon.
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        QStringList types;
        for (const InstrumentDefinition *definition : InstrumentConfiguration::definitions())
            types << definition->type;
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, types.mid(0, 6));
        // The set has exactly one group after the previous line, so front() is G and Q joins it
        // next to P.
        addProgram(*set.programGroups().front(), "Q", 1, types.mid(6));
        for (const auto &each : set.programGroups().front()->programs()) {
            InstrumentListModel model;
            for (const auto &instrument : each->levels().front()->instruments())
                model.addInstrument(instrument.get());
            for (int row = 0; row < model.rowCount(); ++row) {
                // Rows without an image give an invalid QVariant and are skipped rather than added
                // as an empty URL.
                const QVariant image
                    = model.data(model.index(row), InstrumentListModel::instrumentImageSourceRole);
                if (image.isValid())
                    urls << image.toString();
            }
        }
        Q_UNUSED(program)
        for (const QString &language : {QStringLiteral("Deutsch"), QStringLiteral("English")}) {
            const StringListModel *lists[]
                = {ModeCatalog::instance().getMonoInstrumentModel(language),
                   ModeCatalog::instance().getBipoInstrumentModel(language),
                   ModeCatalog::instance().getSubInstrumentModel(language,
                                                                 QStringLiteral("Multi_Griff"))};
            for (const StringListModel *list : lists) {
                for (int row = 0; row < list->rowCount(); ++row)
                    urls << list->elementAt(row)->imageSource();
            }
        }
        // Activation pictograms, white for every bit alone and none, grey in the menu.
        for (int bit = 1; bit <= InstrumentActivation::Autostop; bit <<= 1) {
            // Bit goes 1, 2, 4, … while it stays at most Autostop, so each probe has exactly one
            // activation set. Every white image is also added as its grey menu variant, e.g.
            // "a_weiss_b.png" also yields "a_grau_b.png". An image without "_weiss_" maps to
            // itself and collapses in the set.
            Instrument probe(nullptr, QStringLiteral("Bipolar_Pinzette"), QStringLiteral("x"),
                             QString());
            probe.setActivations(bit);
            const QStringList images = InstrumentActivation::getActivationImages(&probe);
            for (const QString &image : images) {
                urls << image;
                urls << QString(image).replace(QStringLiteral("_weiss_"), QStringLiteral("_grau_"));
            }
        }
        // A probe with no activation set yields the pictograms shown for "none".
        Instrument none(nullptr, QStringLiteral("Bipolar_Pinzette"), QStringLiteral("x"),
                        QString());
        for (const QString &image : InstrumentActivation::getActivationImages(&none))
            urls << image;
        // Program-group pictograms.
        const std::unique_ptr<StringListModel> pictograms = ProgramGroup::pictogramImageList();
        // Guards against an empty list that would make the loop below check nothing.
        QVERIFY(pictograms->rowCount() > 0);
        for (int row = 0; row < pictograms->rowCount(); ++row)
            urls << pictograms->elementAt(row)->imageSource();
        // A lower bound on distinct URLs, so a collector that silently returns nothing fails here
        // instead of passing the missing() check vacuously.
        QVERIFY(urls.size() > 20);
        QCOMPARE(missing(urls), QStringList());
    }

    // Every image path written out in the pages' and dialogs' documents.
    void documentImagesExist()
    {
        // Gathers image paths from the QML documents: full qrc paths anywhere, and bare file names
        // in the copy module's documents.
        QSet<QString> urls;
        const QRegularExpression literal(
            QStringLiteral("\"(qrc:/Resources/Images/[^\"]+\\.png)\""));
        // A bare file name, joined to the module's image folder.
        const QRegularExpression bare(QStringLiteral("\"([A-Za-z0-9_]+\\.png)\""));
        // Walks every .qml file below the :/Gui resource prefix, in all subdirectories.
        QDirIterator it(QStringLiteral(":/Gui"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int documents = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            ++documents;
            auto matches = literal.globalMatch(text);
            while (matches.hasNext())
                urls << matches.next().captured(1);
            // The copy module's documents name their pictures by file in one folder.
            if (!text.contains(QLatin1String("Resources/Images/CopyModul/")))
                continue;
            // A bare name is joined to the folder, e.g. "\"kaddo3_lap.png\"" becomes
            // "qrc:/Resources/Images/CopyModul/kaddo3_lap.png". Full paths contain '/', which the
            // bare pattern's character class excludes, so they are never matched twice.
            auto names = bare.globalMatch(text);
            while (names.hasNext())
                urls << QStringLiteral("qrc:/Resources/Images/CopyModul/")
                        + names.next().captured(1);
        }
        // Fails if the resource tree under :/Gui is empty or misnamed, which would otherwise yield
        // no URLs and a passing comparison.
        QVERIFY(documents > 20);
        // Proves the bare-name branch ran, since this file is only ever named bare.
        QVERIFY(urls.contains(QStringLiteral("qrc:/Resources/Images/CopyModul/kaddo3_lap.png")));
        QCOMPARE(missing(urls), QStringList());
    }
};

OSTREL_TEST_MAIN(TestCopyImages)
#include "tst_copyimages.moc"
