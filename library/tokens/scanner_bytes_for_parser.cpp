/*
 * Supplies the member definitions that scanner.h's extern template declaration leaves to the
 * linker.
 */
#include "tokens/scanner.h"

namespace trelvane::tokens::detail {

template class Scanner<false, true>;

}  // namespace trelvane::tokens::detail
