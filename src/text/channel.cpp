/*
 * Turns a failed write's errno into an error number; an exceeded quota counts as disk full.
 */
#include "text/channel.h"

#include <cerrno>

namespace heatcap {

int write_error_number(int error_code) { return error_code == ENOSPC || error_code == EDQUOT ? 6422 : 6421; }

}  // namespace heatcap
