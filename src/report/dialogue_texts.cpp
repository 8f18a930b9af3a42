/*
 * Supplies the console texts of the input dialogue and one hint line. Questions are looked up by
 * their enumerator, and the refusals are fixed layouts sent through the same formatter. The
 * decimal comma hint is only built and returned here, so the caller has to write it.
 */
#include "report/dialogue_texts.h"

namespace heatcap {
namespace {

// Indexed by the value of Question, without a range check: a new enumerator needs its text at the
// same position. The closing $ holds back the line end.
constexpr LayoutString kQuestions[] = {
    "(1X,'                     Bezeichnung des Bauteils: ',$)",
    "(1X,'          Name der Ergebnisdatei (ohne Ext.): ',$)",
    "(5X,'Zwei- oder dreidimensionale Berechnung (2/3): ',$)",
    "(1X,'                  Laenge des Ausschnitts [m]: ',$)",
    "(1X,'                  Breite des Ausschnitts [m]: ',$)",
    "(1X,'                            Bauteildicke [m]: ',$)",
    "(1X,'                       Massendichte [kg/cbm]: ',$)",
    "(1X,' Uebergangswiderstaende (beidseits) [qm*K/W]: ',$)",
    "(1X,'    Periodenlaenge (0: alle berechneten) [h]: ',$)",
};
constexpr LayoutString kInputRefused = "(5X,'Eingabe unzulaessig!')";
constexpr LayoutString kNotInList =
    "(1X,'Die angegebene Periodenlaenge (',F8.0,' sec ','befindet sich nicht nicht in der Periodenliste PERIODS! ',"
    "'Programmabbruch!')";

}  // namespace

void write_question(RecordChannel& console, Question question) {
  write_fmt(console, kQuestions[static_cast<int>(question)]);
}

void write_input_refused(RecordChannel& console) { write_fmt(console, kInputRefused); }

void write_period_not_in_list(RecordChannel& console, float seconds) { write_fmt(console, kNotInList, {seconds}); }

// For "0,13" the quoted text is 0,13 and the value named is 0. Without a comma, find gives npos
// and substr keeps the whole field. The line carries its own CR LF because it does not pass
// through a record channel.
std::string decimal_comma_hint(std::string_view field) {
  const std::string_view read_as = field.substr(0, field.find(','));
  std::string line = "Hinweis: \"";
  line.append(field).append("\" wird als ").append(read_as).append(" gelesen; Dezimalzahlen mit Punkt eingeben.\r\n");
  return line;
}

}  // namespace heatcap
