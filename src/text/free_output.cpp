/*
 * Packs texts one after another into records, carrying the remaining room from one text to the
 * next and splitting a text where the room runs out.
 */
#include "text/free_output.h"

namespace heatcap {

Statement free_statement(std::initializer_list<std::string_view> texts) {
  constexpr std::size_t kRoom = 79;
  Statement statement;
  bool blank_pending = true;
  std::size_t room = kRoom;
  auto write = [&](std::string_view part) {
    if (blank_pending) statement.append(" ");
    blank_pending = false;
    statement.append(part);
  };
  for (std::string_view rest : texts) {
    while (!rest.empty()) {
      // Strictly less, so room never reaches 0: a text of exactly 79 characters closes its record
      // below.
      if (rest.size() < room) {
        write(rest);
        room -= rest.size();
        break;
      }
      write(rest.substr(0, room));
      rest.remove_prefix(room);
      statement.end_record();
      blank_pending = true;
      room = kRoom;
    }
  }
  statement.end_record();
  return statement;
}

}  // namespace heatcap
