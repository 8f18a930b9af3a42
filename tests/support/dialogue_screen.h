#pragma once

// What the console shows of heatcap's dialogue: each question as a record
// without its carriage-control character, the normal end, and the product
// declaration of the wall the console tests answer for.

#include <string>

namespace heatcap::screen {

inline const std::string kDescription = "                     Bezeichnung des Bauteils: ";
inline const std::string kResultName = "          Name der Ergebnisdatei (ohne Ext.): ";
inline const std::string kDimension = "    Zwei- oder dreidimensionale Berechnung (2/3): ";
inline const std::string kLength = "                  Laenge des Ausschnitts [m]: ";
inline const std::string kWidth = "                  Breite des Ausschnitts [m]: ";
inline const std::string kThickness = "                            Bauteildicke [m]: ";
inline const std::string kDensity = "                       Massendichte [kg/cbm]: ";
inline const std::string kSurface = " Uebergangswiderstaende (beidseits) [qm*K/W]: ";
inline const std::string kPeriod = "    Periodenlaenge (0: alle berechneten) [h]: ";
inline const std::string kStop = "Stop - Program terminated.\r\n";

/// The product declaration of "Testwand", a 0.3 m layer of lambda 0.2,
/// rho 800 and c 900 at 24 h, starting on the line after the last answer:
/// its leading empty record writes nothing on the fresh line, the title
/// record opens the next one.
inline const std::string kTestwandDeclaration =
    "\r\nProduktdeklaration"
    "\r\n******************"
    "\r\n"
    "\r\n                      Bauteildicke:   .300 [m]"
    "\r\naequivalente Waermeleitfaehigkeit:  .2000 [W/m*K]"
    "\r\n                     Massendichte:  800.0 [kg/cbm]"
    "\r\n    aequivalente Waermekapazitaet:   .900 [kJ/kg*K]"
    "\r\n"
    "\r\nwirksame Waermespeicherkapazitaet:   47.341 [kJ/qm*K]";

}  // namespace heatcap::screen
