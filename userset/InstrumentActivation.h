#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class Instrument;
class InstrumentDefinition;
class StringListModel;

// How an instrument is activated: converts between the file's source texts and the
// instrument's bitmask, decides which kinds an instrument may offer, keeps them consistent
// and lets a foot switch serve one instrument per level. GUI thread only, except the
// conversions the writer uses (sourcesFor, the mode checks, the bit map), which any thread
// may call.
class InstrumentActivation
{
public:
    enum Bit {
        Hand = 1,
        OneFoot = 2,
        TwoFoot = 4,
        TwoFootCut = 8,
        TwoFootCoag = 16,
        Autostart = 32,
        Autostop = 64,
    };

    struct Sources
    {
        QString cut;
        QString coag;
        // Empty when the stored value must stay as it is.
        QString autostop;
    };

    InstrumentActivation() = delete;

    // Builds the fixed tables now rather than on first use; safe from any thread.
    static void initialize();
    static void setRestrictions(const QVector<const InstrumentDefinition *> &definitions);
    static bool isPreventAutostart(const Instrument *instrument);
    static bool isPreventFootswitch(const Instrument *instrument);
    static bool isHideAutostop(const Instrument *instrument);
    static QMap<QString, int> getActivationBitMap();
    static bool coagModeAllowsAutostart(const QString &mode);
    static bool coagModeAllowsAutostop(const QString &mode);

    static QStringList getActivationImages(const Instrument *instrument);
    static StringListModel *getActivationMenuItems(const Instrument *instrument);
    static void markSelectedItems(const Instrument *instrument, StringListModel *list);
    static void setActivation(Instrument *instrument, const QString &name, bool on, int row);
    static void coagModeChanged(Instrument *instrument, const QString &coagMode, int row);
    static void cutModeChanged(Instrument *instrument, const QString &cutMode, int row);

    static void setActivationFromSources(Instrument *instrument);
    static void setSourcesFromActivation(Instrument *instrument);
    // The texts a file gets for the instrument's bits; changes nothing.
    static Sources sourcesFor(const Instrument &instrument);
};
