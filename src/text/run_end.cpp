/*
 * Gives input and output errors their wording and turns a RunError into the text of its report;
 * the report is built from the error's own fields alone, so errors raised elsewhere, such as those
 * with the letter M, print in the same form.
 */
#include "text/run_end.h"

namespace heatcap {

// A number without a case falls back to the general wording. The limits 130 and 1048576 are fixed
// text here and do not follow the limits a LineSplitter is given.
std::string io_error_message(int number) {
  switch (number) {
    case 6100:
      return "integer overflow";
    case 6101:
      return "invalid integer";
    case 6102:
      return "real value too large for a double";
    case 6103:
      return "invalid real";
    case 6104:
      return "real overflow";
    case 6302:
      return "more than one # in a based integer";
    case 6303:
      return "base of a based integer outside 2 to 36";
    case 6407:
      return "console input line longer than 130 characters";
    case 6408:
      return "file record longer than 1048576 characters";
    case 6421:
      return "record cannot be written: access refused";
    case 6422:
      return "record cannot be written: disk full";
    case 6500:
      return "file read error";
    case 6501:
      return "end of file encountered";
    case 6502:
      return "invalid repeat count";
    case 6503:
      return "more than one repeat count in a value";
    case 6504:
      return "quoted or parenthesised value where a number is expected";
    default:
      return "input or output error";
  }
}

RunError read_error(int number, const std::string& channel) {
  return {'F', number, "READ(" + channel + ")", io_error_message(number)};
}

RunError write_error(int number, const std::string& channel) {
  return {'F', number, "WRITE(" + channel + ")", io_error_message(number)};
}

// End of file on CON gives "run-time error F6501: READ(CON)" and then "- end of file encountered".
// The leading CR LF keeps the report off a line already begun.
std::string run_error_text(const RunError& error) {
  std::string text = "\r\nrun-time error ";
  text += error.letter;
  text += std::to_string(error.number);
  text += ": " + error.source + "\r\n- " + error.message + "\r\n";
  return text;
}

}  // namespace heatcap
