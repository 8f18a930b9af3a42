/*
 * Sample literals for the catalogue's scanner, some collected and some passed over.
 */
#include "report/record_group.h"

namespace {

/* A block comment with "(1X,'not collected')" inside. */
constexpr LayoutString kQuestions[] = {
    "(1X,'first: ',$)",
    "(1X,'second, with an escaped \" quote: ',$)",
};
constexpr const char* kPlainText = "Die Datei laesst sich nicht oeffnen! (not a layout: no parenthesis first)";
constexpr const char* kSlashes = "// and /* inside a literal are no comments";
// The first parenthesis closes the delimiter; the text starts at the second, so this is collected.
constexpr LayoutString kRaw = R"x((1X,'a raw literal'))x";
// Copied into the catalogue with its u8.
constexpr LayoutString kWide = u8"(1X,'with a prefix')";

}  // namespace
