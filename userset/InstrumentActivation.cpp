/*
 * Keeps an instrument's activation kinds as a bitmask and converts it to and from the cut and coag
 * source texts, image paths and menu rows. It rests on two tables. The first holds the fixed
 * names, images and coag-mode lists, built once by tables(). The second holds per-type restriction
 * sets that setRestrictions rebuilds from each catalogue. setActivation changes one bit, keeps the
 * foot-switch kinds exclusive on the instrument and takes conflicting bits from the other
 * instruments of its level, while coagModeChanged and cutModeChanged only drop bits a new mode no
 * longer permits. setActivationFromSources and sourcesFor translate between stored texts and bits,
 * and applyHand adds Hand after setActivation and setActivationFromSources when the definition has
 * a finger switch.
 */
#include "userset/InstrumentActivation.h"

#include "core/StringListModel.h"
#include "userset/Instrument.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/UserSet.h"

#include <QSet>

namespace {

const QString WhitePrefix
    = QStringLiteral("qrc:/Resources/Images/CopyModul/Aktivierungselemente/aktivierungsart_weiss_");
const QString GreyPrefix
    = QStringLiteral("qrc:/Resources/Images/CopyModul/Aktivierungselemente/aktivierungsart_grau_");

// One row per bit: the name that keys the bits map and that markSelectedItems maps back from each
// menu row's id, and the image file name that gets the white or grey prefix.
struct BitEntry
{
    int bit;
    const char *name;
    const char *image;
};

// Each bit appears once, so every map built from it has one entry per bit, and this order is the
// order getActivationImages returns.
const BitEntry bitTable[] = {
    {InstrumentActivation::Hand, "ACTIVATION_HAND", "hand.png"},
    {InstrumentActivation::OneFoot, "ACTIVATION_1FUSS", "1FuS.png"},
    {InstrumentActivation::TwoFoot, "ACTIVATION_2FUSS", "2FuS.png"},
    {InstrumentActivation::TwoFootCut, "ACTIVATION_2FUSS_CUT", "2FuS_CUT.png"},
    {InstrumentActivation::TwoFootCoag, "ACTIVATION_2FUSS_COAG", "2FuS_COAG.png"},
    {InstrumentActivation::Autostart, "ACTIVATION_AUTOSTART", "autostart.png"},
    {InstrumentActivation::Autostop, "ACTIVATION_AUTOSTOP", "autostop.png"},
};

// Fixed for the whole run. Built once by the first caller, whichever thread that is: the
// writer reaches these tables from pool threads.
struct Tables
{
    Tables();

    // Name to bit, e.g. "ACTIVATION_1FUSS" to 2; getActivationMenuItems inverts it with QMap::key,
    // a linear search over the values.
    QMap<QString, int> bits;
    // Coag modes under which Autostart may be offered or kept, matched by exact string.
    QStringList autostartModes;
    QStringList autostopModes;
    // Full resource paths per bit: white for the images shown for an instrument, grey for the menu
    // entries.
    QMap<int, QString> white;
    QMap<int, QString> grey;
    QString noActivationImage;
};

Tables::Tables()
    : autostartModes{"COAG_AUS", "SEAL_A", "COAG_B_BIPOLAR", "COAG_C_BIPOLAR"}
    , autostopModes{"COAG_AUS", "COAG_B", "COAG_C", "COAG_B_BIPOLAR", "COAG_C_BIPOLAR"}
    , noActivationImage(WhitePrefix + QStringLiteral("no_activation.png"))
{
    for (const BitEntry &entry : bitTable) {
        bits.insert(QLatin1String(entry.name), entry.bit);
        white.insert(entry.bit, WhitePrefix + QLatin1String(entry.image));
        grey.insert(entry.bit, GreyPrefix + QLatin1String(entry.image));
    }
}

// C++ runs the initialization of a function-local static once even when threads race to it, which
// is what lets pool threads reach these tables; nothing writes to it afterwards.
const Tables &tables()
{
    static const Tables instance;
    return instance;
}

// Rebuilt by each catalogue load; read and written on the GUI thread only.
struct Restrictions
{
    // Types, compared with effectiveType(), whose definitions set the matching flag.
    QSet<QString> preventAutostart;
    QSet<QString> hideAutostop;
    QSet<QString> preventFootswitch;
};

Restrictions &restrictions()
{
    static Restrictions instance;
    return instance;
}

// One model shared by every getActivationMenuItems call; each call clears and refills it, so a
// pointer from an earlier call shows the latest instrument's rows.
StringListModel &menu()
{
    static StringListModel list;
    return list;
}

const InstrumentDefinition *definitionOf(const Instrument &instrument)
{
    return InstrumentConfiguration::findDefinition(instrument.effectiveType());
}

// False when the instrument has no user set; otherwise true only if the setup entry at index reads
// exactly "EIN".
bool setupSays(const Instrument &instrument, int index)
{
    const UserSet *set = instrument.userSet();
    return set && set->setupValue(index) == QLatin1String("EIN");
}

// Only ever adds Hand, so a Hand bit already set survives a definition without a finger switch or
// an unknown type.
void applyHand(Instrument &instrument)
{
    const InstrumentDefinition *definition = definitionOf(instrument);
    if (definition && definition->hasFingerSwitch())
        instrument.setActivations(instrument.activations() | InstrumentActivation::Hand);
}

// Reports the change under the other instrument's row, not the caller's.
void clearBits(Instrument &instrument, int bits, int row)
{
    instrument.setActivations(instrument.activations() & ~bits);
    instrument.emitDataChanged(row);
}

} // namespace

void InstrumentActivation::initialize()
{
    tables();
}

// All three sets are cleared first, so types missing from the new catalogue lose their
// restrictions; every pointer in definitions is dereferenced.
void InstrumentActivation::setRestrictions(const QVector<const InstrumentDefinition *> &definitions)
{
    Restrictions &r = restrictions();
    r.preventAutostart.clear();
    r.hideAutostop.clear();
    r.preventFootswitch.clear();
    for (const InstrumentDefinition *definition : definitions) {
        if (definition->preventsAutostart())
            r.preventAutostart.insert(definition->type);
        if (definition->hidesAutostop())
            r.hideAutostop.insert(definition->type);
        if (definition->preventsFootswitch())
            r.preventFootswitch.insert(definition->type);
    }
}

// A null instrument gives false, i.e. no restriction.
bool InstrumentActivation::isPreventAutostart(const Instrument *instrument)
{
    return instrument && restrictions().preventAutostart.contains(instrument->effectiveType());
}

bool InstrumentActivation::isPreventFootswitch(const Instrument *instrument)
{
    return instrument && restrictions().preventFootswitch.contains(instrument->effectiveType());
}

bool InstrumentActivation::isHideAutostop(const Instrument *instrument)
{
    return instrument && restrictions().hideAutostop.contains(instrument->effectiveType());
}

// A copy of the table; QMap shares its data implicitly, so copying is cheap and changes to the
// copy never reach the table.
QMap<QString, int> InstrumentActivation::getActivationBitMap()
{
    return tables().bits;
}

bool InstrumentActivation::coagModeAllowsAutostart(const QString &mode)
{
    return tables().autostartModes.contains(mode);
}

bool InstrumentActivation::coagModeAllowsAutostop(const QString &mode)
{
    return tables().autostopModes.contains(mode);
}

// Walks bitTable, so images come in table order: bits 2 | 32 give the white 1FuS and autostart
// images. A null instrument or no bits gives the no-activation image alone.
QStringList InstrumentActivation::getActivationImages(const Instrument *instrument)
{
    const Tables &t = tables();
    QStringList images;
    const int bits = instrument ? instrument->activations() : 0;
    for (const BitEntry &entry : bitTable) {
        if (bits & entry.bit)
            images.append(t.white.value(entry.bit));
    }
    if (images.isEmpty())
        images.append(t.noActivationImage);
    return images;
}

// Rows come as one foot, two foot, the divisible pair, Autostart, Autostop, each checked when its
// bit is already set; a null instrument or one without a user set gets the shared list empty.
StringListModel *InstrumentActivation::getActivationMenuItems(const Instrument *instrument)
{
    const Tables &t = tables();
    StringListModel &list = menu();
    list.clear();
    if (!instrument || !instrument->userSet())
        return &list;
    // Reads activations at each call, so the checked state reflects the bits at the time the row
    // is added.
    const auto add = [&t, &list, instrument](int bit) {
        list.addElement(t.bits.key(bit), QString(), false, t.grey.value(bit),
                        (instrument->activations() & bit) != 0);
    };
    const bool footAllowed = !isPreventFootswitch(instrument);
    if (footAllowed) {
        add(OneFoot);
        add(TwoFoot);
    }
    // The cut and coag pedal split is offered only where foot switches are allowed at all and the
    // setup entry ZweiPedalFussschalterTeilbar reads "EIN".
    if (footAllowed && setupSays(*instrument, UserSet::ZweiPedalFussschalterTeilbar)) {
        add(TwoFootCut);
        add(TwoFootCoag);
    }
    const QString coagMode = instrument->coag().selectedMode;
    // Autostart needs all four: a coag mode in autostartModes, a non-monopolar instrument, the
    // AutostartErlaubt setup entry at "EIN" and no PreventAutostart on the type.
    if (coagModeAllowsAutostart(coagMode) && !instrument->isMonopolar()
        && setupSays(*instrument, UserSet::AutostartErlaubt) && !isPreventAutostart(instrument))
        add(Autostart);
    // Autostop depends only on the coag mode and the type's hide flag, not on the user set.
    if (coagModeAllowsAutostop(coagMode) && !isHideAutostop(instrument))
        add(Autostop);
    return &list;
}

void InstrumentActivation::markSelectedItems(const Instrument *instrument, StringListModel *list)
{
    if (!instrument || !list)
        return;
    const Tables &t = tables();
    for (int row = 0; row < list->rowCount(); ++row) {
        // Ids outside the bit table map to 0, and the bit != 0 test keeps those rows unselected.
        const int bit = t.bits.value(list->elementAt(row)->id(), 0);
        list->setData(list->index(row), (instrument->activations() & bit) != 0 && bit != 0,
                      StringListModel::listIsSelectedRole);
    }
}

void InstrumentActivation::setActivation(Instrument *instrument, const QString &name, bool on,
                                         int row)
{
    if (!instrument)
        return;
    // An unknown name gives bit 0: off changes nothing, on falls to default, and in both cases the
    // bits are still written back, Hand is reapplied and the row is reported.
    const int bit = tables().bits.value(name, 0);
    int bits = instrument->activations();
    if (!on) {
        bits &= ~bit;
    } else {
        // Autostart counts among the exclusive kinds, so choosing a foot kind drops Autostart and
        // choosing Autostart drops every foot kind, while Hand and Autostop stay; e.g. bits 1|2|64
        // with TwoFoot on become 1|4|64.
        const int feet = OneFoot | TwoFoot | TwoFootCut | TwoFootCoag | Autostart;
        switch (bit) {
        case OneFoot:
        case TwoFoot:
        case TwoFootCut:
        case TwoFootCoag:
            bits = (bits & ~feet) | bit;
            break;
        case Autostart:
            bits = (bits & ~feet) | Autostart;
            break;
        case Autostop:
            bits |= Autostop;
            break;
        default:
            break;
        }
    }
    instrument->setActivations(bits);
    // Paired with cutModeChanged, which drops Autostart for any cut mode other than "CUT_AUS", so
    // the two stay consistent.
    if (on && bit == Autostart)
        instrument->cut().selectedMode = QStringLiteral("CUT_AUS");
    applyHand(*instrument);
    instrument->emitDataChanged(row);
    // Turning a bit off never touches the other instruments.
    if (!on)
        return;

    // A foot switch serves one instrument per level.
    const int ownIndex = instrument->position();
    const QList<Instrument *> others = instrument->otherInstrumentsOfLevel();
    const bool divisible = setupSays(*instrument, UserSet::ZweiPedalFussschalterTeilbar);
    for (int i = 0; i < others.size(); ++i) {
        Instrument &other = *others.at(i);
        // Rows at or past ownIndex shift by one to step over the instrument's own row: with
        // ownIndex 1, others 0, 1 and 2 get rows 0, 2 and 3; a negative position leaves row equal
        // to i.
        const int otherRow = (ownIndex >= 0 && i >= ownIndex) ? i + 1 : i;
        if (bit == OneFoot) {
            clearBits(other, OneFoot, otherRow);
        } else if (divisible && bit == TwoFoot) {
            clearBits(other, TwoFoot | TwoFootCut | TwoFootCoag, otherRow);
        } else if (divisible && (bit == TwoFootCut || bit == TwoFootCoag)) {
            // Taking one half from an instrument that held the whole pedal leaves it the other
            // half: TwoFootCut here turns another's TwoFoot (4) into TwoFootCoag (16), then
            // clearBits removes any TwoFootCut (8) and reports both steps at once.
            const int counterpart = bit == TwoFootCut ? TwoFootCoag : TwoFootCut;
            if (other.activations() & TwoFoot)
                other.setActivations((other.activations() & ~TwoFoot) | counterpart);
            clearBits(other, bit, otherRow);
        } else if (!divisible && (bit == TwoFoot || bit == TwoFootCut || bit == TwoFootCoag)) {
            clearBits(other, TwoFoot | TwoFootCut | TwoFootCoag, otherRow);
        }
    }
}

// Only removes bits: nothing comes back when a later mode allows Autostart or Autostop again. The
// row is reported even if nothing changed.
void InstrumentActivation::coagModeChanged(Instrument *instrument, const QString &coagMode, int row)
{
    if (!instrument)
        return;
    int bits = instrument->activations();
    if (!coagModeAllowsAutostop(coagMode))
        bits &= ~Autostop;
    if (!coagModeAllowsAutostart(coagMode))
        bits &= ~Autostart;
    instrument->setActivations(bits);
    instrument->emitDataChanged(row);
}

void InstrumentActivation::cutModeChanged(Instrument *instrument, const QString &cutMode, int row)
{
    if (!instrument)
        return;
    if (cutMode != QLatin1String("CUT_AUS"))
        instrument->setActivations(instrument->activations() & ~Autostart);
    instrument->emitDataChanged(row);
}

// Cut "DOUBLE" with coag "SINGLE" gives OneFoot | TwoFootCut (10); unlisted pairs give 0. The
// result is ORed into the existing bits, so nothing set is removed, and the change is always
// reported for row 0.
void InstrumentActivation::setActivationFromSources(Instrument *instrument)
{
    if (!instrument)
        return;
    const QString cut = instrument->cut().activationSource;
    const QString coag = instrument->coag().activationSource;
    int bits = 0;
    if (cut == QLatin1String("AUS")) {
        if (coag == QLatin1String("AUTOSTART"))
            bits = Autostart;
        else if (coag == QLatin1String("SINGLE"))
            bits = OneFoot;
        else if (coag == QLatin1String("DOUBLE"))
            bits = TwoFootCoag;
    } else if (cut == QLatin1String("DOUBLE")) {
        if (coag == QLatin1String("AUS"))
            bits = TwoFootCut;
        else if (coag == QLatin1String("SINGLE"))
            bits = OneFoot | TwoFootCut;
        else if (coag == QLatin1String("DOUBLE"))
            bits = TwoFoot;
    }
    // Autostop comes from the stored coag autostop text, and only under a coag mode that allows
    // it.
    if (coagModeAllowsAutostop(instrument->coag().selectedMode)
        && instrument->coag().autostop == QLatin1String("EIN"))
        bits |= Autostop;
    instrument->setActivations(instrument->activations() | bits);
    applyHand(*instrument);
    instrument->emitDataChanged(0);
}

// Inverse of setActivationFromSources: with Hand and Autostop masked out, the remaining bits must
// match one listed combination exactly, so a mix such as OneFoot | TwoFoot (6) leaves both sources
// "AUS".
InstrumentActivation::Sources InstrumentActivation::sourcesFor(const Instrument &instrument)
{
    const QString off = QStringLiteral("AUS");
    Sources sources{off, off, QString()};
    switch (instrument.activations() & ~(Hand | Autostop)) {
    case OneFoot:
        sources.coag = QStringLiteral("SINGLE");
        break;
    case TwoFoot:
        sources.cut = sources.coag = QStringLiteral("DOUBLE");
        break;
    case TwoFootCut:
        sources.cut = QStringLiteral("DOUBLE");
        break;
    case OneFoot | TwoFootCut:
        sources.cut = QStringLiteral("DOUBLE");
        sources.coag = QStringLiteral("SINGLE");
        break;
    case TwoFootCoag:
        sources.coag = QStringLiteral("DOUBLE");
        break;
    case Autostart:
        sources.coag = QStringLiteral("AUTOSTART");
        break;
    default:
        break;
    }
    // autostop stays empty under a coag mode without Autostop, which setSourcesFromActivation
    // reads as keep the stored text.
    if (coagModeAllowsAutostop(instrument.coag().selectedMode))
        sources.autostop = (instrument.activations() & Autostop) ? QStringLiteral("EIN") : off;
    return sources;
}

void InstrumentActivation::setSourcesFromActivation(Instrument *instrument)
{
    if (!instrument)
        return;
    const Sources sources = sourcesFor(*instrument);
    instrument->cut().activationSource = sources.cut;
    instrument->coag().activationSource = sources.coag;
    if (!sources.autostop.isEmpty())
        instrument->coag().autostop = sources.autostop;
}
