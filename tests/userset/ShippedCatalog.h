/*
 * Gives tests the catalogue compiled into the resources, and a loader that registers the settings
 * format and sets up the activation tables before reading it.
 */
#pragma once

#include "core/SettingsFormat.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"

#include <QString>

// The catalogue the application ships, straight from the compiled-in resources.
inline QString shippedCatalogPath()
{
    return QStringLiteral(":/Resources/Config/ostrel_copy_instruments_250605_000000_V150.ini");
}

inline bool loadShippedCatalog()
{
    SettingsFormat::registerFormat();
    InstrumentActivation::initialize();
    return InstrumentConfiguration::initializeInstrumentCatalog(shippedCatalogPath());
}
