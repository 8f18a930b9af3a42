/*
 * Maps the first argument to a text to show, or to nothing when the run should go on. The argument
 * is compared whole, so `--helpx` or a --help in second place gives nothing. The span has to begin
 * after the program's name, because its front is what is compared.
 */
#include "programs/heatcap/command_line.h"

#include <string_view>

namespace heatcap {

std::optional<std::string> command_line_text(std::span<const char* const> arguments) {
  // front() of an empty span is undefined, so this case has to leave first.
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments.front();
  if (first == "--help") return usage_text();
  if (first == "--version") return version_text();
  return std::nullopt;
}

std::string usage_text() {
  return "Aufruf: heatcap [--help | --version]\n"
         "\n"
         "Bestimmt aus den Leitwertmatrizen einer periodischen Waermeleitungs-\n"
         "berechnung die Kennwerte eines Bauteils und seine Produktdeklaration.\n"
         "Liest im Arbeitsverzeichnis die Periodenliste PERIODS (Perioden in s)\n"
         "und je Eintrag die Leitwert-Datei <Eintrag>.ILW, fragt im Dialog nach\n"
         "Bauteil, Ergebnisname, Abmessungen [m], Massendichte [kg/cbm],\n"
         "Uebergangswiderstand [qm*K/W] und Periodenlaenge [h] und schreibt den\n"
         "Ergebnisbericht <Name>.ERG, bei Periodenlaenge 0 auch die Tabelle\n"
         "<Name>.XLS. Zahlen mit Dezimalpunkt eingeben: 0,17 wird als 0 gelesen.\n"
         "\n"
         "  --help     diesen Text zeigen\n"
         "  --version  die Version zeigen\n"
         "\n"
         "Andere Argumente werden nicht beachtet.\n";
}

// The std::string comes first because + cannot join two string literals.
std::string version_text() { return std::string("heatcap ") + HEATCAP_VERSION + "\n"; }

}  // namespace heatcap
