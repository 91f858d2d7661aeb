/*
 * Supplies the name and version text, a literal that callers don't free.
 */
#include "app/version.h"

namespace vordix {

const char* VersionText() { return "vordix 1.0"; }

}  // namespace vordix
