#include "text/free_output.h"

namespace heatcap {

Statement free_statement(std::initializer_list<std::string_view> texts) {
  constexpr std::size_t kRoom = 79;
  Statement statement;
  std::string record;
  bool blank_pending = true;
  std::size_t room = kRoom;
  auto write = [&](std::string_view part) {
    if (blank_pending) record += ' ';
    blank_pending = false;
    record += part;
  };
  for (std::string_view rest : texts) {
    while (!rest.empty()) {
      if (rest.size() < room) {
        write(rest);
        room -= rest.size();
        break;
      }
      write(rest.substr(0, room));
      rest.remove_prefix(room);
      statement.records.push_back(std::move(record));
      record.clear();
      blank_pending = true;
      room = kRoom;
    }
  }
  statement.records.push_back(std::move(record));
  return statement;
}

}  // namespace heatcap
