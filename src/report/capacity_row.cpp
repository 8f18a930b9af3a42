/*
 * Writes period and kappa, both unscaled, as one table record.
 */
#include "report/capacity_row.h"

namespace heatcap {

void write_capacity_row(RecordChannel& table, float period, float kappa) {
  write_fmt(table, kCapacityRow, {period, kappa});
}

}  // namespace heatcap
